#pragma once
// Scripted audio controls for window tests: they register under the real
// CLSIDs and let a test choose lines, levels, blocks and error codes.
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "controls/Controls.h"

namespace fakes {

struct FakeLine {
  QString name;
  bool available = true;
  int volume = 0;
  bool mute = false;
  bool preferred = false;
};

class FakeAudioRecord : public TAudioRecord {
 public:
  ~FakeAudioRecord() override;
  void StartCapture() override {
    capturing = true;
    ++starts;
  }
  void StopCapture() override;
  void SetCaptureFormat(int A, int B) override;
  TSampleBlock GetRecordedBlock() override;
  int GetBufferSizeFor(int Ms) override { return rate * channels * Ms / 1000; }
  TSampleBlock GetDisplayData(int Count) override;
  int16_t devInput() const override { return int16_t(device); }
  void setDevInput(int16_t v) override {
    device = v;
    devicesVisited.push_back(v);
  }
  bool devInputAvailable() const override { return device >= 0 && device < int(devices.size()) && devices[device]; }
  int16_t devInputHigh() const override { return int16_t(int(devices.size()) - 1); }
  int16_t srcInput() const override { return int16_t(line); }
  void setSrcInput(int16_t v) override { line = v; }
  bool srcInputAvailable() const override { return valid() && lines[line].available; }
  QString srcInputName() const override { return valid() ? lines[line].name : QString(); }
  int srcVolume() const override { return valid() ? lines[line].volume : 0; }
  void setSrcVolume(int v) override {
    if (valid()) lines[line].volume = v;
  }
  bool srcSelect() const override { return line == selected; }
  void setSrcSelect(bool v) override {
    if (v) selected = line;
  }
  int16_t srcInputHigh() const override { return int16_t(int(lines.size()) - 1); }
  int BufferSize() const override { return bufferSize; }
  void setBufferSize(int v) override { bufferSize = v; }
  bool HighPassFilterEnabled() const override { return highPass; }
  void setHighPassFilterEnabled(bool v) override { highPass = v; }
  bool LowPassFilterEnabled() const override { return lowPass; }
  void setLowPassFilterEnabled(bool v) override { lowPass = v; }
  bool NotchFilterEnabled() const override { return notch; }
  void setNotchFilterEnabled(bool v) override { notch = v; }
  float HighPassFilterFrequency() const override { return highPassHz; }
  void setHighPassFilterFrequency(float v) override { highPassHz = v; }
  float LowPassFilterFrequency() const override { return lowPassHz; }
  void setLowPassFilterFrequency(float v) override { lowPassHz = v; }
  float NotchFilterFrequency() const override { return notchHz; }
  void setNotchFilterFrequency(float v) override { notchHz = v; }

  // Script: one captured block of the current buffer size, a timer event, an error.
  void DeliverBlock(int16_t value = 1000);
  void Timer(int left, int right) {
    level = (left + right) / 2;
    if (OnTimer) OnTimer(this, 0, left, right);
  }
  void Error(TOleEnum code) {
    if (OnError) OnError(this, code);
  }

  std::vector<bool> devices{true};
  std::vector<int> devicesVisited;
  std::vector<FakeLine> lines;
  int device = 0, line = 0, selected = -1;
  int rate = 0, channels = 0, bufferSize = 0;
  bool capturing = false;
  bool refuseFormat = false;  // SetCaptureFormat throws, as a failing call of the real control does
  int starts = 0, stops = 0;
  int level = 0;  // of the latest timer event; shapes the view's data
  bool highPass = false, lowPass = false, notch = false;
  float highPassHz = 0, lowPassHz = 0, notchHz = 0;

