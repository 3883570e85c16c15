// The shift report ("Relatório do Turno"): which entries a shift's limits take (13:59 is the
// first shift's, 14:00 the second's, the night shift runs past midnight), what each part says,
// the printed pages with their title and footer, the alerts part only on a database that keeps
// alerts, the console's button and `ic-host shift-report`, on both backends.

#include "LogSearchFixture.h"

#include "../forms/ReportFixture.h"

#include "ConsoleCommands.h"

#include "console/ConsoleIntegracao.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/PausaRecurso.h"
#include "console/turno/DadosTurno.h"
#include "console/turno/DialogoTurno.h"
#include "console/turno/RelatorioTurno.h"
#include "db/Error.h"
#include "report/ReportOutput.h"
#include "session/LibrarySettings.h"

#include <QAction>
#include <QPrintPreviewDialog>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace logsearchtest;
using console::DadosTurno;
using console::PeriodoTurno;
using reporttest::pdfInfo;
using reporttest::pdfText;

namespace {

constexpr std::array<int, 3> kTurnos{6 * 60, 14 * 60, 22 * 60};
constexpr const char* kFalha = "Falha na Execução";

std::vector<int64_t> idsPendentes(const DadosTurno& d) {
  std::vector<int64_t> ids;
  for (const auto& f : d.pendentes) ids.push_back(f.id);
  return ids;
}

const console::ExecucaoRecurso* execucao(const DadosTurno& d, int64_t recurso) {
  for (const auto& e : d.execucoes)
    if (e.recurso == recurso) return &e;
  return nullptr;
}

// The periods themselves need no database.
TEST(PeriodoTurnoTest, ShiftsFollowEachOtherAndTheNightShiftEndsTheNextMorning) {
  struct Case {
    db::DateTime dia;  // its time does not count
    int turno;
    std::array<int, 3> inicios;
    db::DateTime inicio, fim;
    const char* descricao;
  };
  const std::array<int, 3> outros{7 * 60 + 30, 15 * 60, 23 * 60};
  const db::DateTime dia = at(2024, 5, 15, 18);
  for (const Case& k : {
           Case{dia, 1, kTurnos, at(2024, 5, 15, 6), at(2024, 5, 15, 14),
                "Turno 1 de 15/05/2024: 06:00 às 14:00"},
           Case{dia, 2, kTurnos, at(2024, 5, 15, 14), at(2024, 5, 15, 22),
                "Turno 2 de 15/05/2024: 14:00 às 22:00"},
           Case{dia, 3, kTurnos, at(2024, 5, 15, 22), at(2024, 5, 16, 6),
                "Turno 3 de 15/05/2024: 22:00 às 06:00 de 16/05/2024"},
           Case{dia, PeriodoTurno::kDiaInteiro, kTurnos, at(2024, 5, 15, 6), at(2024, 5, 16, 6),
                "Dia de produção 15/05/2024: 06:00 às 06:00 de 16/05/2024"},
           Case{at(2024, 12, 31, 1), 3, outros, at(2024, 12, 31, 23), at(2025, 1, 1, 7, 30),
                "Turno 3 de 31/12/2024: 23:00 às 07:30 de 01/01/2025"},
       }) {
    const PeriodoTurno p(k.dia, k.turno, k.inicios);
    EXPECT_EQ(p.inicio(), k.inicio) << k.descricao;
    EXPECT_EQ(p.fim(), k.fim) << k.descricao;
    EXPECT_EQ(p.descricao(), k.descricao);
  }
  EXPECT_THROW(PeriodoTurno(at(2024, 5, 15), 4, kTurnos), std::invalid_argument);

  // The dialog starts at the shift running now: before 06:00 that is the night's, begun the
  // evening before.
  struct Agora {
    db::DateTime agora;
    db::DateTime dia;
    int turno;
  };
  for (const Agora& k : {Agora{at(2024, 5, 16, 3), at(2024, 5, 15), 3},
                         Agora{at(2024, 5, 16, 6), at(2024, 5, 16), 1},
                         Agora{at(2024, 5, 16, 13, 59), at(2024, 5, 16), 1},
                         Agora{at(2024, 5, 16, 22), at(2024, 5, 16), 3}}) {
    const PeriodoTurno p = console::DialogoTurno::turnoDe(k.agora, kTurnos);
    EXPECT_EQ(p.dia(), k.dia) << k.agora.format("dd/mm hh:nn");
    EXPECT_EQ(p.turno(), k.turno) << k.agora.format("dd/mm hh:nn");
  }
}

// A seeded production day of 15/05/2024, read the morning after.
class RelatorioTurnoTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 16, 10));
  }
  // Entries on each side of every shift limit, and a pending failure from days before.
  void semearLimites() {
    doc({1, Pedidos, at(2024, 5, 15, 5, 59), "{}"});  // the night shift of 14/05
    doc({2, Pedidos, at(2024, 5, 15, 6), "{}"});
    doc({3, Pedidos, at(2024, 5, 15, 13, 59), "{}", "{}", "Tabela de preços bloqueada", kFalha, 1});
    doc({4, Pedidos, at(2024, 5, 15, 14), "{}", "{}", "Cliente 77 sem cadastro", kFalha, 1});
    doc({5, EscalaAbate, at(2024, 5, 15, 21, 59), "{}", "{}", "sem rede", "Offline"});
    doc({6, EscalaAbate, at(2024, 5, 15, 22), "{}"});
    doc({7, Pedidos, at(2024, 5, 16, 5, 59), "{}", "{}", "Timeout no servidor", kFalha, 1});
    doc({8, Pedidos, at(2024, 5, 16, 6), "{}"});  // the next day's first shift
    doc({9, Pedidos, at(2024, 5, 10, 8), "{}", "{}", "antiga", kFalha, 1});
    // A failure of the first shift that a later entry resolved: counted, no longer pending.
    doc({10, Pedidos, at(2024, 5, 15, 10), "{}", "{}", "resolvida", kFalha, 0, db::Variant(2.0)});
  }
  DadosTurno ler(int turno) {
    return DadosTurno::ler(*session, PeriodoTurno(at(2024, 5, 15), turno, kTurnos));
  }
  // A history line at a given time (the console writes them at the server's clock).
  void acao(int64_t recurso, db::DateTime quando, const std::string& usuario,
            const std::string& acao, const std::string& detalhe) {
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO (ID_INTEGRACAO_RECURSO, DATA_ACAO, "
         "USUARIO, ACAO, DETALHE) VALUES (:r, :q, :u, :a, :d)",
         {{"r", recurso}, {"q", quando}, {"u", usuario}, {"a", acao}, {"d", detalhe}}});
  }
  QString pdf(const DadosTurno& dados, const char* nome) {
    console::TRelatorioTurno relatorio(dados);
    QString arquivo = path(nome);
    report::ReportOutput::savePdf(relatorio, arquivo);
    reporttest::keepPdf(arquivo, QString::fromUtf8(nome).remove(QStringLiteral(".pdf")));
    return arquivo;
  }
};

