// The export written as the entries are read: the same bytes as the entries read whole and
// written by the library's JSON dump, the viewer's entries in its own order past one statement's
// worth of ids, and a read that fails half-way leaving the old file.

#include "LogSearchFixture.h"

#include "console/common/DateText.h"
#include "console/logsearch/ExportarLog.h"
#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"

#include "db/Error.h"
#include "ui/Dialogs.h"

#include <nlohmann/json.hpp>

#include <sstream>

using namespace logsearchtest;

namespace {

using console::LogExport;
using console::LogSearchRow;
using console::LogSearchVisitor;

// The export's JSON as the library's tree and dump wrote it: the reference for the bytes.
std::string jsonDeReferencia(const std::vector<LogSearchRow>& rows, bool comDocumentos) {
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const LogSearchRow& r : rows) {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["ID_INTEGRACAO_LOG"] = r.id;
    o["ID_INTEGRACAO_API"] = r.api;
    o["API"] = r.nomeApi;
    o["ID_INTEGRACAO_RECURSO"] = r.recurso;
    o["RECURSO"] = r.nomeRecurso;
    o["DATA_CRIACAO_LOG"] = console::dateText(r.criacao);
    o["SITUACAO"] = r.situacao;
    o["IDENTIFICADOR"] = r.identificador;
    o["CHAVE"] = r.chave;
    o["RESOLVE_INTEGRACAO"] = r.resolve;
    o["ID_RESOLVE_INTEGRACAO"] = r.idResolve ? nlohmann::ordered_json(*r.idResolve) : nullptr;
    o["MENSAGEM_RETORNO"] = r.mensagem;
    o["INFORMACOES"] = r.informacoes;
    if (comDocumentos) {
      o["JSON_ENVIO"] = r.jsonEnvio;
      o["JSON_RETORNO"] = r.jsonRetorno;
    }
    array.push_back(std::move(o));
  }
  return array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string exportado(const LogExport::Source& source, LogExport::Format format, bool documentos) {
  std::ostringstream out;
  LogExport::writeFrom(out, source, format, documentos);
  return out.str();
}

class StreamedExportTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }
  std::vector<LogSearchRow> todas() {
    console::LogSearchCriteria c;
    c.limite = 0;
    return console::LogSearch::run(*session, c).rows;
  }
};

TEST_F(StreamedExportTest, ReadAsTheyComeTheEntriesGiveTheBytesOfTheWholeExport) {
  struct Case {
    const char* envio;
    const char* mensagem;
    const char* csvTail;  // the CSV line from the message on, without the documents
  };
  const std::vector<Case> cases = {
      {"{\"pedido\": \"ação\"}", "Não encontrado", ";Não encontrado;\r\n"},
      {"{\"texto\": \"linha 1\\nlinha 2\"}", "linha 1\nlinha \"2\"; fim",
       ";\"linha 1\nlinha \"\"2\"\"; fim\";\r\n"},
      {"{\"c\": \"\\\\ \\t \\u0001\"}", "tab\there\x01 ctrl\x1f del\x7f",
       ";tab\there\x01 ctrl\x1f del\x7f;\r\n"},
      {"{\"emoji\": \"\xF0\x9F\x90\x82\"}", "=SOMA(A1)", ";'=SOMA(A1);\r\n"},
      {"", "", ";;\r\n"},
  };
  int64_t id = 1;
  for (const Case& k : cases) doc({id++, Pedidos, at(2024, 5, 15, 9), k.envio, "{}", k.mensagem});
  const std::vector<LogSearchRow> rows = todas();
  ASSERT_EQ(rows.size(), cases.size());
  const LogExport::Source lendo = [this](const LogSearchVisitor& escrever) {
    console::LogSearchCriteria c;
    c.limite = 1;  // the export reads every entry whatever the limit
    console::LogSearch::percorrer(*session, c, escrever);
  };
  for (bool documentos : {false, true}) {
    SCOPED_TRACE(documentos ? "with documents" : "without documents");
    EXPECT_EQ(exportado(lendo, LogExport::Format::Json, documentos),
              jsonDeReferencia(rows, documentos));
    std::ostringstream whole;
    LogExport::write(whole, rows, LogExport::Format::Csv, documentos);
    EXPECT_EQ(exportado(lendo, LogExport::Format::Csv, documentos), whole.str());
  }
  const std::string csv = exportado(lendo, LogExport::Format::Csv, false);
  for (const Case& k : cases)
    EXPECT_NE(csv.find(k.csvTail), std::string::npos) << k.mensagem << "\n" << csv;
  EXPECT_EQ(exportado([](const LogSearchVisitor&) {}, LogExport::Format::Json, true), "[]\n");
}

