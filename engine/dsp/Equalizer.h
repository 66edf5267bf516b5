#pragma once
// The twelve-band equalizer: peaking sections at fixed centre frequencies,
// gains in dB. Bands at or above half the sample rate are left out and flat
// bands are skipped, so a flat equalizer leaves the sound untouched.
#include <array>
#include <cstddef>

#include "engine/dsp/Biquad.h"

namespace dsp {

class Equalizer {
 public:
  static constexpr int kBands = 12;
  static constexpr std::array<double, kBands> kCentres = {32,  56,   100,  175,  300,  540,
                                                          950, 1700, 3000, 5200, 9000, 16000};
  static constexpr double kMinGainDb = -15, kMaxGainDb = 15;

  void Configure(double rate, int channels);
  // Gains in dB, band 1 first; values outside -15..15 are held to that range.
  void SetGains(const std::array<float, kBands>& gainsDb);
  const std::array<float, kBands>& Gains() const { return gains_; }
  void SetEnabled(bool enabled) { filter_.SetEnabled(enabled); }
  bool Enabled() const { return filter_.Enabled(); }
  bool Active() const { return filter_.Active(); }
  void Reset() { filter_.Reset(); }

  void Process(float* values, std::size_t frames) { filter_.Process(values, frames); }

  // Gain in dB of the enabled equalizer at freq.
  double ResponseDb(double freq) const;

 private:
  void Rebuild();

  double rate_ = 44100;
  std::array<float, kBands> gains_{};
  std::vector<BiquadCoefficients> sections_;
  SwitchableFilter filter_;
};

}  // namespace dsp
