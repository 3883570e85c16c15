// The alert rules over the resources' health: each opens an incident once, stays quiet while it
// holds and closes it once; the messages are delivered at least once with a stable id, retried
// while the peer is down and given up on after a day; a watcher that dies between handing a
// message over and recording it repeats that message only. Rules are an administrator's to edit.

#include "AlertasFixture.h"

#include "console/common/Recusa.h"
#include "console/pausa/PausaRecurso.h"

#include <functional>
#include <set>

using namespace alertastest;
using console::IncidentesAlerta;
using console::RegrasAlerta;
using Tipo = RegraAlerta::Tipo;
using hostdb::DemoData;

namespace {

constexpr int64_t kJobPedidos = 21;  // every 15 minutes
constexpr int64_t Faturamento = 8;   // API 2, job 24 broken by the demo

struct CasoRegra {
  const char* nome;
  RegraAlerta regra;
  std::function<void(AlertasTest&)> provocar;
  std::function<void(AlertasTest&)> resolver;
  const char* motivo;
};

class AlertasRegrasTest : public AlertasTest {
public:
  using AlertasTest::entrada;
  using AlertasTest::exec;
  using AlertasTest::jobNextDate;
  using AlertasTest::relogio;
  db::Connection& sessao() { return *session; }
};

RegraAlerta noRecurso(Tipo tipo, int64_t api, int64_t recurso, std::optional<int64_t> limite,
                      std::optional<int64_t> minutos = std::nullopt) {
  RegraAlerta r;
  r.api = api;
  r.recurso = recurso;
  r.tipo = tipo;
  r.limite = limite;
  r.minutos = minutos;
  return r;
}

db::DateTime minutosAntes(int minutos) { return db::DateTime(kAgora.days() - minutos / 1440.0); }

const std::vector<CasoRegra>& casos() {
  static const std::vector<CasoRegra> lista = {
      {"failures in a row", noRecurso(Tipo::FalhasSeguidas, kApiTervalis, Pedidos, 2),
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         s.entrada({.id = 1, .recurso = Pedidos, .criacao = minutosAntes(20)});
         for (int64_t id : {2, 3})
           s.entrada({.id = id,
                      .recurso = Pedidos,
                      .criacao = minutosAntes(int(20 - id)),
                      .situacao = "Falha na Execução"});
       },
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).entrada(
             {.id = 4, .recurso = Pedidos, .criacao = minutosAntes(1)});
       },
       "2 falhas seguidas"},
      {"a pending failure old enough", noRecurso(Tipo::Pendencia, kApiTervalis, Pedidos, {}, 60),
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).entrada({.id = 1,
                                                     .recurso = Pedidos,
                                                     .criacao = minutosAntes(120),
                                                     .situacao = "Falha na Execução",
                                                     .resolve = 1});
       },
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         s.entrada(
             {.id = 2, .recurso = Pedidos, .criacao = minutosAntes(1), .situacao = "Resolvido"});
         s.exec(
             "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = 2 WHERE ID_INTEGRACAO_LOG = 1");
       },
       "Falha pendente há 2 h"},
      {"a job late by more intervals than the rule's",
       noRecurso(Tipo::Atraso, kApiTervalis, Pedidos, 3),
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         s.relogio(depois(db::DateTime(s.jobNextDate(kJobPedidos)), 50));
       },
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         s.entrada({.id = 1,
                    .recurso = Pedidos,
                    .criacao = depois(db::DateTime(s.jobNextDate(kJobPedidos)), 49)});
       },
       "Job atrasado há 50 min, sem registro desde então"},
      {"an Offline backlog by count", noRecurso(Tipo::Offline, 1, EscalaAbate, 2),
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         for (int64_t id : {1, 2})
           s.entrada({.id = id,
                      .recurso = EscalaAbate,
                      .criacao = minutosAntes(int(40 - 10 * id)),
                      .situacao = "Offline"});
       },
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).exec(
             "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = 1 WHERE ID_INTEGRACAO_LOG = 2");
       },
       "2 registros Offline, o mais antigo há 30 min"},
      {"an Offline backlog by age", noRecurso(Tipo::Offline, 1, EscalaAbate, {}, 60),
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).entrada(
             {.id = 1, .recurso = EscalaAbate, .criacao = minutosAntes(90), .situacao = "Offline"});
       },
       [](AlertasTest& t) {
         auto& s = static_cast<AlertasRegrasTest&>(t);
         s.entrada({.id = 2, .recurso = EscalaAbate, .criacao = minutosAntes(1)});
         s.exec(
             "UPDATE KOVRA_MAT.INTEGRACAO_LOG SET ID_RESOLVE_INTEGRACAO = 2 WHERE ID_INTEGRACAO_LOG = 1");
       },
       "1 registro Offline, o mais antigo há 1 h"},
      {"a job broken without a pause", noRecurso(Tipo::JobParado, kApiTervalis, Faturamento, {}),
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).exec("BEGIN DBMS_JOB.BROKEN(24, TRUE); END;");
       },
       [](AlertasTest& t) {
         static_cast<AlertasRegrasTest&>(t).exec("BEGIN DBMS_JOB.BROKEN(24, FALSE); END;");
       },
       "Job parado sem pausa"},
      {"a pause about to end", noRecurso(Tipo::Pausa, kApiTervalis, Pedidos, {}),
       [](AlertasTest& t) {
         console::PausaRecurso::pausar(static_cast<AlertasRegrasTest&>(t).sessao(), Pedidos,
                                       "troca do servidor", depois(kAgora, 20));
       },
       [](AlertasTest& t) {
         console::PausaRecurso::retomar(static_cast<AlertasRegrasTest&>(t).sessao(), Pedidos);
       },
       "A pausa termina em 15/05/2024 10:50 (troca do servidor)"},
  };
  return lista;
}

