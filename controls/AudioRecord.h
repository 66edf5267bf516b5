#pragma once
// The record control: capture from the sound server into blocks.
#include <QString>
#include <cstdint>
#include <functional>

#include "controls/Control.h"
#include "controls/SampleBlock.h"
#include "platform/Types.h"

class TAudioRecord : public TControl {
 public:
  static constexpr const char* CLSID = "{113EFC5A-52AE-4549-AC7A-31DEB2F789DB}";
  static constexpr const char* ModuleName = "SonelAudioRecord";

  // Capture runs: OnEndBlockRecord per full block, OnTimer now and then. Also resumes after StopCapture.
  virtual void StartCapture() = 0;
  // Capture stops; harmless when none runs.
  virtual void StopCapture() = 0;
  // Blocks come in this format: the record file's StreamFormat pair (rate, channels).
  virtual void SetCaptureFormat(int A, int B) = 0;
  // The block just completed; called once per OnEndBlockRecord, in the same order.
  virtual TSampleBlock GetRecordedBlock() = 0;
  // Values in Ms milliseconds of the capture format.
  virtual int GetBufferSizeFor(int Ms) = 0;
  // The latest Count values captured, for the view.
  virtual TSampleBlock GetDisplayData(int Count) = 0;

  // Current input device; setting it makes devInputAvailable report on it.
  virtual int16_t devInput() const = 0;
  virtual void setDevInput(int16_t value) = 0;
  virtual bool devInputAvailable() const = 0;
  // Highest device index; below 0 when there is none.
  virtual int16_t devInputHigh() const = 0;
  // Current record line, the one the src* properties below refer to.
  virtual int16_t srcInput() const = 0;
  virtual void setSrcInput(int16_t value) = 0;
  virtual bool srcInputAvailable() const = 0;
  virtual QString srcInputName() const = 0;
  // Volume of the current line, 0..65535.
  virtual int srcVolume() const = 0;
  virtual void setSrcVolume(int value) = 0;
  // Writing True makes the current line the one that capture reads.
  virtual bool srcSelect() const = 0;
  virtual void setSrcSelect(bool value) = 0;
  // Highest line index; the program lists lines 0 to it, none when below 1.
  virtual int16_t srcInputHigh() const = 0;
  // Capture block length in values.
  virtual int BufferSize() const = 0;
  virtual void setBufferSize(int value) = 0;

  virtual bool HighPassFilterEnabled() const = 0;
  virtual void setHighPassFilterEnabled(bool value) = 0;
  virtual bool LowPassFilterEnabled() const = 0;
  virtual void setLowPassFilterEnabled(bool value) = 0;
  virtual bool NotchFilterEnabled() const = 0;
  virtual void setNotchFilterEnabled(bool value) = 0;
  virtual float HighPassFilterFrequency() const = 0;
  virtual void setHighPassFilterFrequency(float value) = 0;
  virtual float LowPassFilterFrequency() const = 0;
  virtual void setLowPassFilterFrequency(float value) = 0;
  virtual float NotchFilterFrequency() const = 0;
  virtual void setNotchFilterFrequency(float value) = 0;

  // Events, always raised on the GUI thread through the event loop.
  std::function<void(TAudioRecord* ASender, int nBlock)> OnEndBlockRecord;
  // While capturing; levels are per-channel peaks 0..100 of the last interval.
  std::function<void(TAudioRecord* ASender, int CurrentSamples, int LevelLeft, int LevelRight)> OnTimer;
  std::function<void(TAudioRecord* ASender, TOleEnum Code)> OnError;
};
