// The lot editor with its weighings: the lot and a new weighing are saved in one transaction,
// a failure of either saves neither, deleting a lot that has weighings is refused, a change made
// only in the weighings still asks the save question, and consulting changes nothing.

#include "HostWindowsFixture.h"

#include "forms/Erro.h"

#include "ui/DBControls.h"
#include "ui/DbGrid.h"
#include "windows/LoteEditor.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

using hosttest::HostWindowsFixture;
using hosttest::whenWindow;
using hostwin::PlantTableId;

// Drives the lot editor through its own window and checks the outcome with SQL read back from the
// database. Each test starts from the browse placed on lot 4001 and registers with whenWindow what
// to do in a modal window before pressing the button or key that opens it. What a handler sees
// leaves it through captured locals, compared once the browse has control again. Weighings are
// posted into the editor's dataset first and reach the table only when the editor saves.
class LoteEditorTest : public HostWindowsFixture {
protected:
  // The locate leaves MainTable on the lot, so the Altera and Exclui buttons act on that row. It
  // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<hostwin::HostBrowse, hosttest::FormDeleter> lotes() {
    auto browse = openBrowse(PlantTableId::Lotes);
    EXPECT_TRUE(browse->MainTable.locate("ID_LOTE_ABATE", db::Variant(int64_t(4001))));
    return browse;
  }
  int64_t weighings() {
    return scalar("SELECT COUNT(*) FROM KOVRA_PEC.CARCACA_PESAGEM WHERE ID_LOTE_ABATE = 4001")
        .toInt();
  }
  // A lot that nobody closed reads as '-', so the result is plain text in both cases.
  std::string closedBy() {
    return scalar(
               "SELECT NVL(USUARIO_FECHAMENTO, '-') FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4001")
        .toString();
  }
  // Adds a weighing in the editor's grid with Ins and fills its weights.
  static void addWeighing(hostwin::LoteEditor* editor, double peso) {
    editor->grd_Pesagens->setFocus();
    editor->Adiciona1->trigger();
    // The first test finds its new weighing again by this carcass number.
    editor->Q_Pesagens.fieldByName("CARCACA1").setAsInteger(91);
    editor->Q_Pesagens.fieldByName("PESO1").setAsFloat(peso);
    editor->Q_Pesagens.post();
  }
  // Sends real key events, so the change goes through the edit control as a user's would;
  // selectAll makes the text replace the old value. The cast is unchecked: the field must be one
  // shown in a DBEdit.
  static void type(hostwin::LoteEditor* editor, const char* field, const QString& text) {
    auto* edit = static_cast<ui::DBEdit*>(editor->editOf(field));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
};

TEST_F(LoteEditorTest, TheLotAndItsNewWeighingAreSavedTogether) {
  auto browse = lotes();
  const int64_t before = weighings();
  // Starts at -1, which no count can equal, so the test fails if the editor never opened.
  int shownWeighings = -1;
  whenWindow("F_LoteAbateDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::LoteEditor*>(modal);
    shownWeighings = editor->grd_Pesagens->model()->rowCount();
    type(editor, "USUARIO_FECHAMENTO", "CONFERENTE");
    addWeighing(editor, 133.4);
    uitest::pressKey(Qt::Key_S, Qt::ControlModifier, editor);  // Grava1: save and close
  });
  browse->B_Altera->click();
  EXPECT_EQ(shownWeighings, before);
  EXPECT_EQ(weighings(), before + 1);
  EXPECT_EQ(closedBy(), "CONFERENTE");
  EXPECT_DOUBLE_EQ(
      scalar("SELECT PESO1 FROM KOVRA_PEC.CARCACA_PESAGEM WHERE CARCACA1 = 91").toDouble(), 133.4);
}