void PrintTo(const CasoRegra& k, std::ostream* os) { *os << k.nome; }

std::vector<std::string> eventos(const std::vector<console::EntregaAlerta>& recebidas) {
  std::vector<std::string> lista;
  for (const auto& e : recebidas)
    lista.push_back(e.evento + " " + RegrasAlerta::nomeCanal(e.destino.canal));
  return lista;
}

}  // namespace

class CadaRegraTest : public AlertasRegrasTest, public ::testing::WithParamInterface<CasoRegra> {};

TEST_P(CadaRegraTest, OpensOnceStaysQuietAndClosesOnce) {
  const CasoRegra& k = GetParam();
  exec("BEGIN DBMS_JOB.BROKEN(24, FALSE); END;");  // the demo leaves Faturamento's job broken
  regra(k.regra);
  EXPECT_EQ(rodada().abertos, 0) << "nothing holds yet";
  k.provocar(*this);
  const auto aberta = rodada();
  EXPECT_EQ(aberta.abertos, 1);
  EXPECT_EQ(aberta.enviadas, 2);
  const auto quieta = rodada();
  EXPECT_EQ(quieta.abertos + quieta.fechados + quieta.enviadas, 0) << "still open: no message";
  k.resolver(*this);
  const auto fechada = rodada();
  EXPECT_EQ(fechada.fechados, 1);
  EXPECT_EQ(rodada().abertos, 0);

  EXPECT_EQ(eventos(peer.recebidas),
            (std::vector<std::string>{"ABERTURA EMAIL", "ABERTURA WEBHOOK", "FECHAMENTO EMAIL",
                                      "FECHAMENTO WEBHOOK"}));
  std::set<std::string> chaves;
  for (const auto& e : peer.recebidas) {
    chaves.insert(e.chave);
    EXPECT_EQ(e.motivo, k.motivo);
    EXPECT_EQ(e.recurso, *k.regra.recurso);
  }
  EXPECT_EQ(chaves.size(), 4u) << "every message has an id of its own";
  const auto incidentes = IncidentesAlerta::listar(*session);
  ASSERT_EQ(incidentes.size(), 1u);
  EXPECT_EQ(IncidentesAlerta::situacao(incidentes[0]), "fechado");
  EXPECT_EQ(incidentes[0].enviadas, 4);
}

INSTANTIATE_TEST_SUITE_P(Alertas, CadaRegraTest, ::testing::ValuesIn(casos()),
                         [](const auto& info) {
                           std::string nome;
                           for (const char* c = info.param.nome; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) nome += *c;
                           return nome;
                         });

