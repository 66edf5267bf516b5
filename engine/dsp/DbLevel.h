#pragma once
// Levels in decibels relative to full scale, for the meters.
#include <cstddef>
#include <cstdint>

namespace dsp {

// The quietest level a meter shows; silence and "no signal" read as this.
constexpr float kFloorDb = -90.0f;

// 20·log10(amplitude) with amplitude 1.0 = full scale, held between kFloorDb and 0.
float AmplitudeToDb(float amplitude);

// Peak level of one channel of interleaved 16-bit values (frames × channels values),
// in dB: a full-scale sine reads 0 dB, half its amplitude about -6 dB.
float PeakDb(const int16_t* values, std::size_t frames, int channels, int channel);

// How a shown level follows the measured one: it rises by at most the whole
// range (90 dB) per attack time and falls by at most that per release time.
// A time of 0 follows at once.
class LevelBallistics {
 public:
  void SetAttackMs(int ms) { attackMs_ = ms < 0 ? 0 : ms; }
  void SetReleaseMs(int ms) { releaseMs_ = ms < 0 ? 0 : ms; }
  // Moves the shown level toward target after elapsedMs and returns it.
  float Step(float targetDb, double elapsedMs);
  void Reset() { value_ = kFloorDb; }
  float Value() const { return value_; }

 private:
  int attackMs_ = 0;
  int releaseMs_ = 0;
  float value_ = kFloorDb;
};

}  // namespace dsp
