#include "engine/sound/AudioRecordControl.h"

#include <algorithm>
#include <cstring>

namespace sound {
namespace {
constexpr int kHistorySeconds = 1;
constexpr int kFilterOrder = 4;
constexpr double kNotchQ = 5;
constexpr int kStartTimeoutMs = 2000;

int ClampChannels(int c) { return std::clamp(c, 1, 8); }
}  // namespace

AudioRecordControl::AudioRecordControl() : timer_(new QTimer(events_.Context())) {
  timer_->setInterval(kTimerIntervalMs);
  QObject::connect(timer_, &QTimer::timeout, events_.Context(), [this] { Tick(); });
}

AudioRecordControl::~AudioRecordControl() {
  OnEndBlockRecord = nullptr;  // nobody takes blocks from a control that goes
  StopCapture();
}

int AudioRecordControl::GetBufferSizeFor(int Ms) { return int(int64_t(rate_) * channels_ * Ms / 1000); }

void AudioRecordControl::SetCaptureFormat(int A, int B) {
  if (A > 0) rate_ = A;
  if (B > 0) channels_ = ClampChannels(B);
}

void AudioRecordControl::setBufferSize(int value) {
  bufferSize_ = std::max(1, value);
  LoopLock lock(client_.Loop());
  blockSize_ = std::size_t(bufferSize_);
}

// --- devices and lines ---

bool AudioRecordControl::devInputAvailable() const { return devInput_ == 0 && client_.EnsureConnected(); }

int16_t AudioRecordControl::devInputHigh() const { return client_.EnsureConnected() ? 0 : -1; }

int16_t AudioRecordControl::srcInputHigh() const {
  lines_.Refresh(client_);
  return int16_t(lines_.High());
}

void AudioRecordControl::EnsureLines() const { lines_.EnsureLoaded(client_); }

bool AudioRecordControl::srcInputAvailable() const {
  EnsureLines();
  return lines_.Available(srcInput_);
}

QString AudioRecordControl::srcInputName() const {
  EnsureLines();
  return lines_.Name(srcInput_);
}

int AudioRecordControl::srcVolume() const {
  EnsureLines();
  return lines_.Volume(client_, srcInput_);
}

void AudioRecordControl::setSrcVolume(int value) {
  EnsureLines();
  lines_.SetVolume(client_, srcInput_, value);
}

void AudioRecordControl::setSrcSelect(bool value) {
  if (!value) return;
  EnsureLines();
  if (!lines_.Exists(srcInput_)) return;
  selectedLine_ = srcInput_;
  // By name, so the choice stays with its device when others come or go.
  selectedDevice_ = lines_.StreamDevice(selectedLine_);
  // A running capture goes on from the new line without a break in its stream.
  LoopLock lock(client_.Loop());
  if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY) {
    const std::string name = lines_.ServerName(selectedLine_);
    if (pa_operation* op = pa_context_move_source_output_by_name(client_.Context(), pa_stream_get_index(stream_),
                                                                 name.c_str(), nullptr, nullptr))
      pa_operation_unref(op);
  }
}

// --- filters ---

void AudioRecordControl::ApplyFilters() {
  const double rate = streamRate_;
  auto below = [rate](float hz) { return hz > 0 && hz < 0.45 * rate; };
  highPass_.SetSections(below(highPassHz_) ? dsp::ButterworthHighPass(rate, highPassHz_, kFilterOrder)
                                           : std::vector<dsp::BiquadCoefficients>{});
  lowPass_.SetSections(below(lowPassHz_) ? dsp::ButterworthLowPass(rate, lowPassHz_, kFilterOrder)
                                         : std::vector<dsp::BiquadCoefficients>{});
  notch_.SetSections(below(notchHz_)
                         ? std::vector<dsp::BiquadCoefficients>{dsp::BiquadCoefficients::Notch(rate, notchHz_, kNotchQ)}
                         : std::vector<dsp::BiquadCoefficients>{});
  highPass_.SetEnabled(highPassOn_);
  lowPass_.SetEnabled(lowPassOn_);
  notch_.SetEnabled(notchOn_);
}

#define CANTORA_FILTER_SETTER(setter, field)               \
  void AudioRecordControl::setter(decltype(field) value) { \
    LoopLock lock(client_.Loop());                         \
    field = value;                                         \
    ApplyFilters();                                        \
  }
