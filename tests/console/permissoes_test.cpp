// Who may pause, resume, read the history and see the health of a resource: only an
// administrator of the resource's API pauses and resumes, and only a user of its API reads its
// history or sees its health. The services refuse, so the console's buttons and ic-host obey
// alike; run as each demo user.

#include "ConsoleCommands.h"
#include "ConsoleFixture.h"

#include "console/common/Prompts.h"
#include "console/common/Recusa.h"
#include "console/health/SaudeRecurso.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/pausa/PausaRecurso.h"

#include "hostdb/HostDatabase.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <functional>
#include <sstream>

using namespace consoletest;
using console::HistoricoRecurso;
using console::PausaRecurso;
using console::SaudeRecursos;

namespace {

constexpr int64_t StatusEntregas = 13;  // API 4, job 26: SUPERVISOR only looks at API 4
constexpr const char* kSomenteAdministradores =
    "Operação permitida somente a usuários administradores dessa API.";

class PermissoesTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    console::Prompts::clear();
    console::Prompts::setScripted(true);
  }
  void TearDown() override {
    console::Prompts::clear();
    console::Prompts::setScripted(false);
    ConsoleTest::TearDown();
  }
  // The refusal's text, or empty when `action` was let through.
  static std::string recusa(const std::function<void()>& action) {
    try {
      action();
      return {};
    } catch (const console::Recusa& r) {
      return r.what();
    }
  }
  bool pausado(int64_t recurso) { return PausaRecurso::ler(stand->session(), recurso).has_value(); }
};

struct CasoPausa {
  const char* usuario;
  int64_t recurso;
  const char* recusa;  // empty: allowed
};

TEST_F(PermissoesTest, OnlyAnAdministratorOfTheResourcesApiPausesAndResumes) {
  startAs(DemoData::kAdminUser);
  const std::vector<CasoPausa> casos = {
      {DemoData::kAdminUser, Pedidos, ""},
      {DemoData::kPartialAdminUser, ConsultaBoletos, ""},
      {DemoData::kPartialAdminUser, StatusEntregas, kSomenteAdministradores},
      {DemoData::kNonAdminUser, Pedidos, kSomenteAdministradores},
      {DemoData::kUserWithoutApis, Pedidos, "Recurso 4 não encontrado."},
  };
  for (const CasoPausa& k : casos) {
    auto sessao = stand->connect(k.usuario);
    const std::string nome = std::string(k.usuario) + " on " + std::to_string(k.recurso);
    EXPECT_EQ(recusa([&] { PausaRecurso::pausar(*sessao, k.recurso, "manutenção"); }), k.recusa)
        << nome;
    EXPECT_EQ(pausado(k.recurso), !*k.recusa) << nome;
    // Paused by an administrator, the same user may or may not resume it.
    if (!pausado(k.recurso)) PausaRecurso::pausar(stand->session(), k.recurso, "manutenção");
    EXPECT_EQ(recusa([&] { PausaRecurso::retomar(*sessao, k.recurso); }), k.recusa) << nome;
    EXPECT_EQ(pausado(k.recurso), bool(*k.recusa)) << nome;
    if (pausado(k.recurso)) PausaRecurso::retomar(stand->session(), k.recurso);
  }
  // A refusal writes no history.
  for (const auto& linha : HistoricoRecurso::ler(stand->session(), StatusEntregas))
    EXPECT_EQ(linha.usuario, DemoData::kAdminUser);
}

