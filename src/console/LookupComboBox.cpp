/*
 * Shows a query's rows in a combo box and remembers the key of the chosen one. The link calls
 * reload() whenever the query opens, closes or changes, and keys_ holds the key of each item at
 * the same index. key_ outlives these reloads, so the choice can be found again.
 */
#include "console/LookupComboBox.h"

#include "db/DataLink.h"
#include "db/DataSource.h"
#include "db/Query.h"

#include <QSignalBlocker>

#include <cmath>

namespace console {
namespace {

// Null matches only Null. Integer 7 equals Float 7.0, while a number and a text are compared as
// text.
bool sameKey(const db::Variant& a, const db::Variant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  auto numeric = [](const db::Variant& v) {
    return v.type() == db::VariantType::Integer || v.type() == db::VariantType::Float ||
           v.type() == db::VariantType::Bool;
  };
  if (numeric(a) && numeric(b)) return std::fabs(a.toDouble() - b.toDouble()) < 1e-9;
  return a.toString() == b.toString();
}

}  // namespace

// Follows the list query: a reopened or changed list is read again.
struct LookupComboBox::Link : db::DataLink {
  explicit Link(LookupComboBox& box) : box(box) {}
  void activeChanged() override { box.reload(); }
  void dataSetChanged() override { box.reload(); }
  LookupComboBox& box;
};

LookupComboBox::LookupComboBox(const QString& name, QWidget* parent)
    : QComboBox(parent), link_(std::make_unique<Link>(*this)) {
  setObjectName(name);
  setEditable(false);
  // Qt emits activated only for the user's action. The key is stored before `chosen`, so a slot
  // already reads the new one.
  connect(this, &QComboBox::activated, this, [this](int index) {
    key_ = index >= 0 && index < int(keys_.size()) ? keys_[size_t(index)] : db::Variant();
    emit chosen();
  });
}

LookupComboBox::~LookupComboBox() {
  // The source must let go of the link before link_ is destroyed, or it would keep a dangling
  // pointer.
  if (source_) source_->removeLink(link_.get());
}

void LookupComboBox::setListSource(db::DataSource* source, const QString& keyField,
                                   const QString& listField) {
  if (source_) source_->removeLink(link_.get());
  source_ = source;
  keyField_ = keyField;
  listField_ = listField;
  if (source_) source_->addLink(link_.get());
  reload();
}

db::Variant LookupComboBox::keyValue() const { return key_; }

void LookupComboBox::setKeyValue(const db::Variant& key) {
  const QSignalBlocker block(this);
  // Kept even when no row matches, so a later reload can still select it.
  key_ = key;
  int found = -1;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (sameKey(keys_[i], key)) found = int(i);
  setCurrentIndex(found);
}

void LookupComboBox::reload() {
  // Refilling the list changes the current index; blocked signals keep that from reaching
  // listeners.
  const QSignalBlocker block(this);
  clear();
  keys_.clear();
  db::Query* q = source_ ? source_->dataSet() : nullptr;
  if (q && q->active()) {
    db::Field* keyField = q->findField(keyField_.toStdString());
    db::Field* listField = q->findField(listField_.toStdString());
    if (keyField && listField) {
      for (int row = 0; row < q->rowCount(); ++row) {
        keys_.push_back(q->valueAt(row, keyField->index()));
        addItem(QString::fromStdString(q->valueAt(row, listField->index()).toString()));
      }
    }
  }
  int found = -1;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (sameKey(keys_[i], key_)) found = int(i);
  setCurrentIndex(found);
}

}  // namespace console
