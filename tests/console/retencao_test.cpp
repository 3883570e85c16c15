// Log retention per API: what the removal takes and what it always keeps (never sent, pending, an
// item in error, the entry a kept one was resolved by), the bounds of the setting and its
// refusals, the daily job, the question with the counts before a removal, the history line of
// every run (window, job, ic-host), and who may set and run it.

#include "LogSearchFixture.h"

#include "ConsoleCommands.h"

#include "console/common/Cells.h"
#include "console/common/Recusa.h"
#include "console/retencao/Retencao.h"
#include "console/retencao/RetencaoLog.h"
#include "db/Error.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sstream>

#include "hostdb/JobQueue.h"

using namespace logsearchtest;
using console::RetencaoLog;
using hostdb::DemoData;

namespace {

// What is left of the log, by id.
class RetencaoBase : public LogSearchTest {
protected:
  std::vector<int64_t> left() {
    std::vector<int64_t> ids;
    auto rs =
        session->query({"SELECT ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY 1", {}});
    // The id is a NUMBER column: the stand-in hands it out as a float cell, as Oracle would.
    while (rs->next()) ids.push_back(console::cells::integer(rs->cell(0)).value_or(-1));
    return ids;
  }
};

class RetencaoTest : public RetencaoBase {
protected:
  void SetUp() override {
    RetencaoBase::SetUp();
    start(at(2024, 5, 15, 10, 30));
    // Pedidos and Produtos (API 2, kept 30 days): old entries of every kind, and a recent one.
    doc({1, Pedidos, at(2024, 3, 1), "{}"});  // old, went through
    doc({2, Pedidos, at(2024, 3, 1), "{}", "{}", "x", "Falha na Execução", 1});  // old, pending
    doc({3, Pedidos, at(2024, 3, 2), "{}", "{}", "x", "Falha na Execução", 0,
         int64_t(1)});                         // old, adjusted
    doc({4, Pedidos, at(2024, 5, 1), "{}"});   // recent
    doc({5, Produtos, at(2024, 3, 1), "{}"});  // old, an item in error
    item(50, 5, "A", 1, "erro");
    doc({6, Produtos, at(2024, 3, 1), "{}"});  // old, items fine
    item(60, 6, "B", 0, "Success");
    // EscalaAbate (API 1, no setting): old, kept.
    doc({7, EscalaAbate, at(2024, 1, 1), "{}"});
    RetencaoLog::definir(*session, kApiTervalis, 30);
  }
};

TEST_F(RetencaoTest, OldEntriesGoExceptPendingFailuresAndEntriesWithAnItemInError) {
  EXPECT_EQ(RetencaoLog::limpar(*session), 3);
  EXPECT_EQ(left(), (std::vector<int64_t>{2, 4, 5, 7}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM WHERE ID_INTEGRACAO_LOG = 6")
                .toInt(),
            0);
  // The search's text table lets go of them too.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO").toInt(), 4);
}

TEST_F(RetencaoTest, TheSettingIsRefusedBelowOneDayAndToWhoDoesNotAdministerTheApi) {
  auto operador = backend->connect(hostdb::DemoData::kNonAdminUser);
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"zero days", [&] { RetencaoLog::definir(*session, kApiTervalis, 0); },
       "A retenção deve ser de 1 a 3650 dias."},
      {"not an administrator", [&] { RetencaoLog::definir(*operador, kApiTervalis, 5); },
       "Operação permitida somente a usuários administradores dessa API."},
  };
  for (const Case& k : cases) {
    try {
      k.action();
      ADD_FAILURE() << k.name;
    } catch (const console::Recusa& r) {
      EXPECT_EQ(std::string(r.what()), k.message) << k.name;
    }
  }
  const auto apis = RetencaoLog::ler(*session);
  ASSERT_EQ(apis.size(), 4u);
  EXPECT_EQ(apis[1].dias, 30);
  EXPECT_FALSE(apis[0].dias.has_value());
  RetencaoLog::definir(*session, kApiTervalis, std::nullopt);  // keep everything again
  EXPECT_EQ(RetencaoLog::limpar(*session), 0);
}

