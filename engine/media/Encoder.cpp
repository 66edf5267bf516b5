#include "engine/media/Encoder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

#include "engine/media/FileIo.h"
#include "engine/media/FormatText.h"

namespace media {

namespace {

struct WmaProfile {
  int code, rate, channels, kbps;
};
// The profiles' own bit rates; the encoder itself goes no lower than kWmaFloorKbps.
constexpr WmaProfile kWmaProfiles[] = {
    {4, 8000, 1, 4},    {32, 8000, 1, 5},   {17, 8000, 1, 6},   {1, 8000, 1, 8},    {8, 11025, 1, 10},
    {34, 16000, 1, 16}, {18, 22050, 1, 20}, {19, 22050, 2, 20}, {28, 22050, 2, 32}, {2, 32000, 2, 32},
    {35, 32000, 2, 40}, {21, 32000, 2, 48}, {12, 44100, 2, 64}, {23, 44100, 2, 96}, {13, 44100, 2, 128},
};
constexpr int kWmaFloorKbps = 24;
constexpr int kPcmFrame = 4096;

bool RateOk(int hz) { return hz >= 1000 && hz <= 192000; }
bool ChannelsOk(int ch) { return ch == 1 || ch == 2; }

AVCodecContext* OpenVorbis(int rate, int channels, int kbps) {
  const AVCodec* codec = avcodec_find_encoder_by_name("libvorbis");
  if (!codec) return nullptr;
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->sample_rate = rate;
  av_channel_layout_default(&c->ch_layout, channels);
  c->sample_fmt = AV_SAMPLE_FMT_FLTP;
  c->bit_rate = std::int64_t(kbps) * 1000;
  c->time_base = AVRational{1, rate};
  c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  c->log_level_offset = AV_LOG_TRACE;  // refusals are expected while probing
  if (avcodec_open2(c, codec, nullptr) < 0) avcodec_free_context(&c);
  return c;
}

// A file size limit kills the process by default; the failing write should
// reach the file control as an error instead.
void IgnoreFileSizeSignal() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction old {};
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
  });
}

}  // namespace

int NearestVorbisKbps(int rate, int channels, int kbps) {
  static std::mutex mutex;
  static std::map<std::tuple<int, int, int>, int> known;
  std::lock_guard<std::mutex> lock(mutex);
  auto key = std::make_tuple(rate, channels, kbps);
  if (auto it = known.find(key); it != known.end()) return it->second;
  int found = 0;
  for (int d = 0; d <= 512 && !found; ++d) {
    for (int k : {kbps - d, kbps + d}) {
      if (k < 8 || (d == 0 && k != kbps)) continue;
      if (AVCodecContext* c = OpenVorbis(rate, channels, k)) {
        avcodec_free_context(&c);
        found = k;
        break;
      }
    }
  }
  known[key] = found;
  return found;
}

OutputFormat WavFormat(int hz, int channels, int bits) {
  if (!RateOk(hz) || !ChannelsOk(channels) || (bits != 8 && bits != 16)) return {};
  return {OutputKind::Wav, hz, channels, bits, 0};
}

OutputFormat OggFormat(int hz, int channels, int kbps) {
  if (!RateOk(hz) || !ChannelsOk(channels) || kbps <= 0) return {};
  int k = NearestVorbisKbps(hz, channels, kbps);
  if (!k) return {};
  return {OutputKind::Ogg, hz, channels, 0, k};
}

OutputFormat WmaFormat(int code) {
  for (const WmaProfile& p : kWmaProfiles)
    if (p.code == code) return {OutputKind::Wma, p.rate, p.channels, 0, std::max(p.kbps, kWmaFloorKbps)};
  return {};
}

QString DescribeOutput(const OutputFormat& f) {
  switch (f.kind) {
    case OutputKind::Wav:
      return DescribeFormat(QStringLiteral("WAV"), f.rate, QStringLiteral("%1 bit").arg(f.bits), f.channels);
    case OutputKind::Ogg:
      return DescribeFormat(QStringLiteral("OGG"), f.rate, QStringLiteral("%1 kbps").arg(f.kbps), f.channels);
    case OutputKind::Wma:
      return DescribeFormat(QStringLiteral("WMA"), f.rate, QStringLiteral("%1 kbps").arg(f.kbps), f.channels);
    case OutputKind::None: break;
  }
  return {};
}

