// The export as a spreadsheet of the plant's locale reads it: the byte order mark, the grid's
// captions, texts that would be formulas kept texts; and an export that fails says why and
// leaves the old file as it was.

#include "LogSearchFixture.h"

#include "console/logsearch/LogExport.h"
#include "console/logsearch/LogSearch.h"

#include "db/Error.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

#include <sstream>

using namespace logsearchtest;

namespace {

class LogExportSpreadsheetTest : public LogSearchTest {
protected:
  void SetUp() override {
    LogSearchTest::SetUp();
    start(at(2024, 5, 15, 10, 30));
  }
  std::vector<console::LogSearchRow> rows() {
    console::LogSearchCriteria c;
    c.limite = 0;
    return console::LogSearch::run(*session, c).rows;
  }
  std::string export_(console::LogExport::Format format) {
    std::ostringstream out;
    console::LogExport::write(out, rows(), format, false);
    return out.str();
  }
  // The message a failed writeFile gives.
  static std::string failure(const QString& file) {
    try {
      console::LogExport::writeFile(file.toStdString(), {}, console::LogExport::Format::Csv, false);
    } catch (const db::Error& e) {
      return e.what();
    }
    return "(written)";
  }
};

TEST_F(LogExportSpreadsheetTest, ATextThatWouldBeAFormulaIsLedByAnApostropheInCsvOnly) {
  struct Case {
    const char* mensagem;
    const char* csvCell;  // as the CSV line holds it, between ';'
  };
  const std::vector<Case> cases = {
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+55 11", "'+55 11"},
      {"-1 dia", "'-1 dia"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tcampo", "'\tcampo"},
      {"\rlinha", "\"'\rlinha\""},
      {"a=b", "a=b"},
      {"Pedido 10", "Pedido 10"},
  };
  int64_t id = 1;
  for (const Case& k : cases) doc({id++, Pedidos, at(2024, 5, 15, 9), "{}", "{}", k.mensagem});
  const std::string csv = export_(console::LogExport::Format::Csv);
  const std::string json = export_(console::LogExport::Format::Json);
  const nlohmann::json parsed = nlohmann::json::parse(json);
  ASSERT_EQ(parsed.size(), cases.size());
  for (size_t k = 0; k < cases.size(); ++k) {
    // Newest first: the last case is the first entry.
    EXPECT_NE(csv.find(";" + std::string(cases[k].csvCell) + ";"), std::string::npos)
        << cases[k].mensagem << "\n"
        << csv;
    EXPECT_EQ(parsed[cases.size() - 1 - k]["MENSAGEM_RETORNO"], cases[k].mensagem);
  }
  // A negative number stays a number.
  EXPECT_EQ(csv.find(";'-"), csv.find(";'-1 dia"));
}

TEST_F(LogExportSpreadsheetTest, CsvStartsWithTheByteOrderMarkAndTheGridsCaptions) {
  doc({1, Pedidos, at(2024, 5, 15, 9), "{\"pedido\": 1}", "{}", "Não encontrado"});
  std::ostringstream out;
  console::LogExport::write(out, rows(), console::LogExport::Format::Csv, true);
  const std::string csv = out.str();
  const std::string header = csv.substr(0, csv.find("\r\n"));
  EXPECT_EQ(header,
            "\xEF\xBB\xBFId;Id API;API;Id Recurso;Recurso;Data/Hora do envio;Situação;"
            "Identificador;Chave;Resolve;Id Resolve;Mensagem Retorno;Informações Adicionais;"
            "Arquivo (Enviado);Arquivo (Retorno)");
  EXPECT_NE(csv.find(";Não encontrado;"), std::string::npos);
  // JSON keeps the log's names and has no mark.
  const std::string json = export_(console::LogExport::Format::Json);
  EXPECT_EQ(json.front(), '[');
  EXPECT_EQ(nlohmann::ordered_json::parse(json)[0].begin().key(), "ID_INTEGRACAO_LOG");
}

TEST_F(LogExportSpreadsheetTest, AFailedExportSaysWhyAndLeavesTheOldFile) {
  const QString old = path("log.csv");
  {
    QFile f(old);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
  }
  EXPECT_EQ(failure(path("faltando/log.csv")), "Não foi possível gravar o arquivo " +
                                                   path("faltando/log.csv").toStdString() +
                                                   ": a pasta não existe.");

  // A full disk: the file being written is /dev/full, whose every write fails with ENOSPC.
  if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full here";
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), old + QStringLiteral(".part")));
  EXPECT_EQ(failure(old),
            "Não foi possível gravar o arquivo " + old.toStdString() + ": o disco está cheio.");
  EXPECT_EQ(readFile(old), "antigo");
  EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral(".part")));
}

}  // namespace
