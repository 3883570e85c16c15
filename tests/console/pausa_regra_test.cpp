// A paused resource's job does not run until "Retomar": every path that runs, starts or
// re-creates a job leaves it stopped (the catalogue's EXECUTA_JOB, the queue's runner, the
// editor's save with a new Frequência), the console's row says so in words, and a pause with an
// end is lifted by a job of the database's own queue. On both backends.

#include "ConsoleFixture.h"

#include "console/common/Recusa.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/DialogoPausa.h"
#include "console/pausa/PausaRecurso.h"

#include "db/Error.h"
#include "hostdb/HostErrorMessages.h"
#include "ui/DBControls.h"

#include <QPushButton>

namespace consoletest {
namespace {

using console::DialogoPausa;
using console::PausaRecurso;

// 15/05/2024 10:30, the fixture's server clock.
const db::DateTime kAgora = db::DateTime::fromCivil({2024, 5, 15, 10, 30, 0, 0});
constexpr int64_t kJobClientes = 23;
constexpr int64_t kJobPedidos = 21;

db::DateTime depois(double minutos) { return db::DateTime(kAgora.days() + minutos / 1440.0); }

class PausaRegraTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    startAs("DEMO");
    stand->setFixedNow(kAgora);
    PausaRecurso::pausar(stand->session(), Clientes, "troca do servidor");
  }

  // The job's state as the queue holds it: a run changes LAST_DATE, an un-break BROKEN.
  struct Estado {
    std::string broken;
    double lastDate = 0;
    double nextDate = 0;
    bool operator==(const Estado&) const = default;
  };
  Estado estado(int64_t numero) {
    const std::string onde = " from DBA_JOBS where JOB = " + std::to_string(numero);
    const db::Variant last = scalar("select LAST_DATE" + onde);
    return {scalar("select BROKEN" + onde).toString(),
            last.isNull() ? 0.0 : last.toDateTime().days(),
            scalar("select NEXT_DATE" + onde).toDateTime().days()};
  }
  bool pausado(int64_t recurso) { return PausaRecurso::ler(stand->session(), recurso).has_value(); }
  std::string ultimaAcao(int64_t recurso) {
    const auto linhas = console::HistoricoRecurso::ler(stand->session(), recurso);
    return linhas.empty() ? std::string() : linhas.front().acao + " " + linhas.front().detalhe;
  }
};

TEST_F(PausaRegraTest, ExecutaJobRefusesAPausedJobNamingThePauseAndChangesNothing) {
  const Estado antes = estado(kJobClientes);
  ASSERT_EQ(antes.broken, "Y");
  try {
    stand->exec("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(23); END;");
    ADD_FAILURE() << "EXECUTA_JOB ran the paused job";
  } catch (const db::Error& e) {
    const std::string texto = e.what();
    EXPECT_NE(texto.find("ORA-20010"), std::string::npos) << texto;
    // The error dialog shows the routine's own words.
    EXPECT_EQ(hostdb::HostErrorMessages::translate(texto),
              "O job 23 do recurso 6 não foi executado: pausado por DEMO em 15/05/2024 10:30:00: "
              "troca do servidor. Retome o recurso para executar o job.");
  }
  EXPECT_EQ(estado(kJobClientes), antes);
  EXPECT_TRUE(pausado(Clientes));
  // A job that is not paused still runs.
  stand->exec("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(21); END;");
  EXPECT_EQ(estado(kJobPedidos).lastDate, kAgora.days());
}

TEST_F(PausaRegraTest, TheQueuesRunnerLeavesAPausedJobStoppedHoweverLate) {
  const Estado antes = estado(kJobClientes);
  // A day after the others are due.
  const db::DateTime tarde(estado(kJobPedidos).nextDate + 1.0);
  stand->setFixedNow(tarde);
  EXPECT_GT(stand->runDueJobs(), 0);
  EXPECT_EQ(estado(kJobPedidos).lastDate, tarde.days());
  stand->setFixedNow(db::DateTime(tarde.days() + 30));
  stand->runDueJobs();
  EXPECT_EQ(estado(kJobClientes), antes);
}

