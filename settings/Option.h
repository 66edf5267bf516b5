#pragma once
// The options dialog. (Its pages are filled in by the settings work.)
#include "platform/Forms.h"
#include "platform/skin/Skin.h"

class TfrmOptions : public TForm {
 public:
  explicit TfrmOptions(QWidget* parent = nullptr);

  TsuiPageControl* pcOptions = nullptr;
  TsuiPageControl* pcFormats = nullptr;
  QWidget* suiTabSheet1 = nullptr;   // "Format"
  QWidget* suiTabSheet2 = nullptr;   // "Hotkey"
  QWidget* suiTabSheet3 = nullptr;   // "Schedule"
  QWidget* suiTabSheet4 = nullptr;   // "Auto stop"
  QWidget* suiTabSheet5 = nullptr;   // "Save&&Name"
  QWidget* suiTabSheet8 = nullptr;   // "Mail"
  QWidget* suiTabSheet6 = nullptr;   // "MP3" (tab hidden)
  QWidget* suiTabSheet7 = nullptr;   // "WAV"
  QWidget* suiTabSheet9 = nullptr;   // "OGG"
  QWidget* suiTabSheet10 = nullptr;  // "WMA"
};

extern TfrmOptions* frmOptions;
