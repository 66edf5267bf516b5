#include "SoundTools.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "tests/support/TestSupport.h"

namespace sound_test {
namespace {
constexpr double kPi = 3.14159265358979323846;
pa_sample_spec Spec() { return pa_sample_spec{PA_SAMPLE_S16LE, kRate, kChannels}; }
}  // namespace

Feeder::Feeder(const std::string& sink, int bufferMs) {
  const pa_sample_spec sampleFormat = Spec();
  pa_buffer_attr attr;
  attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
  attr.tlength = uint32_t(pa_usec_to_bytes(pa_usec_t(bufferMs) * PA_USEC_PER_MSEC, &sampleFormat));
  int err = 0;
  pa_ = pa_simple_new(nullptr, "cantora-test-feed", PA_STREAM_PLAYBACK, sink.c_str(), "feed", &sampleFormat, nullptr,
                      &attr, &err);
  if (!pa_) throw std::runtime_error(std::string("feeder: ") + pa_strerror(err));
  gen_ = Silence();
  thread_ = std::thread([this] { Run(); });
}

Feeder::~Feeder() {
  stop_ = true;
  thread_.join();
  pa_simple_free(pa_);
}

void Feeder::SetGenerator(Generator gen) {
  std::lock_guard<std::mutex> g(mutex_);
  gen_ = std::move(gen);
  limit_ = -1;
}

void Feeder::PlayFrames(Generator gen, int64_t frames) {
  std::lock_guard<std::mutex> g(mutex_);
  gen_ = std::move(gen);
  frame_ = 0;
  limit_ = frames;
  done_ = false;
}

void Feeder::Run() {
  std::vector<int16_t> chunk(std::size_t(kRate / 100) * kChannels);  // 10 ms
  while (!stop_) {
    {
      std::lock_guard<std::mutex> g(mutex_);
      for (std::size_t f = 0; f < chunk.size() / kChannels; ++f) {
        int16_t* out = &chunk[f * kChannels];
        if (limit_ >= 0 && frame_ >= limit_) {
          out[0] = out[1] = 0;
          done_ = true;
        } else {
          gen_(frame_++, out);
        }
      }
    }
    int err = 0;
    if (pa_simple_write(pa_, chunk.data(), chunk.size() * sizeof(int16_t), &err) < 0) break;
  }
}

MonitorRecorder::MonitorRecorder(const std::string& source) {
  const pa_sample_spec sampleFormat = Spec();
  pa_buffer_attr attr;
  attr.maxlength = attr.prebuf = attr.minreq = attr.tlength = uint32_t(-1);
  attr.fragsize = uint32_t(pa_usec_to_bytes(10 * PA_USEC_PER_MSEC, &sampleFormat));
  int err = 0;
  pa_ = pa_simple_new(nullptr, "cantora-test-monitor", PA_STREAM_RECORD, source.c_str(), "monitor", &sampleFormat,
                      nullptr, &attr, &err);
  if (!pa_) throw std::runtime_error(std::string("recorder: ") + pa_strerror(err));
  thread_ = std::thread([this] { Run(); });
}

MonitorRecorder::~MonitorRecorder() {
  stop_ = true;
  thread_.join();
  pa_simple_free(pa_);
}

void MonitorRecorder::Run() {
  std::vector<int16_t> chunk(std::size_t(kRate / 200) * kChannels);  // 5 ms
  while (!stop_) {
    int err = 0;
    if (pa_simple_read(pa_, chunk.data(), chunk.size() * sizeof(int16_t), &err) < 0) break;
    std::lock_guard<std::mutex> g(mutex_);
    values_.insert(values_.end(), chunk.begin(), chunk.end());
  }
}

std::vector<int16_t> MonitorRecorder::Values() const {
  std::lock_guard<std::mutex> g(mutex_);
  return values_;
}

int64_t MonitorRecorder::Frames() const {
  std::lock_guard<std::mutex> g(mutex_);
  return int64_t(values_.size() / kChannels);
}

Generator Sine(double freq, double amplitude) {
  return [freq, amplitude](int64_t frame, int16_t* out) {
    const auto v = int16_t(std::lround(amplitude * 32767 * std::sin(2 * kPi * freq * double(frame) / kRate)));
    for (int c = 0; c < kChannels; ++c) out[c] = v;
  };
}

Generator Silence() {
  return [](int64_t, int16_t* out) {
    for (int c = 0; c < kChannels; ++c) out[c] = 0;
  };
}

Generator Pattern() {
  return [](int64_t frame, int16_t* out) {
    out[0] = int16_t(frame & 0x7FFF);
    out[1] = int16_t(-1 - (frame >> 15));
  };
}

int64_t PatternIndex(const int16_t* frame) {
  if (frame[0] < 0 || frame[1] >= 0) return -1;
  return int64_t(frame[0]) + (int64_t(-1 - frame[1]) << 15);
}

double Rms(const int16_t* values, std::size_t frames, int channels, int channel) {
  if (!frames) return 0;
  double sum = 0;
  for (std::size_t f = 0; f < frames; ++f) {
    const double v = values[f * channels + channel];
    sum += v * v;
  }
  return std::sqrt(sum / double(frames));
}

QString Pactl(const QStringList& args) { return testing_support::RunCommand(QStringLiteral("pactl"), args); }

namespace {
QString PactlBlock(const QString& kind, const QString& name) {
  const QString all = Pactl({QStringLiteral("list"), kind + QStringLiteral("s")});
  const int at = all.indexOf(QStringLiteral("Name: ") + name + QLatin1Char('\n'));
  if (at < 0) return QString();
  const int next = all.indexOf(QRegularExpression(QStringLiteral("\n(Sink|Source) #")), at);
  return all.mid(at, next < 0 ? -1 : next - at);
}
}  // namespace

int PactlVolume(const QString& kind, const QString& name) {
  const auto m = QRegularExpression(QStringLiteral("\\n\\s*Volume: [^:]+:\\s*(\\d+) /")).match(PactlBlock(kind, name));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool PactlMute(const QString& kind, const QString& name) {
  return PactlBlock(kind, name).contains(QStringLiteral("Mute: yes"));
}

}  // namespace sound_test
