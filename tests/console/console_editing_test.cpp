// Creating, changing and deleting resources from the console: the permission and log checks,
// the required fields, and the job each kind of save leaves in DBA_JOBS, inside the save's
// transaction.

#include "ConsoleFixture.h"
#include "RoutineDouble.h"

#include "pgdb/PgDatabase.h"
#include "pgdb/PgSession.h"

#include "db/Error.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/JobQueue.h"
#include "hostdb/ProcedureRegistry.h"
#include "ui/DBControls.h"

#include <QCheckBox>
#include <QComboBox>

using namespace consoletest;

namespace {

// The first text refuses a user who administers no API; the second refuses one who administers
// some APIs, but not the API of the chosen resource.
const char* const kSomenteAdmin = "Operação permitida somente a usuários administradores de API.";
const char* const kSomenteAdminDessa =
    "Operação permitida somente a usuários administradores dessa API.";

// Chooses a drop-down item with the keyboard, as the user does (the choice is written at once).
void chooseWithKey(QComboBox* box, Qt::Key key) {
  box->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(box, key);
}

}  // namespace

// Drives the console and its editor as a user would and then reads the result from the database.
// The editor's steps are passed to inEditor before the button that opens the editor is clicked;
// when the click returns, those steps have run and their results can be checked.
class EditingTest : public ConsoleTest {
protected:
  // Counts the rows in the table itself and not in the console's grid, so it shows what was really
  // stored.
  int64_t resourceCount() {
    return scalar("select count(*) from KOVRA_MAT.INTEGRACAO_RECURSO").toInt();
  }

  // Removes every job of the queue.
  void emptyJobQueue() {
    db::Query q("Data_Base");
    q.setSql({"SELECT JOB FROM DBA_JOBS"});
    q.open();
    std::vector<int64_t> jobs;
    // The numbers are collected before the first removal, so the queue does not change while the
    // query is still walking it.
    for (; !q.eof(); q.next()) jobs.push_back(q.field(0).asInteger());
    for (int64_t j : jobs) stand->exec("BEGIN DBMS_JOB.REMOVE(" + std::to_string(j) + "); END;");
  }

  // A resource of API 3 on a job, without log entries.
  void addResourceWithJob(int64_t id, int64_t jobNumber) {
    // The row names its job number first and the job is then created under that same number. The
    // job's block does nothing and its first run is a day ahead, so it does not come due at the
    // fixed time.
    stand->exec(
        "insert into KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
        "NOME_RECURSO, FORMA_CONSUMO, METODO, STORED_PROCEDURE, FREQUENCIA, ID_JOB) values (" +
        std::to_string(id) + ", 3, 'Temporario', 'P', 'T', 'KOVRA_MAT.PKG_BOLETO.TEMPORARIO', 5, " +
        std::to_string(jobNumber) + ")");
    stand->exec("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO(" +
                std::to_string(jobNumber) +
                ", SYSDATE + 1, '(sysdate + (1/24/60) *5)', 'begin null; end;'); END;");
  }

  // Creates a resource through the editor and saves it.
  void createResource(const QString& api, const QString& name, const QString& target,
                      const QString& frequency) {
    // Only these four fields are typed; the others keep the values the console gives a new row,
    // which NewResourceJob checks.
    inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
      type(e.DBE_API, api);
      type(e.DBE_Recurso, name);
      type(e.DBE_StoredProcedure, target);
      type(e.DBE_Frequencia, frequency);
      e.B_Grava->click();
    });
    console->B_Novo->click();
  }

  // Changes the current resource in the editor; `change` types, then the editor saves.
  void changeCurrent(const std::function<void(TF_ConsoleIntegracaoDetalhe&)>& change) {
    // The save comes after `change` returns, so a test can do more than type there: run jobs while
    // the editor is open, or try a save that is refused and correct the field.
    inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
      change(e);
      e.B_Grava->click();
    });
    console->B_Altera->click();
  }
};

// --- Permissions ---------------------------------------------------------------------------------

struct PermissionCase {
  const char* name;
  const char* user;
  // 0 means that the test selects no row, as the cases for a new resource do.
  int64_t resource;
  const char* button;   // "novo", "exclui", "altera"
  const char* warning;  // empty: the editor opens
};

