#include "ClientCommands.h"

#include "CatalogueApi.h"
#include "CommandOptions.h"
#include "DemoApiServer.h"
#include "ExitCode.h"
#include "HostBackend.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "session/LibrarySettings.h"
#include "webapi/VizodiruRid.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace host {
namespace {

struct ClientArgs {
  std::string database;
  long long id = 0;  // ID_LOTE, ID_ORDEM or ID_LOG
  std::string date;  // the slaughter date as typed
  std::string user = hostdb::DemoData::kAdminUser;
  bool excluir = false;
  bool serve = false;
  // 0 means not given and leaves the client's own timeout; "--timeout 0" is refused, since
  // wholeNumber starts at 1.
  long timeoutMs = 0;
};

constexpr long long kMaxTimeoutMs = 3600000;
// Ids are whole numbers that a double holds exactly.
constexpr long long kMaxId = 999999999999999;

// The id each operation takes, and where a row with it must be.
struct IdArgument {
  const char* name;
  const char* table;
  const char* column;
  const char* what;
};

std::optional<IdArgument> idArgument(ClientOperation operation) {
  switch (operation) {
    case ClientOperation::PesagensAbate:
      return IdArgument{"ID_LOTE", "KOVRA_PEC.LOTE_ABATE", "ID_LOTE_ABATE", "slaughter lot"};
    case ClientOperation::RecebimentoGado:
      return IdArgument{"ID_ORDEM", "KOVRA_PEC.ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO",
                        "cattle purchase order"};
    case ClientOperation::ResolverIntegracao:
      return IdArgument{"ID_LOG", "KOVRA_MAT.INTEGRACAO_LOG", "ID_INTEGRACAO_LOG", "log entry"};
    case ClientOperation::EscalaAbate: break;
  }
  return std::nullopt;
}

bool takesDate(ClientOperation operation) {
  return operation == ClientOperation::EscalaAbate || operation == ClientOperation::PesagensAbate;
}

bool isDateWord(const std::string& text) {
  return text == "hoje" || text == "ontem" || text == "amanha" || text == "amanhã";
}

// dd/mm/yyyy, or hoje / ontem / amanha.
CLI::Validator slaughterDateText() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (isDateWord(text) || db::DateTime::parse(text)) return {};
        return "the slaughter date must be dd/mm/yyyy, hoje, ontem or amanha; got '" + text + "'";
      },
      "", "DATE");
}

// The date by the database server's clock for hoje / ontem / amanha.
db::DateTime slaughterDate(const std::string& text, db::Connection& session) {
  const double today =
      db::queryValue(session, {"SELECT TRUNC(SYSDATE) FROM DUAL", {}}).toDateTime().days();
  if (text == "hoje") return db::DateTime(today);
  if (text == "ontem") return db::DateTime(today - 1);
  if (text == "amanha" || text == "amanhã") return db::DateTime(today + 1);
  return db::DateTime::parse(text)->date();  // slaughterDateText() let only dates through
}

// An id of no row would reach the client as an empty document that the API accepts.
void requireRow(db::Connection& session, const IdArgument& arg, long long id) {
  const std::string sql =
      std::string("SELECT COUNT(*) FROM ") + arg.table + " WHERE " + arg.column + " = :id";
  if (db::queryValue(session, {sql, {{"id", db::Variant(int64_t(id))}}}).toInt() == 0)
    throw std::runtime_error(std::string(arg.name) + " " + std::to_string(id) +
                             " not found: there is no " + arg.what + " with that id");
}

void print(const webapi::TResultado& r, std::ostream& out) {
  if (r.situacaoIntegracao.empty())
    out << "Nothing was sent or logged: the production line does not use the API, or the API "
           "or the resource is not there.\n";
  out << "result:             " << (r.result ? "true" : "false") << "\n"
      << "situacaoIntegracao: " << r.situacaoIntegracao << "\n"
      << "mensagemRetorno:    " << r.mensagemRetorno << "\n"
      << "jsonRetorno:        " << r.jsonRetorno << "\n"
      << "jsonEnvio:\n"
      << r.jsonEnvio << (r.jsonEnvio.empty() ? "" : "\n");
}

webapi::TResultado exchange(ClientOperation operation, const ClientArgs& a,
                            webapi::tVizodiruRid& client, db::Connection& session) {
  const webapi::tOperacao op = a.excluir ? webapi::tDelete : webapi::tInsere;
  const double id = double(a.id);
  switch (operation) {
    case ClientOperation::EscalaAbate:
      return client.integrarEscalaAbate(slaughterDate(a.date, session), op);
    case ClientOperation::PesagensAbate:
      return client.integrarPesagensAbate(id, slaughterDate(a.date, session), op);
    case ClientOperation::RecebimentoGado: return client.integrarRecebimentoGado(id, op);
    case ClientOperation::ResolverIntegracao: return client.resolverIntegracao(id);
  }
  return {};
}

