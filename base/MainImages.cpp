#include "base/MainImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

enum class Glyph {
  Record,
  Recording,
  Stop,
  Pause,
  Play,
  Mail,
  Folder,
  Player,
  Options,
  Help,
  Wave,
  Keyboard,
  Clock,
  AutoStop,
  Disk,
  Home,
  Blank
};

QColor shade(const QColor& c, int f) { return f >= 100 ? c.lighter(f) : c.darker(200 - f); }

// A round, lit button face: the common ground of the transport pictures.
void face(QPainter& p, const QRectF& r, const QColor& c) {
  QRadialGradient g(r.center() - QPointF(r.width() * 0.18, r.height() * 0.22), r.width() * 0.7);
  g.setColorAt(0, shade(c, 160));
  g.setColorAt(0.55, c);
  g.setColorAt(1, shade(c, 60));
  p.setPen(QPen(shade(c, 50), r.width() / 24.0));
  p.setBrush(g);
  p.drawEllipse(r);
}

void draw(QPainter& p, Glyph g, qreal s) {
  const QRectF full(0, 0, s, s);
  const QRectF inner = full.adjusted(s * 0.08, s * 0.08, -s * 0.08, -s * 0.08);
  const qreal u = s / 32.0;
  p.setRenderHint(QPainter::Antialiasing);
  switch (g) {
    case Glyph::Record:
    case Glyph::Recording: {
      const QColor red = g == Glyph::Record ? QColor(0xD8, 0x2A, 0x2A) : QColor(0xFF, 0x55, 0x30);
      if (g == Glyph::Recording) {
        // A glowing ring says that the recorder is running.
        QRadialGradient halo(full.center(), s / 2);
        halo.setColorAt(0.6, QColor(255, 120, 60, 180));
        halo.setColorAt(1, QColor(255, 120, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(full);
      }
      face(p, inner.adjusted(s * 0.06, s * 0.06, -s * 0.06, -s * 0.06), red);
      break;
    }
    case Glyph::Stop:
    case Glyph::Pause:
    case Glyph::Play: {
      face(p, inner, QColor(0x3C, 0x6E, 0xB4));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      const QPointF c = full.center();
      if (g == Glyph::Stop) {
        p.drawRoundedRect(QRectF(c.x() - 5.5 * u, c.y() - 5.5 * u, 11 * u, 11 * u), u, u);
      } else if (g == Glyph::Pause) {
        p.drawRoundedRect(QRectF(c.x() - 6 * u, c.y() - 6.5 * u, 4.5 * u, 13 * u), u, u);
        p.drawRoundedRect(QRectF(c.x() + 1.5 * u, c.y() - 6.5 * u, 4.5 * u, 13 * u), u, u);
      } else {
        QPolygonF tri;
        tri << QPointF(c.x() - 4.5 * u, c.y() - 7 * u) << QPointF(c.x() + 7.5 * u, c.y())
            << QPointF(c.x() - 4.5 * u, c.y() + 7 * u);
        p.drawPolygon(tri);
      }
      break;
    }
    case Glyph::Mail: {
      const QRectF env(2 * u, 7 * u, 28 * u, 19 * u);
      QLinearGradient lg(env.topLeft(), env.bottomLeft());
      lg.setColorAt(0, QColor(0xFF, 0xF8, 0xE1));
      lg.setColorAt(1, QColor(0xF0, 0xD8, 0x98));
      p.setPen(QPen(QColor(0x9A, 0x78, 0x30), 1.2 * u));
      p.setBrush(lg);
      p.drawRoundedRect(env, 2 * u, 2 * u);
      QPolygonF flap;
      flap << env.topLeft() + QPointF(u, u) << QPointF(env.center().x(), env.top() + 11 * u)
           << env.topRight() + QPointF(-u, u);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(flap);
      break;
    }
    case Glyph::Folder: {
      p.setPen(QPen(QColor(0xA8, 0x7A, 0x10), 1.2 * u));
      p.setBrush(QColor(0xF2, 0xC2, 0x4A));
      QPainterPath back;
      back.moveTo(3 * u, 8 * u);
      back.lineTo(12 * u, 8 * u);
      back.lineTo(15 * u, 11 * u);
      back.lineTo(29 * u, 11 * u);
      back.lineTo(29 * u, 26 * u);
      back.lineTo(3 * u, 26 * u);
      back.closeSubpath();
      p.drawPath(back);
      QLinearGradient lg(0, 14 * u, 0, 26 * u);
      lg.setColorAt(0, QColor(0xFF, 0xDE, 0x7A));
      lg.setColorAt(1, QColor(0xF0, 0xB8, 0x30));
      p.setBrush(lg);
      QPolygonF front;
      front << QPointF(6 * u, 14 * u) << QPointF(31 * u, 14 * u) << QPointF(28 * u, 26 * u) << QPointF(3 * u, 26 * u);
      p.drawPolygon(front);
      break;
    }
    case Glyph::Player: {
      // Headphones.
      p.setPen(QPen(QColor(0x30, 0x3A, 0x4C), 2.6 * u, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawArc(QRectF(5 * u, 4 * u, 22 * u, 22 * u), 0, 180 * 16);
      p.setPen(QPen(QColor(0x20, 0x28, 0x38), u));
      p.setBrush(QColor(0x3C, 0x6E, 0xB4));
      p.drawRoundedRect(QRectF(3 * u, 15 * u, 7 * u, 12 * u), 2.5 * u, 2.5 * u);
      p.drawRoundedRect(QRectF(22 * u, 15 * u, 7 * u, 12 * u), 2.5 * u, 2.5 * u);
      break;
    }
    case Glyph::Options: {
      // A gear.
      QPainterPath gear;
      const QPointF c = full.center();
      const int teeth = 8;
      for (int i = 0; i < teeth * 2; ++i) {
        const qreal a0 = M_PI * i / teeth, a1 = M_PI * (i + 1) / teeth;
        const qreal r = (i % 2 == 0) ? 13 * u : 10 * u;
        const QPointF p0 = c + QPointF(std::cos(a0) * r, std::sin(a0) * r);
        const QPointF p1 = c + QPointF(std::cos(a1) * r, std::sin(a1) * r);
        if (i == 0)
          gear.moveTo(p0);
        else
          gear.lineTo(p0);
        gear.lineTo(p1);
      }
      gear.closeSubpath();
      gear.addEllipse(c, 4.5 * u, 4.5 * u);
      gear.setFillRule(Qt::OddEvenFill);
      QLinearGradient lg(0, 0, 0, s);
      lg.setColorAt(0, QColor(0xB8, 0xC4, 0xD4));
      lg.setColorAt(1, QColor(0x60, 0x70, 0x88));
      p.setPen(QPen(QColor(0x40, 0x4C, 0x60), u));
      p.setBrush(lg);
      p.drawPath(gear);
      break;
    }
    case Glyph::Help: {
      face(p, inner, QColor(0x2E, 0x9A, 0x4E));
      // The question mark in strokes, not text: a font of its own to load and
      // lay out cost more than all the other pictures together.
      p.setPen(QPen(Qt::white, 3.4 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      QPainterPath mark;
      mark.moveTo(11.6 * u, 12.4 * u);
      mark.cubicTo(11.6 * u, 8.2 * u, 20.6 * u, 7.8 * u, 20.6 * u, 12.4 * u);
      mark.cubicTo(20.6 * u, 15.6 * u, 16 * u, 15.8 * u, 16 * u, 19.4 * u);
      p.drawPath(mark);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(16 * u, 23.9 * u), 2.1 * u, 2.1 * u);
      break;
    }
    case Glyph::Wave: {
      p.setPen(QPen(QColor(0x2A, 0x5C, 0xA8), 2.2 * u, Qt::SolidLine, Qt::RoundCap));
      QPainterPath w;
      for (int x = 0; x <= 28; ++x) {
        const QPointF pt((2 + x) * u, 16 * u - std::sin(x / 28.0 * 4 * M_PI) * 10 * u * std::sin(x / 28.0 * M_PI));
        if (x == 0)
          w.moveTo(pt);
        else
          w.lineTo(pt);
      }
      p.drawPath(w);
      break;
    }
    case Glyph::Keyboard: {
      p.setPen(QPen(QColor(0x40, 0x48, 0x58), 1.2 * u));
      p.setBrush(QColor(0xE8, 0xEC, 0xF2));
      p.drawRoundedRect(QRectF(2 * u, 8 * u, 28 * u, 17 * u), 2.5 * u, 2.5 * u);
      p.setBrush(QColor(0x60, 0x6C, 0x80));
      p.setPen(Qt::NoPen);
      for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 5; ++k) p.drawRect(QRectF((5 + k * 5) * u, (11 + row * 5) * u, 3.4 * u, 3 * u));
      p.drawRect(QRectF(9 * u, 21 * u, 14 * u, 2.4 * u));
      break;
    }
    case Glyph::Clock:
    case Glyph::AutoStop: {
      p.setPen(QPen(QColor(0x40, 0x48, 0x58), 1.6 * u));
      p.setBrush(QColor(0xFA, 0xFC, 0xFF));
      p.drawEllipse(inner);
      p.setPen(QPen(QColor(0x20, 0x28, 0x38), 2 * u, Qt::SolidLine, Qt::RoundCap));
      const QPointF c = full.center();
      p.drawLine(c, c + QPointF(0, -8 * u));
      p.drawLine(c, c + QPointF(6 * u, 3 * u));
      if (g == Glyph::AutoStop) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD8, 0x2A, 0x2A));
        p.drawRoundedRect(QRectF(18 * u, 18 * u, 12 * u, 12 * u), 2 * u, 2 * u);
      }
      break;
    }
    case Glyph::Disk: {
      p.setPen(QPen(QColor(0x20, 0x30, 0x50), 1.2 * u));
      p.setBrush(QColor(0x3C, 0x6E, 0xB4));
      p.drawRoundedRect(QRectF(4 * u, 4 * u, 24 * u, 24 * u), 2 * u, 2 * u);
      p.setBrush(QColor(0xF4, 0xF6, 0xFA));
      p.drawRect(QRectF(9 * u, 4 * u, 14 * u, 9 * u));
      p.drawRect(QRectF(8 * u, 17 * u, 16 * u, 11 * u));
      break;
    }
    case Glyph::Home: {
      p.setPen(QPen(QColor(0x60, 0x30, 0x20), 1.2 * u));
      p.setBrush(QColor(0xC8, 0x4A, 0x30));
      QPolygonF roof;
      roof << QPointF(2 * u, 16 * u) << QPointF(16 * u, 4 * u) << QPointF(30 * u, 16 * u);
      p.drawPolygon(roof);
      p.setBrush(QColor(0xF4, 0xEA, 0xD8));
      p.drawRect(QRectF(7 * u, 15 * u, 18 * u, 13 * u));
      p.setBrush(QColor(0x7A, 0x50, 0x30));
      p.drawRect(QRectF(14 * u, 20 * u, 5 * u, 8 * u));
      break;
    }
    case Glyph::Blank: break;
  }
}

TImageList build(const QList<Glyph>& glyphs, int size) {
  TImageList list;
  for (Glyph g : glyphs) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    draw(p, g, size);
    p.end();
    list.Add(pm);
  }
  return list;
}

