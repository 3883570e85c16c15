// The watcher's messages reach real peers on 127.0.0.1: a mail over STARTTLS with a login and
// the stable id as its Message-ID, a webhook whose receiver checks the signature; a mail server
// that is down means a later retry with the same id; the settings file that holds the secrets is
// refused when others may read it.

#include "AlertPeers.h"
#include "AlertasFixture.h"

#include "AlertSender.h"
#include "WatchSettings.h"

#include "console/common/Recusa.h"

#include <QFile>

#include <sys/stat.h>

#include <fstream>

using namespace alertastest;
using console::RegrasAlerta;
using Tipo = RegraAlerta::Tipo;

namespace {

constexpr int64_t Faturamento = 8;  // API 2, job 24 broken by the demo

class AlertasEntregaTest : public AlertasTest {
protected:
  void SetUp() override {
    AlertasTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(peers.start()) << peers.error();
    settings.smtpUrl = peers.smtpUrl();
    settings.smtpUser = AlertPeers::kUser;
    settings.smtpPassword = AlertPeers::kPassword;
    settings.smtpCaFile = peers.certificate();
    settings.mailFrom = "vigia@frigorifico.example";
    settings.webhookSecret = AlertPeers::kSecret;
  }
  void regraDoFaturamento() {
    RegraAlerta r;
    r.api = kApiTervalis;
    r.recurso = Faturamento;
    r.tipo = Tipo::JobParado;
    r.destinos = {{DestinoAlerta::Canal::Email, "turno@frigorifico.example"},
                  {DestinoAlerta::Canal::Webhook, peers.webhookUrl()}};
    regra(r);
  }
  console::VigiaAlertas::Rodada rodadaReal() {
    host::AlertSender sender(settings);
    return console::VigiaAlertas::rodada(*session, sender);
  }
  std::vector<std::string> chaves() {
    std::vector<std::string> lista;
    for (const auto& r : console::EntregasAlerta::registros(*session)) lista.push_back(r.chave);
    return lista;
  }

  AlertPeers peers;
  host::WatchSettings settings;
};

}  // namespace

TEST_F(AlertasEntregaTest, AMailAndASignedWebhookReachTheirPeersOncePerEvent) {
  regraDoFaturamento();
  const auto aberta = rodadaReal();
  EXPECT_EQ(aberta.enviadas, 2) << console::EntregasAlerta::registros(*session).front().erro;
  exec("BEGIN DBMS_JOB.BROKEN(24, FALSE); END;");
  EXPECT_EQ(rodadaReal().enviadas, 2);
  const auto ids = chaves();
  ASSERT_EQ(ids.size(), 4u);

  const auto taken = peers.taken();
  ASSERT_EQ(taken.size(), 4u);
  const auto& mail = taken[0];
  EXPECT_EQ(mail["peer"], "smtp");
  EXPECT_TRUE(mail["tls"].get<bool>()) << "the mail went over STARTTLS";
  EXPECT_EQ(mail["to"], nlohmann::json::array({"turno@frigorifico.example"}));
  const std::string content = mail["content"];
  EXPECT_NE(content.find("Message-ID: <" + ids[0] + "@ic-alerta>"), std::string::npos) << content;
  EXPECT_NE(content.find("Motivo: Job parado sem pausa"), std::string::npos) << content;
  EXPECT_EQ(content.find(AlertPeers::kPassword), std::string::npos);

  const auto& hook = taken[1];
  EXPECT_EQ(hook["peer"], "webhook");  // taken only with a valid signature
  EXPECT_EQ(hook["path"], "/alertas");
  EXPECT_EQ(hook["body"]["id_entrega"], ids[1]);
  EXPECT_EQ(hook["body"]["evento"], "ABERTURA");
  EXPECT_EQ(hook["body"]["recurso"], Faturamento);
  EXPECT_EQ(hook["body"]["motivo"], "Job parado sem pausa");
  EXPECT_TRUE(hook["body"]["fechado_em"].is_null());
  EXPECT_EQ(taken[3]["body"]["evento"], "FECHAMENTO");
  EXPECT_EQ(taken[3]["body"]["id_entrega"], ids[3]);
}

TEST_F(AlertasEntregaTest, AStoppedMailServerMeansALaterRetryWithTheSameId) {
  regraDoFaturamento();
  peers.stop();
  EXPECT_EQ(rodadaReal().falhas, 2);
  const auto ids = chaves();
  ASSERT_TRUE(peers.start()) << peers.error();
  EXPECT_EQ(rodadaReal().enviadas, 0) << "not due before five minutes";
  relogio(depois(kAgora, 5));
  EXPECT_EQ(rodadaReal().enviadas, 2);
  const auto taken = peers.taken();
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_NE(taken[0]["content"].get<std::string>().find("Message-ID: <" + ids[0] + "@"),
            std::string::npos);
  EXPECT_EQ(taken[1]["body"]["id_entrega"], ids[1]);
}

TEST_F(AlertasEntregaTest, AWrongSecretOrPasswordIsRefusedAndNeverWrittenDown) {
  regraDoFaturamento();
  settings.webhookSecret = "outro-segredo";
  settings.smtpPassword = "senha-errada";
  EXPECT_EQ(rodadaReal().falhas, 2);
  EXPECT_TRUE(peers.taken().empty());
  const auto registros = console::EntregasAlerta::registros(*session);
  EXPECT_EQ(registros[1].erro, "o webhook respondeu HTTP 401");
  for (const auto& r : registros) {
    EXPECT_EQ(r.estado, "PENDENTE");
    EXPECT_EQ(r.erro.find("senha-errada"), std::string::npos) << r.erro;
    EXPECT_EQ(r.erro.find("outro-segredo"), std::string::npos) << r.erro;
  }
}

TEST(WatchSettingsTest, TheFileOfSecretsIsReadOnlyWhenItsOwnerAloneMayReadIt) {
  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/vigia.conf";
  {
    std::ofstream f(path);
    f << "# the watcher\nsmtp_url = smtp://127.0.0.1:2525\nsmtp_password = s3gr3do\n"
         "webhook_secret=abc\n";
  }
  struct Caso {
    mode_t modo;
    bool aceito;
  };
  for (const Caso& k : {Caso{0600, true}, Caso{0400, true}, Caso{0640, false}, Caso{0604, false},
                        Caso{0660, false}}) {
    ::chmod(path.c_str(), k.modo);
    try {
      const auto s = host::WatchSettings::read(path);
      EXPECT_TRUE(k.aceito) << std::oct << k.modo;
      EXPECT_EQ(s.smtpUrl, "smtp://127.0.0.1:2525");
      EXPECT_EQ(s.smtpPassword, "s3gr3do");
      EXPECT_EQ(s.webhookSecret, "abc");
    } catch (const console::Recusa& e) {
      EXPECT_FALSE(k.aceito) << std::oct << k.modo;
      EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
    }
  }
  // A line that is not "key = value" is named by its number, never echoed.
  ::chmod(path.c_str(), 0600);
  std::ofstream(path, std::ios::app) << "s3gr3do-sem-chave\n";
  try {
    host::WatchSettings::read(path);
    ADD_FAILURE() << "read a line without a key";
  } catch (const console::Recusa& e) {
    EXPECT_NE(std::string(e.what()).find("Linha 5"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("s3gr3do"), std::string::npos) << e.what();
  }
}