TEST_F(RelatorioTurnoTest, EachShiftTakesTheEntriesFromItsStartUpToItsEnd) {
  semearLimites();
  struct Case {
    int turno;
    std::vector<int64_t> pendentes;  // oldest first
    int registrosPedidos;
    int falhasPedidos;
    int offlineEscala;
    int anteriores;  // failures from before the period still pending
  };
  for (const Case& k :
       {Case{1, {3}, 3, 2, 0, 1}, Case{2, {4}, 1, 1, 1, 2}, Case{3, {7}, 1, 1, 0, 3},
        Case{PeriodoTurno::kDiaInteiro, {3, 4, 7}, 5, 4, 1, 1}}) {
    const DadosTurno d = ler(k.turno);
    EXPECT_EQ(idsPendentes(d), k.pendentes) << "turno " << k.turno;
    const auto* pedidos = execucao(d, Pedidos);
    ASSERT_NE(pedidos, nullptr);
    EXPECT_EQ(pedidos->registros, k.registrosPedidos) << "turno " << k.turno;
    EXPECT_EQ(pedidos->falhas, k.falhasPedidos) << "turno " << k.turno;
    EXPECT_EQ(execucao(d, EscalaAbate)->offline, k.offlineEscala) << "turno " << k.turno;
    EXPECT_EQ(d.pendentesAnteriores, k.anteriores) << "turno " << k.turno;
  }
  const DadosTurno noite = ler(3);
  EXPECT_EQ(execucao(noite, EscalaAbate)->primeiro, at(2024, 5, 15, 22));
  EXPECT_EQ(noite.pendentes.front().mensagem, "Timeout no servidor");
  EXPECT_EQ(noite.pendentes.front().nomeRecurso, "Pedidos");
  EXPECT_EQ(noite.pendentes.front().chave, "15/05/2024");
  // The backlog as each shift left it: the Offline entry of 21:59 waits since the second shift.
  EXPECT_TRUE(ler(1).offline.empty());
  ASSERT_EQ(noite.offline.size(), 1u);
  EXPECT_EQ(noite.offline[0].aguardando, 1);
  EXPECT_EQ(noite.offline[0].doPeriodo, 0);
  EXPECT_EQ(noite.offline[0].maisAntigo, at(2024, 5, 15, 21, 59));
}