CANTORA_FILTER_SETTER(setHighPassFilterEnabled, highPassOn_)
CANTORA_FILTER_SETTER(setLowPassFilterEnabled, lowPassOn_)
CANTORA_FILTER_SETTER(setNotchFilterEnabled, notchOn_)
CANTORA_FILTER_SETTER(setHighPassFilterFrequency, highPassHz_)
CANTORA_FILTER_SETTER(setLowPassFilterFrequency, lowPassHz_)
CANTORA_FILTER_SETTER(setNotchFilterFrequency, notchHz_)
#undef CANTORA_FILTER_SETTER

// --- capture ---

void AudioRecordControl::StartCapture() {
  if (stream_) return;
  events_.NextGeneration();
  auto fail = [this](int code) {
    events_.Post([this, code] {
      if (OnError) OnError(this, TOleEnum(code));
    });
  };
  if (!client_.EnsureConnected()) return fail(client_.LastError());
  const std::string device = selectedDevice_;
  {
    LoopLock lock(client_.Loop());
    streamRate_ = rate_;
    streamChannels_ = channels_;
    blockSize_ = std::size_t(bufferSize_);
    partial_.clear();
    partial_.reserve(blockSize_);
    failed_ = false;
    for (auto* f : {&highPass_, &lowPass_, &notch_}) f->Configure(streamRate_, streamChannels_);
    ApplyFilters();
    for (auto* f : {&highPass_, &lowPass_, &notch_}) f->Reset();
    {
      std::lock_guard<std::mutex> g(mutex_);
      blocks_.clear();
      history_.Reset(std::max<std::size_t>(65536, std::size_t(streamRate_) * streamChannels_ * kHistorySeconds));
      meter_.Take();
      frames_ = 0;
    }
    const pa_sample_spec sampleFormat = SampleSpec(streamRate_, streamChannels_);
    pa_channel_map map;
    pa_channel_map_init_auto(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
    stream_ = pa_stream_new(client_.Context(), "Recording", &sampleFormat, &map);
    if (!stream_) {
      const int code = pa_context_errno(client_.Context());
      return fail(code);
    }
    pa_stream_set_state_callback(stream_, &AudioRecordControl::OnState, this);
    pa_stream_set_read_callback(stream_, &AudioRecordControl::OnRead, this);
    pa_stream_set_overflow_callback(stream_, &AudioRecordControl::OnOverflow, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    // Small fragments: blocks and levels follow the sound closely.
    attr.fragsize = uint32_t(pa_usec_to_bytes(kFragmentMs * PA_USEC_PER_MSEC, &sampleFormat));
    starting_ = true;
    if (pa_stream_connect_record(stream_, device.empty() ? nullptr : device.c_str(), &attr,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY)) < 0) {
      const int code = pa_context_errno(client_.Context());
      CloseStream();
      starting_ = false;
      return fail(code);
    }
  }
  const bool settled = client_.WaitFor(
      [this] { return !stream_ || pa_stream_get_state(stream_) != PA_STREAM_CREATING; }, kStartTimeoutMs);
  {
    LoopLock lock(client_.Loop());
    starting_ = false;
    if (!settled || !stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY) {
      const int code = settled ? pa_context_errno(client_.Context()) : PA_ERR_TIMEOUT;
      CloseStream();
      events_.NextGeneration();
      return fail(code ? code : PA_ERR_UNKNOWN);
    }
  }
  timer_->start();
}

void AudioRecordControl::CloseStream() {
  if (!stream_) return;
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_set_read_callback(stream_, nullptr, nullptr);
  pa_stream_set_overflow_callback(stream_, nullptr, nullptr);
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
  stream_ = nullptr;
}

void AudioRecordControl::StopCapture() {
  timer_->stop();
  std::size_t pending = 0;
  {
    LoopLock lock(client_.Loop());
    // What the server has handed over so far still belongs to this run.
    if (stream_ && !failed_ && pa_stream_get_state(stream_) == PA_STREAM_READY) ReadAvailable(stream_);
    CloseStream();
    // After the stream is gone no callback can queue an event of this run.
    events_.NextGeneration();
    std::lock_guard<std::mutex> g(mutex_);
    if (!partial_.empty()) blocks_.emplace_back(std::move(partial_));
    partial_ = std::vector<int16_t>();
    pending = blocks_.size();
  }
  // Every block captured before the stop is handed over now, the last one
  // short, so a pause or a stop loses none of the sound: the program writes
  // them before it closes its file. No event comes after this returns.
  while (pending-- > 0 && OnEndBlockRecord) OnEndBlockRecord(this, ++blockNumber_);
  std::lock_guard<std::mutex> g(mutex_);
  blocks_.clear();
}

int AudioRecordControl::Overruns() const {
  LoopLock lock(client_.Loop());
  return overruns_;
}

void AudioRecordControl::OnRead(pa_stream* s, size_t, void* self) {
  static_cast<AudioRecordControl*>(self)->ReadAvailable(s);
}

void AudioRecordControl::OnOverflow(pa_stream*, void* self) { ++static_cast<AudioRecordControl*>(self)->overruns_; }

void AudioRecordControl::OnState(pa_stream* s, void* self) {
  auto* me = static_cast<AudioRecordControl*>(self);
  me->client_.Notify();
  const pa_stream_state_t st = pa_stream_get_state(s);
  if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED) me->FailCapture(pa_context_errno(me->client_.Context()));
}

