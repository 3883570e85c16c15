#pragma once
// The HTTP transport of the slaughter-data API client: one synchronous request on libcurl,
// sent through a proxy (the API's own host and port), with pre-emptive Basic authentication.
// One object serves one exchange and keeps no connection open after it.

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

class HttpClient {
public:
  enum class Method { Put, Post };

  static constexpr long kDefaultReadTimeoutMs = 120000;
  static constexpr long kDefaultConnectTimeoutMs = 30000;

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
  void setMethod(Method method);
  Method method() const;

  // Drops the content type, the credentials and every custom header.
  void resetHeaders();
  void setContentType(std::string contentType);
  void setCustomHeader(std::string name, std::string value);
  // Credentials sent with the first request, without waiting for a challenge.
  void setBasicAuthentication(std::string user, std::string password);

  // Sends `body` to `url` with the method set and returns the reply body as UTF-8 text (invalid
  // sequences replaced by U+FFFD). Throws HttpProtocolError or HttpTransportError.
  std::string send(const std::string& url, std::string_view body);

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace webapi
