/*
 * Builds the world an API client test runs in and tears it down again. SetUp starts the HTTP
 * server, creates the database backend with a fixed clock, writes the server's address into the
 * API catalogue and then runs the plant script. A test makes a client over that database, lets it
 * talk to the server, and reads the outcome back through logRows. The session pointer is borrowed
 * from the backend, so it is valid between SetUp and TearDown.
 */
#include "ApiClientFixture.h"

#include "hostdb/DemoData.h"

namespace webapitest {

// Puts a CR before each LF without looking at what precedes it, so "a\nb" becomes "a\r\nb", but
// text that already has CR LF would get a second CR. Pass it bare line feeds.
std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

namespace {

constexpr const char* kPlant = R"SQL(
INSERT INTO KOVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC)
  VALUES (1, 'Frigorífico Teste Ltda', '12.345.678/0001-95');

INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
  FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (1, 1, 'EscalaAbate', 'R', 'D', '/api/escala-abate');
INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
  FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (2, 1, 'PesagemAbate', 'R', 'D', '/api/pesagem-abate');
INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
  FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (3, 1, 'Recebimento', 'R', 'D', '/api/recebimento');
INSERT INTO KOVRA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO,
  FORMA_CONSUMO, METODO, STORED_PROCEDURE) VALUES (4, 2, 'EscalaAbate', 'R', 'D', '/outra/escala');

INSERT INTO KOVRA_PCP.LINHA_PRODUCAO VALUES (1, 1, 'Linha online', 1, 0);
INSERT INTO KOVRA_PCP.LINHA_PRODUCAO VALUES (2, 1, 'Linha offline', 1, 1);
INSERT INTO KOVRA_PCP.LINHA_PRODUCAO VALUES (3, 1, 'Linha em contingência', 1, 0);
INSERT INTO KOVRA_PCP.LINHA_PRODUCAO VALUES (4, 1, 'Linha sem API', 0, 0);
INSERT INTO KOVRA_PCP.VIZODIRURID_CONTINGENCIA VALUES (6, 3, TO_DATE('01/05/2024 08:00', 'DD/MM/YYYY HH24:MI'),
  TO_DATE('01/05/2024 18:00', 'DD/MM/YYYY HH24:MI'), 'encerrada');
INSERT INTO KOVRA_PCP.VIZODIRURID_CONTINGENCIA VALUES (7, 3, TO_DATE('02/05/2024 08:00', 'DD/MM/YYYY HH24:MI'),
  NULL, 'aberta');

INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
  ID_ORDEM_COMPRA_INTEGRACAO, DATA_ABATE) VALUES (1234, 1, 1, 98765, TO_DATE('03/05/2024', 'DD/MM/YYYY'));
INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
  ID_ORDEM_COMPRA_INTEGRACAO, DATA_ABATE) VALUES (1235, 1, 1, NULL, TO_DATE('03/05/2024', 'DD/MM/YYYY'));
INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
  ID_ORDEM_COMPRA_INTEGRACAO, DATA_ABATE) VALUES (1300, 1, 2, 98800, TO_DATE('04/05/2024', 'DD/MM/YYYY'));
INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
  ID_ORDEM_COMPRA_INTEGRACAO, DATA_ABATE) VALUES (1400, 1, 3, 98900, TO_DATE('05/05/2024', 'DD/MM/YYYY'));
INSERT INTO KOVRA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_LINHA_PRODUCAO,
  ID_ORDEM_COMPRA_INTEGRACAO, DATA_ABATE) VALUES (1500, 1, 4, 99000, TO_DATE('06/05/2024', 'DD/MM/YYYY'));

INSERT INTO KOVRA_PEC.LOTE_ABATE VALUES (10, TO_DATE('03/05/2024', 'DD/MM/YYYY'), 1, 101, 1234, 'S', 'F',
  'S', 'N', 12.5, 0, TO_DATE('03/05/2024 11:30', 'DD/MM/YYYY HH24:MI'), 'PEDRO',
  TO_DATE('03/05/2024 17:45', 'DD/MM/YYYY HH24:MI'), 'PEDRO');
INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, ID_ORDEM_COMPRA_GADO)
  VALUES (11, TO_DATE('03/05/2024', 'DD/MM/YYYY'), 2, 102, 1235);
INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, ID_ORDEM_COMPRA_GADO)
  VALUES (12, TO_DATE('07/05/2024', 'DD/MM/YYYY'), 1, 103, 1235);
INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, ID_ORDEM_COMPRA_GADO)
  VALUES (20, TO_DATE('04/05/2024', 'DD/MM/YYYY'), 1, 201, 1300);
INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, ID_ORDEM_COMPRA_GADO)
  VALUES (30, TO_DATE('05/05/2024', 'DD/MM/YYYY'), 1, 301, 1400);
INSERT INTO KOVRA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA, SEQUENCIA, NUMERO_LOTE, ID_ORDEM_COMPRA_GADO)
  VALUES (40, TO_DATE('06/05/2024', 'DD/MM/YYYY'), 1, 401, 1500);

INSERT INTO KOVRA_PEC.LOTE_ABATE_CURRAL VALUES (100, 10, 501, 7, 20, 0, 1, 0, 'F', 'Um animal rejeitado', 'S');
INSERT INTO KOVRA_PEC.LOTE_ABATE_CURRAL VALUES (101, 11, NULL, 8, 5, 0, 0, 0, 'A', NULL, 'N');

INSERT INTO KOVRA_PEC.CARCACA_PESAGEM VALUES (9001, 1, 1, 2, 142.35, 140.9, 1, 3, 10, 1, 2, 17, 'B', 'N',
  1.2, NULL, 'BALANCA-01', TO_DATE('03/05/2024 09:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO KOVRA_PEC.CARCACA_PESAGEM VALUES (9002, 2, 3, 4, 128.4, 127.95, 2, 3, 10, 1, 2, 17, 'M', 'S',
  NULL, 4, 'BALANCA-02', TO_DATE('03/05/2024 09:05', 'DD/MM/YYYY HH24:MI'));

INSERT INTO KOVRA_PEC.PESAGEM_GADO VALUES (600, TO_DATE('02/05/2024 06:30', 'DD/MM/YYYY HH24:MI'),
  TO_DATE('02/05/2024 07:00', 'DD/MM/YYYY HH24:MI'), 31250, 15100, 16150, 'ABC1D23', 'Balancão 1',
  'JOAO', 'Lona rasgada');
INSERT INTO KOVRA_PEC.RECEBIMENTO_GADO VALUES (500, TO_DATE('02/05/2024', 'DD/MM/YYYY'), 'Carlos', 801,
  1234, 501, 'Gado "calmo"', 600, 'R', 'S', 182, 180, TO_DATE('01/05/2024 22:00', 'DD/MM/YYYY HH24:MI'),
  TO_DATE('02/05/2024 06:30', 'DD/MM/YYYY HH24:MI'), 'ABC1D23', 1450.8, 35, 8.5, 30, 'MT', 'CARLOS',
  TO_DATE('02/05/2024 09:00', 'DD/MM/YYYY HH24:MI'));
INSERT INTO KOVRA_PEC.ITEM_RECEBIMENTO_GADO VALUES (501, 1, 500, 20, 11);
INSERT INTO KOVRA_PEC.ITEM_RECEBIMENTO_GADO VALUES (502, 2, 500, 10, 11);
INSERT INTO KOVRA_PEC.NOTA_FISCAL_PRODUTOR VALUES (700, 1234, 45871, '1', TO_DATE('01/05/2024', 'DD/MM/YYYY'),
  '51240512345678000195550010000458711000458719', '123.456.789-09', 162450, 'Guia de trânsito anexada');
INSERT INTO KOVRA_PEC.ITEM_NOTA_FISCAL_PRODUTOR VALUES (701, 700, 1, 20, 10800, 5775, 115500);
)SQL";

}  // namespace

