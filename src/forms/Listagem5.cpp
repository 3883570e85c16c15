/*
 * Turns a grid into a printed listing by adding one heading and one data field for each column
 * that fits. CriaRelatorio binds the grid's query as the dataset, then walks the columns, choosing
 * a width and an alignment for each and passing them to AdicionaColuna. That method places each
 * column after the last one kept, so grid order is print order, and it alone decides about page
 * orientation and dropped columns.
 */
#include "forms/Listagem5.h"

#include "report/ReportDBText.h"
#include "report/ReportImage.h"
#include "report/ReportLabel.h"
#include "report/ReportOutput.h"
#include "report/ReportShape.h"
#include "report/ReportSysData.h"
#include "ui/DbGrid.h"

#include "db/Field.h"
#include "db/Query.h"

#include <QHeaderView>

namespace forms {
namespace {

// Numbers are right-aligned everywhere; the grid suite's views right-align texts and dates too.
Qt::Alignment alignmentFor(db::FieldType type, ListingReport::GridKind kind) {
  switch (type) {
    case db::FieldType::Integer:
    case db::FieldType::Float: return Qt::AlignRight;
    case db::FieldType::String:
    case db::FieldType::DateTime:
      return kind == ListingReport::GridKind::DataGrid ? Qt::AlignLeft : Qt::AlignRight;
    // Also covers Unknown, which CriaRelatorio passes when the query is closed or has no such
    // field.
    default: return Qt::AlignLeft;
  }
}

}  // namespace

TF_Listagem5::TF_Listagem5() {
  QRBand2->setHeight(66);
  QRImage1->setGeometry(0, 0, 145, 61);
  QRLabel1->setTop(30);
  QRShape2->setEnabled(false);
  ShapeRodape->setEnabled(false);

  ColumnHeaderBand1 =
      addBand(QStringLiteral("ColumnHeaderBand1"), report::BandKind::ColumnHeader, 20);
  ColumnHeaderBand1->setColor(QColor(192, 192, 192));
  DetailBand1 = addBand(QStringLiteral("DetailBand1"), report::BandKind::Detail, 17);
  DetailBand1->setColor(Qt::white);
}

TF_Listagem5::~TF_Listagem5() = default;

void TF_Listagem5::CriaRelatorio(ui::DbGrid& grid, GridKind kind) {
  db::Query* query = grid.query();
  setDataSet(query);
  // A grid without a query yields a report with no columns and no dataset.
  if (!query) return;
  for (int i = 0; i < grid.columnCount(); ++i) {
    const ui::GridColumn& column = grid.column(i);
    if (kind == GridKind::BandedTableView && !column.visible) continue;
    // The width the user sees; a hidden column keeps its designed width.
    const int shown = grid.isColumnHidden(i) ? 0 : grid.horizontalHeader()->sectionSize(i);
    // A column shown 120 wide prints at 120; a hidden one designed at 80 prints at 80.
    const double width = shown > 0 ? shown : column.width;
    const db::Field* field =
        query->active() ? query->findField(column.fieldName.toStdString()) : nullptr;
    const Qt::Alignment alignment =
        alignmentFor(field ? field->type() : db::FieldType::Unknown, kind);
    AdicionaColuna(column.caption, width, column.fieldName.toStdString(), alignment);
  }
}

void TF_Listagem5::AdicionaColuna(const QString& title, double width, const std::string& fieldName,
                                  Qt::Alignment alignment) {
  // The first column starts at 1. If the last one ends at 101, the next starts at 111.
  const double left = ColumnHeaderBand1->items().empty() ? 1 : ColumnHeaderBand1->rightMost() + 10;
  const QString suffix = QString::number(ColumnHeaderBand1->items().size() + 1);

  // Heading and data field share the same left edge, width and alignment, which keeps them lined
  // up across the two bands.
  auto* label = ColumnHeaderBand1->add(
      std::make_unique<report::ReportLabel>(QStringLiteral("QRLabel_") + suffix, title));
  label->setGeometry(left, 2, width, 16);
  label->font().setBold(true);
  label->setAlignment(alignment);
  label->setTransparent(true);

  auto* text = DetailBand1->add(
      std::make_unique<report::ReportDBText>(QStringLiteral("QRDBText_") + suffix, fieldName));
  text->setGeometry(left, 1, width, 15);
  text->setAlignment(alignment);

  // The portrait test lets the turn, and with it the footer shift, happen just once per report.
  if (text->right() > pageWidth() && orientation() == QPageLayout::Portrait) {
    setOrientation(QPageLayout::Landscape);
    for (report::ReportItem* item :
         {static_cast<report::ReportItem*>(QRLabel5), static_cast<report::ReportItem*>(QRSysData1),
          static_cast<report::ReportItem*>(QRLabel6), static_cast<report::ReportItem*>(QRSysData2)})
      item->setLeft(item->left() + kLandscapeShift);
  }
  // Measured again because the page may just have become wider. Both items go together so the
  // bands stay paired, and a later, narrower column can still take the free space.
  if (text->right() > pageWidth()) {
    ColumnHeaderBand1->remove(label);
    DetailBand1->remove(text);
  }
}

void TF_Listagem5::setTitle(const QString& title) {
  QRLabel1->setCaption(title);
  setDocumentName(title);
}

void TF_Listagem5::preview() { report::ReportOutput::preview(*this); }

}  // namespace forms
