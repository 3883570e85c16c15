#include "DemoApiServer.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace host {
namespace {

constexpr const char* kAcceptedReply = R"({"result": 1, "status": "ok"})";

std::string decodeBase64(std::string_view in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : in) {
    if (c == '=') break;
    int v = value(c);
    if (v < 0) return {};
    // Each character adds 6 bits, and a byte leaves as soon as 8 are there. For "TW", 19 and 22
    // make 1238 in 12 bits; shifted right by 4 that is 77, "M", and 4 bits wait for the next
    // character.
    buffer = (buffer << 6) | unsigned(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += char((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// Splits "Basic base64(user:password)" into user and password; false when it is not that form.
bool parseBasic(const std::string& header, std::string& user, std::string& password) {
  constexpr std::string_view kScheme = "Basic ";
  if (header.compare(0, kScheme.size(), kScheme) != 0) return false;
  std::string decoded = decodeBase64(std::string_view(header).substr(kScheme.size()));
  // The first colon splits, so a password may hold colons: "a:b:c" is user a with password b:c.
  // Text that is not Base64 decodes to nothing and fails here too.
  auto colon = decoded.find(':');
  if (colon == std::string::npos) return false;
  user = decoded.substr(0, colon);
  password = decoded.substr(colon + 1);
  return true;
}

std::string scalarText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_float()) {
    char buf[360];
    // Fixed form with no needless digits, so 12.0 gives "12" and 1e3 gives "1000". The longest
    // results, for values near the ends of the range, stay under 330 characters and fit the
    // buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, v.get<double>(), std::chars_format::fixed);
    return std::string(buf, res.ptr);
  }
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return {};
}

bool documentHasKey(const std::string& body, const std::string& key) {
  if (key.empty()) return true;
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded()) return false;
  // Walks the tree with a stack of its own instead of recursion. Only values are compared, not
  // member names. The pointers stay valid because doc is not changed.
  std::vector<const nlohmann::json*> pending{&doc};
  while (!pending.empty()) {
    const nlohmann::json* v = pending.back();
    pending.pop_back();
    if (v->is_structured()) {
      for (const auto& item : *v) pending.push_back(&item);
      continue;
    }
    std::string text = scalarText(*v);
    if (text == key) return true;
    // A string may also go on after the key and a space: key 123 matches "123 A" but not "1234".
    if (v->is_string() && text.size() > key.size() && text.compare(0, key.size(), key) == 0 &&
        text[key.size()] == ' ')
      return true;
  }
  return false;
}

DemoApiServer::Rule ruleOf(DemoApiServer::Rule::Kind kind, std::string key) {
  DemoApiServer::Rule r;
  r.kind = kind;
  r.key = std::move(key);
  return r;
}

}  // namespace

struct DemoApiServer::Impl {
  Options options;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::atomic<bool> listenEnded{false};

  // Guards stopping, rules, delayMs and received. The options and the port are set before the
  // server's thread starts.
  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::vector<Rule> rules;
  int delayMs = 0;
  std::vector<ReceivedRequest> received;

  void handle(const httplib::Request& req, httplib::Response& res);
  // Answers as a hostile peer would (the rules of Trickle, Stall, Flood and HugeHeader).
  void misbehave(const Rule& rule, httplib::Response& res);
  // Waits `ms`; false when the server is stopping meanwhile.
  bool pause(int ms);
};

bool DemoApiServer::Impl::pause(int ms) {
  std::unique_lock lock(mutex);
  return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
}

void DemoApiServer::Impl::misbehave(const Rule& rule, httplib::Response& res) {
  const std::string accepted = kAcceptedReply;
  switch (rule.kind) {
    case Rule::Kind::Trickle:
      res.set_content_provider(accepted.size(), "application/json",
                               [this, accepted, interval = rule.intervalMs](
                                   size_t offset, size_t, httplib::DataSink& sink) {
                                 return pause(interval) && sink.write(accepted.data() + offset, 1);
                               });
      return;
    case Rule::Kind::Stall:
      res.set_content_provider(accepted.size(), "application/json",
                               [this, accepted](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset == 0)
                                   return sink.write(accepted.data(), accepted.size() / 2);
                                 while (pause(100)) {
                                 }
                                 return false;
                               });
      return;
    case Rule::Kind::Flood: {
      res.status = rule.httpStatus;
      auto filler = std::make_shared<const std::string>(64 * 1024, 'x');
      if (rule.size == 0) {
        res.set_chunked_content_provider(
            "text/plain", [this, filler](size_t, httplib::DataSink& sink) {
              return pause(0) && sink.write(filler->data(), filler->size());
            });
      } else {
        res.set_content_provider(rule.size, "text/plain",
                                 [this, filler](size_t, size_t length, httplib::DataSink& sink) {
                                   return pause(0) && sink.write(filler->data(),
                                                                 std::min(length, filler->size()));
                                 });
      }
      return;
    }
    case Rule::Kind::HugeHeader:
      res.set_header("X-Demo-Fill", std::string(rule.size, 'a'));
      res.set_content(accepted, "application/json");
      return;
    default: return;
  }
}

