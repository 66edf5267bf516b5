// Levels in dB and the spectrum of the level display, fed with tones.
#include <gtest/gtest.h>

#include <algorithm>

#include "ViewTestSupport.h"
#include "engine/dsp/DbLevel.h"
#include "engine/views/LevelDisplay.h"

using views_test::Tone;

TEST(LevelDisplayLevels, ToneAmplitudesReadAsDecibelsPerChannel) {
  struct Case {
    double left, right;
    float leftDb, rightDb;
  };
  const Case cases[] = {
      {1.0, 1.0, 0.0f, 0.0f},
      {0.5, 0.5, -6.02f, -6.02f},
      {1.0, 0.5, 0.0f, -6.02f},    // the channels are not mixed up
      {0.1, 0.0, -20.0f, -90.0f},  // silence reads as the floor
  };
  for (const Case& c : cases) {
    LevelDisplay display;
    display.SendArray(Tone(512, 2, 1000, c.left, c.right));
    EXPECT_NEAR(display.LevelDb(0), c.leftDb, 0.5) << c.left;
    EXPECT_NEAR(display.LevelDb(1), c.rightDb, 0.5) << c.right;
  }
}

TEST(LevelDisplayLevels, NullOrTooShortBlockClearsBothLevels) {
  LevelDisplay display;
  display.SendArray(Tone(512, 2, 1000, 1.0, 1.0));
  ASSERT_NEAR(display.ShownLevelDb(0), 0.0, 0.5);

  TSampleBlock one(std::vector<int16_t>{30000});
  TSampleBlock blocks[3];
  blocks[1] = TSampleBlock::Empty();
  blocks[2] = std::move(one);
  for (const TSampleBlock& b : blocks) {
    display.SendArray(Tone(512, 2, 1000, 1.0, 1.0));
    display.SendArray(b);
    for (int c = 0; c < 2; ++c) {
      EXPECT_EQ(display.LevelDb(c), -90.0f);
      EXPECT_EQ(display.ShownLevelDb(c), -90.0f);
    }
  }
}

TEST(LevelDisplayLevels, MonoShowsTheOneChannelOnBothMeters) {
  LevelDisplay display;
  display.setArrayChannels(1);
  display.SendArray(Tone(1024, 1, 1000, 0.5, 0.5));
  EXPECT_NEAR(display.LevelDb(0), -6.02, 0.5);
  EXPECT_NEAR(display.LevelDb(1), -6.02, 0.5);
}

TEST(LevelDisplayLevels, ShownLevelRisesAtAttackAndFallsAtRelease) {
  struct Case {
    int attackMs, releaseMs;
    float from, to;
    double elapsedMs;
    float expected;
  };
  const Case cases[] = {
      {0, 10000, -90, 0, 50, 0},     // attack 0 follows at once
      {0, 10000, 0, -90, 1000, -9},  // 90 dB per release time
      {0, 0, 0, -90, 50, -90},       // release 0 follows at once
      {1000, 0, -90, 0, 500, -45},   // half the range in half the attack time
      {0, 10000, 0, -3, 1000, -3},   // never past the measured level
  };
  for (const Case& c : cases) {
    dsp::LevelBallistics b;
    b.SetAttackMs(c.attackMs);
    b.SetReleaseMs(c.releaseMs);
    b.Step(c.from, 1e9);
    EXPECT_NEAR(b.Step(c.to, c.elapsedMs), c.expected, 1e-3) << c.attackMs << " " << c.releaseMs;
  }
}

TEST(LevelDisplayLevels, FftWindowsSizeIsKeptBetween64And16384) {
  LevelDisplay display;
  EXPECT_EQ(display.FFTWindowsSize(), 1024);
  const std::pair<int, int> cases[] = {{0, 64}, {63, 64}, {64, 64}, {2048, 2048}, {16384, 16384}, {100000, 16384}};
  for (auto [set, kept] : cases) {
    display.setFFTWindowsSize(set);
    EXPECT_EQ(display.FFTWindowsSize(), kept) << set;
  }
}

// The strongest bar is the one whose band holds 1 kHz, for every frame size the
// display takes and whatever the tone's phase in the frame.
TEST(LevelDisplaySpectrum, StrongestBarLiesAt1kHzForEverySize) {
  for (TOleEnum look : {tdFFTFire, tdFFTKryptonite}) {
    for (int size = 64; size <= 16384; size *= 2) {
      for (double phase : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0}) {
        LevelDisplay display;
        display.setTypeDisplay(look);
        display.setFFTWindowsSize(size);
        display.SendArray(Tone(size / 2, 2, 1000, 0.8, 0.8, phase));
        ASSERT_GT(display.BarCount(), 0);
        int strongest = 0;
        for (int i = 1; i < display.BarCount(); ++i)
          if (display.BarDb(i) > display.BarDb(strongest)) strongest = i;
        EXPECT_LE(display.BarLowHz(strongest), 1000.0) << "size " << size << " phase " << phase;
        EXPECT_GT(display.BarHighHz(strongest), 1000.0) << "size " << size << " phase " << phase;
        // A clear peak: the strongest bar reads near the tone's level.
        EXPECT_GT(display.BarDb(strongest), -12.0f) << size;
      }
    }
  }
}

TEST(LevelDisplaySpectrum, BarsSpanUpToArrayFreqyency) {
  LevelDisplay display;
  display.setTypeDisplay(tdFFTGlass);
  for (int highest : {6000, 12000}) {
    display.setArrayFreqyency(highest);
    const int last = display.BarCount() - 1;
    EXPECT_LT(display.BarLowHz(0), 100.0);
    EXPECT_NEAR(display.BarHighHz(last), highest, 44100.0 / 512);
    // A 9 kHz tone shows only when the range reaches it.
    display.SendArray(Tone(512, 2, 9000, 1.0, 1.0));
    float loudest = -120.0f;
    for (int i = 0; i < display.BarCount(); ++i) loudest = std::max(loudest, display.BarDb(i));
    if (highest > 9000)
      EXPECT_GT(loudest, -12.0f);
    else
      EXPECT_LT(loudest, -40.0f);
  }
}
