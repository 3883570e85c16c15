#include "AlertPeers.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace alertastest {
namespace {

// A port the system has free now, on 127.0.0.1.
int freePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return 0;
  }
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

}  // namespace

AlertPeers::AlertPeers() : smtpPort_(freePort()), httpPort_(freePort()) {}

AlertPeers::~AlertPeers() { stop(); }

std::string AlertPeers::folder() const { return dir_.path().toStdString(); }
std::string AlertPeers::certificate() const { return folder() + "/cert.pem"; }

bool AlertPeers::start() {
  const QString d = dir_.path();
  if (!QFile::exists(d + "/cert.pem")) {
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                              d + "/key.pem", "-out", d + "/cert.pem", "-days", "1", "-subj",
                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
      error_ =
          "openssl did not make the certificate: " + openssl.readAllStandardError().toStdString();
      return false;
    }
  }
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start("/usr/bin/python3",
                 {QString(IC_ALERT_PEERS), QString::number(smtpPort_), QString::number(httpPort_),
                  d + "/cert.pem", d + "/key.pem", kUser, kPassword, kSecret, d + "/taken.jsonl"});
  while (process_.waitForReadyRead(10000))
    if (process_.readAllStandardOutput().contains("ready")) return true;
  error_ = "the peers did not start";
  return false;
}

void AlertPeers::stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.terminate();
  if (!process_.waitForFinished(5000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

std::vector<nlohmann::json> AlertPeers::taken() const {
  std::vector<nlohmann::json> lista;
  std::ifstream in(folder() + "/taken.jsonl");
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lista.push_back(nlohmann::json::parse(line));
  return lista;
}

}  // namespace alertastest
