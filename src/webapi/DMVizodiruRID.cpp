/*
 * Prepares a fixed set of database statements, all bound to one database name, for callers to fill
 * in and run. The constructor only assigns names and SQL text; it neither opens nor executes a
 * query. Callers set the colon-prefixed parameters first, then open a SELECT or execute the block.
 * One group reads LOTE_ABATE and its related rows by date or by lot, another reads
 * RECEBIMENTO_GADO and its related rows by ID_ORDEM_COMPRA_GADO, and the rest serve the
 * integration settings and log.
 */
#include "webapi/DMVizodiruRID.h"

namespace webapi {
namespace {

// The session database, as the client's statements name it.
constexpr const char* kDatabaseName = "data_base";

// Each string is one line of the statement, and its leading spaces are part of the SQL text.
void prepare(db::Query& q, const char* name, std::vector<std::string> lines) {
  q.setName(name);
  q.setSql(std::move(lines));
}

}  // namespace

// A new query needs an entry in this list for its database and a prepare() call below for its
// text; without the second it has no statement to run.
TDMVizodiruRID::TDMVizodiruRID()
    : Q_InsereLog(kDatabaseName),
      Q_LinhaProducao(kDatabaseName),
      Q_LinhaProducaoOrdemCompra(kDatabaseName),
      Q_VizodiruRid_Contingencia(kDatabaseName),
      q_lote_abate(kDatabaseName),
      q_lote_abate_curral(kDatabaseName),
      q_lote_abate_cnpj(kDatabaseName),
      q_carcaca_pesagem(kDatabaseName),
      q_carcaca_pesagem_lote(kDatabaseName),
      Q_recebimento_cnpj(kDatabaseName),
      q_recebimento_gado(kDatabaseName),
      q_recebimento_gado_item(kDatabaseName),
      q_recebimento_curral(kDatabaseName),
      q_recebimento_balancao(kDatabaseName),
      q_recebimento_nota_produtor(kDatabaseName),
      q_recebimento_nota_produtor_item(kDatabaseName),
      Q_OrdemCompraGado(kDatabaseName),
      q_log_integracao(kDatabaseName) {
  // A PL/SQL block rather than a SELECT, so it is executed and returns no rows. The arguments are
  // passed by position: their order must follow the procedure's parameter list, whatever the bind
  // names say.
  prepare(Q_InsereLog, "Q_InsereLog",
          {"BEGIN", "  kovra_mat.pkg_integracao_log.inserir_log(:p_id_integracao_recurso,",
           "                                           :p_identificador,",
           "                                           :p_chave,",
           "                                           :p_situacao,",
           "                                           :p_jsonenvio,",
           "                                           :p_jsonretorno,",
           "                                           :p_mensagemretorno,",
           "                                           :p_resolve_pendencia,",
           "                                           :p_id_vizodirurid_contingencia);", "END;"});

  prepare(Q_LinhaProducao, "Q_LinhaProducao",
          {"SELECT MAX(LP.UTILIZA_INTEG_API_TERVALIS) UTILIZA_INTEG_API_TERVALIS,",
           "       MAX(LP.MODO_OPERACAO_INTEGRACAO) MODO_OPERACAO_INTEGRACAO,",
           "       MAX(LP.ID_LINHA_PRODUCAO) ID_LINHA_PRODUCAO",
           "  FROM KOVRA_PCP.LINHA_PRODUCAO LP,", "       KOVRA_PEC.ORDEM_COMPRA_GADO OC,",
           "       KOVRA_PEC.LOTE_ABATE L", " WHERE LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO",
           "   AND OC.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
           "   AND OC.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL", "   AND L.DATA = :data_abate"});

  // Unlike the query above this one has no aggregate, so an order without a matching line returns
  // no row. ID_ORDEM_COMPRA_INTEGRACAO is not filtered and can come back NULL.
  prepare(Q_LinhaProducaoOrdemCompra, "Q_LinhaProducaoOrdemCompra",
          {"SELECT LP.UTILIZA_INTEG_API_TERVALIS,", "       LP.MODO_OPERACAO_INTEGRACAO,",
           "       LP.ID_LINHA_PRODUCAO,", "       OC.ID_ORDEM_COMPRA_INTEGRACAO",
           "  FROM KOVRA_PCP.LINHA_PRODUCAO LP,", "       KOVRA_PEC.ORDEM_COMPRA_GADO OC",
           " WHERE LP.ID_LINHA_PRODUCAO = OC.ID_LINHA_PRODUCAO",
           "   AND OC.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"});

  // Picks the highest id among the rows whose DATA_FIM is still NULL. When there is none, the
  // single row holds NULL.
  prepare(Q_VizodiruRid_Contingencia, "Q_VizodiruRid_Contingencia",
          {"SELECT MAX(C.ID_VIZODIRURID_CONTINGENCIA) ID_VIZODIRURID_CONTINGENCIA",
           "  FROM KOVRA_PCP.VIZODIRURID_CONTINGENCIA C",
           " WHERE C.ID_LINHA_PRODUCAO = :id_linha_producao", "   AND C.DATA_FIM IS NULL"});

  // Leaves out lots whose order has no ID_ORDEM_COMPRA_INTEGRACAO. The date is compared for
  // equality without TRUNC, so a time of day on one side only would prevent a match.
  prepare(q_lote_abate, "q_lote_abate",
          {"SELECT OC.ID_ORDEM_COMPRA_INTEGRACAO, L.ID_LOTE_ABATE, L.DATA, L.SEQUENCIA,",
           "       L.NUMERO_LOTE, L.ID_ORDEM_COMPRA_GADO, L.INTEGRAL, L.SITUACAO_LOTE,",
           "       L.RASTREADO, L.HABILITADO_UE, L.QTDE_GRAXA_BOI, L.QTDE_GRAXA_VACA,",
           "       L.DATA_FECHAMENTO, L.USUARIO_FECHAMENTO", "  FROM KOVRA_PEC.LOTE_ABATE L,",
           "       KOVRA_PEC.ORDEM_COMPRA_GADO OC",
           " WHERE L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO",
           "   AND OC.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL", "   AND L.DATA = :data_abate",
           " ORDER BY L.ID_LOTE_ABATE"});

  // Repeats the date and integration filters of q_lote_abate, so both cover the same lots and rows
  // can be paired by ID_LOTE_ABATE. A filter changed in one has to change in the other.
  prepare(q_lote_abate_curral, "q_lote_abate_curral",
          {"SELECT LC.ID_LOTE_ABATE_CURRAL, LC.ID_LOTE_ABATE, LC.ID_ITEM_RECEBIMENTO_GADO,",
           "       LC.NUMERO_CURRAL, LC.QUANTIDADE, LC.QUANTIDADE_MORTO, LC.QUANTIDADE_REJEITADO,",
           "       LC.QUANTIDADE_EMERGENCIA, LC.SITUACAO", "  FROM KOVRA_PEC.LOTE_ABATE_CURRAL LC,",
           "       KOVRA_PEC.LOTE_ABATE L,", "       KOVRA_PEC.ORDEM_COMPRA_GADO OC",
           " WHERE LC.ID_LOTE_ABATE = L.ID_LOTE_ABATE",
           "   AND L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO",
           "   AND OC.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL", "   AND L.DATA = :data_abate",
           " ORDER BY LC.ID_LOTE_ABATE_CURRAL"});

  // Goes from the lot through its order to the EMPRESA row and cuts the result to 20 characters.
  // The alias is the field name that readers of the result must use.
  prepare(q_lote_abate_cnpj, "q_lote_abate_cnpj",
          {"SELECT SUBSTR(KOVRA.SO_NUMERO(E.CGC), 1, 20) CNPJ", "  FROM KOVRA_FIS.EMPRESA E,",
           "       KOVRA_PEC.ORDEM_COMPRA_GADO O,", "       KOVRA_PEC.LOTE_ABATE L",
           " WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA",
           "   AND O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
           "   AND L.ID_LOTE_ABATE = :id_lote_abate"});

  // The join to LOTE_ABATE adds no columns and does not look at ID_ORDEM_COMPRA_INTEGRACAO, so
  // rows also come back for lots that the query below leaves out.
  prepare(q_carcaca_pesagem, "q_carcaca_pesagem",
          {"SELECT C.ID_CARCACA_PESAGEM, C.ID_CLASSIFICACAO_PESAGEM, C.CARCACA1, C.CARCACA2,",
           "       C.PESO1, C.PESO2, C.ID_QUALIDADE_CARCACA, C.ID_TIPIFICACAO_GADO,",
           "       C.ID_LOTE_ABATE, C.ID_ESPECIE_GADO, C.ID_TIPIFICACAO_CARCACA,",
           "       C.ID_ENDERECO_ALMOXARIFADO, C.ORIGEM, C.MODIFICADO, C.TARA,",
           "       C.ID_OCORRENCIA_ABATE, C.NOME_TERMINAL", "  FROM KOVRA_PEC.CARCACA_PESAGEM C,",
           "       KOVRA_PEC.LOTE_ABATE L", " WHERE C.ID_LOTE_ABATE = L.ID_LOTE_ABATE",
           "   AND L.ID_LOTE_ABATE = :id_lote_abate", " ORDER BY C.ID_CARCACA_PESAGEM"});

  // Returns the lot's closing columns only if its order has an ID_ORDEM_COMPRA_INTEGRACAO; an
  // empty result can therefore mean an unknown lot or an order without that id.
  prepare(q_carcaca_pesagem_lote, "q_carcaca_pesagem_lote",
          {"SELECT OC.ID_ORDEM_COMPRA_INTEGRACAO, L.ID_LOTE_ABATE, L.DATA_ENCERRAMENTO,",
           "       L.USUARIO_ENCERRAMENTO", "  FROM KOVRA_PEC.LOTE_ABATE L,",
           "       KOVRA_PEC.ORDEM_COMPRA_GADO OC",
           " WHERE L.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO",
           "   AND OC.ID_ORDEM_COMPRA_INTEGRACAO IS NOT NULL",
           "   AND L.ID_LOTE_ABATE = :id_lote_abate"});

  // The same expression as in q_lote_abate_cnpj, but reached straight from the order, so it also
  // works for an order that has no lot.
  prepare(Q_recebimento_cnpj, "Q_recebimento_cnpj",
          {"SELECT SUBSTR(KOVRA.SO_NUMERO(E.CGC), 1, 20) CNPJ", "  FROM KOVRA_FIS.EMPRESA E,",
           "       KOVRA_PEC.ORDEM_COMPRA_GADO O", " WHERE E.CODIGO_EMPRESA = O.CODIGO_EMPRESA",
           "   AND O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"});

  // An order can have several of these rows, and the two OC columns repeat on each. A NULL
  // ID_ORDEM_COMPRA_INTEGRACAO is passed through here, not filtered out.
  prepare(q_recebimento_gado, "q_recebimento_gado",
          {"SELECT R.ID_RECEBIMENTO_GADO, R.DATA_EMISSAO, R.CONFERENTE, R.ID_PROPRIEDADE_RURAL,",
           "       R.ID_ORDEM_COMPRA_GADO, R.ID_ENTIDADE_PROPRIETARIO, R.OBSERVACAO,",
           "       R.ID_PESAGEM_GADO, R.MEIO_TRANSPORTE, R.PECUARISTA_PRINCIPAL,",
           "       R.KM_RECEBIMENTO, R.KM_NEGOCIADO, R.DATA_EMBARQUE, R.DATA_CHEGADA,",
           "       R.PLACA_CAMINHAO, R.VALOR_FRETE, R.KM_NEGOCIADO_TERRA, R.TEMPO_VIAGEM,",
           "       R.CABECAS_NEGOCIADA, R.UF_PLACA, R.USUARIO_FECHAMENTO, R.DATA_FECHAMENTO,",
           "       OC.ID_ORDEM_COMPRA_INTEGRACAO, OC.DATA_ABATE",
           "  FROM KOVRA_PEC.RECEBIMENTO_GADO R,", "       KOVRA_PEC.ORDEM_COMPRA_GADO OC",
           " WHERE R.ID_ORDEM_COMPRA_GADO = OC.ID_ORDEM_COMPRA_GADO",
           "   AND OC.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
           " ORDER BY R.ID_RECEBIMENTO_GADO"});

  // Reads the items of all the order's receipts at once; ID_RECEBIMENTO_GADO tells which receipt
  // an item belongs to.
  prepare(q_recebimento_gado_item, "q_recebimento_gado_item",
          {"SELECT I.ID_ITEM_RECEBIMENTO_GADO, I.ID_ESPECIE_GADO, I.ID_RECEBIMENTO_GADO,",
           "       I.QUANTIDADE, I.ID_RACA", "  FROM KOVRA_PEC.ITEM_RECEBIMENTO_GADO I,",
           "       KOVRA_PEC.RECEBIMENTO_GADO R",
           " WHERE R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO",
           "   AND R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
           " ORDER BY I.ID_ITEM_RECEBIMENTO_GADO"});

  // Reaches LOTE_ABATE_CURRAL through the receipt items instead of through the lot, so neither the
  // date nor the integration filter of q_lote_abate_curral applies. Rows without an
  // ID_ITEM_RECEBIMENTO_GADO drop out in the join.
  prepare(q_recebimento_curral, "q_recebimento_curral",
          {"SELECT LC.ID_LOTE_ABATE_CURRAL, LC.ID_LOTE_ABATE, LC.QUANTIDADE, LC.NUMERO_CURRAL,",
           "       LC.OBSERVACAO, LC.ID_ITEM_RECEBIMENTO_GADO, LC.SITUACAO, LC.QUANTIDADE_MORTO,",
           "       LC.QUANTIDADE_REJEITADO, LC.RASTREADO, LC.QUANTIDADE_EMERGENCIA",
           "  FROM KOVRA_PEC.LOTE_ABATE_CURRAL LC,", "       KOVRA_PEC.ITEM_RECEBIMENTO_GADO I,",
           "       KOVRA_PEC.RECEBIMENTO_GADO R",
           " WHERE LC.ID_ITEM_RECEBIMENTO_GADO = I.ID_ITEM_RECEBIMENTO_GADO",
           "   AND R.ID_RECEBIMENTO_GADO = I.ID_RECEBIMENTO_GADO",
           "   AND R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
           " ORDER BY LC.ID_LOTE_ABATE_CURRAL"});

  // P.* makes the fields follow the table's columns. A PESAGEM_GADO row shared by two receipts
  // comes back twice, and a receipt without one adds nothing.
  prepare(
      q_recebimento_balancao, "q_recebimento_balancao",
      {"SELECT P.*", "  FROM KOVRA_PEC.PESAGEM_GADO P,", "       KOVRA_PEC.RECEBIMENTO_GADO R",
       " WHERE R.ID_PESAGEM_GADO = P.ID_PESAGEM_GADO",
       "   AND R.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado", " ORDER BY R.ID_RECEBIMENTO_GADO"});

  // The table holds the order's id itself, so no join is needed.
  prepare(q_recebimento_nota_produtor, "q_recebimento_nota_produtor",
          {"SELECT N.*", "  FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR N",
           " WHERE N.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
           " ORDER BY N.ID_NOTA_FISCAL_PRODUTOR"});

  // The order is known only to the parent table, hence the join; ID_NOTA_FISCAL_PRODUTOR ties each
  // item to its row in the query above.
  prepare(q_recebimento_nota_produtor_item, "q_recebimento_nota_produtor_item",
          {"SELECT I.*", "  FROM KOVRA_PEC.ITEM_NOTA_FISCAL_PRODUTOR I,",
           "       KOVRA_PEC.NOTA_FISCAL_PRODUTOR N",
           " WHERE I.ID_NOTA_FISCAL_PRODUTOR = N.ID_NOTA_FISCAL_PRODUTOR",
           "   AND N.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
           " ORDER BY I.ID_ITEM_NOTA_FISCAL_PRODUTOR"});

  // No row means that the order does not exist, while a row with NULL means that it exists without
  // an integration id.
  prepare(Q_OrdemCompraGado, "Q_OrdemCompraGado",
          {"SELECT O.ID_ORDEM_COMPRA_INTEGRACAO", "  FROM KOVRA_PEC.ORDEM_COMPRA_GADO O",
           " WHERE O.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado"});

  // CHAVE takes CHAVE_CARACTER when it is set and falls back to the CHAVE column: NULL and 120
  // give 120. The inner joins return no row if the log entry's INTEGRACAO_RECURSO or
  // INTEGRACAO_API row is absent.
  prepare(q_log_integracao, "q_log_integracao",
          {"SELECT L.IDENTIFICADOR,", "       A.NOME NOMEAPI,",
           "       NVL(L.CHAVE_CARACTER, L.CHAVE) CHAVE,", "       L.ID_VIZODIRURID_CONTINGENCIA",
           "  FROM KOVRA_MAT.INTEGRACAO_LOG L,", "       KOVRA_MAT.INTEGRACAO_RECURSO R,",
           "       KOVRA_MAT.INTEGRACAO_API A",
           " WHERE L.ID_INTEGRACAO_RECURSO = R.ID_INTEGRACAO_RECURSO",
           "   AND R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API",
           "   AND L.ID_INTEGRACAO_LOG = :id_integracao_log"});
}

}  // namespace webapi
