// The transport against the real demo server on 127.0.0.1: proxy form, headers, credentials,
// error statuses, refused connections and time-outs.

#include "webapi/HttpClient.h"

#include "DemoApiServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using host::DemoApiServer;
using webapi::HttpClient;
using webapi::HttpProtocolError;
using webapi::HttpTransportError;

namespace {

constexpr const char* kUser = "frigorifico.teste";
constexpr const char* kPassword = "senha-de-teste";

// Each test gets its own server, started on loopback. The request URLs carry no port; the proxy
// setting is what leads them to the server's port.
class HttpClientTest : public ::testing::Test {
protected:
  void SetUp() override { server.start(); }

  // A client configured as the API client does: the API's host as proxy, Basic credentials.
  std::unique_ptr<HttpClient> client(HttpClient::Method method, const char* password = kPassword) {
    auto c = std::make_unique<HttpClient>();
    c->setProxy("http://127.0.0.1", static_cast<uint16_t>(server.port()));
    c->setMethod(method);
    c->resetHeaders();
    c->setContentType("application/json");
    c->setBasicAuthentication(kUser, password);
    return c;
  }

  DemoApiServer server{{"127.0.0.1", 0, kUser, kPassword}};
};

TEST_F(HttpClientTest, PutGoesThroughTheProxyWithCredentialsAndBody) {
  const std::string body = "{\r\n  \"nome\":\"São João\"\r\n}";
  std::string reply =
      client(HttpClient::Method::Put)->send("http://127.0.0.1/api/escala-abate", body);

  EXPECT_EQ(reply, R"({"result": 1, "status": "ok"})");
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "PUT");
  // A request to a proxy carries the absolute URL in its request line, where a direct one would
  // carry just "/api/escala-abate".
  EXPECT_EQ(received[0].target, "http://127.0.0.1/api/escala-abate");
  EXPECT_EQ(received[0].hostHeader, "127.0.0.1");
  EXPECT_EQ(received[0].contentType, "application/json");
  EXPECT_EQ(received[0].user, kUser);
  EXPECT_TRUE(received[0].authorized);
  EXPECT_EQ(received[0].body, body);
}

// The body has 3 x 1024 x 1024 = 3145728 bytes, more than one socket write usually takes, so a
// client that ignored partial writes would lose its end. The quotes at both ends make it a valid
// JSON string.
TEST_F(HttpClientTest, PostAndLargeBodiesArriveWhole) {
  std::string body(3 * 1024 * 1024, 'x');
  body.front() = '"';
  body.back() = '"';
  client(HttpClient::Method::Post)->send("http://127.0.0.1/api/pesagem-abate", body);
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, body);
}

TEST_F(HttpClientTest, WrongPasswordIsAProtocolErrorWithTheReplyBody) {
  try {
    client(HttpClient::Method::Put, "errada")->send("http://127.0.0.1/x", "{}");
    // FAIL records the failure and returns from the test; it does not throw, so the handler below
    // sees errors of the client alone.
    FAIL() << "no error";
  } catch (const HttpProtocolError& e) {
    EXPECT_EQ(e.status(), 401);
    EXPECT_EQ(e.body(), R"({"result": 0, "status": "unauthorized"})");
  }
  // The server records requests it rejects as well, so this checks that wrong credentials were
  // sent and not accepted.
  EXPECT_FALSE(server.received().at(0).authorized);
}

TEST_F(HttpClientTest, ServerErrorCarriesItsBodyAsUtf8Text) {
  // The byte 0xFF cannot occur in UTF-8. The client must replace it with the three bytes of U+FFFD
  // and keep the text around it.
  server.failWithHttpStatus(500, "Falha interna: tabela \xff bloqueada");
  try {
    client(HttpClient::Method::Put)->send("http://127.0.0.1/x", "{}");
    FAIL() << "no error";
  } catch (const HttpProtocolError& e) {
    EXPECT_EQ(e.status(), 500);
    EXPECT_EQ(e.body(), "Falha interna: tabela \xEF\xBF\xBD bloqueada");  // U+FFFD
  }
}

TEST_F(HttpClientTest, RefusedConnectionIsATransportError) {
  // Read while the server runs. After stop() nothing listens on that port, so the system refuses
  // the connection at once instead of letting it wait.
  const int port = server.port();
  server.stop();
  HttpClient c;
  c.setProxy("http://127.0.0.1", static_cast<uint16_t>(port));
  try {
    c.send("http://127.0.0.1/x", "{}");
    FAIL() << "no error";
  } catch (const HttpTransportError& e) {
    // Leaves out the first letter so that both "Connect" and "connect" match.
    EXPECT_NE(std::string(e.what()).find("onnect"), std::string::npos) << e.what();
  }
}

TEST_F(HttpClientTest, SlowServerRunsIntoTheReadTimeOut) {
  // The reply would come after 5000 ms and the client gives up after 1000. Returning within 4500
  // shows that the time-out ended the call, not the reply, and leaves 3500 ms for a slow machine.
  server.setDelayMs(5000);
  auto c = client(HttpClient::Method::Put);
  c->setReadTimeoutMs(1000);
  auto started = std::chrono::steady_clock::now();
  EXPECT_THROW(
      {
        try {
          c->send("http://127.0.0.1/x", "{}");
        } catch (const HttpTransportError& e) {
          // The inner handler checks the message, then rethrows so that EXPECT_THROW can check the
          // type.
          EXPECT_NE(std::string(e.what()).find("timed out"), std::string::npos) << e.what();
          throw;
        }
      },
      HttpTransportError);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(4500));
}

// A listening socket whose accept queue is full: the kernel drops further connection attempts,
// so a client waits for its connection as it does for a host that does not answer.
class UnansweredPort {
public:
  // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
  // back. With a backlog of 0 the queue holds very few connections, and the three fillers use them
  // up because nothing calls accept.
  UnansweredPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), len) != 0 ||
        ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      ADD_FAILURE() << "could not listen";
    port_ = ntohs(a.sin_port);
    for (int& f : fillers_) {
      // Non-blocking, since a connect beyond the full queue would hang the constructor. The result
      // is ignored: some fillers connect, others stay pending.
      f = ::socket(AF_INET, SOCK_STREAM, 0);
      ::fcntl(f, F_SETFL, O_NONBLOCK);
      (void)::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
  }
  // The fillers stay open until here, because closing them earlier could end the condition the
  // test relies on.
  ~UnansweredPort() {
    for (int f : fillers_) ::close(f);
    ::close(listener_);
  }
  uint16_t port() const { return port_; }

private:
  int listener_ = -1;
  int fillers_[3] = {-1, -1, -1};
  uint16_t port_ = 0;
};

// The limit of 300 ms is far below the system's own connect time-out, so the exact message, with
// its number, shows that the client's setting took effect.
TEST_F(HttpClientTest, HostThatDoesNotAnswerRunsIntoTheConnectTimeOut) {
  UnansweredPort silent;
  HttpClient c;
  c.setProxy("http://127.0.0.1", silent.port());
  c.setConnectTimeoutMs(300);
  try {
    c.send("http://127.0.0.1/x", "{}");
    FAIL() << "no error";
  } catch (const HttpTransportError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Connect timed out: no connection to the server within 300 ms");
  }
}

TEST_F(HttpClientTest, DefaultTimeOutsAreThirtySecondsToConnectAndTwoMinutesToRead) {
  EXPECT_EQ(HttpClient().connectTimeoutMs(), 30000);
  EXPECT_EQ(HttpClient().readTimeoutMs(), 120000);
}

}  // namespace
