#include "engine/sound/AudioPlayerControl.h"

#include <algorithm>

#include "engine/dsp/PeakLevel.h"

namespace sound {
namespace {
constexpr int kHistorySeconds = 10;
constexpr int kStartTimeoutMs = 2000;
}  // namespace

AudioPlayerControl::AudioPlayerControl() : pump_(new QTimer(events_.Context())), timer_(new QTimer(events_.Context())) {
  pump_->setInterval(kPumpMs);
  QObject::connect(pump_, &QTimer::timeout, events_.Context(), [this] { Pump(); });
  QObject::connect(timer_, &QTimer::timeout, events_.Context(), [this] { Tick(); });
}

AudioPlayerControl::~AudioPlayerControl() { StopPlay(); }

void AudioPlayerControl::SetPlayFormat(int A, int B) {
  if (A > 0) rate_ = A;
  if (B > 0) channels_ = std::clamp(B, 1, 8);
}

int AudioPlayerControl::GetBufferSizeFor(int Ms) { return int(int64_t(rate_) * channels_ * Ms / 1000); }

int AudioPlayerControl::SamplesToMs(int Samples) { return int(int64_t(Samples) * 1000 / rate_); }

void AudioPlayerControl::SetEqualizerBands(const std::array<float, 12>& Bands) {
  bands_ = Bands;
  LoopLock lock(client_.Loop());
  equalizer_.SetGains(bands_);
}

void AudioPlayerControl::setEqualizerEnabled(bool value) {
  equalizerOn_ = value;
  LoopLock lock(client_.Loop());
  equalizer_.SetEnabled(value);
}

void AudioPlayerControl::setTimerInterval(int16_t value) {
  timerInterval_ = value;
  UpdateTimer();
}

void AudioPlayerControl::setTimerEnabled(bool value) {
  timerEnabled_ = value;
  UpdateTimer();
}

void AudioPlayerControl::UpdateTimer() {
  if (stream_ && timerEnabled_ && !endRaised_)
    timer_->start(std::max<int>(1, timerInterval_));
  else
    timer_->stop();
}

// --- devices and lines ---

int16_t AudioPlayerControl::devOutputHigh() const { return client_.EnsureConnected() ? 0 : -1; }

int16_t AudioPlayerControl::srcOutputHigh() const {
  lines_.Refresh(client_);
  return int16_t(lines_.High());
}

void AudioPlayerControl::EnsureLines() const { lines_.EnsureLoaded(client_); }

bool AudioPlayerControl::srcOutputPreferred() const {
  EnsureLines();
  return lines_.IsDefault(srcOutput_);
}

int AudioPlayerControl::srcVolume() const {
  EnsureLines();
  return lines_.Volume(client_, srcOutput_);
}

void AudioPlayerControl::setSrcVolume(int value) {
  EnsureLines();
  lines_.SetVolume(client_, srcOutput_, value);
}

bool AudioPlayerControl::srcMute() const {
  EnsureLines();
  return lines_.Mute(client_, srcOutput_);
}

void AudioPlayerControl::setSrcMute(bool value) {
  EnsureLines();
  lines_.SetMute(client_, srcOutput_, value);
}

// --- playback ---

void AudioPlayerControl::StartPlay() {
  StopPlay();
  lastPlayError_ = 0;
  if (!client_.EnsureConnected()) {
    lastPlayError_ = TOleEnum(client_.LastError());
    return;
  }
  EnsureLines();
  const std::string device = lines_.Exists(srcOutput_) ? lines_.StreamDevice(srcOutput_) : std::string();
  {
    LoopLock lock(client_.Loop());
    streamRate_ = rate_;
    streamChannels_ = channels_;
    equalizer_.Configure(streamRate_, streamChannels_);
    equalizer_.SetGains(bands_);
    equalizer_.SetEnabled(equalizerOn_);
    equalizer_.Reset();
    pending_.clear();
    blockEnds_.clear();
    queuedValues_ = writtenValues_ = heard_ = 0;
    endQueued_ = draining_ = drained_ = failed_ = false;
    history_.Reset(std::size_t(streamRate_) * streamChannels_ * kHistorySeconds);

    const pa_sample_spec sampleFormat = SampleSpec(streamRate_, streamChannels_);
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(client_.Context(), "Playback", &sampleFormat, &map);
    if (!stream_) {
      lastPlayError_ = TOleEnum(pa_context_errno(client_.Context()));
      return;
    }
    pa_stream_set_state_callback(stream_, &AudioPlayerControl::OnState, this);
    pa_stream_set_write_callback(stream_, &AudioPlayerControl::OnWrite, this);
    pa_stream_set_underflow_callback(stream_, &AudioPlayerControl::OnUnderflow, this);
    pa_buffer_attr attr;
    attr.maxlength = attr.prebuf = attr.fragsize = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kServerMs * PA_USEC_PER_MSEC, &sampleFormat));
    attr.minreq = uint32_t(pa_usec_to_bytes(kServerMs / 5 * PA_USEC_PER_MSEC, &sampleFormat));  // fewer, larger writes
    const auto flags = PA_STREAM_ADJUST_LATENCY;  // the pump asks for the play position itself
    failed_ = true;                               // until ready: a failure now is the start's own
    if (pa_stream_connect_playback(stream_, device.empty() ? nullptr : device.c_str(), &attr, flags, nullptr, nullptr) <
        0) {
      lastPlayError_ = TOleEnum(pa_context_errno(client_.Context()));
      CloseStream();
      return;
    }
  }
  const bool settled =
      client_.WaitFor([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; }, kStartTimeoutMs);
  {
    LoopLock lock(client_.Loop());
    if (!settled || pa_stream_get_state(stream_) != PA_STREAM_READY) {
      const int code = settled ? pa_context_errno(client_.Context()) : PA_ERR_TIMEOUT;
      lastPlayError_ = TOleEnum(code ? code : PA_ERR_UNKNOWN);
      CloseStream();
      return;
    }
    failed_ = false;
    events_.NextGeneration();
  }
  outstanding_ = 0;
  endRaised_ = false;
  levelFrom_ = 0;
  pump_->start();
  UpdateTimer();
}