TEST_F(PermissoesTest, HistoryAndHealthShowOnlyTheUsersApis) {
  startAs(DemoData::kAdminUser);
  PausaRecurso::pausar(stand->session(), StatusEntregas, "rota em revisão");
  // OPERADOR leaves API 4 (ProgramacaoCarga, Viagens, StatusEntregas).
  stand->exec(
      "DELETE FROM KOVRA_MAT.INTEGRACAO_USUARIO WHERE USERNAME = 'OPERADOR' AND ID_INTEGRACAO_API = 4");
  auto operador = stand->connect(DemoData::kNonAdminUser);
  auto visitante = stand->connect(DemoData::kUserWithoutApis);

  EXPECT_EQ(recusa([&] { HistoricoRecurso::ler(*operador, StatusEntregas); }),
            "Recurso 13 não encontrado.");
  EXPECT_EQ(recusa([&] { HistoricoRecurso::ler(*visitante, Pedidos); }),
            "Recurso 4 não encontrado.");
  EXPECT_EQ(HistoricoRecurso::ler(stand->session(), StatusEntregas).size(), 1u);
  EXPECT_EQ(recusa([&] { HistoricoRecurso::ler(*operador, Pedidos); }), "");
  // A deleted resource's lines have no API left: a user of some API reads them, a user of none
  // does not.
  EXPECT_EQ(recusa([&] { HistoricoRecurso::ler(*operador, 99); }), "");
  EXPECT_EQ(recusa([&] { HistoricoRecurso::ler(*visitante, 99); }), "Recurso 99 não encontrado.");

  std::vector<int64_t> vistos;
  for (const auto& s : SaudeRecursos::ler(*operador)) vistos.push_back(s.recurso);
  EXPECT_EQ(vistos, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_TRUE(SaudeRecursos::ler(*operador, StatusEntregas).empty());
  EXPECT_TRUE(SaudeRecursos::ler(*visitante).empty());
}

TEST_F(PermissoesTest, TheConsolesButtonsStayEnabledAndTheClickSaysWhy) {
  startAs(DemoData::kNonAdminUser);
  openConsole();
  select(Pedidos);
  ASSERT_TRUE(console->B_Pausar->isEnabled());
  console::Prompts::queueAnswer(QStringLiteral("troca do servidor"));
  console->B_Pausar->click();
  EXPECT_TRUE(console::Prompts::asked().empty()) << "the reason was asked of a user refused";
  EXPECT_EQ(shown(ui::MessageIcon::Warning), std::vector<std::string>{kSomenteAdministradores});
  EXPECT_FALSE(pausado(Pedidos));

  auto demo = stand->connect(DemoData::kAdminUser);
  PausaRecurso::pausar(*demo, Pedidos, "troca do servidor");
  console->B_Localiza->click();
  select(Pedidos);
  ASSERT_TRUE(console->B_Retomar->isEnabled());
  ui::Dialogs::clearShown();
  console->B_Retomar->click();
  // Refused before the question: the only box is the refusal.
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text.toStdString(), kSomenteAdministradores);
  EXPECT_TRUE(pausado(Pedidos));
}

// ic-host over the same rights: a folder of the demo on the stand-in, the test's database on the
// server.
TEST_F(PermissoesTest, IcHostObeysTheSameRights) {
  startAs(DemoData::kAdminUser);
  QTemporaryDir pasta;
  std::string banco;
  if (stand->onServer()) {
    banco = stand->serverAddressAs("postgres");
  } else {
    ASSERT_TRUE(pasta.isValid());
    banco = pasta.path().toStdString();
    auto host = hostdb::HostDatabase::create(banco);
    host->setFixedNow(db::DateTime(kServerNow));
    DemoData::create(*host);
  }
  struct Caso {
    int (*comando)(const std::vector<std::string>&, std::ostream&, std::ostream&);
    std::vector<std::string> args;
    int codigo;
    std::string erro;
  };
  const std::string admins = std::string(kSomenteAdministradores) + "\n";
  const std::vector<Caso> casos = {
      {host::runPauseCommand,
       {"--resource", "13", "--reason", "x", "--user", "SUPERVISOR"},
       1,
       admins},
      {host::runPauseCommand,
       {"--resource", "4", "--reason", "x", "--user", "OPERADOR"},
       1,
       admins},
      {host::runPauseCommand,
       {"--resource", "4", "--reason", "troca", "--user", "SUPERVISOR"},
       0,
       ""},
      {host::runResumeCommand, {"--resource", "4", "--user", "OPERADOR"}, 1, admins},
      {host::runHistoryCommand,
       {"--resource", "4", "--user", "VISITANTE"},
       1,
       "Recurso 4 não encontrado.\n"},
      {host::runHealthCommand,
       {"--resource", "4", "--user", "VISITANTE"},
       1,
       "Recurso 4 não encontrado.\n"},
      {host::runResumeCommand, {"--resource", "4", "--user", "SUPERVISOR"}, 0, ""},
  };
  for (const Caso& k : casos) {
    std::vector<std::string> args = k.args;
    args.insert(args.begin(), banco);
    std::ostringstream out, err;
    EXPECT_EQ(k.comando(args, out, err), k.codigo) << args[1] << " " << args[2] << err.str();
    EXPECT_EQ(err.str(), k.erro) << args[1] << " " << args[2];
  }
  std::ostringstream out, err;
  ASSERT_EQ(host::runHealthCommand({banco, "--user", "VISITANTE", "--json"}, out, err), 0);
  EXPECT_TRUE(nlohmann::json::parse(out.str()).empty()) << out.str();
}

}  // namespace
