// The threads of the program: ending on request, the end handler on the GUI
// thread, and those that free themselves.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <atomic>

#include "platform/System.h"
#include "platform/Thread.h"
#include "tests/support/TestSupport.h"

using testing_support::WaitUntil;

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

class CountingThread : public TThread {
 public:
  std::atomic<int> polls{0};
  explicit CountingThread() { Start(); }

 protected:
  void Execute() override {
    while (!Terminated()) {
      ++polls;
      Sleep(1);
    }
  }
};

TEST(Thread, EndsOnRequestAndRunsItsEndHandlerOnTheGuiThread) {
  auto* t = new CountingThread;
  bool endedOnGui = false;
  t->OnTerminate = [&](TThread*) { endedOnGui = QThread::currentThread() == qApp->thread(); };
  ASSERT_TRUE(WaitUntil([&] { return t->polls > 5; }, 2000));
  t->Terminate();
  t->WaitFor();
  EXPECT_TRUE(t->Finished());
  EXPECT_TRUE(WaitUntil([&] { return endedOnGui; }, 2000));
  delete t;
}

TEST(Thread, FreeOnTerminateDeletesItself) {
  new SelfFreeing;
  EXPECT_TRUE(WaitUntil([] { return alive == 0; }, 2000));
}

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
