#pragma once
// The alert watcher's real peers for a test (alert_peers.py): an SMTP server with STARTTLS and a
// login, on a certificate made for the test, and a webhook receiver that checks the signature,
// both on 127.0.0.1 at ports chosen once so they can be stopped and started again.

#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace alertastest {

class AlertPeers {
public:
  static constexpr const char* kUser = "alertas";
  static constexpr const char* kPassword = "senha-do-smtp";
  static constexpr const char* kSecret = "segredo-do-webhook";

  AlertPeers();
  ~AlertPeers();
  bool start();  // false, with the reason in error(), when they did not come up
  void stop();
  const std::string& error() const { return error_; }

  std::string smtpUrl() const { return "smtp://127.0.0.1:" + std::to_string(smtpPort_); }
  std::string webhookUrl() const {
    return "http://127.0.0.1:" + std::to_string(httpPort_) + "/alertas";
  }
  std::string certificate() const;
  std::string folder() const;
  // What the peers took, one JSON object each ("peer": "smtp" or "webhook").
  std::vector<nlohmann::json> taken() const;

private:
  QTemporaryDir dir_;
  QProcess process_;
  int smtpPort_ = 0;
  int httpPort_ = 0;
  std::string error_;
};

}  // namespace alertastest
