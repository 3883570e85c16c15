// Health per resource, pause and resume with a reason, and the history of who did what: the rules
// over a small log, and the console's panel, buttons and history window driven headless.

#include "LogSearchFixture.h"

#include "console/ConsoleIntegracao.h"
#include "console/common/Recusa.h"
#include "console/health/PainelSaude.h"
#include "console/health/SaudeModel.h"
#include "console/health/SaudeRecurso.h"
#include "console/historico/Historico.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Error.h"

#include "hostdb/JobQueue.h"

#include "ui/support/ModelCheck.h"

#include <QBrush>
#include <QLabel>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <algorithm>

using namespace logsearchtest;
using console::SaudeRecurso;
using console::SaudeRecursos;

namespace {

// Resources of the demo catalogue with a job: Pedidos (job 21, every 15 minutes), Produtos (22),
// Clientes (23), Faturamento (24, broken by the demo), ConsultaBoletos (25, every 7.5 minutes).
constexpr int64_t Clientes = 6;
constexpr int64_t Faturamento = 8;
constexpr int64_t kJobPedidos = 21;

// The clock value the fixture starts from. Ages in the expected texts are counted back from it: a
// failure at 08:30 on the same day reads as 2 h.
const db::DateTime kAgora = at(2024, 5, 15, 10, 30);

// Puts successes and failures straight into the log and reads the health rules' answer back
// through the session, so a test sets up a case by choosing ids, times and the two resolve values.
// Nothing here runs a job.
class SaudeTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(kAgora);
  }
  void ok(int64_t id, int64_t recurso, db::DateTime quando) { doc({id, recurso, quando, "{}"}); }
  // With the default arguments the failure counts as pending. A resolve of 0 keeps it out of the
  // pending count, though it can still count in the run of consecutive failures.
  void falha(int64_t id, int64_t recurso, db::DateTime quando, int resolve = 1,
             db::Variant idResolve = {}) {
    doc({id, recurso, quando, "{}", "{}", "recusado", "Falha na Execução", resolve, idResolve});
  }
  // Expects exactly one line for the resource. An empty list gives a default object instead of
  // calling front() on it, so the test reports the failure and goes on.
  SaudeRecurso saude(int64_t recurso) {
    const auto list = SaudeRecursos::ler(*session, recurso);
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? SaudeRecurso{} : list.front();
  }
  bool broken(int64_t job) { return jobBroken(job); }
};

// Sets up one resource for each outcome and compares the reason text as well as the mark, because
// several rules give the same colour and only the text tells which one decided.
TEST_F(SaudeTest, TheMarkFollowsTheRulesInTheirOrder) {
  // EscalaAbate: no log at all. PesagemAbate: a failure, then a success.
  ok(2, 2, at(2024, 5, 15, 9));
  // This older failure is written after the newer success, so a reading that relied on insertion
  // order would wrongly find a failure last. The expected run is 0.
  falha(1, 2, at(2024, 5, 15, 8), 0);
  // Recebimento: a success, then one failure pending for two hours.
  ok(3, 3, at(2024, 5, 14, 9));
  falha(4, 3, at(2024, 5, 15, 8, 30));
  // Pedidos: a failure pending for 30 hours.
  falha(5, Pedidos, at(2024, 5, 14, 4, 30));
  // Produtos: three failures in a row since the last success, none pending.
  ok(6, Produtos, at(2024, 5, 15, 6));
  // Gives ids 7, 8 and 9 at 07:00, 08:00 and 09:00, all after the success at 06:00. Resolve 0
  // leaves none pending, so the red mark can come only from the run of three.
  for (int k = 0; k < 3; ++k)
    falha(7 + k, Produtos, at(2024, 5, 15, 7 + k), 0, db::Variant(int64_t(6)));
  struct Case {
    int64_t recurso;
    SaudeRecurso::Marca marca;
    const char* motivo;
    int seguidas;
    int pendentes;
  };
  using M = SaudeRecurso::Marca;
  // Each line gives resource, mark, reason, consecutive failures and pending ones. Resource 3 and
  // Pedidos both have one pending failure and differ by age: 08:30 to 10:30 is 2 h and yellow,
  // 04:30 the day before is 30 h and red. Faturamento has no log rows here, so its red comes from
  // the job alone.
  const std::vector<Case> cases = {
      {EscalaAbate, M::Verde, "Sem falhas pendentes", 0, 0},
      {2, M::Verde, "Sem falhas pendentes", 0, 0},
      {3, M::Amarela, "Falha pendente há 2 h", 1, 1},
      {Pedidos, M::Vermelha, "Falha pendente há 30 h", 1, 1},
      {Produtos, M::Vermelha, "3 falhas seguidas", 3, 0},
      {Faturamento, M::Vermelha, "Job parado sem pausa", 0, 0},
  };
  for (const Case& k : cases) {
    const SaudeRecurso s = saude(k.recurso);
    EXPECT_EQ(s.marca, k.marca) << k.recurso;
    EXPECT_EQ(s.motivo, k.motivo) << k.recurso;
    EXPECT_EQ(s.falhasSeguidas, k.seguidas) << k.recurso;
    EXPECT_EQ(s.pendentes, k.pendentes) << k.recurso;
  }
  const SaudeRecurso pesagem = saude(2);
  // The failure at 08:00 is still reported as the last one, although the later success ended its
  // run.
  EXPECT_EQ(*pesagem.ultimoSucesso, at(2024, 5, 15, 9));
  EXPECT_EQ(*pesagem.ultimaFalha, at(2024, 5, 15, 8));
  EXPECT_EQ(saude(3).idadePendencia, "2 h");
  // A resource without log rows has an empty optional, not a zero date.
  EXPECT_FALSE(saude(EscalaAbate).ultimoSucesso.has_value());
}

