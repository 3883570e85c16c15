/*
 * Asks the database for a set of date bounds in a single statement, copies the one row into an
 * object and turns a list index into a start and end pair. The statement's column aliases are the
 * contract between the first two steps, because the reader looks each value up by alias. After
 * that the object holds plain values, so picking a period needs no further query. All bounds come
 * from one SYSDATE evaluation and therefore agree with each other even when read around midnight.
 */
#include "console/logviewer/Periodos.h"

#include "db/Query.h"

namespace console {

// The order must match the enum Indice, since the position in this list is the index that
// intervalo() switches on. The list is built on the first call and the reference stays valid
// afterwards.
const std::vector<std::string>& ConsoleIntegracaoDetalheLogPeriodos::itens() {
  static const std::vector<std::string> list{
      "Hoje",      "Ontem",        "Esta Semana",  "Semana Anterior",
      "Mês Atual", "Mês Anterior", "Personalizado"};
  return list;
}

std::vector<std::string> ConsoleIntegracaoDetalheLogPeriodos::sqlQDatas() {
  // TRUNC drops the time, so those bounds are midnights, while the two DATETIME columns keep the
  // time of day one hour either side of now. The previous week uses the same expressions as this
  // week on SYSDATE-7, which makes it exactly the seven days before.
  return {
      "SELECT TRUNC(SYSDATE) HOJE,",
      "       SYSDATE - INTERVAL '1' HOUR HOJE_DATETIME_INICIAL,",
      "       SYSDATE + INTERVAL '1' HOUR HOJE_DATETIME_FINAL,",
      "       TRUNC(SYSDATE - 1) ONTEM,",
      "       TRUNC(NEXT_DAY(SYSDATE, 7)) - 6 ESTA_SEMANA_INICIAL,",
      "       TRUNC(NEXT_DAY(SYSDATE, 7)) ESTA_SEMANA_FINAL,",
      "       TRUNC(NEXT_DAY(SYSDATE-7, 7)) - 6 SEMANA_PASSADA_INICIAL,",
      "       TRUNC(NEXT_DAY(SYSDATE-7, 7)) SEMANA_PASSADA_FINAL,",
      "       TRUNC(SYSDATE, 'MM') ESTE_MES_INICIAL,",
      "       TRUNC(LAST_DAY(SYSDATE)) ESTE_MES_FINAL,",
      "       TRUNC(ADD_MONTHS(SYSDATE,-1), 'MM') MES_PASSADO_INICIAL,",
      "       TRUNC(LAST_DAY(ADD_MONTHS(SYSDATE, - 1))) MES_PASSADO_FINAL,",
      "       TO_CHAR(SYSDATE - INTERVAL '1' HOUR, 'HH24:MI') HORARIO_INICIAL,",
      "       TO_CHAR(SYSDATE + INTERVAL '1' HOUR, 'HH24:MI') HORARIO_FINAL",
      "  FROM DUAL",
  };
}

ConsoleIntegracaoDetalheLogPeriodos ConsoleIntegracaoDetalheLogPeriodos::ler(db::Query& q) {
  ConsoleIntegracaoDetalheLogPeriodos p;
  // Each name passed here must be an alias of sqlQDatas(); a renamed column has to change in both
  // places.
  auto data = [&q](const char* campo) { return q.fieldByName(campo).asDateTime(); };
  p.HOJE = data("HOJE");
  p.HOJE_DATETIME_INICIAL = data("HOJE_DATETIME_INICIAL");
  p.HOJE_DATETIME_FINAL = data("HOJE_DATETIME_FINAL");
  p.ONTEM = data("ONTEM");
  p.ESTA_SEMANA_INICIAL = data("ESTA_SEMANA_INICIAL");
  p.ESTA_SEMANA_FINAL = data("ESTA_SEMANA_FINAL");
  p.SEMANA_PASSADA_INICIAL = data("SEMANA_PASSADA_INICIAL");
  p.SEMANA_PASSADA_FINAL = data("SEMANA_PASSADA_FINAL");
  p.ESTE_MES_INICIAL = data("ESTE_MES_INICIAL");
  p.ESTE_MES_FINAL = data("ESTE_MES_FINAL");
  p.MES_PASSADO_INICIAL = data("MES_PASSADO_INICIAL");
  p.MES_PASSADO_FINAL = data("MES_PASSADO_FINAL");
  p.HORARIO_INICIAL = q.fieldByName("HORARIO_INICIAL").asString();
  p.HORARIO_FINAL = q.fieldByName("HORARIO_FINAL").asString();
  return p;
}

ConsoleIntegracaoDetalheLogPeriodos::Intervalo ConsoleIntegracaoDetalheLogPeriodos::intervalo(
    int indice) const {
  switch (indice) {
    case Hoje: return {HOJE, HOJE};
    case Ontem: return {ONTEM, ONTEM};
    case EstaSemana:
      return {ESTA_SEMANA_INICIAL, HOJE >= ESTA_SEMANA_FINAL ? ESTA_SEMANA_FINAL : HOJE};
    case SemanaAnterior: return {SEMANA_PASSADA_INICIAL, SEMANA_PASSADA_FINAL};
    // Takes the earlier of today and the month's last day: on 15 May the pair is 1 May to 15 May,
    // and on 31 May both choices give the 31st.
    case MesAtual: return {ESTE_MES_INICIAL, HOJE >= ESTE_MES_FINAL ? ESTE_MES_FINAL : HOJE};
    case MesAnterior: return {MES_PASSADO_INICIAL, MES_PASSADO_FINAL};
    case Personalizado: return {HOJE_DATETIME_INICIAL, HOJE_DATETIME_FINAL};
    // An index outside the list, such as -1 for no selection, falls back to today.
    default: return {HOJE, HOJE};
  }
}

}  // namespace console
