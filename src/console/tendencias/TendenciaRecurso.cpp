#include "console/tendencias/TendenciaRecurso.h"

#include "console/common/Cells.h"
#include "console/common/LogRules.h"
#include "console/health/SaudeRecurso.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace console {
namespace {

std::string situacao(const char* alias, const char* texto) {
  return std::string(alias) + ".SITUACAO = '" + texto + "'";
}

std::string contaSe(const std::string& condicao) {
  return "CASE WHEN " + condicao + " THEN 1 ELSE 0 END";
}

// The production day of a creation time, as the midnight of the date it is named by: the time
// moved back by the day's start, truncated. The start is a number of ours written into the text
// (a bound value would be typed as a date on the server, and a date less a date is no number
// there). Dates hold whole seconds; the half second left on keeps an entry logged exactly at a
// day's start in that day whatever the rounding of the subtraction.
std::string diaDe(const char* alias, int inicioMinutos) {
  char recuo[32];
  std::snprintf(recuo, sizeof recuo, "%.9f", inicioMinutos / 1440.0 - 0.000005);
  return std::string("TRUNC(") + alias + ".DATA_CRIACAO_LOG - " + recuo + ")";
}

// The resolved failures of the resource whose resolving entry lies in the chart's days, each
// with the day it was logged and the day it was resolved: the "Resolvido" entries (x) found by the
// resource-and-situation index, the failures they resolved (f) by the index of
// ID_RESOLVE_INTEGRACAO. The failure's resource is compared as an expression so that no planner
// walks the resource's whole log by it instead.
std::string resolvidasNoPeriodo(const std::string& colunas) {
  return "SELECT " + colunas +
         "  FROM KOVRA_MAT.INTEGRACAO_LOG x "
         "  JOIN KOVRA_MAT.INTEGRACAO_LOG f ON f.ID_RESOLVE_INTEGRACAO = x.ID_INTEGRACAO_LOG "
         " WHERE x.ID_INTEGRACAO_RECURSO = :recurso AND " +
         situacao("x", logRules::kResolvido) +
         "   AND x.DATA_CRIACAO_LOG >= :inicio AND x.DATA_CRIACAO_LOG < :fim "
         "   AND f.ID_INTEGRACAO_RECURSO + 0 = :recurso ";
}

std::string montarSql(int inicioMinutos) {
  auto dia = [inicioMinutos](const char* alias) { return diaDe(alias, inicioMinutos); };
  const std::string sucesso = "(" + situacao("l", logRules::kExecutada) + " OR " +
                              situacao("l", logRules::kResolvido) + ")";
  // The situations drawn, named in the condition too: the index of resource, situation and
  // time then holds everything the count reads, and the log's rows are never fetched.
  const std::string situacoes = std::string("'") + logRules::kExecutada + "', '" +
                                logRules::kResolvido + "', '" + logRules::kFalha + "', '" +
                                logRules::kOffline + "'";
  // Each part, grouped by itself, gives the day, the day a failure was resolved (FIM, for the
  // resolved ones), the day's counts and the failures: a failure adds one from the day it was
  // logged, its resolution takes it off from the day of the resolving entry; their sum up to a
  // day is what was pending at its end.
  return "SELECT " + dia("l") + " DIA, CAST(NULL AS DATE) FIM, SUM(" + contaSe(sucesso) +
         ") SUCESSO, SUM(" + contaSe(situacao("l", logRules::kFalha)) + ") FALHA, SUM(" +
         contaSe(situacao("l", logRules::kOffline)) +
         ") OFFLINE, 0 PENDENCIA "
         "  FROM KOVRA_MAT.INTEGRACAO_LOG l "
         " WHERE l.ID_INTEGRACAO_RECURSO = :recurso AND l.SITUACAO IN (" +
         situacoes +
         ") "
         "   AND l.DATA_CRIACAO_LOG >= :inicio AND l.DATA_CRIACAO_LOG < :fim "
         " GROUP BY " +
         dia("l") +
         " UNION ALL "
         // The failures pending now: the entries marked to be resolved, found by the index of
         // resource and mark (a condition on the resolve alone would lead a planner to the
         // index of ID_RESOLVE_INTEGRACAO, where every unresolved entry of the log is NULL).
         "SELECT " +
         dia("l") + ", CAST(NULL AS DATE), 0, 0, 0, SUM(" + contaSe(logRules::pendingSql("l")) +
         ")  FROM KOVRA_MAT.INTEGRACAO_LOG l "
         " WHERE l.ID_INTEGRACAO_RECURSO = :recurso AND l.RESOLVE_INTEGRACAO = 1 "
         " GROUP BY " +
         dia("l") + " UNION ALL " +
         resolvidasNoPeriodo(dia("f") + ", " + dia("x") + ", 0, 0, 0, COUNT(*)") + " GROUP BY " +
         dia("f") + ", " + dia("x");
}

int inteiro(const db::CellView& cell) { return int(cells::integer(cell).value_or(0)); }

// A day as the statement gives it (a date, or its day number where the backend types the
// expression as a number): its whole day number.
int64_t numeroDoDia(const db::CellView& cell) {
  if (const std::optional<db::DateTime> d = cells::dateTime(cell))
    return int64_t(std::floor(d->days() + 0.5));
  return cells::integer(cell).value_or(0);
}

// `minutos` after the midnight of the day `dia` days from `data`'s, from the calendar, so a day
// starting at 22:00 is the same instant the log's times hold.
db::DateTime aHora(db::DateTime data, int dia, int minutos) {
  db::CivilTime t = db::DateTime(data.date().days() + dia).toCivil();
  t.hour = minutos / 60;
  t.minute = minutos % 60;
  return db::DateTime::fromCivil(t);
}

}  // namespace

std::string TendenciaRecurso::sql(int inicioMinutos) { return montarSql(inicioMinutos); }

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
  auto rs = c.query({sql(inicioMinutos), {{"recurso", id}, {"inicio", inicio}, {"fim", fim}}});
  // Day i of the list is named by the date `primeiro` + i.
  const int64_t primeiro = int64_t(std::floor(lista.front().inicio.date().days() + 0.5));
  std::vector<int> variacao(static_cast<size_t>(dias) + 1, 0);
  int antes = 0;  // pending when the chart's first day began
  // Adds `n` pending failures from day `dia` on.
  auto pendentesDesde = [&](int64_t dia, int n) {
    if (dia < 0) antes += n;
    else if (dia < dias) variacao[size_t(dia)] += n;
  };
  while (rs->next()) {
    const int64_t dia = numeroDoDia(rs->cell(0)) - primeiro;
    const int falhas = inteiro(rs->cell(5));
    pendentesDesde(dia, falhas);
    if (rs->cell(1).kind != db::CellView::Kind::Null) {
      pendentesDesde(numeroDoDia(rs->cell(1)) - primeiro, -falhas);
      continue;
    }
    if (dia < 0 || dia >= dias) continue;
    DiaTendencia& d = lista[size_t(dia)];
    d.sucesso += inteiro(rs->cell(2));
    d.falha += inteiro(rs->cell(3));
    d.offline += inteiro(rs->cell(4));
  }
  int pendentes = antes;
  for (int i = 0; i < dias; ++i) {
    pendentes += variacao[size_t(i)];
    lista[size_t(i)].pendentesNoFim = pendentes;
  }
  return lista;
}

}  // namespace console
