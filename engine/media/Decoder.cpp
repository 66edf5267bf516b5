#include "engine/media/Decoder.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

#include "engine/media/Analysis.h"
#include "engine/media/FileIo.h"
#include "engine/media/FormatText.h"

namespace media {

struct Decoder::State {
  FdIo io;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  SwrContext* swr = nullptr;
  AVChannelLayout swrIn{};
  int swrInFormat = -1;
  int swrInRate = 0;
  AVPacket* pkt = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool flushed = false;  // the end of the input was handed to the decoder
  bool ended = false;
  ~State() {
    av_frame_free(&frame);
    av_packet_free(&pkt);
    swr_free(&swr);
    av_channel_layout_uninit(&swrIn);
    avcodec_free_context(&dec);
    avformat_close_input(&fmt);
  }
};

namespace {

bool IsPcm(AVCodecID id) { return id >= AV_CODEC_ID_PCM_S16LE && id < AV_CODEC_ID_ADPCM_IMA_QT; }

// How much of the sound handed out stays at hand for a step back.
constexpr int kHistorySeconds = 5;
// MP3 frames decoded before the one a jump lands in: enough for the bit
// reservoir and the filter banks to hold what decoding from the start gives.
constexpr int kPrerollFrames = 20;

std::int64_t ToFrames(std::int64_t ts, AVRational tb, int rate) { return av_rescale_q(ts, tb, AVRational{1, rate}); }

// Channels that no layout places (a count FFmpeg knows no layout for) go to
// the outputs by turns, the first left, the second right, and so on, each
// output the mean of its share; swresample mixes only channels it can place.
bool MixByTurns(SwrContext* swr, const AVChannelLayout& in, int outChannels) {
  const int n = in.nb_channels;
  if (in.order != AV_CHANNEL_ORDER_UNSPEC || n <= outChannels) return true;
  std::vector<double> matrix(std::size_t(outChannels) * std::size_t(n), 0.0);
  for (int i = 0; i < n; ++i) {
    const int side = i % outChannels;
    const int share = (n - side + outChannels - 1) / outChannels;
    matrix[std::size_t(side) * std::size_t(n) + std::size_t(i)] = 1.0 / share;
  }
  return swr_set_matrix(swr, matrix.data(), n) >= 0;
}

}  // namespace

Decoder::Decoder() = default;
Decoder::~Decoder() = default;

bool Decoder::isOpen() const { return s_ != nullptr; }

void Decoder::Close() {
  s_.reset();
  history_.clear();
  index_.clear();
  startSkip_ = 0;
  vorbisTimes_ = false;
  pending_.clear();
  pendingPos_ = 0;
  position_ = 0;
  length_ = 0;
  rate_ = channels_ = 0;
}

FileError Decoder::Open(const QString& path) {
  Close();
  formatText_.clear();
  path_ = path;
  soundEnd_ = headersEnd_ = -1;
  FileError e = OpenStream();
  int oggRate = 0, oggChannels = 0, oggKbps = 0;
  if (e == feNotAudioFile && SoundlessOgg(path, oggRate, oggChannels, oggKbps)) {
    // FFmpeg wants a first sound packet before it takes the headers as read;
    // an OGG without one is open with nothing to read.
    if (!PlayableFormat(oggRate, oggChannels)) return feCannotDecode;
    s_ = std::make_unique<State>();
    rate_ = oggRate;
    channels_ = std::min(oggChannels, 2);
    formatText_ = DescribeFormat(QStringLiteral("OGG"), rate_,
                                 oggKbps > 0 ? QStringLiteral("%1 kbps").arg(oggKbps) : QString(), oggChannels);
    return feNone;
  }
  if (e != feNone) {
    s_.reset();
    return e;
  }
  AVStream* st = s_->fmt->streams[s_->stream];
  const AVCodecParameters* par = st->codecpar;
  rate_ = par->sample_rate;
  channels_ = std::min(par->ch_layout.nb_channels, 2);
  pcm_ = IsPcm(par->codec_id) && par->block_align > 0;
  formatText_ = DescribeInput(s_->fmt, st);

  const bool ogg = std::strcmp(s_->fmt->iformat->name, "ogg") == 0;
  if (pcm_) {
    // The header may claim more than the file holds (a cut recording).
    std::int64_t size = avio_size(s_->fmt->pb);
    std::int64_t held = size > dataStart_ ? (size - dataStart_) / par->block_align : 0;
    length_ = st->duration != AV_NOPTS_VALUE && st->duration > 0
                  ? std::min(ToFrames(st->duration, st->time_base, rate_), held)
                  : held;
  } else if (ogg && st->duration != AV_NOPTS_VALUE && st->duration > 0 &&
             PlausibleOggLength(ToFrames(st->duration, st->time_base, rate_), soundEnd_)) {
    length_ = ToFrames(st->duration, st->time_base, rate_);
    vorbisTimes_ = par->codec_id == AV_CODEC_ID_VORBIS;
  } else {
    length_ = CountFrames();
    s_.reset();
    if (OpenStream() != feNone) {
      s_.reset();
      return feCannotDecode;
    }
  }
  return feNone;
}

FileError Decoder::OpenStream() {
  s_ = std::make_unique<State>();
  State& s = *s_;
  int err = s.io.OpenRead(NativePath(path_));
  if (err) return ReadOpenError(err);
  // What lies after the sound (zeros, garbage) stays out of FFmpeg's sight.
  if (soundEnd_ < 0) {
    soundEnd_ = SoundEnd(s.io.fd(), s.io.size());
    headersEnd_ = HeadersEnd(s.io.fd(), s.io.size());
  }
  if (headersEnd_ < 0) return feNotAudioFile;
  s.io.SetEnd(soundEnd_);
  s.io.AllowOpening(headersEnd_);
  s.fmt = avformat_alloc_context();
  if (!s.fmt) return feNotAudioFile;
  s.io.AttachTo(s.fmt);
  const std::string name = NativePath(path_);
  if (avformat_open_input(&s.fmt, name.c_str(), nullptr, nullptr) < 0) {
    s.fmt = nullptr;  // freed by FFmpeg
    return feNotAudioFile;
  }
  dataStart_ = avio_tell(s.fmt->pb);
  if (avformat_find_stream_info(s.fmt, nullptr) < 0) return feNotAudioFile;
  s.stream = av_find_best_stream(s.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (s.stream < 0) return feNoAudioStream;
  for (unsigned i = 0; i < s.fmt->nb_streams; ++i)
    if (int(i) != s.stream) s.fmt->streams[i]->discard = AVDISCARD_ALL;
  AVCodecParameters* par = s.fmt->streams[s.stream]->codecpar;
  if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0) return feNotAudioFile;
  if (!PlayableFormat(par->sample_rate, par->ch_layout.nb_channels)) return feCannotDecode;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  if (!codec) return feCannotDecode;
  s.dec = avcodec_alloc_context3(codec);
  if (!s.dec || avcodec_parameters_to_context(s.dec, par) < 0) return feCannotDecode;
  s.dec->thread_count = 1;
  s.dec->pkt_timebase = s.fmt->streams[s.stream]->time_base;
  if (avcodec_open2(s.dec, codec, nullptr) < 0) return feCannotDecode;
  s.pkt = av_packet_alloc();
  s.frame = av_frame_alloc();
  if (!s.pkt || !s.frame) return feCannotDecode;
  position_ = 0;
  pending_.clear();
  pendingPos_ = 0;
  history_.clear();
  seekTo_ = -1;
  return feNone;
}

// The exact length of a stream whose container does not give one: MP3 by its
// frames (less the padding its tag declares), anything else by decoding.
std::int64_t Decoder::CountFrames() {
  State& s = *s_;
  AVStream* st = s.fmt->streams[s.stream];
  if (st->codecpar->codec_id == AV_CODEC_ID_MP3) {
    std::int64_t raw = 0, endDiscard = 0;
    index_.clear();
    startSkip_ = 0;
    s.io.Allow(kPacketBytes, kPacketTime);
    while (av_read_frame(s.fmt, s.pkt) >= 0) {
      if (s.pkt->stream_index == s.stream) {
        s.io.Allow(kPacketBytes, kPacketTime);
        if (s.pkt->pos >= 0 && (index_.empty() || s.pkt->pos > index_.back().pos)) index_.push_back({s.pkt->pos, raw});
        raw += s.pkt->duration > 0 ? ToFrames(s.pkt->duration, st->time_base, rate_) : 0;
        size_t size = 0;
        // A start skip may reach into the next frames.
        if (const uint8_t* skip = av_packet_get_side_data(s.pkt, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8) {
          startSkip_ += AV_RL32(skip);
          endDiscard += AV_RL32(skip + 4);
        }
      }
      av_packet_unref(s.pkt);
    }
    return std::max<std::int64_t>(raw - startSkip_ - endDiscard, 0);
  }
  std::int64_t total = 0;
  while (DecodeMore()) {
    total += std::int64_t(pending_.size() / std::size_t(channels_));
    pending_.clear();
  }
  return total;
}

std::int64_t Decoder::IndexedSample(std::int64_t pos) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), pos,
                             [](const IndexEntry& e, std::int64_t p) { return e.pos < p; });
  return (it != index_.end() && it->pos == pos) ? it->sample : -1;
}

