#pragma once
// One column of a data grid: which field it shows and how.

#include <QColor>
#include <QString>

namespace ui {

enum class SortOrder { None, Ascending, Descending };
enum class FooterKind { None, Count };

struct GridColumn {
  QString name;  // component name, e.g. "cxGrid1DBTableView1DATA"
  QString caption;
  QString fieldName;
  int width = 64;  // pixels; the last visible column may stretch (DbGrid::setStretchLastColumn)
  bool visible = true;
  bool readOnly = false;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;

  // A check-box column: checked when the field's text equals checkedValue; a click writes
  // checkedValue or uncheckedValue.
  bool checkBox = false;
  QString checkedValue = QStringLiteral("1");
  QString uncheckedValue = QStringLiteral("0");

  // Header colours; invalid colours keep the grid's header style.
  QColor headerBackground;
  QColor headerForeground;

  // The column's sort order as the view shows it (an arrow in the header).
  SortOrder sortOrder = SortOrder::None;

  // A summary in the footer under this column, with a format such as "Total:,0" (text before the
  // comma; ",0" groups thousands).
  FooterKind footer = FooterKind::None;
  QString footerFormat;
};

}  // namespace ui
