#include "engine/views/EqualizerPanel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <stdexcept>

using views::Mix;

namespace {
// Centre frequencies of the playback control's bands, about 0.8 octave apart.
const char* const kBandNames[EqualizerPanel::kBands] = {"32",  "56",   "100", "175",  "300", "540",
                                                        "950", "1.7k", "3k",  "5.2k", "9k",  "16k"};
constexpr int kKnobHeight = 9;
constexpr int kScaleWidth = 20;
}  // namespace

EqualizerPanel::EqualizerPanel(QWidget* parent) : TSonelEqualizer(parent) {
  views::PrepareViewWidget(this);
  back_ = ToQColor(0xF4E3DA);
  slider_ = slider2Back_ = ToQColor(0xE7E7E7);
  inscriptions_ = tick_ = ToQColor(0x3A3C30);
  border_ = ToQColor(0xC0C0C0);
  resize(311, 95);
}

float EqualizerPanel::Band(int Index) const {
  if (Index < 1 || Index > kBands) throw std::out_of_range("Band index out of range");
  return bands_[Index - 1];
}

void EqualizerPanel::setBand(int Index, float value) {
  if (Index < 1 || Index > kBands) throw std::out_of_range("Band index out of range");
  value = std::clamp(value, kMinGain, kMaxGain);
  if (bands_[Index - 1] == value) return;
  bands_[Index - 1] = value;
  update();
}

void EqualizerPanel::Restyle() {
  background_.Invalidate();
  update();
}

