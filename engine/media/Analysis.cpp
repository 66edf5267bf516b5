#include "engine/media/Analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/crc.h>
#include <libavutil/intreadwrite.h>
}

#include <pulse/sample.h>

#include "engine/media/FileIo.h"

namespace media {

static_assert(kMaxRate == PA_RATE_MAX && kMaxChannels == PA_CHANNELS_MAX, "what the sound server plays");

int AudioLength::DurationMs() const {
  if (rate <= 0 || frames <= 0) return 0;
  // Header fields may hold anything: no product of them may overflow, so the
  // whole seconds and the rest are scaled apart.
  const std::int64_t seconds = frames / rate, rest = frames % rate;
  if (seconds > INT_MAX / 1000) return INT_MAX;
  const std::int64_t ms = seconds * 1000 + (rest * 1000 + rate / 2) / rate;
  return ms > INT_MAX ? INT_MAX : int(ms);
}

namespace {

// At most this many sample frames come out of one byte of an Ogg stream: a
// packet takes at least one byte and gives at most 4096 (Vorbis), 5760 (Opus)
// or about 7300 (FLAC, 65535 per frame of at least 9 bytes) frames.
constexpr std::int64_t kOggFramesPerByte = 8192;
// Garbage after a lost MP3 sync is searched this far for the next frame;
// beyond it the sound has ended (zeros, a tag, anything but frames).
constexpr std::int64_t kMp3Resync = 256 * 1024;
// Real WAV files hold a handful of chunks before their sound.
constexpr int kMaxWavChunks = 10000;

// A file read through a window of its bytes, so that walks over it cost one
// read per megabyte, not one per step.
class File {
 public:
  explicit File(const QString& path) {
    // O_NONBLOCK: opening a fifo must not wait for a writer.
    fd_ = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    size_ = fd_ >= 0 ? std::int64_t(st.st_size) : 0;
    owned_ = true;
  }
  File(int fd, std::int64_t size) : fd_(fd), size_(size) {}
  ~File() {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return fd_ >= 0; }
  std::int64_t size() const { return size_; }
  // Reads up to n bytes at pos; returns the bytes read.
  std::size_t Read(std::int64_t pos, void* buf, std::size_t n) const {
    if (pos < 0 || pos >= size_) return 0;
    ssize_t r = pread(fd_, buf, n, off_t(pos));
    return r > 0 ? std::size_t(r) : 0;
  }
  // The n bytes at pos from the window (read anew when they are not in it);
  // nullptr when the file does not hold them. The window starts small, as
  // most headers are, and grows with each refill up to a megabyte.
  const std::uint8_t* At(std::int64_t pos, std::size_t n) {
    if (pos < 0 || n > kWindow || pos + std::int64_t(n) > size_) return nullptr;
    if (pos < winStart_ || pos + std::int64_t(n) > winStart_ + std::int64_t(winLen_)) {
      winSize_ = winStart_ < 0 ? std::max<std::size_t>(n, 4096) : std::min(std::max(winSize_ * 2, n), kWindow);
      window_.resize(winSize_);
      winStart_ = pos;
      winLen_ = Read(pos, window_.data(), winSize_);
      if (winLen_ < n) return nullptr;
    }
    return window_.data() + (pos - winStart_);
  }