 private:
  bool valid() const { return line >= 0 && line < int(lines.size()); }
  std::vector<int16_t> pending_;
};

class FakeAudioFile : public TAudioFile {
 public:
  ~FakeAudioFile() override;
  void OpenForRead(const QString& FileName, int, int) override;
  void CloseFile() override;
  void CreateForWrite(const QString& FileName, int A) override;
  void WriteBlock(const TSampleBlock& Block) override;
  TSampleBlock ReadBlock(int Count) override;
  int SeekSample(int Position, int Mode) override;
  int SetWavFormat(int Hz, int Channels, int Bits) override;
  void SetSourceFormat(int, int) override {}
  int SetOggFormat(int Hz, int Channels, int Kbps, int, int, int16_t) override;
  int SetWmaFormat(int Code) override;
  int SampleLength() const override { return sampleLength; }
  TOleEnum SamplesPerFrame() const override { return TOleEnum(format.second); }
  QString FormatText() const override { return formatText; }
  TOleEnum LastFileError() const override { return lastFileError; }
  TStreamFormat StreamFormat() const override { return format; }
  bool WmaFormatEnabled() const override { return wma; }
  void setWmaFormatEnabled(bool v) override { wma = v; }

  void Error(TOleEnum code) {
    if (OnError) OnError(this, code);
  }

  QFile file;
  QStringList created;  // paths, in creation order
  QString formatText;
  TStreamFormat format;
  bool wma = false;
  int closes = 0;
  // The read side: a file of sampleLength frames of format.second channels.
  QString tag;         // "F0", "F1": in creation order, for the call log
  QStringList opened;  // paths handed to OpenForRead
  int sampleLength = 0;
  int readPosition = 0;  // in frames
  qint64 valuesWritten = 0;
  bool failCreate = false;
  TOleEnum lastFileError = 0;
  QObject errorContext;  // a queued error is dropped with the control
};

class FakeAudioPlayer : public TAudioPlayer {
 public:
  ~FakeAudioPlayer() override;
  void StartPlay() override;
  void StopPlay() override;
  void QueueBlock(const TSampleBlock& Block) override;
  void SetPlayFormat(int A, int B) override;
  int GetBufferSizeFor(int Ms) override { return 88200 * Ms / 1000; }
  int SamplesToMs(int Samples) override { return int(qint64(Samples) * 1000 / 44100); }
  void SetEqualizerBands(const std::array<float, 12>&) override {}
  TSampleBlock GetDisplayData(int Count) override { return TSampleBlock(std::vector<int16_t>(Count, 0)); }
  int PlayedSamples() const override { return playedSamples; }
  bool srcOutputPreferred() const override { return valid() && lines[line].preferred; }
  int16_t TimerInterval() const override { return int16_t(timerInterval); }
  void setTimerInterval(int16_t v) override { timerInterval = v; }
  bool TimerEnabled() const override { return timerEnabled; }
  void setTimerEnabled(bool v) override { timerEnabled = v; }
  int16_t devOutput() const override { return int16_t(device); }
  void setDevOutput(int16_t v) override { device = v; }
  int16_t devOutputHigh() const override { return int16_t(deviceHigh); }
  TOleEnum LastPlayError() const override { return lastPlayError; }
  bool EqualizerEnabled() const override { return false; }
  void setEqualizerEnabled(bool) override {}
  int16_t srcOutput() const override { return int16_t(line); }
  void setSrcOutput(int16_t v) override { line = v; }
  int16_t srcOutputHigh() const override { return int16_t(int(lines.size()) - 1); }
  int srcVolume() const override { return valid() ? lines[line].volume : 0; }
  void setSrcVolume(int v) override {
    if (valid()) lines[line].volume = v;
  }
  bool srcMute() const override { return valid() && lines[line].mute; }
  void setSrcMute(bool v) override {
    if (valid()) lines[line].mute = v;
    muteWrites++;
  }

  // Script: the control asks for a block, has played one, has played all, its timer.
  void Request() {
    if (OnRequestOnLoadBlock) OnRequestOnLoadBlock(this);
  }
  void EndBlock() {
    if (OnEndBlockPlay) OnEndBlockPlay(this);
  }
  void EndPlay() {
    if (OnEndPlay) OnEndPlay(this);
  }
  void Timer(int current, int left, int right) {
    if (OnTimer) OnTimer(this, current, left, right);
  }