class Permissions : public EditingTest, public ::testing::WithParamInterface<PermissionCase> {};

// Clicks one button as one user. Where a warning is expected, it must be the only dialog; where
// none is, the editor must open and is left without saving. In both cases the number of resources
// stays the same.
TEST_P(Permissions, WarnAndChangeNothingOrOpenTheEditor) {
  const PermissionCase& c = GetParam();
  startAs(c.user);
  openConsole();
  if (c.resource) select(c.resource);
  const int64_t before = resourceCount();
  bool editorShown = false;
  // The editor's steps are registered only for the case in which it should open, because nothing
  // would run them in the others.
  if (std::string(c.warning).empty()) {
    inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
      editorShown = true;
      e.B_Sair->click();
    });
  }
  // A name other than "novo" or "exclui" falls through to the change button.
  const std::string button = c.button;
  (button == "novo"     ? console->B_Novo
   : button == "exclui" ? console->B_Exclui
                        : console->B_Altera)
      ->click();

  if (std::string(c.warning).empty()) {
    EXPECT_TRUE(editorShown);
    EXPECT_TRUE(ui::Dialogs::shown().empty());
  } else {
    EXPECT_EQ(shown(ui::MessageIcon::Warning), std::vector<std::string>{c.warning});
    EXPECT_EQ(ui::Dialogs::shown().size(), 1u);  // no confirmation was asked
  }
  EXPECT_EQ(resourceCount(), before);
}

// A user who is no administrator may still open the editor for a change; only creating and
// deleting are refused. The partial administrator gets the second text because EscalaAbate belongs
// to an API outside that user's own.
INSTANTIATE_TEST_SUITE_P(
    Users, Permissions,
    ::testing::Values(
        PermissionCase{"NonAdminNew", DemoData::kNonAdminUser, 0, "novo", kSomenteAdmin},
        PermissionCase{"NonAdminDelete", DemoData::kNonAdminUser, Pedidos, "exclui", kSomenteAdmin},
        PermissionCase{"NonAdminChangeOpensEditor", DemoData::kNonAdminUser, Pedidos, "altera", ""},
        PermissionCase{"WithoutApisNew", DemoData::kUserWithoutApis, 0, "novo", kSomenteAdmin},
        PermissionCase{"AdminOfOtherApisDelete", DemoData::kPartialAdminUser, EscalaAbate, "exclui",
                       kSomenteAdminDessa}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Delete --------------------------------------------------------------------------------------

TEST_F(EditingTest, ResourceWithLogEntriesCannotBeDeleted) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Pedidos);
  console->B_Exclui->click();
  // The refusal comes as a warning, and no question is answered here: the log check stands before
  // the confirmation.
  EXPECT_EQ(shown(ui::MessageIcon::Warning),
            std::vector<std::string>{
                "Exclusão não permitida! Existem registros de log dessa integração."});
  // The demo catalogue has 13 resources, and job 21 is the one of Pedidos; both must survive the
  // refusal.
  EXPECT_EQ(resourceCount(), 13);
  EXPECT_TRUE(job(21).has_value());
}

TEST_F(EditingTest, DeletingAResourceDropsItsJobWhenConfirmed) {
  startAs(DemoData::kAdminUser);
  // Added before the console opens, so the row is there when the list is first loaded. It has no
  // log entries, since those would block the deletion before the question is asked.
  addResourceWithJob(60, 90);
  openConsole();

  select(60);
  // The answer is set before the click because the question is asked during it. The first round
  // answers No and must leave the 14 rows and job 90 in place.
  ui::Dialogs::setNextAnswer(ui::ModalResult::No);
  console->B_Exclui->click();
  EXPECT_EQ(shown(ui::MessageIcon::Question), std::vector<std::string>{"Deseja excluir registro?"});
  EXPECT_EQ(resourceCount(), 14);
  EXPECT_TRUE(job(90).has_value());

  // Empties the record of dialogs from the first round before the same deletion is tried with Yes.
  ui::Dialogs::clearShown();
  select(60);
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  console->B_Exclui->click();
  EXPECT_EQ(resourceCount(), 13);
  EXPECT_TRUE(resourceValue(60, "NOME_RECURSO").isNull());
  EXPECT_FALSE(job(90).has_value());
  // The grid must drop the row as well, not only the table.
  EXPECT_EQ(rows(), 13);
  // The row and its job go in one transaction, which must be closed by now.
  EXPECT_FALSE(stand->database().inTransaction());
}

