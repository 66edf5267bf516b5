#include "engine/dsp/Equalizer.h"

#include <algorithm>

namespace dsp {
namespace {
// Neighbouring centres are about 0.8 octave apart; this width lets them meet.
constexpr double kBandQ = 1.4;
}  // namespace

void Equalizer::Configure(double rate, int channels) {
  rate_ = rate;
  filter_.Configure(rate, channels);
  Rebuild();
}

void Equalizer::SetGains(const std::array<float, kBands>& gainsDb) {
  for (int i = 0; i < kBands; ++i) gains_[i] = std::clamp(gainsDb[i], float(kMinGainDb), float(kMaxGainDb));
  Rebuild();
}

void Equalizer::Rebuild() {
  sections_.clear();
  for (int i = 0; i < kBands; ++i) {
    // One slot per band, so a band keeps its own state when another one moves.
    const bool flat = kCentres[i] >= rate_ / 2 || gains_[i] == 0;
    sections_.push_back(flat ? BiquadCoefficients::Identity()
                             : BiquadCoefficients::Peaking(rate_, kCentres[i], kBandQ, gains_[i]));
  }
  filter_.SetSections(sections_);
}

double Equalizer::ResponseDb(double freq) const {
  double db = 0;
  for (const auto& s : sections_) db += s.ResponseDb(rate_, freq);
  return db;
}

}  // namespace dsp