struct Encoder::State {
  FdIo io;
  AVFormatContext* oc = nullptr;
  AVStream* st = nullptr;
  AVCodecContext* enc = nullptr;
  SwrContext* swr = nullptr;
  AVAudioFifo* fifo = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* pkt = nullptr;
  int frameSize = 0;
  bool padLastFrame = false;
  bool variableFrames = false;
  std::int64_t pts = 0;
  std::int64_t wavDataStart = -1;     // file offset of the WAV sound data
  std::int64_t ds64At = -1;           // file offset of the chunk kept for the RF64 sizes, -1 when none
  bool rf64 = false;                  // the WAV has become RF64
  std::vector<std::uint8_t*> planes;  // conversion output
  int planeCapacity = 0;
  ~State() {
    if (!planes.empty()) av_freep(&planes[0]);
    av_packet_free(&pkt);
    av_frame_free(&frame);
    av_audio_fifo_free(fifo);
    swr_free(&swr);
    avcodec_free_context(&enc);
    if (oc) avformat_free_context(oc);
  }
};

Encoder::Encoder() = default;
Encoder::~Encoder() { Finish(); }

FileError Encoder::Create(const QString& path, const OutputFormat& f) {
  Finish();
  failed_ = false;
  format_ = f;
  if (f.kind == OutputKind::None) return feFormatNotSet;
  IgnoreFileSizeSignal();
  s_ = std::make_unique<State>();
  State& s = *s_;
  if (int err = s.io.Create(NativePath(path))) {
    s_.reset();
    return (err == EACCES || err == EPERM || err == EROFS) ? feNoPermission : feCannotCreate;
  }
  const char* muxer = f.kind == OutputKind::Wav ? "wav" : f.kind == OutputKind::Ogg ? "ogg" : "asf";
  const AVCodec* codec = nullptr;
  if (f.kind == OutputKind::Wav)
    codec = avcodec_find_encoder(f.bits == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16LE);
  else if (f.kind == OutputKind::Ogg)
    codec = avcodec_find_encoder_by_name("libvorbis");
  else
    codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  auto fail = [&] {
    s_.reset();
    return feCannotCreate;
  };
  if (!codec || avformat_alloc_output_context2(&s.oc, nullptr, muxer, nullptr) < 0 || !s.oc) return fail();
  s.oc->pb = s.io.io();
  s.oc->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;
  s.st = avformat_new_stream(s.oc, nullptr);
  s.enc = avcodec_alloc_context3(codec);
  if (!s.st || !s.enc) return fail();
  s.enc->sample_rate = f.rate;
  av_channel_layout_default(&s.enc->ch_layout, f.channels);
  s.enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  s.enc->time_base = AVRational{1, f.rate};
  s.enc->thread_count = 1;
  if (f.kind != OutputKind::Wav) s.enc->bit_rate = std::int64_t(f.kbps) * 1000;
  if (s.oc->oformat->flags & AVFMT_GLOBALHEADER) s.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(s.enc, codec, nullptr) < 0) return fail();
  if (avcodec_parameters_from_context(s.st->codecpar, s.enc) < 0) return fail();
  s.st->time_base = s.enc->time_base;
  AVDictionary* options = nullptr;
  // An ASF packet is written once full: one of about 100 ms of sound keeps a
  // killed recording's loss within a block.
  if (f.kind == OutputKind::Wma) av_dict_set_int(&options, "packet_size", std::max(100, f.kbps * 1000 / 8 / 10), 0);
  // A WAV keeps room for the 64-bit sizes it needs once past 4 GiB.
  if (f.kind == OutputKind::Wav) av_dict_set(&options, "rf64", "auto", 0);
  const int header = avformat_write_header(s.oc, &options);
  av_dict_free(&options);
  if (header < 0) return fail();
  const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
  s.frameSize = (variable || s.enc->frame_size <= 0) ? kPcmFrame : s.enc->frame_size;
  s.variableFrames = variable;
  s.padLastFrame = !variable && !(codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);
  s.fifo = av_audio_fifo_alloc(s.enc->sample_fmt, f.channels, s.frameSize * 4);
  s.frame = av_frame_alloc();
  s.pkt = av_packet_alloc();
  if (!s.fifo || !s.frame || !s.pkt) return fail();
  if (f.kind == OutputKind::Wma) {
    // The WMA decoder drops the encoder's delay from the start of the stream;
    // that much silence in front keeps the first samples of the sound.
    const int lead = s.enc->initial_padding > 0 ? s.enc->initial_padding : s.frameSize;
    std::vector<std::uint8_t*> planes(std::size_t(f.channels), nullptr);
    if (av_samples_alloc(planes.data(), nullptr, f.channels, lead, s.enc->sample_fmt, 0) < 0) return fail();
    av_samples_set_silence(planes.data(), 0, lead, f.channels, s.enc->sample_fmt);
    av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes.data()), lead);
    av_freep(&planes[0]);
  }
  srcRate_ = f.rate;
  srcChannels_ = f.channels;
  avio_flush(s.oc->pb);
  if (f.kind == OutputKind::Wav) {
    s.wavDataStart = avio_tell(s.oc->pb);
    // The muxer's JUNK chunk of 28 bytes right after "WAVE" is where ds64 goes.
    const std::string& head = s.io.head();
    if (head.size() >= 20 && head.compare(12, 4, "JUNK") == 0 &&
        AV_RL32(reinterpret_cast<const std::uint8_t*>(head.data()) + 16) == 28)
      s.ds64At = 12;
    WriteWavSizes();
  }
  if (s.io.writeError()) return fail();
  return feNone;
}

