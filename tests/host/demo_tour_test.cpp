// `ic-host demo --tour` as a process of the built program, on the backend the environment chooses
// (a stand-in folder, or with IC_TEST_BACKEND=server a fresh database of the server): every window
// a person reaches is photographed, and a window that does not come fails the run.

#include "pgdb/HostBackend.h"
#include "pgdb/PgServerFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The pictures of the tour: the host's windows and the library's, each as the menu reaches it.
const char* const kPictures[] = {
    "01_kovra_principal",
    "02_console",
    "03_console_editor",
    "04_console_log_itens",
    "05_lotes",
    "05_lotes_editor",
    "06_pesquisa_variante5",
    "07_filtro",
    "08_listagem_visualizacao",
    "09_ordens_compra",
    "09_ordens_compra_editor",
    "10_pesquisa_variante2",
    "11_notas_produtor",
    "11_notas_produtor_editor",
    "12_pesquisa_variante1",
    "13_recebimentos",
    "13_recebimentos_editor",
    "14_empresas",
    "14_empresas_editor",
    "16_erro_chave_duplicada",
    "17_pesquisa_multipla",
    "18_inconsistencias_contabeis",
    "19_pesquisa_log",
    "20_documento",
    "21_comparar_reenvio",
    "22_pausar",
    "23_historico",
    "24_retencao",
    "25_relatorio_turno_pergunta",
    "26_relatorio_turno",
    "27_tendencia",
    "28_alertas",
};

class DemoTourTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (pgdbtest::HostBackend::serverChosen()) {
      database_ = pgdbtest::freshDatabase(true);
      location_ = {"--server",
                   QString::fromStdString(pgdbtest::serverAddress() + "&dbname=" + database_)};
    } else {
      location_ = {"--db", folder_.filePath(QStringLiteral("db"))};
    }
  }
  void TearDown() override {
    if (!database_.empty()) pgdbtest::dropDatabase(database_);
  }

  // Runs the tour into `pictures`; returns its exit code, with what it said in `said`.
  int tour(const QString& pictures, std::string& said) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(IC_HOST_PROGRAM),
            QStringList{"demo", "--tour", pictures, "--no-api-server"} + location_);
    EXPECT_TRUE(p.waitForStarted());
    EXPECT_TRUE(p.waitForFinished(300000));
    said = p.readAll().toStdString();
    return p.exitCode();
  }

  // The server's own SQL, as its owner.
  void onServer(const std::string& sql) {
    auto admin = pgdb::PgSession::open(pgdbtest::serverAddress(), {}, database_);
    admin->executeNative(sql);
  }

  QTemporaryDir folder_;
  QStringList location_;
  std::string database_;
};

TEST_F(DemoTourTest, PhotographsEveryWindowAndExitsZero) {
  const QString pictures = folder_.filePath(QStringLiteral("tour"));
  std::string said;
  EXPECT_EQ(tour(pictures, said), 0) << said;
  for (const char* name : kPictures) {
    const QFileInfo file(QDir(pictures).filePath(QString::fromLatin1(name) + ".png"));
    EXPECT_GT(file.size(), 0) << name << " was not written\n" << said;
  }
  EXPECT_EQ(said.find("was not shown"), std::string::npos) << said;
}

TEST_F(DemoTourTest, AWindowThatDoesNotComeFailsTheTour) {
  if (database_.empty())
    GTEST_SKIP() << "the stand-in's accounting run is a routine inside the ic-host process, which "
                    "this test cannot replace from outside";
  // An accounting run that fails without noting anything: its window is never shown.
  onServer(
      "CREATE OR REPLACE PROCEDURE kovra_fis.ctb_online() LANGUAGE plpgsql AS $$ BEGIN "
      "RAISE EXCEPTION 'ORA-20500: CTB_ONLINE: falhou'; END $$");
  std::string said;
  EXPECT_EQ(tour(folder_.filePath(QStringLiteral("tour")), said), 1) << said;
  EXPECT_NE(said.find("the window F_ProcessarContabilizacaoInconsistencia was not shown"),
            std::string::npos)
      << said;
}

}  // namespace
