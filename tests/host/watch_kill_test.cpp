// The built ic-host's alert watcher killed (SIGKILL) while a message is in flight: the next
// watcher sends that message again, with its id, and every other message once.

#include "console/alertas/EntregadorAlerta.h"
#include "console/alertas/EntregasAlerta.h"
#include "console/alertas/RegraAlerta.h"
#include "console/alertas/VigiaAlertas.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// A webhook that takes the connection and never answers: the watcher waits on it, its message
// recorded as being sent.
class SilentPeer {
public:
  SilentPeer() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) ADD_FAILURE() << "bind";
    ::listen(socket_, 8);  // the system completes the connection; nobody reads the request
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
  }
  ~SilentPeer() { ::close(socket_); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/alertas"; }

private:
  int socket_;
  int port_ = 0;
};

class Recorder : public console::EntregadorAlerta {
public:
  void entregar(const console::EntregaAlerta& e) override { taken.push_back(e.chave); }
  std::vector<std::string> taken;
};

std::vector<console::EntregasAlerta::Registro> records(db::Connection& c) {
  return console::EntregasAlerta::registros(c);
}

}  // namespace

TEST(WatchKillTest, AWatcherKilledMidSendRepeatsOnlyTheMessageInFlight) {
  QTemporaryDir folder;
  const std::string dir = folder.filePath(QStringLiteral("db")).toStdString();
  auto host = hostdb::HostDatabase::create(dir);
  hostdb::DemoData::create(*host);
  auto session = host->connect(hostdb::DemoData::kAdminUser);
  SilentPeer first, second;
  console::RegraAlerta rule;
  rule.api = 2;
  rule.recurso = 8;  // Faturamento, whose job the demo leaves broken
  rule.tipo = console::RegraAlerta::Tipo::JobParado;
  rule.destinos = {{console::DestinoAlerta::Canal::Webhook, first.url()},
                   {console::DestinoAlerta::Canal::Webhook, second.url()}};
  console::RegrasAlerta::salvar(*session, rule);

  const QString settings = folder.filePath(QStringLiteral("vigia.conf"));
  {
    QFile f(settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("webhook_secret = abc\n");
  }
  QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);
  QProcess watcher;
  watcher.setProcessChannelMode(QProcess::MergedChannels);
  watcher.start(QStringLiteral(IC_HOST_PROGRAM),
                {"watch", QString::fromStdString(dir), "--settings", settings, "--every", "1"});
  ASSERT_TRUE(watcher.waitForStarted());
  // Killed once the first message is handed over and not yet recorded as sent.
  QDeadlineTimer deadline(60000);
  bool inFlight = false;
  while (!inFlight && !deadline.hasExpired() && watcher.state() == QProcess::Running) {
    for (const auto& r : records(*session)) inFlight = inFlight || r.estado == "ENVIANDO";
    if (!inFlight) QThread::msleep(50);
  }
  watcher.kill();
  watcher.waitForFinished(60000);
  ASSERT_TRUE(inFlight) << watcher.readAll().toStdString();
  const auto left = records(*session);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0].estado, "ENVIANDO");
  EXPECT_EQ(left[1].estado, "PENDENTE");

  Recorder peer;
  const auto round = console::VigiaAlertas::rodada(*session, peer);
  EXPECT_EQ(round.abertos, 0) << "the incident was recorded before its messages";
  EXPECT_EQ(peer.taken, (std::vector<std::string>{left[0].chave, left[1].chave}));
  for (const auto& r : records(*session)) EXPECT_EQ(r.estado, "ENVIADA");
}
