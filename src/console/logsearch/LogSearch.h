#pragma once
// The log search: integration log entries of every resource the user may see, chosen by text
// inside the sent and returned documents and the message, by situation, by resource, by API and
// by a range of creation times. Used by the search window, the log viewer's search box, the
// export and `ic-host log-search`.
//
// The text is looked up in KOVRA_MAT.INTEGRACAO_LOG_TEXTO (the entries' documents folded by
// db::TextFolding, kept by the database as entries are written), so a text of three characters
// or more answers from its index. Within a period of few entries the entries' own texts are
// folded by TEXTO_PESQUISA and compared instead. The match ignores letter case and accents
// ("AÇÃO" finds "acao"); `%` and `_` in the text are plain characters.
//
//   console::LogSearchCriteria c;
//   c.texto = "lote 4005";
//   c.inicio = db::DateTime::fromCivil({2024, 5, 1, 0, 0, 0, 0});
//   console::LogSearchResult r = console::LogSearch::run(connection, c);

#include "console/common/LogRules.h"

#include "db/Connection.h"
#include "db/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace console {

struct LogSearchCriteria {
  std::string texto;               // inside JSON_ENVIO, JSON_RETORNO or MENSAGEM_RETORNO
  std::string situacao;            // SITUACAO exactly; empty: any
  bool somentePendentes = false;   // failed and not yet resolved (RESOLVE_INTEGRACAO 1, no resolve)
  std::optional<int64_t> recurso;  // ID_INTEGRACAO_RECURSO
  std::optional<int64_t> api;      // ID_INTEGRACAO_API
  std::optional<db::DateTime> inicio;  // DATA_CRIACAO_LOG at or after
  std::optional<db::DateTime> fim;     // DATA_CRIACAO_LOG at or before
  std::vector<int64_t> ids;            // only these entries; empty: no restriction
  int limite = 1000;                   // the newest entries read at most; 0: every one
  bool comDocumentos = true;           // read JSON_ENVIO and JSON_RETORNO
};

struct LogSearchRow {
  int64_t id = 0;
  int64_t recurso = 0;
  std::string nomeRecurso;
  int64_t api = 0;
  std::string nomeApi;
  std::optional<db::DateTime> criacao;
  std::string situacao;
  std::string identificador;
  std::string chave;  // CHAVE_CARACTER when set, else CHAVE
  int resolve = 0;
  std::optional<int64_t> idResolve;
  std::string informacoes;
  std::string mensagem;
  std::string jsonEnvio;
  std::string jsonRetorno;

  // Failed and waiting to be resolved: painted in the error colour.
  bool pendente() const { return logRules::pending(std::to_string(resolve), !idResolve); }
  // Adjusted by a later resolve.
  bool ajustada() const { return resolve == 0 && idResolve.has_value(); }
};

struct LogSearchResult {
  std::vector<LogSearchRow> rows;  // newest first
  bool truncated = false;          // more entries matched than the limit
};

// Takes one entry of a search read one at a time; the row is valid only during the call.
using LogSearchVisitor = std::function<void(const LogSearchRow&)>;

class LogSearch {
public:
  // The statement for the criteria, values bound. Throws db::Error for a start after the end.
  static db::Statement statement(const LogSearchCriteria& criteria);
  static LogSearchResult run(db::Connection& connection, const LogSearchCriteria& criteria);
  // The entries of `ids` that the user may see, in the order of `ids` (the log viewer's list
  // for its export).
  static std::vector<LogSearchRow> entradas(db::Connection& connection,
                                            const std::vector<int64_t>& ids);

  // The export's reads: each entry is handed to `cada` as it is read and then forgotten, so that
  // a million entries hold one. Both return how many entries they handed over.
  // Every entry the criteria find, newest first (the criteria's limit does not apply).
  static int64_t percorrer(db::Connection& connection, const LogSearchCriteria& criteria,
                           const LogSearchVisitor& cada);
  // The entries of `ids` that the user may see, in the order of `ids`.
  static int64_t percorrerEntradas(db::Connection& connection, const std::vector<int64_t>& ids,
                                   const LogSearchVisitor& cada);

  // The situations a user can choose, as the log records them.
  static const std::vector<std::string>& situacoes();
  // The text as the text table holds it: lower case, without accents.
  static std::string folded(const std::string& text);
};

}  // namespace console
