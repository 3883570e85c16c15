#pragma once
// The HTTP transport of the slaughter-data API client: one synchronous request on libcurl,
// sent through a proxy (the API's own host and port), with pre-emptive Basic authentication.
// One object serves one exchange and keeps no connection open after it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace webapi {

// The server answered with a status outside 2xx; carries the reply body (as UTF-8 text).
class HttpProtocolError : public std::runtime_error {
public:
  HttpProtocolError(long status, std::string body);
  long status() const { return status_; }
  const std::string& body() const { return body_; }

private:
  long status_;
  std::string body_;
};

// The request failed before a reply arrived: refused connection, read time-out, unknown host.
class HttpTransportError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The exchange was given up because the server broke one of the client's bounds: no complete
// reply within the overall deadline, a reply larger than the cap, a reply header too large to
// read. The message is written for people (Portuguese), e.g. "sem resposta completa em 120 s".
class HttpLimitError : public HttpTransportError {
public:
  using HttpTransportError::HttpTransportError;
};

class HttpClient {
public:
  enum class Method { Put, Post };

  static constexpr long kDefaultReadTimeoutMs = 120000;
  static constexpr long kDefaultConnectTimeoutMs = 30000;
  static constexpr long kDefaultDeadlineMs = 120000;
  static constexpr size_t kDefaultReplyLimitBytes = size_t{64} << 20;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void setProxy(std::string host, uint16_t port);
  // The longest wait without data moving once connected (checked about once a second).
  void setReadTimeoutMs(long ms);
  long readTimeoutMs() const;
  // The longest wait for the connection (name resolution and TCP connect included).
  void setConnectTimeoutMs(long ms);
  long connectTimeoutMs() const;
  // The longest the whole exchange may take: connect, send and the complete reply. A server
  // that trickles its reply keeps the read time-out from firing but not this one.
  void setDeadlineMs(long ms);
  long deadlineMs() const;
  // The largest reply body taken in; reading stops at the cap, so no more is ever held.
  void setReplyLimitBytes(size_t bytes);
  size_t replyLimitBytes() const;
  void setMethod(Method method);
  Method method() const;

  // Drops the content type, the credentials and every custom header.
  void resetHeaders();
  void setContentType(std::string contentType);
  void setCustomHeader(std::string name, std::string value);
  // Credentials sent with the first request, without waiting for a challenge.
  void setBasicAuthentication(std::string user, std::string password);

  // Sends `body` to `url` with the method set and returns the reply body as UTF-8 text (invalid
  // sequences replaced by U+FFFD). Throws HttpProtocolError, HttpLimitError or
  // HttpTransportError.
  std::string send(const std::string& url, std::string_view body);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace webapi
