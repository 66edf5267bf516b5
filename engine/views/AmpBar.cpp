#include "engine/views/AmpBar.h"

#include <QLinearGradient>
#include <algorithm>

using views::Mix;

namespace {
constexpr int kHoldMs = 500;
constexpr int kFallIntervalMs = 30;
constexpr int kSegment = 2, kSegmentGap = 1;
}  // namespace

AmpBar::AmpBar(QWidget* parent) : TSonelAmpBar(parent) {
  views::PrepareViewWidget(this);
  tick_ = tickBack_ = ToQColor(0xDB843A);
  pick_ = ToQColor(0x0000FF);
  back_ = ToQColor(0x3A3C30);
  border_ = ToQColor(0x808080);
  fallTimer_.setInterval(kFallIntervalMs);
  QObject::connect(&fallTimer_, &QTimer::timeout, this, [this] { FallStep(); });
  resize(10, 126);
}

double AmpBar::Fraction(double v) const {
  if (max_ <= min_) return 0.0;
  return std::clamp((v - min_) / double(max_ - min_), 0.0, 1.0);
}

void AmpBar::setValue(int value) {
  value = max_ > min_ ? std::clamp(value, min_, max_) : min_;
  if (value == value_) return;
  value_ = value;
  if (value_ >= peak_) {
    peak_ = value_;
    sincePeak_.start();
  }
  // The mark only has to move while it stands above the bar.
  if (peak_ > value_ && !fallTimer_.isActive()) {
    sinceStep_.start();
    fallTimer_.start();
  }
  update();
}

void AmpBar::FallStep() {
  const double elapsed = double(sinceStep_.restart());
  if (sincePeak_.isValid() && sincePeak_.elapsed() < kHoldMs) return;
  const double before = peak_;
  peak_ = std::max(double(value_), peak_ - speed_ / 100.0 * (max_ - min_) * elapsed / 100.0);
  if (peak_ <= value_) {
    peak_ = value_;
    fallTimer_.stop();
  }
  if (peak_ != before) update();
}

void AmpBar::Restyle() {
  background_.Invalidate();
  update();
}

void AmpBar::setBorderStyle(TOleEnum value) { borderStyle_ = value, Restyle(); }
void AmpBar::setStyle(TOleEnum value) { style_ = value, Restyle(); }
void AmpBar::setOrientation(TOleEnum value) { orientation_ = value, Restyle(); }

void AmpBar::setMin(int value) {
  min_ = value;
  value_ = std::max(value_, min_);
  peak_ = std::max(peak_, double(min_));
  Restyle();
}

void AmpBar::setMax(int value) {
  max_ = value;
  value_ = std::min(value_, std::max(max_, min_));
  peak_ = std::min(peak_, double(std::max(max_, min_)));
  Restyle();
}

void AmpBar::setSpeed(double value) { speed_ = std::max(0.0, value); }
void AmpBar::setTickColor(TColor value) { tick_ = ToQColor(value), Restyle(); }
void AmpBar::setPickColor(TColor value) { pick_ = ToQColor(value), Restyle(); }
void AmpBar::setTickBackColor(TColor value) { tickBack_ = ToQColor(value), Restyle(); }
void AmpBar::setBackColor(TColor value) { back_ = ToQColor(value), Restyle(); }
void AmpBar::setBorderColor(TColor value) { border_ = ToQColor(value), Restyle(); }

void AmpBar::resizeEvent(QResizeEvent*) { background_.Invalidate(); }

void AmpBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect inner = views::InsideBorder(rect(), borderStyle_).adjusted(1, 1, -1, -1);
  const int length = Vertical() ? inner.height() : inner.width();
  // Unlit segments are the tick background dimmed into the back colour, so they
  // stay visible but quiet even when both tick colours are the same.
  const QColor unlit = Mix(back_, tickBack_, 0.22);
  p.drawPixmap(0, 0, background_.Get(this, [&](QPainter& bp) {
    bp.fillRect(rect(), back_);
    views::PaintBorder(bp, rect(), borderStyle_, border_);
    if (style_ == 1) {
      for (int s = 0; s + kSegment <= length; s += kSegment + kSegmentGap) {
        const QRect seg = Vertical() ? QRect(inner.left(), inner.bottom() - s - kSegment + 1, inner.width(), kSegment)
                                     : QRect(inner.left() + s, inner.top(), kSegment, inner.height());
        bp.fillRect(seg, unlit);
      }
    } else {
      bp.fillRect(inner, unlit);
    }
  }));

  const int lit = int(Fraction(value_) * length + 0.5);
  if (lit > 0) {
    if (style_ == 1) {
      for (int s = 0; s + kSegment <= lit; s += kSegment + kSegmentGap) {
        // Segments brighten toward the loud end.
        const QColor c = Mix(tick_, Qt::white, 0.35 * double(s) / std::max(1, length));
        const QRect seg = Vertical() ? QRect(inner.left(), inner.bottom() - s - kSegment + 1, inner.width(), kSegment)
                                     : QRect(inner.left() + s, inner.top(), kSegment, inner.height());
        p.fillRect(seg, c);
      }
    } else {
      const QRect bar = Vertical() ? QRect(inner.left(), inner.bottom() - lit + 1, inner.width(), lit)
                                   : QRect(inner.left(), inner.top(), lit, inner.height());
      QLinearGradient g = Vertical() ? QLinearGradient(0, inner.bottom(), 0, inner.top())
                                     : QLinearGradient(inner.left(), 0, inner.right(), 0);
      g.setColorAt(0, tick_);
      g.setColorAt(1, Mix(tick_, Qt::white, 0.35));
      p.fillRect(bar, g);
    }
  }
  if (peak_ > min_) {
    const int at = std::min(length - 1, int(Fraction(peak_) * length + 0.5));
    const QRect mark = Vertical() ? QRect(inner.left(), inner.bottom() - at - 1, inner.width(), 2)
                                  : QRect(inner.left() + at - 1, inner.top(), 2, inner.height());
    p.fillRect(mark.intersected(inner), pick_);
  }
}
