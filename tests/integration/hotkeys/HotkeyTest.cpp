#include <gtest/gtest.h>

#include <QProcess>

#include "base/GlobeVar.h"
#include "base/HotkeyDetect.h"
#include "platform/Forms.h"
#include "platform/KeyState.h"
#include "platform/System.h"
#include "tests/support/TestSupport.h"

using testing_support::Pump;
using testing_support::WaitUntil;

namespace {

class Receiver : public TForm {
 public:
  std::vector<WPARAM> got;

 protected:
  void WndMessage(TMessageEvent& m) override {
    if (m.Msg == WM_HOTKEYDETECTED) got.push_back(m.WParam);
  }
};

void keys(const char* action, const char* combo) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), {QString::fromLatin1(action), QString::fromLatin1(combo)});
  ASSERT_TRUE(p.waitForFinished(5000));
  ASSERT_EQ(p.exitCode(), 0);
}

class Hotkeys : public ::testing::Test {
 protected:
  void SetUp() override {
    CANTORA_REQUIRE_DISPLAY();
    GlobeVarInitialize();
    StoreHotkey(TGlobeVar.FStartHotkey1, THotkey{17, 0, 'R'});
    StoreHotkey(TGlobeVar.FStartHotkey2, THotkey{0, 0, 107});
    StoreHotkey(TGlobeVar.FStopHotkey1, THotkey{17, 0, 'S'});
    StoreHotkey(TGlobeVar.FStopHotkey2, THotkey{17, 16, 'T'});
    StoreFlag(TGlobeVar.FStartUse1, true);
    StoreFlag(TGlobeVar.FStartUse2, true);
    StoreFlag(TGlobeVar.FStopUse1, true);
    StoreFlag(TGlobeVar.FStopUse2, false);
    detector_ = new THotkeyDetector(window_.Handle());
  }
  void TearDown() override {
    if (detector_) {
      detector_->Terminate();
      detector_->WaitFor();
      Pump(20);  // the end handler frees it
    }
    GlobeVarFinalize();
  }
  // A press as a person makes it: down, a little while, up.
  void press(const char* combo, int holdMs = 40) {
    keys("keydown", combo);
    Pump(holdMs);
    keys("keyup", combo);
    Pump(30);
  }

  Receiver window_;
  THotkeyDetector* detector_ = nullptr;
};

TEST_F(Hotkeys, OnePressPostsOneMessageHoweverLongItIsHeld) {
  press("ctrl+r", 600);
  ASSERT_TRUE(WaitUntil([&] { return !window_.got.empty(); }, 2000));
  Pump(100);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0}));
  press("ctrl+s");
  press("KP_Add");
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() == 3; }, 2000));
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0, 1, 0}));
}

TEST_F(Hotkeys, ExtraKeysDoNotMatterButAnOffFlagDoes) {
  press("ctrl+shift+r");  // holds Ctrl+R too
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() == 1; }, 2000));
  press("ctrl+shift+t");  // its flag is off
  press("r");             // the modifier is missing
  Pump(150);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0}));
}

TEST_F(Hotkeys, AHeldStartHidesAStopUntilEveryCombinationIsReleased) {
  keys("keydown", "ctrl+r");
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() == 1; }, 2000));
  keys("keydown", "s");  // Ctrl+S is held now too, but Ctrl+R comes first
  Pump(150);
  keys("keyup", "r");  // Ctrl+S alone is still held: the latch holds
  Pump(150);
  keys("keyup", "ctrl+s");
  Pump(50);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0}));
  press("ctrl+s");
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() == 2; }, 2000));
  EXPECT_EQ(window_.got.back(), WPARAM(1));
}

}  // namespace
