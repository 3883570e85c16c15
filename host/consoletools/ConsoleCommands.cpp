#include "ConsoleCommands.h"

#include "CommandArgs.h"

#include "console/common/DateText.h"
#include "console/common/Recusa.h"
#include "console/health/SaudeRecurso.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"
#include "console/logsearch/ReexecucaoLog.h"
#include "console/pausa/PausaRecurso.h"
#include "console/reenvio/DocumentosReenvio.h"
#include "console/retencao/RetencaoLog.h"

#include "HostBackend.h"
#include "db/Database.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostSession.h"
#include "webapi/VizodiruRid.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace host {
namespace {

using Json = nlohmann::ordered_json;

const std::set<std::string> kFilterOptions = {"text", "situation", "resource", "api",
                                              "from", "to",        "user"};

std::set<std::string> with(std::set<std::string> base, std::initializer_list<const char*> more) {
  for (const char* m : more) base.insert(m);
  return base;
}

db::DateTime dateOption(const CommandArgs& a, const char* name) {
  const std::string text = *a.value(name);
  const std::optional<db::DateTime> d = db::DateTime::parse(text);
  if (!d)
    throw std::invalid_argument(std::string("--") + name +
                                " takes a date dd/mm/yyyy or \"dd/mm/yyyy hh:mm\"");
  return *d;
}

console::LogSearchCriteria criteria(const CommandArgs& a) {
  console::LogSearchCriteria c;
  c.texto = a.value("text").value_or("");
  c.situacao = a.value("situation").value_or("");
  c.somentePendentes = a.flag("pending");
  if (auto r = a.number("resource")) c.recurso = *r;
  if (auto api = a.number("api")) c.api = *api;
  if (a.value("from")) c.inicio = dateOption(a, "from");
  if (a.value("to")) c.fim = dateOption(a, "to");
  return c;
}

long long requiredResource(const CommandArgs& a) {
  const std::optional<long long> r = a.number("resource");
  if (!r) throw std::invalid_argument("--resource N is required");
  return *r;
}

std::string orEmpty(const std::optional<db::DateTime>& d) { return console::dateText(d); }

Json dateJson(const std::optional<db::DateTime>& d) {
  return d ? Json(console::dateText(d)) : Json(nullptr);
}

void print(std::ostream& out, const Json& j) {
  out << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

// Opens the folder as the chosen user and runs `body`; maps the failures to exit codes.
int run(const std::vector<std::string>& args, const std::set<std::string>& valued,
        const std::set<std::string>& flags, const char* usage, std::ostream& err,
        const std::function<void(const CommandArgs&, db::Connection&)>& body) {
  std::optional<CommandArgs> a;
  try {
    a.emplace(args, valued, flags);
    // A stand-in folder or, with --server, a PostgreSQL server's address.
    auto database = HostBackend::open(a->folder());
    auto session = database->connect(a->value("user").value_or(hostdb::DemoData::kAdminUser));
    body(*a, *session);
    return 0;
  } catch (const std::invalid_argument& e) {
    err << "ic-host: " << e.what() << "\nusage: ic-host " << usage << "\n";
    return 2;
  } catch (const console::Recusa& e) {
    err << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 1;
  }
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
    } catch (const std::exception& e) {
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

}  // namespace

int runLogSearchCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return run(
      args, with(kFilterOptions, {"limit"}), {"pending", "json"},
      "log-search DIR [--text T] [--situation S] [--pending] [--resource N] [--api N] [--from D] [--to D] "
      "[--limit N] [--user U] [--json]",
      err, [&](const CommandArgs& a, db::Connection& c) {
        console::LogSearchCriteria crit = criteria(a);
        crit.comDocumentos = false;
        crit.limite = int(a.number("limit").value_or(100));
        const console::LogSearchResult r = console::LogSearch::run(c, crit);
        if (a.flag("json")) {
          std::ostringstream rows;
          console::LogExport::write(rows, r.rows, console::LogExport::Format::Json, false);
          Json j = {{"entries", Json::parse(rows.str())}, {"truncated", r.truncated}};
          print(out, j);
          return;
        }
        for (const auto& row : r.rows)
          out << row.id << "\t" << console::dateText(row.criacao) << "\t" << row.nomeApi << "\t"
              << row.nomeRecurso << "\t" << row.situacao << (row.pendente() ? " (pendente)" : "")
              << "\t" << row.chave << "\n";
        out << r.rows.size() << (r.rows.size() == 1 ? " entry" : " entries")
            << (r.truncated ? " (more match: raise --limit or narrow the search)" : "") << "\n";
      });
}

int runLogExportCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return run(
      args, with(kFilterOptions, {"format", "out"}), {"pending", "documents"},
      "log-export DIR --format csv|json [--documents] [--text T] [--situation S] [--pending] [--resource N] "
      "[--api N] [--from D] [--to D] [--out FILE] [--user U]",
      err, [&](const CommandArgs& a, db::Connection& c) {
        const std::string format = a.value("format").value_or("");
        if (format != "csv" && format != "json")
          throw std::invalid_argument("--format takes csv or json");
        console::LogSearchCriteria crit = criteria(a);
        crit.limite = 0;
        crit.comDocumentos = a.flag("documents");
        const auto rows = console::LogSearch::run(c, crit).rows;
        const auto f =
            format == "csv" ? console::LogExport::Format::Csv : console::LogExport::Format::Json;
        if (auto file = a.value("out")) {
          console::LogExport::writeFile(*file, rows, f, a.flag("documents"));
          err << rows.size() << " entries written to " << *file << "\n";
        } else {
          console::LogExport::write(out, rows, f, a.flag("documents"));
        }
      });
}

int runHealthCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, {"resource", "user"}, {"json"}, "health DIR [--resource N] [--user U] [--json]",
             err, [&](const CommandArgs& a, db::Connection& c) {
               std::optional<int64_t> only;
               if (auto r = a.number("resource")) only = *r;
               const auto list = console::SaudeRecursos::ler(c, only);
               if (only && list.empty())
                 throw console::Recusa("Recurso " + std::to_string(*only) + " não encontrado.");
               if (a.flag("json")) {
                 Json j = Json::array();
                 for (const auto& s : list)
                   j.push_back({{"ID_INTEGRACAO_RECURSO", s.recurso},
                                {"RECURSO", s.nomeRecurso},
                                {"API", s.nomeApi},
                                {"MARCA", console::SaudeRecursos::nomeMarca(s.marca)},
                                {"MOTIVO", s.motivo},
                                {"ULTIMO_SUCESSO", dateJson(s.ultimoSucesso)},
                                {"ULTIMA_FALHA", dateJson(s.ultimaFalha)},
                                {"FALHAS_SEGUIDAS", s.falhasSeguidas},
                                {"PENDENTES", s.pendentes},
                                {"PENDENCIA_MAIS_ANTIGA", dateJson(s.pendenteMaisAntiga)},
                                {"IDADE_PENDENCIA", s.idadePendencia},
                                {"JOB_PARADO", s.jobParado},
                                {"PAUSADO", s.pausado}});
                 print(out, j);
                 return;
               }
               for (const auto& s : list)
                 out << s.recurso << "\t" << console::SaudeRecursos::nomeMarca(s.marca) << "\t"
                     << s.nomeApi << "\t" << s.nomeRecurso << "\tsucesso "
                     << orEmpty(s.ultimoSucesso) << "\tfalha " << orEmpty(s.ultimaFalha)
                     << "\tseguidas " << s.falhasSeguidas << "\tpendentes " << s.pendentes << "\t"
                     << s.motivo << "\n";
             });
}

int runPauseCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, {"resource", "reason", "user"}, {"json"},
             "pause DIR --resource N --reason TEXT [--user U] [--json]", err,
             [&](const CommandArgs& a, db::Connection& c) {
               const long long r = requiredResource(a);
               console::PausaRecurso::pausar(c, r, a.value("reason").value_or(""));
               const auto p = console::PausaRecurso::ler(c, r);
               if (a.flag("json"))
                 print(out, {{"ID_INTEGRACAO_RECURSO", r},
                             {"PAUSADO", true},
                             {"USUARIO", p->usuario},
                             {"DATA_PAUSA", dateJson(p->quando)},
                             {"MOTIVO", p->motivo}});
               else out << console::PausaRecurso::descricao(*p) << "\n";
             });
}

int runResumeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, {"resource", "user"}, {"json"}, "resume DIR --resource N [--user U] [--json]",
             err, [&](const CommandArgs& a, db::Connection& c) {
               const long long r = requiredResource(a);
               console::PausaRecurso::retomar(c, r);
               if (a.flag("json")) print(out, {{"ID_INTEGRACAO_RECURSO", r}, {"PAUSADO", false}});
               else out << "Recurso " << r << " retomado.\n";
             });
}

int runHistoryCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return run(args, {"resource", "user"}, {"json"}, "history DIR --resource N [--user U] [--json]",
             err, [&](const CommandArgs& a, db::Connection& c) {
               const long long r = requiredResource(a);
               const auto list = console::HistoricoRecurso::ler(c, r);
               if (a.flag("json")) {
                 Json j = Json::array();
                 for (const auto& h : list)
                   j.push_back({{"DATA_ACAO", dateJson(h.quando)},
                                {"USUARIO", h.usuario},
                                {"ACAO", h.acao},
                                {"DETALHE", h.detalhe}});
                 print(out, j);
                 return;
               }
               for (const auto& h : list)
                 out << orEmpty(h.quando) << "\t" << h.usuario << "\t" << h.acao << "\t"
                     << h.detalhe << "\n";
             });
}

int runReexecuteCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return run(args, {"ids", "user"}, {"json"}, "reexecute DIR --ids N,N,... [--user U] [--json]",
             err, [&](const CommandArgs& a, db::Connection& c) {
               std::vector<int64_t> ids;
               const std::string list = a.value("ids").value_or("");
               size_t start = 0;
               while (start < list.size()) {
                 const size_t comma = std::min(list.find(',', start), list.size());
                 const std::string item = list.substr(start, comma - start);
                 size_t used = 0;
                 long long id = 0;
                 try {
                   id = std::stoll(item, &used);
                 } catch (const std::exception&) {
                   used = 0;
                 }
                 if (used == 0 || used != item.size())
                   throw std::invalid_argument("--ids takes whole numbers separated by commas");
                 ids.push_back(id);
                 start = comma + 1;
               }
               if (ids.empty()) throw std::invalid_argument("--ids N,N,... is required");
               const auto set = console::ReexecucaoLog::congelar(c, ids);
               ApiClient client(c, err, "re-sends skipped: ");
               const auto results = console::ReexecucaoLog::executar(c, set, client.get());
               if (a.flag("json")) {
                 Json counts = Json::object();
                 for (const auto& [name, n] : console::ReexecucaoLog::porRecurso(set))
                   counts[name] = n;
                 Json entries = Json::array();
                 for (const auto& r : results)
                   entries.push_back({{"ID_INTEGRACAO_LOG", r.id},
                                      {"RECURSO", r.nomeRecurso},
                                      {"EXECUTADA", r.executada},
                                      {"RESOLVE", r.resolve},
                                      {"REENVIO", r.reenvio},
                                      {"PENDENTE", r.pendente}});
                 print(out, {{"porRecurso", counts}, {"entradas", entries}});
                 return;
               }
               out << console::ReexecucaoLog::resumo(set) << "\n";
               for (const auto& r : results) out << r.texto() << "\n";
             });
}

