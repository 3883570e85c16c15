// Log retention per API: what the removal takes and what it always keeps, the setting's
// refusals, and the daily job.

#include "LogSearchFixture.h"

#include "console/common/Cells.h"
#include "console/common/Recusa.h"
#include "console/retencao/Retencao.h"
#include "console/retencao/RetencaoLog.h"

#include <QSpinBox>
#include <QTableWidget>

#include "hostdb/JobQueue.h"

using namespace logsearchtest;
using console::RetencaoLog;

namespace {

class RetencaoTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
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
  std::vector<int64_t> left() {
    std::vector<int64_t> ids;
    auto rs =
        session->query({"SELECT ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY 1", {}});
    // The id is a NUMBER column: the stand-in hands it out as a float cell, as Oracle would.
    while (rs->next()) ids.push_back(console::cells::integer(rs->cell(0)).value_or(-1));
    return ids;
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

}  // namespace
