#include "engine/dsp/DbLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace dsp {

float AmplitudeToDb(float amplitude) {
  if (!(amplitude > 0.0f)) return kFloorDb;
  const float db = 20.0f * std::log10(amplitude);
  return std::clamp(db, kFloorDb, 0.0f);
}

float PeakDb(const int16_t* values, std::size_t frames, int channels, int channel) {
  if (!values || channels < 1 || channel < 0 || channel >= channels) return kFloorDb;
  int peak = 0;
  const int16_t* p = values + channel;
  for (std::size_t i = 0; i < frames; ++i, p += channels) peak = std::max(peak, std::abs(int(*p)));
  return AmplitudeToDb(float(peak) / 32767.0f);
}

float LevelBallistics::Step(float targetDb, double elapsedMs) {
  constexpr float kRange = -kFloorDb;
  targetDb = std::clamp(targetDb, kFloorDb, 0.0f);
  if (targetDb > value_) {
    value_ = attackMs_ == 0 ? targetDb : std::min(targetDb, value_ + float(kRange * elapsedMs / attackMs_));
  } else {
    value_ = releaseMs_ == 0 ? targetDb : std::max(targetDb, value_ - float(kRange * elapsedMs / releaseMs_));
  }
  return value_;
}

}  // namespace dsp
