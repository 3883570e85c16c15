#pragma once
// A grid's row header (the record indicator) of a fixed width. The table view asks its row
// header for a size hint after every model reset, and the plain header measures up to 200
// sections' contents to answer, although a fixed width makes the answer known in advance.

#include <QHeaderView>

namespace ui {

class FixedWidthHeader : public QHeaderView {
public:
  explicit FixedWidthHeader(QWidget* parent = nullptr);

  QSize sizeHint() const override;
};

}  // namespace ui
