#include "console/logsearch/ReexecucaoLog.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/historico/HistoricoRecurso.h"
#include "console/logsearch/LogSearch.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "webapi/VizodiruRid.h"

#include <algorithm>

namespace console {
namespace {

constexpr size_t kIdsPorConsulta = 500;  // Oracle takes at most 1000 values in one IN list

bool pendente(db::Connection& c, int64_t id) {
  auto rs =
      c.query({"SELECT RESOLVE_INTEGRACAO, ID_RESOLVE_INTEGRACAO FROM KOVRA_MAT.INTEGRACAO_LOG "
               " WHERE ID_INTEGRACAO_LOG = :id",
               {{"id", db::Variant(id)}}});
  return rs->next() &&
         logRules::pending(cells::text(rs->cell(0)), rs->cell(1).kind == db::CellView::Kind::Null);
}

// A report line per entry: an error's first line says what failed.
std::string primeiraLinha(const std::string& texto) { return texto.substr(0, texto.find('\n')); }

}  // namespace

std::string ResultadoReexecucao::texto() const {
  std::string t = "Log " + std::to_string(id) + " (" + nomeRecurso + "): ";
  if (!executada) return t + "ignorado, sem chave";
  t += "resolve " + resolve;
  if (!reenvio.empty()) t += "; reenvio " + reenvio;
  return t + (pendente ? "; continua pendente" : "; sem pendência");
}

std::vector<EntradaReexecucao> ReexecucaoLog::congelar(db::Connection& c,
                                                       const std::vector<int64_t>& ids) {
  std::map<int64_t, EntradaReexecucao> lidas;
  for (size_t inicio = 0; inicio < ids.size(); inicio += kIdsPorConsulta) {
    std::string lista;
    for (size_t k = inicio; k < std::min(ids.size(), inicio + kIdsPorConsulta); ++k)
      lista += (k > inicio ? ", " : "") + std::to_string(ids[k]);
    auto rs = c.query(
        {"SELECT i.ID_INTEGRACAO_LOG, i.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.NOME, "
         "       r.STORED_PROCEDURE || '_RESOLVE', NVL(i.CHAVE_CARACTER, i.CHAVE) "
         "  FROM KOVRA_MAT.INTEGRACAO_LOG i "
         "  JOIN KOVRA_MAT.INTEGRACAO_RECURSO r ON r.ID_INTEGRACAO_RECURSO = i.ID_INTEGRACAO_RECURSO "
         "  JOIN KOVRA_MAT.INTEGRACAO_API a ON a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
         "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
         "   AND u.USERNAME = USER "
         " WHERE i.ID_INTEGRACAO_LOG IN (" +
             lista + ")",
         {}});
    while (rs->next()) {
      EntradaReexecucao e;
      e.id = cells::integer(rs->cell(0)).value_or(0);
      e.recurso = cells::integer(rs->cell(1)).value_or(0);
      e.nomeRecurso = cells::text(rs->cell(2));
      e.nomeApi = cells::text(rs->cell(3));
      e.procedimento = cells::text(rs->cell(4));
      e.chave = cells::text(rs->cell(5));
      lidas[e.id] = std::move(e);
    }
  }
  std::vector<EntradaReexecucao> conjunto;
  for (int64_t id : ids) {
    auto it = lidas.find(id);
    if (it != lidas.end()) conjunto.push_back(it->second);
  }
  return conjunto;
}

std::map<std::string, int> ReexecucaoLog::porRecurso(
    const std::vector<EntradaReexecucao>& conjunto) {
  std::map<std::string, int> contagem;
  for (const auto& e : conjunto) ++contagem[e.nomeRecurso];
  return contagem;
}

std::string ReexecucaoLog::resumo(const std::vector<EntradaReexecucao>& conjunto) {
  std::string t;
  for (const auto& [nome, n] : porRecurso(conjunto)) t += nome + ": " + std::to_string(n) + "\n";
  return t + "Total: " + std::to_string(conjunto.size());
}

std::vector<ResultadoReexecucao> ReexecucaoLog::executar(
    db::Connection& c, const std::vector<EntradaReexecucao>& conjunto,
    webapi::tVizodiruRid* cliente) {
  std::vector<ResultadoReexecucao> resultados;
  std::map<int64_t, std::string> porRecursoTexto;
  for (const EntradaReexecucao& e : conjunto) {
    ResultadoReexecucao r;
    r.id = e.id;
    r.nomeRecurso = e.nomeRecurso;
    if (!e.chave.empty()) {
      r.executada = true;
      try {
        c.execute(
            {"BEGIN    \n  " + e.procedimento + "(" + std::to_string(e.id) + "); \nEND;     ", {}});
        r.resolve = "ok";
      } catch (const db::Error& erro) {
        r.resolve = "falhou: " + primeiraLinha(erro.what());
      }
      // Only the slaughter-data API's client repeats an exchange; the others have no re-send.
      if (cliente && db::AsciiText::equalsIgnoringCase(e.nomeApi, "vizodirurid")) {
        try {
          r.reenvio = cliente->resolverIntegracao(double(e.id)).situacaoIntegracao;
        } catch (const db::Error& erro) {
          r.reenvio = "falhou: " + primeiraLinha(erro.what());
        } catch (const webapi::EVizodiruRid& erro) {
          r.reenvio = "falhou: " + primeiraLinha(erro.what());
        }
      }
      r.pendente = pendente(c, e.id);
    }
    std::string& linha = porRecursoTexto[e.recurso];
    linha += (linha.empty() ? "" : "; ") + r.texto();
    resultados.push_back(std::move(r));
  }
  for (const auto& [recurso, texto] : porRecursoTexto)
    HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kReexecutar, texto);
  return resultados;
}

}  // namespace console
