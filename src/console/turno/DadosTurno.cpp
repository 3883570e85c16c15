#include "console/turno/DadosTurno.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/turno/AcessoTurno.h"

#include <algorithm>
#include <map>

namespace console {
namespace {

const char* const kRecursosDoUsuario =
    "  FROM KOVRA_MAT.INTEGRACAO_RECURSO r "
    "  JOIN KOVRA_MAT.INTEGRACAO_API a ON a.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
    "  JOIN KOVRA_MAT.INTEGRACAO_USUARIO u ON u.ID_INTEGRACAO_API = r.ID_INTEGRACAO_API "
    "   AND u.USERNAME = USER ";

std::string conta(const std::string& condicao) {
  return "SUM(CASE WHEN " + condicao + " THEN 1 ELSE 0 END)";
}

std::string situacao(const char* texto) { return std::string("l.SITUACAO = '") + texto + "'"; }

// Every resource of the user's APIs with its entries of the period: how many, by outcome, the
// first and the last. The period's bounds are in the join, so a resource that logged nothing
// is listed with zeros.
const std::string kExecucoes =
    "SELECT r.ID_INTEGRACAO_RECURSO, a.NOME, r.NOME_RECURSO, r.METODO, r.FREQUENCIA, "
    "       COUNT(l.ID_INTEGRACAO_LOG), " +
    conta(situacao(logRules::kExecutada) + " OR " + situacao(logRules::kResolvido)) + ", " +
    conta(logRules::failureSql("l")) + ", " + conta(situacao(logRules::kOffline)) +
    ", MIN(l.DATA_CRIACAO_LOG), MAX(l.DATA_CRIACAO_LOG) " + kRecursosDoUsuario +
    "  LEFT JOIN KOVRA_MAT.INTEGRACAO_LOG l ON l.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO "
    "   AND l.DATA_CRIACAO_LOG >= :inicio AND l.DATA_CRIACAO_LOG < :fim "
    " GROUP BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO, a.NOME, r.NOME_RECURSO, r.METODO, "
    "          r.FREQUENCIA "
    " ORDER BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO";

const std::string kPendentesDoPeriodo =
    "SELECT l.ID_INTEGRACAO_LOG, r.ID_INTEGRACAO_RECURSO, a.NOME, r.NOME_RECURSO, "
    "       l.DATA_CRIACAO_LOG, l.IDENTIFICADOR, l.CHAVE_CARACTER, l.CHAVE, l.MENSAGEM_RETORNO " +
    std::string(kRecursosDoUsuario) +
    "  JOIN KOVRA_MAT.INTEGRACAO_LOG l ON l.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO "
    " WHERE l.DATA_CRIACAO_LOG >= :inicio AND l.DATA_CRIACAO_LOG < :fim AND " +
    logRules::pendingSql("l") + " ORDER BY l.DATA_CRIACAO_LOG, l.ID_INTEGRACAO_LOG";

const std::string kPendentesAnteriores =
    "SELECT COUNT(*), MIN(l.DATA_CRIACAO_LOG) " + std::string(kRecursosDoUsuario) +
    "  JOIN KOVRA_MAT.INTEGRACAO_LOG l ON l.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO "
    " WHERE l.DATA_CRIACAO_LOG < :inicio AND " +
    logRules::pendingSql("l");

// The backlog as the period left it: what was recorded up to its end and is still not sent.
const std::string kOffline =
    "SELECT r.ID_INTEGRACAO_RECURSO, a.NOME, r.NOME_RECURSO, COUNT(*), " +
    conta("l.DATA_CRIACAO_LOG >= :inicio") + ", MIN(l.DATA_CRIACAO_LOG) " + kRecursosDoUsuario +
    "  JOIN KOVRA_MAT.INTEGRACAO_LOG l ON l.ID_INTEGRACAO_RECURSO = r.ID_INTEGRACAO_RECURSO "
    " WHERE l.DATA_CRIACAO_LOG < :fim AND " +
    logRules::unsentSql("l") +
    " GROUP BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO, a.NOME, r.NOME_RECURSO "
    " ORDER BY r.ID_INTEGRACAO_API, r.ID_INTEGRACAO_RECURSO";

const std::string kAcoes =
    "SELECT h.DATA_ACAO, h.USUARIO, h.ID_INTEGRACAO_RECURSO, r.NOME_RECURSO, h.ACAO, h.DETALHE "
    "  FROM KOVRA_MAT.INTEGRACAO_RECURSO_HISTORICO h "
    "  LEFT JOIN KOVRA_MAT.INTEGRACAO_RECURSO r ON r.ID_INTEGRACAO_RECURSO = h.ID_INTEGRACAO_RECURSO "
    " WHERE h.DATA_ACAO >= :inicio AND h.DATA_ACAO < :fim AND " +
    AcessoTurno::recursoVisivelSql("r") +
    " ORDER BY h.DATA_ACAO, h.ID_INTEGRACAO_RECURSO_HISTORICO";

int inteiro(const db::CellView& cell) { return int(cells::integer(cell).value_or(0)); }

// The text key when there is one, the numeric key otherwise.
std::string chave(const db::CellView& texto, const db::CellView& numero) {
  return texto.kind != db::CellView::Kind::Null ? cells::text(texto) : cells::text(numero);
}

}  // namespace

DadosTurno DadosTurno::ler(db::Connection& c, const PeriodoTurno& periodo) {
  DadosTurno d(periodo);
  const db::ParamList limites{{"inicio", db::Variant(periodo.inicio())},
                              {"fim", db::Variant(periodo.fim())}};
  std::map<int64_t, const ExecucaoRecurso*> porRecurso;
  {
    auto rs = c.query({kExecucoes, limites});
    while (rs->next()) {
      ExecucaoRecurso e;
      e.recurso = cells::integer(rs->cell(0)).value_or(0);
      e.api = cells::text(rs->cell(1));
      e.nome = cells::text(rs->cell(2));
      e.metodo = cells::text(rs->cell(3));
      e.frequencia = cells::number(rs->cell(4)).value_or(0);
      e.registros = inteiro(rs->cell(5));
      e.sucessos = inteiro(rs->cell(6));
      e.falhas = inteiro(rs->cell(7));
      e.offline = inteiro(rs->cell(8));
      e.primeiro = cells::dateTime(rs->cell(9));
      e.ultimo = cells::dateTime(rs->cell(10));
      d.execucoes.push_back(std::move(e));
    }
  }
  for (const ExecucaoRecurso& e : d.execucoes) porRecurso[e.recurso] = &e;
  {
    auto rs = c.query({kPendentesDoPeriodo, limites});
    while (rs->next()) {
      // The rest is counted, not read: a shift of thousands of failures prints the oldest.
      if (int(d.pendentes.size()) == kMaximoPendentes) {
        ++d.pendentesNaoListadas;
        continue;
      }
      d.pendentes.push_back(
          {cells::integer(rs->cell(0)).value_or(0), cells::integer(rs->cell(1)).value_or(0),
           cells::text(rs->cell(2)), cells::text(rs->cell(3)), cells::dateTime(rs->cell(4)),
           cells::text(rs->cell(5)), chave(rs->cell(6), rs->cell(7)), cells::text(rs->cell(8))});
    }
  }
  {
    auto rs = c.query({kPendentesAnteriores, {limites.front()}});
    if (rs->next()) {
      d.pendentesAnteriores = inteiro(rs->cell(0));
      d.pendenteAnteriorMaisAntiga = cells::dateTime(rs->cell(1));
    }
  }
  {
    auto rs = c.query({kOffline, limites});
    while (rs->next())
      d.offline.push_back({cells::integer(rs->cell(0)).value_or(0), cells::text(rs->cell(1)),
                           cells::text(rs->cell(2)), inteiro(rs->cell(3)), inteiro(rs->cell(4)),
                           cells::dateTime(rs->cell(5))});
  }
  for (Pausa& p : PausaRecurso::todas(c)) {
    const auto e = porRecurso.find(p.recurso);
    if (e == porRecurso.end()) continue;  // a resource of an API the user does not belong to
    d.pausados.push_back({e->second->api, e->second->nome, std::move(p)});
  }
  {
    auto rs = c.query({kAcoes, limites});
    while (rs->next())
      d.acoes.push_back({cells::dateTime(rs->cell(0)), cells::text(rs->cell(1)),
                         cells::integer(rs->cell(2)).value_or(0), cells::text(rs->cell(3)),
                         cells::text(rs->cell(4)), cells::text(rs->cell(5))});
  }
  d.alertas = AlertasTurno::ler(c, periodo);
  return d;
}

}  // namespace console
