#include "engine/views/VisualizationView.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

using views::Mix;
using views::WithAlpha;

namespace {
constexpr double kLowestHz = 40.0;
constexpr float kSpectrumFloorDb = -90.0f;
constexpr int kScaleYWidth = 20, kScaleXHeight = 10;
}  // namespace

VisualizationView::VisualizationView(QWidget* parent)
    : TAudioVisualization(parent), samples_(kFrames * 2, 0), analyzer_(kFrames) {
  views::PrepareViewWidget(this);
  back_ = ToQColor(0x3A3C30);
  grid_ = ToQColor(0x808080);
  text_ = ToQColor(clBtnText);
  left_ = ToQColor(0x00FF00);
  right_ = ToQColor(0x00FFFF);
  border_ = ToQColor(0xC0C0C0);
  points_.reserve(kFrames);
  resize(229, 126);
}

void VisualizationView::Restyle() {
  background_.Invalidate();
  update();
}

void VisualizationView::setBackColor(TColor value) { back_ = ToQColor(value), Restyle(); }
void VisualizationView::setGridColor(TColor value) { grid_ = ToQColor(value), Restyle(); }
void VisualizationView::setTextColor(TColor value) { text_ = ToQColor(value), Restyle(); }
void VisualizationView::setLineColorLeft(TColor value) { left_ = ToQColor(value), update(); }
void VisualizationView::setLineColorRight(TColor value) { right_ = ToQColor(value), update(); }
void VisualizationView::setBorderColor(TColor value) { border_ = ToQColor(value), Restyle(); }

void VisualizationView::setVisType(TOleEnum value) {
  visType_ = value;
  if (Spectrum()) Analyze();
  Restyle();
}

void VisualizationView::setBorderStyle(TOleEnum value) {
  borderStyle_ = value;
  MapColumns();
  Restyle();
}

void VisualizationView::setWindowFFTType(TOleEnum value) {
  window_ = dsp::FftWindowFromIndex(value);
  analyzer_.SetWindow(window_);
  if (Spectrum()) Analyze();
  update();
}

void VisualizationView::setScaleXVisible(bool value) {
  scaleX_ = value;
  MapColumns();
  Restyle();
}

void VisualizationView::setScaleYVisible(bool value) {
  scaleY_ = value;
  MapColumns();
  Restyle();
}

QRect VisualizationView::Plot() const {
  QRect r = views::InsideBorder(rect(), borderStyle_).adjusted(1, 1, -1, -1);
  if (scaleY_) r.setLeft(r.left() + kScaleYWidth);
  if (scaleX_) r.setBottom(r.bottom() - kScaleXHeight);
  return r;
}

void VisualizationView::resizeEvent(QResizeEvent*) {
  MapColumns();
  background_.Invalidate();
}

// Each plot column of the spectrum covers a band of bins on a log frequency scale.
void VisualizationView::MapColumns() {
  const int columns = std::max(1, Plot().width());
  const double nyquist = views::kAssumedSampleRate / 2;
  const double binHz = views::kAssumedSampleRate / kFrames;
  columnBin_.resize(columns + 1);
  for (int x = 0; x <= columns; ++x) {
    const double hz = kLowestHz * std::pow(nyquist / kLowestHz, double(x) / columns);
    columnBin_[x] = std::clamp(float(hz / binHz), 1.0f, float(kFrames / 2));
  }
  for (auto& s : spectrumDb_) s.assign(columns, kSpectrumFloorDb);
  if (Spectrum()) Analyze();
}

void VisualizationView::SetDisplayData(const TSampleBlock& Samples) {
  if (Samples.isNull()) {
    frames_ = 0;
  } else {
    frames_ = int(std::min<std::size_t>(Samples.size() / 2, kFrames));
    std::copy_n(Samples.data(), frames_ * 2, samples_.begin());
  }
  if (Spectrum()) Analyze();
  update();
}

void VisualizationView::Analyze() {
  for (int c = 0; c < 2; ++c) {
    auto& out = spectrumDb_[c];
    if (frames_ == 0) {
      std::fill(out.begin(), out.end(), kSpectrumFloorDb);
      continue;
    }
    analyzer_.Analyze(samples_.data(), frames_, 2, c);
    const float* db = analyzer_.MagnitudeDb();
    for (std::size_t x = 0; x < out.size(); ++x) {
      const float from = columnBin_[x], to = columnBin_[x + 1];
      const int first = int(std::ceil(from)), last = std::min(int(std::floor(to)), kFrames / 2);
      float v = -120.0f;
      if (last > first) {
        for (int k = first; k <= last; ++k) v = std::max(v, db[k]);
      } else {
        // Columns narrower than a bin: between bins, so the low end is a curve, not steps.
        const float centre = (from + to) / 2;
        const int k = std::min(int(centre), kFrames / 2 - 1);
        const float t = centre - float(k);
        v = db[k] + (db[k + 1] - db[k]) * t;
      }
      out[x] = std::max(v, kSpectrumFloorDb);
    }
  }
}

