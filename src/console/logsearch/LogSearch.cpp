#include "console/logsearch/LogSearch.h"

#include "console/logsearch/Cells.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "db/QueryValue.h"

#include <optional>

namespace console {
namespace {

// A text search reads the newest entries first: this many ids at first, ten times more each
// next time, until the entries found pass the limit or the window holds the whole log.
constexpr int64_t kPrimeiraJanela = 20000;

db::Statement montar(const LogSearchCriteria& c, std::optional<int64_t> acimaDe);
LogSearchResult ler(db::Connection& connection, const LogSearchCriteria& c,
                    std::optional<int64_t> acimaDe);

}  // namespace

const std::vector<std::string>& LogSearch::situacoes() {
  static const std::vector<std::string> list = {"Executada", "Resolvido", "Falha na Execução",
                                                "Offline"};
  return list;
}

std::string LogSearch::lowerAscii(const std::string& text) { return db::AsciiText::lower(text); }

db::Statement LogSearch::statement(const LogSearchCriteria& c) { return montar(c, std::nullopt); }

LogSearchResult LogSearch::run(db::Connection& connection, const LogSearchCriteria& c) {
  // Once a window holds more entries than the limit, the newest `limite` of the whole log are
  // all in it: every entry outside is older.
  if (!c.texto.empty() && c.limite > 0) {
    const db::Variant maior = db::queryValue(
        connection, {"SELECT MAX(ID_INTEGRACAO_LOG) FROM KOVRA_MAT.INTEGRACAO_LOG", {}});
    const int64_t ultimo = maior.isNull() ? 0 : maior.toInt();
    for (int64_t janela = kPrimeiraJanela; janela < ultimo; janela *= 10) {
      LogSearchResult parcial = ler(connection, c, ultimo - janela);
      if (parcial.truncated) return parcial;
    }
  }
  return ler(connection, c, std::nullopt);
}

namespace {

db::Statement montar(const LogSearchCriteria& c, std::optional<int64_t> acimaDe) {
  if (c.inicio && c.fim && *c.inicio > *c.fim)
    throw db::Error("A Data Final deve ser maior ou igual a Data Inicial.");
  db::Statement st;
  std::string& sql = st.sql;
  sql =
      "SELECT i.ID_INTEGRACAO_LOG, i.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.ID_INTEGRACAO_API, a.NOME NOME_API,\n"
      "       i.DATA_CRIACAO_LOG, i.SITUACAO, i.IDENTIFICADOR, NVL(i.CHAVE_CARACTER, i.CHAVE) CHAVE,\n"
      "       i.RESOLVE_INTEGRACAO, i.ID_RESOLVE_INTEGRACAO, i.INFORMACOES, i.MENSAGEM_RETORNO";
  sql += c.comDocumentos ? ", i.JSON_ENVIO, i.JSON_RETORNO\n" : "\n";
  // Only the resources of the APIs the user belongs to, as in the console.
  sql +=
      "  FROM KOVRA_MAT.INTEGRACAO_LOG i, KOVRA_MAT.INTEGRACAO_RECURSO r, KOVRA_MAT.INTEGRACAO_API a,\n"
      "       KOVRA_MAT.INTEGRACAO_USUARIO u\n"
      " WHERE r.ID_INTEGRACAO_RECURSO = i.ID_INTEGRACAO_RECURSO\n"
      "   AND a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API\n"
      "   AND u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API\n"
      "   AND u.USERNAME = USER\n";
  if (!c.texto.empty()) {
    // `%` and `_` of the text stay wildcards here; run() drops the rows they let through.
    sql +=
        "   AND i.ID_INTEGRACAO_LOG IN (SELECT t.ID_INTEGRACAO_LOG FROM KOVRA_MAT.INTEGRACAO_LOG_TEXTO t\n"
        "                                WHERE t.TEXTO LIKE :texto";
    // The window of ids goes into the text table's search too, where its index can use it.
    sql += acimaDe ? " AND t.ID_INTEGRACAO_LOG > :acima_de)\n" : ")\n";
    st.params.emplace_back("texto", db::Variant("%" + LogSearch::lowerAscii(c.texto) + "%"));
  }
  if (acimaDe) {
    sql += "   AND i.ID_INTEGRACAO_LOG > :acima_de\n";
    st.params.emplace_back("acima_de", db::Variant(*acimaDe));
  }
  if (!c.situacao.empty()) {
    sql += "   AND i.SITUACAO = :situacao\n";
    st.params.emplace_back("situacao", db::Variant(c.situacao));
  }
  if (c.somentePendentes)
    sql += "   AND i.RESOLVE_INTEGRACAO = 1 AND i.ID_RESOLVE_INTEGRACAO IS NULL\n";
  if (c.recurso) {
    sql += "   AND i.ID_INTEGRACAO_RECURSO = :recurso\n";
    st.params.emplace_back("recurso", db::Variant(*c.recurso));
  }
  if (c.api) {
    sql += "   AND r.ID_INTEGRACAO_API = :api\n";
    st.params.emplace_back("api", db::Variant(*c.api));
  }
  if (c.inicio) {
    sql += "   AND i.DATA_CRIACAO_LOG >= :inicio\n";
    st.params.emplace_back("inicio", db::Variant(*c.inicio));
  }
  if (c.fim) {
    sql += "   AND i.DATA_CRIACAO_LOG <= :fim\n";
    st.params.emplace_back("fim", db::Variant(*c.fim));
  }
  if (!c.ids.empty()) {
    // Whole numbers written into the text: nothing a user typed.
    sql += "   AND i.ID_INTEGRACAO_LOG IN (";
    for (size_t k = 0; k < c.ids.size(); ++k) sql += (k ? ", " : "") + std::to_string(c.ids[k]);
    sql += ")\n";
  }
  sql += " ORDER BY i.ID_INTEGRACAO_LOG DESC";
  return st;
}

LogSearchResult ler(db::Connection& connection, const LogSearchCriteria& c,
                    std::optional<int64_t> acimaDe) {
  LogSearchResult result;
  std::unique_ptr<db::ResultSet> rs = connection.query(montar(c, acimaDe));
  // A text with wildcard characters must still be found as it stands.
  const std::string literal = LogSearch::lowerAscii(c.texto);
  const bool recheck = c.texto.find_first_of("%_") != std::string::npos;
  while (rs->next()) {
    LogSearchRow row;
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
    if (c.comDocumentos) {
      row.jsonEnvio = cells::text(rs->cell(13));
      row.jsonRetorno = cells::text(rs->cell(14));
    }
    if (recheck && c.comDocumentos) {
      const std::string all =
          LogSearch::lowerAscii(row.jsonEnvio + "\n" + row.jsonRetorno + "\n" + row.mensagem);
      if (all.find(literal) == std::string::npos) continue;
    }
    if (c.limite > 0 && int(result.rows.size()) == c.limite) {
      result.truncated = true;
      break;
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

}  // namespace

}  // namespace console