TEST_F(AlertasRegrasTest, ARuleOfAnApiWatchesEachOfItsResourcesAndNoOther) {
  RegraAlerta r;
  r.api = kApiTervalis;
  r.tipo = Tipo::FalhasSeguidas;
  r.limite = 1;
  regra(r);
  entrada(
      {.id = 1, .recurso = Pedidos, .criacao = minutosAntes(5), .situacao = "Falha na Execução"});
  entrada(
      {.id = 2, .recurso = Produtos, .criacao = minutosAntes(5), .situacao = "Falha na Execução"});
  entrada({.id = 3,
           .recurso = EscalaAbate,
           .criacao = minutosAntes(5),
           .situacao = "Falha na Execução"});
  EXPECT_EQ(rodada().abertos, 2);
  std::set<int64_t> recursos;
  for (const auto& i : IncidentesAlerta::listar(*session)) recursos.insert(i.recurso);
  EXPECT_EQ(recursos, (std::set<int64_t>{Pedidos, Produtos}));
  // The rule deleted: its incidents close without a message, nobody being named to hear it.
  const size_t antes = peer.recebidas.size();
  RegrasAlerta::excluir(*session, RegrasAlerta::ler(*session).front().id);
  EXPECT_EQ(rodada().fechados, 2);
  EXPECT_EQ(peer.recebidas.size(), antes);
}

TEST_F(AlertasRegrasTest, APeerDownIsRetriedEveryFiveMinutesForADayThenNotDelivered) {
  regra(noRecurso(Tipo::JobParado, kApiTervalis, Faturamento, {}));
  peer.fora = true;
  EXPECT_EQ(rodada().falhas, 2);
  relogio(depois(kAgora, 4));
  EXPECT_EQ(rodada().falhas, 0) << "not due again before five minutes";
  relogio(depois(kAgora, 5));
  EXPECT_EQ(rodada().falhas, 2);
  EXPECT_EQ(estados(), (std::vector<std::string>{"PENDENTE", "PENDENTE"}));
  for (const auto& r : console::EntregasAlerta::registros(*session)) {
    EXPECT_EQ(r.tentativas, 2);
    EXPECT_EQ(r.erro, "conexão recusada");
  }

  // The mail server comes back: the retry carries the id the first attempt had.
  peer.fora = false;
  relogio(depois(kAgora, 10));
  const std::string chave = console::EntregasAlerta::registros(*session).front().chave;
  EXPECT_EQ(rodada().enviadas, 2);
  EXPECT_EQ(peer.recebidas.front().chave, chave);
  EXPECT_EQ(IncidentesAlerta::situacao(IncidentesAlerta::listar(*session).front()), "aberto");

  // A closing message whose peer stays down for a day is given up on, and the incident says so.
  exec("BEGIN DBMS_JOB.BROKEN(24, FALSE); END;");
  peer.fora = true;
  const db::DateTime fechou = depois(kAgora, 15);
  relogio(fechou);
  EXPECT_EQ(rodada().fechados, 1);
  relogio(depois(fechou, 24 * 60 - 1));
  rodada();
  EXPECT_EQ(estados(), (std::vector<std::string>{"ENVIADA", "ENVIADA", "PENDENTE", "PENDENTE"}));
  relogio(depois(fechou, 24 * 60 + 5));
  rodada();
  EXPECT_EQ(estados(),
            (std::vector<std::string>{"ENVIADA", "ENVIADA", "NAO_ENTREGUE", "NAO_ENTREGUE"}));
  EXPECT_EQ(IncidentesAlerta::situacao(IncidentesAlerta::listar(*session).front()),
            "fechado, não entregue");
  relogio(depois(fechou, 3 * 24 * 60));
  EXPECT_EQ(rodada().falhas, 0) << "given up on: never tried again";
}

TEST_F(AlertasRegrasTest, AWatcherKilledBetweenSendingAndRecordingRepeatsOnlyThatMessage) {
  regra(noRecurso(Tipo::JobParado, kApiTervalis, Faturamento, {}));
  peer.morrerDepoisDe = 1;
  EXPECT_THROW(rodada(), std::runtime_error);
  EXPECT_EQ(estados(), (std::vector<std::string>{"ENVIANDO", "PENDENTE"}));
  const std::string primeira = peer.recebidas.at(0).chave;

  // The next watcher sends what was in flight again, then the rest, each once.
  const auto r = rodada();
  EXPECT_EQ(r.abertos, 0) << "the incident was recorded before the messages";
  EXPECT_EQ(r.enviadas, 2);
  ASSERT_EQ(peer.recebidas.size(), 3u);
  EXPECT_EQ(peer.recebidas[1].chave, primeira);
  EXPECT_NE(peer.recebidas[2].chave, primeira);
  EXPECT_EQ(estados(), (std::vector<std::string>{"ENVIADA", "ENVIADA"}));
}

