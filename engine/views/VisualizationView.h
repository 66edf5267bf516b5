#pragma once
// The main window's view of the sound: VisType 0 an oscilloscope of both
// channels (left above, right below), VisType 1 their spectra.
#include <QPointF>
#include <vector>

#include "controls/AudioVisualization.h"
#include "engine/dsp/Fft.h"
#include "engine/views/ViewPaint.h"

class VisualizationView : public TAudioVisualization {
 public:
  static constexpr int kFrames = 512;
  enum { vtOscilloscope = 0, vtSpectrum = 1 };

  explicit VisualizationView(QWidget* parent = nullptr);

  void SetDisplayData(const TSampleBlock& Samples) override;
  int WindowArraySize() const override { return kFrames; }

  void setBackColor(TColor value) override;
  void setGridColor(TColor value) override;
  void setTextColor(TColor value) override;
  void setLineColorLeft(TColor value) override;
  void setLineColorRight(TColor value) override;
  void setBorderColor(TColor value) override;
  void setVisType(TOleEnum value) override;
  void setBorderStyle(TOleEnum value) override;
  // 0 Hann, 1 Hamming, 2 Blackman, 3 none, for the spectrum.
  void setWindowFFTType(TOleEnum value) override;
  void setScaleXVisible(bool value) override;
  void setScaleYVisible(bool value) override;

  bool HasData() const { return frames_ > 0; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  QRect Plot() const;
  bool Spectrum() const { return visType_ == vtSpectrum; }
  void Restyle();
  void MapColumns();
  void Analyze();
  void PaintBackground(QPainter& p);
  void PaintScope(QPainter& p, const QRect& plot);
  void PaintSpectrum(QPainter& p, const QRect& plot);

  QColor back_, grid_, text_, left_, right_, border_;
  TOleEnum visType_ = vtOscilloscope, borderStyle_ = 0;
  dsp::FftWindow window_ = dsp::FftWindow::Hann;
  bool scaleX_ = false, scaleY_ = false;

  int frames_ = 0;
  std::vector<int16_t> samples_;  // kFrames × 2, interleaved
  dsp::SpectrumAnalyzer analyzer_;
  std::vector<float> spectrumDb_[2];  // per plot column
  std::vector<float> columnBin_;      // where each column starts, in bins; one more edge at the end
  std::vector<QPointF> points_;
  views::BackgroundCache background_;
};
