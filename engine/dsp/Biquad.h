#pragma once
// Second-order IIR sections (the audio cookbook forms) and a filter that can be
// switched on and off while sound runs through it, without a click.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dsp {

struct BiquadCoefficients {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;  // a0 normalised to 1

  static BiquadCoefficients Identity() { return {}; }
  static BiquadCoefficients LowPass(double rate, double freq, double q);
  static BiquadCoefficients HighPass(double rate, double freq, double q);
  static BiquadCoefficients Notch(double rate, double freq, double q);
  static BiquadCoefficients Peaking(double rate, double freq, double q, double gainDb);

  // Gain in dB of this section at freq.
  double ResponseDb(double rate, double freq) const;
};

// One section, with its own state per channel (transposed direct form II).
class Biquad {
 public:
  static constexpr int kMaxChannels = 8;

  void SetCoefficients(const BiquadCoefficients& c) {
    c_ = c;
    identity_ = c.b0 == 1 && c.b1 == 0 && c.b2 == 0 && c.a1 == 0 && c.a2 == 0;
    if (identity_) Reset();
  }
  // A section that changes nothing is skipped.
  bool IsIdentity() const { return identity_; }
  const BiquadCoefficients& Coefficients() const { return c_; }
  void Reset() { state_ = {}; }

  double Process(double x, int channel) {
    auto& s = state_[channel];
    const double y = c_.b0 * x + s[0];
    s[0] = c_.b1 * x - c_.a1 * y + s[1];
    s[1] = c_.b2 * x - c_.a2 * y;
    // Decaying state in silence would reach denormal numbers, which are slow.
    if (s[0] < 1e-30 && s[0] > -1e-30) s[0] = 0;
    if (s[1] < 1e-30 && s[1] > -1e-30) s[1] = 0;
    return y;
  }

 private:
  BiquadCoefficients c_;
  bool identity_ = true;
  std::array<std::array<double, 2>, kMaxChannels> state_{};
};

// A chain of sections with a smooth bypass: switching fades between the dry
// and the filtered sound
// over a few milliseconds. Fully off, the chain rests and the output is the
// input, value for value.
class SwitchableFilter {
 public:
  void Configure(double rate, int channels);
  // Sections replace the chain; an empty chain passes sound through.
  void SetSections(const std::vector<BiquadCoefficients>& sections);
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }
  // Whether the output can differ from the input (on, or still fading out).
  bool Active() const { return enabled_ || mix_ > 0; }
  void Reset();

  // Filters interleaved frames in place.
  void Process(float* values, std::size_t frames);

 private:
  std::vector<Biquad> sections_;
  int channels_ = 1;
  bool enabled_ = false;
  double mix_ = 0;   // 0 dry .. 1 filtered
  double step_ = 1;  // change of mix per frame while fading
};

// Butterworth sections of the given (even) order.
std::vector<BiquadCoefficients> ButterworthLowPass(double rate, double freq, int order);
std::vector<BiquadCoefficients> ButterworthHighPass(double rate, double freq, int order);

// Conversions between the 16-bit values and the float working buffer.
void ToFloat(const int16_t* in, float* out, std::size_t count);
void ToInt16(const float* in, int16_t* out, std::size_t count);

}  // namespace dsp
