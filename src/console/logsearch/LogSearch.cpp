#include "console/logsearch/LogSearch.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"

#include "db/Error.h"
#include "db/QueryValue.h"
#include "db/TextFolding.h"

#include <functional>
#include <optional>

namespace console {
namespace {

// A text search reads the newest entries first: this many ids at first, ten times more each
// next time, until the entries found pass the limit or the window holds the whole log.
constexpr int64_t kPrimeiraJanela = 20000;

// A period whose entries lie within this many ids is searched by reading the texts of its
// entries (a few tens of megabytes at most) instead of asking the text index, which would list
// every match of the whole log for a common text. The statement itself says which, so neither
// database's planner chooses by its statistics.
constexpr int64_t kFaixaLida = 50000;

// A period of at most this many days is first bounded by the ids of its entries.
constexpr double kDiasComFaixa = 31;

// The ids a text search reads: above `acimaDe` and up to `ate`, where given.
struct FaixaIds {
  std::optional<int64_t> acimaDe;
  std::optional<int64_t> ate;
  bool lerTextos = false;  // compare the entries' own folded texts, not the text index
};

db::Statement montar(const LogSearchCriteria& c, const FaixaIds& faixa);
// A text with the pattern's special characters is searched with a wider pattern, and each row
// it finds is checked against the text as typed.
bool precisaConferir(const LogSearchCriteria& c) {
  return c.texto.find_first_of("%_\\") != std::string::npos;
}
// Reads the entries within `faixa` one at a time into one row handed to `cada` (which may take
// its texts); true when more than the limit matched (the rest are not read).
bool lerCada(db::Connection& connection, const LogSearchCriteria& c, const FaixaIds& faixa,
             const std::function<void(LogSearchRow&)>& cada);
LogSearchResult ler(db::Connection& connection, const LogSearchCriteria& c, const FaixaIds& faixa);
std::optional<FaixaIds> idsDoPeriodo(db::Connection& connection, const LogSearchCriteria& c);
void conferirPeriodo(const LogSearchCriteria& c);

}  // namespace

std::vector<LogSearchRow> LogSearch::entradas(db::Connection& connection,
                                              const std::vector<int64_t>& ids) {
  std::vector<LogSearchRow> ordem;
  percorrerEntradas(connection, ids, [&ordem](const LogSearchRow& r) { ordem.push_back(r); });
  return ordem;
}

int64_t LogSearch::percorrerEntradas(db::Connection& connection, const std::vector<int64_t>& ids,
                                     const LogSearchVisitor& cada) {
  // Oracle takes at most 1000 values in one IN list.
  constexpr size_t kIdsPorConsulta = 500;
  int64_t lidas = 0;
  // The search reads newest first, so each statement takes a run of ids that falls: its rows
  // then come in the order of `ids` and go out as they are read.
  for (size_t inicio = 0; inicio < ids.size();) {
    size_t fim = inicio + 1;
    while (fim < ids.size() && fim - inicio < kIdsPorConsulta && ids[fim] < ids[fim - 1]) ++fim;
    LogSearchCriteria criterios;
    criterios.ids.assign(ids.begin() + long(inicio), ids.begin() + long(fim));
    criterios.limite = 0;
    lidas += percorrer(connection, criterios, cada);
    inicio = fim;
  }
  return lidas;
}

int64_t LogSearch::percorrer(db::Connection& connection, const LogSearchCriteria& criteria,
                             const LogSearchVisitor& cada) {
  LogSearchCriteria c = criteria;
  c.limite = 0;
  FaixaIds faixa;
  if (!c.texto.empty() && (c.inicio || c.fim)) {
    const std::optional<FaixaIds> periodo = idsDoPeriodo(connection, c);
    if (!periodo) return 0;
    faixa = *periodo;
  }
  int64_t lidas = 0;
  lerCada(connection, c, faixa, [&](LogSearchRow& row) {
    cada(row);
    ++lidas;
  });
  return lidas;
}

const std::vector<std::string>& LogSearch::situacoes() {
  static const std::vector<std::string> list = {logRules::kExecutada, logRules::kResolvido,
                                                logRules::kFalha, logRules::kOffline};
  return list;
}

std::string LogSearch::folded(const std::string& text) { return db::TextFolding::fold(text); }

db::Statement LogSearch::statement(const LogSearchCriteria& c) { return montar(c, {}); }

LogSearchResult LogSearch::run(db::Connection& connection, const LogSearchCriteria& c) {
  // A period of a few days bounds the ids read: those of the period's entries, found through the
  // index on the creation time (ids need not follow the times), whose cost follows the entries of
  // the period. A longer period is read from the newest entry down, each entry's time checked.
  conferirPeriodo(c);
  FaixaIds faixa;
  if (c.inicio && c.fim && c.fim->days() - c.inicio->days() <= kDiasComFaixa) {
    const std::optional<FaixaIds> periodo = idsDoPeriodo(connection, c);
    if (!periodo) return {};  // no entry in the period
    faixa = *periodo;
    faixa.lerTextos = *faixa.ate - *faixa.acimaDe <= kFaixaLida;
  }
  if (c.texto.empty() || faixa.lerTextos) return ler(connection, c, faixa);
  // Once a window holds more entries than the limit, the newest `limite` of the range are all in
  // it: every entry outside is older.
  if (c.limite > 0) {
    int64_t ultimo = faixa.ate.value_or(0);
    if (!faixa.ate) {
      const db::Variant maior = db::queryValue(
          connection, {"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}});
      ultimo = maior.isNull() ? 0 : maior.toInt();
    }
    const int64_t primeiro = faixa.acimaDe.value_or(0);
    for (int64_t janela = kPrimeiraJanela; ultimo - janela > primeiro; janela *= 10) {
      LogSearchResult parcial = ler(connection, c, {ultimo - janela, faixa.ate});
      if (parcial.truncated) return parcial;
    }
  }
  return ler(connection, c, faixa);
}

namespace {

void conferirPeriodo(const LogSearchCriteria& c) {
  if (c.inicio && c.fim && *c.inicio > *c.fim)
    throw db::Error("A Data Final deve ser maior ou igual a Data Inicial.");
}

std::optional<FaixaIds> idsDoPeriodo(db::Connection& connection, const LogSearchCriteria& c) {
  // `+ 0`: the server would otherwise read the key's index from either end until it met the
  // period, half the log for a day in its middle.
  db::Statement st{
      "SELECT MIN(ID_INTEGRACAO_LOG + 0), MAX(ID_INTEGRACAO_LOG + 0) FROM KOVRA_MAT.INTEGRACAO_LOG"
      " WHERE 1 = 1",
      {}};
  if (c.inicio) {
    st.sql += " AND DATA_CRIACAO_LOG >= :inicio";
    st.params.emplace_back("inicio", *c.inicio);
  }
  if (c.fim) {
    st.sql += " AND DATA_CRIACAO_LOG <= :fim";
    st.params.emplace_back("fim", *c.fim);
  }
  std::unique_ptr<db::ResultSet> rs = connection.query(st);
  if (!rs->next()) return std::nullopt;
  const std::optional<int64_t> menor = cells::integer(rs->cell(0));
  const std::optional<int64_t> maior = cells::integer(rs->cell(1));
  if (!menor || !maior) return std::nullopt;
  return FaixaIds{*menor - 1, *maior};
}

db::Statement montar(const LogSearchCriteria& c, const FaixaIds& faixa) {
  conferirPeriodo(c);
  db::Statement st;
  std::string& sql = st.sql;
  sql =
      "SELECT i.ID_INTEGRACAO_LOG, i.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.ID_INTEGRACAO_API, a.NOME NOME_API,\n"
      "       i.DATA_CRIACAO_LOG, i.SITUACAO, i.IDENTIFICADOR, NVL(i.CHAVE_CARACTER, i.CHAVE) CHAVE,\n"
      "       i.RESOLVE_INTEGRACAO, i.ID_RESOLVE_INTEGRACAO, i.INFORMACOES, i.MENSAGEM_RETORNO";
  sql += c.comDocumentos || precisaConferir(c) ? ", i.JSON_ENVIO, i.JSON_RETORNO\n" : "\n";
  // Only the resources of the APIs the user belongs to, as in the console. The log leads the join,
  // read newest first by its key within the ids given, so the database stops at the limit; led by
  // the user's resources, it would read every entry of each resource and sort them. CROSS JOIN
  // keeps the stand-in's order; on the server, NVL of the entry's resource leaves the log no index
  // to be reached from the resources by.
  sql +=
      "  FROM KOVRA_MAT.INTEGRACAO_LOG i CROSS JOIN KOVRA_MAT.INTEGRACAO_RECURSO r\n"
      "       CROSS JOIN KOVRA_MAT.INTEGRACAO_API a CROSS JOIN KOVRA_MAT.INTEGRACAO_USUARIO u\n"
      " WHERE r.ID_INTEGRACAO_RECURSO = NVL(i.ID_INTEGRACAO_RECURSO, i.ID_INTEGRACAO_RECURSO)\n"
      "   AND a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API\n"
      "   AND u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API\n"
      "   AND u.USERNAME = USER\n";
  if (!c.texto.empty() && faixa.lerTextos) {
    // The text table's form of the entry's text (see LogSearch.h).
    sql +=
        "   AND TEXTO_PESQUISA(i.JSON_ENVIO || CHR(10) || i.JSON_RETORNO || CHR(10) ||\n"
        "                      i.MENSAGEM_RETORNO) LIKE :texto\n";
  } else if (!c.texto.empty()) {
    sql +=
        "   AND i.ID_INTEGRACAO_LOG IN (SELECT t.ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO t\n"
        "                                WHERE t.TEXTO LIKE :texto";
    // The range of ids goes into the text table's search too, where its index can use it.
    if (faixa.acimaDe) sql += " AND t.ID_INTEGRACAO_LOG > " + std::to_string(*faixa.acimaDe);
    if (faixa.ate) sql += " AND t.ID_INTEGRACAO_LOG <= " + std::to_string(*faixa.ate);
    sql += ")\n";
  }
  if (!c.texto.empty()) {
    // `%`, `_` and `\\` (the server's escape) stand for any one character here; ler() drops the
    // rows they let through.
    std::string padrao = LogSearch::folded(c.texto);
    for (char& ch : padrao)
      if (ch == '%' || ch == '_' || ch == '\\') ch = '_';
    st.params.emplace_back("texto", db::Variant("%" + padrao + "%"));
  }
  // The range of ids is written into the text (whole numbers the search worked out, nothing a
  // user typed), so the server plans the range it reads rather than any range.
  if (faixa.acimaDe) sql += "   AND i.ID_INTEGRACAO_LOG > " + std::to_string(*faixa.acimaDe) + "\n";
  if (faixa.ate) sql += "   AND i.ID_INTEGRACAO_LOG <= " + std::to_string(*faixa.ate) + "\n";
  if (!c.situacao.empty()) {
    sql += "   AND i.SITUACAO = :situacao\n";
    st.params.emplace_back("situacao", db::Variant(c.situacao));
  }
  // A pending failure, or an entry with an item still in error.
  if (c.somentePendentes)
    sql +=
        "   AND (" + logRules::pendingSql("i") + " OR " + logRules::hasItemInErrorSql("i") + ")\n";
  if (c.recurso) {
    sql += "   AND i.ID_INTEGRACAO_RECURSO = :recurso\n";
    st.params.emplace_back("recurso", db::Variant(*c.recurso));
  }
  if (c.api) {
    sql += "   AND r.ID_INTEGRACAO_API = :api\n";
    st.params.emplace_back("api", db::Variant(*c.api));
  }
  // The creation time is checked on each entry read in the order of the key (NVL of the column
  // keeps either database from searching an index on it and sorting every entry of the period).
  const std::string criacao = "NVL(i.DATA_CRIACAO_LOG, i.DATA_CRIACAO_LOG)";
  if (c.inicio) {
    sql += "   AND " + criacao + " >= :inicio\n";
    st.params.emplace_back("inicio", *c.inicio);
  }
  if (c.fim) {
    sql += "   AND " + criacao + " <= :fim\n";
    st.params.emplace_back("fim", *c.fim);
  }
  if (!c.ids.empty()) {
    // Whole numbers written into the text: nothing a user typed.
    sql += "   AND i.ID_INTEGRACAO_LOG IN (";
    for (size_t k = 0; k < c.ids.size(); ++k) sql += (k ? ", " : "") + std::to_string(c.ids[k]);
    sql += ")\n";
  }
  sql += " ORDER BY i.ID_INTEGRACAO_LOG DESC";
  // The database reads the newest entries in the order of the log's key and stops at the first
  // past the limit (which tells that more matched); a text with wildcard characters may lose rows
  // to ler()'s check, so it reads on.
  if (c.limite > 0 && !precisaConferir(c))
    sql += "\n FETCH FIRST " + std::to_string(c.limite + 1) + " ROWS ONLY";
  return st;
}

bool lerCada(db::Connection& connection, const LogSearchCriteria& c, const FaixaIds& faixa,
             const std::function<void(LogSearchRow&)>& cada) {
  std::unique_ptr<db::ResultSet> rs = connection.query(montar(c, faixa));
  // A text with wildcard characters must still be found as it stands.
  const std::string literal = LogSearch::folded(c.texto);
  const bool recheck = precisaConferir(c);
  int lidas = 0;
  LogSearchRow row;
  while (rs->next()) {
    row.id = cells::integer(rs->cell(0)).value_or(0);
    row.recurso = cells::integer(rs->cell(1)).value_or(0);
    row.nomeRecurso = cells::text(rs->cell(2));
    row.api = cells::integer(rs->cell(3)).value_or(0);
    row.nomeApi = cells::text(rs->cell(4));
    row.criacao = cells::dateTime(rs->cell(5));
    row.situacao = cells::text(rs->cell(6));
    row.identificador = cells::text(rs->cell(7));
    row.chave = cells::text(rs->cell(8));
    row.resolve = int(cells::integer(rs->cell(9)).value_or(0));
    row.idResolve = cells::integer(rs->cell(10));
    row.informacoes = cells::text(rs->cell(11));
    row.mensagem = cells::text(rs->cell(12));
    row.jsonEnvio.clear();
    row.jsonRetorno.clear();
    if (c.comDocumentos || recheck) {
      row.jsonEnvio = cells::text(rs->cell(13));
      row.jsonRetorno = cells::text(rs->cell(14));
    }
    if (recheck) {
      const std::string all =
          LogSearch::folded(row.jsonEnvio + "\n" + row.jsonRetorno + "\n" + row.mensagem);
      if (all.find(literal) == std::string::npos) continue;
      if (!c.comDocumentos) {
        row.jsonEnvio.clear();
        row.jsonRetorno.clear();
      }
    }
    if (c.limite > 0 && lidas == c.limite) return true;
    cada(row);
    ++lidas;
  }
  return false;
}

LogSearchResult ler(db::Connection& connection, const LogSearchCriteria& c, const FaixaIds& faixa) {
  LogSearchResult result;
  result.truncated = lerCada(connection, c, faixa, [&result](LogSearchRow& row) {
    result.rows.push_back(std::move(row));
  });
  return result;
}

}  // namespace

}  // namespace console