// Both windows show the same pictures: they are drawn for the first one and
// shared (pixmaps are shared data), until the application ends.
struct Drawn {
  TImageList toolbar, menu;  // empty until drawn
};
Drawn* drawn = nullptr;

Drawn& Pictures() {
  if (!drawn) {
    drawn = new Drawn;
    qAddPostRoutine([] {
      delete drawn;
      drawn = nullptr;
    });
  }
  return *drawn;
}

}  // namespace

TImageList MakeToolbarImages() {
  using G = Glyph;
  Drawn& d = Pictures();
  if (d.toolbar.Count() == 0)
    d.toolbar = build({G::Record, G::Stop, G::Pause, G::Play, G::Mail, G::Folder, G::Player, G::Options, G::Help,
                       G::Keyboard, G::Clock, G::Recording},
                      32);
  return d.toolbar;
}

TImageList MakeMenuImages() {
  using G = Glyph;
  Drawn& d = Pictures();
  // Index order of the menu items' pictures; unused places stay empty.
  if (d.menu.Count() == 0)
    d.menu = build({G::Blank, G::Wave,     G::Blank, G::Mail,  G::Mail,  G::Folder, G::Blank,   G::Help,
                    G::Home,  G::Keyboard, G::Blank, G::Pause, G::Blank, G::Play,   G::Blank,   G::Record,
                    G::Blank, G::Disk,     G::Blank, G::Blank, G::Stop,  G::Clock,  G::AutoStop},
                   16);
  return d.menu;
}

void InitWindowResources() { Q_INIT_RESOURCE(Main); }

std::optional<QPixmap> BackgroundPicture() {
  QFile background(QStringLiteral(":/cantora/background.jpg"));
  if (!background.open(QIODevice::ReadOnly)) return std::nullopt;
  return QPixmap::fromImage(DecodeJpeg(background.readAll()));
}
