#pragma once
// One connection to the sound server on a threaded main loop. Waits are
// bounded, so an absent or stuck server never holds up the GUI thread; a lost
// connection is made again at the next EnsureConnected.
#include <pulse/pulseaudio.h>

#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sound {

// A source or a sink as the server lists it.
struct DeviceInfo {
  std::string name;
  QString description;
  uint8_t channels = 1;
  pa_volume_t volume = PA_VOLUME_NORM;
  bool mute = false;
  bool available = true;  // false when its active port says it is unavailable
};

enum class DeviceKind { Source, Sink };

// Lock of the main loop; callbacks of the loop run with it held.
class LoopLock {
 public:
  explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
  LoopLock(const LoopLock&) = delete;
  LoopLock& operator=(const LoopLock&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

class PulseClient {
 public:
  static constexpr int kConnectTimeoutMs = 2000;
  static constexpr int kOperationTimeoutMs = 2000;

  // Starts connecting at once, so the server is ready by the time it is asked.
  PulseClient();
  ~PulseClient();
  PulseClient(const PulseClient&) = delete;
  PulseClient& operator=(const PulseClient&) = delete;

  // Connects when not connected (never spawns a server). True when ready.
  bool EnsureConnected();
  bool Connected() const;
  // The server's error code of the last failure, never 0.
  int LastError() const;

  pa_threaded_mainloop* Loop() const { return loop_; }
  pa_context* Context() const { return context_; }

  // Lists of the server, and the names of its default sink and source.
  bool List(DeviceKind kind, std::vector<DeviceInfo>& out);
  bool Defaults(std::string& sink, std::string& source);
  // One device by name ("@DEFAULT_SINK@" and "@DEFAULT_SOURCE@" work too).
  bool Get(DeviceKind kind, const std::string& name, DeviceInfo& out);
  bool SetVolume(DeviceKind kind, const std::string& name, int channels, pa_volume_t volume);
  bool SetMute(DeviceKind kind, const std::string& name, bool mute);

  // Waits until done() holds, with the loop unlocked; the loop's callbacks
  // wake the waiter through Notify. False on time-out.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs);
  void Notify();

 private:
  // Starts an operation under the lock and waits for it; the callback of the
  // operation must call Notify after setting *finished.
  bool RunOperation(const std::function<pa_operation*(pa_context*)>& start, const bool& finished);
  // Starts a connection unless one is ready or on its way; with the loop locked.
  void StartConnecting();
  void Disconnect();
  static void OnContextState(pa_context* c, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  int lastError_ = PA_ERR_CONNECTIONREFUSED;
  std::mutex waitMutex_;
  std::condition_variable waitCv_;
  std::uint64_t notified_ = 0;  // counts Notify calls, under waitMutex_
};

// The sample format the controls use: 16-bit values at the given rate and channels.
pa_sample_spec SampleSpec(int rate, int channels);

}  // namespace sound