int runRetentionCommand(const std::vector<std::string>& args, std::ostream& out,
                        std::ostream& err) {
  return run(
      args, {"api", "days", "user"}, {"keep-all", "run", "schedule", "json"},
      "retention DIR [--api N (--days D | --keep-all)] [--run] [--schedule] [--user U] [--json]",
      err, [&](const CommandArgs& a, db::Connection& c) {
        const std::optional<long long> api = a.number("api");
        const std::optional<long long> days = a.number("days");
        if (api.has_value() == !(days || a.flag("keep-all")) || (days && a.flag("keep-all")))
          throw std::invalid_argument("--api N goes with one of --days D and --keep-all");
        if (api)
          console::RetencaoLog::definir(c, *api,
                                        days ? std::optional<int>(int(*days)) : std::nullopt);
        Json j = Json::object();
        if (a.flag("schedule")) j["JOB"] = console::RetencaoLog::agendar(c);
        if (a.flag("run")) j["REMOVIDAS"] = console::RetencaoLog::limpar(c);
        Json apis = Json::array();
        for (const auto& r : console::RetencaoLog::ler(c))
          apis.push_back({{"ID_INTEGRACAO_API", r.api},
                          {"API", r.nome},
                          {"DIAS_RETENCAO", r.dias ? Json(*r.dias) : Json(nullptr)}});
        j["APIS"] = apis;
        if (a.flag("json")) {
          print(out, j);
          return;
        }
        for (const auto& r : apis)
          out << r["ID_INTEGRACAO_API"].get<int64_t>() << "\t" << r["API"].get<std::string>()
              << "\t"
              << (r["DIAS_RETENCAO"].is_null()
                      ? std::string("mantém tudo")
                      : std::to_string(r["DIAS_RETENCAO"].get<int>()) + " dias")
              << "\n";
        if (j.contains("JOB")) out << "job " << j["JOB"].get<int64_t>() << "\n";
        if (j.contains("REMOVIDAS")) out << j["REMOVIDAS"].get<int64_t>() << " entries removed\n";
      });
}

int runResendDiffCommand(const std::vector<std::string>& args, std::ostream& out,
                         std::ostream& err) {
  return run(
      args, {"id", "user"}, {"json"}, "resend-diff DIR --id N [--user U] [--json]", err,
      [&](const CommandArgs& a, db::Connection& c) {
        const std::optional<long long> id = a.number("id");
        if (!id) throw std::invalid_argument("--id N is required");
        ApiClient client(c, err, "");
        const console::DocumentosReenvio r =
            console::DocumentosReenvio::montar(c, client.get(), *id);
        if (!a.flag("json")) {
          out << "Log " << r.id << " (" << r.nomeRecurso << ", " << r.identificador
              << "): " << r.resumo() << "\n"
              << r.unificada();
          return;
        }
        Json linhas = Json::array();
        for (const console::LinhaComparada& l : r.linhas) {
          if (l.tipo == console::LinhaComparada::Tipo::Igual) continue;
          const auto lado = [](int indice, const std::vector<std::string>& texto) {
            return indice < 0 ? Json(nullptr) : Json(texto[size_t(indice)]);
          };
          linhas.push_back({{"tipo", tipoTexto(l.tipo)},
                            {"linhaEnviado", l.esquerda < 0 ? Json(nullptr) : Json(l.esquerda + 1)},
                            {"enviado", lado(l.esquerda, r.enviado)},
                            {"linhaReenvio", l.direita < 0 ? Json(nullptr) : Json(l.direita + 1)},
                            {"reenvio", lado(l.direita, r.reenvio)}});
        }
        print(out, {{"ID_INTEGRACAO_LOG", r.id},
                    {"RECURSO", r.nomeRecurso},
                    {"IDENTIFICADOR", r.identificador},
                    {"iguais", r.diferencas() == 0},
                    {"diferencas", r.diferencas()},
                    {"linhas", linhas}});
      });
}

}  // namespace host
