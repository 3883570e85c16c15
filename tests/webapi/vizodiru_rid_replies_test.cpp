// How the client judges what comes back: reply shapes, HTTP errors, refused connections and
// time-outs, each logged before it is raised.

#include "ApiClientFixture.h"

#include <optional>

using namespace webapitest;
using webapi::tInsere;

namespace {

struct ReplyCase {
  const char* name;
  std::string reply;
  bool accepted;
  std::string message;  // the message of the result, of the log row and of the raised error
  std::optional<std::string> loggedReply = {};  // the log's reply column, when not the reply
};

class VizodiruRidReplies : public ApiClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(VizodiruRidReplies, JudgesTheReply) {
  const ReplyCase& c = GetParam();
  server.replyWith(c.reply);
  auto api = client();
  webapi::TResultado r;
  std::string raised;
  try {
    r = api->integrarEscalaAbate(date(2024, 5, 3), tInsere);
  } catch (const webapi::EVizodiruRid& e) {
    raised = e.what();
  }
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].jsonRetorno.toString(), c.loggedReply.value_or(c.reply));
  EXPECT_EQ(log[0].mensagem.toString(), c.message);
  if (c.accepted) {
    EXPECT_EQ(raised, "");
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.mensagemRetorno, c.message);
    EXPECT_EQ(r.situacaoIntegracao, "Executada");
    EXPECT_EQ(log[0].situacao, "Executada");
  } else {
    EXPECT_EQ(log[0].situacao, "Falha na Execução");
    if (c.message.empty()) {
      // A failure without a message is logged and returned, not raised.
      EXPECT_EQ(raised, "");
      EXPECT_FALSE(r.result);
      EXPECT_EQ(r.situacaoIntegracao, "Falha na Execução");
    } else {
      EXPECT_EQ(raised, c.message);
    }
  }
}

// Shared by three situations: an empty body, one of white space only, and HTTP status 204.
const std::string kEmptyReply =
    "Erro na requisição/api/escala-abate: a API não enviou resposta (retorno vazio)";
// 100000 nested lists in a member the client has no use for. It is valid JSON, so result and
// status must still be read; a parser that recursed per level could run out of stack.
const std::string kDeep = "{\"result\": 1, \"status\": \"ok\", \"x\": " + std::string(100000, '[') +
                          std::string(100000, ']') + "}";
// 4 << 20 is 4194304 letters. The status comes before result, so the long text has to be read
// through before the verdict is known, and it then has to fit in the log's message column.
const std::string kHuge = "{\"status\": \"" + std::string(4 << 20, 'a') + "\", \"result\": 1}";

INSTANTIATE_TEST_SUITE_P(
    Cases, VizodiruRidReplies,
    ::testing::Values(
        ReplyCase{"ResultOne", R"({"result": 1, "status": "ok"})", true, "ok"},
        ReplyCase{"ResultOneAsText", R"({"status": "aceito", "result": "1"})", true, "aceito"},
        ReplyCase{"ResultOneAsDecimal", R"({"result": 1.0, "status": "ok"})", true, "ok"},
        ReplyCase{"NullStatus", R"({"result": 1, "status": null})", true, ""},
        ReplyCase{"ResultTrue", R"({"result": true, "status": "ok"})", false, "ok"},
        ReplyCase{"Refused", R"({"result": 0, "status": "Lote já fechado"})", false,
                  "Lote já fechado"},
        ReplyCase{"RefusedWithoutText", R"({"result": 2, "status": ""})", false, ""},
        ReplyCase{"NoStatus", R"({"result": 1})", false, R"({"result": 1})"},
        ReplyCase{"NullResult", R"({"result": null, "status": "ok"})", false,
                  R"({"result": null, "status": "ok"})"},
        ReplyCase{"NoResult", R"({"Result": 1, "status": "ok"})", false,
                  R"({"Result": 1, "status": "ok"})"},
        ReplyCase{"ResultNotANumber", R"({"result": "sim", "status": "ok"})", false,
                  R"({"result": "sim", "status": "ok"})"},
        ReplyCase{"List", R"([{"result": 1, "status": "ok"}])", false,
                  R"([{"result": 1, "status": "ok"}])"},
        ReplyCase{"NotJson", "Servidor em manutenção", false, "Servidor em manutenção"},
        ReplyCase{"Empty", "", false, kEmptyReply}, ReplyCase{"Blank", " \r\n", false, kEmptyReply},
        ReplyCase{"DeeplyNested", kDeep, true, "ok"},
        // Judged whole; each log column keeps its first MiB.
        ReplyCase{"Huge", kHuge, true,
                  std::string(1 << 20, 'a') + " [… cortado: " + std::to_string(3 << 20) + " bytes]",
                  kHuge.substr(0, 1 << 20) +
                      " [… cortado: " + std::to_string(kHuge.size() - (1 << 20)) + " bytes]"}),
    [](const auto& info) { return std::string(info.param.name); });

