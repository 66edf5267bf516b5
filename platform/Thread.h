#pragma once
// A worker thread with a stop request, in the shape the windows use:
// Execute runs on the thread; Terminate asks it to end (it looks at Terminated);
// OnTerminate runs on the GUI thread after Execute returns. With FreeOnTerminate
// the object deletes itself after OnTerminate, or when the application ends
// with the end handler still queued. WaitFor blocks until Execute has returned
// (the end handler may still be queued).
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class TThread {
 public:
  // The thread runs once Start() is called: a derived class calls it at the end
  // of its constructor when it starts at once, so Execute never sees a half-made object.
  TThread();
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  void Start();
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  bool Finished() const { return finished_.load(); }
  void WaitFor();

  bool FreeOnTerminate = false;
  std::function<void(TThread* Sender)> OnTerminate;

 protected:
  virtual void Execute() = 0;

 private:
  struct FreeWhenAsked {
    void operator()(TThread* thread) const;
  };
  void run();

  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable done_;
  QObject* guiContext_ = nullptr;  // receiver on the GUI thread for the end handler
  bool started_ = false;
};
