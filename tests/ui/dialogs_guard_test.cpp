// The message-box seam and the handler guard: what the user would read, and which failures are
// shown, swallowed or routed to the library's exception handler.

#include "ui/Dialogs.h"
#include "ui/HandlerGuard.h"
#include "ui/LibraryApplication.h"
#include "ui/WaitCursor.h"
#include "ui/support/UiTest.h"

#include "db/Error.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using ui::Dialogs;
using ui::MessageButtons;
using ui::MessageIcon;
using ui::ModalResult;

// Checks message boxes and failure handling without a user at the screen. Dialogs takes its
// answers from a queue and records each box, and the tests read that record. ui::guard runs a
// callable and returns true only if it ends normally; db::Abort vanishes silently, and other
// exceptions go to the handler in LibraryApplication or, with none installed, to an error box. The
// record and the handler outlive a single test, so SetUp resets both, and TearDown removes
// handlers whose lambdas refer to locals of the finished test.
class DialogsTest : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    Dialogs::clearShown();
    ui::LibraryApplication::instance().setExceptionHandler({});
  }
  void TearDown() override { ui::LibraryApplication::instance().setExceptionHandler({}); }
};

TEST_F(DialogsTest, ScriptedQueueAnswersQuestionsAndRecordsEveryBox) {
  // Answers are used in the order they were queued: Yes goes to confirm, Cancel to
  // confirmYesNoCancel.
  Dialogs::setNextAnswer(ModalResult::Yes);
  Dialogs::setNextAnswer(ModalResult::Cancel);

  Dialogs::warning("Aviso 1");  // an OK box takes no queued answer
  EXPECT_TRUE(Dialogs::confirm("Pergunta?"));
  EXPECT_EQ(Dialogs::confirmYesNoCancel("Gravar?"), ModalResult::Cancel);
  Dialogs::information("Feito.");

  const auto& shown = Dialogs::shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].text, "Aviso 1");
  EXPECT_EQ(shown[0].icon, MessageIcon::Warning);
  EXPECT_EQ(shown[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(shown[1].icon, MessageIcon::Question);
  EXPECT_EQ(shown[1].buttons, MessageButtons::YesNo);
  EXPECT_EQ(shown[2].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(shown[3].icon, MessageIcon::Information);
  EXPECT_EQ(Dialogs::pendingAnswers(), 0);
}

TEST_F(DialogsTest, UnansweredQuestionTakesTheClosingAnswerAndSaysSo) {
  // With nothing queued, a Yes/No box counts as No and a Yes/No/Cancel box as Cancel, so an
  // unexpected question can't confirm anything.
  EXPECT_FALSE(Dialogs::confirm("Excluir?"));
  EXPECT_EQ(Dialogs::confirmYesNoCancel("Gravar?"), ModalResult::Cancel);
  ASSERT_EQ(Dialogs::shown().size(), 2u);
  EXPECT_FALSE(Dialogs::shown()[0].scriptedAnswer);
  EXPECT_EQ(Dialogs::shown()[0].answer, ModalResult::No);
}

TEST_F(DialogsTest, GuardSwallowsAbortWithoutShowingAnything) {
  bool handlerCalled = false;
  // A handler is installed so that an Abort routed to it would be noticed, not just one shown in a
  // box.
  ui::LibraryApplication::instance().setExceptionHandler(
      [&](const std::exception&) { handlerCalled = true; });
  EXPECT_FALSE(ui::guard([] { throw db::Abort(); }));
  EXPECT_FALSE(handlerCalled);
  EXPECT_TRUE(Dialogs::shown().empty());
  EXPECT_TRUE(ui::guard([] {}));
}

TEST_F(DialogsTest, GuardRoutesOtherExceptionsToTheHandlerOrTheDefaultBox) {
  // Before the host synchronises: the default display, an error box with the message.
  EXPECT_FALSE(ui::guard([] { throw db::Error("ORA-00001: unique constraint violated"); }));
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown()[0].text, "ORA-00001: unique constraint violated");
  EXPECT_EQ(Dialogs::shown()[0].icon, MessageIcon::Error);

  // Afterwards: the installed handler gets the exception itself.
  Dialogs::clearShown();
  std::string seen;
  ui::LibraryApplication::instance().setExceptionHandler(
      [&](const std::exception& e) { seen = e.what(); });
  ui::guard([] { throw std::runtime_error("falhou"); });
  EXPECT_EQ(seen, "falhou");
  EXPECT_TRUE(Dialogs::shown().empty());
}

TEST_F(DialogsTest, FailingExceptionHandlerFallsBackToTheErrorBox) {
  ui::LibraryApplication::instance().setExceptionHandler(
      [](const std::exception&) { throw db::Error("ORA-03114: not connected to ORACLE"); });
  // The exception thrown by the handler must not escape guard. The box then carries the handler's
  // message, and the original one is not shown.
  ui::guard([] { throw std::runtime_error("original"); });
  ASSERT_EQ(Dialogs::shown().size(), 1u);
  EXPECT_EQ(Dialogs::shown()[0].text, "ORA-03114: not connected to ORACLE");
}

TEST_F(DialogsTest, WaitCursorIsRestoredWhenTheOperationFails) {
  ui::guard([] {
    ui::WaitCursor wait;
    EXPECT_EQ(ui::WaitCursor::depth(), 1);
    // The throw unwinds the lambda, so the destructor of wait runs before guard deals with the
    // error.
    throw db::Error("falha");
  });
  EXPECT_EQ(ui::WaitCursor::depth(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
