// The health rules that look past the failures: items in error, entries recorded offline and
// never sent, a job the queue stopped running without a word; and the age that the text shows and
// the mark compares, read from one number. Tables over a fixed server clock, then the console's
// panel over the same figures.

#include "LogSearchFixture.h"

#include "console/ConsoleIntegracao.h"
#include "console/health/PainelSaude.h"
#include "console/health/SaudeModel.h"
#include "console/health/SaudeRecurso.h"

#include <string>
#include <vector>

using namespace logsearchtest;
using console::SaudeRecurso;
using console::SaudeRecursos;

namespace {

using M = SaudeRecurso::Marca;

constexpr int64_t kJobPedidos = 21;      // every 15 minutes
constexpr int64_t ConsultaBoletos = 10;  // job 25, every 7.5 minutes
constexpr int64_t kJobConsultaBoletos = 25;
constexpr int64_t Faturamento = 8;  // job 24, broken by the demo

const db::DateTime kAgora = at(2024, 5, 15, 10, 30);

db::DateTime antes(db::DateTime t, int minutos) {
  return db::DateTime(t.days() - minutos / 1440.0);
}
db::DateTime depois(db::DateTime t, double minutos) {
  return db::DateTime(t.days() + minutos / 1440.0);
}

class SaudeRegrasTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(kAgora);
  }
  void limparLog() {
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG_ITEM");
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG");
  }
  void relogio(db::DateTime t) {
    db::DateTime::setFixedNow(t);
    backend->setFixedNow(t);
  }
  SaudeRecurso saude(int64_t recurso) {
    const auto list = SaudeRecursos::ler(*session, recurso);
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? SaudeRecurso{} : list.front();
  }
  std::pair<M, std::string> marca(int64_t recurso) {
    const SaudeRecurso s = saude(recurso);
    return {s.marca, s.motivo};
  }
};

// What each kind of waiting entry is, written `minutos` before the clock.
enum class Espera { Falha, Item, Offline };

struct CasoIdade {
  Espera espera;
  int minutos;
  M marca;
  const char* motivo;
};

TEST_F(SaudeRegrasTest, TheAgeShownAndTheColourComeFromTheSameWholeHours) {
  // Before, the hours were rounded for the text and compared unrounded: 23 h 40 read "24 h" in
  // yellow and 24 h 20 "24 h" in red.
  const std::vector<CasoIdade> casos = {
      {Espera::Falha, 59, M::Amarela, "Falha pendente há 59 min"},
      {Espera::Falha, 23 * 60 + 40, M::Amarela, "Falha pendente há 23 h"},
      {Espera::Falha, 24 * 60, M::Vermelha, "Falha pendente há 24 h"},
      {Espera::Falha, 24 * 60 + 20, M::Vermelha, "Falha pendente há 24 h"},
      {Espera::Falha, 47 * 60 + 59, M::Vermelha, "Falha pendente há 47 h"},
      {Espera::Falha, 48 * 60, M::Vermelha, "Falha pendente há 2 dias"},
      {Espera::Item, 23 * 60 + 40, M::Amarela, "1 item com erro há 23 h"},
      {Espera::Item, 24 * 60, M::Vermelha, "1 item com erro há 24 h"},
      {Espera::Item, 3 * 24 * 60, M::Vermelha, "1 item com erro há 3 dias"},
      {Espera::Offline, 1, M::Amarela, "1 registro Offline há 1 min"},
      {Espera::Offline, 23 * 60 + 59, M::Amarela, "1 registro Offline há 23 h"},
      {Espera::Offline, 26 * 60, M::Vermelha, "1 registro Offline há 26 h"},
  };
  for (const CasoIdade& k : casos) {
    limparLog();
    const db::DateTime quando = antes(kAgora, k.minutos);
    switch (k.espera) {
      case Espera::Falha:
        entrada({.id = 1,
                 .recurso = Pedidos,
                 .criacao = quando,
                 .situacao = "Falha na Execução",
                 .resolve = 1});
        break;
      case Espera::Item:  // an entry that went through with one of its items refused
        entrada({.id = 1, .recurso = Produtos, .criacao = quando});
        item(1, 1, "5001", 0, "Success");
        item(2, 1, "5002", 1, "produto sem NCM");
        break;
      case Espera::Offline:
        entrada({.id = 1, .recurso = EscalaAbate, .criacao = quando, .situacao = "Offline"});
        break;
    }
    const int64_t recurso = k.espera == Espera::Falha  ? int64_t(Pedidos)
                            : k.espera == Espera::Item ? int64_t(Produtos)
                                                       : int64_t(EscalaAbate);
    EXPECT_EQ(marca(recurso), (std::pair<M, std::string>{k.marca, k.motivo}))
        << k.motivo << " (" << k.minutos << " min)";
  }
}

