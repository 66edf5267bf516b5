#pragma once
// The equalizer panel: twelve vertical band sliders from -15 to 15 dB with a
// scale, ticks and the band frequencies written under them.
#include <array>

#include "controls/SonelEqualizer.h"
#include "engine/views/ViewPaint.h"

class EqualizerPanel : public TSonelEqualizer {
 public:
  static constexpr int kBands = 12;
  static constexpr float kMinGain = -15.0f, kMaxGain = 15.0f;

  explicit EqualizerPanel(QWidget* parent = nullptr);

  float Band(int Index) const override;
  void setBand(int Index, float value) override;

  void setBackColor(TColor value) override;
  void setSliderColor(TColor value) override;
  void setSlider2BackColor(TColor value) override;
  void setInscriptionsColor(TColor value) override;
  void setTickColor(TColor value) override;
  void setBorderColor(TColor value) override;
  void setSliderType(TOleEnum value) override;
  void setTicksFrequency(int value) override;
  void setShowTicks(bool value) override;
  void setHorizontalInscriptions(bool value) override;
  void setScaleYVisible(bool value) override;

  // Where band Index's knob is drawn: its centre, in widget coordinates.
  QPoint KnobCenter(int Index) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  struct Geometry {
    QRect inner;
    int columnLeft, columnWidth;  // of the first band
    int trackTop, trackBottom;    // knob centre at +15 and at -15
    QRect labels;
    int scaleRight;
  };
  Geometry Layout() const;
  int ValueY(const Geometry& g, float value) const;
  float ValueAt(const Geometry& g, int y) const;
  int BandAt(const Geometry& g, int x) const;
  void MoveBand(int band, int y);
  void Restyle();
  void PaintBackground(QPainter& p);

  std::array<float, kBands> bands_{};
  QColor back_, slider_, slider2Back_, inscriptions_, tick_, border_;
  TOleEnum sliderType_ = 1;
  int ticksFrequency_ = 15;
  bool showTicks_ = true, horizontalInscriptions_ = true, scaleYVisible_ = true;
  int dragBand_ = 0;  // 1..12 while the user drags a band
  views::BackgroundCache background_;
};