TEST_F(PausaRegraTest, ASaveThatRecreatesThePausedJobBreaksItAgainAndTheHistorySaysSo) {
  openConsole();
  select(Clientes);
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, QStringLiteral("20"));
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
  EXPECT_DOUBLE_EQ(resourceValue(Clientes, "FREQUENCIA").toDouble(), 20);
  const std::optional<JobRow> recriado = job(resourceValue(Clientes, "ID_JOB").toInt());
  ASSERT_TRUE(recriado);
  EXPECT_EQ(recriado->interval, "(sysdate + (1/24/60) *20)");
  EXPECT_EQ(recriado->broken, "Y");
  EXPECT_TRUE(pausado(Clientes));
  const auto linhas = console::HistoricoRecurso::ler(stand->session(), Clientes);
  std::vector<std::string> detalhes;
  for (const auto& l : linhas) detalhes.push_back(l.acao + " " + l.detalhe);
  EXPECT_NE(std::find(detalhes.begin(), detalhes.end(), "SALVAR job 23 recriado e mantido pausado"),
            detalhes.end())
      << ::testing::PrintToString(detalhes);
  // Nothing runs it afterwards either.
  stand->setFixedNow(depois(1440.0));
  stand->runDueJobs();
  EXPECT_EQ(job(recriado->job)->broken, "Y");

  // The same save on a resource that is not paused leaves its new job running.
  select(Pedidos);
  inEditor([&](TF_ConsoleIntegracaoDetalhe& e) {
    type(e.DBE_Frequencia, QStringLiteral("20"));
    e.B_Grava->click();
  });
  console->B_Altera->click();
  EXPECT_EQ(job(kJobPedidos)->broken, "N");
}

TEST_F(PausaRegraTest, TheRowSaysPausedInWordsAndKeepsTheStoppedJobsColour) {
  PausaRecurso::pausar(stand->session(), Pedidos, "inventário", depois(90));
  openConsole();
  auto linha = [&](int64_t recurso) {
    for (int r = 0; r < rows(); ++r)
      if (console->view_Recurso->queryModel()
              ->value(r, QStringLiteral("ID_INTEGRACAO_RECURSO"))
              .toInt() == recurso)
        return r;
    ADD_FAILURE() << "resource " << recurso << " not listed";
    return 0;
  };
  EXPECT_EQ(cell(linha(Clientes), "NEXT_DATE"), "Pausado: troca do servidor");
  EXPECT_EQ(cell(linha(Pedidos), "NEXT_DATE"), "Pausado até 15/05/2024 12:00: inventário");
  EXPECT_NE(cell(linha(ConsultaBoletos), "NEXT_DATE").rfind("Pausado", 0), 0u);
  const QColor parado = console->pnJobParado->palette().color(QPalette::Window);
  auto fundo = [&](int row) {
    const QModelIndex i = console->view_Recurso->model()->index(
        row, console->view_Recurso->columnByField(QStringLiteral("NOME_RECURSO")));
    return console->view_Recurso->model()->data(i, Qt::BackgroundRole).value<QBrush>().color();
  };
  EXPECT_EQ(fundo(linha(Clientes)), parado);
  EXPECT_EQ(fundo(linha(Faturamento)), parado);  // broken by the database, not paused
  EXPECT_NE(fundo(linha(ConsultaBoletos)), parado);

  // Resumed and refreshed: the date is back.
  PausaRecurso::retomar(stand->session(), Clientes);
  console->B_Localiza->click();
  EXPECT_NE(cell(linha(Clientes), "NEXT_DATE").rfind("Pausado", 0), 0u);
  EXPECT_NE(fundo(linha(Clientes)), parado);
}