TEST_F(SaudeRegrasTest, ItemsInErrorAndEntriesNeverSentAreCountedAndTheOldestAged) {
  // Produtos: an entry of three days ago with two items still in error, a newer one whose item
  // was resolved; EscalaAbate: three offline entries, one of them resolved since.
  entrada({.id = 1, .recurso = Produtos, .criacao = at(2024, 5, 12, 10, 30)});
  item(1, 1, "5001", 1, "produto sem NCM");
  item(2, 1, "5002", 1, "produto sem NCM");
  entrada({.id = 2, .recurso = Produtos, .criacao = at(2024, 5, 15, 9)});
  item(3, 2, "5003", 0, "Success");
  entrada({.id = 3,
           .recurso = EscalaAbate,
           .criacao = at(2024, 5, 14, 8),
           .situacao = "Offline",
           .idResolve = db::Variant(int64_t(5))});
  entrada({.id = 4, .recurso = EscalaAbate, .criacao = at(2024, 5, 15, 6), .situacao = "Offline"});
  entrada({.id = 5, .recurso = EscalaAbate, .criacao = at(2024, 5, 15, 9), .situacao = "Offline"});

  const SaudeRecurso produtos = saude(Produtos);
  EXPECT_EQ(produtos.itensComErro, 2);
  EXPECT_EQ(*produtos.itemComErroMaisAntigo, at(2024, 5, 12, 10, 30));
  EXPECT_EQ(produtos.marca, M::Vermelha);
  EXPECT_EQ(produtos.motivo, "2 itens com erro, o mais antigo há 3 dias");
  const SaudeRecurso escala = saude(EscalaAbate);
  EXPECT_EQ(escala.offline, 2);
  EXPECT_EQ(*escala.offlineMaisAntigo, at(2024, 5, 15, 6));
  EXPECT_EQ(escala.marca, M::Amarela);
  EXPECT_EQ(escala.motivo, "2 registros Offline, o mais antigo há 4 h");

  // Resolved, the item leaves the count and the resource is green again.
  exec("UPDATE KOVRA_MAT.INTEGRACAO_LOG_ITEM SET RESOLVE_INTEGRACAO = 0");
  EXPECT_EQ(marca(Produtos), (std::pair<M, std::string>{M::Verde, "Sem falhas pendentes"}));
  // A failure pending longer still comes first.
  entrada({.id = 6,
           .recurso = Produtos,
           .criacao = at(2024, 5, 13, 10, 30),
           .situacao = "Falha na Execução",
           .resolve = 1});
  item(4, 6, "5004", 1, "produto sem NCM");
  EXPECT_EQ(marca(Produtos), (std::pair<M, std::string>{M::Vermelha, "Falha pendente há 2 dias"}));
}

struct CasoAtraso {
  const char* nome;
  int64_t recurso;
  int64_t job;
  double atrasoMinutos;  // the clock this long after the job's next run
  M marca;
  const char* motivo;
};