TEST_F(RelatorioTurnoTest, PausesAndActionsAreTheUsersAndTheShiftsOnly) {
  console::PausaRecurso::pausar(*session, Pedidos, "troca do servidor");  // now: 16/05 10:00
  acao(Pedidos, at(2024, 5, 15, 13, 59), "ANA", console::HistoricoRecurso::kExecutar, "concluída");
  acao(Pedidos, at(2024, 5, 15, 14), "BETO", console::HistoricoRecurso::kIniciarJob, "concluída");
  acao(999, at(2024, 5, 15, 15), "BETO", console::HistoricoRecurso::kExcluir, "Temporario");
  const DadosTurno d = ler(1);
  ASSERT_EQ(d.pausados.size(), 1u);
  EXPECT_EQ(d.pausados[0].nome, "Pedidos");
  EXPECT_EQ(d.pausados[0].pausa.usuario, "DEMO");
  EXPECT_EQ(d.pausados[0].pausa.motivo, "troca do servidor");
  ASSERT_EQ(d.acoes.size(), 1u);  // the pause itself was written the next day
  EXPECT_EQ(d.acoes[0].usuario, "ANA");
  EXPECT_EQ(d.acoes[0].acao, console::HistoricoRecurso::kExecutar);
  const DadosTurno tarde = ler(2);
  ASSERT_EQ(tarde.acoes.size(), 2u);
  EXPECT_EQ(tarde.acoes[1].recurso, 999);  // deleted since: shown without a name
  EXPECT_TRUE(tarde.acoes[1].nomeRecurso.empty());

  // A user of no API sees no resource, no pause and no action.
  auto visitante = backend->connect(hostdb::DemoData::kUserWithoutApis);
  const DadosTurno nada = DadosTurno::ler(*visitante, PeriodoTurno(at(2024, 5, 15), 2, kTurnos));
  EXPECT_TRUE(nada.execucoes.empty());
  EXPECT_TRUE(nada.pausados.empty());
  EXPECT_TRUE(nada.acoes.empty());
}

