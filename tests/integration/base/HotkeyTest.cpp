#include <gtest/gtest.h>

#include <QProcess>

#include "base/GlobeVar.h"
#include "base/HotkeyDetect.h"
#include "platform/Forms.h"
#include "platform/KeyState.h"
#include "platform/System.h"
#include "tests/support/TestSupport.h"

// After Qt: Xlib defines Status and Bool as macros.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <thread>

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

void xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  ASSERT_TRUE(p.waitForFinished(5000));
  ASSERT_EQ(p.exitCode(), 0);
}

void keys(const char* action, const char* combo) { xdotool({QString::fromLatin1(action), QString::fromLatin1(combo)}); }

// Taps as fast as xdotool can send them: down and up with no pause between.
void taps(const QStringList& combos) { xdotool(QStringList{"key", "--delay", "0"} + combos); }

// Another X client with a window of its own that takes the keyboard focus,
// and with `grab` the whole keyboard, as an open menu does.
class OtherClient {
 public:
  explicit OtherClient(bool grab) : dpy_(XOpenDisplay(nullptr)) {
    if (!dpy_) return;
    win_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 200, 200, 0, 0, 0);
    XMapRaised(dpy_, win_);
    XSync(dpy_, False);
    XSetInputFocus(dpy_, win_, RevertToPointerRoot, CurrentTime);
    grabbed_ = grab && XGrabKeyboard(dpy_, win_, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    XSync(dpy_, False);
  }
  ~OtherClient() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  bool HasFocus() const {
    if (!dpy_) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus == win_;
  }
  bool Grabbed() const { return grabbed_; }
  // Presses and releases each chord while holding the server, so that all of
  // it has happened before any other client can ask for the key state.
  void TapAtOnce(const std::vector<std::vector<KeySym>>& chords) {
    XGrabServer(dpy_);
    for (const auto& chord : chords) {
      for (KeySym k : chord) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, k), True, CurrentTime);
      for (auto k = chord.rbegin(); k != chord.rend(); ++k)
        XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, *k), False, CurrentTime);
    }
    XUngrabServer(dpy_);
    XSync(dpy_, False);
  }

 private:
  Display* dpy_;
  Window win_ = 0;
  bool grabbed_ = false;
};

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
    start();
  }
  // Returns once the thread has read the keyboard: from then on it sees every change.
  void start() {
    const long reads = KeyStateReads();
    detector_ = new THotkeyDetector(window_.Handle());
    ASSERT_TRUE(WaitUntil([&] { return KeyStateReads() > reads; }, 2000));
  }
  void TearDown() override {
    stop();
    GlobeVarFinalize();
  }
  void stop() {
    if (detector_) {
      detector_->Terminate();
      detector_->WaitFor();
      Pump(20);  // the end handler frees it
      detector_ = nullptr;
    }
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

TEST_F(Hotkeys, ShortTapsAreEachSeenOnceInOrder) {
  taps({"ctrl+r", "ctrl+s", "KP_Add", "ctrl+shift+t", "ctrl+r", "ctrl+r"});
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() >= 5; }, 2000));
  Pump(100);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0, 1, 0, 0, 0}));
}

TEST_F(Hotkeys, TapsOverBeforeItCouldAskAreStillSeen) {
  OtherClient other(false);
  other.TapAtOnce({{XK_Control_L, XK_r}, {XK_Control_L, XK_s}, {XK_KP_Add}});
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() >= 3; }, 2000));
  Pump(50);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{0, 1, 0}));
}

TEST_F(Hotkeys, KeysReachItWhileAnotherClientHasTheFocusOrTheKeyboard) {
  for (bool grab : {false, true}) {
    SCOPED_TRACE(grab ? "grab" : "focus");
    window_.got.clear();
    OtherClient other(grab);
    ASSERT_TRUE(other.HasFocus());
    ASSERT_EQ(other.Grabbed(), grab);
    press("ctrl+r");
    taps({"ctrl+s"});
    ASSERT_TRUE(WaitUntil([&] { return window_.got.size() >= 2; }, 2000));
    Pump(50);
    EXPECT_EQ(window_.got, (std::vector<WPARAM>{0, 1}));
  }
}

TEST_F(Hotkeys, AKeyHeldWhenTheThreadStartsIsDown) {
  stop();
  keys("keydown", "ctrl+s");
  start();
  const bool seen = WaitUntil([&] { return !window_.got.empty(); }, 2000);
  keys("keyup", "ctrl+s");
  ASSERT_TRUE(seen);
  Pump(50);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{1}));
}

TEST_F(Hotkeys, AFlagTurnedOnWhileItsKeysAreHeldCountsWithoutAnotherKey) {
  keys("keydown", "ctrl+shift+t");
  Pump(100);
  EXPECT_TRUE(window_.got.empty());  // its flag is off
  StoreFlag(TGlobeVar.FStopUse2, true);
  const bool seen = WaitUntil([&] { return !window_.got.empty(); }, 2000);
  keys("keyup", "ctrl+shift+t");
  ASSERT_TRUE(seen);
  EXPECT_EQ(window_.got, (std::vector<WPARAM>{1}));
}

TEST_F(Hotkeys, AnIdleKeyboardIsNotRead) {
  press("ctrl+r");
  ASSERT_TRUE(WaitUntil([&] { return window_.got.size() == 1; }, 2000));
  Pump(50);
  const long before = KeyStateReads();
  Pump(500);
  // Asking the server every millisecond would be about 500 reads.
  EXPECT_LE(KeyStateReads() - before, 2);
}

// What the hotkey thread does on a server without XInput 2.1 (one this machine
// cannot make): the keyboard is asked about, and every change is still seen.
TEST(KeyWatcher, WithoutRawKeyEventsItAsksTheServerAndSeesEachChange) {
  CANTORA_REQUIRE_DISPLAY();
  TKeyWatcher watcher(false);
  const auto changeTo = [&](bool down) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < deadline) {
      watcher.WaitForKeyChange(100);
      if (watcher.Down(17) == down) return true;
    }
    return false;
  };
  ASSERT_FALSE(watcher.Down(17));
  keys("keydown", "ctrl");
  EXPECT_TRUE(changeTo(true)) << "the press was not seen";
  keys("keyup", "ctrl");
  EXPECT_TRUE(changeTo(false)) << "the release was not seen";
  // With no change each wait is one question to the server, a millisecond long.
  const long before = KeyStateReads();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(watcher.WaitForKeyChange(100));
  EXPECT_EQ(KeyStateReads() - before, 5);
}

TEST(HotkeyThread, EndsSoonAfterItIsAskedTo) {
  CANTORA_REQUIRE_DISPLAY();
  GlobeVarInitialize();
  Receiver window;
  auto* detector = new THotkeyDetector(window.Handle());
  Pump(50);
  detector->Terminate();
  // Not pumped meanwhile: the end handler, which frees it, waits on the GUI thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!detector->Finished() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool ended = detector->Finished();
  if (!ended) taps({"shift"});  // wakes it, so that the wait below ends
  EXPECT_TRUE(ended) << "the thread waits for a key after it was asked to end";
  detector->WaitFor();
  Pump(20);
  GlobeVarFinalize();
}

}  // namespace
