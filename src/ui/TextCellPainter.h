#pragma once
// Paints a grid cell that shows one line of text: its background (the selection, or the colour
// the model gives) and its text at the baseline, elided only when it does not fit. The style's own
// item drawing lays every cell out as a paragraph and derives its colours anew for each cell,
// which costs most of a grid's first screen; this gives the same picture for a plain text cell.

class QModelIndex;
class QPainter;
class QStyleOptionViewItem;

namespace ui {

enum class SelectedCell {
  Highlighted,       // the selection colour and its text colour, as the style draws a selection
  KeepsModelColour,  // a cell the model colours keeps its colours, underlined in the selection
};

void paintTextCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   SelectedCell selected);

}  // namespace ui