// --- Required fields -----------------------------------------------------------------------------

struct RequiredCase {
  const char* name;
  const char* api;
  const char* recurso;
  const char* alvo;
  const char* warning;
};

// Runs one save per case with a required field missing or unknown.
class RequiredFields : public EditingTest, public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(RequiredFields, WarnAndKeepTheRowInTheEditor) {
  const RequiredCase& c = GetParam();
  startAs(DemoData::kAdminUser);
  openConsole();
  bool stillOpen = false;
  // Both values are taken inside the editor, because once the row is discarded the table is no
  // longer in Insert state.
  db::DatasetState state{};
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_API, c.api);
    type(e.DBE_Recurso, c.recurso);
    type(e.DBE_StoredProcedure, c.alvo);
    e.B_Grava->click();
    stillOpen = e.isVisible();
    state = console->MainTable.state();
    // A refused save leaves the editor open, so the steps must discard the row and close it
    // themselves.
    discardAndClose(e);
  });
  console->B_Novo->click();
  EXPECT_EQ(shown(ui::MessageIcon::Warning), std::vector<std::string>{c.warning});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(state, db::DatasetState::Insert);
  EXPECT_EQ(resourceCount(), 13);
  // The demo's queue has 6 jobs; a save stopped at the field checks must not have added one.
  EXPECT_EQ(jobCount(), 6);
}

// The cases follow the order of the checks: with nothing filled only the API is reported, then the
// name, then the target. API 99 does not exist and gets the same text as an empty field.
INSTANTIATE_TEST_SUITE_P(
    Fields, RequiredFields,
    ::testing::Values(RequiredCase{"NothingFilled", "", "", "",
                                   "A API de integração deve ser informada!"},
                      RequiredCase{"UnknownApi", "99", "Notas", "KOVRA_MAT.PKG.NOTAS",
                                   "A API de integração deve ser informada!"},
                      RequiredCase{"NoName", "2", "", "KOVRA_MAT.PKG.NOTAS",
                                   "O nome do recurso deve ser informado!"},
                      RequiredCase{"NoTarget", "2", "Notas", "", "O Alvo deve ser informado!"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Jobs after each kind of save ----------------------------------------------------------------

struct NewJobCase {
  const char* name;
  int64_t highestJob;  // 0: an empty queue; -1: the demo's queue as it is (26)
  int64_t expectedJob;
};

// Saves the same new resource over queues that differ only in their highest job number.
class NewResourceJob : public EditingTest, public ::testing::WithParamInterface<NewJobCase> {};

TEST_P(NewResourceJob, GetsTheNextJobNumberWithItsIntervalAndBlock) {
  startAs(DemoData::kAdminUser);
  // Both 0 and 57 start from an emptied queue; 57 then gets a single job with that number, while
  // -1 skips both steps and keeps the demo's jobs.
  if (GetParam().highestJob >= 0) emptyJobQueue();
  if (GetParam().highestJob > 0)
    stand->exec("BEGIN DBMS_JOB.ISUBMIT(" + std::to_string(GetParam().highestJob) +
                ", 'begin null; end;', SYSDATE + 1, 'SYSDATE + 1'); END;");
  openConsole();

  createResource("2", "Notas", "KOVRA_MAT.PKG_TERVALIS.ENVIAR_ESTOQUE", "15");

  EXPECT_TRUE(ui::Dialogs::shown().empty());
  // The key is given by the database during the save, so the row is looked up by its name, which
  // no demo resource has.
  const int64_t id = scalar(
                         "select ID_INTEGRACAO_RECURSO from KOVRA_MAT.INTEGRACAO_RECURSO "
                         "where NOME_RECURSO = 'Notas'")
                         .toInt();
  // Demo keys end at 13; a missing row would read as no valid key and stop the test here.
  ASSERT_GT(id, 13);
  EXPECT_EQ(resourceValue(id, "ID_JOB").toInt(), GetParam().expectedJob);
  // These four values were not typed in the editor: they are the defaults of a new row, and METODO
  // "T" is what makes the save create a job.
  EXPECT_EQ(resourceValue(id, "FORMA_CONSUMO").toString(), "P");
  EXPECT_EQ(resourceValue(id, "METODO").toString(), "T");
  EXPECT_EQ(resourceValue(id, "RESOLVE_AUTOMATICO").toInt(), 1);
  EXPECT_EQ(resourceValue(id, "CARGA_INICIAL").toInt(), 0);
  const auto created = job(GetParam().expectedJob);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->interval, "(sysdate + (1/24/60) *15)");
  // The block is compared character by character, so its runs of spaces are part of the expected
  // text.
  EXPECT_EQ(
      created->what,
      " begin     KOVRA_MAT.PKG_TERVALIS.ENVIAR_ESTOQUE;     COMMIT;        end;             ");
  // Dates count in days, so 15 minutes are 15 / 1440, about 0.0104. The tolerance of 1e-6 days is
  // under a tenth of a second.
  EXPECT_NEAR(created->nextDate, kServerNow + 15.0 / 1440, 1e-6);
  // The console lists it with the key the database gave it.
  EXPECT_EQ(rows(), 14);
  EXPECT_TRUE(console->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(id))));
}

