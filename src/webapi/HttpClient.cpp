#include "webapi/HttpClient.h"

#include "webapi/Utf8Text.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace webapi {

// what() gives only the status, as in "HTTP status 404"; the reply text is reached through body().
HttpProtocolError::HttpProtocolError(long status, std::string body)
    : std::runtime_error("HTTP status " + std::to_string(status)),
      status_(status),
      body_(std::move(body)) {}

namespace {

// Global set-up must come before the first handle; call_once makes clients constructed at the same
// time wait for a single run.
void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reply body, taken in up to the cap. Past it the transfer is cut off at once (returning
// less than was offered aborts it), so an endless reply never holds more than the cap.
struct BoundedBody {
  std::string text;
  size_t limit = 0;
  bool exceeded = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<BoundedBody*>(target);
  const size_t n = size * count;
  if (n > body->limit - body->text.size()) {
    body->exceeded = true;
    return 0;
  }
  body->text.append(data, n);
  return n;
}

// Notes the blank line that ends the reply's header, so that a failure before it can be told
// apart from one in the body.
size_t watchHeader(char*, size_t size, size_t count, void* target) {
  const size_t n = size * count;
  if (n <= 2) *static_cast<bool*>(target) = true;
  return n;
}

// "120 s", "1,5 s": the deadline as people read it.
std::string secondsText(long ms) {
  std::string text = std::to_string(ms / 1000);
  if (ms % 1000 != 0) {
    std::string fraction = std::to_string(1000 + ms % 1000).substr(1);
    while (fraction.back() == '0') fraction.pop_back();
    text += "," + fraction;
  }
  return text + " s";
}

// "64 MiB"; a cap that is not a whole number of MiB is given in bytes.
std::string sizeText(size_t bytes) {
  constexpr size_t kMiB = size_t{1} << 20;
  if (bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() { curl_slist_free_all(list); }
  void add(const std::string& line) {
    // A failed append returns null and leaves the old list intact, so the result is tested before
    // it replaces the pointer that the destructor frees.
    curl_slist* grown = curl_slist_append(list, line.c_str());
    if (!grown) throw HttpTransportError("Out of memory while building the request headers");
    list = grown;
  }
};

// A read time-out: the request is given up when no byte has moved in either direction for
// longer than the time-out once the connection is up. libcurl's low-speed limit averages the
// speed over several seconds, so a large upload would hide a silent server from it.
struct IdleWatch {
  std::chrono::milliseconds timeout;
  std::chrono::steady_clock::time_point lastMove = std::chrono::steady_clock::now();
  // No transfer reports -1, so the first call of watchIdle counts as movement and restarts the
  // clock.
  curl_off_t downloaded = -1;
  curl_off_t uploaded = -1;
  bool timedOut = false;
  CURL* handle = nullptr;
};

int watchIdle(void* data, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto* w = static_cast<IdleWatch*>(data);
  const auto now = std::chrono::steady_clock::now();
  curl_off_t connectTime = 0;
  curl_easy_getinfo(w->handle, CURLINFO_CONNECT_TIME_T, &connectTime);
  // The connect time stays 0 until the connection is up, which leaves that wait to the connect
  // time-out. With a time-out of 120000 ms and the last byte moved at second 10, the first call
  // after second 130 aborts.
  if (dlnow != w->downloaded || ulnow != w->uploaded || connectTime == 0) {
    w->downloaded = dlnow;
    w->uploaded = ulnow;
    w->lastMove = now;
    return 0;
  }
  if (now - w->lastMove > w->timeout) {
    w->timedOut = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

// Overwrites a secret before its memory is released.
void wipe(std::string& s) {
  // Writing through volatile keeps the compiler from dropping the zeros as dead stores; clear()
  // alone would only reset the length.
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

}  // namespace

struct HttpClient::Impl {
  std::string proxyHost;
  uint16_t proxyPort = 0;
  long readTimeoutMs = kDefaultReadTimeoutMs;
  long connectTimeoutMs = kDefaultConnectTimeoutMs;
  long deadlineMs = kDefaultDeadlineMs;
  size_t replyLimitBytes = kDefaultReplyLimitBytes;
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
void HttpClient::setConnectTimeoutMs(long ms) { impl_->connectTimeoutMs = ms; }
long HttpClient::connectTimeoutMs() const { return impl_->connectTimeoutMs; }
void HttpClient::setDeadlineMs(long ms) { impl_->deadlineMs = ms > 0 ? ms : 1; }
long HttpClient::deadlineMs() const { return impl_->deadlineMs; }
void HttpClient::setReplyLimitBytes(size_t bytes) { impl_->replyLimitBytes = bytes; }
size_t HttpClient::replyLimitBytes() const { return impl_->replyLimitBytes; }
void HttpClient::setMethod(Method method) { impl_->method = method; }
HttpClient::Method HttpClient::method() const { return impl_->method; }

// The method, the proxy and both time-outs are kept.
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
  // Names are not compared, so setting one twice sends two header lines.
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
  BoundedBody reply;
  reply.limit = impl_->replyLimitBytes;
  bool headerEnded = false;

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
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, watchHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &headerEnded);
  // A reply that announces more than the cap is refused before its body is read.
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(reply.limit));
  // Every request goes through the configured proxy, whatever no_proxy says.
  curl_easy_setopt(h, CURLOPT_NOPROXY, "");
  if (!impl_->proxyHost.empty()) {
    curl_easy_setopt(h, CURLOPT_PROXY, impl_->proxyHost.c_str());
    curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(impl_->proxyPort));
  } else {
    curl_easy_setopt(h, CURLOPT_PROXY, "");
  }
  IdleWatch idle;
  idle.timeout = std::chrono::milliseconds(impl_->readTimeoutMs > 0 ? impl_->readTimeoutMs : 1);
  idle.handle = h;
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, watchIdle);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &idle);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                   impl_->connectTimeoutMs > 0 ? impl_->connectTimeoutMs : 1L);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, impl_->deadlineMs);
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
    if (reply.exceeded || rc == CURLE_FILESIZE_EXCEEDED)
      throw HttpLimitError("resposta maior que " + sizeText(reply.limit));
    // libcurl refuses a header line it cannot hold with "Out of memory".
    if (rc == CURLE_OUT_OF_MEMORY && !headerEnded)
      throw HttpLimitError("cabeçalho da resposta grande demais");
    if (idle.timedOut)
      throw HttpTransportError("Read timed out: no data from the server for " +
                               std::to_string(impl_->readTimeoutMs) + " ms");
    if (rc == CURLE_OPERATION_TIMEDOUT) {
      // Two of libcurl's limits end in this code: while connecting, the shorter of the connect
      // time-out and the deadline; once connected, only the deadline.
      curl_off_t connectTime = 0;
      curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
      if (connectTime == 0 && impl_->connectTimeoutMs < impl_->deadlineMs)
        throw HttpTransportError("Connect timed out: no connection to the server within " +
                                 std::to_string(impl_->connectTimeoutMs) + " ms");
      throw HttpLimitError("sem resposta completa em " + secondsText(impl_->deadlineMs));
    }
    throw HttpTransportError(errorText[0] ? errorText : curl_easy_strerror(rc));
  }
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  // In place: a reply near the cap is not held twice.
  makeValidUtf8(reply.text);
  if (status < 200 || status > 299) throw HttpProtocolError(status, std::move(reply.text));
  return std::move(reply.text);
}

}  // namespace webapi
