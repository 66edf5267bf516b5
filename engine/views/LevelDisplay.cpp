#include "engine/views/LevelDisplay.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

using views::Mix;
using views::WithAlpha;

namespace {
constexpr int kPad = 3;
constexpr int kDbLabelWidth = 16;
constexpr int kFreqLabelHeight = 9;
constexpr int kBarPitch = 5;  // pixels per spectrum bar, gap included
constexpr float kSpectrumFloorDb = -80.0f;
constexpr double kBarFallDbPerMs = 0.06;  // spectrum bars sink 60 dB a second
constexpr double kCapHoldMs = 400.0;
constexpr double kMaxStepMs = 250.0;  // a long pause between blocks counts as this
constexpr int kLevelLabelWidth = 8;
constexpr int kReadoutWidth = 26;

const float kAnalogTicks[] = {-60, -40, -30, -20, -10, -6, -3, 0};
const float kAnalogLabels[] = {-40, -20, -10, -3, 0};
constexpr double kAnalogHalfAngle = 50.0 * std::numbers::pi / 180.0;
}  // namespace

LevelDisplay::LevelDisplay(QWidget* parent) : TRAVUzuveDiduvud(parent) {
  views::PrepareViewWidget(this);
  back_ = ::ToQColor(0x3A3C30);
  border_ = inscriptions_ = ::ToQColor(0xC0C0C0);
  scale_ = ::ToQColor(0x808080);
  levels_ = ::ToQColor(0x00C000);
  maxLevelColor_ = ::ToQColor(0x0000FF);
  for (auto& b : levelBallistics_) b.SetReleaseMs(releaseMs_);
  resize(250, 96);
  LayoutBars();
}

// ---- settings ----

void LevelDisplay::Restyle() {
  background_.Invalidate();
  update();
}

void LevelDisplay::setTypeDisplay(TOleEnum value) {
  if (value == type_) return;
  type_ = value;
  ClearPictures();
  Restyle();
}

void LevelDisplay::setFFTWindowsSize(int value) {
  value = std::clamp(value, 64, 16384);
  if (value == fftSize_) return;
  fftSize_ = value;
  LayoutBars();
  update();
}

void LevelDisplay::setBorderStyle(TOleEnum value) {
  borderStyle_ = value;
  LayoutBars();
  Restyle();
}

void LevelDisplay::setArrayChannels(TOleEnum value) {
  channels_ = value == 1 ? 1 : 2;
  LayoutBars();
  update();
}