// Follows one pause through its whole life: job stopped, pause readable, mark yellow, then job
// rescheduled, pause gone and both actions left in the history.
TEST_F(SaudeTest, PauseBreaksTheJobKeepsWhoWhenWhyAndResumeSchedulesTheNextRun) {
  // The blanks around the reason are there on purpose: the description and the history line below
  // expect it trimmed.
  console::PausaRecurso::pausar(*session, Pedidos, "  troca do servidor  ");
  EXPECT_TRUE(broken(kJobPedidos));
  const auto pausa = console::PausaRecurso::ler(*session, Pedidos);
  ASSERT_TRUE(pausa);
  EXPECT_EQ(console::PausaRecurso::descricao(*pausa),
            "Pausado por DEMO em 15/05/2024 10:30:00: troca do servidor");
  // Paused on purpose: yellow, not the red of a job that stopped by itself.
  EXPECT_EQ(saude(Pedidos).marca, SaudeRecurso::Marca::Amarela);
  EXPECT_EQ(saude(Pedidos).motivo, "Pausado");

  console::PausaRecurso::retomar(*session, Pedidos);
  EXPECT_FALSE(broken(kJobPedidos));
  // The next run is the time of resuming plus the job's interval: 10:30 plus 15 minutes is 10:45.
  // The values are in days, so the tolerance of 1e-6 is about 0.09 seconds.
  EXPECT_NEAR(jobNextDate(kJobPedidos), at(2024, 5, 15, 10, 45).days(), 1e-6);
  EXPECT_FALSE(console::PausaRecurso::ler(*session, Pedidos));

  // The history comes newest first. The resume line carries the full description of the pause it
  // ended, so who, when and why stay readable after PausaRecurso::ler finds no pause any more.
  const auto historico = console::HistoricoRecurso::ler(*session, Pedidos);
  ASSERT_EQ(historico.size(), 2u);
  EXPECT_EQ(historico[0].acao, "RETOMAR");
  EXPECT_EQ(historico[0].detalhe, "Pausado por DEMO em 15/05/2024 10:30:00: troca do servidor");
  EXPECT_EQ(historico[1].acao, "PAUSAR");
  EXPECT_EQ(historico[1].usuario, "DEMO");
  EXPECT_EQ(historico[1].detalhe, "troca do servidor");
}

