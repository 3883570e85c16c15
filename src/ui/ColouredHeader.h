#pragma once
// A grid's column header that paints the colours the model gives a section (background and
// text), as the host's grids do: the platform styles draw their own gradient and ignore them.
// Sections without colours are drawn by the style as usual.

#include <QHeaderView>

namespace ui {

class ColouredHeader : public QHeaderView {
  Q_OBJECT
public:
  explicit ColouredHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace ui
