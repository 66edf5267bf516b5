#pragma once
// The playback control on the sound server, fed with blocks. It asks for
// blocks until about a second is waiting, reports each block once it has been
// heard, and counts positions by what is audible, not by what was written.
#include <QTimer>
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "controls/AudioPlayer.h"
#include "engine/dsp/Equalizer.h"
#include "engine/sound/GuiEvents.h"
#include "engine/sound/Lines.h"
#include "engine/sound/PulseClient.h"
#include "engine/sound/SampleHistory.h"

namespace sound {

class AudioPlayerControl : public TAudioPlayer {
 public:
  static constexpr int kAheadMs = 1000;                 // sound kept waiting in the control
  static constexpr int kServerMs = 250;                 // sound kept in the server's buffer
  static constexpr int kPumpMs = 40;                    // how often heard blocks are looked for
  static constexpr int64_t kMaxInterpolateUs = 200000;  // no further ahead of its last word

  AudioPlayerControl();
  ~AudioPlayerControl() override;

  void StartPlay() override;
  void StopPlay() override;
  void QueueBlock(const TSampleBlock& Block) override;
  void SetPlayFormat(int A, int B) override;
  int GetBufferSizeFor(int Ms) override;
  int SamplesToMs(int Samples) override;
  void SetEqualizerBands(const std::array<float, 12>& Bands) override;
  TSampleBlock GetDisplayData(int Count) override;

  int PlayedSamples() const override;
  bool srcOutputPreferred() const override;
  int16_t TimerInterval() const override { return timerInterval_; }
  void setTimerInterval(int16_t value) override;
  bool TimerEnabled() const override { return timerEnabled_; }
  void setTimerEnabled(bool value) override;
  int16_t devOutput() const override { return devOutput_; }
  void setDevOutput(int16_t value) override { devOutput_ = value; }
  int16_t devOutputHigh() const override;
  TOleEnum LastPlayError() const override { return lastPlayError_; }
  bool EqualizerEnabled() const override { return equalizerOn_; }
  void setEqualizerEnabled(bool value) override;
  int16_t srcOutput() const override { return srcOutput_; }
  void setSrcOutput(int16_t value) override { srcOutput_ = value; }
  int16_t srcOutputHigh() const override;
  int srcVolume() const override;
  void setSrcVolume(int value) override;
  bool srcMute() const override;
  void setSrcMute(bool value) override;

  // For the load measurements: times the server ran out of sound before the end.
  int Underruns() const;
  bool Playing() const { return stream_ != nullptr; }

 private:
  struct Pending {
    std::vector<int16_t> values;
    std::size_t offset = 0;  // values already written
  };

  void EnsureLines() const;
  int64_t HeardFrames() const;  // with the loop locked
  void WriteAvailable();        // with the loop locked
  void Pump();
  void Tick();
  void CloseStream();
  void UpdateTimer();
  static void OnWrite(pa_stream* s, size_t, void* self);
  static void OnState(pa_stream* s, void* self);
  static void OnUnderflow(pa_stream* s, void* self);
  static void OnDrained(pa_stream* s, int success, void* self);

  mutable PulseClient client_;
  mutable Lines lines_{DeviceKind::Sink};
  GuiEvents events_;
  QTimer* pump_;
  QTimer* timer_;

  int rate_ = 44100, channels_ = 2;
  int16_t timerInterval_ = 50;
  bool timerEnabled_ = true;
  int16_t devOutput_ = 0, srcOutput_ = 0;
  TOleEnum lastPlayError_ = 0;
  bool equalizerOn_ = false;
  std::array<float, 12> bands_{};

  // GUI thread only.
  int outstanding_ = 0;  // requests and heard blocks not yet answered with a block
  bool endRaised_ = false;
  int64_t levelFrom_ = 0;
  unsigned pumpTicks_ = 0;

  // With the loop locked.
  pa_stream* stream_ = nullptr;
  int streamRate_ = 44100, streamChannels_ = 2;
  dsp::Equalizer equalizer_;
  std::deque<Pending> pending_;
  std::deque<int64_t> blockEnds_;  // frame positions where queued blocks end, not yet heard
  int64_t queuedValues_ = 0, writtenValues_ = 0;
  mutable int64_t heard_ = 0;
  bool endQueued_ = false, draining_ = false, drained_ = false, failed_ = false;
  int underruns_ = 0;
  SampleHistory history_;
  std::vector<std::vector<int16_t>> spare_;  // buffers of played blocks, used again
  std::vector<int16_t> scratch_;
  std::vector<float> work_;
};

}  // namespace sound