// Moves the demuxer to a little before frame and decodes up to it; false when
// that cannot be done exactly (the stream must then start again).
bool Decoder::Jump(std::int64_t frame) {
  State& s = *s_;
  AVStream* st = s.fmt->streams[s.stream];
  const std::int64_t raw = frame + startSkip_;
  int r = -1;
  if (!index_.empty()) {
    auto it = std::upper_bound(index_.begin(), index_.end(), raw,
                               [](std::int64_t v, const IndexEntry& e) { return v < e.sample; });
    const std::ptrdiff_t i = (it - index_.begin()) - 1 - kPrerollFrames;
    if (i < 1) return false;
    r = av_seek_frame(s.fmt, s.stream, index_[std::size_t(i)].pos, AVSEEK_FLAG_BYTE);
  } else if (vorbisTimes_) {
    if (raw <= rate_) return false;
    const std::int64_t ts = av_rescale_q(raw - rate_, AVRational{1, rate_}, st->time_base);
    r = avformat_seek_file(s.fmt, s.stream, INT64_MIN, ts, ts, 0);
  }
  if (r < 0) return false;
  avcodec_flush_buffers(s.dec);
  s.flushed = s.ended = false;
  pending_.clear();
  pendingPos_ = 0;
  seekTo_ = raw;
  position_ = frame;
  // The first frame decoded shows whether the jump landed before the frame asked for.
  const bool landed = DecodeMore() && seekTo_ < 0;
  seekTo_ = -1;
  return landed;
}

