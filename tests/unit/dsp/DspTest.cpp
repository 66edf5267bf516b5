// The filters, the equalizer and the levels, on generated sound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/dsp/Biquad.h"
#include "engine/dsp/Equalizer.h"
#include "engine/dsp/PeakLevel.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Tone(double rate, double freq, double amplitude, int frames, int channels) {
  std::vector<float> v(std::size_t(frames) * channels);
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c)
      v[std::size_t(f) * channels + c] = float(amplitude * std::sin(2 * kPi * freq * f / rate));
  return v;
}

// RMS of channel 0 over the second half, after the filter has settled.
double SettledRms(const std::vector<float>& v, int channels) {
  const std::size_t frames = v.size() / channels;
  double sum = 0;
  for (std::size_t f = frames / 2; f < frames; ++f) sum += double(v[f * channels]) * v[f * channels];
  return std::sqrt(sum / double(frames - frames / 2));
}

double GainDb(dsp::SwitchableFilter& filter, double rate, double freq) {
  auto v = Tone(rate, freq, 10000, int(rate), 2);
  const double in = SettledRms(v, 2);
  filter.Process(v.data(), v.size() / 2);
  return 20 * std::log10(SettledRms(v, 2) / in);
}

struct PassCase {
  const char* name;
  bool highPass;
  double rate, cutoff, stopFreq;
};

TEST(CaptureFilters, CutBelowOrAboveAndKeepTheVoiceBand) {
  const PassCase cases[] = {
      {"high-pass 44.1k", true, 44100, 100, 30},   {"high-pass 48k", true, 48000, 100, 30},
      {"high-pass 8k", true, 8000, 100, 30},       {"low-pass 44.1k", false, 44100, 8000, 12000},
      {"low-pass 48k", false, 48000, 8000, 12000}, {"low-pass 32k", false, 32000, 8000, 12000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dsp::SwitchableFilter f;
    f.Configure(c.rate, 2);
    f.SetSections(c.highPass ? dsp::ButterworthHighPass(c.rate, c.cutoff, 4)
                             : dsp::ButterworthLowPass(c.rate, c.cutoff, 4));
    f.SetEnabled(true);
    f.Reset();
    EXPECT_LE(GainDb(f, c.rate, c.stopFreq), -12);
    f.Reset();
    EXPECT_NEAR(GainDb(f, c.rate, 1000), 0, 1);
  }
}

TEST(CaptureFilters, NotchTakesOutMainsHum) {
  dsp::SwitchableFilter f;
  f.Configure(44100, 2);
  f.SetSections({dsp::BiquadCoefficients::Notch(44100, 50, 5)});
  f.SetEnabled(true);
  f.Reset();
  EXPECT_LE(GainDb(f, 44100, 50), -30);
}

TEST(CaptureFilters, OffIsExactAndSwitchingFadesWithoutAJump) {
  const double rate = 44100;
  dsp::SwitchableFilter f;
  f.Configure(rate, 2);
  f.SetSections(dsp::ButterworthHighPass(rate, 100, 4));
  // Off: the values come out as they went in.
  auto v = Tone(rate, 440, 12345, 4410, 2);
  const auto original = v;
  f.Process(v.data(), v.size() / 2);
  EXPECT_EQ(v, original);

  // A 30 Hz tone loses most of its level when the filter comes on; the step
  // from one value to the next never exceeds what the tone itself does.
  auto tone = Tone(rate, 30, 20000, int(rate), 1);
  dsp::SwitchableFilter g;
  g.Configure(rate, 1);
  g.SetSections(dsp::ButterworthHighPass(rate, 100, 4));
  const double maxToneStep = 20000 * 2 * kPi * 30 / rate;
  double maxStep = 0;
  const std::size_t half = tone.size() / 2;
  g.Process(tone.data(), half);
  g.SetEnabled(true);
  g.Process(tone.data() + half, tone.size() - half);
  for (std::size_t i = 1; i < tone.size(); ++i) maxStep = std::max(maxStep, double(std::fabs(tone[i] - tone[i - 1])));
  EXPECT_LE(maxStep, 1.5 * maxToneStep);
  g.SetEnabled(false);
  auto back = Tone(rate, 30, 20000, 4410, 1);
  g.Process(back.data(), back.size());  // fades out over 10 ms
  auto after = Tone(rate, 30, 20000, 100, 1);
  const auto expected = after;
  g.Process(after.data(), after.size());
  EXPECT_EQ(after, expected);
}

TEST(Equalizer, BandRaisesItsCentreByItsGain) {
  for (double rate : {44100.0, 48000.0, 22050.0}) {
    for (int band : {0, 5, 9}) {
      SCOPED_TRACE(testing::Message() << rate << " Hz, band " << band + 1);
      dsp::Equalizer eq;
      eq.Configure(rate, 2);
      std::array<float, 12> gains{};
      gains[band] = 12;
      eq.SetGains(gains);
      eq.SetEnabled(true);
      eq.Reset();
      auto v = Tone(rate, dsp::Equalizer::kCentres[band], 1000, int(rate), 2);
      const double in = SettledRms(v, 2);
      eq.Process(v.data(), v.size() / 2);
      EXPECT_NEAR(20 * std::log10(SettledRms(v, 2) / in), 12, 1);
    }
  }
}

TEST(Equalizer, BandsAtHalfTheRateAndFlatBandsChangeNothing) {
  dsp::Equalizer eq;
  eq.Configure(32000, 2);
  std::array<float, 12> gains{};
  gains[11] = 15;  // 16 kHz: half of 32 kHz
  gains[0] = 40;   // held to 15
  eq.SetGains(gains);
  EXPECT_EQ(eq.Gains()[0], 15);
  EXPECT_NEAR(eq.ResponseDb(15000), 0, 0.01);

  gains = {};
  eq.SetGains(gains);
  eq.SetEnabled(true);
  eq.Reset();
  auto v = Tone(32000, 1000, 9999, 3200, 2);
  for (auto& x : v) x = std::nearbyint(x);
  const auto original = v;
  eq.Process(v.data(), v.size() / 2);
  EXPECT_EQ(v, original);
}

TEST(PeakLevels, PerChannelPercentOfFullScale) {
  struct Case {
    std::vector<int16_t> values;
    int channels, left, right;
  } cases[] = {
      {{0, 0, 0, 0}, 2, 0, 0},
      {{32767, -16384, -32768, 100}, 2, 100, 50},
      {{-3277, 0}, 1, 10, 10},
      {{}, 2, 0, 0},
  };
  for (const auto& c : cases) {
    const auto l = dsp::PeakLevels(c.values.data(), c.values.size() / c.channels, c.channels);
    EXPECT_EQ(l[0], c.left);
    EXPECT_EQ(l[1], c.right);
  }
  dsp::PeakMeter m;
  const int16_t a[] = {1000, 30000}, b[] = {-20000, 5};
  m.Add(a, 1, 2);
  m.Add(b, 1, 2);
  EXPECT_EQ(m.Take(), (std::array<int, 2>{61, 92}));
  EXPECT_EQ(m.Take(), (std::array<int, 2>{0, 0}));
}

}  // namespace
