// The host's browse windows over the demo data: each search variant finds the row it picks, a
// title click orders and the listing prints what the grid shows, and the database errors a person
// can cause reach the error dialog as the host's translated text with the technical one to copy.

#include "HostWindowsFixture.h"

#include "forms/Erro.h"
#include "forms/ReportFixture.h"
#include "forms/SearchDialogBase.h"

#include "report/ReportOutput.h"
#include "ui/Clipboard.h"
#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "windows/HostRecordEditor.h"

#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTest>

using hosttest::HostWindowsFixture;
using hosttest::whenWindow;
using hostwin::PlantTableId;

namespace {

// Types over an edit's text as a user who selects the field and types.
void type(QWidget* edit, const QString& text) {
  // A control of another type gives null here. The ASSERT then leaves this function but not the
  // caller, whose test goes on with the failure recorded.
  auto* line = qobject_cast<ui::DBEdit*>(edit);
  ASSERT_NE(line, nullptr);
  line->setFocus();
  // With the old text selected the first typed character replaces it; without this the new text
  // would be added to the old.
  line->selectAll();
  QTest::keyClicks(line, text);
}

}  // namespace

class HostBrowseTest : public HostWindowsFixture {};

// --- Searching -----------------------------------------------------------------------------------

struct SearchCase {
  const char* name;
  PlantTableId table;
  // The object or class name whenWindow waits for, so a browse that opens another variant fails
  // the test.
  const char* dialog;
};

class HostBrowseSearch : public HostWindowsFixture,
                         public ::testing::WithParamInterface<SearchCase> {};

