#include "ui/TextCellPainter.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace ui {

void paintTextCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   SelectedCell selectedCell) {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
  const QVariant background = index.data(Qt::BackgroundRole);
  // Whether the model's colours stand: always when not selected; when selected, only where a
  // coloured cell keeps them (the colour then says what state the row is in, and a line in the
  // selection colour under it marks it as the current one).
  const bool modelColours =
      !selected || (selectedCell == SelectedCell::KeepsModelColour && background.isValid());
  if (modelColours && background.isValid()) {
    painter->fillRect(option.rect, background.value<QBrush>());
    if (selected) {
      const QRect r = option.rect;
      painter->fillRect(QRect(r.left(), r.bottom() - 1, r.width(), 2),
                        option.palette.brush(group, QPalette::Highlight));
    }
  } else if (selected) {
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  }
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return;

  QColor colour =
      option.palette.color(group, modelColours ? QPalette::Text : QPalette::HighlightedText);
  const QVariant foreground = index.data(Qt::ForegroundRole);
  if (foreground.isValid() && modelColours) colour = foreground.value<QBrush>().color();
  const QVariant fontData = index.data(Qt::FontRole);
  const QFont font = fontData.isValid() ? fontData.value<QFont>() : option.font;
  const QFontMetrics metrics = fontData.isValid() ? QFontMetrics(font) : option.fontMetrics;
  const QVariant alignmentData = index.data(Qt::TextAlignmentRole);
  const Qt::Alignment alignment = alignmentData.isValid() ? Qt::Alignment(alignmentData.toInt())
                                                          : (Qt::AlignLeft | Qt::AlignVCenter);

  // The style's text margins.
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
  if (area.width() <= 0) return;

  // A text that may not fit is elided, which measures it once and leaves a text that fits as it
  // is; a short text certainly fits. Only a text aligned right or centred needs its width.
  const bool mayOverflow = qsizetype(metrics.maxWidth()) * text.size() > area.width();
  const QString shown = mayOverflow ? metrics.elidedText(text, Qt::ElideRight, area.width()) : text;
  int x = area.left();
  if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
    const int width = metrics.horizontalAdvance(shown);
    x = (alignment & Qt::AlignRight) ? area.right() + 1 - width
                                     : area.left() + (area.width() - width) / 2;
  }
  const int y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();

  // The elided text stays within the cell across; a font taller than the row is clipped to it.
  const bool clipped = metrics.height() > area.height();
  if (clipped) {
    painter->save();
    painter->setClipRect(area, Qt::IntersectClip);
  }
  // The painter's pen and font are changed only when the cell needs others, and put back, so the
  // cells of a row do not each save and restore the painter's whole state.
  const QPen pen = painter->pen();
  const bool newPen =
      pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern || pen.color() != colour;
  if (newPen) painter->setPen(colour);
  const QFont previousFont = painter->font();
  const bool newFont = previousFont != font;
  if (newFont) painter->setFont(font);
  painter->drawText(QPoint(x, y), shown);
  if (newFont) painter->setFont(previousFont);
  if (newPen) painter->setPen(pen);
  if (clipped) painter->restore();
}

}  // namespace ui