bool Decoder::DecodeMore() {
  State& s = *s_;
  if (!s.fmt) return false;  // a file without sound
  pending_.clear();
  pendingPos_ = 0;
  int errors = 0;
  // A stretch that gives no sound (junk the demuxer walks slowly) ends the stream.
  s.io.Allow(kPacketBytes, kPacketTime);
  while (!s.ended) {
    int r = avcodec_receive_frame(s.dec, s.frame);
    if (r == AVERROR(EAGAIN)) {
      if (s.flushed) {
        s.ended = true;
        break;
      }
      r = av_read_frame(s.fmt, s.pkt);
      if (r < 0) {
        avcodec_send_packet(s.dec, nullptr);
        s.flushed = true;
        continue;
      }
      if (s.pkt->stream_index == s.stream) {
        s.io.Allow(kPacketBytes, kPacketTime);
        if (!index_.empty()) {
          // The packet's exact place in the stream, which the decoded frame
          // carries on: the demuxer's own times are estimates after a jump.
          const std::int64_t at = IndexedSample(s.pkt->pos);
          s.pkt->pts = s.pkt->dts =
              at >= 0 ? av_rescale_q(at, AVRational{1, rate_}, s.fmt->streams[s.stream]->time_base) : AV_NOPTS_VALUE;
        }
        if (avcodec_send_packet(s.dec, s.pkt) < 0 && ++errors > 1000) s.ended = true;
      }
      av_packet_unref(s.pkt);
      continue;
    }
    if (r == AVERROR_EOF) {
      s.ended = true;
      break;
    }
    if (r < 0) {
      if (++errors > 1000) s.ended = true;
      continue;
    }
    AVFrame* f = s.frame;
    const int inChannels = f->ch_layout.nb_channels;
    if (f->nb_samples <= 0 || inChannels <= 0) {
      av_frame_unref(f);
      continue;
    }
    if (f->format == AV_SAMPLE_FMT_S16 && inChannels == channels_) {
      const auto* src = reinterpret_cast<const std::int16_t*>(f->data[0]);
      pending_.assign(src, src + std::size_t(f->nb_samples) * std::size_t(channels_));
    } else {
      if (!s.swr || s.swrInFormat != f->format || s.swrInRate != f->sample_rate ||
          av_channel_layout_compare(&s.swrIn, &f->ch_layout) != 0) {
        swr_free(&s.swr);
        av_channel_layout_uninit(&s.swrIn);
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
          av_channel_layout_default(&s.swrIn, inChannels);
        else
          av_channel_layout_copy(&s.swrIn, &f->ch_layout);
        AVChannelLayout out{};
        av_channel_layout_default(&out, channels_);
        // The rate stays the file's: only the sample format and the channels change.
        if (swr_alloc_set_opts2(&s.swr, &out, AV_SAMPLE_FMT_S16, f->sample_rate, &s.swrIn, AVSampleFormat(f->format),
                                f->sample_rate, 0, nullptr) < 0 ||
            !MixByTurns(s.swr, s.swrIn, channels_) || swr_init(s.swr) < 0) {
          av_channel_layout_uninit(&out);
          s.ended = true;
          break;
        }
        av_channel_layout_uninit(&out);
        s.swrInFormat = f->format;
        s.swrInRate = f->sample_rate;
      }
      const int room = f->nb_samples + 64;
      pending_.resize(std::size_t(room) * std::size_t(channels_));
      auto* dst = reinterpret_cast<std::uint8_t*>(pending_.data());
      int got = swr_convert(s.swr, &dst, room, const_cast<const std::uint8_t**>(f->extended_data), f->nb_samples);
      pending_.resize(got > 0 ? std::size_t(got) * std::size_t(channels_) : 0);
    }
    const std::int64_t framePts = f->pts;
    av_frame_unref(f);
    if (seekTo_ >= 0 && !pending_.empty()) {
      // After a jump: drop what lies before the frame asked for.
      if (framePts == AV_NOPTS_VALUE) {
        pending_.clear();
        continue;
      }
      const std::int64_t at = ToFrames(framePts, s.fmt->streams[s.stream]->time_base, rate_);
      const std::int64_t n = std::int64_t(pending_.size()) / channels_;
      if (at > seekTo_) {
        pending_.clear();
        return false;  // landed after the frame
      }
      if (at + n <= seekTo_) {
        pending_.clear();
        continue;
      }
      pending_.erase(pending_.begin(),
                     pending_.begin() + std::ptrdiff_t(std::max<std::int64_t>(seekTo_ - at, 0) * channels_));
      seekTo_ = -1;
    }
    if (!pending_.empty()) return true;
  }
  return false;
}

