#pragma once
// The demo of the maker's slaughter-data API: a real HTTP server on 127.0.0.1 that the API client,
// the tests and the demo talk to. It accepts PUT and POST on any path, also in the absolute form
// ("PUT http://host/path HTTP/1.1") that a request sent through the API's host as proxy has,
// checks the Basic credentials (401 otherwise), keeps every request it received and answers
// {"result": 1, "status": "ok"}. Rules make it refuse a key, fail with an HTTP status, answer a
// given text, or be slow; and behave as a hostile peer would: trickle its answer, stall in the
// middle of it, send more than any client should take (or never end), or send a giant header.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

// One request as the server received it. The password is never kept.
struct ReceivedRequest {
  std::string method;  // "PUT" or "POST"
  std::string target;  // the request target as sent (absolute form through a proxy)
  std::string hostHeader;
  std::string contentType;
  std::string user;         // user of the Basic credentials, empty when there were none
  bool authorized = false;  // the credentials matched
  std::string body;
};

class DemoApiServer {
public:
  struct Options {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: an ephemeral port
    std::string user;
    std::string password;
  };

  // What the server does with a request whose document holds a key. An empty key matches every
  // request. A key matches when a scalar value of the document, as text, equals it (numbers in
  // their shortest form; a date-and-time text also matches its date part "yyyy-mm-dd").
  struct Rule {
    enum class Kind {
      Refuse,
      HttpError,  // a 3xx status also gets a Location header
      RawReply,
      Trickle,     // the accepted reply, one byte every intervalMs
      Stall,       // the header and half the accepted reply, then silence until stopped
      Flood,       // `size` bytes of filler with status httpStatus; size 0: it never ends
      HugeHeader,  // the accepted reply behind a header line of `size` bytes
    };
    std::string key;
    Kind kind = Kind::Refuse;
    std::string result = "0";  // Refuse: the JSON value of "result"
    std::string status;        // Refuse: the "status" text
    int httpStatus = 500;      // HttpError and Flood
    std::string body;          // HttpError and RawReply: the reply body as given
    int intervalMs = 500;      // Trickle
    size_t size = 0;           // Flood and HugeHeader
  };

  explicit DemoApiServer(Options options);
  ~DemoApiServer();
  DemoApiServer(const DemoApiServer&) = delete;
  DemoApiServer& operator=(const DemoApiServer&) = delete;

  // Binds and starts serving on a thread of its own. Throws std::runtime_error when the port
  // cannot be bound.
  void start();
  // Stops serving; a slow, trickled, stalled or endless answer in progress is cut short.
  void stop();
  int port() const;
  std::string baseUrl() const;  // "http://127.0.0.1:<port>"

  // Rules are tried in the order added; the first that matches decides.
  void addRule(Rule rule);
  void refuseKey(std::string key, std::string status, std::string result = "0");
  void failWithHttpStatus(int httpStatus, std::string body, std::string key = {});
  void replyWith(std::string rawBody, std::string key = {});
  void trickle(int intervalMs, std::string key = {});
  void stall(std::string key = {});
  void flood(size_t bytes, int httpStatus = 200, std::string key = {});
  void sendHugeHeader(size_t bytes, std::string key = {});
  void clearRules();
  // Wait this long before answering each request.
  void setDelayMs(int ms);

  std::vector<ReceivedRequest> received() const;
  void clearReceived();

private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