// Runs each refusal from a table and checks its exact message, then checks that the refused calls
// left neither a stopped job nor a history line behind.
TEST_F(SaudeTest, RefusedPausesAndResumesChangeNothing) {
  struct Case {
    const char* name;
    std::function<void()> action;
    const char* message;
  };
  // A second session, for a user who does not see Pedidos. The refusal that user gets is worded as
  // if the resource did not exist.
  auto operador = backend->connect(hostdb::DemoData::kUserWithoutApis);
  // Done before the table runs, so that the "paused already" case has a pause to run into. It is
  // also the single history line expected for Clientes at the end.
  console::PausaRecurso::pausar(*session, Clientes, "manutenção");
  const std::vector<Case> cases = {
      {"no reason", [&] { console::PausaRecurso::pausar(*session, Pedidos, "   "); },
       "Informe o motivo da pausa."},
      {"no job", [&] { console::PausaRecurso::pausar(*session, EscalaAbate, "x"); },
       "O recurso não tem job agendado para pausar."},
      {"paused already", [&] { console::PausaRecurso::pausar(*session, Clientes, "de novo"); },
       "O recurso já está pausado."},
      {"not paused", [&] { console::PausaRecurso::retomar(*session, Pedidos); },
       "O recurso não está pausado."},
      {"a resource the user does not see",
       [&] { console::PausaRecurso::pausar(*operador, Pedidos, "x"); },
       "Recurso 4 não encontrado."},
  };
  // Only a Recusa counts as a refusal. Any other exception leaves the loop and fails the test.
  for (const Case& k : cases) {
    try {
      k.action();
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << k.name << ": not refused";
    } catch (const console::Recusa& r) {
      EXPECT_EQ(std::string(r.what()), k.message) << k.name;
    }
  }
  // Three of the refused calls were aimed at Pedidos, so its job and its empty history show that
  // none of them did part of the work.
  EXPECT_FALSE(broken(kJobPedidos));
  EXPECT_EQ(console::HistoricoRecurso::ler(*session, Pedidos).size(), 0u);
  EXPECT_EQ(console::HistoricoRecurso::ler(*session, Clientes).size(), 1u);
}

TEST_F(SaudeTest, APauseThatFailsHalfwayLeavesTheJobRunningAndNoPause) {
  // The history line, written last, cannot be written.
  backend->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO");
  EXPECT_THROW(console::PausaRecurso::pausar(*session, Pedidos, "motivo"), db::Error);
  EXPECT_FALSE(broken(kJobPedidos));
  EXPECT_FALSE(console::PausaRecurso::ler(*session, Pedidos));
}

// --- The console --------------------------------------------------------------------------------

class ConsoleSaudeTest : public SaudeTest {
protected:
  void SetUp() override {
    SaudeTest::SetUp();
    falha(1, Pedidos, at(2024, 5, 15, 10));
    janela = ui::createForm<console::TF_ConsoleIntegracao>();
    console::F_ConsoleIntegracao = janela;
    uitest::showActive(janela);
    ASSERT_NE(janela->pnSaude, nullptr);
    modelo = janela->pnSaude->modelo();
    modelCheck = std::make_unique<uitest::ModelCheck>(modelo);
  }
  void TearDown() override {
    EXPECT_TRUE(modelCheck->failures().isEmpty())
        << modelCheck->failures().join('\n').toStdString();
    modelCheck.reset();
    janela->free();
    console::F_ConsoleIntegracao = nullptr;
    SaudeTest::TearDown();
  }
  // The panel's line of a resource: its mark's name and its reason.
  std::pair<std::string, std::string> linha(const char* recurso) {
    using M = console::ConsoleIntegracaoSaudeModel;
    for (int r = 0; r < modelo->rowCount(); ++r)
      if (modelo->index(r, M::Recurso).data().toString() == QString::fromUtf8(recurso))
        return {modelo->index(r, M::Marca).data(Qt::UserRole).toString().toStdString(),
                modelo->index(r, M::Situacao).data().toString().toStdString()};
    ADD_FAILURE() << recurso << " is not in the health panel";
    return {};
  }
  void locate(int64_t recurso) {
    ASSERT_TRUE(janela->MainTable.locate("ID_INTEGRACAO_RECURSO", db::Variant(double(recurso))));
  }

  console::TF_ConsoleIntegracao* janela = nullptr;
  console::ConsoleIntegracaoSaudeModel* modelo = nullptr;
  std::unique_ptr<uitest::ModelCheck> modelCheck;
};