TEST_F(RetencaoTest, TheDailyJobIsCreatedOnceAndRemovesWhenItRuns) {
  const int64_t job = RetencaoLog::agendar(*session);
  EXPECT_EQ(RetencaoLog::agendar(*session), job);
  EXPECT_NEAR(jobNextDate(job), at(2024, 5, 16, 2).days(), 1e-6);
  session->execute({"BEGIN DBMS_JOB.RUN(:job); END;", {{"job", job}}});
  EXPECT_EQ(left(), (std::vector<int64_t>{2, 4, 5, 7}));
}

TEST_F(RetencaoTest, TheWindowShowsTheAdministeredApisAndSavesTheChangedDays) {
  auto* w = ui::createForm<console::TF_ConsoleIntegracaoRetencao>();
  uitest::showActive(w);
  ASSERT_EQ(w->grdRetencao->rowCount(), 4);
  EXPECT_EQ(w->grdRetencao->item(1, 0)->text().toStdString(), "TERVALIS-API");
  EXPECT_EQ(w->dias(1)->value(), 30);
  EXPECT_EQ(w->dias(0)->value(), 0);
  uitest::saveScreenshot(w, QStringLiteral("retencao_log"));
  w->dias(0)->setValue(90);
  w->dias(1)->setValue(0);
  w->B_Grava->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information).back(), "Retenção do log gravada.");
  w->free();
  const auto apis = RetencaoLog::ler(*session);
  EXPECT_EQ(apis[0].dias, 90);
  EXPECT_FALSE(apis[1].dias.has_value());
  EXPECT_EQ(
      scalar("SELECT COUNT(*) FROM DBA_JOBS WHERE WHAT LIKE '%INTEGRACAO_API_RETENCAO%'").toInt(),
      1);
}

// --- As plant staff use it ---------------------------------------------------------------------

class RetencaoRegrasTest : public RetencaoBase {
protected:
  void SetUp() override {
    RetencaoBase::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }
  // The same catalogue with the session (and "Data_Base") of `user`.
  void startComo(const char* user) {
    const db::DateTime now = at(2024, 5, 15, 10, 30);
    session = nullptr;
    backend.reset();
    backend = std::make_unique<pgdbtest::HostBackend>(
        user, pgdbtest::HostBackend::Options{.demoRows = true, .demoClock = now});
    backend->setFixedNow(now);
    session = &backend->session();
    host = backend->standIn();
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG_ITEM");
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG");
  }
  // Old entries of Pedidos (API 2) of every kind that must stay, beside ones that go; an old
  // entry of EscalaAbate (API 1). Both APIs keep 30 days.
  void logAntigo() {
    const db::DateTime velho = at(2024, 3, 1);
    doc({1, Pedidos, velho, "{}"});                                   // goes
    doc({2, Pedidos, velho, "{}", "", "sem conexão", "Offline", 0});  // never sent
    doc({3, Pedidos, velho, "{}", "{}", "x", "Falha na Execução", 0, int64_t(4)});
    item(30, 3, "A", 1, "erro");                              // kept: item in error
    doc({4, Pedidos, velho, "{}", "{}", "ok", "Resolvido"});  // resolved 3: stays
    doc({5, Pedidos, velho, "{}", "{}", "x", "Falha na Execução", 0, int64_t(6)});  // goes
    doc({6, Pedidos, velho, "{}", "{}", "ok", "Resolvido"});  // resolved 5, which goes: goes
    doc({7, Pedidos, velho, "{}", "", "sem conexão", "Offline", 0, int64_t(8)});  // never sent
    doc({8, Pedidos, velho, "{}", "{}", "ok", "Resolvido"});            // resolved 7, kept: stays
    doc({9, Pedidos, velho, "{}", "{}", "x", "Falha na Execução", 1});  // pending
    doc({10, EscalaAbate, velho, "{}"});                                // goes with API 1's days
    RetencaoLog::definir(*session, kApiTervalis, 30);
    RetencaoLog::definir(*session, kApiVizodiru, 30);
  }
  std::string recusa(const std::function<void()>& action) {
    try {
      action();
    } catch (const console::Recusa& r) {
      return r.what();
    }
    return "(aceito)";
  }
  console::TF_ConsoleIntegracaoRetencao* abrir() {
    auto* w = ui::createForm<console::TF_ConsoleIntegracaoRetencao>();
    uitest::showActive(w);
    return w;
  }
};