// FF and FE can never occur in UTF-8, so each turns into the three bytes EF BF BD. The text is not
// JSON, hence it is also the error message, and the log holds the same repaired form.
TEST_F(ApiClientTest, InvalidUtf8ReplyIsReadAsUtf8) {
  server.replyWith("erro \xff\xfe no servidor");
  const std::string expected = "erro \xEF\xBF\xBD\xEF\xBF\xBD no servidor";
  EXPECT_EQ(failure([&] { client()->integrarEscalaAbate(date(2024, 5, 3), tInsere); }), expected);
  EXPECT_EQ(logRows().at(0).jsonRetorno.toString(), expected);
}

// 204 is a success status, so this does not take the path of HTTP errors; it is the missing body
// that makes the exchange fail.
TEST_F(ApiClientTest, NoContentReplyFailsWithAMessage) {
  server.failWithHttpStatus(204, "");
  EXPECT_EQ(failure([&] { client()->integrarEscalaAbate(date(2024, 5, 3), tInsere); }),
            kEmptyReply);
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Falha na Execução");
  EXPECT_EQ(log[0].mensagem.toString(), kEmptyReply);
}

TEST_F(ApiClientTest, HttpErrorStatusGivesItsBodyAfterTheResourcePath) {
  server.failWithHttpStatus(500, "Falha interna ao gravar a escala");
  // Prefix, resource path and body follow each other with no separator. The log's reply column
  // gets this composed text too, not the bare body as for a reply with a success status.
  const std::string expected =
      "Erro na requisição/api/escala-abateFalha interna ao gravar a escala";
  EXPECT_EQ(failure([&] { client()->integrarEscalaAbate(date(2024, 5, 3), tInsere); }), expected);
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Falha na Execução");
  EXPECT_EQ(log[0].jsonRetorno.toString(), expected);
  EXPECT_EQ(log[0].mensagem.toString(), expected);
}

TEST_F(ApiClientTest, WrongCredentialsAreRefusedAndThePasswordIsNeverLogged) {
  run("UPDATE KOVRA_MAT.INTEGRACAO_API SET SENHA = 'senha-errada-77' WHERE ID_INTEGRACAO_API = 1;");
  std::string message = failure([&] { client()->integrarEscalaAbate(date(2024, 5, 3), tInsere); });
  // The body of the refusal is appended as raw text after the path; its status field is not picked
  // out as it would be in a judged reply.
  EXPECT_EQ(message,
            R"(Erro na requisição/api/escala-abate{"result": 0, "status": "unauthorized"})");
  auto received = server.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].user, kApiUser);  // the credentials went with the first request
  EXPECT_FALSE(received[0].authorized);
  for (const LogRow& row : logRows())
    for (const db::Variant* v : {&row.jsonEnvio, &row.jsonRetorno, &row.mensagem}) {
      EXPECT_EQ(v->toString().find("senha-errada-77"), std::string::npos);
      EXPECT_EQ(v->toString().find("Authorization"), std::string::npos);
    }
}

TEST_F(ApiClientTest, RefusedConnectionIsLoggedThenRaised) {
  auto api = client();
  // Stopped only after the client exists, so the failure belongs to the exchange and not to
  // setting up.
  server.stop();
  std::string message = failure([&] { api->integrarEscalaAbate(date(2024, 5, 3), tInsere); });
  EXPECT_EQ(message.rfind("Erro na requisição/api/escala-abate", 0), 0u) << message;
  // Some reason must follow the path, but its wording comes from the connection layer and is left
  // open.
  EXPECT_GT(message.size(), std::string("Erro na requisição/api/escala-abate").size());
  auto log = logRows();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].situacao, "Falha na Execução");
  EXPECT_EQ(log[0].mensagem.toString(), message);
}

TEST_F(ApiClientTest, SlowServerRunsIntoTheReadTimeOut) {
  // The delay is four times the read time-out set below, so the client gives up well before the
  // reply is due.
  server.setDelayMs(4000);
  auto api = client();
  api->setReadTimeoutMs(1000);
  std::string message = failure([&] { api->integrarPesagensAbate(10, date(2024, 5, 3), tInsere); });
  // The prefix names the resource of the exchange that failed, here the weighings' path instead of
  // the schedule's.
  EXPECT_EQ(message.rfind("Erro na requisição/api/pesagem-abate", 0), 0u) << message;
  EXPECT_NE(message.find("timed out"), std::string::npos) << message;
  EXPECT_EQ(logRows().at(0).situacao, "Falha na Execução");
}

}  // namespace
