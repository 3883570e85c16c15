/*
 * Draws the icons with QPainter instead of loading images. glyphIcon() returns a cached icon or
 * has draw() render the glyph at single and double resolution, both in one 20 by 20 coordinate
 * space. Pixmaps need a QGuiApplication, so the first call must come after it exists, and the
 * cache has no lock, so calls belong on the GUI thread.
 */
#include "ui/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace ui {
namespace {

// Side of an icon in logical units. The coordinates in draw() are written for it, so changing it
// alone would crop the drawings or leave a margin, not scale them.
constexpr int kSize = 20;

// Round caps reach half the pen width past each end point: a 3.0 line ending at 15 paints to about
// 16.5.
QPen pen(const QColor& c, qreal w = 1.6) {
  return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The half coordinates put the 1.0 wide outline on whole pixels: the edge at 4.5 covers 4 to 5.
// The pen and brush stay set, so callers choose a new pen before drawing on top.
void page(QPainter& p) {
  QPainterPath path;
  path.moveTo(4.5, 2.5);
  path.lineTo(12.5, 2.5);
  path.lineTo(15.5, 5.5);
  path.lineTo(15.5, 17.5);
  path.lineTo(4.5, 17.5);
  path.closeSubpath();
  p.setPen(pen(QColor(90, 100, 120), 1.0));
  p.setBrush(QColor(250, 250, 255));
  p.drawPath(path);
}

void draw(QPainter& p, Glyph g) {
  const QColor green(40, 150, 60), red(200, 50, 50), blue(40, 90, 170), dark(60, 60, 70),
      amber(220, 160, 40);
  switch (g) {
    case Glyph::None: break;
    case Glyph::New:
    case Glyph::Add:
      page(p);
      p.setPen(pen(green, 2.4));
      // The plus is centred on (13, 15) with arms of 4 units, over the lower right of the page.
      p.drawLine(QPointF(13, 11), QPointF(13, 19));
      p.drawLine(QPointF(9, 15), QPointF(17, 15));
      break;
    case Glyph::Edit:
      page(p);
      p.setPen(pen(amber, 3.0));
      p.drawLine(QPointF(8, 16), QPointF(17, 7));
      p.setPen(pen(dark, 1.2));
      p.drawLine(QPointF(6.5, 17.5), QPointF(8, 16));
      break;
    case Glyph::Delete:
      p.setPen(pen(red, 3.0));
      p.drawLine(QPointF(5, 5), QPointF(15, 15));
      p.drawLine(QPointF(15, 5), QPointF(5, 15));
      break;
    case Glyph::Find:
    case Glyph::Search:
      p.setPen(pen(blue, 2.0));
      p.setBrush(QColor(220, 235, 255));
      p.drawEllipse(QPointF(8.5, 8.5), 5, 5);
      p.setPen(pen(dark, 3.0));
      p.drawLine(QPointF(12.5, 12.5), QPointF(17, 17));
      break;
    case Glyph::Filter: {
      // The braces around this case give the path its own scope; without them the later case
      // labels would jump past its initialisation, which does not compile.
      QPainterPath funnel;
      funnel.moveTo(3, 4);
      funnel.lineTo(17, 4);
      funnel.lineTo(11.5, 10.5);
      funnel.lineTo(11.5, 16.5);
      funnel.lineTo(8.5, 18);
      funnel.lineTo(8.5, 10.5);
      funnel.closeSubpath();
      p.setPen(pen(blue, 1.2));
      p.setBrush(QColor(120, 160, 220));
      p.drawPath(funnel);
      break;
    }
    case Glyph::Print:
      p.setPen(pen(dark, 1.0));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 2.5, 8, 6));
      p.setBrush(QColor(150, 155, 165));
      p.drawRoundedRect(QRectF(2.5, 8, 15, 7), 1.5, 1.5);
      // This sheet comes last so that it covers the body from y 12.5 down to 15.
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 12.5, 8, 5));
      break;
    case Glyph::Exit: {
      p.setPen(pen(dark, 1.2));
      p.setBrush(QColor(170, 120, 70));
      p.drawRect(QRectF(3.5, 2.5, 8, 15));
      p.setPen(pen(red, 2.4));
      p.drawLine(QPointF(9, 10), QPointF(17.5, 10));
      p.drawLine(QPointF(14.5, 7), QPointF(17.5, 10));
      p.drawLine(QPointF(14.5, 13), QPointF(17.5, 10));
      break;
    }
    case Glyph::Save:
      p.setPen(pen(blue.darker(130), 1.0));
      p.setBrush(blue);
      p.drawRoundedRect(QRectF(3, 3, 14, 14), 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(6, 3, 8, 5));
      p.setBrush(QColor(220, 220, 230));
      p.drawRect(QRectF(5.5, 11, 9, 6));
      break;
    case Glyph::Ok:
      p.setPen(pen(green, 3.0));
      p.drawLine(QPointF(4, 10.5), QPointF(8.5, 15));
      p.drawLine(QPointF(8.5, 15), QPointF(16.5, 5));
      break;
    case Glyph::Cancel:
      p.setPen(pen(red, 2.0));
      p.drawEllipse(QPointF(10, 10), 7, 7);
      // The end points lie 4.8 from the centre on each axis, about 6.8 along the diagonal, so the
      // bar stops just inside the radius of 7.
      p.drawLine(QPointF(5.2, 14.8), QPointF(14.8, 5.2));
      break;
    case Glyph::Execute: {
      QPainterPath tri;
      tri.moveTo(6, 3.5);
      tri.lineTo(16, 10);
      tri.lineTo(6, 16.5);
      tri.closeSubpath();
      p.setPen(pen(green.darker(130), 1.0));
      p.setBrush(green);
      p.drawPath(tri);
      break;
    }
    case Glyph::Details:
    case Glyph::Table:
      p.setPen(pen(dark, 1.0));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(3.5, 3.5, 13, 13));
      p.setBrush(QColor(120, 160, 220));
      p.drawRect(QRectF(3.5, 3.5, 13, 3));
      p.drawLine(QPointF(3.5, 10), QPointF(16.5, 10));
      p.drawLine(QPointF(3.5, 13.5), QPointF(16.5, 13.5));
      p.drawLine(QPointF(8, 6.5), QPointF(8, 16.5));
      break;
    case Glyph::Job:
      p.setPen(pen(dark, 1.4));
      p.setBrush(QColor(255, 250, 225));
      p.drawEllipse(QPointF(10, 10), 7.5, 7.5);
      p.setPen(pen(blue, 1.8));
      p.drawLine(QPointF(10, 10), QPointF(10, 5));
      p.drawLine(QPointF(10, 10), QPointF(13.5, 12));
      break;
    case Glyph::Load:
      p.setPen(pen(blue, 2.4));
      p.drawLine(QPointF(10, 3), QPointF(10, 13));
      p.drawLine(QPointF(6, 9), QPointF(10, 13));
      p.drawLine(QPointF(14, 9), QPointF(10, 13));
      p.setPen(pen(dark, 2.0));
      p.drawLine(QPointF(4, 17), QPointF(16, 17));
      break;
    case Glyph::Copy:
      p.setPen(pen(dark, 1.0));
      p.setBrush(QColor(235, 240, 250));
      p.drawRect(QRectF(3.5, 3.5, 9, 11));
      p.setBrush(Qt::white);
      p.drawRect(QRectF(7.5, 6.5, 9, 11));
      break;
  }
}

}  // namespace

QIcon glyphIcon(Glyph glyph) {
  static std::map<Glyph, QIcon> cache;
  auto it = cache.find(glyph);
  if (it != cache.end()) return it->second;
  QIcon icon;
  if (glyph != Glyph::None) {
    for (int scale : {1, 2}) {
      QPixmap pixmap(kSize * scale, kSize * scale);
      // At scale 2 the pixmap has 40 by 40 pixels, but the painter still sees 20 by 20 units, so
      // draw() needs no scaling of its own.
      pixmap.setDevicePixelRatio(scale);
      pixmap.fill(Qt::transparent);
      QPainter p(&pixmap);
      p.setRenderHint(QPainter::Antialiasing);
      draw(p, glyph);
      // The painter must let go of the pixmap before the icon takes it.
      p.end();
      icon.addPixmap(pixmap);
    }
  }
  cache.emplace(glyph, icon);
  return icon;
}

}  // namespace ui