TEST_F(RetencaoRegrasTest, KeepsNeverSentPendingItemsInErrorAndWhatAKeptEntryWasResolvedBy) {
  logAntigo();
  // The question's counts and the run agree.
  const auto previa = RetencaoLog::previa(*session);
  ASSERT_EQ(previa.size(), 2u);
  EXPECT_EQ(previa[0].api, kApiVizodiru);
  EXPECT_EQ(previa[0].entradas, 1);
  EXPECT_EQ(previa[1].nome, "TERVALIS-API");
  EXPECT_EQ(previa[1].entradas, 3);

  EXPECT_EQ(RetencaoLog::limpar(*session), 4);
  EXPECT_EQ(left(), (std::vector<int64_t>{2, 3, 4, 7, 8, 9}));

  // One history line per API with a setting: who, when, the days, how many.
  const auto h = RetencaoLog::historico(*session);
  ASSERT_EQ(h.size(), 2u);
  for (const auto& linha : h) {
    EXPECT_EQ(linha.usuario, DemoData::kAdminUser);
    EXPECT_EQ(linha.origem, "MANUAL");
    EXPECT_EQ(linha.dias, 30);
    EXPECT_NEAR(linha.data.days(), at(2024, 5, 15, 10, 30).days(), 1e-6);
    EXPECT_EQ(linha.removidas, linha.api == kApiTervalis ? 3 : 1) << linha.api;
  }
}

TEST_F(RetencaoRegrasTest, TheDailyJobKeepsTheSameEntriesAndLeavesItsHistoryLine) {
  logAntigo();
  // A job scheduled by an earlier version, whose block removed what must stay, is replaced.
  session->execute({"BEGIN DBMS_JOB.ISUBMIT(77, :what, SYSDATE + 1, NULL); END;",
                    {{"what", std::string("BEGIN DELETE FROM KOVRA_MAT.INTEGRACAO_LOG WHERE "
                                          "ID_INTEGRACAO_LOG IN (SELECT ID_INTEGRACAO_API FROM "
                                          "KOVRA_MAT.INTEGRACAO_API_RETENCAO); COMMIT; END;")}}});
  EXPECT_EQ(RetencaoLog::agendar(*session), 77);
  EXPECT_EQ(scalar("SELECT WHAT FROM DBA_JOBS WHERE JOB = 77").toString(), RetencaoLog::bloco());
  session->execute({"BEGIN DBMS_JOB.RUN(77); END;", {}});
  EXPECT_EQ(left(), (std::vector<int64_t>{2, 3, 4, 7, 8, 9}));
  const auto h = RetencaoLog::historico(*session);
  ASSERT_EQ(h.size(), 2u);
  EXPECT_EQ(h[0].origem, "JOB");
  EXPECT_EQ(h[0].removidas + h[1].removidas, 4);
}

TEST_F(RetencaoRegrasTest, OnlyOneTo3650DaysAreAcceptedAndTheLongestRunsEveryNight) {
  struct Case {
    int dias;
    const char* resposta;
  };
  for (const Case& k :
       {Case{0, RetencaoLog::kForaDoIntervalo}, Case{-5, RetencaoLog::kForaDoIntervalo},
        Case{3651, RetencaoLog::kForaDoIntervalo}, Case{100000000, RetencaoLog::kForaDoIntervalo},
        Case{1, "(aceito)"}, Case{3650, "(aceito)"}})
    EXPECT_EQ(recusa([&] { RetencaoLog::definir(*session, kApiTervalis, k.dias); }), k.resposta)
        << k.dias;
  EXPECT_EQ(RetencaoLog::ler(*session)[1].dias, 3650);
  // Neither can a setting out of bounds reach the table another way.
  EXPECT_THROW(exec("UPDATE KOVRA_MAT.INTEGRACAO_API_RETENCAO SET DIAS_RETENCAO = 100000000"),
               db::Error);
  // The longest setting is a date every backend computes: the nightly run does not fail.
  const int64_t job = RetencaoLog::agendar(*session);
  session->execute({"BEGIN DBMS_JOB.RUN(:job); END;", {{"job", job}}});
  EXPECT_EQ(scalar("SELECT FAILURES FROM DBA_JOBS WHERE JOB = " + std::to_string(job)).toInt(), 0);
  EXPECT_EQ(RetencaoLog::historico(*session).size(), 1u);
}

