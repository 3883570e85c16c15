#pragma once
// The period bounds of the log viewer, as the database server computes them (Q_Datas), and the
// start and end that each entry of the period list puts into the two date edits.
//
// The server's clock decides "today": the host's database may run on another time zone than the
// user's computer, and the integration runs stamp their log entries with the server's time.

#include "db/DateTime.h"

#include <string>
#include <vector>

namespace db {
class Query;
}

namespace console {

class ConsoleIntegracaoDetalheLogPeriodos {
public:
  // The entries of combo_periodos, by list index.
  enum Indice { Hoje = 0, Ontem, EstaSemana, SemanaAnterior, MesAtual, MesAnterior, Personalizado };
  static const std::vector<std::string>& itens();

  // The statement of Q_Datas: one row from DUAL.
  static std::vector<std::string> sqlQDatas();
  // Reads the open Q_Datas.
  static ConsoleIntegracaoDetalheLogPeriodos ler(db::Query& qDatas);

  struct Intervalo {
    db::DateTime inicio;
    db::DateTime fim;
  };
  // The values the date edits get for a list index (0 to 6). "Esta Semana" and "Mês Atual" end
  // today when their last day is still ahead.
  Intervalo intervalo(int indice) const;

  db::DateTime HOJE, HOJE_DATETIME_INICIAL, HOJE_DATETIME_FINAL, ONTEM;
  db::DateTime ESTA_SEMANA_INICIAL, ESTA_SEMANA_FINAL, SEMANA_PASSADA_INICIAL, SEMANA_PASSADA_FINAL;
  db::DateTime ESTE_MES_INICIAL, ESTE_MES_FINAL, MES_PASSADO_INICIAL, MES_PASSADO_FINAL;
  std::string HORARIO_INICIAL, HORARIO_FINAL;
};

}  // namespace console