// The end a person types, against the server's clock at 15/05/2024 10:30.
TEST_F(PausaRegraTest, AnEndIsAcceptedOnlyAsDdMmAaaaHhMmAndLaterThanNow) {
  const std::string forma =
      "Informe o fim da pausa como dd/mm/aaaa hh:mm (por exemplo 20/05/2024 08:00).";
  const std::string posterior = "O fim da pausa deve ser posterior a agora (15/05/2024 10:30).";
  struct Caso {
    const char* digitado;
    std::string recusa;  // empty: paused
  };
  for (const Caso& k : {Caso{"15/05/2024 10:31", ""}, Caso{"15/05/2024 10:30", posterior},
                        Caso{"14/05/2024 23:00", posterior}, Caso{"16/05/2024", forma},
                        Caso{"31/02/2024 10:00", forma}, Caso{"16/13/2024 10:00", forma},
                        Caso{"16/05/2024 24:00", forma}, Caso{"16/05/2024 10:60", forma},
                        Caso{"16/05/2024 8:00", forma}, Caso{"amanhã", forma}}) {
    SCOPED_TRACE(k.digitado);
    std::string recusa;
    try {
      PausaRecurso::pausar(stand->session(), Pedidos, "inventário",
                           PausaRecurso::fimDigitado(k.digitado));
    } catch (const console::Recusa& r) {
      recusa = r.what();
    }
    EXPECT_EQ(recusa, k.recusa);
    EXPECT_EQ(pausado(Pedidos), k.recusa.empty());
    EXPECT_EQ(estado(kJobPedidos).broken, k.recusa.empty() ? "Y" : "N");
    if (pausado(Pedidos)) PausaRecurso::retomar(stand->session(), Pedidos);
  }
  EXPECT_FALSE(PausaRecurso::fimDigitado("  ").has_value());
}

TEST_F(PausaRegraTest, AtItsEndThePauseIsLiftedByTheQueuesOwnJob) {
  PausaRecurso::pausar(stand->session(), Pedidos, "inventário", depois(60));
  EXPECT_EQ(ultimaAcao(Pedidos), "PAUSAR inventário até 15/05/2024 11:30");
  const auto retomada = scalar(std::string("select count(*) from DBA_JOBS where WHAT = '") +
                               PausaRecurso::kBlocoRetomada + "'");
  EXPECT_EQ(retomada.toInt(), 1);
  // A second pause with an end uses the same job.
  PausaRecurso::retomar(stand->session(), Clientes);
  PausaRecurso::pausar(stand->session(), Clientes, "troca do servidor", depois(24 * 60));
  EXPECT_EQ(scalar(std::string("select count(*) from DBA_JOBS where WHAT = '") +
                   PausaRecurso::kBlocoRetomada + "'")
                .toInt(),
            1);

  stand->setFixedNow(depois(59));
  stand->runDueJobs();
  EXPECT_TRUE(pausado(Pedidos));
  EXPECT_EQ(estado(kJobPedidos).broken, "Y");

  stand->setFixedNow(depois(61));
  stand->runDueJobs();
  EXPECT_FALSE(pausado(Pedidos));
  const Estado retomado = estado(kJobPedidos);
  EXPECT_EQ(retomado.broken, "N");
  EXPECT_NEAR(retomado.nextDate, depois(61 + 15).days(), 1e-6);  // one interval from now
  EXPECT_EQ(ultimaAcao(Pedidos), "RETOMAR Retomado automaticamente (pausa: inventário)");
  // A pause whose end has not come stays.
  EXPECT_TRUE(pausado(Clientes));
  EXPECT_EQ(estado(kJobClientes).broken, "Y");
}

