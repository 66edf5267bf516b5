#pragma once
// A level bar: Value between Min and Max as a bar of segments (Style 1) or a solid
// bar, with a peak mark that stays a moment and then falls back at Speed.
#include <QElapsedTimer>
#include <QTimer>

#include "controls/SonelAmpBar.h"
#include "engine/views/ViewPaint.h"

class AmpBar : public TSonelAmpBar {
 public:
  explicit AmpBar(QWidget* parent = nullptr);

  int Value() const override { return value_; }
  void setValue(int value) override;
  void setBorderStyle(TOleEnum value) override;
  void setStyle(TOleEnum value) override;
  void setOrientation(TOleEnum value) override;
  void setMin(int value) override;
  void setMax(int value) override;
  // Percent of the range the peak mark falls per 100 ms once its hold is over.
  void setSpeed(double value) override;
  void setTickColor(TColor value) override;
  void setPickColor(TColor value) override;
  void setTickBackColor(TColor value) override;
  void setBackColor(TColor value) override;
  void setBorderColor(TColor value) override;

  // Where the peak mark stands, in the units of Value.
  double Peak() const { return peak_; }
  bool PeakFalling() const { return fallTimer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  bool Vertical() const { return orientation_ == 1; }
  double Fraction(double v) const;
  void Restyle();
  void FallStep();

  int value_ = 0, min_ = 0, max_ = 100;
  double peak_ = 0;
  double speed_ = 10.0;
  TOleEnum borderStyle_ = 1, style_ = 1, orientation_ = 1;
  QColor tick_, pick_, tickBack_, back_, border_;
  QTimer fallTimer_;
  QElapsedTimer sincePeak_, sinceStep_;
  views::BackgroundCache background_;
};