void AudioRecordControl::FailCapture(int code) {
  if (failed_ || starting_) return;
  failed_ = true;
  events_.Post([this, code] {
    timer_->stop();
    if (OnError) OnError(this, TOleEnum(code ? code : PA_ERR_UNKNOWN));
  });
}

void AudioRecordControl::ReadAvailable(pa_stream* s) {
  std::vector<int16_t> chunk;
  while (true) {
    const void* data = nullptr;
    size_t bytes = 0;
    if (pa_stream_peek(s, &data, &bytes) < 0 || bytes == 0) break;
    if (data) {
      chunk.resize(bytes / sizeof(int16_t));
      std::memcpy(chunk.data(), data, chunk.size() * sizeof(int16_t));
      Consume(chunk.data(), chunk.size());
    } else {
      ++overruns_;  // a hole: the server lost data before we could read it
    }
    pa_stream_drop(s);
  }
}

void AudioRecordControl::Consume(int16_t* values, std::size_t count) {
  const std::size_t frames = count / std::size_t(streamChannels_);
  if (highPass_.Active() || lowPass_.Active() || notch_.Active()) {
    work_.resize(count);
    dsp::ToFloat(values, work_.data(), count);
    for (auto* f : {&highPass_, &lowPass_, &notch_}) f->Process(work_.data(), frames);
    dsp::ToInt16(work_.data(), values, count);
  }
  {
    std::lock_guard<std::mutex> g(mutex_);
    history_.Append(values, count);
    meter_.Add(values, frames, streamChannels_);
    frames_ += int64_t(frames);
  }
  std::size_t done = 0;
  while (done < count) {
    const std::size_t take = std::min(count - done, blockSize_ - std::min(blockSize_, partial_.size()));
    partial_.insert(partial_.end(), values + done, values + done + take);
    done += take;
    if (partial_.size() >= blockSize_) {
      {
        std::lock_guard<std::mutex> g(mutex_);
        blocks_.emplace_back(std::move(partial_));
      }
      partial_ = std::vector<int16_t>();
      partial_.reserve(blockSize_);
      events_.Post([this] { DeliverBlock(); });
    }
  }
}

void AudioRecordControl::DeliverBlock() {
  if (OnEndBlockRecord) {
    OnEndBlockRecord(this, ++blockNumber_);
    return;
  }
  std::lock_guard<std::mutex> g(mutex_);
  if (!blocks_.empty()) blocks_.pop_front();
}

TSampleBlock AudioRecordControl::GetRecordedBlock() {
  std::lock_guard<std::mutex> g(mutex_);
  if (blocks_.empty()) return TSampleBlock::Null();
  TSampleBlock b = std::move(blocks_.front());
  blocks_.pop_front();
  return b;
}

TSampleBlock AudioRecordControl::GetDisplayData(int Count) {
  if (Count <= 0) return TSampleBlock::Empty();
  std::lock_guard<std::mutex> g(mutex_);
  return TSampleBlock(history_.Copy(history_.End(), std::size_t(Count)));
}

void AudioRecordControl::Tick() {
  std::array<int, 2> levels;
  int64_t frames;
  {
    std::lock_guard<std::mutex> g(mutex_);
    levels = meter_.Take();
    frames = frames_;
  }
  if (OnTimer) OnTimer(this, int(frames), levels[0], levels[1]);
}

}  // namespace sound
