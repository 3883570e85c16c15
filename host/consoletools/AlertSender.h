#pragma once
// The alert watcher's peers, through libcurl: a mail by SMTP (STARTTLS required, login) with the
// message's stable id as its Message-ID, and a webhook, an HTTP POST of a small JSON document
// carrying the same id as "id_entrega", signed so the receiver knows it came from this watcher:
//
//   X-IC-Timestamp: <seconds since 1970>
//   X-IC-Signature: sha256=<hex of HMAC-SHA256(secret, timestamp + "." + body)>
//
// Every attempt is bounded (a few seconds to connect, eight in all), so a watcher asked to stop
// finishes the message in flight in time. No secret reaches an error text.

#include "WatchSettings.h"

#include "console/alertas/EntregadorAlerta.h"

#include <string>

namespace host {

class AlertSender : public console::EntregadorAlerta {
public:
  explicit AlertSender(WatchSettings settings) : settings_(std::move(settings)) {}
  void entregar(const console::EntregaAlerta& entrega) override;

  // The webhook's body and signature, as the receiver checks them.
  static std::string webhookBody(const console::EntregaAlerta& entrega);
  static std::string signature(const std::string& secret, const std::string& timestamp,
                               const std::string& body);
  // The whole mail, headers and text, with CRLF line ends.
  static std::string mail(const console::EntregaAlerta& e, const std::string& from,
                          const std::string& data);

private:
  void postWebhook(const console::EntregaAlerta& entrega);
  void sendMail(const console::EntregaAlerta& entrega);

  WatchSettings settings_;
};

}  // namespace host
