#include "console/logsearch/ReexecucaoLog.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/historico/HistoricoRecurso.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "webapi/VizodiruRid.h"

#include <algorithm>
#include <set>

namespace console {
namespace {

constexpr size_t kIdsPorConsulta = 500;  // Oracle takes at most 1000 values in one IN list
constexpr size_t kIgnoradasNoResumo = 30;

using Motivo = EntradaIgnorada::Motivo;

// "1, 2, 3" for an IN list of ids (whole numbers only, so nothing typed reaches the SQL).
template <typename Ids>
std::vector<std::string> listasDeIds(const Ids& ids) {
  std::vector<std::string> listas;
  size_t k = 0;
  for (int64_t id : ids) {
    if (k++ % kIdsPorConsulta == 0) listas.emplace_back();
    listas.back() += (listas.back().empty() ? "" : ", ") + std::to_string(id);
  }
  return listas;
}

bool daApiVizodiruRid(const EntradaReexecucao& e) {
  return db::AsciiText::equalsIgnoringCase(e.nomeApi, "vizodirurid");
}

// Whether the entry still waits to be resolved: itself, or for a resource with items one of them.
bool pendente(db::Connection& c, const EntradaReexecucao& e) {
  auto rs = c.query(
      {e.comItens ? "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM WHERE ID_INTEGRACAO_LOG = "
                    ":id AND " +
                        logRules::itemInErrorSql("")
                  : "SELECT COUNT(*) FROM KOVRA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_LOG = :id "
                    "AND " +
                        logRules::pendingSql(""),
       {{"id", db::Variant(e.id)}}});
  return rs->next() && cells::integer(rs->cell(0)).value_or(0) > 0;
}

// Why an entry read now is not to run, or an empty text when it runs.
std::string motivoJaResolvida(const EntradaReexecucao& e) {
  if (e.comItens)
    return e.itensEmErro.empty() ? "já resolvido: nenhum item com erro" : std::string();
  if (logRules::pending(e.resolveIntegracao, e.idResolve == 0)) return {};
  // An entry recorded offline was never sent: it still has to go out.
  if (e.situacao == logRules::kOffline) return {};
  if (e.idResolve != 0) return "já resolvido pelo log " + std::to_string(e.idResolve);
  return "já resolvido: não é uma falha pendente (" + e.situacao + ")";
}

// The database's error in words: the procedure is missing, or it refused.
std::string falhaDoResolve(const EntradaReexecucao& e, const std::string& erro) {
  if (erro.find("PLS-00201") != std::string::npos)
    return "o procedimento de resolução " + e.procedimento + " não existe no banco de dados";
  return "o procedimento de resolução " + e.procedimento + " falhou";
}

void acrescentar(std::string& texto, const std::string& parte, const char* separador) {
  if (parte.empty()) return;
  texto += (texto.empty() ? "" : separador) + parte;
}

// Runs the resolve procedure with each id; the errors go into the result.
void resolver(db::Connection& c, const EntradaReexecucao& e, const std::vector<int64_t>& ids,
              ResultadoReexecucao& r) {
  int falhas = 0;
  for (int64_t id : ids) {
    try {
      c.execute(
          {"BEGIN    \n  " + e.procedimento + "(" + std::to_string(id) + "); \nEND;     ", {}});
    } catch (const db::Error& erro) {
      if (falhas++ == 0) r.falha = falhaDoResolve(e, erro.what());
      acrescentar(r.tecnico,
                  (e.comItens ? "item " + std::to_string(id) + ": " : std::string()) + erro.what(),
                  "\n");
    }
  }
  r.resolve = falhas == 0 ? "ok" : "falhou";
  if (e.comItens && falhas > 0)
    r.falha += " em " + std::to_string(falhas) + " de " + std::to_string(ids.size()) + " itens";
}

void reenviar(const EntradaReexecucao& e, webapi::tVizodiruRid& cliente, ResultadoReexecucao& r) {
  std::string falha;
  try {
    r.reenvio = cliente.resolverIntegracao(double(e.id)).situacaoIntegracao;
    return;
  } catch (const webapi::EReenvioVazio& erro) {
    falha = erro.what();
    acrescentar(r.tecnico, erro.what(), "\n");
  } catch (const webapi::EVizodiruRid& erro) {
    falha = "a API VizodiruRID recusou o reenvio ou não respondeu";
    acrescentar(r.tecnico, erro.what(), "\n");
  } catch (const db::Error& erro) {
    falha = "o reenvio não pôde ler os dados da planta";
    acrescentar(r.tecnico, erro.what(), "\n");
  }
  r.reenvio = "falhou";
  acrescentar(r.falha, falha, "; ");
}

}  // namespace

std::string EntradaIgnorada::texto() const {
  return "Log " + std::to_string(id) + " (" + nomeRecurso + "): " + detalhe;
}

std::map<std::string, int> PlanoReexecucao::porRecurso() const {
  std::map<std::string, int> contagem;
  for (const auto& e : entradas) ++contagem[e.nomeRecurso];
  return contagem;
}

int PlanoReexecucao::ignoradasPor(Motivo motivo) const {
  return int(std::count_if(ignoradas.begin(), ignoradas.end(),
                           [motivo](const EntradaIgnorada& i) { return i.motivo == motivo; }));
}

std::string PlanoReexecucao::resumo() const {
  std::string t;
  for (const auto& [nome, n] : porRecurso()) t += nome + ": " + std::to_string(n) + "\n";
  t += "Total: " + std::to_string(entradas.size());
  if (ignoradas.empty()) return t;
  std::string motivos;
  for (auto [motivo, nome] :
       {std::pair{Motivo::Repetida, "repetidos"}, std::pair{Motivo::JaResolvida, "já resolvidos"},
        std::pair{Motivo::SemChave, "sem chave"},
        std::pair{Motivo::DocumentoVazio, "com documento vazio"}})
    if (const int n = ignoradasPor(motivo))
      acrescentar(motivos, std::to_string(n) + " " + nome, ", ");
  t += "\nIgnorados: " + std::to_string(ignoradas.size()) + " (" + motivos + ")";
  for (size_t k = 0; k < ignoradas.size() && k < kIgnoradasNoResumo; ++k)
    t += "\n" + ignoradas[k].texto();
  if (ignoradas.size() > kIgnoradasNoResumo)
    t += "\n... e mais " + std::to_string(ignoradas.size() - kIgnoradasNoResumo) + " ignorados";
  return t;
}

std::string ResultadoReexecucao::texto() const {
  std::string t = "Log " + std::to_string(id) + " (" + nomeRecurso + "): ";
  if (falhou()) t += "falhou: " + falha;
  else t += "resolve ok" + (reenvio.empty() ? std::string() : "; reenvio " + reenvio);
  return t + (pendente ? "; continua pendente" : "; sem pendência");
}

std::vector<EntradaReexecucao> ReexecucaoLog::congelar(db::Connection& c,
                                                       const std::vector<int64_t>& ids) {
  const std::set<int64_t> distintos(ids.begin(), ids.end());
  std::map<int64_t, EntradaReexecucao> lidas;
  for (const std::string& lista : listasDeIds(distintos)) {
    auto rs = c.query(
        {"SELECT i.ID_INTEGRACAO_LOG, i.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, a.NOME, "
         "       r.STORED_PROCEDURE || '_RESOLVE', NVL(i.CHAVE_CARACTER, i.CHAVE), i.SITUACAO, "
         "       i.RESOLVE_INTEGRACAO, i.ID_RESOLVE_INTEGRACAO, NVL(r.GRAVAR_LOG_SUBITEM, 0) "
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
      e.situacao = cells::text(rs->cell(6));
      e.resolveIntegracao = cells::text(rs->cell(7));
      e.idResolve = cells::integer(rs->cell(8)).value_or(0);
      e.comItens = cells::integer(rs->cell(9)).value_or(0) != 0;
      lidas[e.id] = std::move(e);
    }
  }
  // The items in error of the entries whose resource writes items: the resolve takes their ids.
  std::vector<int64_t> comItens;
  for (const auto& [id, e] : lidas)
    if (e.comItens) comItens.push_back(id);
  for (const std::string& lista : listasDeIds(comItens)) {
    auto rs = c.query(
        {"SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_LOG_ITEM "
         "  FROM KOVRA_MAT.INTEGRACAO_LOG_ITEM "
         " WHERE ID_INTEGRACAO_LOG IN (" +
             lista + ") AND " + logRules::itemInErrorSql("") + " ORDER BY ID_INTEGRACAO_LOG_ITEM",
         {}});
    while (rs->next())
      lidas[cells::integer(rs->cell(0)).value_or(0)].itensEmErro.push_back(
          cells::integer(rs->cell(1)).value_or(0));
  }
  std::vector<EntradaReexecucao> conjunto;
  for (int64_t id : ids) {
    auto it = lidas.find(id);
    if (it != lidas.end()) conjunto.push_back(it->second);
  }
  return conjunto;
}

PlanoReexecucao ReexecucaoLog::planejar(std::vector<EntradaReexecucao> conjunto,
                                        webapi::tVizodiruRid* cliente) {
  PlanoReexecucao plano;
  std::set<int64_t> vistas;
  for (EntradaReexecucao& e : conjunto) {
    const auto ignorar = [&](Motivo motivo, std::string detalhe) {
      plano.ignoradas.push_back({e.id, e.nomeRecurso, motivo, std::move(detalhe)});
    };
    if (!vistas.insert(e.id).second) {
      ignorar(Motivo::Repetida, "repetido na lista");
      continue;
    }
    if (e.chave.empty()) {
      ignorar(Motivo::SemChave, "sem chave");
      continue;
    }
    if (std::string motivo = motivoJaResolvida(e); !motivo.empty()) {
      ignorar(Motivo::JaResolvida, std::move(motivo));
      continue;
    }
    if (cliente && !e.comItens && daApiVizodiruRid(e)) {
      try {
        cliente->montarReenvio(double(e.id));
      } catch (const webapi::EReenvioVazio& erro) {
        ignorar(Motivo::DocumentoVazio, erro.what());
        continue;
      } catch (const std::exception&) {
        // Any other reason shows when the entry runs, with its failure.
      }
    }
    plano.entradas.push_back(std::move(e));
  }
  return plano;
}

std::vector<ResultadoReexecucao> ReexecucaoLog::executar(
    db::Connection& c, const PlanoReexecucao& plano, webapi::tVizodiruRid* cliente,
    const std::function<void(const EntradaReexecucao&)>& antes) {
  std::vector<ResultadoReexecucao> resultados;
  std::map<int64_t, std::string> porRecursoTexto;
  for (const EntradaReexecucao& e : plano.entradas) {
    if (antes) antes(e);
    ResultadoReexecucao r;
    r.id = e.id;
    r.nomeRecurso = e.nomeRecurso;
    resolver(c, e, e.comItens ? e.itensEmErro : std::vector<int64_t>{e.id}, r);
    // Only the slaughter-data API's client repeats an exchange; the others have no re-send, and
    // its client writes no log items.
    if (cliente && !e.comItens && daApiVizodiruRid(e)) reenviar(e, *cliente, r);
    r.pendente = pendente(c, e);
    acrescentar(porRecursoTexto[e.recurso], r.texto(), "; ");
    resultados.push_back(std::move(r));
  }
  for (const auto& [recurso, texto] : porRecursoTexto)
    HistoricoRecurso::registrar(c, recurso, HistoricoRecurso::kReexecutar, texto);
  return resultados;
}

std::string ReexecucaoLog::informacoesTecnicas(const std::vector<ResultadoReexecucao>& resultados) {
  std::string t;
  for (const auto& r : resultados)
    if (!r.tecnico.empty())
      acrescentar(t, "Log " + std::to_string(r.id) + " (" + r.nomeRecurso + "):\n" + r.tecnico,
                  "\n\n");
  return t;
}

}  // namespace console
