#include "AlertSender.h"

#include "console/alertas/RegraAlerta.h"
#include "console/common/DateText.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace host {
namespace {

constexpr long kConnectSeconds = 4;
constexpr long kTotalSeconds = 8;

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Curl = std::unique_ptr<CURL, CurlDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

Curl novo() {
  static const bool iniciado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)iniciado;
  Curl c(curl_easy_init());
  if (!c) throw console::FalhaDeEntrega("libcurl não iniciou");
  curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
  curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, kTotalSeconds);
  return c;
}

void executar(CURL* c, char* erro) {
  const CURLcode r = curl_easy_perform(c);
  if (r != CURLE_OK)
    throw console::FalhaDeEntrega(erro[0] ? std::string(erro) : curl_easy_strerror(r));
}

size_t descartar(char*, size_t size, size_t n, void*) { return size * n; }

struct Leitura {
  const std::string* texto;
  size_t posicao = 0;
};
size_t ler(char* destino, size_t size, size_t n, void* dados) {
  auto* l = static_cast<Leitura*>(dados);
  const size_t parte = std::min(size * n, l->texto->size() - l->posicao);
  std::memcpy(destino, l->texto->data() + l->posicao, parte);
  l->posicao += parte;
  return parte;
}

std::string hex(const unsigned char* bytes, unsigned int n) {
  static const char* kHex = "0123456789abcdef";
  std::string t;
  for (unsigned int i = 0; i < n; ++i) {
    t += kHex[bytes[i] >> 4];
    t += kHex[bytes[i] & 0xF];
  }
  return t;
}

// A header's text outside ASCII, as mail headers carry it (RFC 2047).
std::string cabecalho(const std::string& texto) {
  std::string saida(4 * ((texto.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(saida.data()),
                      reinterpret_cast<const unsigned char*>(texto.data()), int(texto.size()));
  saida.resize(size_t(n));
  return "=?UTF-8?B?" + saida + "?=";
}

std::string assunto(const console::EntregaAlerta& e) {
  return std::string(e.evento == "ABERTURA" ? "[Alerta] " : "[Alerta encerrado] ") + e.nomeRecurso +
         ": " + e.motivo;
}

// Only what a mail address may hold reaches the SMTP envelope (the rule's check keeps CR, LF
// and angle brackets out; this keeps it so for a row written another way).
std::string envelope(const std::string& endereco) {
  if (endereco.find_first_of("\r\n<> ") != std::string::npos)
    throw console::FalhaDeEntrega("endereço de e-mail inválido");
  return "<" + endereco + ">";
}

}  // namespace

std::string AlertSender::webhookBody(const console::EntregaAlerta& e) {
  nlohmann::ordered_json j = {
      {"id_entrega", e.chave},
      {"evento", e.evento},
      {"incidente", e.incidente},
      {"regra", e.regra},
      {"tipo", e.tipoRegra},
      {"recurso", e.recurso},
      {"nome_recurso", e.nomeRecurso},
      {"motivo", e.motivo},
      {"aberto_em", console::dateText(e.abertura)},
      {"fechado_em", e.fechamento ? nlohmann::ordered_json(console::dateText(*e.fechamento))
                                  : nlohmann::ordered_json(nullptr)}};
  return j.dump();
}

std::string AlertSender::signature(const std::string& secret, const std::string& timestamp,
                                   const std::string& body) {
  const std::string assinado = timestamp + "." + body;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(EVP_sha256(), secret.data(), int(secret.size()),
       reinterpret_cast<const unsigned char*>(assinado.data()), assinado.size(), digest, &n);
  return "sha256=" + hex(digest, n);
}

std::string AlertSender::mail(const console::EntregaAlerta& e, const std::string& from,
                              const std::string& data) {
  std::string texto = (e.evento == "ABERTURA" ? "Alerta aberto" : "Alerta encerrado");
  texto += "\r\n\r\nRecurso: " + std::to_string(e.recurso) + " " + e.nomeRecurso +
           "\r\nMotivo: " + e.motivo + "\r\nAberto em: " + console::dateText(e.abertura);
  if (e.fechamento) texto += "\r\nEncerrado em: " + console::dateText(*e.fechamento);
  texto += "\r\nIncidente: " + std::to_string(e.incidente) + "\r\n";
  return "Date: " + data + "\r\nFrom: <" + from + ">\r\nTo: <" + e.destino.endereco +
         ">\r\nSubject: " + cabecalho(assunto(e)) + "\r\nMessage-ID: <" + e.chave +
         "@ic-alerta>\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: 8bit\r\n\r\n" +
         texto;
}

void AlertSender::entregar(const console::EntregaAlerta& e) {
  if (e.destino.canal == console::DestinoAlerta::Canal::Webhook) postWebhook(e);
  else sendMail(e);
}

void AlertSender::postWebhook(const console::EntregaAlerta& e) {
  if (settings_.webhookSecret.empty())
    throw console::FalhaDeEntrega("webhook_secret não configurado no arquivo do vigia");
  const std::string body = webhookBody(e);
  const std::string timestamp =
      std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count());
  Curl c = novo();
  List headers;
  for (const std::string& h :
       {std::string("Content-Type: application/json"), "X-IC-Timestamp: " + timestamp,
        "X-IC-Signature: " + signature(settings_.webhookSecret, timestamp, body),
        "X-IC-Delivery: " + e.chave})
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  char erro[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c.get(), CURLOPT_URL, e.destino.endereco.c_str());
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c.get(), CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, descartar);
  if (!settings_.webhookCaFile.empty())
    curl_easy_setopt(c.get(), CURLOPT_CAINFO, settings_.webhookCaFile.c_str());
  executar(c.get(), erro);
  long status = 0;
  curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299)
    throw console::FalhaDeEntrega("o webhook respondeu HTTP " + std::to_string(status));
}

void AlertSender::sendMail(const console::EntregaAlerta& e) {
  if (settings_.smtpUrl.empty() || settings_.mailFrom.empty())
    throw console::FalhaDeEntrega("smtp_url ou mail_from não configurado no arquivo do vigia");
  char data[64] = {};
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::strftime(data, sizeof data, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  const std::string mensagem = mail(e, settings_.mailFrom, data);
  Leitura leitura{&mensagem};
  Curl c = novo();
  List destinatarios(curl_slist_append(nullptr, envelope(e.destino.endereco).c_str()));
  const std::string de = envelope(settings_.mailFrom);
  char erro[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, erro);
  curl_easy_setopt(c.get(), CURLOPT_URL, settings_.smtpUrl.c_str());
  curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // Never in the clear: the login and the alert go over TLS or not at all.
  curl_easy_setopt(c.get(), CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
  if (!settings_.smtpCaFile.empty())
    curl_easy_setopt(c.get(), CURLOPT_CAINFO, settings_.smtpCaFile.c_str());
  if (!settings_.smtpUser.empty()) {
    curl_easy_setopt(c.get(), CURLOPT_USERNAME, settings_.smtpUser.c_str());
    curl_easy_setopt(c.get(), CURLOPT_PASSWORD, settings_.smtpPassword.c_str());
  }
  curl_easy_setopt(c.get(), CURLOPT_MAIL_FROM, de.c_str());
  curl_easy_setopt(c.get(), CURLOPT_MAIL_RCPT, destinatarios.get());
  curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, ler);
  curl_easy_setopt(c.get(), CURLOPT_READDATA, &leitura);
  curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
  executar(c.get(), erro);
}

}  // namespace host