// Texts the database may not hold (bytes that are not UTF-8) written as the library's dump
// writes them, with replacement characters.
TEST(LogExportJsonTextTest, EveryKindOfTextIsWrittenAsTheLibrarysDump) {
  const std::vector<std::string> texts = {
      "plain",
      "Situação: AÇÃO concluída",
      "quote \" backslash \\ slash /",
      std::string("nul \0 and \x01\x08\x0c\x1f\x7f", sizeof "nul \0 and \x01\x08\x0c\x1f\x7f" - 1),
      "\n\r\t",
      "\xF0\x9F\x90\x82 four bytes",
      "\xC3\x28 bad second byte",
      "\xC0\x80 overlong",
      "\xED\xA0\x80 surrogate",
      "\xF4\x90\x80\x80 past the last",
      "\xE2\x82 cut short",
      "\x80 lone continuation",
      "end cut \xE2"};
  std::vector<LogSearchRow> rows;
  for (const std::string& t : texts) {
    LogSearchRow r;
    r.id = int64_t(rows.size()) + 1;
    r.mensagem = t;
    r.jsonEnvio = t + t;
    r.idResolve = r.id % 2 ? std::optional<int64_t>(-r.id) : std::nullopt;
    rows.push_back(r);
  }
  std::ostringstream out;
  LogExport::write(out, rows, LogExport::Format::Json, true);
  EXPECT_EQ(out.str(), jsonDeReferencia(rows, true));
}

TEST_F(StreamedExportTest, TheViewersEntriesComeInItsOrderPastOneStatementOfIds) {
  // More ids than one statement takes, in the viewer's order (newest first), with ids that are
  // not there, entries of an API the user does not belong to, and a tail out of order.
  session->startTransaction();
  for (int64_t id = 1; id <= 1100; ++id)
    doc({id, id % 7 == 0 ? EscalaAbate : Pedidos, at(2024, 5, 15, 9),
         "{\"n\": " + std::to_string(id) + ", \"texto\": \"ação\"}"});
  session->commit();
  exec("DELETE FROM KOVRA_MAT.INTEGRACAO_USUARIO WHERE ID_INTEGRACAO_API = 1");
  std::vector<int64_t> ids;
  for (int64_t id = 1105; id >= 1; --id) ids.push_back(id);
  for (int64_t id : {5, 9, 3, 3}) ids.push_back(id);

  std::vector<LogSearchRow> esperadas;
  const std::vector<LogSearchRow> vistas = todas();
  for (int64_t id : ids)
    for (const LogSearchRow& r : vistas)
      if (r.id == id) esperadas.push_back(r);
  ASSERT_GT(esperadas.size(), 900u);

  const LogExport::Source lendo = [&](const LogSearchVisitor& escrever) {
    console::LogSearch::percorrerEntradas(*session, ids, escrever);
  };
  for (LogExport::Format f : {LogExport::Format::Csv, LogExport::Format::Json}) {
    std::ostringstream whole;
    LogExport::write(whole, esperadas, f, true);
    EXPECT_EQ(exportado(lendo, f, true), whole.str());
  }
}

TEST_F(StreamedExportTest, AReadThatFailsHalfWayLeavesTheOldFile) {
  for (int64_t id = 1; id <= 3; ++id) doc({id, Pedidos, at(2024, 5, 15, 9), "{}"});
  const QString file = path("log.json");
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  // The connection is lost after two entries were written.
  const LogExport::Source falha = [this](const LogSearchVisitor& escrever) {
    int lidas = 0;
    console::LogSearch::percorrer(*session, {}, [&](const LogSearchRow& r) {
      if (lidas++ == 2) throw db::Error("ORA-03113: end-of-file on communication channel");
      escrever(r);
    });
  };
  try {
    LogExport::writeFileFrom(file.toStdString(), falha, LogExport::Format::Json, true);
    ADD_FAILURE() << "written";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()), "ORA-03113: end-of-file on communication channel");
  }
  EXPECT_EQ(readFile(file), "antigo");
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));

  // The window's Exportar lets the database's error go on to the error dialog, not as a failed
  // write, and leaves the old file as well.
  console::Prompts::queueAnswer(file);
  ui::Dialogs::setNextAnswer(ui::ModalResult::Yes);
  EXPECT_THROW(console::exportarLog(nullptr, true, falha), db::Error);
  EXPECT_EQ(readFile(file), "antigo");
  EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));
}

}  // namespace
