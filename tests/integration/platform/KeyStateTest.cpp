// Key state as the X server of the test display reports it, keys pressed by xdotool.
#include <gtest/gtest.h>

#include <QProcess>
#include <atomic>
#include <thread>

#include "platform/KeyState.h"
#include "platform/System.h"
#include "tests/support/TestSupport.h"

namespace {

bool xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  return p.waitForFinished(5000) && p.exitCode() == 0;
}

TEST(KeyState, FollowsTheXServer) {
  CANTORA_REQUIRE_DISPLAY();
  std::atomic<int> ctrl{0}, r{0}, other{0};
  auto poll = [&] {
    // Polled from a thread of its own, as the hotkey thread does.
    std::thread t([&] {
      ctrl = GetAsyncKeyState(VK_CONTROL) & 0x8000 ? 1 : 0;
      r = GetAsyncKeyState('R') & 0x8000 ? 1 : 0;
      other = GetAsyncKeyState('S') & 0x8000 ? 1 : 0;
    });
    t.join();
  };
  ASSERT_TRUE(xdotool({"keydown", "ctrl+r"}));
  Sleep(30);
  poll();
  EXPECT_EQ(ctrl, 1);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(other, 0);
  ASSERT_TRUE(xdotool({"keyup", "ctrl+r"}));
  Sleep(30);
  poll();
  EXPECT_EQ(ctrl, 0);
  EXPECT_EQ(r, 0);
  // Every key of the hotkey lists maps to a key of the X keyboard.
  ASSERT_TRUE(xdotool({"keydown", "KP_Add"}));
  Sleep(30);
  EXPECT_TRUE(GetAsyncKeyState(107) & 0x8000);
  ASSERT_TRUE(xdotool({"keyup", "KP_Add"}));
}

}  // namespace
