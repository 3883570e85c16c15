/*
 * Each draw override takes over one element when Fusion is the base and the option has the
 * expected type; all else goes to QProxyStyle. The helpers take their colours from the option's
 * palette and build shapes from overlapping fills. Later fills cover earlier ones, so the order of
 * the fillRect calls matters.
 */
#include "ui/LibraryStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyleOptionSlider>
#include <QStyleOptionViewItem>
#include <QWidget>

#include <cmath>

namespace ui {
namespace {

// `over` laid on `under` with the given opacity, as one solid colour.
QColor mixed(const QColor& over, const QColor& under, double opacity) {
  // Rounds to the nearest step: 255 over 200 at 0.25 gives 63.75 + 150 = 213.75, so 214. The
  // result has no alpha left.
  auto channel = [&](int a, int b) { return int(std::lround(a * opacity + b * (1.0 - opacity))); };
  return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()),
                channel(over.blue(), under.blue()));
}

// Fusion's outline: the window colour, darkened.
QColor outline(const QPalette& palette) { return palette.window().color().darker(140); }

}  // namespace

// The flag reads the name of the style in use, not baseKey, so it follows whatever style the key
// led to.
LibraryStyle::LibraryStyle(const QString& baseKey)
    : QProxyStyle(baseKey),
      solid_(baseStyle()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) {}

void LibraryStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  // The cast gives null for an option of another type, so `bar` must be tested before it is used.
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (control == CC_ScrollBar && bar && solid_) drawScrollBar(*bar, painter, widget);
  else QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void LibraryStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  const auto* row = qstyleoption_cast<const QStyleOptionViewItem*>(option);
  if (element == PE_PanelItemViewRow && row && solid_) drawItemRow(*row, painter, widget);
  else QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void LibraryStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
  if (element == CE_HeaderSection && header && solid_) drawHeaderSection(*header, painter);
  else QProxyStyle::drawControl(element, option, painter, widget);
}

void LibraryStyle::drawScrollBar(const QStyleOptionSlider& bar, QPainter* painter,
                                 const QWidget* widget) const {
  const QPalette& palette = bar.palette;
  // A factor of 106 divides the brightness by 1.06: a grey of 212 becomes about 200.
  const QColor track = palette.button().color().darker(106);
  const QColor edge = mixed(outline(palette), track, 0.7);
  const QRect whole = bar.rect;
  // Only the parts named in subControls are painted. The edge line lies on the side facing the
  // content: the top of a horizontal bar, the left of a vertical one, or its right when the layout
  // runs right to left.
  if (bar.subControls & SC_ScrollBarGroove) {
    painter->fillRect(whole, track);
    // The line between the bar and what it scrolls.
    if (bar.orientation == Qt::Horizontal)
      painter->fillRect(QRect(whole.left(), whole.top(), whole.width(), 1), edge);
    else if (bar.direction == Qt::LeftToRight)
      painter->fillRect(QRect(whole.left(), whole.top(), 1, whole.height()), edge);
    else painter->fillRect(QRect(whole.right(), whole.top(), 1, whole.height()), edge);
  }
  // With an empty range there is nothing to scroll, and the track stays bare.
  if ((bar.subControls & SC_ScrollBarSlider) && bar.maximum > bar.minimum) {
    // The base style's geometry places the thumb, so it is drawn where mouse hits are tested.
    const QRect thumb = subControlRect(CC_ScrollBar, &bar, SC_ScrollBarSlider, widget);
    QColor face = palette.button().color();
    if (bar.activeSubControls & SC_ScrollBarSlider)
      face = (bar.state & State_Sunken) ? face.darker(110) : face.lighter(104);
    // Three nested fills make the frame. For a thumb 14 pixels wide, the edge fills 14, the light
    // colour 12 and the face 11, which leaves one light line at the left and top.
    painter->fillRect(thumb, edge);
    painter->fillRect(thumb.adjusted(1, 1, -1, -1), mixed(Qt::white, face, 0.25));
    painter->fillRect(thumb.adjusted(2, 2, -1, -1), face);
  }
  // Works on a copy because the option is const. Without the mask the base style would draw its
  // own track and thumb over the ones above.
  QStyleOptionSlider buttons = bar;
  buttons.subControls &= (SC_ScrollBarAddLine | SC_ScrollBarSubLine);
  if (buttons.subControls) QProxyStyle::drawComplexControl(CC_ScrollBar, &buttons, painter, widget);
}

void LibraryStyle::drawItemRow(const QStyleOptionViewItem& row, QPainter* painter,
                               const QWidget* widget) const {
  // The view's enabled state wins over the row's when a widget is given, so a disabled item in an
  // enabled view keeps the active or inactive colours.
  const bool enabled = widget ? widget->isEnabled() : bool(row.state & State_Enabled);
  QPalette::ColorGroup group = QPalette::Disabled;
  if (enabled) group = (row.state & State_Active) ? QPalette::Normal : QPalette::Inactive;
  const bool selectionFillsRow =
      proxy()->styleHint(SH_ItemView_ShowDecorationSelected, &row, widget) != 0;
  // Selection comes before the alternate colour. A row with neither is left unpainted, and the
  // view's background shows through.
  if ((row.state & State_Selected) && selectionFillsRow)
    painter->fillRect(row.rect, row.palette.brush(group, QPalette::Highlight));
  else if (row.features & QStyleOptionViewItem::Alternate)
    painter->fillRect(row.rect, row.palette.brush(group, QPalette::AlternateBase));
}

void LibraryStyle::drawHeaderSection(const QStyleOptionHeader& header, QPainter* painter) {
  const QRect r = header.rect;
  const QColor face = header.palette.button().color();
  const QColor top = face.lighter(104);
  const QColor bottom = face.darker(102);
  // A gradient down a section of a line's height: a few short spans.
  QLinearGradient gradient(r.topLeft(), r.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  // The gradient covers the whole section first; the light top line and dark bottom line then go
  // over it.
  painter->fillRect(r, gradient);
  painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), mixed(Qt::white, top, 0.12));
  painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), outline(header.palette));
  if (header.orientation == Qt::Vertical) {
    // QRect::right() is the last column inside the section: with left 0 and width 100, this line
    // is at 99.
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), outline(header.palette));
  } else if (header.position != QStyleOptionHeader::End &&
             header.position != QStyleOptionHeader::OnlyOneSection) {
    // The separator: a dark line with a light one to its left.
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height() - 1), mixed(Qt::black, face, 0.16));
    // The height is one less so that the bottom outline stays unbroken. The last or only section
    // gets no separator.
    painter->fillRect(QRect(r.right() - 1, r.top(), 1, r.height() - 1),
                      mixed(Qt::white, face, 0.12));
  }
}

}  // namespace ui
