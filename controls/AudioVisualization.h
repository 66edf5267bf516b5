#pragma once
// The visualization view of the main window.
#include <QWidget>

#include "controls/Color.h"
#include "controls/SampleBlock.h"
#include "platform/Types.h"

class TAudioVisualization : public QWidget {
 public:
  static constexpr const char* CLSID = "{61C9038A-F3FD-4E9F-8C70-345070A8A5B2}";
  static constexpr const char* ModuleName = "SonelAudioVisualization";
  using QWidget::QWidget;
  ~TAudioVisualization() override = default;

  // Shows a frame of 2 x WindowArraySize interleaved values; a null block clears the view.
  virtual void SetDisplayData(const TSampleBlock& Samples) = 0;
  // The view's own frame size in sample frames; the program never sets it.
  virtual int WindowArraySize() const = 0;

  virtual void setBackColor(TColor value) = 0;
  virtual void setGridColor(TColor value) = 0;
  virtual void setTextColor(TColor value) = 0;
  virtual void setLineColorLeft(TColor value) = 0;
  virtual void setLineColorRight(TColor value) = 0;
  virtual void setBorderColor(TColor value) = 0;
  // 0 = oscilloscope of both channels.
  virtual void setVisType(TOleEnum value) = 0;
  virtual void setBorderStyle(TOleEnum value) = 0;
  virtual void setWindowFFTType(TOleEnum value) = 0;
  virtual void setScaleXVisible(bool value) = 0;
  virtual void setScaleYVisible(bool value) = 0;
};
