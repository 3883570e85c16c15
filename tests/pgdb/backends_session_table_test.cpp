// KOVRA.KOVRA_SESSION on both backends: each database session sees, changes and deletes only the
// rows it wrote, as in a temporary table, so two workstations handing over at once never take
// each other's language or company. The other workstation is another process on the same
// database.
#include "BackendFixture.h"

#include "db/QueryValue.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"
#include "pgdb/PgSession.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using pgdbtest::Backend;
using pgdbtest::HostBackend;

// The library's own statements (the hand-over rows are read in N_VALUE order, then deleted).
constexpr const char* kRead =
    "select * from kovra.kovra_session where name like '*BDE*%' order by n_value";
constexpr const char* kDelete = "delete kovra.kovra_session where name like '*BDE*%'";
constexpr const char* kInsert =
    "INSERT INTO KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:name, :value, :n)";

void handOver(db::Connection& s, const std::string& name, const std::string& value, int n) {
  s.execute({kInsert, {{"name", "*BDE*" + name}, {"value", value}, {"n", db::Variant(n)}}});
}

// The rows the session sees, as "NAME=C_VALUE" joined by "|".
std::string handOverRows(db::Connection& s) {
  auto rs = s.query({kRead, {}});
  std::string out;
  while (rs->next()) {
    const db::CellView name = rs->cell(0), value = rs->cell(1);
    out += (out.empty() ? "" : "|") + std::string(name.bytes).substr(5) + "=" +
           std::string(value.bytes);
  }
  return out;
}

class SessionTableTest : public ::testing::TestWithParam<Backend> {
protected:
  void SetUp() override {
    if (GetParam() == Backend::Server) {
      if (pgdbtest::serverAddress().empty())
        GTEST_SKIP() << "IC_PG_URL is not set: no PostgreSQL server to test against";
      server_ = std::make_unique<HostBackend>(
          "ANA", HostBackend::Options{.sessionDatabase = false, .useServer = true});
      server_->connect("BIA");  // the other workstation's user exists before it connects
      return;
    }
    // A database in files, which another process can open.
    char folder[] = "/tmp/ic-session-table.XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = std::string(folder) + "/host";
    standIn_ = hostdb::HostDatabase::create(folder_);
    hostdb::DemoData::createWithoutRows(*standIn_);
    standInSession_ = standIn_->connect("ANA");
  }

  void TearDown() override {
    standInSession_.reset();
    standIn_.reset();
    server_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(std::filesystem::path(folder_).parent_path());
  }

  db::Connection& session() { return server_ ? server_->session() : *standInSession_; }

  // Runs `work` in another process with a session of its own on the same database, and
  // `meanwhile` here; returns the process's report (empty when all went as expected) once it
  // has ended.
  std::string inAnotherProcess(const std::function<std::string(db::Connection&)>& work,
                               const std::function<void()>& meanwhile) {
    int fromChild[2];
    if (::pipe(fromChild) != 0) return "no pipe";
    const std::string address = server_ ? server_->serverAddressAs("BIA") : std::string();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fromChild[0]);
      std::string report;
      try {
        std::unique_ptr<hostdb::HostDatabase> host;
        std::unique_ptr<db::Connection> own;
        if (address.empty()) {
          host = hostdb::HostDatabase::open(folder_);
          hostdb::DemoData::registerRoutines(*host);
          own = host->connect("BIA");
        } else {
          own = pgdb::PgSession::open(address, {}, {});
        }
        report = work(*own);
      } catch (const std::exception& e) {
        report += std::string("failed: ") + e.what();
      }
      [[maybe_unused]] auto written = ::write(fromChild[1], report.data(), report.size());
      ::_exit(0);
    }
    ::close(fromChild[1]);
    meanwhile();
    std::string report;
    char buffer[512];
    for (ssize_t n; (n = ::read(fromChild[0], buffer, sizeof buffer)) > 0;)
      report.append(buffer, std::size_t(n));
    ::close(fromChild[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return report;
  }

  std::unique_ptr<HostBackend> server_;
  std::string folder_;
  std::unique_ptr<hostdb::HostDatabase> standIn_;
  std::unique_ptr<db::Connection> standInSession_;
};

TEST_P(SessionTableTest, TwoWorkstationsNeverSeeOrDeleteEachOthersRows) {
  handOver(session(), "LANGUAGE", "2", 1);
  handOver(session(), "DEFAULT COMPANY", "7", 2);
  int ready[2], goOn[2];  // the other process is ready; the test closes goOn to let it go on
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(goOn), 0);
  const std::string report = inAnotherProcess(
      [&](db::Connection& other) {
        ::close(goOn[1]);  // only the test writes these: a test that fails ends the wait
        ::close(ready[0]);
        std::string report;
        auto expect = [&](const std::string& seen, const std::string& expected) {
          if (seen != expected) report += "saw '" + seen + "' instead of '" + expected + "'; ";
        };
        expect(handOverRows(other), "");
        handOver(other, "LANGUAGE", "3", 1);
        other.execute(
            {"UPDATE KOVRA.KOVRA_SESSION SET C_VALUE = '9' WHERE NAME LIKE '*BDE*%'", {}});
        expect(handOverRows(other), "LANGUAGE=9");
        // Ready: the test reads and deletes its own rows meanwhile, then lets this one go on.
        [[maybe_unused]] auto w = ::write(ready[1], "R", 1);
        char c;
        if (::read(goOn[0], &c, 1) != 0) report += "unexpected data; ";
        expect(handOverRows(other), "LANGUAGE=9");
        other.execute({kDelete, {}});
        expect(handOverRows(other), "");
        return report;
      },
      [&] {
        ::close(ready[1]);  // a process that failed before it was ready ends the wait
        char c;
        if (::read(ready[0], &c, 1) == 1) {
          // The other workstation's rows are there, but not for this session.
          EXPECT_EQ(handOverRows(session()), "LANGUAGE=2|DEFAULT COMPANY=7");
          session().execute({kDelete, {}});
          EXPECT_EQ(handOverRows(session()), "");
          handOver(session(), "LANGUAGE", "1", 1);
        }
        ::close(goOn[1]);
      });
  ::close(ready[0]);
  ::close(goOn[0]);
  EXPECT_EQ(report, "");
  // The other workstation has gone; its deletion left this session's row.
  EXPECT_EQ(handOverRows(session()), "LANGUAGE=1");
  EXPECT_EQ(db::queryValue(session(), {"SELECT COUNT(*) FROM KOVRA.KOVRA_SESSION", {}}).toInt(), 1);
}

// A rollback undoes the session's writes, not the session's hold on its rows.
TEST_P(SessionTableTest, RowsStayTheSessionsAfterARollback) {
  session().startTransaction();
  handOver(session(), "LANGUAGE", "2", 1);
  session().rollback();
  EXPECT_EQ(handOverRows(session()), "");
  handOver(session(), "LANGUAGE", "3", 1);
  session().startTransaction();
  handOver(session(), "DEFAULT COMPANY", "7", 2);
  session().rollback();
  EXPECT_EQ(handOverRows(session()), "LANGUAGE=3");
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionTableTest,
                         ::testing::Values(Backend::StandIn, Backend::Server),
                         pgdbtest::backendName);

}  // namespace
