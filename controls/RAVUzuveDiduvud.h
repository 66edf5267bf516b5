#pragma once
// The level and bar display of the player window.
#include <QWidget>

#include "controls/Color.h"
#include "controls/SampleBlock.h"
#include "platform/Types.h"

enum TTypeDisplay : TOleEnum {
  tdOutLine = 0,
  tdAnalog = 1,
  tdFFTFire = 2,
  tdFFTGlass = 3,
  tdFFTKryptonite = 4,
};

class TRAVUzuveDiduvud : public QWidget {
 public:
  static constexpr const char* CLSID = "{79A5F664-8AE5-43A6-8971-82D60DEFA151}";
  static constexpr const char* ModuleName = "RAVUzuveDiduvud";
  static constexpr const char* ProgID = "RAVUzuveDiduvud.SonelDisplay";
  using QWidget::QWidget;
  ~TRAVUzuveDiduvud() override = default;

  // Interleaved left/right values: levels in dB and the picture of TypeDisplay.
  // A null block, or fewer than 2 values, clears it (both levels -90 dB).
  virtual void SendArray(const TSampleBlock& InputArray) = 0;
  virtual TOleEnum TypeDisplay() const = 0;
  virtual void setTypeDisplay(TOleEnum value) = 0;
  // Values taken at a time; kept between 64 and 16384.
  virtual int FFTWindowsSize() const = 0;
  virtual void setFFTWindowsSize(int value) = 0;

  // Settings stored with the player window's layout.
  virtual void setBorderStyle(TOleEnum value) = 0;
  // 2 = stereo.
  virtual void setArrayChannels(TOleEnum value) = 0;
  virtual void setBackColor(TColor value) = 0;
  virtual void setBorderColor(TColor value) = 0;
  virtual void setInscriptionsColor(TColor value) = 0;
  virtual void setScaleColor(TColor value) = 0;
  virtual void setLevelsColor(TColor value) = 0;
  virtual void setMaxLevelColor(TColor value) = 0;
  // Level in dB that is marked.
  virtual void setMaxLevel(int value) = 0;
  virtual void setOutLinesHeight(int value) = 0;
  // Highest frequency shown by the spectrum looks, in Hz.
  virtual void setArrayFreqyency(int value) = 0;
  virtual void setAttackTime(int value) = 0;
  // Fall of the level, in ms.
  virtual void setReleaseTime(int value) = 0;
};
