#include "Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>
#include <memory>

void TThread::FreeWhenAsked::operator()(TThread* thread) const {
  if (thread->FreeOnTerminate) delete thread;
}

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
    // The end handler holds the thread: a thread that frees itself goes with
    // the handler once it has run, or when the application drops it unrun
    // (it went first).
    std::unique_ptr<TThread, FreeWhenAsked> self(this);
    QMetaObject::invokeMethod(
        guiContext_,
        [self = std::move(self)] {
          if (self->OnTerminate) self->OnTerminate(self.get());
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