TEST_F(AlertasRegrasTest, AStopRequestLeavesTheRestQueued) {
  regra(noRecurso(Tipo::JobParado, kApiTervalis, Faturamento, {}));
  int vistos = 0;
  const auto r = console::VigiaAlertas::rodada(*session, peer, [&] { return ++vistos > 1; });
  EXPECT_EQ(r.enviadas, 1);
  EXPECT_EQ(estados(), (std::vector<std::string>{"ENVIADA", "PENDENTE"}));
}

struct CasoRecusa {
  const char* nome;
  std::string usuario;
  std::function<void(RegraAlerta&)> mudar;
  std::string mensagem;
};

TEST_F(AlertasRegrasTest, OnlyTheApisAdministratorsSaveRulesAndOnlyWellFormedOnes) {
  const std::vector<CasoRecusa> casos = {
      {"not an administrator", DemoData::kNonAdminUser, [](RegraAlerta&) {},
       console::kSomenteAdministradoresDaApi},
      {"administrator of other APIs", DemoData::kPartialAdminUser,
       [](RegraAlerta& r) {
         r.api = 1;
         r.recurso = EscalaAbate;
       },
       console::kSomenteAdministradoresDaApi},
      {"a resource of another API", DemoData::kAdminUser,
       [](RegraAlerta& r) { r.recurso = EscalaAbate; }, "O recurso 1 não é dessa API."},
      {"no threshold", DemoData::kAdminUser, [](RegraAlerta& r) { r.limite.reset(); },
       "Informe o número de falhas seguidas (1 ou mais)."},
      {"no recipient", DemoData::kAdminUser, [](RegraAlerta& r) { r.destinos.clear(); },
       "Informe ao menos um destinatário do alerta."},
      {"a mail address with a header in it", DemoData::kAdminUser,
       [](RegraAlerta& r) {
         r.destinos = {{DestinoAlerta::Canal::Email, "a@b.example\r\nBcc: c@d.example"}};
       },
       "Endereço de alerta inválido: \"a@b.example\r\nBcc: c@d.example\"."},
      {"a webhook that is not http", DemoData::kAdminUser,
       [](RegraAlerta& r) {
         r.destinos = {{DestinoAlerta::Canal::Webhook, "file:///etc/passwd"}};
       },
       "O endereço do webhook deve começar com http:// ou https://: \"file:///etc/passwd\"."},
  };
  for (const CasoRecusa& k : casos) {
    auto outro = backend->connect(k.usuario);
    RegraAlerta r = noRecurso(Tipo::FalhasSeguidas, kApiTervalis, Pedidos, 3);
    r.destinos = destinos();
    k.mudar(r);
    try {
      RegrasAlerta::salvar(*outro, r);
      ADD_FAILURE() << k.nome << ": saved";
    } catch (const console::Recusa& e) {
      EXPECT_EQ(std::string(e.what()), k.mensagem) << k.nome;
    }
  }
  EXPECT_TRUE(RegrasAlerta::ler(*session).empty());

  // The partial administrator does administer API 2, and edits its rule; not another's.
  auto supervisor = backend->connect(DemoData::kPartialAdminUser);
  RegraAlerta r = noRecurso(Tipo::FalhasSeguidas, kApiTervalis, Pedidos, 3);
  r.destinos = destinos();
  r.id = RegrasAlerta::salvar(*supervisor, r);
  r.limite = 5;
  RegrasAlerta::salvar(*supervisor, r);
  const auto lidas = RegrasAlerta::ler(*session);
  ASSERT_EQ(lidas.size(), 1u);
  EXPECT_EQ(lidas[0].limite, 5);
  EXPECT_EQ(lidas[0].destinos.size(), 2u);
  auto operador = backend->connect(DemoData::kNonAdminUser);
  EXPECT_THROW(RegrasAlerta::excluir(*operador, r.id), console::Recusa);
}

TEST_F(AlertasRegrasTest, ADatabaseWithoutTheTablesHasNoAlerts) {
  EXPECT_TRUE(RegrasAlerta::disponivel(*session));
  backend->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_ALERTA_DESTINO");
  backend->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_ALERTA_REGRA");
  EXPECT_FALSE(RegrasAlerta::disponivel(*session));
}