// Ctrl+L opens the table's search dialog, the action takes its last row and confirms, and the
// browse must then stand on the row with that key.
TEST_P(HostBrowseSearch, LocalizaMakesThePickedRowCurrent) {
  const SearchCase& c = GetParam();
  auto browse = openBrowse(c.table);
  const std::string key = browse->table().keyField;
  // With a single row the last would also be the first, and the test could not tell a move from no
  // move.
  ASSERT_GT(browse->MainTable.recordCount(), 1);
  db::Variant picked;
  whenWindow(c.dialog, [&](QWidget* modal) {
    auto* dialog = static_cast<forms::SearchDialogBase*>(modal);
    ASSERT_FALSE(dialog->Query.isEmpty());
    dialog->Query.last();
    // The first column of the dialog's query is taken as the key and later compared, as text, with
    // the browse's key field.
    picked = dialog->Query.field(0).value();
    dialog->B_OK->click();
  });
  browse->grd_Principal->setFocus();
  uitest::pressKey(Qt::Key_L, Qt::ControlModifier);
  // An ASSERT that fails in the lambda leaves just the lambda, so picked being null here also
  // stops the test when the dialog had no rows.
  ASSERT_FALSE(picked.isNull());
  EXPECT_EQ(browse->MainTable.fieldByName(key).value().toString(), picked.toString());
  EXPECT_NE(browse->MainTable.currentRow(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, HostBrowseSearch,
    ::testing::Values(SearchCase{"Variant5Lots", PlantTableId::Lotes, "F_PesquisaGlobal5"},
                      SearchCase{"Variant2Orders", PlantTableId::OrdensCompra, "F_PesquisaGlobal2"},
                      SearchCase{"Variant1Invoices", PlantTableId::NotasProdutor,
                                 "F_PesquisaGlobal"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostBrowseTest, AFieldLookupFillsTheFieldFromItsSearchDialog) {
  auto browse = openBrowse(PlantTableId::OrdensCompra);
  browse->MainTable.locate("ID_ORDEM_COMPRA_GADO", db::Variant(int64_t(1002)));
  // Two windows are nested: the browse opens the editor, and F2 in the editor opens the search
  // dialog. Each action is registered before the step that shows its window, because that step
  // does not return until the window is closed.
  whenWindow("F_OrdemCompraGadoDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::HostRecordEditor*>(modal);
    whenWindow("F_PesquisaGlobal", [](QWidget* dialog) {
      auto* search = static_cast<forms::SearchDialogBase*>(dialog);
      search->Query.locate("CODIGO_EMPRESA", db::Variant(int64_t(3)));
      search->B_OK->click();
    });
    editor->editOf("CODIGO_EMPRESA")->setFocus();
    QTest::keyClick(editor->editOf("CODIGO_EMPRESA"), Qt::Key_F2);
    // The picked company is in the edit as soon as the dialog closes, before anything is saved.
    EXPECT_EQ(static_cast<ui::DBEdit*>(editor->editOf("CODIGO_EMPRESA"))->text(), "3");
    uitest::showActive(
        editor);  // back to the editor once the search dialog is gone, as on a desktop
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier, editor);  // Grava1: save and close
  });
  browse->B_Altera->click();
  // Read with a separate statement, so it shows what was saved and not what the browse holds in
  // memory.
  EXPECT_EQ(
      scalar(
          "SELECT CODIGO_EMPRESA FROM KOVRA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = 1002")
          .toInt(),
      3);
  // The browse must still be on the edited order after the save, not back on the first row.
  EXPECT_EQ(browse->MainTable.fieldByName("ID_ORDEM_COMPRA_GADO").asInteger(), 1002);
}

// --- Ordering and printing -----------------------------------------------------------------------

TEST_F(HostBrowseTest, TitleClickOrdersAndTheListingPrintsTheRowsInThatOrder) {
  QTemporaryDir dir;
  auto browse = openBrowse(PlantTableId::Empresas);
  ui::DbGrid* grid = browse->grd_Principal;
  const int name = grid->columnByField("RAZAO_SOCIAL");
  QHeaderView* header = grid->horizontalHeader();
  // Clicks the title itself, 10 pixels in from its left edge and at half its height, to go the way
  // a user's click goes.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(name) + 10, header->height() / 2));
  ASSERT_EQ(grid->cellText(0, name), "Curtume Serra Alta S.A.");  // alphabetical now

  QString file = dir.filePath("empresas.pdf");
  // Answers the question for a file name, so saving the PDF needs no file dialog.
  report::ReportOutput::setSaveFileNameProvider([&](const QString&) { return file; });
  whenWindow("QPrintPreviewDialog", [](QWidget* modal) {
    modal->findChild<QAction*>("SalvarPDF")->trigger();
    static_cast<QDialog*>(modal)->reject();
  });
  browse->grd_Principal->setFocus();
  uitest::pressKey(Qt::Key_P, Qt::ControlModifier);
  // The provider refers to the local variable file, so it must be removed before the test ends.
  report::ReportOutput::setSaveFileNameProvider({});

  const QString text = reporttest::pdfText(file);
  EXPECT_TRUE(text.contains("Listagem Empresas")) << text.toStdString();
  // indexOf gives -1 for a missing text, which would pass the "less than" check below; the two
  // ASSERT_GE lines rule that out.
  const int curtume = text.indexOf("Curtume Serra Alta");
  const int filial = text.indexOf("Filial Norte");
  ASSERT_GE(curtume, 0);
  ASSERT_GE(filial, 0);
  EXPECT_LT(curtume, filial);
}

// --- Database errors -----------------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  PlantTableId table;
  // Used to find the starting row, so it has no effect when key is 0.
  const char* keyField;
  int64_t key;        // the row to start from; 0: a new row
  const char* field;  // typed into the editor; nullptr: the row is deleted
  const char* value;
  const char* userText;
  // The technical part of the copied text must start with this code, right after its heading.
  const char* code;
  const char* unchanged;  // a statement whose answer must not change
};

class HostBrowseErrors : public HostWindowsFixture,
                         public ::testing::WithParamInterface<ErrorCase> {};

// Each case causes one error by deleting, changing or adding a row. The error dialog must show the
// translated text and copy it along with the technical one, and afterwards neither the database
// nor the browse may hold a trace of the attempt.
TEST_P(HostBrowseErrors, ReachTheErrorDialogAndLeaveTheDataAsItWas) {
  const ErrorCase& c = GetParam();
  const std::string before = scalar(c.unchanged).toString();
  auto browse = openBrowse(c.table);
  if (c.key) {
    ASSERT_TRUE(browse->MainTable.locate(c.keyField, db::Variant(c.key)));
  }
  QString shown, copied;
  // Copies the shown text first, then triggers the copy command and reads the clipboard, and
  // closes the dialog last, since its controls are needed until then.
  auto readError = [&](QWidget* modal) {
    auto* erro = static_cast<forms::TF_Erro*>(modal);
    shown = erro->Memo1->toPlainText();
    erro->Copiarinformaestcnicas1->trigger();
    copied = ui::Clipboard::text();
    erro->SpeedButton1->click();
  };
  // Registered before the editor's action although the editor appears first: the two wait for
  // different window names, so this one stays pending until the error dialog comes up.
  whenWindow("F_Erro", readError);
  if (!c.field) {
    ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);  // "exclui o registro?"
    browse->grd_Principal->setFocus();
    uitest::pressKey(Qt::Key_Delete, Qt::ControlModifier);
  } else {
    // The editor is named after its browse, as in F_OrdemCompraGadoDetalhe.
    whenWindow(browse->objectName() + "Detalhe", [&](QWidget* modal) {
      auto* editor = static_cast<hostwin::HostRecordEditor*>(modal);
      type(editor->editOf(c.field), c.value);
      // A new row starts empty, so the company's name is filled in too and the repeated code is
      // what the save fails on.
      if (!c.key) type(editor->editOf("RAZAO_SOCIAL"), "Empresa repetida");
      editor->B_Grava->click();
      // The editor stays open with the row to correct; leaving it without saving.
      EXPECT_TRUE(editor->isVisible());
      // The answer to the question about saving has to be set before the click that asks it.
      ui::Dialogs::setNextAnswer(ui::ModalResult::No);
      editor->B_Sair->click();
    });
    if (c.key) browse->B_Altera->click();
    else browse->B_Novo->click();
  }
  EXPECT_EQ(shown.toStdString(), c.userText);
  // The first part of the copied text is a heading line, a CR LF and exactly the text the dialog
  // showed.
  EXPECT_TRUE(copied.startsWith("****** Mensagem Exibida ******\r\n" + shown))
      << copied.toStdString();
  EXPECT_TRUE(copied.contains("****** Mensagem Técnica ******\r\n" + QString(c.code)))
      << copied.toStdString();
  EXPECT_EQ(scalar(c.unchanged).toString(), before);
  // The refused change must not stay behind as a pending update that a later save would send
  // again.
  EXPECT_FALSE(browse->MainTable.updatesPending());
}

