/*
 * Keeps one control in step with one field, looking up the dataset and field afresh on each call
 * instead of caching them. Changes reach the control through onShow, and its own values go back
 * through write(), whose flag silences onShow meanwhile.
 */
#include "ui/FieldDataLink.h"

#include "db/DataSource.h"
#include "db/Field.h"
#include "db/Query.h"
#include "db/ScopeExit.h"

namespace ui {

FieldDataLink::~FieldDataLink() {
  // dataSourceDestroyed() nulls source_, so a source that went first is not touched here.
  if (source_) source_->removeLink(this);
}

void FieldDataLink::setDataSource(db::DataSource* source) {
  if (source == source_) return;
  if (source_) source_->removeLink(this);
  source_ = source;
  if (source_) source_->addLink(this);
  show();
}

void FieldDataLink::setFieldName(const QString& name) {
  fieldName_ = name;
  show();
}

db::Query* FieldDataLink::query() const { return source_ ? source_->dataSet() : nullptr; }

db::Field* FieldDataLink::field() const {
  db::Query* q = query();
  if (!q || !q->active() || fieldName_.isEmpty()) return nullptr;
  return q->findField(fieldName_.toStdString());
}

bool FieldDataLink::editing() const {
  db::Query* q = query();
  return q && (q->state() == db::DatasetState::Edit || q->state() == db::DatasetState::Insert);
}

void FieldDataLink::edit() {
  db::Query* q = query();
  if (!q || !q->active() || editing()) return;
  q->edit();
}

void FieldDataLink::write(const std::function<void(db::Field&)>& assign) {
  db::Field* f = field();
  if (!f) return;
  edit();
  writing_ = true;
  // Clears the flag even when assign throws; otherwise the control would stop showing changes.
  db::ScopeExit done([this] { writing_ = false; });
  assign(*f);
}

void FieldDataLink::recordChanged(db::Field* changed) {
  if (writing_) return;
  if (!changed || changed == field()) show();
}

void FieldDataLink::updateData() {
  if (onUpdateData) onUpdateData();
}

void FieldDataLink::show() {
  if (!writing_ && onShow) onShow();
}

}  // namespace ui