// A day heavy enough to fill several pages: every page carries the title, the period and the
// footer; the failures' table goes on under its titles again on the next page.
TEST_F(RelatorioTurnoTest, ASeededDayPrintsEveryPartWithTitleAndFooterOnEveryPage) {
  semearLimites();
  for (int i = 0; i < 70; ++i)
    doc({100 + i, Pedidos, at(2024, 5, 15, 15 + i / 10, i % 60), "{}", "{}",
         "Pedido " + std::to_string(5000 + i) +
             " recusado pelo servidor: o cliente informado não tem limite de crédito para o "
             "valor total do pedido e a condição de pagamento escolhida exige aprovação",
         kFalha, 1});
  console::PausaRecurso::pausar(*session, Pedidos, "troca do servidor do cliente");
  acao(Pedidos, at(2024, 5, 15, 16, 20), "ANA", console::HistoricoRecurso::kReexecutar,
       "Log 3: falhou: ORA-20001: cliente bloqueado");
  const QString arquivo = pdf(ler(PeriodoTurno::kDiaInteiro), "relatorio-turno-dia.pdf");

  const auto info = pdfInfo(arquivo);
  ASSERT_GE(info.pages, 2);
  EXPECT_FALSE(info.landscape());
  for (int page = 1; page <= info.pages; ++page) {
    const QString text = pdfText(arquivo, page);
    EXPECT_TRUE(text.contains("Relatório do Turno")) << "page " << page;
    EXPECT_TRUE(text.contains("Dia de produção 15/05/2024: 06:00 às 06:00 de 16/05/2024"))
        << "page " << page;
    EXPECT_TRUE(text.contains("KOVRA - Sistemas Corporativos")) << "page " << page;
    EXPECT_TRUE(text.contains("Emissão:")) << "page " << page;
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("Página:\\s+%1\\b").arg(page)).match(text).hasMatch())
        << "page " << page << "\n"
        << text.toStdString();
  }
  const QString first = pdfText(arquivo, 1);
  for (const char* part : {"Resumo", "Execuções por recurso",
                           "Falhas do turno ainda pendentes (mais antigas primeiro)"})
    EXPECT_TRUE(first.contains(QString::fromUtf8(part))) << part;
  EXPECT_TRUE(first.contains("77 registros de 2 recursos")) << first.toStdString();
  EXPECT_TRUE(first.contains("a cada 15 min"));
  EXPECT_TRUE(pdfText(arquivo, 2).contains("(continuação)"));

  const QString all = pdfText(arquivo);
  // Oldest first, the failure of 13:59 before those of the afternoon; every one printed once.
  EXPECT_LT(all.indexOf("Tabela de preços"), all.indexOf("Cliente 77"));
  for (int i = 0; i < 70; ++i)
    EXPECT_EQ(reporttest::countOf(all, QStringLiteral("Pedido %1 ").arg(5000 + i)), 1) << i;
  EXPECT_TRUE(all.contains("aprovação"));  // a long message wraps rather than being cut
  EXPECT_TRUE(
      all.contains("1 falha de antes do turno continua pendente, a mais antiga de "
                   "10/05/2024 08:00."));
  for (const char* part :
       {"Registros Offline aguardando envio", "Recursos pausados", "troca do servidor do cliente",
        "Ações no console", "Reexecução do log", "ORA-20001: cliente bloqueado"})
    EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part;
  EXPECT_TRUE(all.contains("Sem alertas no turno.")) << "the seeded day opened no alert";
}

TEST_F(RelatorioTurnoTest, APartWithNothingSaysSo) {
  const QString arquivo = pdf(ler(2), "relatorio-turno-vazio.pdf");
  EXPECT_EQ(pdfInfo(arquivo).pages, 1);
  const QString text = pdfText(arquivo);
  for (const char* frase : {"Nenhum registro no turno.", "Nenhuma falha do turno está pendente.",
                            "Nenhum registro Offline aguardando envio.", "Nenhum recurso pausado.",
                            "Nenhuma ação no console durante o turno."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(frase))) << frase << "\n" << text.toStdString();
}

