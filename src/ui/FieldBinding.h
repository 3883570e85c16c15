#pragma once
// What every control that shows one field shares: the link to its data source and field name.
// The control sets the link's callbacks (show the value, write what was typed) in its constructor.

#include <QString>

#include <memory>

namespace db {
class DataSource;
class Field;
}  // namespace db

class QObject;

namespace ui {

class FieldDataLink;

class FieldBinding {
public:
  FieldBinding(const FieldBinding&) = delete;
  FieldBinding& operator=(const FieldBinding&) = delete;

  void setDataSource(db::DataSource* source);
  db::DataSource* dataSource() const;
  void setDataField(const QString& fieldName);
  QString dataField() const;
  db::Field* field() const;  // nullptr while unbound or the dataset is closed

  // The binding of a control, nullptr for any other widget.
  static FieldBinding* of(QObject* widget);

protected:
  FieldBinding();
  virtual ~FieldBinding();

  const std::unique_ptr<FieldDataLink> link_;
};

}  // namespace ui