void AudioPlayerControl::CloseStream() {
  if (!stream_) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

void AudioPlayerControl::StopPlay() {
  pump_->stop();
  timer_->stop();
  LoopLock lock(client_.Loop());
  if (stream_) HeardFrames();
  CloseStream();
  // After the stream is gone no callback can queue an event of this run.
  events_.NextGeneration();
  pending_.clear();
  blockEnds_.clear();
}

void AudioPlayerControl::QueueBlock(const TSampleBlock& Block) {
  if (!stream_) return;
  --outstanding_;
  LoopLock lock(client_.Loop());
  if (endQueued_) return;
  if (Block.isNull() || Block.isEmpty()) {
    endQueued_ = true;
  } else {
    std::vector<int16_t> values;
    if (!spare_.empty()) {
      values = std::move(spare_.back());
      spare_.pop_back();
    }
    values.assign(Block.values().begin(), Block.values().end());
    pending_.push_back({std::move(values), 0});
    queuedValues_ += int64_t(Block.size());
    blockEnds_.push_back(queuedValues_ / streamChannels_);
  }
  WriteAvailable();
}

void AudioPlayerControl::WriteAvailable() {
  if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) return;
  const std::size_t writable = pa_stream_writable_size(stream_);
  if (writable == std::size_t(-1)) return;
  const std::size_t ch = std::size_t(streamChannels_);
  std::size_t room = writable / sizeof(int16_t) / ch * ch;
  scratch_.clear();
  while (room > scratch_.size() && !pending_.empty()) {
    Pending& p = pending_.front();
    const std::size_t take = std::min(room - scratch_.size(), p.values.size() - p.offset);
    scratch_.insert(scratch_.end(), p.values.begin() + long(p.offset), p.values.begin() + long(p.offset + take));
    p.offset += take;
    if (p.offset == p.values.size()) {
      if (spare_.size() < 4) spare_.push_back(std::move(p.values));
      pending_.pop_front();
    }
  }
  // Whole frames only; the very last frame of the sound is completed with silence.
  std::size_t keep = scratch_.size() / ch * ch;
  if (keep < scratch_.size()) {
    if (endQueued_ && pending_.empty()) {
      scratch_.resize(keep + ch, 0);
      keep = scratch_.size();
    } else {
      pending_.push_front({std::vector<int16_t>(scratch_.begin() + long(keep), scratch_.end()), 0});
      scratch_.resize(keep);
    }
  }
  if (!scratch_.empty()) {
    if (equalizer_.Active()) {
      work_.resize(scratch_.size());
      dsp::ToFloat(scratch_.data(), work_.data(), scratch_.size());
      equalizer_.Process(work_.data(), scratch_.size() / ch);
      dsp::ToInt16(work_.data(), scratch_.data(), scratch_.size());
    }
    history_.Append(scratch_.data(), scratch_.size());
    pa_stream_write(stream_, scratch_.data(), scratch_.size() * sizeof(int16_t), nullptr, 0, PA_SEEK_RELATIVE);
    writtenValues_ += int64_t(scratch_.size());
  }
  if (endQueued_ && pending_.empty() && !draining_) {
    draining_ = true;
    if (pa_operation* op = pa_stream_drain(stream_, &AudioPlayerControl::OnDrained, this)) pa_operation_unref(op);
  }
}

