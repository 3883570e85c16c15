#include "console/tendencias/TendenciaRecurso.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/health/SaudeRecurso.h"

#include <algorithm>

namespace console {
namespace {

std::string situacao(const char* alias, const char* texto) {
  return std::string(alias) + ".SITUACAO = '" + texto + "'";
}

std::string contaSe(const std::string& condicao) {
  return "CASE WHEN " + condicao + " THEN 1 ELSE 0 END";
}

// The day index of a creation time from :inicio: 0 for the first day of the chart. Dates hold
// whole seconds; the half second added keeps an entry logged exactly at a day's start in that
// day whatever the rounding of the subtraction.
std::string diaDe(const char* alias) {
  return std::string("TRUNC(") + alias + ".DATA_CRIACAO_LOG - :inicio + 0.000005)";
}
// The same for a time that may lie before the chart: -1 for every day before it.
std::string diaOuAntes(const char* alias) {
  return std::string("CASE WHEN ") + alias + ".DATA_CRIACAO_LOG < :inicio THEN -1 ELSE " +
         diaDe(alias) + " END";
}

// The resolved failures of the resource whose resolving entry lies in the chart's days: the
// "Resolvido" entries (x) found by the resource-and-situation index, the failures they resolved
// (f) by the index of ID_RESOLVE_INTEGRACAO.
std::string resolvidasNoPeriodo(const std::string& colunas) {
  return "SELECT " + colunas +
         "  FROM KOVRA_MAT.INTEGRACAO_LOG x "
         "  JOIN KOVRA_MAT.INTEGRACAO_LOG f ON f.ID_RESOLVE_INTEGRACAO = x.ID_INTEGRACAO_LOG "
         " WHERE x.ID_INTEGRACAO_RECURSO = :recurso AND " +
         situacao("x", logRules::kResolvido) +
         "   AND x.DATA_CRIACAO_LOG >= :inicio AND x.DATA_CRIACAO_LOG < :fim "
         "   AND f.ID_INTEGRACAO_RECURSO = :recurso ";
}

std::string montarSql() {
  const std::string sucesso = "(" + situacao("l", logRules::kExecutada) + " OR " +
                              situacao("l", logRules::kResolvido) + ")";
  // Each part gives the day, its counts and the change of the pending failures on that day: a
  // failure adds one from the day it was logged, its resolution takes it off on the day of the
  // resolving entry; their sum up to a day is what was pending at its end.
  return "SELECT DIA, SUM(SUCESSO), SUM(FALHA), SUM(OFFLINE), SUM(PENDENCIA) FROM ("
         "SELECT " +
         diaDe("l") + " DIA, " + contaSe(sucesso) + " SUCESSO, " +
         contaSe(situacao("l", logRules::kFalha)) + " FALHA, " +
         contaSe(situacao("l", logRules::kOffline)) +
         " OFFLINE, 0 PENDENCIA "
         "  FROM KOVRA_MAT.INTEGRACAO_LOG l "
         " WHERE l.ID_INTEGRACAO_RECURSO = :recurso "
         "   AND l.DATA_CRIACAO_LOG >= :inicio AND l.DATA_CRIACAO_LOG < :fim "
         "UNION ALL "
         "SELECT " +
         diaOuAntes("l") +
         ", 0, 0, 0, 1 "
         "  FROM KOVRA_MAT.INTEGRACAO_LOG l "
         " WHERE l.ID_INTEGRACAO_RECURSO = :recurso AND " +
         logRules::pendingSql("l") +
         "   AND l.DATA_CRIACAO_LOG < :fim "
         "UNION ALL " +
         resolvidasNoPeriodo(diaOuAntes("f") + ", 0, 0, 0, 1") + "UNION ALL " +
         resolvidasNoPeriodo(diaDe("x") + ", 0, 0, 0, -1") +
         ") t GROUP BY DIA ORDER BY DIA";
}

int inteiro(const db::CellView& cell) { return int(cells::integer(cell).value_or(0)); }

// `minutos` after the midnight of the day `dia` days from `data`'s, from the calendar, so a day
// starting at 22:00 is the same instant the log's times hold.
db::DateTime aHora(db::DateTime data, int dia, int minutos) {
  db::CivilTime t = db::DateTime(data.date().days() + dia).toCivil();
  t.hour = minutos / 60;
  t.minute = minutos % 60;
  return db::DateTime::fromCivil(t);
}

}  // namespace

const std::string& TendenciaRecurso::sql() {
  static const std::string texto = montarSql();
  return texto;
}

db::DateTime TendenciaRecurso::inicioDoDia(db::DateTime agora, int inicioMinutos) {
  const db::DateTime hoje = aHora(agora, 0, inicioMinutos);
  return agora < hoje ? aHora(agora, -1, inicioMinutos) : hoje;
}

std::vector<DiaTendencia> TendenciaRecurso::ler(db::Connection& c, int64_t recurso, int dias,
                                                int inicioMinutos) {
  return ler(c, recurso, dias, inicioMinutos, SaudeRecursos::agora(c));
}

std::vector<DiaTendencia> TendenciaRecurso::ler(db::Connection& c, int64_t recurso, int dias,
                                                int inicioMinutos, db::DateTime agora) {
  dias = std::max(dias, 1);
  std::vector<DiaTendencia> lista(static_cast<size_t>(dias));
  const db::DateTime hoje = inicioDoDia(agora, inicioMinutos);
  for (int i = 0; i < dias; ++i)
    lista[size_t(i)].inicio = aHora(hoje, i - (dias - 1), inicioMinutos);
  const db::Variant id(recurso);
  const db::Variant inicio(lista.front().inicio);
  const db::Variant fim(aHora(hoje, 1, inicioMinutos));
  auto rs = c.query({sql(), {{"recurso", id}, {"inicio", inicio}, {"fim", fim}}});
  std::vector<int> variacao(static_cast<size_t>(dias), 0);
  int antes = 0;  // pending when the chart's first day began
  while (rs->next()) {
    const int dia = inteiro(rs->cell(0));
    if (dia < 0) {
      antes += inteiro(rs->cell(4));
      continue;
    }
    if (dia >= dias) continue;
    DiaTendencia& d = lista[size_t(dia)];
    d.sucesso = inteiro(rs->cell(1));
    d.falha = inteiro(rs->cell(2));
    d.offline = inteiro(rs->cell(3));
    variacao[size_t(dia)] = inteiro(rs->cell(4));
  }
  int pendentes = antes;
  for (int i = 0; i < dias; ++i) {
    pendentes += variacao[size_t(i)];
    lista[size_t(i)].pendentesNoFim = pendentes;
  }
  return lista;
}

}  // namespace console