TEST_F(PausaRegraTest, ADatabaseWithoutTheEndColumnReadsPausesWithoutAnEnd) {
  stand->execAsOwner("ALTER TABLE KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA DROP COLUMN DATA_FIM_PAUSA");
  const std::optional<console::Pausa> pausa = PausaRecurso::ler(stand->session(), Clientes);
  ASSERT_TRUE(pausa);
  EXPECT_EQ(pausa->motivo, "troca do servidor");
  EXPECT_FALSE(pausa->fim);
  EXPECT_EQ(PausaRecurso::pausados(stand->session()), std::vector<int64_t>{Clientes});
  EXPECT_THROW(PausaRecurso::pausar(stand->session(), Pedidos, "inventário", depois(60)),
               console::Recusa);
  EXPECT_FALSE(pausado(Pedidos));
  EXPECT_EQ(estado(kJobPedidos).broken, "N");
  PausaRecurso::pausar(stand->session(), Pedidos, "inventário");
  EXPECT_TRUE(pausado(Pedidos));
  // The queue's job finds nothing to lift, and fails on nothing.
  stand->exec("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.RETOMAR_PAUSAS_VENCIDAS; END;");
  EXPECT_TRUE(pausado(Clientes));
  // EXECUTA_JOB still refuses the paused job.
  EXPECT_THROW(stand->exec("BEGIN KOVRA_MAT.PKG_INTEGRACAO_RECURSO.EXECUTA_JOB(21); END;"),
               db::Error);
}

// "Pausar" asks the reason and the optional end in one dialog; a refusal keeps it open with what
// was typed.
TEST_F(PausaRegraTest, ThePauseDialogStaysOpenWithWhatWasTypedUntilThePauseIsMade) {
  openConsole();
  select(Pedidos);
  std::vector<std::string> passos;
  uitest::whenModal([&](QWidget* modal) {
    auto* d = qobject_cast<DialogoPausa*>(modal);
    if (!d) {
      ADD_FAILURE() << "the modal window is not the pause dialog";
      modal->close();
      return;
    }
    auto tenta = [&](const QString& motivo, const QString& fim) {
      d->edMotivo->setText(motivo);
      d->edFim->setText(fim);
      ui::Dialogs::clearShown();
      d->btOk->click();
      const auto avisos = shown(ui::MessageIcon::Warning);
      passos.push_back((avisos.empty() ? std::string("-") : avisos.back()) + " | " +
                       (d->isVisible() ? "aberto " : "fechado ") +
                       d->edMotivo->text().toStdString() + " / " + d->edFim->text().toStdString());
    };
    tenta(QString(), QStringLiteral("15/05/2024 12:00"));
    tenta(QStringLiteral("inventário"), QStringLiteral("15/05/2024 09:00"));
    tenta(QStringLiteral("inventário"), QStringLiteral("15/05/2024 12:00"));
  });
  console->B_Pausar->click();
  EXPECT_EQ(passos, (std::vector<std::string>{
                        "Informe o motivo da pausa. | aberto  / 15/05/2024 12:00",
                        "O fim da pausa deve ser posterior a agora (15/05/2024 10:30). | aberto "
                        "inventário / 15/05/2024 09:00",
                        "- | fechado inventário / 15/05/2024 12:00"}));
  const std::optional<console::Pausa> pausa = PausaRecurso::ler(stand->session(), Pedidos);
  ASSERT_TRUE(pausa);
  ASSERT_TRUE(pausa->fim);
  EXPECT_EQ(pausa->fim->format("dd/mm/yyyy hh:nn"), "15/05/2024 12:00");
  EXPECT_EQ(shown(ui::MessageIcon::Information).back(),
            "Recurso pausado: o job fica parado até 15/05/2024 12:00 ou até ser retomado.");

  // Cancelled: nothing changes.
  select(ConsultaBoletos);
  uitest::whenModal([](QWidget* modal) {
    if (auto* d = qobject_cast<DialogoPausa*>(modal)) d->btCancelar->click();
    else modal->close();
  });
  console->B_Pausar->click();
  EXPECT_FALSE(pausado(ConsultaBoletos));
}

}  // namespace
}  // namespace consoletest
