#include "engine/sound/PulseClient.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>

namespace sound {

pa_sample_spec SampleSpec(int rate, int channels) {
  pa_sample_spec sampleFormat;
  sampleFormat.format = PA_SAMPLE_S16LE;
  sampleFormat.rate = uint32_t(rate);
  sampleFormat.channels = uint8_t(channels);
  return sampleFormat;
}

PulseClient::PulseClient() {
  loop_ = pa_threaded_mainloop_new();
  pa_threaded_mainloop_set_name(loop_, "cantora-sound");
  pa_threaded_mainloop_start(loop_);
  LoopLock lock(loop_);
  StartConnecting();
}

PulseClient::~PulseClient() {
  {
    LoopLock lock(loop_);
    Disconnect();
  }
  pa_threaded_mainloop_stop(loop_);
  pa_threaded_mainloop_free(loop_);
}

void PulseClient::Notify() {
  {
    std::lock_guard<std::mutex> g(waitMutex_);
    ++notified_;
  }
  waitCv_.notify_all();
}

bool PulseClient::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    // Noted before the check: a notification that comes between the check and
    // the wait ends the wait at once instead of being missed.
    std::uint64_t seen = 0;
    {
      std::lock_guard<std::mutex> g(waitMutex_);
      seen = notified_;
    }
    {
      LoopLock lock(loop_);
      if (done()) return true;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    // Slices, for changes that come without a notification.
    std::unique_lock<std::mutex> g(waitMutex_);
    waitCv_.wait_until(g, std::min(deadline, now + std::chrono::milliseconds(2)), [&] { return notified_ != seen; });
  }
}

void PulseClient::OnContextState(pa_context*, void* self) { static_cast<PulseClient*>(self)->Notify(); }

void PulseClient::Disconnect() {
  if (!context_) return;
  pa_context_set_state_callback(context_, nullptr, nullptr);
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  context_ = nullptr;
}

bool PulseClient::Connected() const {
  LoopLock lock(loop_);
  return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY;
}

int PulseClient::LastError() const { return lastError_ ? lastError_ : PA_ERR_UNKNOWN; }

void PulseClient::StartConnecting() {
  if (context_) {
    const pa_context_state_t st = pa_context_get_state(context_);
    if (PA_CONTEXT_IS_GOOD(st)) return;  // ready, or on its way
    lastError_ = pa_context_errno(context_);
    Disconnect();
  }
  pa_proplist* props = pa_proplist_new();
  pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Cantora Audio Recorder");
  context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Cantora Audio Recorder", props);
  pa_proplist_free(props);
  if (!context_) return;
  pa_context_set_state_callback(context_, &PulseClient::OnContextState, this);
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    lastError_ = pa_context_errno(context_);
    Disconnect();
  }
}

bool PulseClient::EnsureConnected() {
  {
    LoopLock lock(loop_);
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY) return true;
    StartConnecting();
    if (!context_) return false;
  }
  const bool settled = WaitFor(
      [this] {
        const pa_context_state_t st = pa_context_get_state(context_);
        return st == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(st);
      },
      kConnectTimeoutMs);
  LoopLock lock(loop_);
  if (settled && pa_context_get_state(context_) == PA_CONTEXT_READY) return true;
  lastError_ = settled ? pa_context_errno(context_) : PA_ERR_TIMEOUT;
  Disconnect();
  return false;
}

