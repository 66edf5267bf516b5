#include "engine/views/ViewPaint.h"

#include <algorithm>

namespace views {

QColor Mix(const QColor& a, const QColor& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](int x, int y) { return int(x + (y - x) * t + 0.5); };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()), m(a.alpha(), b.alpha()));
}

QColor WithAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

void PaintBorder(QPainter& p, const QRect& r, TOleEnum style, const QColor& color) {
  if (style == 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(color);
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
  p.restore();
}

QRect InsideBorder(const QRect& r, TOleEnum style) { return style == 0 ? r : r.adjusted(1, 1, -1, -1); }

QFont ScaleFont(int pixelSize) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixelSize);
  return f;
}

double MeterFraction(float db) {
  const double x = std::clamp((double(db) + 90.0) / 90.0, 0.0, 1.0);
  return x * x;
}

void PrepareViewWidget(QWidget* w) {
  w->setAttribute(Qt::WA_OpaquePaintEvent);
  w->setAutoFillBackground(false);
}

}  // namespace views