TEST_F(LoteEditorTest, AWeighingTheDatabaseRefusesUndoesTheLotsChangeToo) {
  auto browse = lotes();
  const int64_t before = weighings();
  const std::string closedBefore = closedBy();
  QString shown;
  whenWindow("F_LoteAbateDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::LoteEditor*>(modal);
    type(editor, "USUARIO_FECHAMENTO", "CONFERENTE");
    addWeighing(editor, 120);
    // The key of a weighing that exists: refused after the lot was written, in the same
    // transaction.
    editor->Q_Pesagens.edit();
    editor->Q_Pesagens.fieldByName("ID_CARCACA_PESAGEM").setAsInteger(8001);
    editor->Q_Pesagens.post();
    // Registered inside the editor's handler, because the error window opens while the editor is
    // still on screen, during the click on B_Grava.
    whenWindow("F_Erro", [&](QWidget* erro) {
      shown = static_cast<forms::TF_Erro*>(erro)->Memo1->toPlainText();
      static_cast<forms::TF_Erro*>(erro)->SpeedButton1->click();
    });
    editor->B_Grava->click();
    // A refused save leaves the editor open with its changes pending, so leaving it raises the
    // save question, answered here with No.
    EXPECT_TRUE(editor->isVisible());
    ui::Dialogs::setNextAnswer(ui::ModalResult::No);
    editor->B_Sair->click();
  });
  browse->B_Altera->click();
  EXPECT_EQ(shown, "Registro duplicado: já existe um registro com estes dados.");
  EXPECT_EQ(weighings(), before);
  EXPECT_EQ(closedBy(), closedBefore);
  // Guards the comparison above: had the lot held CONFERENTE from the start, an unchanged value
  // would prove nothing.
  EXPECT_NE(closedBefore, "CONFERENTE");
}

// No field of the lot is typed into, so the question can come only from the weighings.
TEST_F(LoteEditorTest, ChangedWeighingsAloneStillAskTheSaveQuestion) {
  auto browse = lotes();
  const int64_t before = weighings();
  whenWindow("F_LoteAbateDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::LoteEditor*>(modal);
    addWeighing(editor, 99);
    ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);  // "grava as alterações?"
    editor->B_Sair->click();
  });
  browse->B_Altera->click();
  // An ASSERT, because back() on an empty list is undefined.
  ASSERT_FALSE(ui::Dialogs::shown().empty());
  EXPECT_EQ(ui::Dialogs::shown().back().buttons, ui::MessageButtons::YesNoCancel);
  EXPECT_EQ(weighings(), before + 1);
}

TEST_F(LoteEditorTest, DeletingALotWithWeighingsIsRefusedAndConsultingSavesNothing) {
  auto browse = lotes();
  QString shown;
  whenWindow("F_Erro", [&](QWidget* erro) {
    shown = static_cast<forms::TF_Erro*>(erro)->Memo1->toPlainText();
    static_cast<forms::TF_Erro*>(erro)->SpeedButton1->click();
  });
  // Answers the delete confirmation; the refusal comes afterwards, from the database.
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  browse->B_Exclui->click();
  EXPECT_EQ(shown, "O registro não pode ser excluído: existem registros que dependem dele.");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = 4001").toInt(),
            1);
  EXPECT_EQ(browse->MainTable.fieldByName("ID_LOTE_ABATE").asInteger(), 4001);

  // Starts true, so the last check fails if the editor never opened.
  bool saveEnabled = true;
  whenWindow("F_LoteAbateDetalhe", [&](QWidget* modal) {
    auto* editor = static_cast<hostwin::LoteEditor*>(modal);
    saveEnabled = editor->B_Grava->isEnabled() || editor->Grava1->isEnabled();
    editor->Adiciona1->trigger();  // nothing to add while consulting
    EXPECT_EQ(editor->Q_Pesagens.state(), db::DatasetState::Browse);
    editor->B_Sair->click();
  });
  uitest::showActive(browse.get());  // back to the browse window once the error dialog is gone
  // Ctrl+Enter on the grid opens the editor for consulting.
  QTest::keyClick(browse->grd_Principal, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_FALSE(saveEnabled);
}
