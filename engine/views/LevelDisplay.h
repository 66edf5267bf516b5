#pragma once
// The player's level display: the level of each channel in dB and, by
// TypeDisplay, a waveform outline, two needle meters or one of three spectrum looks.
#include <QElapsedTimer>
#include <QFont>
#include <QRectF>
#include <utility>
#include <vector>

#include "controls/RAVUzuveDiduvud.h"
#include "engine/dsp/DbLevel.h"
#include "engine/dsp/Fft.h"
#include "engine/views/ViewPaint.h"

class LevelDisplay : public TRAVUzuveDiduvud {
 public:
  explicit LevelDisplay(QWidget* parent = nullptr);

  void SendArray(const TSampleBlock& InputArray) override;
  TOleEnum TypeDisplay() const override { return type_; }
  void setTypeDisplay(TOleEnum value) override;
  int FFTWindowsSize() const override { return fftSize_; }
  void setFFTWindowsSize(int value) override;

  void setBorderStyle(TOleEnum value) override;
  void setArrayChannels(TOleEnum value) override;
  void setBackColor(TColor value) override;
  void setBorderColor(TColor value) override;
  void setInscriptionsColor(TColor value) override;
  void setScaleColor(TColor value) override;
  void setLevelsColor(TColor value) override;
  void setMaxLevelColor(TColor value) override;
  void setMaxLevel(int value) override;
  void setOutLinesHeight(int value) override;
  void setArrayFreqyency(int value) override;
  void setAttackTime(int value) override;
  void setReleaseTime(int value) override;

  // What the last block measured, channel 0 left, 1 right, in dB (-90..0).
  float LevelDb(int channel) const { return level_[channel & 1]; }
  // The level as drawn, after attack and release.
  float ShownLevelDb(int channel) const { return levelBallistics_[channel & 1].Value(); }
  // The spectrum bars of the last block (spectrum looks only) and the band each covers.
  int BarCount() const { return barCount_; }
  float BarDb(int bar) const { return barDb_[bar]; }
  double BarLowHz(int bar) const;
  double BarHighHz(int bar) const;

  // Where a channel's needle meter (tdAnalog) draws: its face, the needle's
  // pivot and the scale's radius (the needle reaches two pixels past it), the
  // scale's labels, each centred in its box, and the box of the level readout,
  // with the fonts of both.
  struct AnalogFace {
    QRectF face;
    QPointF pivot;
    double radius = 0;
    QFont labelFont, readoutFont;
    std::vector<std::pair<QString, QRectF>> labels;
    QRectF readout;
    // Where the scale or the needle stands at a level, at a distance from the pivot.
    QPointF At(float db, double distance) const;
    QPointF NeedleTip(float db) const { return At(db, radius + 2); }
  };
  AnalogFace AnalogFaceOf(int channel) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  struct Areas {
    QRect inner, main, levels, freqLabels;
  };
  Areas Layout() const;
  bool IsSpectrum() const { return type_ >= tdFFTFire && type_ <= tdFFTKryptonite; }
  int Channels() const { return channels_; }
  int FftFrames() const { return std::max(fftSize_ / Channels(), 2); }
  double BinHz() const { return views::kAssumedSampleRate / FftFrames(); }
  void Clear();
  void ClearPictures();
  void Restyle();
  void LayoutBars();
  void MeasureSpectrum(const TSampleBlock& block, int frames, double elapsedMs);
  void MeasureOutline(const TSampleBlock& block, int frames);
  static float SpectrumY(const QRect& plot, float db);

  void PaintBackground(QPainter& p);
  void PaintLevels(QPainter& p, const QRect& r);
  void PaintOutline(QPainter& p, const QRect& r);
  void PaintAnalog(QPainter& p, const QRect& r);
  void PaintSpectrum(QPainter& p, const QRect& r);

  TOleEnum type_ = tdFFTFire;
  int fftSize_ = 1024;
  TOleEnum borderStyle_ = 0;
  int channels_ = 2;
  QColor back_, border_, inscriptions_, scale_, levels_, maxLevelColor_;
  int maxLevel_ = -11;
  int outLinesHeight_ = 6;
  int maxFrequency_ = 6000;

  bool hasData_ = false;
  float level_[2] = {dsp::kFloorDb, dsp::kFloorDb};
  dsp::LevelBallistics levelBallistics_[2];
  QElapsedTimer sinceLastBlock_;
  int releaseMs_ = 10000;

  dsp::SpectrumAnalyzerCache analyzers_;
  int barCount_ = 0;
  int firstBin_ = 1, binCount_ = 1;
  std::vector<int> barFirstBin_;  // barCount_ + 1 edges, in bins
  std::vector<float> barDb_, barShownDb_, capDb_, capHoldMs_;

  // Outline: per-column highest and lowest value of each channel, -1..1.
  std::vector<float> envelopeHigh_[2], envelopeLow_[2];

  views::BackgroundCache background_;
};