void Encoder::SetSource(int rate, int channels) {
  if (rate <= 0 || channels <= 0) return;
  if (s_ && (rate != srcRate_ || channels != srcChannels_)) swr_free(&s_->swr);
  srcRate_ = rate;
  srcChannels_ = channels;
}

FileError Encoder::CheckIo() {
  if (!s_ || failed_) return feNone;
  if (s_->io.writeError()) {
    failed_ = true;
    return feWriteFailed;
  }
  if (s_->io.removed()) {
    failed_ = true;
    return feFileRemoved;
  }
  return feNone;
}

FileError Encoder::Write(const std::int16_t* values, std::size_t count) {
  if (!s_ || failed_ || srcChannels_ <= 0) return feNone;
  State& s = *s_;
  const int frames = int(count / std::size_t(srcChannels_));
  if (frames <= 0) return feNone;
  const bool direct =
      srcRate_ == format_.rate && srcChannels_ == format_.channels && s.enc->sample_fmt == AV_SAMPLE_FMT_S16;
  if (direct) {
    void* in[1] = {const_cast<std::int16_t*>(values)};
    av_audio_fifo_write(s.fifo, in, frames);
  } else {
    if (!s.swr) {
      AVChannelLayout in{}, out{};
      av_channel_layout_default(&in, srcChannels_);
      av_channel_layout_default(&out, format_.channels);
      int r = swr_alloc_set_opts2(&s.swr, &out, s.enc->sample_fmt, format_.rate, &in, AV_SAMPLE_FMT_S16, srcRate_, 0,
                                  nullptr);
      av_channel_layout_uninit(&in);
      av_channel_layout_uninit(&out);
      if (r < 0 || swr_init(s.swr) < 0) {
        swr_free(&s.swr);
        failed_ = true;
        return feWriteFailed;
      }
    }
    const int room = swr_get_out_samples(s.swr, frames);
    if (room > s.planeCapacity) {
      if (!s.planes.empty()) av_freep(&s.planes[0]);
      s.planes.assign(std::size_t(format_.channels), nullptr);
      av_samples_alloc(s.planes.data(), nullptr, format_.channels, room, s.enc->sample_fmt, 0);
      s.planeCapacity = room;
    }
    const std::uint8_t* in[1] = {reinterpret_cast<const std::uint8_t*>(values)};
    int got = swr_convert(s.swr, s.planes.data(), room, in, frames);
    if (got > 0) av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(s.planes.data()), got);
  }
  // Everything the encoder can take now goes in; a PCM encoder takes any size.
  const int keep = s.variableFrames ? 1 : s.frameSize;
  while (av_audio_fifo_size(s.fifo) >= keep)
    if (!EncodeFromFifo(std::min(av_audio_fifo_size(s.fifo), s.frameSize))) break;
  // What was written so far goes on to the disk, not held back: the Ogg muxer
  // ends its page here, so a program killed now keeps all but this block.
  av_write_frame(s.oc, nullptr);
  avio_flush(s.oc->pb);
  const FileError e = CheckIo();
  // The header follows every block, so a killed program, or one paused for
  // long, leaves a WAV that says how much sound it holds.
  if (e == feNone && s.wavDataStart >= 0) WriteWavSizes();
  return e;
}

bool Encoder::EncodeFromFifo(int frames) {
  State& s = *s_;
  AVFrame* f = s.frame;
  const int size = s.padLastFrame ? s.frameSize : frames;
  // The frame's buffer is used again unless the encoder still holds it.
  if (!f->buf[0] || f->nb_samples != size) {
    av_frame_unref(f);
    f->nb_samples = size;
    f->format = s.enc->sample_fmt;
    f->sample_rate = format_.rate;
    av_channel_layout_copy(&f->ch_layout, &s.enc->ch_layout);
    if (av_frame_get_buffer(f, 0) < 0) return false;
  } else if (av_frame_make_writable(f) < 0) {
    return false;
  }
  if (f->nb_samples > frames)
    av_samples_set_silence(f->extended_data, frames, f->nb_samples - frames, format_.channels,
                           AVSampleFormat(f->format));
  av_audio_fifo_read(s.fifo, reinterpret_cast<void**>(f->extended_data), frames);
  f->pts = s.pts;
  s.pts += f->nb_samples;
  if (avcodec_send_frame(s.enc, f) < 0) return false;
  return Drain();
}

