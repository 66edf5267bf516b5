#pragma once
// Raising a control's events on the GUI thread through the event loop. Each
// run of a control has a generation; a queued event of an earlier generation
// is dropped, so nothing reaches the program after a stop or after the
// control is gone (the context object goes with it, and its queued calls too).
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/System.h"

namespace sound {

class GuiEvents {
 public:
  GuiEvents() : context_(std::make_unique<QObject>()) {}

  QObject* Context() const { return context_.get(); }
  uint64_t Generation() const { return generation_.load(); }
  // Starts a new generation: everything queued before is dropped.
  uint64_t NextGeneration() { return ++generation_; }

  // Queues fn for the GUI thread; any thread may call this.
  void Post(std::function<void()> fn) {
    const uint64_t gen = generation_.load();
    RunOnThreadOf(context_.get(), [this, gen, fn = std::move(fn)] {
      if (gen == generation_.load()) fn();
    });
  }

 private:
  std::unique_ptr<QObject> context_;
  std::atomic<uint64_t> generation_{0};
};

}  // namespace sound