bool PulseClient::RunOperation(const std::function<pa_operation*(pa_context*)>& start, const bool& finished) {
  if (!EnsureConnected()) return false;
  pa_operation* op = nullptr;
  {
    LoopLock lock(loop_);
    op = start(context_);
    if (!op) {
      lastError_ = pa_context_errno(context_);
      return false;
    }
  }
  const bool done =
      WaitFor([&] { return finished || pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, kOperationTimeoutMs);
  LoopLock lock(loop_);
  if (!done) pa_operation_cancel(op);
  pa_operation_unref(op);
  return done && finished;
}

namespace {

struct ListRequest {
  PulseClient* client;
  std::vector<DeviceInfo>* out;
  bool finished = false;
};

template <class Info>
void Collect(const Info* i, int eol, ListRequest* r) {
  if (eol || !i) {
    r->finished = eol > 0;
    if (eol) r->client->Notify();
    return;
  }
  DeviceInfo d;
  d.name = i->name ? i->name : "";
  d.description = QString::fromUtf8(i->description ? i->description : i->name);
  d.channels = i->volume.channels ? i->volume.channels : 1;
  d.volume = pa_cvolume_max(&i->volume);
  d.mute = i->mute != 0;
  d.available = !(i->active_port && i->active_port->available == PA_PORT_AVAILABLE_NO);
  r->out->push_back(std::move(d));
}

void SourceCb(pa_context*, const pa_source_info* i, int eol, void* u) { Collect(i, eol, static_cast<ListRequest*>(u)); }
void SinkCb(pa_context*, const pa_sink_info* i, int eol, void* u) { Collect(i, eol, static_cast<ListRequest*>(u)); }

struct ServerRequest {
  PulseClient* client = nullptr;
  std::string sink, source;
  bool finished = false;
};

void ServerCb(pa_context*, const pa_server_info* i, void* u) {
  auto* r = static_cast<ServerRequest*>(u);
  if (i) {
    r->sink = i->default_sink_name ? i->default_sink_name : "";
    r->source = i->default_source_name ? i->default_source_name : "";
    r->finished = true;
  }
  r->client->Notify();
}

struct SuccessRequest {
  PulseClient* client;
  bool finished = false;
};

void SuccessCb(pa_context*, int success, void* u) {
  auto* r = static_cast<SuccessRequest*>(u);
  r->finished = success != 0;
  r->client->Notify();
}

}  // namespace

bool PulseClient::List(DeviceKind kind, std::vector<DeviceInfo>& out) {
  out.clear();
  ListRequest r{this, &out};
  const bool ok = RunOperation(
      [&](pa_context* c) {
        return kind == DeviceKind::Source ? pa_context_get_source_info_list(c, SourceCb, &r)
                                          : pa_context_get_sink_info_list(c, SinkCb, &r);
      },
      r.finished);
  if (!ok) out.clear();
  return ok;
}

bool PulseClient::Get(DeviceKind kind, const std::string& name, DeviceInfo& out) {
  std::vector<DeviceInfo> found;
  ListRequest r{this, &found};
  const bool ok = RunOperation(
      [&](pa_context* c) {
        return kind == DeviceKind::Source ? pa_context_get_source_info_by_name(c, name.c_str(), SourceCb, &r)
                                          : pa_context_get_sink_info_by_name(c, name.c_str(), SinkCb, &r);
      },
      r.finished);
  if (!ok || found.empty()) return false;
  out = found.front();
  return true;
}

bool PulseClient::Defaults(std::string& sink, std::string& source) {
  ServerRequest r;
  r.client = this;
  if (!RunOperation([&](pa_context* c) { return pa_context_get_server_info(c, ServerCb, &r); }, r.finished))
    return false;
  sink = r.sink;
  source = r.source;
  return true;
}

bool PulseClient::SetVolume(DeviceKind kind, const std::string& name, int channels, pa_volume_t volume) {
  pa_cvolume cv;
  pa_cvolume_set(&cv, unsigned(channels < 1 ? 1 : channels), volume);
  SuccessRequest r{this};
  return RunOperation(
      [&](pa_context* c) {
        return kind == DeviceKind::Source ? pa_context_set_source_volume_by_name(c, name.c_str(), &cv, SuccessCb, &r)
                                          : pa_context_set_sink_volume_by_name(c, name.c_str(), &cv, SuccessCb, &r);
      },
      r.finished);
}

bool PulseClient::SetMute(DeviceKind kind, const std::string& name, bool mute) {
  SuccessRequest r{this};
  return RunOperation(
      [&](pa_context* c) {
        return kind == DeviceKind::Source ? pa_context_set_source_mute_by_name(c, name.c_str(), mute, SuccessCb, &r)
                                          : pa_context_set_sink_mute_by_name(c, name.c_str(), mute, SuccessCb, &r);
      },
      r.finished);
}

}  // namespace sound
