// The playback volume both windows share: the first choice of the output line
// and the mirror of volume and mute, between two sides made of real sliders
// and boxes over scripted playback controls.
#include <gtest/gtest.h>

#include "base/PlaybackVolume.h"
#include "platform/skin/Skin.h"
#include "tests/fakes/FakeControls.h"

namespace {

TEST(PlaybackVolume, TheFirstPreferredLineIsChosenShownAndUnmutedAndTheBoxSaysSo) {
  struct Line {
    bool preferred;
    int volume;
  };
  struct Case {
    const char* name;
    std::vector<Line> lines;
    int fallback;
    std::optional<int> chosen;
  };
  const Case cases[] = {
      {"no line: left alone", {}, 0, std::nullopt},
      {"one line: left alone", {{true, 3000}}, 0, std::nullopt},
      {"the second preferred", {{false, 3000}, {true, 4000}}, 0, 1},
      {"the first of two preferred", {{false, 3000}, {true, 4000}, {true, 5000}}, 0, 1},
      {"none preferred: line 0", {{false, 3000}, {false, 4000}}, 0, 0},
      {"none preferred: the line kept", {{false, 3000}, {false, 4000}, {false, 5000}}, 2, 2},
  };
  for (const Case& c : cases) {
    fakes::FakeAudioPlayer player;
    for (const Line& l : c.lines)
      player.lines.push_back({QStringLiteral("line"), true, l.volume, /*mute=*/true, l.preferred});
    TsuiTrackBar slider;
    slider.setRange(0, 65535);
    slider.setPosition(9999);
    TsuiCheckBox mute;
    mute.setChecked(true);
    EXPECT_EQ(InitPlaybackLine(player, slider, mute, c.fallback), c.chosen) << c.name;
    if (!c.chosen) {
      EXPECT_EQ(slider.Position(), 9999) << c.name;
      EXPECT_EQ(player.muteWrites, 0) << c.name;
      EXPECT_TRUE(mute.Checked()) << c.name;  // the line's mute is not touched
      continue;
    }
    EXPECT_FALSE(mute.Checked()) << c.name;
    EXPECT_EQ(player.line, *c.chosen) << c.name;
    EXPECT_EQ(slider.Position(), c.lines[size_t(*c.chosen)].volume) << c.name;
    // Only the chosen line is unmuted.
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(player.lines[i].mute, int(i) != *c.chosen) << c.name << ", line " << i;
  }
}

// One window's side of the mirror: its slider, its Mute box, its playback
// control once shown, and what it has sent to the other side.
struct Side {
  Side() {
    slider.setRange(0, 65535);
    // The speaker, which the server prefers, and one more line, so that a show chooses.
    player.lines = {{QStringLiteral("out"), true, 0, false, true}, {QStringLiteral("other"), true, 0, false, false}};
  }
  // The window is shown: its line is chosen and unmuted.
  void Show() {
    shown = true;
    InitPlaybackLine(player, slider, mute, 0);
  }
  TAudioPlayer* Control() { return shown ? &player : nullptr; }
  int Volume() const { return player.lines[0].volume; }
  bool Muted() const { return player.lines[0].mute; }

  TsuiTrackBar slider;
  TsuiCheckBox mute;
  fakes::FakeAudioPlayer player;
  bool shown = true;
  bool fromOther = false;
  int sent = 0;
};

class MirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Link(main, player);
    Link(player, main);
  }
  static void Link(Side& from, Side& to) {
    QObject::connect(&from.slider, &TsuiTrackBar::Change, [&from, &to] {
      PlaybackVolumeChanged(from.fromOther, from.Control(), from.slider.Position(), [&](int Value) {
        ++from.sent;
        FollowPlaybackVolume(to.fromOther, to.slider, Value);
      });
    });
    QObject::connect(&from.mute, &TsuiCheckBox::Click, [&from, &to] {
      PlaybackMuteClicked(from.Control(), from.mute.Checked(), [&](bool Muted) {
        ++from.sent;
        to.mute.setChecked(Muted);
      });
    });
  }
  Side main, player;
};

