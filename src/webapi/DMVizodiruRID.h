#pragma once
// The statements of the slaughter-data API client as ready queries on the session database:
// the production line checks, the log insert, the payload queries and the log entry to re-send.
// Each use closes a query, sets its parameter and reopens it.

#include "db/Query.h"

namespace webapi {

class TDMVizodiruRID {
public:
  TDMVizodiruRID();
  TDMVizodiruRID(const TDMVizodiruRID&) = delete;
  TDMVizodiruRID& operator=(const TDMVizodiruRID&) = delete;

  // Core: the log record and the line of a slaughter date or purchase order.
  db::Query Q_InsereLog;
  db::Query Q_LinhaProducao;             // :data_abate
  db::Query Q_LinhaProducaoOrdemCompra;  // :id_ordem_compra_gado
  db::Query Q_VizodiruRid_Contingencia;  // :id_linha_producao

  // Slaughter schedule (:data_abate).
  db::Query q_lote_abate;
  db::Query q_lote_abate_curral;

  // Carcass weighings (:id_lote_abate).
  db::Query q_lote_abate_cnpj;
  db::Query q_carcaca_pesagem;
  db::Query q_carcaca_pesagem_lote;

  // Cattle receiving (:id_ordem_compra_gado).
  db::Query Q_recebimento_cnpj;
  db::Query q_recebimento_gado;
  db::Query q_recebimento_gado_item;
  db::Query q_recebimento_curral;
  db::Query q_recebimento_balancao;
  db::Query q_recebimento_nota_produtor;
  db::Query q_recebimento_nota_produtor_item;
  db::Query Q_OrdemCompraGado;

  // Re-sending a logged exchange (:id_integracao_log).
  db::Query q_log_integracao;
};

}  // namespace webapi
