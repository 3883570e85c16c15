/*
 * Runs a modal search over a caller's statement for two dialog variants that differ in operator
 * order and in where the search button sits. openDialog wraps and opens the statement, fills the
 * controls from the resulting fields, and reads the chosen value before the query is closed. While
 * the dialog is up, a search or a title click takes the current lines from Query, edits one clause
 * and reopens it, so a new ordering starts from the statement the last search left, and the
 * reverse.
 */
#include "forms/FieldSearchDialog.h"

#include "forms/StatementClauses.h"

#include "db/ScopeExit.h"
#include "ui/DbGrid.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/ToolBarStrip.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace forms {
namespace {

// Positions matter: openDialog takes a one-based defaultOperator, so 1 means Contendo here but
// Iniciado in the other list, and reordering either list changes what callers preselect.
const QStringList& operatorsOf2() {
  static const QStringList list{"Contendo", "Iniciado", "Finalizado", "=", "<",
                                "<=",       ">",        ">=",         "<>"};
  return list;
}
const QStringList& operatorsOf5() {
  static const QStringList list{"Iniciado", "Finalizado", "Contendo", "=", "<",
                                "<=",       ">",          ">=",       "<>"};
  return list;
}

}  // namespace

FieldSearchDialog::FieldSearchDialog(QWidget* parent, Variant variant)
    : SearchDialogBase(parent, variant == Variant::Five ? QStringLiteral("ToolBar2")
                                                        : QStringLiteral("ToolBar1")),
      variant_(variant) {
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(170);
  ComboBox2 = new QComboBox(Panel1);
  ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
  ComboBox2->addItems(variant == Variant::Five ? operatorsOf5() : operatorsOf2());
  ComboBox2->setMinimumWidth(100);
  Word_Search = new QLineEdit(Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
  RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
  RadioMaiuscula->setChecked(true);
  RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
  RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
  RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
  RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  auto label = [this](const QString& text) {
    auto* l = new QLabel(text, Panel1);
    return l;
  };
  grid->addWidget(label(QStringLiteral("Campo")), 0, 0);
  grid->addWidget(label(QStringLiteral("Operador")), 0, 1);
  grid->addWidget(label(QStringLiteral("Valor")), 0, 2);
  grid->addWidget(ComboBox1, 1, 0);
  grid->addWidget(ComboBox2, 1, 1);
  grid->addWidget(Word_Search, 1, 2);
  grid->setColumnStretch(2, 1);
  auto* cases = new QHBoxLayout();
  cases->setSpacing(12);
  cases->addWidget(RadioMaiuscula);
  cases->addWidget(RadioMinuscula);
  cases->addWidget(RadioIdentico);
  cases->addStretch(1);
  grid->addLayout(cases, 2, 0, 1, 3);

  if (variant == Variant::Five) {
    auto* b = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                       ui::Glyph::Find, QStringLiteral("Localiza um registro"));
    // The text starts empty and textChanged fires only on a change, so the disabled state has to
    // be set here by hand.
    b->setEnabled(false);
    searchButton_ = b;
    buildMenus(b, QStringLiteral("&Localizar"), Word_Search, QStringLiteral("Localizar1"),
               QStringLiteral("Localizar"), /*windowMenu=*/true);
    // The search button is usable once there is something to search for.
    connect(Word_Search, &QLineEdit::textChanged, this,
            [b](const QString& text) { b->setEnabled(!text.isEmpty()); });
  } else {
    auto* b = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                  ui::Glyph::Search, Panel1);
    b->setFixedWidth(75);
    // Column 3 is free in the three-row grid, so the button spans the labels, the fields and the
    // case buttons.
    grid->addWidget(b, 0, 3, 3, 1, Qt::AlignVCenter);
    searchButton_ = b;
    buildMenus(b, QStringLiteral("&Pesquisar"), Panel1, QStringLiteral("Localizar1"),
               QStringLiteral("&Localizar"), /*windowMenu=*/true);
  }
  // The lambda puts off the virtual call until a click, when the derived dialog is fully built;
  // searchClick is pure virtual and must not be called from this constructor.
  connect(searchButton_, &QAbstractButton::clicked, this, ui::guarded([this] { searchClick(); }));
}

// The forms:: qualifier picks the free function; without it the name would find this member and
// recurse without end.
std::string FieldSearchDialog::Predicado(const std::string& operador, const std::string& valor) {
  return forms::Predicado(operador, valor);
}

db::Variant FieldSearchDialog::openDialog(const std::string& sql, int resultField, int defaultField,
                                          int defaultOperator, pgStyle style,
                                          const std::string& orderField) {
  // The guard runs after the return value has been built, so columnValue still reads an open query
  // on the last line.
  db::ScopeExit closeQuery([this] { Query.close(); });

  Query.close();
  Query.setSql(wrapSearchStatement(sql, orderField));
  Query.open();
  if (style == pgWordSearch) {
    searchButton_->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);
    ComboBox1->clear();
    for (const std::string& name : Query.fieldNames())
      ComboBox1->addItem(QString::fromStdString(name));
    // Both defaults count from 1, so 1 selects index 0, and 0 gives -1, which leaves the box
    // without a selection.
    ComboBox1->setCurrentIndex(defaultField - 1);
    ComboBox2->setCurrentIndex(defaultOperator - 1);
    // Going from the end keeps the indexes still to be visited valid. With ROWID, CODIGO, NOME and
    // defaultField 2, index 1 is selected; removing ROWID leaves CODIGO selected, now at index 0.
    if (variant_ == Variant::Five) {
      // Chosen by position first, so the caller's numbering counts a ROWID column too.
      for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ComboBox1->itemText(i).toUpper() == QStringLiteral("ROWID")) ComboBox1->removeItem(i);
      focusSearchOnShow_ = true;
    }
  } else {
    searchButton_->hide();
    Panel1->hide();
    Pesquisar1->setEnabled(false);
    if (variant_ == Variant::Five) focusSearchOnShow_ = false;
  }
  if (showModal() != ui::ModalResult::Ok) return {};
  return columnValue(resultField);
}

void FieldSearchDialog::runSearch() {
  ui::WaitCursor wait;
  SqlLines lines = Query.sql();
  // Upper is the fallback, so it also applies if no button is checked.
  const SearchCase mode = RadioMinuscula->isChecked()  ? SearchCase::Lower
                          : RadioIdentico->isChecked() ? SearchCase::Exact
                                                       : SearchCase::Upper;
  replaceSearchCondition(lines, searchConditionLine(ComboBox1->currentText().toStdString(),
                                                    ComboBox2->currentText().toStdString(),
                                                    Word_Search->text().toStdString(), mode));
  Query.setSql(std::move(lines));
  Query.open();
}

void FieldSearchDialog::DBGrid1TitleClick(int column) {
  ui::WaitCursor wait;
  // Guards the column lookup below; a title outside the grid's columns changes nothing.
  if (column < 0 || column >= DBGrid1->columnCount()) return;
  SqlLines lines = Query.sql();
  orderSearchStatement(lines, DBGrid1->column(column).fieldName.toStdString());
  Query.setSql(std::move(lines));
  Query.open();
}

}  // namespace forms
