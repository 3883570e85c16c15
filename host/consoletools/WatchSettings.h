#pragma once
// The alert watcher's own settings file (ic-host watch --settings FILE): how it reaches the mail
// server and the secret it signs webhooks with. It holds secrets, so it lives beside the watcher,
// never in the catalogue or the plug-in's settings, and must be readable by its owner alone: the
// watcher refuses to start on a file the group or others may read. One "key = value" a line, "#"
// for comments:
//
//   smtp_url       = smtp://mail.example:587     (STARTTLS is required; smtps:// for TLS at once)
//   smtp_user      = alertas
//   smtp_password  = ...
//   smtp_ca_file   = /etc/ssl/certs/plant-ca.pem  (optional: the CA the mail server's is signed by)
//   mail_from      = alertas@frigorifico.example
//   webhook_secret = ...
//   webhook_ca_file = ...                          (optional, for https webhooks)

#include <string>

namespace host {

struct WatchSettings {
  std::string smtpUrl;
  std::string smtpUser;
  std::string smtpPassword;
  std::string smtpCaFile;
  std::string mailFrom;
  std::string webhookSecret;
  std::string webhookCaFile;

  // Reads `path`; throws console::Recusa, in words for the person starting the watcher, when the
  // file is missing, others may read it, or a line is not "key = value" of a known key. The
  // message names the file and the key, never a value.
  static WatchSettings read(const std::string& path);
};

}  // namespace host