int64_t AudioPlayerControl::HeardFrames() const {
  const int64_t written = writtenValues_ / streamChannels_;
  if (!stream_) return heard_;
  if (drained_) return heard_ = written;
  // What the server has taken from us, less what waits in the device, plus
  // the time since it said so while it plays. (The library's own
  // interpolation runs on while the server still waits to start.)
  const pa_timing_info* ti = pa_stream_get_timing_info(stream_);
  if (!ti || ti->read_index_corrupt) return heard_;
  const int64_t frameBytes = int64_t(sizeof(int16_t)) * streamChannels_;
  int64_t usec = -int64_t(ti->sink_usec);
  if (ti->playing) usec += std::min<int64_t>(int64_t(pa_timeval_age(&ti->timestamp)), kMaxInterpolateUs);
  const int64_t frames =
      std::max<int64_t>(0, ti->read_index) / frameBytes + usec * streamRate_ / int64_t(PA_USEC_PER_SEC);
  heard_ = std::clamp<int64_t>(frames, heard_, written);
  return heard_;
}

int AudioPlayerControl::PlayedSamples() const {
  LoopLock lock(client_.Loop());
  return int(HeardFrames());
}

int AudioPlayerControl::Underruns() const {
  LoopLock lock(client_.Loop());
  return underruns_;
}

void AudioPlayerControl::OnWrite(pa_stream*, size_t, void* self) {
  static_cast<AudioPlayerControl*>(self)->WriteAvailable();
}

void AudioPlayerControl::OnUnderflow(pa_stream*, void* self) {
  auto* me = static_cast<AudioPlayerControl*>(self);
  if (!me->draining_) ++me->underruns_;
}

void AudioPlayerControl::OnDrained(pa_stream*, int success, void* self) {
  auto* me = static_cast<AudioPlayerControl*>(self);
  if (success) me->drained_ = true;
}

void AudioPlayerControl::OnState(pa_stream* s, void* self) {
  auto* me = static_cast<AudioPlayerControl*>(self);
  me->client_.Notify();
  const pa_stream_state_t st = pa_stream_get_state(s);
  if ((st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) && !me->failed_) {
    me->failed_ = true;
    int code = pa_context_errno(me->client_.Context());
    if (!code) code = PA_ERR_UNKNOWN;
    me->events_.Post([me, code] {
      me->pump_->stop();
      me->timer_->stop();
      if (me->OnError) me->OnError(me, TOleEnum(code));
    });
  }
}

void AudioPlayerControl::Pump() {
  if (!stream_) return;
  const uint64_t gen = events_.Generation();
  if (++pumpTicks_ % 2 == 0) {
    LoopLock lock(client_.Loop());  // a fresh play position now and then; ticks between interpolate
    if (pa_operation* op = pa_stream_update_timing_info(stream_, nullptr, nullptr)) pa_operation_unref(op);
  }
  // Each block that has been heard, in order; the handler may stop playback.
  while (true) {
    bool heardBlock = false;
    {
      LoopLock lock(client_.Loop());
      const int64_t heard = HeardFrames();
      if (!blockEnds_.empty() && blockEnds_.front() <= heard) {
        blockEnds_.pop_front();
        heardBlock = true;
      }
    }
    if (!heardBlock) break;
    if (OnEndBlockPlay) {
      ++outstanding_;
      OnEndBlockPlay(this);
      if (gen != events_.Generation()) return;
    }
  }
  bool ended = false, wantMore = false;
  {
    LoopLock lock(client_.Loop());
    const int64_t heard = HeardFrames();
    ended =
        endQueued_ && pending_.empty() && blockEnds_.empty() && (drained_ || heard * streamChannels_ >= writtenValues_);
    const int64_t ahead = queuedValues_ / streamChannels_ - heard;
    wantMore = !endQueued_ && (ahead < int64_t(streamRate_) * kAheadMs / 1000 || blockEnds_.size() < 2);
  }
  if (ended) {
    if (endRaised_) return;
    endRaised_ = true;
    pump_->stop();
    timer_->stop();
    if (OnEndPlay) OnEndPlay(this);
    return;
  }
  if (wantMore && outstanding_ <= 0 && OnRequestOnLoadBlock) {
    ++outstanding_;
    OnRequestOnLoadBlock(this);
  }
}

void AudioPlayerControl::Tick() {
  if (!stream_) return;
  int64_t heard;
  std::vector<int16_t> heardNow;
  {
    LoopLock lock(client_.Loop());
    heard = HeardFrames();
    const int64_t from = std::max(levelFrom_, heard - streamRate_);
    heardNow = history_.Copy(heard * streamChannels_, std::size_t((heard - from) * streamChannels_));
  }
  levelFrom_ = heard;
  const auto levels = dsp::PeakLevels(heardNow.data(), heardNow.size() / std::size_t(streamChannels_), streamChannels_);
  if (OnTimer) OnTimer(this, int(heard), levels[0], levels[1]);
}

TSampleBlock AudioPlayerControl::GetDisplayData(int Count) {
  if (Count <= 0) return TSampleBlock::Empty();
  LoopLock lock(client_.Loop());
  const int64_t heard = stream_ ? HeardFrames() : heard_;
  return TSampleBlock(history_.Copy(heard * streamChannels_, std::size_t(Count)));
}

}  // namespace sound
