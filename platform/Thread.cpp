#include "Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

TThread::TThread() : guiContext_(QCoreApplication::instance()) {}

TThread::~TThread() {
  if (thread_.joinable()) {
    if (thread_.get_id() == std::this_thread::get_id())
      thread_.detach();
    else
      thread_.join();
  }
}

void TThread::Start() {
  std::lock_guard lock(mutex_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] { run(); });
}

void TThread::run() {
  try {
    Execute();
  } catch (const std::exception&) {
    // An escaped error ends the thread, as it would end a worker anywhere.
  }
  {
    std::lock_guard lock(mutex_);
    finished_.store(true);
  }
  done_.notify_all();
  if (guiContext_) {
    QMetaObject::invokeMethod(
        guiContext_,
        [this] {
          if (OnTerminate) OnTerminate(this);
          if (FreeOnTerminate) delete this;
        },
        Qt::QueuedConnection);
  } else if (FreeOnTerminate) {
    thread_.detach();
    delete this;
  }
}

void TThread::WaitFor() {
  {
    std::unique_lock lock(mutex_);
    if (!started_) return;
    done_.wait(lock, [this] { return finished_.load(); });
  }
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}
