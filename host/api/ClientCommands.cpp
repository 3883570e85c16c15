/*
 * Runs one client operation from a command line. The arguments are parsed and checked first, then
 * the database folder is opened, a session is connected and the client works through that session.
 * With --serve a demo server runs in the same process during the call, and the requests it
 * received are listed after the result. UsageError marks a wrong command line and leads to the
 * usage text and exit code 2 even when it is raised late, as for a bad date.
 */
#include "ClientCommands.h"

#include "CatalogueApi.h"
#include "DemoApiServer.h"
#include "HostBackend.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "webapi/VizodiruRid.h"

#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>

namespace host {
namespace {

// A type of its own, so that runClientCommand can tell a mistyped argument from a failure of the
// database or the API.
struct UsageError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct CommandLine {
  std::vector<std::string> positional;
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

// A whole number from 1 to `max`, written in plain digits: no sign, fraction, exponent, "nan" or
// "inf", which would otherwise reach the client as ids that no row has.
long long wholeNumber(const std::string& text, const std::string& what, long long max) {
  long long v = 0;
  // from_chars alone would take a minus sign and stop quietly at a later character that is no
  // digit. This test refuses "-5" and "12.5", while ec reports a number too big for long long.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (!digits || ec != std::errc() || end != text.data() + text.size() || v < 1 || v > max)
    throw UsageError(what + " must be a whole number from 1 to " + std::to_string(max) + ", got '" +
                     text + "'");
  return v;
}

CommandLine parse(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError(a + " expects a value");
      return args[++i];
    };
    if (a == "--excluir" || a == "--delete") c.excluir = true;
    else if (a == "--serve") c.serve = true;
    else if (a == "--user") c.user = value();
    else if (a == "--timeout")
      c.timeoutMs = static_cast<long>(wholeNumber(value(), "--timeout", kMaxTimeoutMs));
    else if (a.rfind("--", 0) == 0) throw UsageError("unknown option '" + a + "'");
    else c.positional.push_back(a);
  }
  return c;
}

// Names the id in error messages as the usage text does. The schedule has no id argument, so it
// gets the plain "ID".
const char* idName(ClientOperation operation) {
  switch (operation) {
    case ClientOperation::PesagensAbate: return "ID_LOTE";
    case ClientOperation::RecebimentoGado: return "ID_ORDEM";
    case ClientOperation::ResolverIntegracao: return "ID_LOG";
    case ClientOperation::EscalaAbate: break;
  }
  return "ID";
}

double id(const std::string& text, const char* what) {
  // kMaxId is below 2^53 (9007199254740992), so the conversion to double loses nothing.
  return double(wholeNumber(text, what, kMaxId));
}

// dd/mm/yyyy, or hoje / ontem / amanha by the database server's clock.
db::DateTime slaughterDate(const std::string& text, db::Connection& session) {
  const double today =
      db::queryValue(session, {"SELECT TRUNC(SYSDATE) FROM DUAL", {}}).toDateTime().days();
  // TRUNC has removed the time of day and DateTime counts in days, so adding or taking 1 gives the
  // neighbouring date.
  if (text == "hoje") return db::DateTime(today);
  if (text == "ontem") return db::DateTime(today - 1);
  if (text == "amanha" || text == "amanhã") return db::DateTime(today + 1);
  if (auto d = db::DateTime::parse(text)) return d->date();
  throw UsageError("the slaughter date must be dd/mm/yyyy, hoje, ontem or amanha; got '" + text +
                   "'");
}

void print(const webapi::TResultado& r, std::ostream& out) {
  // An empty situacaoIntegracao is the sign that no exchange took place; runClientCommand reads it
  // the same way for the exit code.
  if (r.situacaoIntegracao.empty())
    out << "Nothing was sent or logged: the production line does not use the API, or the API, "
           "the resource or the log entry is not there.\n";
  out << "result:             " << (r.result ? "true" : "false") << "\n"
      << "situacaoIntegracao: " << r.situacaoIntegracao << "\n"
      << "mensagemRetorno:    " << r.mensagemRetorno << "\n"
      << "jsonRetorno:        " << r.jsonRetorno << "\n"
      << "jsonEnvio:\n"
      << r.jsonEnvio << (r.jsonEnvio.empty() ? "" : "\n");
}

}  // namespace