std::size_t Decoder::Read(std::int16_t* out, std::size_t maxFrames) {
  if (!s_ || channels_ <= 0) return 0;
  std::size_t done = 0;
  while (done < maxFrames) {
    if (length_ > 0 && position_ >= length_) break;
    if (pendingPos_ >= pending_.size() && !DecodeMore()) break;
    std::size_t avail = (pending_.size() - pendingPos_) / std::size_t(channels_);
    std::size_t n = std::min(avail, maxFrames - done);
    if (length_ > 0) n = std::size_t(std::min<std::int64_t>(std::int64_t(n), length_ - position_));
    std::memcpy(out + done * std::size_t(channels_), pending_.data() + pendingPos_,
                n * std::size_t(channels_) * sizeof(std::int16_t));
    Remember(pending_.data() + pendingPos_, n);
    pendingPos_ += n * std::size_t(channels_);
    done += n;
    position_ += std::int64_t(n);
  }
  return done;
}

void Decoder::Skip(std::int64_t frames) {
  while (frames > 0) {
    if (pendingPos_ >= pending_.size() && !DecodeMore()) return;
    std::int64_t avail = std::int64_t((pending_.size() - pendingPos_) / std::size_t(channels_));
    std::int64_t n = std::min(avail, frames);
    if (length_ > 0) n = std::min(n, length_ - position_);
    if (n <= 0) return;
    Remember(pending_.data() + pendingPos_, std::size_t(n));
    pendingPos_ += std::size_t(n) * std::size_t(channels_);
    position_ += n;
    frames -= n;
  }
}