// The three cases cover a new company with the code 1 that exists already, a purchase order that
// other rows refer to, and a four-character SERIE that is too long for its column. The first
// compares the count joined with the highest name, so both an added row and a change to that name
// would show.
INSTANTIATE_TEST_SUITE_P(
    Database, HostBrowseErrors,
    ::testing::Values(
        ErrorCase{"DuplicateKey", PlantTableId::Empresas, "CODIGO_EMPRESA", 0, "CODIGO_EMPRESA",
                  "1", "Registro duplicado: já existe um registro com estes dados.", "ORA-00001",
                  "SELECT COUNT(*) || '/' || MAX(RAZAO_SOCIAL) FROM KOVRA_FIS.EMPRESA"},
        ErrorCase{"DeletingARowOthersReferTo", PlantTableId::OrdensCompra, "ID_ORDEM_COMPRA_GADO",
                  1001, nullptr, nullptr,
                  "O registro não pode ser excluído: existem registros que dependem dele.",
                  "ORA-02292", "SELECT COUNT(*) FROM KOVRA_PEC.ORDEM_COMPRA_GADO"},
        ErrorCase{
            "ValueTooLong", PlantTableId::NotasProdutor, "ID_NOTA_FISCAL_PRODUTOR", 7001, "SERIE",
            "ABCD", "Valor maior que o tamanho permitido para o campo.", "ORA-12899",
            "SELECT SERIE FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = 7001"}),
    [](const auto& info) { return std::string(info.param.name); });
