// Every exchange with the slaughter-data API is bounded, against a real local server that
// behaves as a hostile peer: a trickled or stalled reply meets the overall deadline, a reply
// that is too large or never ends meets the size cap, and each is logged as a failure and
// raised, after which the next exchange goes through as usual.

#include "ApiClientFixture.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace webapitest;
using webapi::tInsere;

namespace {

constexpr size_t kMiB = size_t{1} << 20;
const std::string kPrefix = "Erro na requisição/api/escala-abate";

struct HostileCase {
  const char* name;
  void (*arrange)(host::DemoApiServer&);
  std::string message;  // after the resource path
};

class BoundedLog : public ApiClientTest {
protected:
  // The exchange fails with `expected`, logged as the reply and the message of one failure.
  void expectLoggedFailure(webapi::tVizodiruRid& api, const std::string& expected) {
    EXPECT_EQ(failure([&] { api.integrarEscalaAbate(date(2024, 5, 3), tInsere); }), expected);
    auto log = logRows();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].situacao, "Falha na Execução");
    EXPECT_EQ(log[0].jsonRetorno.toString(), expected);
    EXPECT_EQ(log[0].mensagem.toString(), expected);
  }
};

class BoundedExchange : public BoundedLog, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(BoundedExchange, FailsLogsAndLeavesTheClientUsable) {
  const HostileCase& c = GetParam();
  c.arrange(server);
  auto api = client();
  api->setReadTimeoutMs(60000);  // only the bound under test may end the exchange
  api->setDeadlineMs(3000);
  api->setReplyLimitBytes(kMiB);
  expectLoggedFailure(*api, kPrefix + c.message);

  // The same client, the next exchange: answered as usual.
  server.clearRules();
  server.setDelayMs(0);
  EXPECT_TRUE(api->integrarEscalaAbate(date(2024, 5, 3), tInsere).result);
  EXPECT_EQ(logRows().at(1).situacao, "Executada");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedExchange,
    ::testing::Values(
        HostileCase{"OneByteEveryHalfSecond", [](host::DemoApiServer& s) { s.trickle(500); },
                    ": sem resposta completa em 3 s"},
        HostileCase{"SilentInTheMiddle", [](host::DemoApiServer& s) { s.stall(); },
                    ": sem resposta completa em 3 s"},
        HostileCase{"SlowerThanTheDeadline", [](host::DemoApiServer& s) { s.setDelayMs(10000); },
                    ": sem resposta completa em 3 s"},
        HostileCase{"NeverEnds", [](host::DemoApiServer& s) { s.flood(0); },
                    ": resposta maior que 1 MiB"},
        HostileCase{"AnnouncesTooMuch", [](host::DemoApiServer& s) { s.flood(5 * kMiB); },
                    ": resposta maior que 1 MiB"},
        HostileCase{"EndlessErrorBody", [](host::DemoApiServer& s) { s.flood(0, 500); },
                    ": resposta maior que 1 MiB"},
        HostileCase{"GiantHeader", [](host::DemoApiServer& s) { s.sendHugeHeader(200 * 1024); },
                    ": cabeçalho da resposta grande demais"},
        HostileCase{"Redirect", [](host::DemoApiServer& s) { s.failWithHttpStatus(302, ""); },
                    ": HTTP 302 (redirecionamento não seguido)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply within the cap but too large for a log column: each column keeps its first MiB,
// ending on a whole character, and says how much was left out.
TEST_F(BoundedLog, LargeErrorBodyIsLoggedCutInEveryColumn) {
  std::string body = std::string(kMiB - kPrefix.size() - 1, 'e') + "ção" + std::string(kMiB, 'f');
  server.failWithHttpStatus(500, body);
  const std::string whole = kPrefix + body;
  const size_t kept = kMiB - 1;  // "ç" would straddle the first MiB
  const std::string expected =
      whole.substr(0, kept) + " [… cortado: " + std::to_string(whole.size() - kept) + " bytes]";
  expectLoggedFailure(*client(), expected);
}

TEST_F(BoundedLog, NulBytesAreLoggedWrittenOut) {
  server.replyWith(std::string("antes\0depois\0", 13));
  expectLoggedFailure(*client(), "antes\\u0000depois\\u0000");
}

// The port of a server that has just served (its closed connections still linger) can be taken
// again by the next run at once, and by one server at a time.
TEST(DemoApiServerPort, CanBeBoundAgainRightAfterUseAndByOneServerOnly) {
  int port = 0;
  {
    host::DemoApiServer first{{"127.0.0.1", 0, kApiUser, kApiPassword}};
    first.start();
    port = first.port();
    // A request the server answers and closes first: its side of the connection lingers.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(sock, reinterpret_cast<sockaddr*>(&a), sizeof a), 0)
        << std::strerror(errno);
    const std::string request = "PUT /x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\n\r\n{}";
    ASSERT_EQ(::write(sock, request.data(), request.size()), static_cast<ssize_t>(request.size()));
    char buffer[4096];
    while (::read(sock, buffer, sizeof buffer) > 0) {
    }
    ::close(sock);
    first.stop();
  }
  host::DemoApiServer second{{"127.0.0.1", port, kApiUser, kApiPassword}};
  EXPECT_NO_THROW(second.start());
  // While it listens, the port is its own: a second server is refused, not given half the
  // requests.
  host::DemoApiServer third{{"127.0.0.1", port, kApiUser, kApiPassword}};
  EXPECT_THROW(third.start(), std::runtime_error);
}

}  // namespace