  std::vector<FakeLine> lines;
  int line = 0, device = 0, deviceHigh = 0, timerInterval = 0, muteWrites = 0;
  bool timerEnabled = false, playing = false;
  TOleEnum startError = 0;  // what the next StartPlay leaves in LastPlayError
  TOleEnum lastPlayError = 0;
  int playedSamples = 0;
  int starts = 0, stops = 0;
  std::vector<int> queued;  // sizes of the queued blocks, -1 for a null one

 private:
  bool valid() const { return line >= 0 && line < int(lines.size()); }
};

class FakeAudioInformation : public TAudioInformation {
 public:
  ~FakeAudioInformation() override;
  void AnalyzeFile(const QString& FileName) override { analyzed << FileName; }
  int DurationMs() const override { return durationMs; }
  int SampleLength() const override { return 0; }
  bool mp3FastAnalysis() const override { return fast; }
  void setMp3FastAnalysis(bool v) override { fast = v; }
  bool fast = false;
  int durationMs = 0;  // what it reports for every file
  QStringList analyzed;
};

class FakeWMAFile : public TWMAFile {
 public:
  ~FakeWMAFile() override;
  int OpenForRead(const QString&) override { return 0; }
  void CloseFile() override {}
  int DurationMs() const override { return 0; }
};

class FakeVisualization : public TAudioVisualization {
 public:
  using TAudioVisualization::TAudioVisualization;
  ~FakeVisualization() override;
  void SetDisplayData(const TSampleBlock& Samples) override;
  int WindowArraySize() const override { return 256; }
  void setBackColor(TColor) override {}
  void setGridColor(TColor) override {}
  void setTextColor(TColor) override {}
  void setLineColorLeft(TColor) override {}
  void setLineColorRight(TColor) override {}
  void setBorderColor(TColor) override {}
  void setVisType(TOleEnum) override {}
  void setBorderStyle(TOleEnum) override {}
  void setWindowFFTType(TOleEnum) override {}
  void setScaleXVisible(bool) override {}
  void setScaleYVisible(bool) override {}
  int frames = 0, clears = 0;
  size_t lastSize = 0;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  std::vector<int16_t> shown_;
};

class FakeAmpBar : public TSonelAmpBar {
 public:
  using TSonelAmpBar::TSonelAmpBar;
  ~FakeAmpBar() override;
  int Value() const override { return value; }
  void setValue(int v) override { value = v; }
  void setBorderStyle(TOleEnum) override {}
  void setStyle(TOleEnum) override {}
  void setOrientation(TOleEnum) override {}
  void setMin(int) override {}
  void setMax(int) override {}
  void setSpeed(double) override {}
  void setTickColor(TColor) override {}
  void setPickColor(TColor) override {}
  void setTickBackColor(TColor) override {}
  void setBackColor(TColor) override {}
  void setBorderColor(TColor) override {}
  int value = -1;

 protected:
  void paintEvent(QPaintEvent*) override;
};

// Registers every fake under its class's CLSID. The hooks below are filled as
// the window creates its controls and cleared when they are freed.
void Install();
// Registers a fake only for the classes no module has registered.
void InstallMissing();
// Forgets every fake class again.
void Uninstall();

struct Created {
  FakeAudioRecord* recorder = nullptr;
  std::vector<FakeAudioFile*> files;  // in creation order
  FakeAudioPlayer* player = nullptr;
  FakeAudioInformation* information = nullptr;
  // What the next controls start with.
  std::vector<FakeLine> recordLines;
  std::vector<bool> inputDevices{true};
  int inputDevice = 0;
  std::vector<FakeLine> outputLines;
  int outputDevice = 0, outputDeviceHigh = 0;
  std::vector<QString> freed;  // class names, in the order the controls were freed
  // Playback calls in order: "P.StartPlay", "P.QueueBlock(88200)", "F0.SeekSample(0)", "R.StopCapture".
  QStringList calls;
};
Created& Last();

}  // namespace fakes