// The alert watcher's incidents print only where its tables exist.
TEST_F(RelatorioTurnoTest, TheAlertsPartListsTheShiftsIncidentsWhereTheDatabaseKeepsThem) {
  const bool existe = [&] {
    try {
      scalar("SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE");
      return true;
    } catch (const db::Error&) {
      return false;
    }
  }();
  if (!existe)
    backend->execAsOwner(
        backend->onServer()
            ? "CREATE TABLE kovra_mat.integracao_alerta_incidente (id_integracao_alerta_incidente "
              "integer, id_integracao_alerta_regra numeric, id_integracao_recurso numeric, "
              "nome_recurso varchar(200), data_abertura oracle.date, motivo varchar(4000), "
              "data_fechamento oracle.date)"
            : "CREATE TABLE KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE (ID_INTEGRACAO_ALERTA_INCIDENTE "
              "INTEGER, ID_INTEGRACAO_ALERTA_REGRA NUMBER, ID_INTEGRACAO_RECURSO NUMBER, "
              "NOME_RECURSO VARCHAR2(200), DATA_ABERTURA DATE, MOTIVO VARCHAR2(4000), "
              "DATA_FECHAMENTO DATE)");
  auto incidente = [&](int64_t id, int64_t recurso, db::DateTime abertura, db::Variant fechamento,
                       const std::string& motivo) {
    session->execute(
        {"INSERT INTO KOVRA_MAT.INTEGRACAO_ALERTA_INCIDENTE (ID_INTEGRACAO_ALERTA_INCIDENTE, "
         "ID_INTEGRACAO_ALERTA_REGRA, ID_INTEGRACAO_RECURSO, NOME_RECURSO, DATA_ABERTURA, MOTIVO, "
         "DATA_FECHAMENTO) VALUES (:id, 1, :r, 'Pedidos', :a, :m, :f)",
         {{"id", id}, {"r", recurso}, {"a", abertura}, {"m", motivo}, {"f", fechamento}}});
  };
  incidente(1, Pedidos, at(2024, 5, 15, 9), db::Variant(at(2024, 5, 15, 11)), "3 falhas seguidas");
  incidente(2, Pedidos, at(2024, 5, 14, 20), db::Variant(at(2024, 5, 15, 6, 30)), "Job atrasado");
  incidente(3, Pedidos, at(2024, 5, 15, 14, 30), db::Variant(), "Falha pendente há 2 h");
  const DadosTurno d = ler(1);
  ASSERT_TRUE(d.alertas.has_value());
  ASSERT_EQ(d.alertas->incidentes.size(), 2u);  // opened or closed in the first shift
  EXPECT_EQ(d.alertas->incidentes[0].motivo, "Job atrasado");
  EXPECT_EQ(d.alertas->incidentes[1].motivo, "3 falhas seguidas");
  const QString text = pdfText(pdf(ler(2), "relatorio-turno-alertas.pdf"));
  EXPECT_TRUE(text.contains("Alertas abertos e fechados no turno"));
  EXPECT_TRUE(text.contains("Falha pendente há 2 h"));
  EXPECT_TRUE(text.contains("em aberto"));
  EXPECT_FALSE(text.contains("3 falhas seguidas"));
  EXPECT_TRUE(
      pdfText(pdf(ler(3), "relatorio-turno-sem-alertas.pdf")).contains("Sem alertas no turno."));
}

