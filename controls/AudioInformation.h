#pragma once
// The information control: duration and length of WAV, MP3 and OGG files.
#include <QString>

#include "controls/Control.h"

class TAudioInformation : public TControl {
 public:
  static constexpr const char* CLSID = "{F7546DE7-6679-4392-AD11-8A6B4730F789}";
  static constexpr const char* ModuleName = "SonelAudioInformation";

  // Reads the file's information; a file it cannot read gives 0 and 0.
  virtual void AnalyzeFile(const QString& FileName) = 0;
  virtual int DurationMs() const = 0;
  // Length in sample frames.
  virtual int SampleLength() const = 0;
  virtual bool mp3FastAnalysis() const = 0;
  virtual void setMp3FastAnalysis(bool value) = 0;
};