void EqualizerPanel::setBackColor(TColor value) { back_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setSliderColor(TColor value) { slider_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setSlider2BackColor(TColor value) { slider2Back_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setInscriptionsColor(TColor value) { inscriptions_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setTickColor(TColor value) { tick_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setBorderColor(TColor value) { border_ = ToQColor(value), Restyle(); }
void EqualizerPanel::setSliderType(TOleEnum value) { sliderType_ = value, Restyle(); }
void EqualizerPanel::setTicksFrequency(int value) { ticksFrequency_ = std::max(1, value), Restyle(); }
void EqualizerPanel::setShowTicks(bool value) { showTicks_ = value, Restyle(); }
void EqualizerPanel::setHorizontalInscriptions(bool value) { horizontalInscriptions_ = value, Restyle(); }
void EqualizerPanel::setScaleYVisible(bool value) { scaleYVisible_ = value, Restyle(); }

void EqualizerPanel::resizeEvent(QResizeEvent*) { background_.Invalidate(); }

EqualizerPanel::Geometry EqualizerPanel::Layout() const {
  Geometry g;
  g.inner = rect().adjusted(1, 1, -1, -1);
  const int labelHeight = horizontalInscriptions_ ? 10 : 20;
  g.labels = QRect(g.inner.left(), g.inner.bottom() - labelHeight, g.inner.width(), labelHeight);
  g.scaleRight = g.inner.left() + (scaleYVisible_ ? kScaleWidth : 2);
  g.columnLeft = g.scaleRight;
  g.columnWidth = std::max(1, (g.inner.right() - 2 - g.columnLeft) / kBands);
  g.trackTop = g.inner.top() + 3 + kKnobHeight / 2;
  g.trackBottom = std::max(g.trackTop + 1, g.labels.top() - 2 - kKnobHeight / 2);
  return g;
}

int EqualizerPanel::ValueY(const Geometry& g, float value) const {
  const double t = (kMaxGain - value) / (kMaxGain - kMinGain);
  return g.trackTop + int(std::lround(t * (g.trackBottom - g.trackTop)));
}

// The user sets whole decibels.
float EqualizerPanel::ValueAt(const Geometry& g, int y) const {
  const double t = double(y - g.trackTop) / (g.trackBottom - g.trackTop);
  return std::clamp(float(std::lround(kMaxGain - t * (kMaxGain - kMinGain))), kMinGain, kMaxGain);
}

int EqualizerPanel::BandAt(const Geometry& g, int x) const {
  const int band = (x - g.columnLeft) / g.columnWidth + 1;
  return x < g.columnLeft || band > kBands ? 0 : band;
}

QPoint EqualizerPanel::KnobCenter(int Index) const {
  const Geometry g = Layout();
  return QPoint(g.columnLeft + (Index - 1) * g.columnWidth + g.columnWidth / 2, ValueY(g, Band(Index)));
}

void EqualizerPanel::MoveBand(int band, int y) {
  const float value = ValueAt(Layout(), y);
  if (bands_[band - 1] == value) return;
  bands_[band - 1] = value;
  update();
  if (OnValueChange) OnValueChange(this, band);
}

void EqualizerPanel::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const int band = BandAt(Layout(), e->position().toPoint().x());
  if (band == 0) return;
  dragBand_ = band;
  MoveBand(band, e->position().toPoint().y());
}

void EqualizerPanel::mouseMoveEvent(QMouseEvent* e) {
  if (dragBand_ && (e->buttons() & Qt::LeftButton)) MoveBand(dragBand_, e->position().toPoint().y());
}

void EqualizerPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) dragBand_ = 0;
}

void EqualizerPanel::PaintBackground(QPainter& p) {
  const Geometry g = Layout();
  p.fillRect(rect(), back_);
  views::PaintBorder(p, rect(), 1, border_);
  p.setFont(views::ScaleFont(8));

  // Ticks every TicksFrequency dB from -15 up, on both sides of every track.
  if (showTicks_ || scaleYVisible_) {
    for (int v = int(kMinGain); v <= int(kMaxGain); v += ticksFrequency_) {
      const int y = ValueY(g, float(v));
      if (scaleYVisible_) {
        p.setPen(inscriptions_);
        p.drawText(QRect(g.inner.left(), y - 6, kScaleWidth - 3, 12), Qt::AlignRight | Qt::AlignVCenter,
                   v > 0 ? QStringLiteral("+%1").arg(v) : QString::number(v));
      }
      if (showTicks_) {
        p.setPen(tick_);
        for (int b = 0; b < kBands; ++b) {
          const int cx = g.columnLeft + b * g.columnWidth + g.columnWidth / 2;
          p.drawLine(cx - 7, y, cx - 5, y);
          p.drawLine(cx + 5, y, cx + 7, y);
        }
      }
    }
  }
  // A faint line through the 0 dB positions.
  p.setPen(QPen(Mix(back_, tick_, 0.25), 1, Qt::DotLine));
  const int y0 = ValueY(g, 0);
  p.drawLine(g.columnLeft + 2, y0, g.columnLeft + kBands * g.columnWidth - 2, y0);

  for (int b = 0; b < kBands; ++b) {
    const int cx = g.columnLeft + b * g.columnWidth + g.columnWidth / 2;
    // The groove.
    const QRect groove(cx - 2, g.trackTop - 2, 4, g.trackBottom - g.trackTop + 5);
    p.fillRect(groove, Mix(slider2Back_, Qt::black, 0.28));
    p.fillRect(groove.adjusted(1, 1, -1, -1), Mix(slider2Back_, Qt::black, 0.08));
    p.setPen(inscriptions_);
    const QString name = QString::fromLatin1(kBandNames[b]);
    if (horizontalInscriptions_) {
      p.drawText(QRect(cx - g.columnWidth / 2 - 3, g.labels.top(), g.columnWidth + 6, g.labels.height()),
                 Qt::AlignHCenter | Qt::AlignBottom, name);
    } else {
      p.save();
      p.translate(cx + 4, g.labels.bottom());
      p.rotate(-90);
      p.drawText(QRect(0, 0, g.labels.height(), 10), Qt::AlignLeft | Qt::AlignVCenter, name);
      p.restore();
    }
  }
}

void EqualizerPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, background_.Get(this, [this](QPainter& bp) { PaintBackground(bp); }));
  const Geometry g = Layout();
  const int y0 = ValueY(g, 0);
  const QColor fill = Mix(tick_, back_, 0.35);
  for (int b = 0; b < kBands; ++b) {
    const int cx = g.columnLeft + b * g.columnWidth + g.columnWidth / 2;
    const int y = ValueY(g, bands_[b]);
    // The groove between 0 dB and the knob is filled, so a curve shows at a glance.
    if (y != y0) p.fillRect(QRect(cx - 1, std::min(y, y0), 2, std::abs(y - y0) + 1), fill);
    const int knobWidth = std::min(g.columnWidth - 4, 16);
    const QRect knob(cx - knobWidth / 2, y - kKnobHeight / 2, knobWidth, kKnobHeight);
    if (sliderType_ == 1) {
      QLinearGradient shade(0, knob.top(), 0, knob.bottom());
      shade.setColorAt(0, Mix(slider_, Qt::white, 0.6));
      shade.setColorAt(1, Mix(slider_, Qt::black, 0.12));
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Mix(slider_, Qt::black, 0.45));
      p.setBrush(shade);
      p.drawRoundedRect(QRectF(knob).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.fillRect(QRect(knob.left() + 3, y, knob.width() - 6, 1), tick_);
    } else {
      p.fillRect(knob, slider_);
      p.setPen(Mix(slider_, Qt::black, 0.45));
      p.setBrush(Qt::NoBrush);
      p.drawRect(knob.adjusted(0, 0, -1, -1));
    }
  }
}