// The order matters: the catalogue row needs the address of a started server, and the plant's
// resources refer to API ids 1 and 2, which are inserted just before it.
void ApiClientTest::SetUp() {
  server.start();
  backend = std::make_unique<pgdbtest::HostBackend>("DEMO", pgdbtest::HostBackend::Options{});
  // 3 May 2024, 10:00, is the day of lots 10 and 11 and lies after the start of the open
  // contingency 7. A fixed time keeps results that depend on the current date the same on each
  // run.
  backend->setFixedNow(db::DateTime::fromCivil({2024, 5, 3, 10, 0, 0, 0}));
  session = &backend->session();
  // The user and password are the constants the server member was built with, so requests made
  // from this row authenticate.
  session->execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
       "VALUES (1, 'VIZODIRURID', :url, :usuario, :senha)",
       {{"url", server.baseUrl()}, {"usuario", kApiUser}, {"senha", kApiPassword}}});
  // A second API whose address is not the demo server's. A client that picked this row, or its
  // resource 4, would send nothing to the server the tests inspect.
  session->execute(
      {"INSERT INTO KOVRA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
       "VALUES (2, 'OUTRA-API', 'http://127.0.0.1:1', 'outro', 'outra')",
       {}});
  run(kPlant);
}

// The borrowed pointer is cleared before the backend that owns the session goes, and the server
// stops last, after the database side is gone.
void ApiClientTest::TearDown() {
  session = nullptr;
  backend.reset();
  server.stop();
}

// Each call gives a new client, owned by the caller, over the same database. It should not outlive
// the test body, because TearDown destroys the backend.
std::unique_ptr<webapi::tVizodiruRid> ApiClientTest::client() {
  return std::make_unique<webapi::tVizodiruRid>(backend->database());
}

void ApiClientTest::run(const std::string& oracleScript) { backend->executeScript(oracleScript); }

// Reads the whole log sorted by id, so a test can address entries by position. The numbers passed
// to value are zero-based positions in the SELECT list: a column added in the middle shifts those
// after it.
std::vector<LogRow> ApiClientTest::logRows() {
  auto rs = session->query(
      {"SELECT ID_INTEGRACAO_LOG, ID_INTEGRACAO_RECURSO, IDENTIFICADOR, CHAVE, CHAVE_CARACTER, SITUACAO, "
       "JSON_ENVIO, JSON_RETORNO, MENSAGEM_RETORNO, RESOLVE_INTEGRACAO, ID_VIZODIRURID_CONTINGENCIA "
       "FROM KOVRA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG",
       {}});
  // Converts a cell of the row the cursor stands on, so it may be called only after next() has
  // returned true. NULL becomes an empty Variant, which keeps it distinct from an empty text.
  // Kinds other than integer and float are copied into a string of their own, so the row's values
  // do not depend on the cursor's buffer once it moves on.
  auto value = [&](int i) -> db::Variant {
    db::CellView c = rs->cell(i);
    switch (c.kind) {
      case db::CellView::Kind::Null: return {};
      case db::CellView::Kind::Integer: return db::Variant(c.integer);
      case db::CellView::Kind::Float: return db::Variant(c.real);
      default: return db::Variant(std::string(c.bytes));
    }
  };
  std::vector<LogRow> rows;
  while (rs->next()) {
    LogRow r;
    r.id = value(0).toInt();
    r.recurso = value(1).toInt();
    r.identificador = value(2).toString();
    r.chave = value(3);
    r.chaveCaracter = value(4);
    r.situacao = value(5).toString();
    r.jsonEnvio = value(6);
    r.jsonRetorno = value(7);
    r.mensagem = value(8);
    r.resolve = value(9).toInt();
    r.contingencia = value(10);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace webapitest
