#include "PlantTables.h"

#include <stdexcept>

namespace hostwin {
namespace {

// A short name for the tables below; the column itself is made by the public textColumn.
ui::GridColumn text(const char* caption, const char* field, int width) {
  return textColumn(caption, field, width);
}
ui::GridColumn number(const char* caption, const char* field, int width) {
  return numberColumn(caption, field, width);
}

// The browse statement: the rows of a select wrapped so that the filter builder's conditions and
// the title click's ordering go after the markers whatever the inner select joins.
std::vector<std::string> browseSql(const std::string& innerSelect, const std::string& alias,
                                   const std::string& order) {
  // For the companies this gives SELECT * FROM (the inner select) EMPRESA, the two marker lines,
  // then ORDER BY "CODIGO_EMPRESA". The outer select sees just the inner column names, so a
  // condition can name LINHA without knowing that it is L.DESCRICAO, and the inner names must be
  // distinct. The marker lines are plain SQL comments until something is put after them, so the
  // statement also runs as it stands. The order is passed in quotes and so must be in capitals,
  // the way Oracle stores unquoted names.
  return {"SELECT * FROM (",         innerSelect,        ") " + alias, "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY " + order};
}

// Pick lists of the lookups. Each names its order: a server lists rows in no order of its own.
const std::vector<std::string> kEmpresasPalavra = {
    "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC FROM KOVRA_FIS.EMPRESA",
    "WHERE UPPER(RAZAO_SOCIAL) LIKE :WordSearch", "ORDER BY CODIGO_EMPRESA"};
const std::vector<std::string> kLinhas = {
    "SELECT ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA FROM KOVRA_PCP.LINHA_PRODUCAO",
    "ORDER BY ID_LINHA_PRODUCAO"};
const std::vector<std::string> kOrdens = {
    "SELECT O.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA, L.DESCRICAO LINHA, O.DATA_ABATE, "
    "O.QUANTIDADE_CABECAS FROM KOVRA_PEC.ORDEM_COMPRA_GADO O JOIN KOVRA_PCP.LINHA_PRODUCAO L "
    "ON L.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO",
    "ORDER BY O.ID_ORDEM_COMPRA_GADO"};

std::vector<PlantTable> build() {
  std::vector<PlantTable> t;

  t.push_back({
      .id = PlantTableId::Lotes,
      .objectName = "F_LoteAbate",
      .schema = "KOVRA_PEC",
      .table = "LOTE_ABATE",
      .caption = "Lotes de Abate",
      .sql = browseSql("SELECT L.ID_LOTE_ABATE, L.DATA, L.SEQUENCIA, L.NUMERO_LOTE, "
                       "L.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA, L.SITUACAO_LOTE, L.RASTREADO, "
                       "L.INTEGRAL, L.QTDE_GRAXA_BOI, L.USUARIO_FECHAMENTO "
                       "FROM KOVRA_PEC.LOTE_ABATE L JOIN KOVRA_PEC.ORDEM_COMPRA_GADO O "
                       "ON O.ID_ORDEM_COMPRA_GADO = L.ID_ORDEM_COMPRA_GADO",
                       "LOTE", "\"ID_LOTE_ABATE\""),
      .columns = {number("Lote", "ID_LOTE_ABATE", 60), text("Data", "DATA", 80),
                  number("Seq.", "SEQUENCIA", 45), number("Número", "NUMERO_LOTE", 60),
                  number("Ordem de Compra", "ID_ORDEM_COMPRA_GADO", 110),
                  number("Empresa", "CODIGO_EMPRESA", 60), text("Situação", "SITUACAO_LOTE", 60),
                  text("Rastreado", "RASTREADO", 70), text("Integral", "INTEGRAL", 60),
                  number("Graxa (kg)", "QTDE_GRAXA_BOI", 80)},
      .keyField = "ID_LOTE_ABATE",
      .nextKeySql = "SELECT NVL(MAX(ID_LOTE_ABATE), 4000) + 1 FROM KOVRA_PEC.LOTE_ABATE",
      .insertSql =
          {"INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, "
           "ID_ORDEM_COMPRA_GADO, SITUACAO_LOTE, RASTREADO, INTEGRAL, QTDE_GRAXA_BOI, "
           "USUARIO_FECHAMENTO) VALUES (:ID_LOTE_ABATE, :DATA, :SEQUENCIA, :NUMERO_LOTE, "
           ":ID_ORDEM_COMPRA_GADO, :SITUACAO_LOTE, :RASTREADO, :INTEGRAL, :QTDE_GRAXA_BOI, "
           ":USUARIO_FECHAMENTO)"},
      .modifySql =
          {"UPDATE KOVRA_PEC.LOTE_ABATE SET ID_LOTE_ABATE = :ID_LOTE_ABATE, DATA = :DATA, "
           "SEQUENCIA = :SEQUENCIA, NUMERO_LOTE = :NUMERO_LOTE, "
           "ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, SITUACAO_LOTE = :SITUACAO_LOTE, "
           "RASTREADO = :RASTREADO, INTEGRAL = :INTEGRAL, QTDE_GRAXA_BOI = :QTDE_GRAXA_BOI, "
           "USUARIO_FECHAMENTO = :USUARIO_FECHAMENTO WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE"},
      .deleteSql = {"DELETE FROM KOVRA_PEC.LOTE_ABATE WHERE ID_LOTE_ABATE = :OLD_ID_LOTE_ABATE"},
      .fields = {{"Lote", "ID_LOTE_ABATE"},
                 {"Data do abate", "DATA"},
                 {"Sequência", "SEQUENCIA"},
                 {"Número do lote", "NUMERO_LOTE"},
                 {"Ordem de compra", "ID_ORDEM_COMPRA_GADO", 0, {2, kOrdens, 1, 3}},
                 {"Situação (A/F/E)", "SITUACAO_LOTE", 1},
                 {"Rastreado (S/N)", "RASTREADO", 1},
                 {"Integral (S/N)", "INTEGRAL", 1},
                 {"Graxa de boi (kg)", "QTDE_GRAXA_BOI"},
                 {"Fechado por", "USUARIO_FECHAMENTO", 30}},
      .find = {5,
               {"SELECT L.ID_LOTE_ABATE, L.DATA, L.NUMERO_LOTE, L.ID_ORDEM_COMPRA_GADO "
                "FROM KOVRA_PEC.LOTE_ABATE L",
                "ORDER BY L.ID_LOTE_ABATE"},
               1,
               3},
  });

  t.push_back({
      .id = PlantTableId::OrdensCompra,
      .objectName = "F_OrdemCompraGado",
      .schema = "KOVRA_PEC",
      .table = "ORDEM_COMPRA_GADO",
      .caption = "Ordens de Compra de Gado",
      .sql = browseSql("SELECT O.ID_ORDEM_COMPRA_GADO, O.CODIGO_EMPRESA, O.ID_LINHA_PRODUCAO, "
                       "L.DESCRICAO LINHA, O.DATA_COMPRA, O.DATA_ABATE, O.QUANTIDADE_CABECAS, "
                       "O.PRECO_ARROBA, O.ID_ORDEM_COMPRA_INTEGRACAO "
                       "FROM KOVRA_PEC.ORDEM_COMPRA_GADO O LEFT JOIN KOVRA_PCP.LINHA_PRODUCAO L "
                       "ON L.ID_LINHA_PRODUCAO = O.ID_LINHA_PRODUCAO",
                       "ORDEM", "\"ID_ORDEM_COMPRA_GADO\""),
      .columns = {number("Ordem", "ID_ORDEM_COMPRA_GADO", 60),
                  number("Empresa", "CODIGO_EMPRESA", 60), number("Linha", "ID_LINHA_PRODUCAO", 45),
                  text("Linha de produção", "LINHA", 130), text("Compra", "DATA_COMPRA", 80),
                  text("Abate", "DATA_ABATE", 80), number("Cabeças", "QUANTIDADE_CABECAS", 60),
                  number("Preço @", "PRECO_ARROBA", 70),
                  number("Id na API", "ID_ORDEM_COMPRA_INTEGRACAO", 70)},
      .keyField = "ID_ORDEM_COMPRA_GADO",
      .nextKeySql =
          "SELECT NVL(MAX(ID_ORDEM_COMPRA_GADO), 1000) + 1 FROM KOVRA_PEC.ORDEM_COMPRA_GADO",
      .insertSql =
          {"INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, "
           "ID_LINHA_PRODUCAO, DATA_COMPRA, DATA_ABATE, QUANTIDADE_CABECAS, PRECO_ARROBA, "
           "ID_ORDEM_COMPRA_INTEGRACAO) VALUES (:ID_ORDEM_COMPRA_GADO, :CODIGO_EMPRESA, "
           ":ID_LINHA_PRODUCAO, :DATA_COMPRA, :DATA_ABATE, :QUANTIDADE_CABECAS, "
           ":PRECO_ARROBA, :ID_ORDEM_COMPRA_INTEGRACAO)"},
      .modifySql =
          {"UPDATE KOVRA_PEC.ORDEM_COMPRA_GADO SET ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, "
           "CODIGO_EMPRESA = :CODIGO_EMPRESA, ID_LINHA_PRODUCAO = :ID_LINHA_PRODUCAO, "
           "DATA_COMPRA = :DATA_COMPRA, DATA_ABATE = :DATA_ABATE, "
           "QUANTIDADE_CABECAS = :QUANTIDADE_CABECAS, PRECO_ARROBA = :PRECO_ARROBA, "
           "ID_ORDEM_COMPRA_INTEGRACAO = :ID_ORDEM_COMPRA_INTEGRACAO "
           "WHERE ID_ORDEM_COMPRA_GADO = :OLD_ID_ORDEM_COMPRA_GADO"},
      .deleteSql = {"DELETE FROM KOVRA_PEC.ORDEM_COMPRA_GADO WHERE ID_ORDEM_COMPRA_GADO = "
                    ":OLD_ID_ORDEM_COMPRA_GADO"},
      .fields = {{"Ordem", "ID_ORDEM_COMPRA_GADO"},
                 {"Empresa", "CODIGO_EMPRESA", 0, {1, kEmpresasPalavra, 1}},
                 {"Linha de produção", "ID_LINHA_PRODUCAO", 0, {2, kLinhas, 1, 2}},
                 {"Data da compra", "DATA_COMPRA"},
                 {"Data do abate", "DATA_ABATE"},
                 {"Cabeças", "QUANTIDADE_CABECAS"},
                 {"Preço da arroba", "PRECO_ARROBA"},
                 {"Id na API", "ID_ORDEM_COMPRA_INTEGRACAO"}},
      .find = {2, kOrdens, 1, 3},
  });

  t.push_back({
      .id = PlantTableId::NotasProdutor,
      .objectName = "F_NotaFiscalProdutor",
      .schema = "KOVRA_PEC",
      .table = "NOTA_FISCAL_PRODUTOR",
      .caption = "Notas Fiscais de Produtor",
      .sql = browseSql("SELECT ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, NUMERO_NOTA, SERIE, "
                       "DATA_EMISSAO, CPF_CNPJ_PRODUTOR, VALOR_TOTAL, CHAVE_ACESSO "
                       "FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR",
                       "NOTA", "\"ID_NOTA_FISCAL_PRODUTOR\""),
      .columns = {number("Nota", "ID_NOTA_FISCAL_PRODUTOR", 50),
                  number("Ordem", "ID_ORDEM_COMPRA_GADO", 55), number("Número", "NUMERO_NOTA", 60),
                  text("Série", "SERIE", 40), text("Emissão", "DATA_EMISSAO", 80),
                  text("CPF/CNPJ", "CPF_CNPJ_PRODUTOR", 130),
                  number("Valor total", "VALOR_TOTAL", 90),
                  text("Chave de acesso", "CHAVE_ACESSO", 300)},
      .keyField = "ID_NOTA_FISCAL_PRODUTOR",
      .nextKeySql =
          "SELECT NVL(MAX(ID_NOTA_FISCAL_PRODUTOR), 0) + 1 FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR",
      .insertSql =
          {"INSERT INTO KOVRA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, "
           "ID_ORDEM_COMPRA_GADO, NUMERO_NOTA, SERIE, DATA_EMISSAO, CPF_CNPJ_PRODUTOR, "
           "VALOR_TOTAL, CHAVE_ACESSO) VALUES (:ID_NOTA_FISCAL_PRODUTOR, :ID_ORDEM_COMPRA_GADO, "
           ":NUMERO_NOTA, :SERIE, :DATA_EMISSAO, :CPF_CNPJ_PRODUTOR, :VALOR_TOTAL, :CHAVE_ACESSO)"},
      .modifySql =
          {"UPDATE KOVRA_PEC.NOTA_FISCAL_PRODUTOR SET ID_NOTA_FISCAL_PRODUTOR = "
           ":ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, "
           "NUMERO_NOTA = :NUMERO_NOTA, SERIE = :SERIE, DATA_EMISSAO = :DATA_EMISSAO, "
           "CPF_CNPJ_PRODUTOR = :CPF_CNPJ_PRODUTOR, VALOR_TOTAL = :VALOR_TOTAL, "
           "CHAVE_ACESSO = :CHAVE_ACESSO WHERE ID_NOTA_FISCAL_PRODUTOR = :OLD_ID_NOTA_FISCAL_PRODUTOR"},
      .deleteSql = {"DELETE FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR WHERE ID_NOTA_FISCAL_PRODUTOR = "
                    ":OLD_ID_NOTA_FISCAL_PRODUTOR"},
      .fields = {{"Nota", "ID_NOTA_FISCAL_PRODUTOR"},
                 {"Ordem de compra", "ID_ORDEM_COMPRA_GADO", 0, {5, kOrdens, 1, 3}},
                 {"Número", "NUMERO_NOTA"},
                 {"Série", "SERIE", 3},
                 {"Emissão", "DATA_EMISSAO"},
                 {"CPF/CNPJ do produtor", "CPF_CNPJ_PRODUTOR", 18},
                 {"Valor total", "VALOR_TOTAL"},
                 {"Chave de acesso", "CHAVE_ACESSO", 44}},
      .find = {1,
               {"SELECT ID_NOTA_FISCAL_PRODUTOR, NUMERO_NOTA, SERIE, CPF_CNPJ_PRODUTOR "
                "FROM KOVRA_PEC.NOTA_FISCAL_PRODUTOR WHERE UPPER(CPF_CNPJ_PRODUTOR || ' ' || "
                "NUMERO_NOTA) LIKE :WordSearch ORDER BY ID_NOTA_FISCAL_PRODUTOR"},
               1},
  });

  t.push_back({
      .id = PlantTableId::Recebimentos,
      .objectName = "F_RecebimentoGado",
      .schema = "KOVRA_PEC",
      .table = "RECEBIMENTO_GADO",
      .caption = "Recebimentos de Gado",
      .sql = browseSql(
          "SELECT ID_RECEBIMENTO_GADO, DATA_EMISSAO, ID_ORDEM_COMPRA_GADO, CONFERENTE, "
          "PLACA_CAMINHAO, UF_PLACA, VALOR_FRETE, OBSERVACAO FROM KOVRA_PEC.RECEBIMENTO_GADO",
          "RECEBIMENTO", "\"ID_RECEBIMENTO_GADO\""),
      .columns = {number("Recebimento", "ID_RECEBIMENTO_GADO", 85),
                  text("Emissão", "DATA_EMISSAO", 80), number("Ordem", "ID_ORDEM_COMPRA_GADO", 55),
                  text("Conferente", "CONFERENTE", 130), text("Placa", "PLACA_CAMINHAO", 70),
                  text("UF", "UF_PLACA", 30), number("Frete", "VALOR_FRETE", 80),
                  text("Observação", "OBSERVACAO", 200)},
      .keyField = "ID_RECEBIMENTO_GADO",
      .nextKeySql = "SELECT NVL(MAX(ID_RECEBIMENTO_GADO), 0) + 1 FROM KOVRA_PEC.RECEBIMENTO_GADO",
      .insertSql =
          {"INSERT INTO KOVRA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, DATA_EMISSAO, "
           "ID_ORDEM_COMPRA_GADO, CONFERENTE, PLACA_CAMINHAO, UF_PLACA, VALOR_FRETE, OBSERVACAO) "
           "VALUES (:ID_RECEBIMENTO_GADO, :DATA_EMISSAO, :ID_ORDEM_COMPRA_GADO, :CONFERENTE, "
           ":PLACA_CAMINHAO, :UF_PLACA, :VALOR_FRETE, :OBSERVACAO)"},
      .modifySql =
          {"UPDATE KOVRA_PEC.RECEBIMENTO_GADO SET ID_RECEBIMENTO_GADO = :ID_RECEBIMENTO_GADO, "
           "DATA_EMISSAO = :DATA_EMISSAO, ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO, "
           "CONFERENTE = :CONFERENTE, PLACA_CAMINHAO = :PLACA_CAMINHAO, UF_PLACA = :UF_PLACA, "
           "VALOR_FRETE = :VALOR_FRETE, OBSERVACAO = :OBSERVACAO "
           "WHERE ID_RECEBIMENTO_GADO = :OLD_ID_RECEBIMENTO_GADO"},
      .deleteSql = {"DELETE FROM KOVRA_PEC.RECEBIMENTO_GADO WHERE ID_RECEBIMENTO_GADO = "
                    ":OLD_ID_RECEBIMENTO_GADO"},
      .fields = {{"Recebimento", "ID_RECEBIMENTO_GADO"},
                 {"Emissão", "DATA_EMISSAO"},
                 {"Ordem de compra", "ID_ORDEM_COMPRA_GADO", 0, {2, kOrdens, 1, 3}},
                 {"Conferente", "CONFERENTE", 60},
                 {"Placa do caminhão", "PLACA_CAMINHAO", 8},
                 {"UF da placa", "UF_PLACA", 2},
                 {"Valor do frete", "VALOR_FRETE"},
                 {"Observação", "OBSERVACAO", 400, {}, true}},
      .find = {5,
               {"SELECT ID_RECEBIMENTO_GADO, CONFERENTE, PLACA_CAMINHAO, ID_ORDEM_COMPRA_GADO "
                "FROM KOVRA_PEC.RECEBIMENTO_GADO",
                "ORDER BY ID_RECEBIMENTO_GADO"},
               1,
               2},
  });

  t.push_back({
      .id = PlantTableId::Empresas,
      .objectName = "F_Empresa",
      .schema = "KOVRA_FIS",
      .table = "EMPRESA",
      .caption = "Empresas",
      .sql = browseSql("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC FROM KOVRA_FIS.EMPRESA", "EMPRESA",
                       "\"CODIGO_EMPRESA\""),
      .columns = {number("Código", "CODIGO_EMPRESA", 60), text("Razão social", "RAZAO_SOCIAL", 320),
                  text("CNPJ", "CGC", 140)},
      .keyField = "CODIGO_EMPRESA",
      .nextKeySql = "SELECT NVL(MAX(CODIGO_EMPRESA), 0) + 1 FROM KOVRA_FIS.EMPRESA",
      .insertSql = {"INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) "
                    "VALUES (:CODIGO_EMPRESA, :RAZAO_SOCIAL, :CGC)"},
      .modifySql =
          {"UPDATE KOVRA_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, "
           "RAZAO_SOCIAL = :RAZAO_SOCIAL, CGC = :CGC WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"},
      .deleteSql = {"DELETE FROM KOVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA"},
      .fields = {{"Código", "CODIGO_EMPRESA"},
                 {"Razão social", "RAZAO_SOCIAL", 100},
                 {"CNPJ", "CGC", 20}},
      .find = {1, kEmpresasPalavra, 1},
  });
  return t;
}

}  // namespace

// Captions hold accented letters, so the bytes are read as UTF-8. What is not set here, the
// alignment among it, keeps the defaults of GridColumn.
ui::GridColumn textColumn(const char* caption, const char* field, int width) {
  ui::GridColumn column;
  column.caption = QString::fromUtf8(caption);
  column.fieldName = QString::fromUtf8(field);
  column.width = width;
  return column;
}

// A text column with its alignment changed to the right, so that digits of equal weight stand
// under each other; the vertical centring has to be named again because the assignment replaces
// both.
ui::GridColumn numberColumn(const char* caption, const char* field, int width) {
  ui::GridColumn column = textColumn(caption, field, width);
  column.alignment = Qt::AlignRight | Qt::AlignVCenter;
  return column;
}

// Built on the first call and kept until the program ends. The record editor holds a reference to
// a table, and its lookup handlers hold references to single fields, so the list must not be
// rebuilt or returned as a copy. build() reads the pick lists above, which are ordinary objects of
// this file, so no static initializer elsewhere should call this before they exist.
const std::vector<PlantTable>& plantTables() {
  static const std::vector<PlantTable> tables = build();
  return tables;
}

// Searches by id, so the order of the entries in build() does not matter here. The reference
// returned stays valid as long as the list does.
const PlantTable& plantTable(PlantTableId id) {
  for (const PlantTable& t : plantTables())
    if (t.id == id) return t;
  // Reached when an id has no entry in build(): a mistake in the program, not in the user's data,
  // hence a logic_error and no empty result.
  throw std::logic_error("unknown plant table");
}

}  // namespace hostwin