// The next number is the highest in the queue plus one: 26 gives 27, 57 gives 58, and an empty
// queue starts at 1.
INSTANTIATE_TEST_SUITE_P(Queues, NewResourceJob,
                         ::testing::Values(NewJobCase{"DemoQueue", -1, 27},
                                           NewJobCase{"EmptyQueue", 0, 1},
                                           NewJobCase{"HighestIs57", 57, 58}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingTest, ChangingOnlyTheNameLeavesTheJobUntouched) {
  startAs(DemoData::kAdminUser);
  openConsole();
  const auto before = job(21);
  ASSERT_TRUE(before.has_value());
  stand->setFixedNow(db::DateTime(kServerNow + 1));  // a recreated job would start later
  select(Pedidos);
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) { type(e.DBE_Recurso, "Pedidos de venda"); });
  EXPECT_EQ(resourceValue(Pedidos, "NOME_RECURSO").toString(), "Pedidos de venda");
  const auto after = job(21);
  ASSERT_TRUE(after.has_value());
  // The clock has moved a day on, so an equal next date shows that the job was kept and not
  // dropped and created again with the same interval.
  EXPECT_EQ(after->nextDate, before->nextDate);
  EXPECT_EQ(after->interval, before->interval);
  EXPECT_EQ(currentResource(), Pedidos);
}

// A job run that finishes while the editor is open keeps its pointer and message; a pointer the
// person typed is written.
struct JobRunCase {
  const char* name;
  const char* typedPointer;  // empty: the person leaves the pointer alone
};

// Lets the resource's own job run between the opening of the editor and the save, once with the
// pointer left alone and once with it typed over.
class SaveAfterJobRun : public EditingTest, public ::testing::WithParamInterface<JobRunCase> {};

TEST_P(SaveAfterJobRun, KeepsWhatTheRunWroteUnlessThePersonChangedThePointer) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Pedidos);
  const std::string pointerBefore = resourceValue(Pedidos, "PONTEIRO_INTEGRACAO").toString();
  std::string pointerOfRun, messageOfRun;
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Recurso, "Pedidos de venda");
    // Tests the first character, so an empty text means that nothing is typed in the field.
    if (*GetParam().typedPointer) type(e.DBE_Ponteiro, GetParam().typedPointer);
    // One minute past the job's next date makes it due. The run happens while the editor still
    // holds the values it loaded before, which is the conflict this test is about.
    stand->setFixedNow(db::DateTime(job(21)->nextDate + 1.0 / 1440));  // the resource's job is due
    ASSERT_GE(stand->runDueJobs(), 1);
    // Read before changeCurrent saves, so these are the run's own values and not those of the
    // save.
    pointerOfRun = resourceValue(Pedidos, "PONTEIRO_INTEGRACAO").toString();
    messageOfRun = resourceValue(Pedidos, "ULTIMA_MENSAGEM").toString();
  });
  // If the run left the pointer as it was, the check below could not tell a kept pointer from one
  // overwritten with the old value.
  ASSERT_NE(pointerOfRun, pointerBefore) << "the job run did not move the pointer";

  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_EQ(resourceValue(Pedidos, "NOME_RECURSO").toString(), "Pedidos de venda");
  const std::string typed = GetParam().typedPointer;
  EXPECT_EQ(resourceValue(Pedidos, "PONTEIRO_INTEGRACAO").toString(),
            typed.empty() ? pointerOfRun : typed);
  // The message belongs to the run in both cases; typing a pointer does not bring back the older
  // message.
  EXPECT_EQ(resourceValue(Pedidos, "ULTIMA_MENSAGEM").toString(), messageOfRun);
}

