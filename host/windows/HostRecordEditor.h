#pragma once
// The record editor of a plant table: one labelled data-aware edit per field of the table's
// definition, bound to the browse window's data source, so the user edits the browse window's
// current row in place. A field with a lookup has a "..." button beside it (F2 in the edit does
// the same) that fills the field from a search dialog.

#include "PlantTables.h"

#include "forms/DetailGrid5.h"

#include <map>

class QFormLayout;
class QToolButton;

namespace db {
class DataSource;
}

namespace hostwin {

class HostRecordEditor : public forms::TF_DetailGrid5 {
  Q_OBJECT
public:
  HostRecordEditor(const PlantTable& table, db::DataSource* source, QWidget* parent = nullptr);

  // The edit of a field (a ui::DBEdit or ui::DBMemo), and the lookup button beside it.
  QWidget* editOf(const QString& field) const;
  QToolButton* lookupButtonOf(const QString& field) const;

  // Fills a field from its lookup's search dialog; nothing when the user cancels.
  void lookUp(const EditField& field);

protected:
  QFormLayout* fieldsLayout() const { return fieldsLayout_; }
  const PlantTable& table_;

private:
  QFormLayout* fieldsLayout_ = nullptr;
  std::map<QString, QWidget*> edits_;
  std::map<QString, QToolButton*> lookupButtons_;
};

}  // namespace hostwin