TEST_F(RelatorioTurnoTest, TheConsolesButtonAsksTheShiftAndPreviewsItsReport) {
  semearLimites();
  auto* janela = ui::createForm<console::TF_ConsoleIntegracao>();
  uitest::showActive(janela);
  QString arquivo = path("botao.pdf");
  report::ReportOutput::setSaveFileNameProvider([&](const QString& sugerido) {
    EXPECT_EQ(sugerido, "Relatório do Turno 2024-05-15 turno 2.pdf");
    return arquivo;
  });
  console::Prompts::queueAnswer(QStringLiteral("15/05/2024 2"));
  bool mostrou = false;
  uitest::whenModal([&](QWidget* modal) {
    auto* dialogo = qobject_cast<QPrintPreviewDialog*>(modal);
    ASSERT_NE(dialogo, nullptr);
    mostrou = true;
    dialogo->findChild<QAction*>("SalvarPDF")->trigger();
    dialogo->reject();
  });
  janela->B_RelatorioTurno->click();
  EXPECT_TRUE(mostrou);
  const QString text = pdfText(arquivo);
  EXPECT_TRUE(text.contains("Turno 2 de 15/05/2024: 14:00 às 22:00"));
  EXPECT_TRUE(text.contains("Cliente 77 sem cadastro"));
  EXPECT_FALSE(text.contains("Tabela de preços"));

  console::Prompts::queueAnswer(std::nullopt);  // cancelled: no preview
  janela->B_RelatorioTurno->click();
  EXPECT_EQ(console::Prompts::asked().size(), 2u);
  report::ReportOutput::setSaveFileNameProvider({});
  janela->free();
}

// ic-host shift-report writes the PDF, with the shifts' hours of the library's settings.
TEST_F(RelatorioTurnoTest, TheCommandWritesThePdfWithTheSettingsShifts) {
  QTemporaryDir pasta;
  std::unique_ptr<hostdb::HostDatabase> banco;
  std::unique_ptr<db::Connection> sessaoDaPasta;
  db::Connection* doFixture = session;
  if (!backend->onServer()) {
    banco = hostdb::HostDatabase::create(pasta.path().toStdString());
    banco->setFixedNow(at(2024, 5, 16, 10));
    hostdb::DemoData::create(*banco);
    sessaoDaPasta = banco->connect(hostdb::DemoData::kAdminUser);
    session = sessaoDaPasta.get();
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG_ITEM");
    exec("DELETE KOVRA_MAT.INTEGRACAO_LOG");
  }
  semearLimites();
  session = doFixture;
  const std::string onde =
      backend->onServer() ? backend->serverAddressAs("postgres") : pasta.path().toStdString();
  // The second shift starts an hour later here: 14:00 still belongs to the first.
  const QString ini = path("integracao.ini");
  std::ofstream(ini.toStdString()) << "[Turnos]\nTurno1=06:00\nTurno2=15:00\nTurno3=22:00\n";
  ::setenv(session::LibrarySettings::kPathVariable, ini.toStdString().c_str(), 1);
  auto ic = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {onde, "--user", hostdb::DemoData::kAdminUser});
    std::ostringstream out, err;
    const int code = host::runShiftReportCommand(args, out, err);
    return std::make_tuple(code, out.str(), err.str());
  };
  const std::string arquivo = path("turno1.pdf").toStdString();
  const auto [code, out, err] = ic({"--date", "15/05/2024", "--shift", "1", "--out", arquivo});
  ::unsetenv(session::LibrarySettings::kPathVariable);
  ASSERT_EQ(code, 0) << err;
  EXPECT_EQ(out, "Relatório do Turno: Turno 1 de 15/05/2024: 06:00 às 15:00, 1 página em " +
                     arquivo + "\n");
  const QString text = pdfText(QString::fromStdString(arquivo));
  EXPECT_TRUE(text.contains("Tabela de preços bloqueada"));
  EXPECT_TRUE(text.contains("Cliente 77 sem cadastro"));

  for (const std::vector<std::string>& ruim :
       {std::vector<std::string>{"--date", "15/05/2024", "--shift", "4", "--out", arquivo},
        {"--date", "2024-05-15", "--out", arquivo},
        {"--date", "15/05/2024"}}) {
    const auto [c, o, e] = ic(ruim);
    EXPECT_EQ(c, 2) << ruim[1] << " " << e;
  }
}

}  // namespace
