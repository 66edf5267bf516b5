#pragma once
// Independent clients of the test sound server: a feeder that plays generated
// sound into a sink (the fake microphone hears what goes into "micfeed") and
// a recorder that keeps everything a source (a sink's monitor) delivers.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sound_test {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// Writes the frame with index `frame` (kChannels values) to out.
using Generator = std::function<void(int64_t frame, int16_t* out)>;

class Feeder {
 public:
  // bufferMs is how far the feed runs ahead of the sink: short so a new
  // generator is heard at once, long where a stall of this process must not
  // put silence into the sound.
  explicit Feeder(const std::string& sink, int bufferMs = 40);
  ~Feeder();
  // Plays gen from now on; frames counts on across changes.
  void SetGenerator(Generator gen);
  // Plays `frames` frames of gen and then silence; Wait until they are written.
  void PlayFrames(Generator gen, int64_t frames);
  bool Done() const { return done_.load(); }

 private:
  void Run();
  pa_simple* pa_ = nullptr;
  std::mutex mutex_;
  Generator gen_;
  int64_t limit_ = -1, frame_ = 0;
  std::atomic<bool> stop_{false}, done_{false};
  std::thread thread_;
};

class MonitorRecorder {
 public:
  explicit MonitorRecorder(const std::string& source);
  ~MonitorRecorder();
  std::vector<int16_t> Values() const;
  int64_t Frames() const;

 private:
  void Run();
  pa_simple* pa_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<int16_t> values_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

Generator Sine(double freq, double amplitude);  // amplitude 0..1 of full scale
Generator Silence();
// A frame that names its own index: left the low 15 bits, right the rest, negative.
Generator Pattern();
// The index a pattern frame names, -1 for a frame that is not one.
int64_t PatternIndex(const int16_t* frame);

double Rms(const int16_t* values, std::size_t frames, int channels, int channel = 0);

QString Pactl(const QStringList& args);
// The server's volume of a sink or source as pactl shows it (first channel).
int PactlVolume(const QString& kind, const QString& name);
bool PactlMute(const QString& kind, const QString& name);

}  // namespace sound_test