TEST_F(ConsoleSaudeTest, ThePanelListsEveryResourceOfTheListAndIsReadAgainWithIt) {
  EXPECT_EQ(modelo->rowCount(), janela->MainTable.rowCount());
  EXPECT_EQ(linha("Pedidos"),
            (std::pair<std::string, std::string>{"amarela", "Falha pendente há 30 min"}));
  EXPECT_EQ(linha("Faturamento").first, "vermelha");
  EXPECT_EQ(linha("Clientes").first, "verde");
  EXPECT_EQ(modelo->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(),
            console::ConsoleIntegracaoPainelSaude::cor(SaudeRecurso::Marca::Verde));
  EXPECT_EQ(modelo->index(0, 3).data(Qt::ToolTipRole), modelo->index(0, 8).data());
  uitest::saveScreenshot(janela, QStringLiteral("console_saude"));

  falha(2, Clientes, at(2024, 5, 13, 10));
  janela->B_Localiza->click();
  EXPECT_EQ(linha("Clientes"),
            (std::pair<std::string, std::string>{"vermelha", "Falha pendente há 2 dias"}));
  // Clicking a line makes its resource current.
  locate(Faturamento);
  const auto& linhas = janela->pnSaude->linhas();
  const auto clientes = std::find_if(linhas.begin(), linhas.end(),
                                     [](const SaudeRecurso& s) { return s.recurso == Clientes; });
  ASSERT_NE(clientes, linhas.end());
  QTableView* grade = janela->pnSaude->grdSaude;
  const QModelIndex celula = modelo->index(int(clientes - linhas.begin()), 1);
  grade->scrollTo(celula);
  QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(celula).center());
  EXPECT_EQ(janela->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger(), Clientes);
}

TEST_F(ConsoleSaudeTest, PausarAsksTheReasonAndRetomarConfirmsTheRowAndTheHistoryShowIt) {
  locate(EscalaAbate);  // on demand: nothing to pause
  EXPECT_FALSE(janela->B_Pausar->isEnabled());
  locate(Pedidos);
  EXPECT_TRUE(janela->B_Pausar->isEnabled());
  EXPECT_FALSE(janela->B_Retomar->isEnabled());

  console::Prompts::queueAnswer(std::nullopt);  // cancelled: nothing happens
  janela->B_Pausar->click();
  EXPECT_FALSE(broken(kJobPedidos));
  console::Prompts::queueAnswer(QStringLiteral(""));  // no reason: refused
  janela->B_Pausar->click();
  EXPECT_EQ(shown(ui::MessageIcon::Warning).back(), "Informe o motivo da pausa.");
  console::Prompts::queueAnswer(QStringLiteral("troca do servidor"));
  janela->B_Pausar->click();
  EXPECT_TRUE(broken(kJobPedidos));
  // The list is read again: the row shows its stopped job, the current row stays.
  EXPECT_EQ(janela->MainTable.fieldByName("ID_INTEGRACAO_RECURSO").asInteger(), Pedidos);
  EXPECT_EQ(janela->MainTable.fieldByName("BROKEN").asString(), "Y");
  EXPECT_FALSE(janela->B_Pausar->isEnabled());
  EXPECT_TRUE(janela->B_Retomar->isEnabled());

  std::string pausa;
  std::vector<std::string> acoes;
  uitest::whenModal([&](QWidget* modal) {
    if (auto* h = qobject_cast<console::TF_ConsoleIntegracaoHistorico*>(modal)) {
      pausa = h->lblPausa->text().toStdString();
      for (int r = 0; r < h->grdHistorico->rowCount(); ++r)
        acoes.push_back(h->grdHistorico->item(r, 1)->text().toStdString() + " " +
                        h->grdHistorico->item(r, 2)->text().toStdString() + " " +
                        h->grdHistorico->item(r, 3)->text().toStdString());
      uitest::saveScreenshot(h, QStringLiteral("historico_recurso"));
    }
    modal->close();
  });
  janela->B_Historico->click();
  EXPECT_EQ(pausa, "Pausado por DEMO em 15/05/2024 10:30:00: troca do servidor");
  EXPECT_EQ(acoes, (std::vector<std::string>{"DEMO Pausado troca do servidor"}));

  ui::Dialogs::setNextAnswer(ui::ModalResult::No);
  janela->B_Retomar->click();
  EXPECT_TRUE(broken(kJobPedidos));
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  janela->B_Retomar->click();
  EXPECT_FALSE(broken(kJobPedidos));
  EXPECT_EQ(janela->MainTable.fieldByName("BROKEN").asString(), "N");
  EXPECT_EQ(console::HistoricoRecurso::ler(*session, Pedidos).front().acao, "RETOMAR");
}

}  // namespace
