// The console reads the pauses once for each list it reads (not at every row it moves to), a
// database without the pause table has no pause, and any other failure of that read is shown,
// never swallowed. On both backends.

#include "ConsoleFixture.h"

#include "console/pausa/PausaRecurso.h"

#include "db/Error.h"

#include <string_view>

namespace consoletest {
namespace {

// The session seen through the console's "Data_Base": counts the reads of the pause table and can
// make them fail as a lost connection does.
class PauseReadProbe : public db::Connection {
public:
  explicit PauseReadProbe(db::Connection& session) : session_(session) {}

  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override {
    if (st.sql.find("INTEGRACAO_RECURSO_PAUSA") != std::string::npos) {
      ++pauseReads;
      if (lostConnection) throw db::Error("ORA-03113: end-of-file on communication channel");
    }
    return session_.query(st);
  }
  int64_t execute(const db::Statement& st) override { return session_.execute(st); }
  void startTransaction() override { session_.startTransaction(); }
  void commit() override { session_.commit(); }
  void rollback() override { session_.rollback(); }
  bool inTransaction() const override { return session_.inTransaction(); }
  std::string userName() const override { return session_.userName(); }

  int pauseReads = 0;
  bool lostConnection = false;

private:
  db::Connection& session_;
};

class ConsolePauseReadTest : public ConsoleTest {
protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    stand = std::make_unique<pgdbtest::HostBackend>(
        "DEMO", pgdbtest::HostBackend::Options{.demoRows = true, .sessionDatabase = false});
    stand->setFixedNow(db::DateTime(kServerNow));
    probe = std::make_unique<PauseReadProbe>(stand->session());
    database = std::make_unique<db::Database>("Data_Base");
    database->adopt(probe.get());
  }
  void TearDown() override {
    closeConsole();
    database.reset();
    ConsoleTest::TearDown();
  }

  std::unique_ptr<PauseReadProbe> probe;
  std::unique_ptr<db::Database> database;
};

TEST_F(ConsolePauseReadTest, MovingThroughTheListReadsNoPauseAndARefreshReadsThemAgain) {
  console::PausaRecurso::pausar(stand->session(), Pedidos, "troca do servidor");
  openConsole();
  const int aoAbrir = probe->pauseReads;
  EXPECT_GT(aoAbrir, 0);
  for (int64_t r : {EscalaAbate, Pedidos, Clientes, Estoque, Faturamento, ConsultaBoletos}) {
    select(r);
    EXPECT_EQ(console->B_Retomar->isEnabled(), r == Pedidos) << "resource " << r;
    EXPECT_EQ(console->B_Pausar->isEnabled(),
              r == Clientes || r == Faturamento || r == ConsultaBoletos)
        << "resource " << r;
  }
  EXPECT_EQ(probe->pauseReads, aoAbrir);

  console::PausaRecurso::retomar(stand->session(), Pedidos);
  console->B_Localiza->click();
  EXPECT_GT(probe->pauseReads, aoAbrir);
  select(Pedidos);
  EXPECT_FALSE(console->B_Retomar->isEnabled());
  EXPECT_TRUE(console->B_Pausar->isEnabled());
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
}

TEST_F(ConsolePauseReadTest, ALostConnectionWhileReadingThePausesIsShown) {
  openConsole();
  probe->lostConnection = true;
  console->B_Localiza->click();
  const auto errors = shown(ui::MessageIcon::Error);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("ORA-03113"), std::string::npos) << errors.front();
}

TEST_F(ConsolePauseReadTest, ADatabaseWithoutThePauseTableHasNoPause) {
  stand->execAsOwner("DROP TABLE KOVRA_MAT.INTEGRACAO_RECURSO_PAUSA");
  openConsole();
  select(Pedidos);
  EXPECT_TRUE(console->B_Pausar->isEnabled());
  EXPECT_FALSE(console->B_Retomar->isEnabled());
  EXPECT_TRUE(shown(ui::MessageIcon::Error).empty());
}

}  // namespace
}  // namespace consoletest