INSTANTIATE_TEST_SUITE_P(Pointer, SaveAfterJobRun,
                         ::testing::Values(JobRunCase{"LeftAlone", ""},
                                           JobRunCase{"TypedByThePerson", "01/01/2026 08:00:00"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrequencyCase {
  const char* name;
  // The separator in force while the person types; `interval` is expected with a point whichever
  // one is used.
  char decimalSeparator;
  const char* typed;
  double minutes;
  const char* interval;
};

// Changes only the frequency of Pedidos, whose job must then follow the new interval.
class FrequencyChange : public EditingTest, public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(FrequencyChange, RecreatesTheJobUnderTheSameNumber) {
  const FrequencyCase& c = GetParam();
  startAs(DemoData::kAdminUser);
  db::FormatSettings::setDecimalSeparator(c.decimalSeparator);
  openConsole();
  const int64_t jobsBefore = jobCount();
  // A quarter of a day, six hours, after the usual fixed time, so a next date counted from the old
  // clock would be far outside the tolerance.
  const double later = kServerNow + 0.25;
  stand->setFixedNow(db::DateTime(later));
  select(Pedidos);
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) { type(e.DBE_Frequencia, c.typed); });

  EXPECT_TRUE(ui::Dialogs::shown().empty());
  EXPECT_DOUBLE_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), c.minutes);
  EXPECT_EQ(resourceValue(Pedidos, "ID_JOB").toInt(), 21);
  const auto recreated = job(21);
  ASSERT_TRUE(recreated.has_value());
  EXPECT_EQ(recreated->interval, c.interval);
  // The first run is counted from the moment of the save: for "7,5" that is 7.5 / 1440 of a day
  // after `later`.
  EXPECT_NEAR(recreated->nextDate, later + c.minutes / 1440, 1e-6);
  // The number is still 21 and the count is unchanged, so the old job was replaced and no second
  // one stands beside it.
  EXPECT_EQ(jobCount(), jobsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Frequencies, FrequencyChange,
    ::testing::Values(FrequencyCase{"Whole", '.', "20", 20, "(sysdate + (1/24/60) *20)"},
                      FrequencyCase{"DecimalComma", ',', "7,5", 7.5, "(sysdate + (1/24/60) *7.5)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditingTest, OnDemandDropsTheJobAndClearsItsNumber) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Pedidos);
  // One step down in the list moves the method from "T" to "D", on demand.
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) { chooseWithKey(e.DBC_Metodo, Qt::Key_Down); });
  EXPECT_EQ(resourceValue(Pedidos, "METODO").toString(), "D");
  // The number must be cleared together with the job, or the row would point to a job that no
  // longer exists.
  EXPECT_TRUE(resourceValue(Pedidos, "ID_JOB").isNull());
  EXPECT_FALSE(job(21).has_value());
  EXPECT_EQ(currentResource(), Pedidos);
  // Without a job there is nothing to start, so the console offers direct execution instead; the
  // next test checks the opposite switch.
  EXPECT_FALSE(console->B_IniciarJob->isEnabled());
  EXPECT_TRUE(console->B_Executar->isEnabled());
}

TEST_F(EditingTest, TimeIntervalCreatesAJobForAnOnDemandResource) {
  startAs(DemoData::kAdminUser);
  openConsole();
  select(Estoque);
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) {
    chooseWithKey(e.DBC_Metodo, Qt::Key_Up);
    type(e.DBE_Frequencia, "30");
  });
  // Estoque had no job of its own, so it takes the next free number after the demo's highest, 26.
  EXPECT_EQ(resourceValue(Estoque, "ID_JOB").toInt(), 27);
  const auto created = job(27);
  ASSERT_TRUE(created.has_value());
  EXPECT_EQ(created->interval, "(sysdate + (1/24/60) *30)");
  EXPECT_TRUE(console->B_IniciarJob->isEnabled());
  EXPECT_FALSE(console->B_Executar->isEnabled());
}

