#pragma once
// The WMA file control: duration of WMA files.
#include <QString>

#include "controls/Control.h"

class TWMAFile : public TControl {
 public:
  static constexpr const char* CLSID = "{14BB764D-F22E-4AC4-B9BF-91FD1E6C5DBA}";
  static constexpr const char* ModuleName = "SonelWMAFile";

  virtual int OpenForRead(const QString& FileName) = 0;
  // Harmless when nothing is open.
  virtual void CloseFile() = 0;
  // Duration of the open file in milliseconds.
  virtual int DurationMs() const = 0;
};
