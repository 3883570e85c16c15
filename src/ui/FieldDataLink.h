#pragma once
// The link between one data-aware control and one field of a data source's dataset: it tells
// the control when to show the field again, when to write pending text (before a post), and puts
// the dataset into edit when the user starts changing the value.

#include "db/DataLink.h"

#include <QString>

#include <functional>

namespace db {
class DataSource;
class Field;
class Query;
}  // namespace db

namespace ui {

class FieldDataLink : public db::DataLink {
public:
  FieldDataLink() = default;
  ~FieldDataLink() override;
  FieldDataLink(const FieldDataLink&) = delete;
  FieldDataLink& operator=(const FieldDataLink&) = delete;

  std::function<void()> onShow;        // show the field's value again
  std::function<void()> onUpdateData;  // write what the user typed

  void setDataSource(db::DataSource* source);
  db::DataSource* dataSource() const { return source_; }
  void setFieldName(const QString& name);
  QString fieldName() const { return fieldName_; }

  db::Query* query() const;
  db::Field* field() const;  // nullptr when unbound, closed or the field is not in the query
  bool editing() const;      // the dataset is in edit or insert
  // Puts the dataset into edit when it is browsing. Throws what the dataset throws.
  void edit();
  // While the control writes its own value, the change notification must not reload it.
  bool writing() const { return writing_; }
  void write(const std::function<void(db::Field&)>& assign);

  void activeChanged() override { show(); }
  void dataSetChanged() override { show(); }
  void dataSetScrolled() override { show(); }
  void recordChanged(db::Field* changed) override;
  void stateChanged() override { show(); }
  void updateData() override;
  void dataSourceDestroyed() override { source_ = nullptr; }

private:
  void show();
  db::DataSource* source_ = nullptr;
  QString fieldName_;
  bool writing_ = false;
};

}  // namespace ui
