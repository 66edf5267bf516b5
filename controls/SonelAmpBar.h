#pragma once
// A level bar of the main window.
#include <QWidget>

#include "controls/Color.h"
#include "platform/Types.h"

class TSonelAmpBar : public QWidget {
 public:
  static constexpr const char* CLSID = "{FC6B622F-6D99-45B3-B2EC-3C591AF63572}";
  static constexpr const char* ModuleName = "SonelAudioDesign";
  using QWidget::QWidget;
  ~TSonelAmpBar() override = default;

  // The level shown, between Min and Max.
  virtual int Value() const = 0;
  virtual void setValue(int value) = 0;

  virtual void setBorderStyle(TOleEnum value) = 0;
  virtual void setStyle(TOleEnum value) = 0;
  // 1 = vertical.
  virtual void setOrientation(TOleEnum value) = 0;
  virtual void setMin(int value) = 0;
  virtual void setMax(int value) = 0;
  // How fast the peak mark falls back.
  virtual void setSpeed(double value) = 0;
  virtual void setTickColor(TColor value) = 0;
  virtual void setPickColor(TColor value) = 0;
  virtual void setTickBackColor(TColor value) = 0;
  virtual void setBackColor(TColor value) = 0;
  virtual void setBorderColor(TColor value) = 0;
};
