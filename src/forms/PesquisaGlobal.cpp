#include "forms/PesquisaGlobal.h"

#include "forms/StatementClauses.h"

#include "db/Error.h"
#include "db/ScopeExit.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/Glyphs.h"
#include "ui/HandlerGuard.h"
#include "ui/PopupMenu.h"
#include "ui/SpeedButton.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

namespace forms {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {
const char* const kParameter = "WordSearch";
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : SearchDialogBase(parent, QStringLiteral("ToolBar1")) {
  setObjectName(QStringLiteral("F_PesquisaGlobal"));
  setWindowIcon(ui::glyphIcon(ui::Glyph::Search));
  setClientSize(426, 336);

  Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton1->setToolTip(
      QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
  // Content is the mode at start. FormShow does not reset the buttons, so the shared instance
  // keeps the mode last chosen.
  RadioButton1->setChecked(true);
  RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
  RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
  RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
  RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
  Word_Search = new QLineEdit(QStringLiteral("%"), Panel1);
  Word_Search->setObjectName(QStringLiteral("Word_Search"));
  auto* button = new ui::SpeedButton(QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"),
                                     ui::Glyph::Search, Panel1);
  button->setFixedWidth(75);
  B_Pesquisa = button;

  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(8);
  grid->addWidget(Label1, 0, 0);
  auto* modes = new QHBoxLayout();
  modes->setSpacing(10);
  modes->addWidget(RadioButton1);
  modes->addWidget(RadioButton2);
  modes->addWidget(RadioButton3);
  modes->addStretch(1);
  grid->addLayout(modes, 0, 1);
  grid->addWidget(Word_Search, 1, 0, 1, 2);
  grid->addWidget(B_Pesquisa, 0, 2, 2, 1, Qt::AlignVCenter);
  grid->setColumnStretch(1, 1);

  // This call must come before the lookup below, which takes its item from PopupMenu2.
  buildMenus(B_Pesquisa, QStringLiteral("&Pesquisar"), Panel1, QStringLiteral("Pesquisar2"),
             QStringLiteral("&Localizar"), /*windowMenu=*/false);
  Pesquisar2 = PopupMenu2->item(QStringLiteral("Pesquisar2"));
  connect(B_Pesquisa, &QAbstractButton::clicked, this, ui::guarded([this] { B_PesquisaClick(); }));
}

db::Variant TF_PesquisaGlobal::Open() {
  // The guard closes the query after the return value has been formed, and also on cancel or an
  // exception.
  db::ScopeExit closeQuery([this] { Query.close(); });
  // OK on a closed or empty query counts as no choice. These early returns leave Results alone, so
  // GetResults still gives the row confirmed before.
  if (showModal() != ui::ModalResult::Ok || !Query.active() || Query.isEmpty()) return {};
  Results.clear();
  for (int i = 0; i < Query.fieldCount(); ++i) Results.push_back(Query.field(i).value());
  return columnValue(ResultField);
}

db::Variant TF_PesquisaGlobal::GetResults(int index) const {
  // Index 1 reads Results[0]. Zero, negative numbers and anything past the last column give Null.
  if (index < 1 || index > int(Results.size())) return {};
  return Results[size_t(index - 1)];
}

void TF_PesquisaGlobal::FormShow() {
  SearchDialogBase::FormShow();
  Pesquisar1->setEnabled(WordSearch);
  Word_Search->clear();
  // The parameter is touched only when the caller asked for the word search, as its statement need
  // not contain one otherwise. The pattern is bound before the query is opened, so the first list
  // is built with an empty word.
  if (WordSearch) {
    Panel1->show();
    Word_Search->setFocus(Qt::OtherFocusReason);
    Query.paramByName(kParameter).setAsString(wordSearchPattern({}, WordSearchMode::Content));
  } else {
    Panel1->hide();
  }
  Query.close();
  Query.open();
}

void TF_PesquisaGlobal::B_PesquisaClick() {
  // Content is the fallback when neither of the other two buttons is checked.
  const WordSearchMode mode = RadioButton2->isChecked()   ? WordSearchMode::StartsWith
                              : RadioButton3->isChecked() ? WordSearchMode::EndsWith
                                                          : WordSearchMode::Content;
  Query.paramByName(kParameter)
      .setAsString(wordSearchPattern(Word_Search->text().toStdString(), mode));
  Query.close();
  Query.open();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
  ui::WaitCursor wait;
  if (column < 0 || column >= DBGrid1->columnCount()) return;
  const std::vector<std::string> oldSql = Query.sql();
  std::vector<std::pair<std::string, db::Param>> values;
  values.reserve(std::size_t(Query.paramCount()));
  for (int i = 0; i < Query.paramCount(); ++i)
    values.emplace_back(Query.param(i).name(), Query.param(i));
  auto giveValuesBack = [&] {
    for (auto& [name, param] : values)
      if (db::Param* p = Query.findParam(name); p && param.isBound()) p->setValue(param.value());
  };

  std::string text;
  for (const std::string& line : oldSql) text += line + "\n";
  Query.setSqlText(reorderFreeStatement(text, DBGrid1->column(column).fieldName.toStdString()));
  giveValuesBack();
  try {
    Query.close();
    Query.open();
  } catch (const db::Error&) {
    ui::Dialogs::error(QStringLiteral("Erro no filtro!"));
    Query.setSql(oldSql);
    giveValuesBack();
    Query.close();
    Query.open();
    throw db::Abort();
  }
}

}  // namespace forms