int runClient(ClientOperation operation, const ClientArgs& a, std::ostream& out,
              std::ostream& err) {
  auto hostDb = HostBackend::open(a.database);
  auto session = hostDb->connect(a.user);
  if (const auto arg = idArgument(operation)) requireRow(*session, *arg, a.id);
  db::Database database("Data_Base");
  database.adopt(session.get());

  // Optionally the demo API where the catalogue points, for the length of the command.
  std::unique_ptr<DemoApiServer> server;
  if (a.serve) {
    CatalogueApi api = readCatalogueApi(*session);
    server = std::make_unique<DemoApiServer>(
        DemoApiServer::Options{"127.0.0.1", api.port, api.user, api.password});
    server->start();
    out << "Demo slaughter-data API serving " << server->baseUrl() << "\n";
  }

  webapi::tVizodiruRid client(database);
  // The library's bounds of a request, as the plug-in reads them in the host.
  const auto settings = session::LibrarySettings::load(session::LibrarySettings::configPath(
      std::filesystem::read_symlink("/proc/self/exe").parent_path()));
  client.setConnectTimeoutMs(settings.apiConnectTimeoutMs);
  client.setDeadlineMs(settings.apiDeadlineMs);
  client.setReplyLimitBytes(settings.apiReplyLimitBytes);
  if (a.timeoutMs > 0) client.setReadTimeoutMs(a.timeoutMs);
  int code = ExitCode::Done;
  try {
    const webapi::TResultado r = exchange(operation, a, client, *session);
    print(r, out);
    code = r.result || r.situacaoIntegracao.empty() ? ExitCode::Done : ExitCode::Failed;
  } catch (const std::exception& e) {
    err << "Erro: " << e.what() << "\n";
    code = ExitCode::Failed;
  }
  if (server) {
    for (const auto& req : server->received())
      out << "Demo API received: " << req.method << " " << req.target << " (" << req.body.size()
          << " bytes, " << (req.authorized ? "authorized" : "refused") << ")\n";
    server->stop();
  }
  return code;
}

const char* commandName(ClientOperation operation) {
  switch (operation) {
    case ClientOperation::EscalaAbate: return "integrarEscalaAbate";
    case ClientOperation::PesagensAbate: return "integrarPesagensAbate";
    case ClientOperation::RecebimentoGado: return "integrarRecebimentoGado";
    case ClientOperation::ResolverIntegracao: return "resolverIntegracao";
  }
  return "";
}

const char* description(ClientOperation operation) {
  switch (operation) {
    case ClientOperation::EscalaAbate: return "sends (or deletes) the slaughter schedule of a day";
    case ClientOperation::PesagensAbate: return "sends (or deletes) a lot's carcass weighings";
    case ClientOperation::RecebimentoGado:
      return "sends (or deletes) a purchase order's cattle receiving";
    case ClientOperation::ResolverIntegracao:
      return "re-sends a logged exchange with the current data";
  }
  return "";
}

}  // namespace

Command clientCommand(ClientOperation operation) {
  return {
      commandName(operation), description(operation),
      [operation](CLI::App& app, const std::optional<std::string>& server) -> CommandAction {
        auto a = std::make_shared<ClientArgs>();
        addDatabaseArgument(app, a->database, server);
        if (const auto arg = idArgument(operation))
          app.add_option(arg->name, a->id, std::string("the ") + arg->what + "'s id")
              ->required()
              ->check(wholeNumber(1, kMaxId));
        if (takesDate(operation))
          app.add_option("DATE", a->date, "the slaughter date: dd/mm/yyyy, hoje, ontem or amanha")
              ->required()
              ->check(slaughterDateText());
        if (operation != ClientOperation::ResolverIntegracao)
          app.add_flag("--excluir,--delete", a->excluir, "deletes instead of sending");
        app.add_option("--user", a->user, "the database user (the demo administrator by default)")
            ->type_name("NAME");
        app.add_flag("--serve", a->serve,
                     "serves the demo API where the catalogue points while the command runs");
        app.add_option("--timeout", a->timeoutMs, "how long to wait for the API's answer")
            ->type_name("MS")
            ->check(wholeNumber(1, kMaxTimeoutMs));
        return [operation, a](std::ostream& out, std::ostream& err) {
          return runClient(operation, *a, out, err);
        };
      }};
}

int runClientCommand(ClientOperation operation, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
  return CommandTable::runOne(clientCommand(operation), args, out, err);
}

}  // namespace host
