#pragma once
// Painting helpers shared by the views.
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "controls/Color.h"
#include "platform/Types.h"

namespace views {

// The sample rate the displays assume when they put frequencies and times on a
// scale: the blocks they are fed carry none.
constexpr double kAssumedSampleRate = 44100.0;

// a blended toward b by t (0 = a, 1 = b).
QColor Mix(const QColor& a, const QColor& b, double t);
QColor WithAlpha(QColor c, int alpha);

// Border style 0 draws none; any other a one-pixel line in the border colour.
void PaintBorder(QPainter& p, const QRect& r, TOleEnum style, const QColor& color);
QRect InsideBorder(const QRect& r, TOleEnum style);

// A small sans-serif font of the given pixel size for scales and inscriptions.
QFont ScaleFont(int pixelSize);

// Where a level in dB (-90..0) sits on a meter, 0..1: the loud end is spread
// out, where music lives.
double MeterFraction(float db);

// The parts of a view that change only on resize or a new setting, painted once
// into a pixmap; the paint of each frame starts from a copy of it.
class BackgroundCache {
 public:
  void Invalidate() { valid_ = false; }
  // Returns the cached picture for widget w, calling paint(painter) to make it anew
  // when the size or a setting changed.
  template <class F>
  const QPixmap& Get(const QWidget* w, F&& paint) {
    const qreal dpr = w->devicePixelRatioF();
    if (!valid_ || pixmap_.size() != w->size() * dpr) {
      pixmap_ = QPixmap(w->size() * dpr);
      pixmap_.setDevicePixelRatio(dpr);
      QPainter p(&pixmap_);
      paint(p);
      valid_ = true;
    }
    return pixmap_;
  }

 private:
  QPixmap pixmap_;
  bool valid_ = false;
};

// Sets up a view widget: opaque painting (each paint covers every pixel, so
// nothing is erased first and nothing flickers).
void PrepareViewWidget(QWidget* w);

}  // namespace views