std::string clientCommandUsage(ClientOperation operation) {
  const std::string common = " [--user NAME] [--serve] [--timeout MS]";
  switch (operation) {
    case ClientOperation::EscalaAbate:
      return "DIR DATE [--excluir]" + common +
             "  sends (or deletes) the slaughter schedule of a day";
    case ClientOperation::PesagensAbate:
      return "DIR ID_LOTE DATE [--excluir]" + common +
             "  sends (or deletes) a lot's carcass weighings";
    case ClientOperation::RecebimentoGado:
      return "DIR ID_ORDEM [--excluir]" + common +
             "  sends (or deletes) a purchase order's cattle receiving";
    case ClientOperation::ResolverIntegracao:
      return "DIR ID_LOG" + common + "  re-sends a logged exchange with the current data";
  }
  return {};
}

int runClientCommand(ClientOperation operation, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err) {
  CommandLine cmd;
  try {
    cmd = parse(args);
    // DIR, ID_LOTE and DATE for the weighings; DIR and one more for the others.
    const size_t expected = operation == ClientOperation::PesagensAbate ? 3 : 2;
    if (cmd.positional.size() != expected) throw UsageError("wrong number of arguments");
    if (operation == ClientOperation::ResolverIntegracao && cmd.excluir)
      throw UsageError("--excluir does not apply to resolverIntegracao");
    // Called for its check alone, so that a bad id is refused before the database is opened. The
    // date has to wait, as hoje and the like need the database's clock.
    if (operation != ClientOperation::EscalaAbate) id(cmd.positional[1], idName(operation));
  } catch (const std::exception& e) {
    err << e.what() << "\nusage: ic-host COMMAND " << clientCommandUsage(operation) << "\n";
    return 2;
  }

  try {
    auto hostDb = HostBackend::open(cmd.positional[0]);
    auto session = hostDb->connect(cmd.user);
    db::Database database("Data_Base");
    // session keeps the ownership. It is declared before database and client, so it is destroyed
    // after them.
    database.adopt(session.get());

    // Optionally the demo API where the catalogue points, for the length of the command.
    std::unique_ptr<DemoApiServer> server;
    if (cmd.serve) {
      CatalogueApi api = readCatalogueApi(*session);
      server = std::make_unique<DemoApiServer>(
          DemoApiServer::Options{"127.0.0.1", api.port, api.user, api.password});
      server->start();
      out << "Demo slaughter-data API serving " << server->baseUrl() << "\n";
    }

    webapi::tVizodiruRid client(database);
    if (cmd.timeoutMs > 0) client.setReadTimeoutMs(cmd.timeoutMs);
    const webapi::tOperacao op = cmd.excluir ? webapi::tDelete : webapi::tInsere;
    webapi::TResultado r;
    int code = 0;
    try {
      switch (operation) {
        case ClientOperation::EscalaAbate:
          r = client.integrarEscalaAbate(slaughterDate(cmd.positional[1], *session), op);
          break;
        case ClientOperation::PesagensAbate:
          r = client.integrarPesagensAbate(id(cmd.positional[1], idName(operation)),
                                           slaughterDate(cmd.positional[2], *session), op);
          break;
        case ClientOperation::RecebimentoGado:
          r = client.integrarRecebimentoGado(id(cmd.positional[1], idName(operation)), op);
          break;
        case ClientOperation::ResolverIntegracao:
          r = client.resolverIntegracao(id(cmd.positional[1], idName(operation)));
          break;
      }
      print(r, out);
      // Nothing to send counts as success: 0 for a true result or an empty situacaoIntegracao, 1
      // for the rest.
      code = r.result || r.situacaoIntegracao.empty() ? 0 : 1;
    } catch (const UsageError&) {
      // A bad date is raised inside this try; passing it on gives the usage text and code 2 below.
      // A running demo server is then stopped by its destructor.
      throw;
    } catch (const std::exception& e) {
      err << "Erro: " << e.what() << "\n";
      // No return here: the requests that reached the demo server are still listed below, which
      // shows how far a failed exchange got.
      code = 1;
    }
    if (server) {
      for (const auto& req : server->received())
        out << "Demo API received: " << req.method << " " << req.target << " (" << req.body.size()
            << " bytes, " << (req.authorized ? "authorized" : "refused") << ")\n";
      server->stop();
    }
    return code;
  } catch (const UsageError& e) {
    err << e.what() << "\nusage: ic-host COMMAND " << clientCommandUsage(operation) << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
}

}  // namespace host