TEST_F(EditingTest, FailedJobStatementRollsTheSaveBack) {
  startAs(DemoData::kAdminUser);
  RoutineDouble(*stand, "KOVRA_MAT.PKG_INTEGRACAO_RECURSO.CRIAR_JOB_INTEGRACAO_RECURSO")
      .fail("ORA-20010: fila de jobs indisponível");
  openConsole();
  select(Pedidos);
  bool stillOpen = false;
  db::DatasetState state{};
  double typed = 0;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, "45");
    e.B_Grava->click();
    stillOpen = e.isVisible();
    state = console->MainTable.state();
    typed = console->MainTable.fieldByName("FREQUENCIA").asFloat();
    discardAndClose(e);
  });
  console->B_Altera->click();

  const auto errors = shown(ui::MessageIcon::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("ORA-20010"), std::string::npos) << errors[0];
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(state, db::DatasetState::Edit);
  EXPECT_EQ(typed, 45);  // the user's change is still there to correct or discard
  // The drop that ran before the failure was undone with the rest.
  const auto kept = job(21);
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->interval, "(sysdate + (1/24/60) *15)");
  EXPECT_EQ(resourceValue(Pedidos, "FREQUENCIA").toDouble(), 15);
  EXPECT_FALSE(stand->database().inTransaction());
}

TEST_F(EditingTest, SaveRetriedAfterAFailureLeavesNoJobBehind) {
  startAs(DemoData::kAdminUser);
  // A rule of the database refuses the name (each backend's own trigger).
  if (stand->onServer())
    stand->server()->admin().executeNative(
        "CREATE FUNCTION kovra_mat.recusa_nome() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "IF NEW.nome_recurso = 'Recusado' THEN RAISE EXCEPTION 'ORA-20099: nome recusado'; END IF; "
        "RETURN NEW; END $$; CREATE TRIGGER recusa_nome BEFORE UPDATE ON kovra_mat.integracao_recurso "
        "FOR EACH ROW EXECUTE FUNCTION kovra_mat.recusa_nome()");
  else
    stand->standIn()->executeNative(
        "CREATE TRIGGER KOVRA_MAT.RECUSA_NOME BEFORE UPDATE ON INTEGRACAO_RECURSO "
        "WHEN NEW.NOME_RECURSO = 'Recusado' BEGIN SELECT RAISE(ABORT, 'ORA-20099: nome recusado'); END");
  openConsole();
  select(Pedidos);
  changeCurrent([&](TF_ConsoleIntegracaoDetalhe& e) {
    chooseWithKey(e.DBC_Metodo, Qt::Key_Down);
    type(e.DBE_Recurso, "Recusado");
    e.B_Grava->click();  // refused by the database: rolled back, the job is back
    EXPECT_TRUE(job(21).has_value());
    type(e.DBE_Recurso, "Pedidos sob demanda");
  });
  EXPECT_EQ(shown(ui::MessageIcon::Error).size(), 1u);
  EXPECT_EQ(resourceValue(Pedidos, "NOME_RECURSO").toString(), "Pedidos sob demanda");
  EXPECT_EQ(resourceValue(Pedidos, "METODO").toString(), "D");
  EXPECT_TRUE(resourceValue(Pedidos, "ID_JOB").isNull());
  EXPECT_FALSE(job(21).has_value());
}

TEST_F(EditingTest, DoubleClickOnTheGridOpensTheEditorForAChange) {
  startAs(DemoData::kAdminUser);
  openConsole();
  std::string acao;
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    // Read while the editor is open, to show which action the double click started; the editor is
    // then left without saving.
    acao = console->acao;
    e.B_Sair->click();
  });
  QTableView* view = console->view_Recurso;
  // Indexes count from zero, so this is the second column of the third row. visualRect gives
  // viewport coordinates, which is why the double click is sent to the viewport and not to the
  // view.
  const QRect cellRect = view->visualRect(view->model()->index(2, 1));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellRect.center());
  EXPECT_EQ(acao, "alterar");
}
