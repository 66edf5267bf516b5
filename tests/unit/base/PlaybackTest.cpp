// The playback steps both windows run, on scripted controls and a real bar.
#include <gtest/gtest.h>

#include "base/Playback.h"
#include "platform/skin/Skin.h"
#include "tests/fakes/FakeControls.h"

namespace {

TEST(PlaybackSteps, TheBarShowsThousandthsOfTheLengthAndNoMore) {
  struct Case {
    const char* name;
    int position, length;
    int shown;
  };
  const Case cases[] = {
      {"the start", 0, 441000, 0},         {"a half rounds up", 1, 2000, 1},
      {"just below a half", 1, 2001, 0},   {"the middle", 220500, 441000, 500},
      {"the end", 441000, 441000, 1000},   {"past the end: the end", 500000, 441000, 1000},
      {"no length: the start", 100, 0, 0},
  };
  for (const Case& c : cases) {
    TsuiTrackBar bar;
    bar.setRange(0, 2000);  // wider than the windows' bars, so the limit shows
    bar.setPosition(1500);
    ShowProgress(bar, c.position, c.length);
    EXPECT_EQ(bar.Position(), c.shown) << c.name;
  }
}

class PlaybackStepsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::Last() = fakes::Created{};
    file.tag = QStringLiteral("F");
    file.sampleLength = 441000;
    bar.setRange(0, 1000);
  }
  QStringList& Calls() { return fakes::Last().calls; }

  fakes::FakeAudioFile file;
  fakes::FakeAudioPlayer player;
  TsuiTrackBar bar;
};

TEST_F(PlaybackStepsTest, SeeksGoWhereTheBarStandsRounded) {
  struct Case {
    const char* name;
    int bar, length;
    int sample;
  };
  const Case cases[] = {
      {"the start", 0, 441000, 0},
      {"the middle", 500, 441000, 220500},
      {"the end", 1000, 441000, 441000},
      {"a half rounds up", 1, 1500, 2},
  };
  for (const Case& c : cases) {
    file.sampleLength = c.length;
    bar.setPosition(c.bar);
    Calls().clear();
    EXPECT_EQ(SeekToProgress(file, bar), c.sample) << c.name;
    EXPECT_EQ(Calls(), QStringList{QStringLiteral("F.SeekSample(%1,3)").arg(c.sample)}) << c.name;
  }
}

TEST_F(PlaybackStepsTest, PauseResumeAndSeekCountFromTheBase) {
  bar.setPosition(500);
  int base = 7;
  RestartAtProgress(player, file, bar, base);
  EXPECT_EQ(base, 220500);
  EXPECT_EQ(Calls(), (QStringList{"P.StopPlay", "F.SeekSample(220500,3)", "P.StartPlay"}));

  Calls().clear();
  player.playedSamples = 1000;
  PauseOutput(player, base);
  EXPECT_EQ(base, 221500);
  EXPECT_EQ(Calls(), QStringList{"P.StopPlay"});

  // One sample past the paused position; the base stays.
  Calls().clear();
  ResumeOutput(player, file, base);
  EXPECT_EQ(base, 221500);
  EXPECT_EQ(Calls(), (QStringList{"F.SeekSample(221501,3)", "P.StartPlay"}));

  // A start the control refuses closes the file.
  Calls().clear();
  player.startError = 5;
  ResumeOutput(player, file, base);
  EXPECT_EQ(Calls(), (QStringList{"F.SeekSample(221501,3)", "P.StartPlay", "F.CloseFile"}));
  // A start says whether the output runs.
  Calls().clear();
  EXPECT_FALSE(StartOutput(player, file));
  player.startError = 0;
  EXPECT_TRUE(StartOutput(player, file));
  EXPECT_EQ(Calls(), (QStringList{"P.StartPlay", "F.CloseFile", "P.StartPlay"}));
}

}  // namespace
