#include "engine/dsp/Biquad.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace dsp {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kFadeSeconds = 0.01;

BiquadCoefficients Normalise(double b0, double b1, double b2, double a0, double a1, double a2) {
  return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}
}  // namespace

BiquadCoefficients BiquadCoefficients::LowPass(double rate, double freq, double q) {
  const double w = 2 * kPi * freq / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalise((1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

BiquadCoefficients BiquadCoefficients::HighPass(double rate, double freq, double q) {
  const double w = 2 * kPi * freq / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalise((1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alpha, -2 * cw, 1 - alpha);
}

BiquadCoefficients BiquadCoefficients::Notch(double rate, double freq, double q) {
  const double w = 2 * kPi * freq / rate, cw = std::cos(w), alpha = std::sin(w) / (2 * q);
  return Normalise(1, -2 * cw, 1, 1 + alpha, -2 * cw, 1 - alpha);
}

BiquadCoefficients BiquadCoefficients::Peaking(double rate, double freq, double q, double gainDb) {
  const double a = std::pow(10.0, gainDb / 40), w = 2 * kPi * freq / rate, cw = std::cos(w),
               alpha = std::sin(w) / (2 * q);
  return Normalise(1 + alpha * a, -2 * cw, 1 - alpha * a, 1 + alpha / a, -2 * cw, 1 - alpha / a);
}

double BiquadCoefficients::ResponseDb(double rate, double freq) const {
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * freq / rate), z2 = z1 * z1;
  const std::complex<double> h = (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
  return 20 * std::log10(std::abs(h));
}

std::vector<BiquadCoefficients> ButterworthLowPass(double rate, double freq, int order) {
  std::vector<BiquadCoefficients> out;
  for (int k = 0; k < order / 2; ++k)
    out.push_back(BiquadCoefficients::LowPass(rate, freq, 1 / (2 * std::cos(kPi * (2 * k + 1) / (2.0 * order)))));
  return out;
}

std::vector<BiquadCoefficients> ButterworthHighPass(double rate, double freq, int order) {
  std::vector<BiquadCoefficients> out;
  for (int k = 0; k < order / 2; ++k)
    out.push_back(BiquadCoefficients::HighPass(rate, freq, 1 / (2 * std::cos(kPi * (2 * k + 1) / (2.0 * order)))));
  return out;
}

void SwitchableFilter::Configure(double rate, int channels) {
  channels_ = std::clamp(channels, 1, Biquad::kMaxChannels);
  step_ = 1.0 / std::max(1.0, rate * kFadeSeconds);
  Reset();
}

void SwitchableFilter::SetSections(const std::vector<BiquadCoefficients>& sections) {
  // Keep the state of sections that stay, so a new frequency does not restart them.
  sections_.resize(sections.size());
  for (std::size_t i = 0; i < sections.size(); ++i) sections_[i].SetCoefficients(sections[i]);
}

void SwitchableFilter::Reset() {
  for (auto& s : sections_) s.Reset();
  mix_ = enabled_ ? 1 : 0;
}

void SwitchableFilter::Process(float* values, std::size_t frames) {
  if (sections_.empty()) {
    mix_ = enabled_ ? 1 : 0;
    return;
  }
  if (!Active()) return;
  const double target = enabled_ ? 1 : 0;
  for (std::size_t f = 0; f < frames; ++f) {
    if (mix_ != target) mix_ = target > mix_ ? std::min(target, mix_ + step_) : std::max(target, mix_ - step_);
    for (int c = 0; c < channels_; ++c) {
      float& v = values[f * channels_ + c];
      double y = v;
      for (auto& s : sections_)
        if (!s.IsIdentity()) y = s.Process(y, c);
      if (mix_ >= 1)
        v = float(y);
      else if (mix_ > 0)
        v = float(mix_ * y + (1 - mix_) * v);
    }
  }
  // Faded out: start from rest next time, as a fresh filter would.
  if (mix_ <= 0)
    for (auto& s : sections_) s.Reset();
}

void ToFloat(const int16_t* in, float* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i];
}

void ToInt16(const float* in, int16_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const float v = std::nearbyint(in[i]);
    out[i] = int16_t(std::clamp(v, -32768.0f, 32767.0f));
  }
}

}  // namespace dsp
