// The console's commands on the integration log: search, export, execute again, compare a
// re-send, retention.
#include "ConsoleCommand.h"
#include "ConsoleCommands.h"
#include "ExitCode.h"

#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/ReexecucaoLog.h"
#include "console/reenvio/DocumentosReenvio.h"
#include "console/retencao/RetencaoLog.h"

#include "db/Database.h"
#include "db/Error.h"
#include "webapi/VizodiruRid.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>

namespace host {
namespace {

using Json = nlohmann::ordered_json;

struct Filters {
  std::string text, situation, from, to;
  bool pending = false;
  std::optional<long long> resource, api;
};

void addFilters(CLI::App& app, Filters& f) {
  app.add_option("--text", f.text, "text inside the documents and the message")->type_name("T");
  app.add_option("--situation", f.situation, "the situation, as the log records it")
      ->type_name("S")
      ->check(CLI::IsMember(console::LogSearch::situacoes()));
  app.add_flag("--pending", f.pending, "only entries that wait to be resolved");
  addResource(app, f.resource, "only the entries of this resource");
  app.add_option("--api", f.api, "only the entries of this API")
      ->type_name("N")
      ->check(wholeNumber(1));
  app.add_option("--from", f.from, "logged from (dd/mm/yyyy or \"dd/mm/yyyy hh:mm\")")
      ->check(dateText());
  app.add_option("--to", f.to, "logged up to (dd/mm/yyyy or \"dd/mm/yyyy hh:mm\")")
      ->check(dateText());
}

console::LogSearchCriteria criteria(const Filters& f, db::Connection& c) {
  if (f.resource) requireResource(c, *f.resource);
  console::LogSearchCriteria crit;
  crit.texto = f.text;
  crit.situacao = f.situation;
  crit.somentePendentes = f.pending;
  if (f.resource) crit.recurso = *f.resource;
  if (f.api) crit.api = *f.api;
  if (!f.from.empty()) crit.inicio = db::DateTime::parse(f.from);
  if (!f.to.empty()) crit.fim = db::DateTime::parse(f.to);
  return crit;
}

// The slaughter-data API's client over the command's session, which it reaches through the
// database name the library uses; without one (a bad catalogue URL) `get()` is nullptr and the
// reason went to `err`.
class ApiClient {
public:
  ApiClient(db::Connection& c, std::ostream& err, const char* without) : database_("Data_Base") {
    database_.adopt(&c);
    try {
      client_ = std::make_unique<webapi::tVizodiruRid>(database_);
    } catch (const db::Error& e) {
      err << without << e.what() << "\n";
    } catch (const webapi::EVizodiruRid& e) {
      err << without << e.what() << "\n";
    }
  }
  webapi::tVizodiruRid* get() const { return client_.get(); }

private:
  db::Database database_;
  std::unique_ptr<webapi::tVizodiruRid> client_;
};

const char* tipoTexto(console::LinhaComparada::Tipo t) {
  using T = console::LinhaComparada::Tipo;
  return t == T::Alterada   ? "alterada"
         : t == T::Removida ? "removida"
         : t == T::Inserida ? "inserida"
                            : "igual";
}

// Every id must name an entry the user sees: a mistyped id stops the command before any entry
// runs.
void requireEntries(const std::vector<int64_t>& ids,
                    const std::vector<console::EntradaReexecucao>& found) {
  std::set<int64_t> seen;
  for (const auto& e : found) seen.insert(e.id);
  std::string missing;
  int count = 0;
  for (int64_t id : ids)
    if (!seen.count(id)) {
      missing += (count++ ? ", " : "") + std::to_string(id);
      seen.insert(id);
    }
  if (count == 1) throw console::Recusa("Registro de log " + missing + " não encontrado.");
  if (count > 1) throw console::Recusa("Registros de log " + missing + " não encontrados.");
}

}  // namespace

Command logSearchCommand() {
  return consoleCommand(
      "log-search", "searches the integration log of every resource", true,
      [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto f = std::make_shared<Filters>();
        auto limit = std::make_shared<int>(100);
        addFilters(app, *f);
        app.add_option("--limit", *limit, "the newest entries shown at most (100)")
            ->type_name("N")
            ->check(wholeNumber(1, INT_MAX));
        return [&s, f, limit](db::Connection& c, std::ostream& out, std::ostream&) {
          console::LogSearchCriteria crit = criteria(*f, c);
          crit.comDocumentos = false;
          crit.limite = *limit;
          const console::LogSearchResult r = console::LogSearch::run(c, crit);
          if (s.json) {
            std::ostringstream rows;
            console::LogExport::write(rows, r.rows, console::LogExport::Format::Json, false);
            printJson(out, {{"entries", Json::parse(rows.str())}, {"truncated", r.truncated}});
            return ExitCode::Done;
          }
          for (const auto& row : r.rows)
            out << row.id << "\t" << console::dateText(row.criacao) << "\t" << row.nomeApi << "\t"
                << row.nomeRecurso << "\t" << row.situacao << (row.pendente() ? " (pendente)" : "")
                << "\t" << row.chave << "\n";
          out << r.rows.size() << (r.rows.size() == 1 ? " entry" : " entries")
              << (r.truncated ? " (more match: raise --limit or narrow the search)" : "") << "\n";
          return ExitCode::Done;
        };
      });
}

Command logExportCommand() {
  struct Export {
    Filters filters;
    std::string format, file;
    bool documents = false;
  };
  return consoleCommand(
      "log-export", "exports log entries as CSV or JSON, with the filters of log-search", false,
      [](CLI::App& app, const ConsoleSession&) -> ConsoleBody {
        auto e = std::make_shared<Export>();
        app.add_option("--format", e->format, "csv or json")
            ->required()
            ->check(CLI::IsMember({"csv", "json"}));
        app.add_flag("--documents", e->documents, "with the documents sent and returned");
        addFilters(app, e->filters);
        app.add_option("--out", e->file, "writes the file (replaced only once written whole)")
            ->type_name("FILE");
        return [e](db::Connection& c, std::ostream& out, std::ostream& err) {
          console::LogSearchCriteria crit = criteria(e->filters, c);
          crit.comDocumentos = e->documents;
          // Each entry is written as it is read.
          const console::LogExport::Source entries =
              [&c, &crit](const console::LogSearchVisitor& write) {
                console::LogSearch::percorrer(c, crit, write);
              };
          const auto f = e->format == "csv" ? console::LogExport::Format::Csv
                                            : console::LogExport::Format::Json;
          if (!e->file.empty()) {
            const int64_t n = console::LogExport::writeFileFrom(e->file, entries, f, e->documents);
            err << n << " entries written to " << e->file << "\n";
          } else {
            console::LogExport::writeFrom(out, entries, f, e->documents);
          }
          return ExitCode::Done;
        };
      });
}

Command reexecuteCommand() {
  return consoleCommand(
      "reexecute",
      "executes log entries again: without --yes only shows what would run (exit 3 when one "
      "fails)",
      true, [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto ids = std::make_shared<std::vector<int64_t>>();
        auto yes = std::make_shared<bool>(false);
        app.add_option("--ids", *ids, "the log entries' ids")
            ->type_name("N,N,...")
            ->required()
            ->delimiter(',')
            ->allow_extra_args(false)
            ->check(wholeNumber(1));
        app.add_flag("--yes", *yes, "runs them; without it nothing is sent or written");
        return [&s, ids, yes](db::Connection& c, std::ostream& out, std::ostream& err) {
          auto set = console::ReexecucaoLog::congelar(c, *ids);
          requireEntries(*ids, set);
          ApiClient client(c, err, "re-sends skipped: ");
          const auto plan = console::ReexecucaoLog::planejar(std::move(set), client.get());
          const auto results = *yes ? console::ReexecucaoLog::executar(c, plan, client.get())
                                    : std::vector<console::ResultadoReexecucao>();
          const bool anyFailed =
              std::any_of(results.begin(), results.end(), [](const auto& r) { return r.falhou(); });
          const int code = anyFailed ? ExitCode::RunWithFailures : ExitCode::Done;
          if (s.json) {
            Json counts = Json::object();
            for (const auto& [name, n] : plan.porRecurso()) counts[name] = n;
            Json skipped = Json::array();
            for (const auto& i : plan.ignoradas)
              skipped.push_back(
                  {{"ID_INTEGRACAO_LOG", i.id}, {"RECURSO", i.nomeRecurso}, {"MOTIVO", i.detalhe}});
            Json entries = Json::array();
            for (const auto& r : results)
              entries.push_back({{"ID_INTEGRACAO_LOG", r.id},
                                 {"RECURSO", r.nomeRecurso},
                                 {"RESOLVE", r.resolve},
                                 {"REENVIO", r.reenvio},
                                 {"FALHA", r.falha},
                                 {"INFORMACOES_TECNICAS", r.tecnico},
                                 {"PENDENTE", r.pendente}});
            printJson(out, {{"executada", *yes},
                            {"porRecurso", counts},
                            {"ignorados", skipped},
                            {"entradas", entries}});
            return code;
          }
          out << plan.resumo() << "\n";
          if (!*yes) {
            out << "Nada foi executado: repita com --yes para executar.\n";
            return ExitCode::Done;
          }
          for (const auto& r : results) out << r.texto() << "\n";
          const std::string technical = console::ReexecucaoLog::informacoesTecnicas(results);
          if (!technical.empty()) out << "\nInformações técnicas:\n" << technical << "\n";
          return code;
        };
      });
}

Command retentionCommand() {
  struct Retention {
    std::optional<long long> api;
    std::optional<int> days;
    bool keepAll = false, run = false, schedule = false;
  };
  return consoleCommand(
      "retention", "log retention per API: sets it, schedules or runs the removal", true,
      [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto r = std::make_shared<Retention>();
        CLI::Option* api = app.add_option("--api", r->api, "the API whose retention is set")
                               ->type_name("N")
                               ->check(wholeNumber(1));
        CLI::Option* days = app.add_option("--days", r->days, "keeps this many days of its log")
                                ->type_name("D")
                                ->check(wholeNumber(1, INT_MAX))
                                ->needs(api);
        app.add_flag("--keep-all", r->keepAll, "keeps its whole log")->needs(api)->excludes(days);
        app.add_flag("--run", r->run, "removes what is past its retention now");
        app.add_flag("--schedule", r->schedule, "schedules the daily removal job");
        return [&s, r](db::Connection& c, std::ostream& out, std::ostream&) {
          if (r->api && !r->days && !r->keepAll)
            usageError("--api N goes with one of --days D and --keep-all");
          if (r->api) console::RetencaoLog::definir(c, *r->api, r->days);
          Json j = Json::object();
          if (r->schedule) j["JOB"] = console::RetencaoLog::agendar(c);
          if (r->run) j["REMOVIDAS"] = console::RetencaoLog::limpar(c);
          Json apis = Json::array();
          for (const auto& a : console::RetencaoLog::ler(c))
            apis.push_back({{"ID_INTEGRACAO_API", a.api},
                            {"API", a.nome},
                            {"DIAS_RETENCAO", a.dias ? Json(*a.dias) : Json(nullptr)}});
          j["APIS"] = apis;
          if (s.json) {
            printJson(out, j);
            return ExitCode::Done;
          }
          for (const auto& a : apis)
            out << a["ID_INTEGRACAO_API"].get<int64_t>() << "\t" << a["API"].get<std::string>()
                << "\t"
                << (a["DIAS_RETENCAO"].is_null()
                        ? std::string("mantém tudo")
                        : std::to_string(a["DIAS_RETENCAO"].get<int>()) + " dias")
                << "\n";
          if (j.contains("JOB")) out << "job " << j["JOB"].get<int64_t>() << "\n";
          if (j.contains("REMOVIDAS")) out << j["REMOVIDAS"].get<int64_t>() << " entries removed\n";
          return ExitCode::Done;
        };
      });
}

Command resendDiffCommand() {
  return consoleCommand(
      "resend-diff", "the document a log entry sent against the one a re-send would build now",
      true, [](CLI::App& app, const ConsoleSession& s) -> ConsoleBody {
        auto id = std::make_shared<long long>(0);
        app.add_option("--id", *id, "the log entry's id")
            ->type_name("N")
            ->required()
            ->check(wholeNumber(1));
        return [&s, id](db::Connection& c, std::ostream& out, std::ostream& err) {
          ApiClient client(c, err, "");
          const console::DocumentosReenvio r =
              console::DocumentosReenvio::montar(c, client.get(), *id);
          if (!s.json) {
            out << "Log " << r.id << " (" << r.nomeRecurso << ", " << r.identificador
                << "): " << r.resumo() << "\n"
                << r.unificada();
            return ExitCode::Done;
          }
          Json linhas = Json::array();
          for (const console::LinhaComparada& l : r.linhas) {
            if (l.tipo == console::LinhaComparada::Tipo::Igual) continue;
            const auto lado = [](int indice, const std::vector<std::string>& texto) {
              return indice < 0 ? Json(nullptr) : Json(texto[size_t(indice)]);
            };
            linhas.push_back(
                {{"tipo", tipoTexto(l.tipo)},
                 {"linhaEnviado", l.esquerda < 0 ? Json(nullptr) : Json(l.esquerda + 1)},
                 {"enviado", lado(l.esquerda, r.enviado)},
                 {"linhaReenvio", l.direita < 0 ? Json(nullptr) : Json(l.direita + 1)},
                 {"reenvio", lado(l.direita, r.reenvio)}});
          }
          printJson(out, {{"ID_INTEGRACAO_LOG", r.id},
                          {"RECURSO", r.nomeRecurso},
                          {"IDENTIFICADOR", r.identificador},
                          {"iguais", r.diferencas() == 0},
                          {"diferencas", r.diferencas()},
                          {"linhas", linhas}});
          return ExitCode::Done;
        };
      });
}

}  // namespace host