 private:
  static constexpr std::size_t kWindow = 1 << 20;
  int fd_ = -1;
  bool owned_ = false;
  std::int64_t size_ = 0;
  std::vector<std::uint8_t> window_;
  std::int64_t winStart_ = -1;
  std::size_t winLen_ = 0;
  std::size_t winSize_ = 0;
};

bool IsFourCc(const std::uint8_t* p) {
  for (int i = 0; i < 4; ++i)
    if (p[i] < 0x20 || p[i] > 0x7E) return false;
  return true;
}

struct WavLayout {
  int tag = 0, channels = 0, rate = 0, align = 0;
  std::int64_t byteRate = 0, factFrames = -1;
  std::int64_t dataPos = -1;  // first byte of the sound, -1 when no data chunk was found
  std::int64_t dataSize = 0;  // as the header gives it
  bool unfinished = false;    // the header gives no data size: the sound runs to the end of the file
  std::int64_t walkEnd = 0;   // where the walk stopped
};

bool IsWav(const std::uint8_t* h) {
  return (std::memcmp(h, "RIFF", 4) == 0 || std::memcmp(h, "RF64", 4) == 0) && std::memcmp(h + 8, "WAVE", 4) == 0;
}

// Walks the chunks of a RIFF WAVE file by their sizes up to the data chunk;
// stops at the end of the file or at bytes that are no chunk (zeros, garbage).
// An RF64 file (past 4 GiB) gives its data size in the ds64 chunk that comes first.
WavLayout WalkWav(File& f) {
  WavLayout w;
  std::int64_t pos = 12;
  const std::uint8_t* riff = f.At(0, 4);
  std::int64_t rf64Data = -1;
  if (riff && std::memcmp(riff, "RF64", 4) == 0) {
    const std::uint8_t* ds64 = f.At(pos, 36);
    if (!ds64 || std::memcmp(ds64, "ds64", 4) != 0 || AV_RL32(ds64 + 4) < 24) return w;
    rf64Data = std::int64_t(std::min<std::uint64_t>(AV_RL64(ds64 + 16), INT64_MAX / 2));
    if (const std::uint64_t frames = AV_RL64(ds64 + 24); frames > 0)
      w.factFrames = std::int64_t(std::min<std::uint64_t>(frames, INT64_MAX / 2));
  }
  for (int chunks = 0; chunks < kMaxWavChunks && pos + 8 <= f.size(); ++chunks) {
    const std::uint8_t* h = f.At(pos, 8);
    if (!h || !IsFourCc(h)) break;
    const std::uint32_t size = AV_RL32(h + 4);
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (const std::uint8_t* b = f.At(pos + 8, 16)) {
        w.tag = AV_RL16(b);
        w.channels = AV_RL16(b + 2);
        w.rate = int(std::min<std::uint32_t>(AV_RL32(b + 4), INT_MAX));
        w.byteRate = AV_RL32(b + 8);
        w.align = AV_RL16(b + 12);
      }
    } else if (std::memcmp(h, "fact", 4) == 0) {
      if (const std::uint8_t* b = f.At(pos + 8, 4); b && w.factFrames < 0) w.factFrames = AV_RL32(b);
    } else if (std::memcmp(h, "data", 4) == 0) {
      w.dataPos = pos + 8;
      w.dataSize = rf64Data >= 0 ? rf64Data : size;
      // Sizes of 0 or 0xFFFFFFFF: a writer that never came back to fill them in.
      w.unfinished = rf64Data < 0 && (size == 0 || size == 0xFFFFFFFF);
      w.walkEnd = pos + 8;
      return w;
    }
    pos += 8 + std::int64_t(size) + (size & 1);
  }
  w.walkEnd = std::min(pos, f.size());
  return w;
}

AudioLength AnalyzeWav(File& f) {
  const WavLayout w = WalkWav(f);
  if (w.dataPos < 0 || w.rate <= 0 || w.channels <= 0 || w.align <= 0) return {};
  // A header may claim more than the file holds (a cut recording).
  const std::int64_t held = f.size() - w.dataPos;
  const std::int64_t data = w.unfinished ? held : std::min<std::int64_t>(w.dataSize, held);
  const bool pcm = w.tag == 1 || w.tag == 3 || w.tag == 6 || w.tag == 7 || w.tag == 0xFFFE;
  if (pcm) return {data / w.align, w.rate, w.channels};
  // Compressed sound: no codec packs more than a few frames into a byte.
  const std::int64_t most = data * 16;
  if (w.factFrames >= 0 && w.factFrames <= most) return {w.factFrames, w.rate, w.channels};
  if (w.byteRate <= 0) return {};
  return {std::min<std::int64_t>(std::int64_t(double(data) * w.rate / double(w.byteRate)), most), w.rate, w.channels};
}

// One MPEG audio frame header.
struct MpegHeader {
  int version = 0;  // 1, 2 or 25 (2.5)
  int layer = 0;
  int rate = 0;
  int kbps = 0;
  int length = 0;   // bytes of the frame
  int samples = 0;  // per frame
  bool mono = false;
};

int FrameLength(const MpegHeader& h, int kbps, int pad) {
  if (h.layer == 1) return (12000 * kbps / h.rate + pad) * 4;
  return (h.samples / 8) * 1000 * kbps / h.rate + pad;
}

bool ParseMpeg(const std::uint8_t* p, MpegHeader& h) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int v = (p[1] >> 3) & 3, l = (p[1] >> 1) & 3, bi = p[2] >> 4, ri = (p[2] >> 2) & 3;
  if (v == 1 || l == 0 || bi == 0 || bi == 15 || ri == 3) return false;
  static const int kRates[3] = {44100, 48000, 32000};
  static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                           {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                           {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                          {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  h.version = v == 3 ? 1 : v == 2 ? 2 : 25;
  h.layer = 4 - l;
  h.rate = kRates[ri] >> (h.version == 1 ? 0 : h.version == 2 ? 1 : 2);
  h.kbps = kBitrates[h.version == 1 ? 0 : 1][h.layer - 1][bi];
  h.samples = h.layer == 1 ? 384 : (h.layer == 3 && h.version != 1) ? 576 : 1152;
  h.length = FrameLength(h, h.kbps, (p[2] >> 1) & 1);
  h.mono = (p[3] >> 6) == 3;
  return h.length >= 4;
}

// The shortest frame of the stream: at the lowest bit rate of its kind.
int MinFrameLength(const MpegHeader& h) { return FrameLength(h, h.version == 1 || h.layer == 1 ? 32 : 8, 0); }

bool SameStream(const MpegHeader& a, const MpegHeader& b) {
  return a.layer == b.layer && a.rate == b.rate && a.version == b.version;
}

std::int64_t SkipId3v2(File& f, std::int64_t pos) {
  while (const std::uint8_t* h = f.At(pos, 10)) {
    if (std::memcmp(h, "ID3", 3) != 0) break;
    const std::int64_t size = (h[6] & 0x7F) << 21 | (h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    pos += 10 + size + ((h[5] & 0x10) ? 10 : 0);
  }
  return pos;
}

// A frame header at pos that a second one right after it confirms (or the
// end of the sound), which rules out chance matches in garbage.
bool ConfirmedFrame(File& f, std::int64_t pos, std::int64_t end, MpegHeader& h) {
  const std::uint8_t* p = f.At(pos, 4);
  if (!p || !ParseMpeg(p, h)) return false;
  const std::int64_t after = pos + h.length;
  if (after + 4 > end) return true;  // the last frame, maybe cut
  MpegHeader next;
  const std::uint8_t* q = after + 4 <= end ? f.At(after, 4) : nullptr;
  return q && ParseMpeg(q, next) && SameStream(h, next);
}

struct Mp3Frames {
  std::int64_t samples = 0;
  std::int64_t end = 0;  // where the last frame ends
};

// Counts the frames of the stream from start to end. After a lost sync the
// next frame is looked for a limited way only: a long stretch without one
// (zeros, garbage) ends the sound, so the cost follows the sound, not the file.
Mp3Frames CountMp3(File& f, const MpegHeader& first, std::int64_t start, std::int64_t end) {
  Mp3Frames r{0, start};
  std::int64_t p = start;
  while (p + 4 <= end) {
    MpegHeader h;
    const std::uint8_t* b = f.At(p, 4);
    if (b && ParseMpeg(b, h) && SameStream(h, first)) {
      r.samples += h.samples;
      p += h.length;
      r.end = p;
      continue;
    }
    if (b && std::memcmp(b, "ID3", 3) == 0) {
      p = SkipId3v2(f, p);
      continue;
    }
    const std::int64_t limit = std::min(end, p + kMp3Resync);
    std::int64_t q = p + 1;
    for (; q + 4 <= limit; ++q) {
      const std::uint8_t* c = f.At(q, 1);
      if (c && *c == 0xFF && ConfirmedFrame(f, q, end, h) && SameStream(h, first)) break;
    }
    if (q + 4 > limit) break;
    p = q;
  }
  return r;
}

struct Mp3Start {
  std::int64_t pos = -1;
  MpegHeader h;
};

Mp3Start FindMp3Start(File& f) {
  Mp3Start m;
  const std::int64_t from = SkipId3v2(f, 0);
  const std::int64_t to = std::min(f.size(), from + 64 * 1024);
  for (std::int64_t i = from; i + 4 <= to; ++i) {
    const std::uint8_t* p = f.At(i, 4);
    if (p && p[0] == 0xFF && ConfirmedFrame(f, i, f.size(), m.h)) {
      m.pos = i;
      return m;
    }
  }
  return m;
}

AudioLength AnalyzeMp3(File& f, bool fast) {
  const Mp3Start m = FindMp3Start(f);
  if (m.pos < 0) return {};
  const MpegHeader& h = m.h;
  const std::int64_t start = m.pos;
  std::uint8_t fr[512] = {};
  f.Read(start, fr, sizeof fr);
  const std::int64_t held = f.size() - start;
  const int side = h.version == 1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
  const std::uint8_t* x = fr + 4 + side;
  if (std::memcmp(x, "Xing", 4) == 0 || std::memcmp(x, "Info", 4) == 0) {
    const std::uint32_t flags = AV_RB32(x + 4);
    const std::uint8_t* p = x + 8;
    std::int64_t frames = -1, bytes = -1;
    if (flags & 1) frames = AV_RB32(p), p += 4;
    if (flags & 2) bytes = AV_RB32(p), p += 4;
    if (flags & 4) p += 100;
    if (flags & 8) p += 4;
    // A count that the stream's bytes cannot hold even at the lowest bit rate is not believed.
    const std::int64_t claimed = bytes > 0 ? bytes : held;
    if (frames > claimed / MinFrameLength(h) + 1) frames = -1;
    // A cut file still carries the tag of the whole one.
    const bool cut = bytes > held + 1024;
    if (frames >= 0 && cut && fast)
      return {std::int64_t(double(frames) * h.samples * double(held) / double(bytes)), h.rate};
    if (frames >= 0 && !cut) {
      std::int64_t total = frames * h.samples;
      if (p + 24 <= fr + sizeof fr &&
          (std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "Lavf", 4) == 0 || std::memcmp(p, "Lavc", 4) == 0)) {
        const std::uint32_t v = AV_RB24(p + 21);
        total -= std::int64_t(v >> 12) + std::int64_t(v & 4095);
      }
      return {std::max<std::int64_t>(total, 0), h.rate};
    }
  }
  const std::uint8_t* vbri = fr + 4 + 32;
  if (std::memcmp(vbri, "VBRI", 4) == 0) {
    const std::int64_t bytes = AV_RB32(vbri + 10), frames = AV_RB32(vbri + 14);
    if (bytes <= held + 1024 && frames <= bytes / MinFrameLength(h) + 1) return {frames * h.samples, h.rate};
  }

  std::int64_t end = f.size();
  std::uint8_t tag[3];
  if (end >= 128 && f.Read(end - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0) end -= 128;
  if (fast) return {std::int64_t(double(end - start) * 8 * h.rate / (double(h.kbps) * 1000)), h.rate};
  // Without a tag: count the frames.
  return {CountMp3(f, h, start, end).samples, h.rate};
}

// What the first page of an Ogg file says of its stream.
struct OggHead {
  std::uint32_t serial = 0;
  int rate = 0;
  int channels = 0;
  int kbps = 0;  // nominal, 0 when not given
  std::int64_t preSkip = 0;
};

OggHead ParseOggHead(const std::uint8_t* head, std::size_t n) {
  OggHead o;
  if (n < 28 || std::memcmp(head, "OggS", 4) != 0) return o;
  const std::size_t body = 27 + std::size_t(head[26]);
  if (body + 30 > n) return o;
  const std::uint8_t* p = head + body;
  o.serial = AV_RL32(head + 14);
  if (std::memcmp(p, "\x01vorbis", 7) == 0) {
    o.channels = p[11];
    o.rate = int(std::min<std::uint32_t>(AV_RL32(p + 12), INT_MAX));
    const std::int32_t nominal = std::int32_t(AV_RL32(p + 20));
    o.kbps = nominal > 0 ? (nominal + 500) / 1000 : 0;
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    o.channels = p[9];
    o.rate = 48000;  // Opus granules count at 48 kHz
    o.preSkip = AV_RL16(p + 10);
  } else if (std::memcmp(p, "\177FLAC", 5) == 0 && std::memcmp(p + 9, "fLaC", 4) == 0) {
    // FLAC in Ogg: STREAMINFO holds 20 bits of rate and 3 of channels less one after its block and frame sizes.
    const std::uint32_t v = AV_RB32(p + 27);
    o.rate = int(v >> 12);
    o.channels = int((v >> 9) & 7) + 1;
  }
  return o;
}

// The Ogg page at pos, when it is one: its version, flags and checksum right.
// Returns the page's length, 0 when it is none.
std::int64_t OggPage(File& f, std::int64_t pos) {
  const std::uint8_t* p = f.At(pos, 27);
  if (!p || std::memcmp(p, "OggS", 4) != 0 || p[4] != 0 || (p[5] & ~7) != 0) return 0;
  const int segments = p[26];
  if (!(p = f.At(pos + 27, std::size_t(segments)))) return 0;
  std::size_t length = 27 + std::size_t(segments);
  for (int i = 0; i < segments; ++i) length += p[i];
  if (!(p = f.At(pos, length))) return 0;
  // The checksum is over the page with its own field as zeros.
  static const std::uint8_t kZeros[4] = {};
  const AVCRC* table = av_crc_get_table(AV_CRC_32_IEEE);
  std::uint32_t crc = av_crc(table, 0, p, 22);
  crc = av_crc(table, crc, kZeros, 4);
  crc = av_crc(table, crc, p + 26, length - 26);
  return crc == AV_RB32(p + 22) ? std::int64_t(length) : 0;
}

// The header packets a stream opens with, by its first packet (p, n bytes);
// 0 when its codec does not say.
int HeaderPackets(const std::uint8_t* p, std::size_t n) {
  if (n >= 7 && std::memcmp(p, "\x01vorbis", 7) == 0) return 3;
  if (n >= 8 && std::memcmp(p, "OpusHead", 8) == 0) return 2;
  if (n >= 9 && std::memcmp(p, "\177FLAC", 5) == 0 && AV_RB16(p + 7) > 0) return 1 + AV_RB16(p + 7);
  return 0;
}

// Where the header pages of an Ogg file end: after the page that completes
// its first stream's header packets, or, for a codec that does not say how
// many it has, at its first page that carries a time (pages of headers carry
// 0, pages on which no packet ends -1). Big comment headers (a cover picture)
// take many pages. -1 when one of them is no valid page (junk, a page
// changed): FFmpeg's Ogg reader would search what follows for a page at
// seconds a megabyte, and without its headers the stream cannot be played.
constexpr int kMaxOggHeaderPages = 1024;
std::int64_t OggHeadersEnd(File& f) {
  std::int64_t pos = 0;
  std::uint32_t serial = 0;
  int needed = 0, packets = 0;
  for (int pages = 0; pages < kMaxOggHeaderPages && pos < f.size(); ++pages) {
    const std::int64_t length = OggPage(f, pos);
    if (!length) return -1;
    const std::uint8_t* p = f.At(pos, std::size_t(length));
    const int segments = p[26];
    if (pos == 0) {
      serial = AV_RL32(p + 14);
      needed = HeaderPackets(p + 27 + segments, std::size_t(length - 27 - segments));
    }
    const std::int64_t granule = std::int64_t(AV_RL64(p + 6));
    if (!needed && pos > 0 && granule != 0 && granule != -1) break;
    if (AV_RL32(p + 14) == serial)
      for (int i = 0; i < segments; ++i) packets += p[27 + i] < 255 ? 1 : 0;
    pos += length;
    if (needed && packets >= needed) break;
  }
  return std::min(pos, f.size());
}

AudioLength AnalyzeOgg(File& f, const std::uint8_t* head, std::size_t n) {
  const OggHead o = ParseOggHead(head, n);
  const std::uint32_t serial = o.serial;
  const int rate = o.rate;
  const std::int64_t preSkip = o.preSkip;
  if (rate <= 0) return {};
  // The last page of the stream carries the granule of its last sample; a
  // granule that the bytes before it cannot hold is not believed.
  for (std::int64_t window : {std::int64_t(64 * 1024), std::int64_t(1 << 20)}) {
    const std::int64_t from = std::max<std::int64_t>(0, f.size() - window);
    std::vector<std::uint8_t> tail(std::size_t(f.size() - from));
    const std::size_t got = f.Read(from, tail.data(), tail.size());
    for (std::size_t i = got >= 27 ? got - 27 + 1 : 0; i-- > 0;) {
      if (std::memcmp(&tail[i], "OggS", 4) != 0 || AV_RL32(&tail[i + 14]) != serial) continue;
      const std::int64_t granule = std::int64_t(AV_RL64(&tail[i + 6]));
      if (!PlausibleOggLength(granule, from + std::int64_t(i) + 27)) continue;
      return {std::max<std::int64_t>(granule - preSkip, 0), rate, o.channels};
    }
    if (from == 0) break;
  }
  return {};
}

// The ASF header's own duration: the play duration (100 ns units) less the
// preroll (ms), from the File Properties Object; the rate from the audio
// stream's properties. ms is -1 when the header gives no duration (a writer
// that was killed leaves the play duration at the preroll), -2 when the one
// it gives cannot be believed.
struct AsfLength {
  bool asf = false;  // the file starts with an ASF header
  std::int64_t ms = -1;
  int rate = 0;
  int channels = 0;
  std::int64_t packets = -1;    // where the first data packet starts
  std::int64_t packetSize = 0;  // 0 when the packets' size varies
};
constexpr std::int64_t kAsfNoDuration = -1, kAsfUnbelievable = -2;
// The Data Object's own header before its first packet.
constexpr std::int64_t kAsfDataHeader = 50;

AsfLength AnalyzeAsf(File& f) {
  static const std::uint8_t kHeader[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                           0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  static const std::uint8_t kFileProperties[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11,
                                                   0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  static const std::uint8_t kStreamProperties[16] = {0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11,
                                                     0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
  static const std::uint8_t kAudio[16] = {0x40, 0x9E, 0x69, 0xF8, 0x4D, 0x5B, 0xCF, 0x11,
                                          0xA8, 0xFD, 0x00, 0x80, 0x5F, 0x5C, 0x44, 0x2B};
  AsfLength r;
  r.ms = kAsfNoDuration;
  const std::uint8_t* h = f.At(0, 30);
  if (!h || std::memcmp(h, kHeader, 16) != 0) return r;
  r.asf = true;
  const std::int64_t headerEnd = std::int64_t(std::min<std::uint64_t>(AV_RL64(h + 16), std::uint64_t(f.size())));
  r.packets = headerEnd + kAsfDataHeader;
  const std::uint32_t objects = AV_RL32(h + 24);
  std::int64_t pos = 30;
  std::int64_t ms = -1;
  for (std::uint32_t i = 0; i < objects && pos + 24 <= headerEnd; ++i) {
    const std::uint8_t* o = f.At(pos, 24);
    if (!o) break;
    const std::uint64_t size = AV_RL64(o + 16);
    if (size < 24 || size > std::uint64_t(headerEnd - pos)) break;
    if (std::memcmp(o, kFileProperties, 16) == 0 && size >= 104) {
      const std::uint8_t* b = f.At(pos, 104);
      const bool broadcast = b && (AV_RL32(b + 88) & 1);  // durations are then not valid
      if (b && !broadcast) {
        // Unsigned 64-bit fields: kept apart from the sign before they meet.
        const std::uint64_t play = AV_RL64(b + 64) / 10000, preroll = AV_RL64(b + 80);
        if (play > preroll) ms = std::int64_t(std::min<std::uint64_t>(play - preroll, INT64_MAX / 1000000));
      }
      if (b && AV_RL32(b + 92) == AV_RL32(b + 96)) r.packetSize = AV_RL32(b + 92);
    } else if (std::memcmp(o, kStreamProperties, 16) == 0 && size >= 86 && r.rate == 0) {
      const std::uint8_t* b = f.At(pos, 86);
      if (b && std::memcmp(b + 24, kAudio, 16) == 0) {
        r.channels = AV_RL16(b + 80);
        r.rate = int(std::min<std::uint32_t>(AV_RL32(b + 82), INT_MAX));
      }
    }
    pos += std::int64_t(size);
  }
  // No WMA goes below 1 kbps: a longer duration than that leaves room for is not believed.
  if (ms > 0) r.ms = ms / 8 <= f.size() ? ms : kAsfUnbelievable;
  return r;
}

// Where the sound of an ASF file ends, in ms, from the times of its last
// packets, for a header that gives no duration; -1 when none is found. Only
// the last stretch of the file is read, whatever its size.
std::int64_t AsfSoundEndMs(const QString& path, const AsfLength& asf) {
  FdIo io;
  if (asf.packets < 0 || io.OpenRead(NativePath(path))) return -1;
  const std::int64_t size = io.size();
  AVFormatContext* fmt = avformat_alloc_context();
  if (!fmt) return -1;
  io.AllowOpening(asf.packets);
  io.AttachTo(fmt);
  const std::string name = NativePath(path);
  if (avformat_open_input(&fmt, name.c_str(), av_find_input_format("asf"), nullptr) < 0) return -1;
  std::int64_t endMs = -1;
  const int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  for (std::int64_t window : {std::int64_t(64 * 1024), std::int64_t(1 << 20)}) {
    if (idx < 0) break;
    std::int64_t from = std::max(asf.packets, size - window);
    // On a packet's first byte, so that nothing in the middle of one is taken for a packet.
    if (asf.packetSize > 0)
      from = asf.packets + (from - asf.packets + asf.packetSize - 1) / asf.packetSize * asf.packetSize;
    io.Allow(window + kPacketBytes, kPacketTime);
    if (av_seek_frame(fmt, -1, from, AVSEEK_FLAG_BYTE) < 0) break;
    const AVStream* st = fmt->streams[idx];
    AVPacket* pkt = av_packet_alloc();
    while (pkt && av_read_frame(fmt, pkt) >= 0) {
      if (pkt->stream_index == idx && pkt->pts != AV_NOPTS_VALUE && pkt->pts >= 0)
        endMs = std::max(endMs, av_rescale_q(pkt->pts + std::max<std::int64_t>(pkt->duration, 0), st->time_base,
                                             AVRational{1, 1000}));
      av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    if (endMs >= 0 || from <= asf.packets) break;
  }
  avformat_close_input(&fmt);
  // As for the header's duration: no WMA goes below 1 kbps.
  return endMs / 8 <= size ? endMs : -1;
}

// Any length FFmpeg's header reading gives; none that the file's bytes cannot
// hold at the densest coding there is.
AudioLength AnalyzeWithFfmpeg(const QString& path, bool streamInfo) {
  FdIo io;
  if (io.OpenRead(NativePath(path))) return {};
  const std::int64_t headers = HeadersEnd(io.fd(), io.size());
  if (headers < 0) return {};
  io.SetEnd(SoundEnd(io.fd(), io.size()));
  io.AllowOpening(headers);
  AVFormatContext* fmt = avformat_alloc_context();
  if (!fmt) return {};
  io.AttachTo(fmt);
  const std::string name = NativePath(path);
  if (avformat_open_input(&fmt, name.c_str(), nullptr, nullptr) < 0) return {};
  AudioLength result;
  int idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (idx >= 0 && (fmt->streams[idx]->duration == AV_NOPTS_VALUE || fmt->streams[idx]->codecpar->sample_rate <= 0) &&
      streamInfo)
    avformat_find_stream_info(fmt, nullptr);
  idx = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (idx >= 0) {
    const AVStream* st = fmt->streams[idx];
    const int rate = st->codecpar->sample_rate;
    if (rate > 0) {
      std::int64_t frames = 0;
      if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        frames = av_rescale_q(st->duration, st->time_base, AVRational{1, rate});
      else if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0)
        frames = av_rescale(fmt->duration, rate, AV_TIME_BASE);
      if (!PlausibleOggLength(frames, io.size())) frames = 0;
      result = {frames, rate, st->codecpar->ch_layout.nb_channels};
    }
  }
  avformat_close_input(&fmt);
  return result;
}

AudioLength Analyze(File& f, const QString& path, bool fastMp3) {
  if (!f.ok() || f.size() == 0) return {};
  std::uint8_t head[4096];
  const std::size_t n = f.Read(0, head, sizeof head);
  if (n >= 12 && IsWav(head)) return AnalyzeWav(f);
  if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) {
    if (OggHeadersEnd(f) < 0) return {};
    AudioLength ogg = AnalyzeOgg(f, head, n);
    return ogg.rate ? ogg : AnalyzeWithFfmpeg(path, true);
  }
  if (n >= 3 && (std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))) {
    AudioLength mp3 = AnalyzeMp3(f, fastMp3);
    if (mp3.rate) return mp3;
  }
  const AsfLength asf = AnalyzeAsf(f);
  if (asf.ms == kAsfUnbelievable) return {};
  const std::int64_t ms = asf.asf && asf.ms == kAsfNoDuration ? AsfSoundEndMs(path, asf) : asf.ms;
  if (ms >= 0 && asf.rate > 0) return {std::int64_t(double(ms) * asf.rate / 1000 + 0.5), asf.rate, asf.channels};
  return AnalyzeWithFfmpeg(path, true);
}

}  // namespace

AudioLength AnalyzeAudioFile(const QString& path, bool fastMp3) {
  File f(path);
  AudioLength l = Analyze(f, path, fastMp3);
  if (l.frames < 0 || !PlayableFormat(l.rate, l.channels ? l.channels : 1)) return {};
  return l;
}

int HeaderDurationMs(const QString& path) {
  File f(path);
  if (!f.ok()) return 0;
  const AsfLength asf = AnalyzeAsf(f);
  if (asf.ms == kAsfUnbelievable) return 0;
  if (asf.rate > 0 && !PlayableFormat(asf.rate, asf.channels)) return 0;
  const std::int64_t ms = asf.asf && asf.ms == kAsfNoDuration ? AsfSoundEndMs(path, asf) : asf.ms;
  if (ms >= 0) return int(std::min<std::int64_t>(ms, INT_MAX));
  const AudioLength l = AnalyzeWithFfmpeg(path, false);
  return PlayableFormat(l.rate, l.channels ? l.channels : 1) ? l.DurationMs() : 0;
}

bool SoundlessOgg(const QString& path, int& rate, int& channels, int& kbps) {
  File f(path);
  std::uint8_t head[4096];
  const std::size_t n = f.ok() ? f.Read(0, head, sizeof head) : 0;
  const OggHead o = ParseOggHead(head, n);
  if (o.rate <= 0 || o.channels <= 0 || OggHeadersEnd(f) < 0) return false;
  const AudioLength l = AnalyzeOgg(f, head, n);
  if (l.rate <= 0 || l.frames != 0) return false;
  rate = o.rate;
  channels = o.channels;
  kbps = o.kbps;
  return true;
}

bool PlausibleOggLength(std::int64_t frames, std::int64_t bytes) {
  return frames >= 0 && frames / kOggFramesPerByte <= bytes;
}

std::int64_t SoundEnd(int fd, std::int64_t size) {
  File f(fd, size);
  const std::uint8_t* h = f.At(0, 12);
  if (!h) return size;
  if (IsWav(h)) {
    const WavLayout w = WalkWav(f);
    if (w.dataPos < 0) return w.walkEnd;
    if (w.unfinished) return size;
    return w.dataPos + w.dataSize + (w.dataSize & 1);
  }
  if (std::memcmp(h, "ID3", 3) == 0 || (h[0] == 0xFF && (h[1] & 0xE0) == 0xE0)) {
    const Mp3Start m = FindMp3Start(f);
    if (m.pos >= 0) return CountMp3(f, m.h, m.pos, size).end;
  }
  return size;
}

std::int64_t HeadersEnd(int fd, std::int64_t size) {
  File f(fd, size);
  const std::uint8_t* h = f.At(0, 12);
  if (!h) return 0;
  if (IsWav(h)) return std::max<std::int64_t>(WalkWav(f).dataPos, 0);
  if (std::memcmp(h, "OggS", 4) == 0) return OggHeadersEnd(f);
  // A tag's size is believed only when a frame follows it.
  if (std::memcmp(h, "ID3", 3) == 0 || (h[0] == 0xFF && (h[1] & 0xE0) == 0xE0))
    return std::max<std::int64_t>(FindMp3Start(f).pos, 0);
  const AsfLength asf = AnalyzeAsf(f);
  return asf.asf ? asf.packets : 0;
}

}  // namespace media
