#include "engine/media/Analysis.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
}

#include "engine/media/FileIo.h"

namespace media {

int AudioLength::DurationMs() const { return rate > 0 ? int((frames * 1000 + rate / 2) / rate) : 0; }

namespace {

class File {
 public:
  explicit File(const QString& path) {
    fd_ = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      ::close(fd_);
      fd_ = -1;
    }
    size_ = fd_ >= 0 ? std::int64_t(st.st_size) : 0;
  }
  ~File() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  std::int64_t size() const { return size_; }
  // Reads up to n bytes at pos; returns the bytes read.
  std::size_t Read(std::int64_t pos, void* buf, std::size_t n) const {
    if (pos < 0 || pos >= size_) return 0;
    ssize_t r = pread(fd_, buf, n, off_t(pos));
    return r > 0 ? std::size_t(r) : 0;
  }

 private:
  int fd_ = -1;
  std::int64_t size_ = 0;
};

AudioLength AnalyzeWav(const File& f, const std::uint8_t* head, std::size_t n) {
  if (n < 12) return {};
  std::int64_t pos = 12;
  int tag = 0, channels = 0, rate = 0, align = 0;
  std::int64_t byteRate = 0, factFrames = -1;
  std::uint8_t h[24];
  while (pos + 8 <= f.size()) {
    if (f.Read(pos, h, 8) < 8) break;
    const std::uint32_t size = AV_RL32(h + 4);
    if (std::memcmp(h, "fmt ", 4) == 0 && f.Read(pos + 8, h + 8, 16) == 16) {
      tag = AV_RL16(h + 8);
      channels = AV_RL16(h + 10);
      rate = int(AV_RL32(h + 12));
      byteRate = AV_RL32(h + 16);
      align = AV_RL16(h + 20);
    } else if (std::memcmp(h, "fact", 4) == 0 && f.Read(pos + 8, h + 8, 4) == 4) {
      factFrames = AV_RL32(h + 8);
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (rate <= 0 || channels <= 0 || align <= 0) return {};
      // A header may claim more than the file holds (a cut recording).
      const std::int64_t data = std::min<std::int64_t>(size, f.size() - (pos + 8));
      const bool pcm = tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
      if (pcm) return {data / align, rate};
      if (factFrames >= 0) return {factFrames, rate};
      return {byteRate > 0 ? data * rate / byteRate : 0, rate};
    }
    pos += 8 + std::int64_t(size) + (size & 1);
  }
  (void)head;
  return {};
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
  const int pad = (p[2] >> 1) & 1;
  if (h.layer == 1) {
    h.samples = 384;
    h.length = (12000 * h.kbps / h.rate + pad) * 4;
  } else {
    h.samples = (h.layer == 3 && h.version != 1) ? 576 : 1152;
    h.length = (h.samples / 8) * 1000 * h.kbps / h.rate + pad;
  }
  h.mono = (p[3] >> 6) == 3;
  return h.length >= 4;
}

std::int64_t SkipId3v2(const File& f, std::int64_t pos) {
  std::uint8_t h[10];
  while (f.Read(pos, h, 10) == 10 && std::memcmp(h, "ID3", 3) == 0) {
    const std::int64_t size = (h[6] & 0x7F) << 21 | (h[7] & 0x7F) << 14 | (h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    pos += 10 + size + ((h[5] & 0x10) ? 10 : 0);
  }
  return pos;
}

AudioLength AnalyzeMp3(const File& f, bool fast) {
  std::int64_t pos = SkipId3v2(f, 0);
  std::vector<std::uint8_t> buf(64 * 1024);
  std::size_t n = f.Read(pos, buf.data(), buf.size());
  MpegHeader h, next;
  std::size_t i = 0;
  for (; i + 4 <= n; ++i) {
    if (!ParseMpeg(&buf[i], h)) continue;
    // A second header right after the first rules out chance matches.
    std::uint8_t b[4];
    const std::int64_t after = pos + std::int64_t(i) + h.length;
    if (after + 4 > f.size()) break;
    if (f.Read(after, b, 4) == 4 && ParseMpeg(b, next) && next.layer == h.layer && next.rate == h.rate) break;
  }
  if (i + 4 > n) return {};
  const std::int64_t start = pos + std::int64_t(i);
  std::uint8_t fr[512] = {};
  f.Read(start, fr, sizeof fr);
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
    // A cut file still carries the tag of the whole one.
    const std::int64_t held = f.size() - start;
    const bool cut = bytes > held + 1024;
    if (frames >= 0 && cut && fast) return {frames * h.samples * held / bytes, h.rate};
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
  if (std::memcmp(vbri, "VBRI", 4) == 0 && std::int64_t(AV_RB32(vbri + 10)) <= f.size() - start + 1024)
    return {std::int64_t(AV_RB32(vbri + 14)) * h.samples, h.rate};

  std::int64_t end = f.size();
  std::uint8_t tag[3];
  if (end >= 128 && f.Read(end - 128, tag, 3) == 3 && std::memcmp(tag, "TAG", 3) == 0) end -= 128;
  if (fast) return {(end - start) * 8 * h.rate / (std::int64_t(h.kbps) * 1000), h.rate};

  // Without a tag: count the frames.
  std::int64_t frames = 0;
  std::int64_t p = start;
  buf.resize(1 << 20);
  std::int64_t bufStart = -1;
  std::size_t bufLen = 0;
  while (p + 4 <= end) {
    if (bufStart < 0 || p < bufStart || p + 4 > bufStart + std::int64_t(bufLen)) {
      bufStart = p;
      bufLen = f.Read(p, buf.data(), buf.size());
      if (bufLen < 4) break;
    }
    MpegHeader fh;
    if (ParseMpeg(&buf[std::size_t(p - bufStart)], fh) && fh.rate == h.rate && fh.layer == h.layer) {
      frames += fh.samples;
      p += fh.length;
    } else {
      ++p;  // lost sync: look for the next header
    }
  }
  return {frames, h.rate};
}

AudioLength AnalyzeOgg(const File& f, const std::uint8_t* head, std::size_t n) {
  if (n < 28) return {};
  const std::uint32_t serial = AV_RL32(head + 14);
  const int segments = head[26];
  const std::size_t body = 27 + std::size_t(segments);
  if (body + 19 > n) return {};
  const std::uint8_t* p = head + body;
  int rate = 0;
  std::int64_t preSkip = 0;
  if (std::memcmp(p, "\x01vorbis", 7) == 0) {
    rate = int(AV_RL32(p + 12));
  } else if (std::memcmp(p, "OpusHead", 8) == 0) {
    rate = 48000;  // Opus granules count at 48 kHz
    preSkip = AV_RL16(p + 10);
  } else {
    return {};
  }
  if (rate <= 0) return {};
  // The last page of the stream carries the granule of its last sample.
  for (std::int64_t window : {std::int64_t(64 * 1024), std::int64_t(1 << 20)}) {
    const std::int64_t from = std::max<std::int64_t>(0, f.size() - window);
    std::vector<std::uint8_t> tail(std::size_t(f.size() - from));
    const std::size_t got = f.Read(from, tail.data(), tail.size());
    for (std::size_t i = got >= 27 ? got - 27 + 1 : 0; i-- > 0;) {
      if (std::memcmp(&tail[i], "OggS", 4) != 0 || AV_RL32(&tail[i + 14]) != serial) continue;
      const std::int64_t granule = std::int64_t(AV_RL64(&tail[i + 6]));
      if (granule < 0) continue;
      return {std::max<std::int64_t>(granule - preSkip, 0), rate};
    }
    if (from == 0) break;
  }
  return {};
}

AudioLength AnalyzeWithFfmpeg(const QString& path, bool streamInfo) {
  FdIo io;
  if (io.OpenRead(NativePath(path))) return {};
  AVFormatContext* fmt = avformat_alloc_context();
  if (!fmt) return {};
  fmt->pb = io.io();
  fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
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
      result = {frames, rate};
    }
  }
  avformat_close_input(&fmt);
  return result;
}

}  // namespace

AudioLength AnalyzeAudioFile(const QString& path, bool fastMp3) {
  File f(path);
  if (!f.ok() || f.size() == 0) return {};
  std::uint8_t head[4096];
  const std::size_t n = f.Read(0, head, sizeof head);
  if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
    return AnalyzeWav(f, head, n);
  if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) {
    AudioLength ogg = AnalyzeOgg(f, head, n);
    return ogg.rate ? ogg : AnalyzeWithFfmpeg(path, true);
  }
  if (n >= 3 && (std::memcmp(head, "ID3", 3) == 0 || (head[0] == 0xFF && (head[1] & 0xE0) == 0xE0))) {
    AudioLength mp3 = AnalyzeMp3(f, fastMp3);
    if (mp3.rate) return mp3;
  }
  return AnalyzeWithFfmpeg(path, true);
}

int HeaderDurationMs(const QString& path) {
  AudioLength l = AnalyzeWithFfmpeg(path, false);
  return l.DurationMs();
}

}  // namespace media