void DemoApiServer::Impl::handle(const httplib::Request& req, httplib::Response& res) {
  ReceivedRequest r;
  r.method = req.method;
  r.target = req.target;
  r.hostHeader = req.get_header_value("Host");
  r.contentType = req.get_header_value("Content-Type");
  r.body = req.body;
  std::string password;
  bool hasCredentials = parseBasic(req.get_header_value("Authorization"), r.user, password);
  r.authorized = hasCredentials && r.user == options.user && password == options.password;

  std::vector<Rule> currentRules;
  int delay = 0;
  {
    std::unique_lock lock(mutex);
    received.push_back(r);
    currentRules = rules;
    delay = delayMs;
    if (delay > 0)
      wake.wait_for(lock, std::chrono::milliseconds(delay), [this] { return stopping; });
  }

  if (!r.authorized) {
    res.status = 401;
    res.set_header("WWW-Authenticate", "Basic realm=\"VIZODIRURID\"");
    res.set_content(R"({"result": 0, "status": "unauthorized"})", "application/json");
    return;
  }
  for (const Rule& rule : currentRules) {
    if (!documentHasKey(r.body, rule.key)) continue;
    switch (rule.kind) {
      case Rule::Kind::Refuse: {
        nlohmann::ordered_json reply;
        reply["result"] = nlohmann::json::parse(rule.result, nullptr, false);
        if (reply["result"].is_discarded()) reply["result"] = rule.result;
        reply["status"] = rule.status;
        res.set_content(reply.dump(), "application/json");
        return;
      }
      case Rule::Kind::HttpError:
        res.status = rule.httpStatus;
        if (rule.httpStatus >= 300 && rule.httpStatus <= 399)
          res.set_header("Location", "http://127.0.0.1:1/elsewhere");
        res.set_content(rule.body, "text/plain; charset=utf-8");
        return;
      case Rule::Kind::RawReply: res.set_content(rule.body, "application/json"); return;
      default: misbehave(rule, res); return;
    }
  }
  res.set_content(kAcceptedReply, "application/json");
}

DemoApiServer::DemoApiServer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

DemoApiServer::~DemoApiServer() { stop(); }

void DemoApiServer::start() {
  Impl& d = *impl_;
  auto handler = [&d](const httplib::Request& req, httplib::Response& res) { d.handle(req, res); };
  // Any path: through a proxy the path is a whole URL.
  d.server.Put(".*", handler);
  d.server.Post(".*", handler);
  d.server.set_keep_alive_max_count(1);
  // The port can be bound again at once after a run (its closed connections linger a minute),
  // and never by two servers at the same time.
  d.server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  if (d.options.port == 0) {
    d.port = d.server.bind_to_any_port(d.options.address);
    if (d.port < 0)
      throw std::runtime_error("Cannot bind the demo API server to " + d.options.address);
  } else {
    if (!d.server.bind_to_port(d.options.address, d.options.port))
      throw std::runtime_error("Cannot bind the demo API server to " + d.options.address + ":" +
                               std::to_string(d.options.port));
    d.port = d.options.port;
  }
  d.listenEnded = false;
  d.thread = std::thread([&d] {
    d.server.listen_after_bind();
    d.listenEnded = true;
  });
  // stop() is a no-op until the server loop runs; wait for it so an early stop cannot be lost.
  while (!d.server.is_running() && !d.listenEnded)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DemoApiServer::stop() {
  Impl& d = *impl_;
  {
    std::lock_guard lock(d.mutex);
    // Set under the mutex, or a handler that has just tested it could fall asleep after the notify
    // and wait out its full delay.
    d.stopping = true;
  }
  d.wake.notify_all();
  d.server.stop();
  // The test allows a second call: runClientCommand calls stop() and the destructor calls it
  // again.
  if (d.thread.joinable()) d.thread.join();
}

int DemoApiServer::port() const { return impl_->port; }

std::string DemoApiServer::baseUrl() const {
  return "http://" + impl_->options.address + ":" + std::to_string(impl_->port);
}

void DemoApiServer::addRule(Rule rule) {
  std::lock_guard lock(impl_->mutex);
  impl_->rules.push_back(std::move(rule));
}

void DemoApiServer::refuseKey(std::string key, std::string status, std::string result) {
  Rule r;
  r.key = std::move(key);
  r.kind = Rule::Kind::Refuse;
  r.status = std::move(status);
  r.result = std::move(result);
  addRule(std::move(r));
}

void DemoApiServer::failWithHttpStatus(int httpStatus, std::string body, std::string key) {
  Rule r;
  r.key = std::move(key);
  r.kind = Rule::Kind::HttpError;
  r.httpStatus = httpStatus;
  r.body = std::move(body);
  addRule(std::move(r));
}

void DemoApiServer::replyWith(std::string rawBody, std::string key) {
  Rule r;
  r.key = std::move(key);
  r.kind = Rule::Kind::RawReply;
  r.body = std::move(rawBody);
  addRule(std::move(r));
}

void DemoApiServer::trickle(int intervalMs, std::string key) {
  Rule r = ruleOf(Rule::Kind::Trickle, std::move(key));
  r.intervalMs = intervalMs;
  addRule(std::move(r));
}

void DemoApiServer::stall(std::string key) { addRule(ruleOf(Rule::Kind::Stall, std::move(key))); }

void DemoApiServer::flood(size_t bytes, int httpStatus, std::string key) {
  Rule r = ruleOf(Rule::Kind::Flood, std::move(key));
  r.size = bytes;
  r.httpStatus = httpStatus;
  addRule(std::move(r));
}

void DemoApiServer::sendHugeHeader(size_t bytes, std::string key) {
  Rule r = ruleOf(Rule::Kind::HugeHeader, std::move(key));
  r.size = bytes;
  addRule(std::move(r));
}

void DemoApiServer::clearRules() {
  std::lock_guard lock(impl_->mutex);
  impl_->rules.clear();
}

void DemoApiServer::setDelayMs(int ms) {
  std::lock_guard lock(impl_->mutex);
  impl_->delayMs = ms;
}

std::vector<ReceivedRequest> DemoApiServer::received() const {
  std::lock_guard lock(impl_->mutex);
  // A copy, so the caller can read it while new requests are being recorded.
  return impl_->received;
}

void DemoApiServer::clearReceived() {
  std::lock_guard lock(impl_->mutex);
  impl_->received.clear();
}

}  // namespace host