void VisualizationView::PaintBackground(QPainter& p) {
  const QRect plot = Plot();
  p.fillRect(rect(), back_);
  views::PaintBorder(p, rect(), borderStyle_, border_);
  p.setFont(views::ScaleFont(7));
  const QColor solid = WithAlpha(grid_, 150), dotted = WithAlpha(grid_, 90);
  auto hline = [&](double y, const QColor& c, Qt::PenStyle style) {
    p.setPen(QPen(c, 1, style));
    p.drawLine(plot.left(), int(y), plot.right(), int(y));
  };
  auto vline = [&](int x) {
    p.setPen(QPen(dotted, 1, Qt::DotLine));
    p.drawLine(x, plot.top(), x, plot.bottom());
  };
  if (!Spectrum()) {
    const double lane = plot.height() / 2.0;
    for (int c = 0; c < 2; ++c) {
      const double mid = plot.top() + lane * c + lane / 2;
      hline(mid, solid, Qt::SolidLine);
      hline(mid - lane / 4, dotted, Qt::DotLine);
      hline(mid + lane / 4, dotted, Qt::DotLine);
      if (scaleY_) {
        p.setPen(text_);
        p.drawText(QRect(plot.left() - kScaleYWidth, int(mid) - 5, kScaleYWidth - 3, 10),
                   Qt::AlignRight | Qt::AlignVCenter, c == 0 ? QStringLiteral("L") : QStringLiteral("R"));
      }
    }
    hline(plot.top() + lane, WithAlpha(grid_, 200), Qt::SolidLine);
    for (int i = 1; i < 8; ++i) vline(plot.left() + plot.width() * i / 8);
    if (scaleX_) {
      const double ms = kFrames * 1000.0 / views::kAssumedSampleRate;
      p.setPen(text_);
      for (int i = 0; i <= 4; ++i) {
        const int x = plot.left() + plot.width() * i / 4;
        p.drawText(QRect(x - 15, plot.bottom() + 1, 30, kScaleXHeight), Qt::AlignCenter,
                   QString::number(ms * i / 4, 'f', 1));
      }
    }
  } else {
    for (int db = -20; db > kSpectrumFloorDb; db -= 20) {
      const double y = plot.top() + plot.height() * (double(db) / kSpectrumFloorDb);
      hline(y, dotted, Qt::DotLine);
      if (scaleY_) {
        p.setPen(text_);
        p.drawText(QRect(plot.left() - kScaleYWidth, int(y) - 5, kScaleYWidth - 3, 10),
                   Qt::AlignRight | Qt::AlignVCenter, QString::number(db));
      }
    }
    const double nyquist = views::kAssumedSampleRate / 2;
    for (double hz : {100.0, 1000.0, 10000.0}) {
      const int x = plot.left() + int(std::log(hz / kLowestHz) / std::log(nyquist / kLowestHz) * plot.width());
      vline(x);
      if (scaleX_) {
        p.setPen(text_);
        p.drawText(QRect(x - 15, plot.bottom() + 1, 30, kScaleXHeight), Qt::AlignCenter,
                   hz >= 1000 ? QStringLiteral("%1k").arg(hz / 1000) : QString::number(hz));
      }
    }
  }
}

void VisualizationView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_.Get(this, [this](QPainter& bp) { PaintBackground(bp); }));
  if (frames_ == 0) return;
  const QRect plot = Plot();
  p.setClipRect(plot);
  p.setRenderHint(QPainter::Antialiasing);
  if (Spectrum())
    PaintSpectrum(p, plot);
  else
    PaintScope(p, plot);
}

void VisualizationView::PaintScope(QPainter& p, const QRect& plot) {
  const double lane = plot.height() / 2.0;
  const double dx = frames_ > 1 ? double(plot.width() - 1) / (frames_ - 1) : 0.0;
  for (int c = 0; c < 2; ++c) {
    const double mid = plot.top() + lane * c + lane / 2;
    const double gain = (lane / 2 - 1) / 32768.0;
    points_.clear();
    for (int i = 0; i < frames_; ++i) points_.emplace_back(plot.left() + i * dx, mid - samples_[i * 2 + c] * gain);
    const QColor color = c == 0 ? left_ : right_;
    // A faint twin half a pixel lower gives the trace body on the dark background;
    // one-pixel pens take the painter's fast path, wide ones would be stroked.
    p.setPen(QPen(WithAlpha(color, 90), 1.0));
    p.translate(0, 0.6);
    p.drawPolyline(points_.data(), int(points_.size()));
    p.translate(0, -0.6);
    p.setPen(QPen(color, 1.0));
    p.drawPolyline(points_.data(), int(points_.size()));
  }
}

void VisualizationView::PaintSpectrum(QPainter& p, const QRect& plot) {
  for (int c = 0; c < 2; ++c) {
    const auto& db = spectrumDb_[c];
    QPainterPath curve;
    for (std::size_t x = 0; x < db.size(); ++x) {
      const QPointF pt(plot.left() + double(x), plot.top() + plot.height() * (double(db[x]) / kSpectrumFloorDb));
      if (x == 0)
        curve.moveTo(pt);
      else
        curve.lineTo(pt);
    }
    QPainterPath area = curve;
    area.lineTo(plot.left() + double(db.size() - 1), plot.bottom() + 1);
    area.lineTo(plot.left(), plot.bottom() + 1);
    area.closeSubpath();
    const QColor color = c == 0 ? left_ : right_;
    p.fillPath(area, WithAlpha(color, 45));
    p.setPen(QPen(color, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
  }
}
