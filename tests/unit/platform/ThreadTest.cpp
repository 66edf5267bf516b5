#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>

#include "platform/Thread.h"

namespace {

std::atomic<int> alive{0};

struct SelfFreeing : TThread {
  SelfFreeing() {
    ++alive;
    FreeOnTerminate = true;
    Start();
  }
  ~SelfFreeing() override { --alive; }
  void Execute() override {}
};

// The main window waits for its hotkey thread and the program then ends: the
// application drops the thread's end handler unrun, and the thread must go with it.
TEST(Thread, FreeOnTerminateGoesWithAnEndHandlerThatNeverRuns) {
  auto* thread = new SelfFreeing;
  thread->WaitFor();
  ASSERT_EQ(alive, 1);
  // What the application does with what is still queued for it as it goes.
  QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
  EXPECT_EQ(alive, 0);
}

}  // namespace