TEST_F(RetencaoRegrasTest, TheWindowReadsKeepAllAndAsksWithTheCountsBeforeRemoving) {
  logAntigo();
  RetencaoLog::definir(*session, kApiVizodiru, std::nullopt);
  auto* w = abrir();
  EXPECT_EQ(w->dias(0)->text().toStdString(), RetencaoLog::kManterTudo);  // no setting
  EXPECT_EQ(w->dias(1)->text().toStdString(), "30 dias");
  EXPECT_EQ(w->dias(1)->maximum(), RetencaoLog::kDiasMaximo);

  ui::Dialogs::setNextAnswer(ui::ModalResult::No);
  w->B_Executa->click();
  const ui::ShownMessage pergunta = ui::Dialogs::shown().back();
  EXPECT_EQ(pergunta.buttons, ui::MessageButtons::YesNo);
  EXPECT_EQ(pergunta.text.toStdString(),
            "Serão removidos do log:\nTERVALIS-API (30 dias): 3 registro(s)\n"
            "Total: 3 registro(s). Confirma a remoção?");
  EXPECT_EQ(left().size(), 10u);  // "Não" removes nothing and writes no history
  EXPECT_TRUE(RetencaoLog::historico(*session).empty());

  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  w->B_Executa->click();
  EXPECT_EQ(shown(ui::MessageIcon::Information).back(),
            "Retenção do log executada: 3 registro(s) removido(s).");
  EXPECT_EQ(left(), (std::vector<int64_t>{2, 3, 4, 7, 8, 9, 10}));
  EXPECT_EQ(RetencaoLog::historico(*session).size(), 1u);
  w->free();
}

// `ic-host retention` refuses what the window refuses, and its run leaves the history line too.
TEST_F(RetencaoRegrasTest, TheCommandRefusesLikeTheWindowAndItsRunLeavesAHistoryLine) {
  // The stand-in's command works on a folder: the same log is written there.
  QTemporaryDir pasta;
  std::unique_ptr<hostdb::HostDatabase> folder;
  std::unique_ptr<db::Connection> folderSession;
  db::Connection* fixture = session;
  if (!backend->onServer()) {
    folder = hostdb::HostDatabase::create(pasta.path().toStdString());
    folder->setFixedNow(at(2024, 5, 15, 10, 30));
    DemoData::create(*folder);
    folderSession = folder->connect(DemoData::kAdminUser);
    session = folderSession.get();
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG_ITEM");
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG");
  }
  logAntigo();
  auto ic = [&](const char* user, std::vector<std::string> args) {
    // The server's address (of its owner) stands where the folder would.
    std::vector<std::string> onde{backend->onServer() ? backend->serverAddressAs("postgres")
                                                      : pasta.path().toStdString()};
    onde.insert(onde.end(), {"--user", user});
    onde.insert(onde.end(), args.begin(), args.end());
    std::ostringstream out, err;
    const int code = host::runRetentionCommand(onde, out, err);
    return std::make_pair(code, err.str() + out.str());
  };
  const std::string negado = console::kSomenteAdministradoresDaApi;
  struct Case {
    const char* user;
    std::vector<std::string> args;
    const std::string resposta;
  };
  for (const Case& k : {Case{DemoData::kNonAdminUser, {"--run"}, negado},
                        Case{DemoData::kNonAdminUser, {"--schedule"}, negado},
                        Case{DemoData::kPartialAdminUser, {"--api", "1", "--days", "5"}, negado},
                        Case{DemoData::kAdminUser,
                             {"--api", "2", "--days", "100000000"},
                             RetencaoLog::kForaDoIntervalo}}) {
    const auto [code, texto] = ic(k.user, k.args);
    EXPECT_EQ(code, 1) << k.user << " " << k.args.front();
    EXPECT_NE(texto.find(k.resposta), std::string::npos) << texto;
  }
  EXPECT_EQ(left().size(), 10u);
  EXPECT_TRUE(RetencaoLog::historico(*session).empty());

  const auto [code, texto] = ic(DemoData::kPartialAdminUser, {"--run", "--json"});
  ASSERT_EQ(code, 0) << texto;
  EXPECT_NE(texto.find("\"REMOVIDAS\": 3"), std::string::npos) << texto;  // API 2's only
  const auto h = RetencaoLog::historico(*session);
  ASSERT_EQ(h.size(), 1u);
  EXPECT_EQ(h[0].usuario, DemoData::kPartialAdminUser);
  EXPECT_EQ(h[0].api, kApiTervalis);
  EXPECT_EQ(h[0].removidas, 3);
  session = fixture;
}