bool Encoder::Drain() {
  State& s = *s_;
  for (;;) {
    int r = avcodec_receive_packet(s.enc, s.pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    av_packet_rescale_ts(s.pkt, s.enc->time_base, s.st->time_base);
    s.pkt->stream_index = s.st->index;
    r = av_write_frame(s.oc, s.pkt);
    av_packet_unref(s.pkt);
    if (r < 0) {
      if (!s.io.writeError()) failed_ = true;
      return false;
    }
  }
}

FileError Encoder::Finish() {
  if (!s_) return feNone;
  FileError result = feNone;
  State& s = *s_;
  if (!failed_ && !s.io.writeError()) {
    if (s.swr) {
      const int room = swr_get_out_samples(s.swr, 0) + 64;
      std::vector<std::uint8_t*> planes(std::size_t(format_.channels), nullptr);
      if (av_samples_alloc(planes.data(), nullptr, format_.channels, room, s.enc->sample_fmt, 0) >= 0) {
        int got = swr_convert(s.swr, planes.data(), room, nullptr, 0);
        if (got > 0) av_audio_fifo_write(s.fifo, reinterpret_cast<void**>(planes.data()), got);
        av_freep(&planes[0]);
      }
    }
    bool ok = true;
    while (ok && av_audio_fifo_size(s.fifo) > 0) ok = EncodeFromFifo(std::min(av_audio_fifo_size(s.fifo), s.frameSize));
    if (ok && avcodec_send_frame(s.enc, nullptr) >= 0) Drain();
    // The WAV header is WriteWavSizes' alone: the muxer's trailer would write it once more.
    if (format_.kind != OutputKind::Wav) av_write_trailer(s.oc);
    avio_flush(s.oc->pb);
    result = CheckIo();
  }
  if (format_.kind == OutputKind::Wav) WriteWavSizes(true);
  s_.reset();
  return result;
}

// The RIFF and data sizes of the whole sample frames on the disk, at their
// fixed places. Past 4 GiB the file becomes RF64: the chunk kept for it turns
// into ds64, which holds the sizes in 64 bits, and the 32-bit sizes read
// 0xFFFFFFFF. At the end a torn last frame (a failed write) is cut off, so
// every player opens the file, and an odd data chunk gets its pad byte.
void Encoder::WriteWavSizes(bool atEnd) {
  State& s = *s_;
  const int fd = s.io.fd();
  const std::int64_t dataStart = s.wavDataStart;
  struct stat st {};
  if (fd < 0 || dataStart < 8 || fstat(fd, &st) != 0) return;
  const int block = format_.channels * (format_.bits / 8);
  std::int64_t data = std::max<std::int64_t>(0, std::int64_t(st.st_size) - dataStart);
  data -= data % block;
  std::int64_t end = dataStart + data;
  if (atEnd) {
    if (end != std::int64_t(st.st_size) && ftruncate(fd, off_t(end)) != 0) return;
    if (data % 2 && pwrite(fd, "", 1, off_t(end)) == 1) ++end;
  }
  constexpr std::int64_t kRiffLimit = 0xFFFFFFFF;
  std::uint8_t v[36];
  if (end - 8 <= kRiffLimit && !s.rf64) {
    AV_WL32(v, std::uint32_t(end - 8));
    if (pwrite(fd, v, 4, 4) != 4) return;
    AV_WL32(v, std::uint32_t(data));
    (void)!pwrite(fd, v, 4, off_t(dataStart - 4));
    return;
  }
  if (s.ds64At < 0) {
    // No room for the sizes: unknown ones, which readers take as "up to the end".
    AV_WL32(v, 0xFFFFFFFF);
    if (pwrite(fd, v, 4, 4) == 4) (void)!pwrite(fd, v, 4, off_t(dataStart - 4));
    return;
  }
  std::memcpy(v, "ds64", 4);
  AV_WL32(v + 4, 28);
  AV_WL64(v + 8, std::uint64_t(end - 8));
  AV_WL64(v + 16, std::uint64_t(data));
  AV_WL64(v + 24, std::uint64_t(data / block));
  AV_WL32(v + 32, 0);  // no table of other chunk sizes
  if (s.rf64) {
    (void)!pwrite(fd, v + 8, 24, off_t(s.ds64At + 8));
    return;
  }
  // The ds64 chunk is whole before the header names it, so the file reads at every step.
  if (pwrite(fd, v, 36, off_t(s.ds64At)) != 36) return;
  AV_WL32(v, 0xFFFFFFFF);
  if (pwrite(fd, v, 4, off_t(dataStart - 4)) != 4) return;
  std::memcpy(v, "RF64", 4);
  AV_WL32(v + 4, 0xFFFFFFFF);
  s.rf64 = pwrite(fd, v, 8, 0) == 8;
}

}  // namespace media