TEST_F(MirrorTest, AMovedSliderReachesTheOtherWindowOnceAndComesNotBack) {
  main.slider.setPosition(5000);
  EXPECT_EQ(main.Volume(), 5000);
  EXPECT_EQ(player.slider.Position(), 5000);
  EXPECT_EQ(player.Volume(), 5000);
  EXPECT_EQ(main.sent, 1);
  EXPECT_EQ(player.sent, 0);
  EXPECT_FALSE(player.fromOther);  // the one change it covered is past
  // The player's next move is the user's: mirrored again.
  player.slider.setPosition(6000);
  EXPECT_EQ(main.slider.Position(), 6000);
  EXPECT_EQ(main.Volume(), 6000);
  EXPECT_EQ(player.sent, 1);
  EXPECT_EQ(main.sent, 1);
}

TEST_F(MirrorTest, ASliderAlreadyThereTakesNoMark) {
  player.slider.setPosition(7000);
  main.sent = player.sent = 0;
  // The main window's slider stands at 7000 already: following it moves
  // nothing, and the user's next move of it is still sent.
  FollowPlaybackVolume(main.fromOther, main.slider, 7000);
  EXPECT_FALSE(main.fromOther);
  main.slider.setPosition(8000);
  EXPECT_EQ(player.slider.Position(), 8000);
  EXPECT_EQ(main.sent, 1);
}

TEST_F(MirrorTest, BeforeTheShowOnlyTheSliderAndTheBoxFollow) {
  player.shown = false;
  main.slider.setPosition(5000);
  EXPECT_EQ(player.slider.Position(), 5000);
  EXPECT_EQ(player.Volume(), 0);
  EXPECT_FALSE(player.fromOther);
  main.mute.setChecked(true);
  EXPECT_TRUE(main.Muted());
  EXPECT_TRUE(player.mute.Checked());
  EXPECT_FALSE(player.Muted());
  EXPECT_EQ(player.sent, 0);  // neither the volume nor the mute goes back
  // A change that arrives before the show leaves no mark for the first one after it.
  player.shown = true;
  player.slider.setPosition(6000);
  EXPECT_EQ(player.Volume(), 6000);
  EXPECT_EQ(main.slider.Position(), 6000);
}

TEST_F(MirrorTest, MuteGoesBothWaysAndEndsAtTheFirstBox) {
  main.mute.setChecked(true);
  EXPECT_TRUE(main.Muted());
  EXPECT_TRUE(player.mute.Checked());
  EXPECT_TRUE(player.Muted());
  // The player's box sent its state back once; the main box had it already.
  EXPECT_EQ(main.sent, 1);
  EXPECT_EQ(player.sent, 1);
  player.mute.setChecked(false);
  EXPECT_FALSE(player.Muted());
  EXPECT_FALSE(main.mute.Checked());
  EXPECT_FALSE(main.Muted());
  EXPECT_EQ(main.sent, 2);
  EXPECT_EQ(player.sent, 2);
}

TEST_F(MirrorTest, AShowThatUnmutesUnticksBothBoxes) {
  main.mute.setChecked(true);
  ASSERT_TRUE(player.mute.Checked());
  ASSERT_TRUE(player.Muted());
  player.Show();
  EXPECT_FALSE(player.Muted());
  EXPECT_FALSE(player.mute.Checked());
  EXPECT_FALSE(main.mute.Checked());
  EXPECT_FALSE(main.Muted());
  // The same from the player's box, and the main window's own show.
  player.mute.setChecked(true);
  ASSERT_TRUE(main.mute.Checked());
  main.Show();
  EXPECT_FALSE(main.Muted());
  EXPECT_FALSE(main.mute.Checked());
  EXPECT_FALSE(player.mute.Checked());
  EXPECT_FALSE(player.Muted());
}

}  // namespace
