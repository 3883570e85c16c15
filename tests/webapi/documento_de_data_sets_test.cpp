// The weighings document written straight from the query rows must be the same text, byte for
// byte, as the document tree of those rows written by JsonWriter: the peer compares documents in
// its own logs.

#include "db/Database.h"
#include "db/Query.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "webapi/DataSetParaJSON.h"
#include "webapi/DocumentoDeDataSets.h"
#include "webapi/JsonWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

class DocumentoDeDataSets : public ::testing::Test {
protected:
  void SetUp() override {
    host = hostdb::HostDatabase::inMemory();
    // Every kind the document takes, the kinds it leaves out (CLOB, BLOB), Nulls, texts to
    // escape, fractions and whole numbers, dates with and without a time, and more rows than
    // the writer samples before it reserves the rest.
    host->executeNative(
        "CREATE TABLE KOVRA.PESAGEM (ID NUMBER, NOME VARCHAR2(60), PESO NUMBER, DATA DATE, "
        "OBS CLOB, FOTO BLOB, QTD INTEGER);"
        "INSERT INTO KOVRA.PESAGEM VALUES (1, 'aspas \" barra / contra \\ tab \t fim', 120.05, "
        "  45415.75, 'longo', X'00', 3);"
        "INSERT INTO KOVRA.PESAGEM VALUES (2, 'acentuação ç', -0.001, 45415, NULL, NULL, -7);"
        "INSERT INTO KOVRA.PESAGEM VALUES (3, NULL, NULL, NULL, NULL, NULL, NULL);"
        "INSERT INTO KOVRA.PESAGEM VALUES (4, 'quebra\r\nde linha' || char(1), 1e15, 1.5, NULL, NULL, 0);"
        "WITH RECURSIVE n(i) AS (SELECT 5 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO KOVRA.PESAGEM SELECT i, 'BALANCA-' || i, 120 + i * 0.05, 45400 + i, NULL, NULL, i FROM n;");
    session = host->connect("ANA");
    database.adopt(session.get());
  }

  void open(db::Query& q, const std::string& where) {
    q.setSql({"SELECT ID, NOME, PESO, DATA, OBS, FOTO, QTD FROM KOVRA.PESAGEM " + where +
              " ORDER BY ID"});
    q.open();
  }

  std::unique_ptr<hostdb::HostDatabase> host;
  std::unique_ptr<hostdb::HostSession> session;
  db::Database database{"Data_Base"};
};

TEST_F(DocumentoDeDataSets, SameTextAsTheDocumentTreeWritten) {
  const char* filters[][3] = {
      {"", "WHERE ID = 3", "WHERE ID < 0"},  // many rows, a row of Nulls only, no rows
      {"WHERE ID < 0", "WHERE ID <= 4", "WHERE ID = 1"},
  };
  for (const auto& filter : filters) {
    db::Query a("Data_Base"), b("Data_Base"), c("Data_Base");
    open(a, filter[0]);
    open(b, filter[1]);
    open(c, filter[2]);
    nlohmann::ordered_json tree = nlohmann::ordered_json::object();
    tree["carcaca_pesagem"] = webapi::dataSetParaJSON(a);
    tree["lote_abate"] = webapi::dataSetParaJSON(b);
    tree["cnpj"] = webapi::dataSetParaJSON(c);
    const std::string expected = webapi::JsonWriter::write(tree);

    const std::string text =
        webapi::documentoDeDataSets({{"carcaca_pesagem", &a}, {"lote_abate", &b}, {"cnpj", &c}});
    EXPECT_EQ(text, expected) << filter[0] << " / " << filter[1] << " / " << filter[2];
    EXPECT_TRUE(a.eof() && b.eof() && c.eof());
  }
  EXPECT_EQ(webapi::documentoDeDataSets({}), "{}");
}

}  // namespace
