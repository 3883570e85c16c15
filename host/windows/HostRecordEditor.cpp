/*
 * Builds the form in the constructor by walking the table's field definitions, and from then on
 * finds its widgets through two maps keyed by field name. The button and the shortcut of a field
 * both lead to lookUp, which runs the dialog and writes the result into the dataset field, not
 * into the widget; the edit is bound to the same source. MainTable and B_Grava come from the base
 * form and decide whether a lookup may write.
 */
#include "HostRecordEditor.h"

#include "Lookups.h"

#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/HandlerGuard.h"
#include "ui/SpeedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>

#include <algorithm>

namespace hostwin {

HostRecordEditor::HostRecordEditor(const PlantTable& table, db::DataSource* source, QWidget* parent)
    : forms::TF_DetailGrid5(parent), table_(table) {
  setObjectName(table.objectName + QStringLiteral("Detalhe"));
  setWindowTitle(table.caption);
  fieldsLayout_ = new QFormLayout();
  fieldsLayout_->setContentsMargins(12, 10, 12, 6);
  QWidget* first = nullptr;
  for (const EditField& f : table.fields) {
    QWidget* edit = nullptr;
    if (f.memo) {
      auto* memo = new ui::DBMemo(QStringLiteral("DBM_") + f.field, this);
      memo->setDataSource(source);
      memo->setDataField(f.field);
      memo->setFixedHeight(60);
      edit = memo;
    } else {
      auto* line = new ui::DBEdit(QStringLiteral("DBE_") + f.field, this);
      line->setDataSource(source);
      line->setDataField(f.field);
      edit = line;
    }
    edits_[f.field] = edit;
    if (!first) first = edit;
    // Variant 0 means the field has no lookup, so its row is just the caption and the edit.
    if (f.lookup.variant == 0) {
      fieldsLayout_->addRow(f.caption, edit);
      continue;
    }
    auto* row = new QHBoxLayout();
    row->addWidget(edit, 1);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("B_Pesquisa_") + f.field);
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Pesquisar (F2)"));
    // Clicking the button leaves the focus in the edit, and Tab skips the button.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(button);
    lookupButtons_[f.field] = button;
    fieldsLayout_->addRow(f.caption, row);
    // The lambda refers to the element inside table.fields, so the table must outlive the editor;
    // the tables of plantTables() do.
    connect(button, &QToolButton::clicked, this, ui::guarded([this, &f] { lookUp(f); }));
    // WidgetShortcut limits F2 to the edit that has the focus, so several edits can each own the
    // key without ambiguity.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), edit, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f2, &QShortcut::activated, this, ui::guarded([this, &f] { lookUp(f); }));
  }
  clientLayout()->addLayout(fieldsLayout_);
  if (first) first->setFocus();  // the layout's active control becomes the first field
  // The editor's border is fixed: its size is set as the client size, tall enough for every field.
  setClientSize(std::max(525, sizeHint().width()), std::max(347, sizeHint().height()));
}

QWidget* HostRecordEditor::editOf(const QString& field) const {
  auto it = edits_.find(field);
  return it == edits_.end() ? nullptr : it->second;
}

QToolButton* HostRecordEditor::lookupButtonOf(const QString& field) const {
  auto it = lookupButtons_.find(field);
  return it == lookupButtons_.end() ? nullptr : it->second;
}

void HostRecordEditor::lookUp(const EditField& field) {
  if (!MainTable || !B_Grava->isEnabled()) return;  // nothing to fill while consulting
  // Takes in what is typed in the current edit before the dialog opens, as the button did not take
  // the focus from it.
  ExecutaOnExit();
  const db::Variant value = runLookup(field.lookup);
  if (value.isNull()) return;
  // A browsing dataset must enter edit state before a field is written; one already in Edit or
  // Insert stays as it is.
  if (MainTable->state() == db::DatasetState::Browse) MainTable->edit();
  MainTable->fieldByName(field.field.toStdString()).setValue(value);
  if (QWidget* edit = editOf(field.field)) edit->setFocus();
}

}  // namespace hostwin
