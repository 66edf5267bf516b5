#pragma once
// The record control on the sound server: capture into blocks of BufferSize
// values, handed out in order, with filters and peak levels.
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

#include "controls/AudioRecord.h"
#include "engine/dsp/Biquad.h"
#include "engine/dsp/PeakLevel.h"
#include "engine/sound/GuiEvents.h"
#include "engine/sound/Lines.h"
#include "engine/sound/PulseClient.h"
#include "engine/sound/SampleHistory.h"

namespace sound {

class AudioRecordControl : public TAudioRecord {
 public:
  static constexpr int kTimerIntervalMs = 50;
  static constexpr int kFragmentMs = 40;

  AudioRecordControl();
  ~AudioRecordControl() override;

  void StartCapture() override;
  void StopCapture() override;
  void SetCaptureFormat(int A, int B) override;
  TSampleBlock GetRecordedBlock() override;
  int GetBufferSizeFor(int Ms) override;
  TSampleBlock GetDisplayData(int Count) override;

  int16_t devInput() const override { return devInput_; }
  void setDevInput(int16_t value) override { devInput_ = value; }
  bool devInputAvailable() const override;
  int16_t devInputHigh() const override;
  int16_t srcInput() const override { return srcInput_; }
  void setSrcInput(int16_t value) override { srcInput_ = value; }
  bool srcInputAvailable() const override;
  QString srcInputName() const override;
  int srcVolume() const override;
  void setSrcVolume(int value) override;
  bool srcSelect() const override { return srcInput_ == selectedLine_; }
  void setSrcSelect(bool value) override;
  int16_t srcInputHigh() const override;
  int BufferSize() const override { return bufferSize_; }
  void setBufferSize(int value) override;

  bool HighPassFilterEnabled() const override { return highPassOn_; }
  void setHighPassFilterEnabled(bool value) override;
  bool LowPassFilterEnabled() const override { return lowPassOn_; }
  void setLowPassFilterEnabled(bool value) override;
  bool NotchFilterEnabled() const override { return notchOn_; }
  void setNotchFilterEnabled(bool value) override;
  float HighPassFilterFrequency() const override { return highPassHz_; }
  void setHighPassFilterFrequency(float value) override;
  float LowPassFilterFrequency() const override { return lowPassHz_; }
  void setLowPassFilterFrequency(float value) override;
  float NotchFilterFrequency() const override { return notchHz_; }
  void setNotchFilterFrequency(float value) override;

  // For the load measurements: times the server dropped data it could not hand over.
  int Overruns() const;
  bool Capturing() const { return stream_ != nullptr; }

 private:
  void EnsureLines() const;
  void ApplyFilters();  // with the loop locked
  void ReadAvailable(pa_stream* s);
  void Consume(int16_t* values, std::size_t count);
  void FailCapture(int code);
  void DeliverBlock();
  void Tick();
  void CloseStream();
  static void OnRead(pa_stream* s, size_t, void* self);
  static void OnState(pa_stream* s, void* self);
  static void OnOverflow(pa_stream* s, void* self);

  mutable PulseClient client_;
  mutable Lines lines_{DeviceKind::Source};
  GuiEvents events_;
  QTimer* timer_;

  int rate_ = 44100, channels_ = 2;
  int bufferSize_ = 44100 * 2 / 5;
  int16_t devInput_ = 0, srcInput_ = 0;
  int selectedLine_ = 0;
  std::string selectedDevice_;  // the server's name of the selected line; empty: the default
  bool highPassOn_ = false, lowPassOn_ = false, notchOn_ = false;
  float highPassHz_ = 100, lowPassHz_ = 8000, notchHz_ = 50;

  // Used on the loop's thread, or with the loop locked.
  pa_stream* stream_ = nullptr;
  int streamRate_ = 44100, streamChannels_ = 2;
  std::size_t blockSize_ = 0;
  std::vector<int16_t> partial_;
  std::vector<float> work_;
  dsp::SwitchableFilter highPass_, lowPass_, notch_;
  int overruns_ = 0;
  bool failed_ = false;
  bool starting_ = false;  // StartCapture reports a failure to connect itself

  // Shared between the loop's thread and the GUI thread.
  mutable std::mutex mutex_;
  std::deque<TSampleBlock> blocks_;
  SampleHistory history_;
  dsp::PeakMeter meter_;
  int64_t frames_ = 0;
  int blockNumber_ = 0;
};

}  // namespace sound