void Decoder::Remember(const std::int16_t* values, std::size_t frames) {
  if (pcm_) return;  // PCM seeks straight to the frame
  const std::size_t keep = std::size_t(kHistorySeconds) * std::size_t(rate_) * std::size_t(channels_);
  if (history_.empty()) historyStart_ = position_;
  history_.insert(history_.end(), values, values + frames * std::size_t(channels_));
  if (history_.size() > 2 * keep) {
    const std::size_t drop = history_.size() - keep;
    history_.erase(history_.begin(), history_.begin() + std::ptrdiff_t(drop));
    historyStart_ += std::int64_t(drop / std::size_t(channels_));
  }
}

std::int64_t Decoder::Seek(std::int64_t frame) {
  if (!s_) return 0;
  s_->io.Allow(kPacketBytes, kPacketTime);
  frame = std::clamp<std::int64_t>(frame, 0, length_);
  if (frame == position_) return position_;
  if (frame < position_ && frame >= historyStart_ && !history_.empty()) {
    // Still at hand: the values from there on go back in front of the pending ones.
    const std::size_t from = std::size_t(frame - historyStart_) * std::size_t(channels_);
    std::vector<std::int16_t> again(history_.begin() + std::ptrdiff_t(from), history_.end());
    again.insert(again.end(), pending_.begin() + std::ptrdiff_t(pendingPos_), pending_.end());
    pending_ = std::move(again);
    pendingPos_ = 0;
    history_.resize(from);
    position_ = frame;
    return position_;
  }
  history_.clear();
  if (pcm_) {
    // PCM positions are exact: go straight to the frame's bytes.
    State& s = *s_;
    AVStream* st = s.fmt->streams[s.stream];
    std::int64_t ts = av_rescale_q(frame, AVRational{1, rate_}, st->time_base);
    if (avformat_seek_file(s.fmt, s.stream, ts, ts, ts, 0) >= 0) {
      avcodec_flush_buffers(s.dec);
      s.flushed = s.ended = false;
      pending_.clear();
      pendingPos_ = 0;
      position_ = frame;
      return position_;
    }
  }
  bool restart = frame < position_;
  if ((!index_.empty() || vorbisTimes_) && (restart || frame - position_ > rate_)) {
    if (Jump(frame)) return position_;
    restart = true;
  }
  if (restart) {
    // Decoders carry state from frame to frame, so an exact backward move
    // starts again from the beginning.
    s_.reset();
    if (OpenStream() != feNone) {
      s_.reset();
      return 0;
    }
  }
  Skip(frame - position_);
  return position_;
}

}  // namespace media
