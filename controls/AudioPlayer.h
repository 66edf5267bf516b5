#pragma once
// The playback control, fed with blocks. Feeding order the program relies on:
// the first OnRequestOnLoadBlock comes after StartPlay has returned; each
// OnRequestOnLoadBlock or OnEndBlockPlay is answered with one QueueBlock; an
// empty block marks the end and OnEndPlay follows once everything before it has
// been heard; no event comes after StopPlay, and no OnTimer while stopped.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "controls/Control.h"
#include "controls/SampleBlock.h"
#include "platform/Types.h"

class TAudioPlayer : public TControl {
 public:
  static constexpr const char* CLSID = "{4A87027D-927D-4123-958D-8D60F03C6666}";
  static constexpr const char* ModuleName = "SonelAudioPlayer";

  // Output starts and asks for data; LastPlayError 0 on success.
  virtual void StartPlay() = 0;
  // Output stops, no further events; harmless when stopped.
  virtual void StopPlay() = 0;
  virtual void QueueBlock(const TSampleBlock& Block) = 0;
  // The queued blocks come in this format (first, second of a StreamFormat).
  virtual void SetPlayFormat(int A, int B) = 0;
  // Values in Ms milliseconds of the play format.
  virtual int GetBufferSizeFor(int Ms) = 0;
  // Duration of Samples sample frames in milliseconds.
  virtual int SamplesToMs(int Samples) = 0;
  // Twelve gains in dB (-15..15), band 1 first.
  virtual void SetEqualizerBands(const std::array<float, 12>& Bands) = 0;
  // The latest Count values heard.
  virtual TSampleBlock GetDisplayData(int Count) = 0;

  // Sample frames heard since the last StartPlay.
  virtual int PlayedSamples() const = 0;
  // The current output line is the one to use (the server's default).
  virtual bool srcOutputPreferred() const = 0;
  virtual int16_t TimerInterval() const = 0;
  virtual void setTimerInterval(int16_t value) = 0;
  virtual bool TimerEnabled() const = 0;
  virtual void setTimerEnabled(bool value) = 0;
  virtual int16_t devOutput() const = 0;
  virtual void setDevOutput(int16_t value) = 0;
  virtual int16_t devOutputHigh() const = 0;
  // Result of the last StartPlay; not 0 = it failed.
  virtual TOleEnum LastPlayError() const = 0;
  virtual bool EqualizerEnabled() const = 0;
  virtual void setEqualizerEnabled(bool value) = 0;
  virtual int16_t srcOutput() const = 0;
  virtual void setSrcOutput(int16_t value) = 0;
  // Highest line index; no line is chosen when below 1.
  virtual int16_t srcOutputHigh() const = 0;
  // Volume (0..65535) and mute of the current output line.
  virtual int srcVolume() const = 0;
  virtual void setSrcVolume(int value) = 0;
  virtual bool srcMute() const = 0;
  virtual void setSrcMute(bool value) = 0;

  // Events, always raised on the GUI thread through the event loop.
  std::function<void(TAudioPlayer* Sender)> OnRequestOnLoadBlock;
  std::function<void(TAudioPlayer* Sender)> OnEndBlockPlay;
  std::function<void(TAudioPlayer* Sender)> OnEndPlay;
  // While output runs: frames heard since StartPlay, levels 0..100.
  std::function<void(TAudioPlayer* ASender, int CurrentSamples, int LevelLeft, int LevelRight)> OnTimer;
  std::function<void(TAudioPlayer* ASender, TOleEnum Code)> OnError;
};
