/*
 * Forwards the binding calls to one FieldDataLink, created with the object and kept for its whole
 * life.
 */
#include "ui/FieldBinding.h"

#include "ui/FieldDataLink.h"

#include <QObject>

namespace ui {

FieldBinding::FieldBinding() : link_(std::make_unique<FieldDataLink>()) {}
FieldBinding::~FieldBinding() = default;

void FieldBinding::setDataSource(db::DataSource* source) { link_->setDataSource(source); }
db::DataSource* FieldBinding::dataSource() const { return link_->dataSource(); }
void FieldBinding::setDataField(const QString& fieldName) { link_->setFieldName(fieldName); }
QString FieldBinding::dataField() const { return link_->fieldName(); }
db::Field* FieldBinding::field() const { return link_->field(); }

// The two types are unrelated, so a run-time cross-cast finds the binding; a null widget gives
// nullptr.
FieldBinding* FieldBinding::of(QObject* widget) { return dynamic_cast<FieldBinding*>(widget); }

}  // namespace ui
