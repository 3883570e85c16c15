#pragma once
// A lookup combo box that is not bound to a field: its list comes from the rows of a data
// source's query (a key field and a list field), it shows the list field and keeps the chosen
// row's key value. Setting the key value from code does not count as a choice; only the user's
// choice emits `chosen`.

#include "db/Variant.h"

#include <QComboBox>

#include <memory>
#include <vector>

namespace db {
class DataSource;
}

namespace console {

class LookupComboBox : public QComboBox {
  Q_OBJECT
public:
  LookupComboBox(const QString& name, QWidget* parent);
  ~LookupComboBox() override;

  void setListSource(db::DataSource* source, const QString& keyField, const QString& listField);
  db::DataSource* listSource() const { return source_; }

  // The chosen row's key; Null when nothing is chosen.
  db::Variant keyValue() const;
  // Chooses the row with this key (compared as numbers when both are numbers), or nothing when
  // no row has it. Emits no `chosen`.
  void setKeyValue(const db::Variant& key);

  // Re-reads the list from the query; the chosen key stays chosen when it is still listed.
  void reload();

signals:
  // The user chose a row.
  void chosen();

private:
  struct Link;
  std::unique_ptr<Link> link_;
  db::DataSource* source_ = nullptr;
  QString keyField_;
  QString listField_;
  std::vector<db::Variant> keys_;
  db::Variant key_;
};

}  // namespace console