void LevelDisplay::setBackColor(TColor value) { back_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setBorderColor(TColor value) { border_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setInscriptionsColor(TColor value) { inscriptions_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setScaleColor(TColor value) { scale_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setLevelsColor(TColor value) { levels_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setMaxLevelColor(TColor value) { maxLevelColor_ = ::ToQColor(value), Restyle(); }
void LevelDisplay::setMaxLevel(int value) { maxLevel_ = std::clamp(value, -90, 0), Restyle(); }

void LevelDisplay::setOutLinesHeight(int value) {
  outLinesHeight_ = std::clamp(value, 1, 24);
  LayoutBars();
  Restyle();
}

void LevelDisplay::setArrayFreqyency(int value) {
  maxFrequency_ = std::clamp(value, 100, int(views::kAssumedSampleRate / 2));
  LayoutBars();
  Restyle();
}

void LevelDisplay::setAttackTime(int value) {
  for (auto& b : levelBallistics_) b.SetAttackMs(value);
}

void LevelDisplay::setReleaseTime(int value) {
  releaseMs_ = std::max(value, 0);
  for (auto& b : levelBallistics_) b.SetReleaseMs(releaseMs_);
}

// ---- geometry ----

LevelDisplay::Areas LevelDisplay::Layout() const {
  Areas a;
  a.inner = views::InsideBorder(rect(), borderStyle_);
  const QRect padded = a.inner.adjusted(kPad, kPad, -kPad, -kPad);
  if (type_ == tdAnalog) {
    a.main = padded;
    return a;
  }
  const int stripHeight = 2 * outLinesHeight_ + 2;
  a.levels = QRect(padded.left(), padded.bottom() - stripHeight + 1, padded.width(), stripHeight);
  a.main = QRect(padded.left(), padded.top(), padded.width(), std::max(0, a.levels.top() - 3 - padded.top()));
  if (IsSpectrum()) {
    a.freqLabels = QRect(a.main.left() + kDbLabelWidth, a.main.bottom() - kFreqLabelHeight + 1,
                         a.main.width() - kDbLabelWidth, kFreqLabelHeight);
    a.main = QRect(a.main.left() + kDbLabelWidth, a.main.top(), a.main.width() - kDbLabelWidth,
                   std::max(0, a.main.height() - kFreqLabelHeight - 1));
  }
  return a;
}

void LevelDisplay::resizeEvent(QResizeEvent*) {
  LayoutBars();
  background_.Invalidate();
}

QPointF LevelDisplay::AnalogFace::At(float db, double distance) const {
  const double ang = (views::MeterFraction(db) * 2 - 1) * kAnalogHalfAngle;
  return QPointF(pivot.x() + distance * std::sin(ang), pivot.y() - distance * std::cos(ang));
}

LevelDisplay::AnalogFace LevelDisplay::AnalogFaceOf(int channel) const {
  AnalogFace f;
  const QRect r = Layout().main;
  const int w = (r.width() - 4) / 2;
  f.face = QRectF(r.left() + channel * (w + 4), r.top(), w, r.height());
  f.labelFont = views::ScaleFont(7);
  f.readoutFont = views::ScaleFont(8);
  const QFontMetricsF labels(f.labelFont), readout(f.readoutFont);
  // The readout sits under the pivot, where the needle, which swings above
  // it, never passes; the scale and its labels keep inside the face's frame.
  constexpr double kInset = 3, kLabelGap = 3;
  const double readoutHeight = readout.height();
  f.pivot = QPointF(f.face.center().x(), f.face.bottom() - kInset - readoutHeight - 4);
  f.readout = QRectF(f.face.left() + kInset, f.pivot.y() + 4, f.face.width() - 2 * kInset, readoutHeight);
  double widest = 0;
  for (float db : kAnalogLabels) widest = std::max(widest, labels.horizontalAdvance(QString::number(int(db))));
  const double labelAway = kLabelGap + labels.height() / 2;  // from the scale to a label's centre
  const double byWidth = (f.face.width() / 2 - kInset - widest / 2) / std::sin(kAnalogHalfAngle) - labelAway;
  const double byHeight = f.pivot.y() - f.face.top() - kInset - labels.height() / 2 - labelAway;
  f.radius = std::max(4.0, std::min(byWidth, byHeight));
  for (float db : kAnalogLabels) {
    const QPointF c = f.At(db, f.radius + labelAway);
    const QString text = QString::number(int(db));
    const QSizeF size(labels.horizontalAdvance(text) + 2, labels.height());
    f.labels.emplace_back(text, QRectF(c - QPointF(size.width() / 2, size.height() / 2), size));
  }
  return f;
}

// The bars split the bins from the first one up to the highest frequency shown;
// there are never more bars than bins, so a short frame gives fewer, wider bars.
void LevelDisplay::LayoutBars() {
  const int frames = FftFrames();
  const int highest = std::max(1, std::min(int(maxFrequency_ / BinHz()), frames / 2));
  firstBin_ = 1;
  binCount_ = highest - firstBin_ + 1;
  // The plot's width is that of a spectrum look whatever the current look is.
  const QRect inner = views::InsideBorder(rect(), borderStyle_);
  const int plotWidth = std::max(1, inner.width() - 2 * kPad - kDbLabelWidth);
  const int bars = std::clamp(plotWidth / kBarPitch, 1, binCount_);
  const int columns = std::max(1, inner.width() - 2 * kPad);
  // A late resize event of the same size keeps what is shown.
  if (bars == barCount_ && int(barFirstBin_.size()) == bars + 1 && barFirstBin_[bars] == firstBin_ + binCount_ &&
      int(envelopeHigh_[0].size()) == columns)
    return;
  barCount_ = bars;
  barFirstBin_.resize(barCount_ + 1);
  for (int i = 0; i <= barCount_; ++i) barFirstBin_[i] = firstBin_ + int(std::int64_t(i) * binCount_ / barCount_);
  barDb_.assign(barCount_, dsp::kFloorDb);
  barShownDb_.assign(barCount_, dsp::kFloorDb);
  capDb_.assign(barCount_, dsp::kFloorDb);
  capHoldMs_.assign(barCount_, 0.0f);
  for (int c = 0; c < 2; ++c) {
    envelopeHigh_[c].assign(columns, 0.0f);
    envelopeLow_[c].assign(columns, 0.0f);
  }
  // The transform's buffers now, not on the first block.
  analyzers_.Get(frames, dsp::FftWindow::Hann);
}

double LevelDisplay::BarLowHz(int bar) const { return (barFirstBin_[bar] - 0.5) * BinHz(); }
double LevelDisplay::BarHighHz(int bar) const { return (barFirstBin_[bar + 1] - 0.5) * BinHz(); }

float LevelDisplay::SpectrumY(const QRect& plot, float db) {
  const double t = std::clamp((double(db) - kSpectrumFloorDb) / -kSpectrumFloorDb, 0.0, 1.0);
  return float(plot.bottom() + 1 - t * plot.height());
}

// ---- feeding ----

// Forgets the spectrum bars and the outline, keeping the levels.
void LevelDisplay::ClearPictures() {
  std::fill(barDb_.begin(), barDb_.end(), dsp::kFloorDb);
  std::fill(barShownDb_.begin(), barShownDb_.end(), dsp::kFloorDb);
  std::fill(capDb_.begin(), capDb_.end(), dsp::kFloorDb);
  for (int c = 0; c < 2; ++c) {
    std::fill(envelopeHigh_[c].begin(), envelopeHigh_[c].end(), 0.0f);
    std::fill(envelopeLow_[c].begin(), envelopeLow_[c].end(), 0.0f);
  }
}

void LevelDisplay::Clear() {
  hasData_ = false;
  level_[0] = level_[1] = dsp::kFloorDb;
  for (auto& b : levelBallistics_) b.Reset();
  ClearPictures();
  sinceLastBlock_.invalidate();
  update();
}

void LevelDisplay::SendArray(const TSampleBlock& InputArray) {
  if (InputArray.isNull() || InputArray.size() < 2) {
    Clear();
    return;
  }
  const int channels = Channels();
  const int frames = int(InputArray.size() / channels);
  double elapsedMs = 0;
  if (sinceLastBlock_.isValid())
    elapsedMs = std::min(double(sinceLastBlock_.restart()), kMaxStepMs);
  else
    sinceLastBlock_.start();

  for (int c = 0; c < 2; ++c) {
    level_[c] = dsp::PeakDb(InputArray.data(), frames, channels, std::min(c, channels - 1));
    levelBallistics_[c].Step(level_[c], elapsedMs);
  }
  if (IsSpectrum())
    MeasureSpectrum(InputArray, frames, elapsedMs);
  else if (type_ == tdOutLine)
    MeasureOutline(InputArray, frames);
  hasData_ = true;
  update();
}

void LevelDisplay::MeasureSpectrum(const TSampleBlock& block, int frames, double elapsedMs) {
  dsp::SpectrumAnalyzer& fft = analyzers_.Get(FftFrames(), dsp::FftWindow::Hann);
  fft.Analyze(block.data(), frames, Channels(), -1);
  const float* db = fft.MagnitudeDb();
  const float capFall = releaseMs_ ? float(-dsp::kFloorDb * elapsedMs / releaseMs_) : 1000.0f;
  for (int i = 0; i < barCount_; ++i) {
    float v = -120.0f;
    for (int k = barFirstBin_[i]; k < barFirstBin_[i + 1]; ++k) v = std::max(v, db[k]);
    barDb_[i] = std::max(v, dsp::kFloorDb);
    barShownDb_[i] = std::max(barDb_[i], barShownDb_[i] - float(kBarFallDbPerMs * elapsedMs));
    if (barShownDb_[i] >= capDb_[i]) {
      capDb_[i] = barShownDb_[i];
      capHoldMs_[i] = float(kCapHoldMs);
    } else if (capHoldMs_[i] > 0) {
      capHoldMs_[i] -= float(elapsedMs);
    } else {
      capDb_[i] = std::max(barShownDb_[i], capDb_[i] - capFall);
    }
  }
}

void LevelDisplay::MeasureOutline(const TSampleBlock& block, int frames) {
  const int channels = Channels();
  const int columns = int(envelopeHigh_[0].size());
  const int16_t* v = block.data();
  for (int c = 0; c < 2; ++c) {
    const int ch = std::min(c, channels - 1);
    for (int x = 0; x < columns; ++x) {
      int from = int(std::int64_t(x) * frames / columns);
      int to = std::max(from + 1, int(std::int64_t(x + 1) * frames / columns));
      to = std::min(to, frames);
      int hi = 0, lo = 0;
      for (int i = from; i < to; ++i) {
        const int s = v[i * channels + ch];
        hi = std::max(hi, s);
        lo = std::min(lo, s);
      }
      envelopeHigh_[c][x] = hi / 32768.0f;
      envelopeLow_[c][x] = lo / 32768.0f;
    }
  }
}

// ---- painting ----

void LevelDisplay::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_.Get(this, [this](QPainter& bp) { PaintBackground(bp); }));
  const Areas a = Layout();
  switch (type_) {
    case tdAnalog: PaintAnalog(p, a.main); break;
    case tdFFTFire:
    case tdFFTGlass:
    case tdFFTKryptonite: PaintSpectrum(p, a.main); break;
    default: PaintOutline(p, a.main); break;
  }
  if (type_ != tdAnalog) PaintLevels(p, a.levels);
}

void LevelDisplay::PaintBackground(QPainter& p) {
  const Areas a = Layout();
  p.fillRect(rect(), back_);
  views::PaintBorder(p, rect(), borderStyle_, border_);
  p.setFont(views::ScaleFont(7));
  const QColor faint = WithAlpha(scale_, 110);

  if (IsSpectrum()) {
    const QRect& plot = a.main;
    for (int db = -20; db > kSpectrumFloorDb; db -= 20) {
      const int y = int(SpectrumY(plot, float(db)));
      p.setPen(QPen(faint, 1, Qt::DotLine));
      p.drawLine(plot.left(), y, plot.right(), y);
      p.setPen(inscriptions_);
      p.drawText(QRect(a.inner.left() + 1, y - 5, kDbLabelWidth + kPad - 3, 10), Qt::AlignRight | Qt::AlignVCenter,
                 QString::number(db));
    }
    const int yMax = int(SpectrumY(plot, float(maxLevel_)));
    p.setPen(QPen(WithAlpha(maxLevelColor_, 150), 1, Qt::DashLine));
    p.drawLine(plot.left(), yMax, plot.right(), yMax);
    p.setPen(scale_);
    p.drawLine(plot.left() - 1, plot.top(), plot.left() - 1, plot.bottom() + 1);
    p.drawLine(plot.left() - 1, plot.bottom() + 1, plot.right(), plot.bottom() + 1);
    // Frequency labels every 1 kHz (or every 500 Hz for a narrow range).
    const int step = maxFrequency_ >= 4000 ? 1000 * std::max(1, maxFrequency_ / 6000) : 500;
    p.setPen(inscriptions_);
    for (int f = step; f < maxFrequency_; f += step) {
      const int x = plot.left() + int(double(f) / maxFrequency_ * plot.width());
      p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 2);
      const QString text = f % 1000 == 0 ? QStringLiteral("%1k").arg(f / 1000) : QStringLiteral("%1").arg(f);
      p.drawText(QRect(x - 14, a.freqLabels.top(), 28, a.freqLabels.height()), Qt::AlignCenter, text);
    }
  } else if (type_ == tdOutLine) {
    const QRect& r = a.main;
    for (int c = 0; c < 2; ++c) {
      const double laneTop = r.top() + c * r.height() / 2.0;
      const double half = r.height() / 4.0;
      const int mid = int(laneTop + half);
      p.setPen(faint);
      p.drawLine(r.left(), mid, r.right(), mid);
      const double amp = std::pow(10.0, maxLevel_ / 20.0) * half;
      p.setPen(QPen(WithAlpha(maxLevelColor_, 120), 1, Qt::DotLine));
      p.drawLine(r.left(), int(mid - amp), r.right(), int(mid - amp));
      p.drawLine(r.left(), int(mid + amp), r.right(), int(mid + amp));
      p.setPen(inscriptions_);
      p.drawText(QRect(r.left() + 1, int(laneTop), 10, 10), Qt::AlignLeft | Qt::AlignTop,
                 c == 0 ? QStringLiteral("L") : QStringLiteral("R"));
    }
  } else if (type_ == tdAnalog) {
    p.setRenderHint(QPainter::Antialiasing);
    for (int c = 0; c < 2; ++c) {
      const AnalogFace f = AnalogFaceOf(c);
      p.setPen(WithAlpha(scale_, 160));
      p.setBrush(Mix(back_, Qt::white, 0.07));
      p.drawRoundedRect(f.face.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
      // The loud zone above the marked level.
      auto arcPath = [&](float from, float to) {
        QPainterPath path(f.At(from, f.radius));
        for (float db = from + 0.5f; db < to; db += 0.5f) path.lineTo(f.At(db, f.radius));
        path.lineTo(f.At(to, f.radius));
        return path;
      };
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(maxLevelColor_, 3, Qt::SolidLine, Qt::FlatCap));
      p.drawPath(arcPath(float(maxLevel_), 0.0f));
      p.setPen(QPen(scale_, 1));
      p.drawPath(arcPath(dsp::kFloorDb, float(maxLevel_)));
      for (float db : kAnalogTicks) {
        p.setPen(QPen(db > maxLevel_ ? maxLevelColor_ : scale_, 1));
        p.drawLine(f.At(db, f.radius), f.At(db, f.radius - 4));
      }
      p.setPen(inscriptions_);
      p.setFont(f.labelFont);
      for (const auto& [text, box] : f.labels) p.drawText(box, Qt::AlignCenter, text);
      p.drawText(QRectF(f.face.left() + 3, f.face.top() + 2, 12, 10), Qt::AlignLeft | Qt::AlignTop,
                 c == 0 ? QStringLiteral("L") : QStringLiteral("R"));
      p.drawText(QRectF(f.face.right() - 17, f.face.top() + 2, 14, 10), Qt::AlignRight | Qt::AlignTop,
                 QStringLiteral("dB"));
    }
    p.setRenderHint(QPainter::Antialiasing, false);
  }

  if (type_ != tdAnalog) {
    const QRect& s = a.levels;
    const int barLeft = s.left() + kLevelLabelWidth;
    const int barWidth = s.width() - kLevelLabelWidth - kReadoutWidth;
    p.setPen(inscriptions_);
    p.setFont(views::ScaleFont(std::clamp(outLinesHeight_ + 2, 6, 9)));
    for (int c = 0; c < 2; ++c) {
      const QRect bar(barLeft, s.top() + c * (outLinesHeight_ + 2), barWidth, outLinesHeight_);
      p.fillRect(bar, Mix(back_, levels_, 0.14));
      p.drawText(QRect(s.left(), bar.top() - 2, kLevelLabelWidth, bar.height() + 4), Qt::AlignLeft | Qt::AlignVCenter,
                 c == 0 ? QStringLiteral("L") : QStringLiteral("R"));
    }
    const int xMax = barLeft + int(views::MeterFraction(float(maxLevel_)) * barWidth);
    p.fillRect(QRect(xMax, s.top(), 1, s.height()), maxLevelColor_);
  }
}

void LevelDisplay::PaintLevels(QPainter& p, const QRect& s) {
  if (!hasData_) return;
  const int barLeft = s.left() + kLevelLabelWidth;
  const int barWidth = s.width() - kLevelLabelWidth - kReadoutWidth;
  const int xMax = barLeft + int(views::MeterFraction(float(maxLevel_)) * barWidth);
  p.setFont(views::ScaleFont(std::clamp(outLinesHeight_ + 3, 7, 9)));
  for (int c = 0; c < 2; ++c) {
    const QRect bar(barLeft, s.top() + c * (outLinesHeight_ + 2), barWidth, outLinesHeight_);
    const int lit = int(views::MeterFraction(ShownLevelDb(c)) * barWidth);
    // Segments of three pixels with a one-pixel gap; the part past the mark in its colour.
    for (int x = 0; x < lit; x += 4) {
      const int w = std::min(3, lit - x);
      const int px = bar.left() + x;
      p.fillRect(QRect(px, bar.top(), w, bar.height()), px >= xMax ? maxLevelColor_ : levels_);
    }
    p.setPen(ShownLevelDb(c) > maxLevel_ ? maxLevelColor_ : inscriptions_);
    const QRect text(bar.right() + 2, bar.top() - 3, kReadoutWidth - 2, bar.height() + 6);
    p.drawText(text, Qt::AlignRight | Qt::AlignVCenter, QString::number(ShownLevelDb(c), 'f', 1));
  }
}

void LevelDisplay::PaintOutline(QPainter& p, const QRect& r) {
  if (!hasData_) return;
  const QColor fill = levels_;
  const QColor edge = Mix(levels_, Qt::white, 0.45);
  const int columns = std::min<int>(int(envelopeHigh_[0].size()), r.width());
  for (int c = 0; c < 2; ++c) {
    const double half = r.height() / 4.0;
    const double mid = r.top() + c * r.height() / 2.0 + half;
    for (int x = 0; x < columns; ++x) {
      const int top = int(std::lround(mid - envelopeHigh_[c][x] * half));
      const int bottom = int(std::lround(mid - envelopeLow_[c][x] * half));
      p.fillRect(QRect(r.left() + x, top, 1, bottom - top + 1), fill);
      p.fillRect(QRect(r.left() + x, top, 1, 1), edge);
      p.fillRect(QRect(r.left() + x, bottom, 1, 1), edge);
    }
  }
}

void LevelDisplay::PaintAnalog(QPainter& p, const QRect&) {
  p.setRenderHint(QPainter::Antialiasing);
  for (int c = 0; c < 2; ++c) {
    const AnalogFace f = AnalogFaceOf(c);
    const float db = hasData_ ? ShownLevelDb(c) : dsp::kFloorDb;
    const QPointF tip = f.NeedleTip(db);
    p.setPen(QPen(WithAlpha(Qt::black, 70), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(f.pivot + QPointF(1, 1), tip + QPointF(1, 1));
    p.setPen(QPen(Mix(inscriptions_, Qt::white, 0.5), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(f.pivot, tip);
    p.setPen(Qt::NoPen);
    p.setBrush(scale_);
    p.drawEllipse(f.pivot, 3, 3);
    if (hasData_) {
      p.setFont(f.readoutFont);
      p.setPen(db > maxLevel_ ? maxLevelColor_ : inscriptions_);
      p.drawText(f.readout, Qt::AlignCenter, QString::number(db, 'f', 1));
    }
  }
  p.setRenderHint(QPainter::Antialiasing, false);
}

void LevelDisplay::PaintSpectrum(QPainter& p, const QRect& plot) {
  if (barCount_ == 0 || plot.height() <= 0) return;
  const int bottom = plot.bottom() + 1;
  QLinearGradient fire(0, plot.bottom(), 0, plot.top());
  fire.setColorAt(0.0, QColor(90, 0, 0));
  fire.setColorAt(0.35, QColor(220, 30, 0));
  fire.setColorAt(0.65, QColor(255, 140, 0));
  fire.setColorAt(0.88, QColor(255, 230, 40));
  fire.setColorAt(1.0, QColor(255, 255, 200));
  const QBrush fireBrush(fire);
  const QColor kryptonite(80, 255, 60);
  const QColor kryptoniteDim = Mix(back_, kryptonite, 0.12);
  const int yMax = int(SpectrumY(plot, float(maxLevel_)));

  for (int i = 0; i < barCount_; ++i) {
    const int x0 = plot.left() + int(std::int64_t(i) * plot.width() / barCount_);
    const int x1 = plot.left() + int(std::int64_t(i + 1) * plot.width() / barCount_);
    const int w = std::max(1, x1 - x0 - (x1 - x0 >= 3 ? 1 : 0));
    const int top = int(SpectrumY(plot, barShownDb_[i]));
    const int cap = int(SpectrumY(plot, capDb_[i]));
    switch (type_) {
      case tdFFTFire:
        if (top < bottom) p.fillRect(QRect(x0, top, w, bottom - top), fireBrush);
        if (cap < bottom - 1) p.fillRect(QRect(x0, cap - 1, w, 1), QColor(255, 240, 180));
        break;
      case tdFFTGlass: {
        if (top < bottom) {
          const QRect bar(x0, top, w, bottom - top);
          QLinearGradient glass(x0, 0, x0 + w, 0);
          glass.setColorAt(0.0, WithAlpha(Mix(levels_, Qt::white, 0.55), 230));
          glass.setColorAt(0.45, WithAlpha(levels_, 170));
          glass.setColorAt(1.0, WithAlpha(Mix(levels_, Qt::black, 0.35), 200));
          p.fillRect(bar, glass);
          p.fillRect(QRect(x0, top, w, 1), WithAlpha(Qt::white, 200));
        }
        if (cap < bottom - 1) p.fillRect(QRect(x0, cap - 2, w, 2), WithAlpha(inscriptions_, 220));
        break;
      }
      default: {  // kryptonite: lit segments, dim ones behind, the loud part in the mark's colour
        for (int y = bottom - 2; y >= plot.top(); y -= 3) {
          const bool lit = y >= top;
          const QColor c =
              !lit       ? kryptoniteDim
              : y < yMax ? maxLevelColor_
                         : Mix(Mix(kryptonite, Qt::black, 0.45), kryptonite, double(bottom - y) / plot.height() * 1.6);
          p.fillRect(QRect(x0, y, w, 2), c);
        }
        if (cap < bottom - 2) p.fillRect(QRect(x0, cap - 2, w, 2), Mix(kryptonite, Qt::white, 0.6));
        break;
      }
    }
  }
}