// Each demo user: DEMO administers every API, SUPERVISOR APIs 2 and 3, OPERADOR belongs to every
// API and administers none, VISITANTE belongs to none.
struct PermissaoCase {
  const char* user;
  int linhas;         // APIs listed in the window
  bool administra;    // may save, schedule and run
  int64_t removidas;  // entries a run takes (of the administered APIs only)
};

class RetencaoPermissaoTest : public RetencaoRegrasTest,
                              public ::testing::WithParamInterface<PermissaoCase> {};

TEST_P(RetencaoPermissaoTest, OnlyTheApisAdministratorsSetAndRunIt) {
  const PermissaoCase& c = GetParam();
  startComo(c.user);
  // The log and the settings are written by DEMO, on another session of the same database.
  auto comoDemo = backend->connect(DemoData::kAdminUser);
  db::Connection* proprio = session;
  session = comoDemo.get();
  logAntigo();
  session = proprio;

  auto* w = abrir();
  EXPECT_EQ(w->grdRetencao->rowCount(), c.linhas);
  ui::Dialogs::clearShown();
  w->B_Grava->click();
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  w->B_Executa->click();
  w->free();
  const std::string negado = console::kSomenteAdministradoresDaApi;
  if (c.administra) {
    EXPECT_EQ(shown(ui::MessageIcon::Warning), std::vector<std::string>{});
    EXPECT_EQ(shown(ui::MessageIcon::Information).front(), "Retenção do log gravada.");
  } else {
    EXPECT_EQ(shown(ui::MessageIcon::Warning), (std::vector<std::string>{negado, negado}));
    EXPECT_EQ(shown(ui::MessageIcon::Information), std::vector<std::string>{});
    EXPECT_EQ(recusa([&] { RetencaoLog::agendar(*session); }), negado);
    EXPECT_EQ(recusa([&] { RetencaoLog::limpar(*session); }), negado);
    EXPECT_EQ(recusa([&] { RetencaoLog::definir(*session, kApiTervalis, 5); }), negado);
  }
  EXPECT_EQ(int64_t(10 - left().size()), c.removidas);
  EXPECT_EQ(
      scalar("SELECT COUNT(*) FROM DBA_JOBS WHERE WHAT LIKE '%INTEGRACAO_API_RETENCAO%'").toInt(),
      c.administra ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Usuarios, RetencaoPermissaoTest,
                         ::testing::Values(PermissaoCase{DemoData::kAdminUser, 4, true, 4},
                                           PermissaoCase{DemoData::kPartialAdminUser, 2, true, 3},
                                           PermissaoCase{DemoData::kNonAdminUser, 0, false, 0},
                                           PermissaoCase{DemoData::kUserWithoutApis, 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.user); });

}  // namespace