TEST_F(SaudeRegrasTest, AJobLateByThreeIntervalsWithNothingLoggedIsRed) {
  // Pedidos runs every 15 minutes (late after 45), ConsultaBoletos every 7.5 (after 22.5);
  // nothing logged since the demo's jobs ran at the clock.
  const double proximaPedidos = jobNextDate(kJobPedidos);
  const double proximaBoletos = jobNextDate(kJobConsultaBoletos);
  const std::vector<CasoAtraso> casos = {
      {"not yet due", Pedidos, kJobPedidos, -5, M::Verde, "Sem falhas pendentes"},
      {"three intervals", Pedidos, kJobPedidos, 45, M::Verde, "Sem falhas pendentes"},
      {"past three intervals", Pedidos, kJobPedidos, 46, M::Vermelha, "Job atrasado há 46 min"},
      {"hours", Pedidos, kJobPedidos, 3 * 60 + 10, M::Vermelha, "Job atrasado há 3 h"},
      {"a short interval", ConsultaBoletos, kJobConsultaBoletos, 22, M::Verde,
       "Sem falhas pendentes"},
      {"a short interval, late", ConsultaBoletos, kJobConsultaBoletos, 23, M::Vermelha,
       "Job atrasado há 23 min"},
  };
  for (const CasoAtraso& k : casos) {
    const double proxima = k.job == kJobPedidos ? proximaPedidos : proximaBoletos;
    relogio(depois(db::DateTime(proxima), k.atrasoMinutos));
    EXPECT_EQ(marca(k.recurso), (std::pair<M, std::string>{k.marca, k.motivo})) << k.nome;
  }

  // Three intervals of two minutes are less than the quarter of an hour a job may be late.
  exec("UPDATE KOVRA_MAT.INTEGRACAO_RECURSO SET FREQUENCIA = 2 WHERE ID_INTEGRACAO_RECURSO = 4");
  relogio(depois(db::DateTime(proximaPedidos), 15));
  EXPECT_EQ(marca(Pedidos).first, M::Verde);
  relogio(depois(db::DateTime(proximaPedidos), 16));
  EXPECT_EQ(marca(Pedidos), (std::pair<M, std::string>{M::Vermelha, "Job atrasado há 16 min"}));
  // Something logged since its next run: the job is not silent.
  entrada({.id = 1, .recurso = Pedidos, .criacao = depois(db::DateTime(proximaPedidos), 1)});
  EXPECT_EQ(marca(Pedidos).first, M::Verde);
  // A broken job says so instead, late or not.
  relogio(depois(kAgora, 24 * 60));
  EXPECT_EQ(marca(Faturamento), (std::pair<M, std::string>{M::Vermelha, "Job parado sem pausa"}));
}

// --- The console's panel ---------------------------------------------------------------------

class PainelSaudeRegrasTest : public SaudeRegrasTest {
protected:
  void TearDown() override {
    if (janela) janela->free();
    console::F_ConsoleIntegracao = nullptr;
    SaudeRegrasTest::TearDown();
  }
  std::string motivo(const char* recurso) {
    using Modelo = console::ConsoleIntegracaoSaudeModel;
    Modelo* modelo = janela->pnSaude->modelo();
    for (int r = 0; r < modelo->rowCount(); ++r)
      if (modelo->index(r, Modelo::Recurso).data().toString() == QString::fromUtf8(recurso))
        return modelo->index(r, Modelo::Situacao).data().toString().toStdString();
    ADD_FAILURE() << recurso << " is not in the health panel";
    return {};
  }
  console::TF_ConsoleIntegracao* janela = nullptr;
};

TEST_F(PainelSaudeRegrasTest, ThePanelReadsTheSameFiguresFromTheConsolesList) {
  entrada({.id = 1, .recurso = Produtos, .criacao = at(2024, 5, 14, 8, 30)});
  item(1, 1, "5002", 1, "produto sem NCM");
  entrada(
      {.id = 2, .recurso = EscalaAbate, .criacao = at(2024, 5, 15, 8, 30), .situacao = "Offline"});
  relogio(depois(db::DateTime(jobNextDate(kJobPedidos)), 50));
  janela = ui::createForm<console::TF_ConsoleIntegracao>();
  console::F_ConsoleIntegracao = janela;
  uitest::showActive(janela);
  EXPECT_EQ(motivo("Produtos"), "1 item com erro há 27 h");
  EXPECT_EQ(motivo("EscalaAbate"), "1 registro Offline há 3 h");
  EXPECT_EQ(motivo("Pedidos"), "Job atrasado há 50 min");
}

}  // namespace
