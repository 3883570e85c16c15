#include "ui/TextCellPainter.h"

#include <QApplication>
#include <QBrush>
#include <QPainter>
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

  QString shown = text;
  int width = 0;
  // Short texts certainly fit; only the others are measured, and elided when they do not fit.
  if (qsizetype(metrics.maxWidth()) * text.size() > area.width()) {
    width = metrics.horizontalAdvance(text);
    if (width > area.width()) {
      shown = metrics.elidedText(text, Qt::ElideRight, area.width());
      width = metrics.horizontalAdvance(shown);
    }
  } else if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
    width = metrics.horizontalAdvance(text);
  }
  int x = area.left();
  if (alignment & Qt::AlignRight) x = area.right() + 1 - width;
  else if (alignment & Qt::AlignHCenter) x = area.left() + (area.width() - width) / 2;
  const int y = area.top() + (area.height() - metrics.height()) / 2 + metrics.ascent();

  painter->save();
  painter->setFont(font);
  painter->setPen(colour);
  painter->setClipRect(area, Qt::IntersectClip);
  painter->drawText(QPoint(x, y), shown);
  painter->restore();
}

}  // namespace ui
