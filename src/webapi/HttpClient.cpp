#include "webapi/HttpClient.h"

#include "webapi/Utf8Text.h"

#include <curl/curl.h>

#include <mutex>
#include <vector>

namespace webapi {

HttpProtocolError::HttpProtocolError(long status, std::string body)
    : std::runtime_error("HTTP status " + std::to_string(status)), status_(status),
      body_(std::move(body)) {}

namespace {

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t collectBody(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) throw HttpTransportError("Out of memory while building the request headers");
    list = grown;
  }
};

// Overwrites a secret before its memory is released.
void wipe(std::string& s) {
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace

struct HttpClient::Impl {
  std::string proxyHost;
  uint16_t proxyPort = 0;
  long readTimeoutMs = kDefaultReadTimeoutMs;
  Method method = Method::Put;
  std::string contentType;
  std::vector<std::pair<std::string, std::string>> customHeaders;
  bool basicAuth = false;
  std::string user;
  std::string password;

  ~Impl() { wipe(password); }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) { initCurlOnce(); }
HttpClient::~HttpClient() = default;

void HttpClient::setProxy(std::string host, uint16_t port) {
  impl_->proxyHost = std::move(host);
  impl_->proxyPort = port;
}

void HttpClient::setReadTimeoutMs(long ms) { impl_->readTimeoutMs = ms; }
long HttpClient::readTimeoutMs() const { return impl_->readTimeoutMs; }
void HttpClient::setMethod(Method method) { impl_->method = method; }
HttpClient::Method HttpClient::method() const { return impl_->method; }

void HttpClient::resetHeaders() {
  impl_->contentType.clear();
  impl_->customHeaders.clear();
  impl_->basicAuth = false;
  impl_->user.clear();
  wipe(impl_->password);
}

void HttpClient::setContentType(std::string contentType) {
  impl_->contentType = std::move(contentType);
}

void HttpClient::setCustomHeader(std::string name, std::string value) {
  impl_->customHeaders.emplace_back(std::move(name), std::move(value));
}

void HttpClient::setBasicAuthentication(std::string user, std::string password) {
  impl_->basicAuth = true;
  impl_->user = std::move(user);
  wipe(impl_->password);
  impl_->password = std::move(password);
}

std::string HttpClient::send(const std::string& url, std::string_view body) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) throw HttpTransportError("Could not create the HTTP request");
  CURL* h = curl.get();
  char errorText[CURL_ERROR_SIZE] = {0};
  std::string reply;

  HeaderList headers;
  if (!impl_->contentType.empty()) headers.add("Content-Type: " + impl_->contentType);
  for (const auto& [name, value] : impl_->customHeaders) headers.add(name + ": " + value);
  // The body goes in one piece; no 100-continue round trip for large documents.
  headers.add("Expect:");

  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, impl_->method == Method::Put ? "PUT" : "POST");
  // Never a null pointer: libcurl would then read the body from stdin.
  curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
  curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
  // Every request goes through the configured proxy, whatever no_proxy says.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  if (!impl_->proxyHost.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, impl_->proxyHost.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(impl_->proxyPort));
  } else {
    curl_easy_setopt(h, CURLOPT_PROXY, "");
  }
  // A read time-out: give up when no byte moves for that long.
  const long seconds = impl_->readTimeoutMs <= 0 ? 1 : (impl_->readTimeoutMs + 999) / 1000;
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);
  // One connection per exchange.
  curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  if (impl_->basicAuth) {
    curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(h, CURLOPT_USERNAME, impl_->user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, impl_->password.c_str());
  }

  const CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) {
    if (rc == CURLE_OPERATION_TIMEDOUT)
      throw HttpTransportError("Read timed out: no data from the server for " +
                               std::to_string(seconds) + " s");
    throw HttpTransportError(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  std::string text = toValidUtf8(reply);
  if (status < 200 || status > 299) throw HttpProtocolError(status, std::move(text));
  return text;
}

}  // namespace webapi
