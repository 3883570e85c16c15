#include "hostdb/HostDatabase.h"

#include "db/AsciiText.h"
#include "db/Error.h"
#include "hostdb/HostSession.h"
#include "hostdb/HostSessionImpl.h"
#include "hostdb/JobQueue.h"
#include "hostdb/OracleCalendar.h"
#include "hostdb/ProcedureRegistry.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <map>

namespace hostdb {

namespace fs = std::filesystem;

namespace {

// Whether a file or folder can be written: the user may write it and it is not marked read-only
// (checked on the mode too, since the superuser may write even a file marked read-only).
bool writable(const std::string& path) {
  struct stat st {};
  // A path that cannot be examined counts as not writable. A file of mode 0444 passes access() for
  // the superuser but fails the mode test that follows.
  if (::stat(path.c_str(), &st) != 0) return false;
  return ::access(path.c_str(), W_OK) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// The stand-in's own objects in the main file: DUAL and the job queue behind DBA_JOBS.
const char* const kOwnObjects = R"sql(
CREATE TABLE DUAL (DUMMY VARCHAR2(1));
INSERT INTO DUAL VALUES ('X');
CREATE TABLE IC_JOB_QUEUE (
  JOB        NUMBER NOT NULL PRIMARY KEY,
  LOG_USER   VARCHAR2(128),
  LAST_DATE  DATE,
  THIS_DATE  DATE,
  NEXT_DATE  DATE,
  TOTAL_TIME NUMBER DEFAULT 0,
  BROKEN     VARCHAR2(1) DEFAULT 'N' NOT NULL,
  INTERVAL   VARCHAR2(200),
  FAILURES   NUMBER DEFAULT 0,
  WHAT       VARCHAR2(4000)
);
CREATE VIEW DBA_JOBS AS
  SELECT JOB, LOG_USER, LOG_USER AS PRIV_USER, LOG_USER AS SCHEMA_USER, LAST_DATE, THIS_DATE,
         NEXT_DATE, TOTAL_TIME, BROKEN, INTERVAL, FAILURES, WHAT
    FROM IC_JOB_QUEUE;
CREATE VIEW USER_JOBS AS
  SELECT JOB, LOG_USER, LOG_USER AS PRIV_USER, LOG_USER AS SCHEMA_USER, LAST_DATE, THIS_DATE,
         NEXT_DATE, TOTAL_TIME, BROKEN, INTERVAL, FAILURES, WHAT
    FROM IC_JOB_QUEUE WHERE LOG_USER = ora_user();
)sql";

// Brings a date argument to the day count db::DateTime holds. Text is read in the default Oracle
// date format and converted from calendar days to host days; a number is taken as a day count
// already.
double dayNumber(const db::Variant& v) {
  switch (v.type()) {
    case db::VariantType::DateTime: return v.toDateTime().days();
    case db::VariantType::String:
      return db::Calendar::toHostDays(
          OracleCalendar::parse(v.toString(), OracleCalendar::kDefaultFormat));
    default: return v.toDouble();
  }
}

// A date argument of DBMS_JOB; nullopt for NULL.
std::optional<db::DateTime> dateArgument(const db::Variant& v) {
  if (v.isNull()) return std::nullopt;
  return db::DateTime(dayNumber(v));
}

std::optional<std::string> textArgument(const db::Variant& v) {
  if (v.isNull()) return std::nullopt;
  return v.toString();
}

// An interval argument: NULL is DBMS_JOB's default 'null', a job that runs once.
std::string intervalArgument(const db::Variant& v) { return v.isNull() ? "null" : v.toString(); }

// DBMS_JOB's procedures, on the job queue. Dates as db::DateTime holds them.
void registerJobPackage(ProcedureRegistry& registry, JobQueue& jobs) {
  registry.addProcedure("DBMS_JOB.ISUBMIT", {"JOB", "WHAT", "NEXT_DATE", "INTERVAL", "NO_PARSE"},
                        [&jobs](HostSession& s, const CallArguments& a) {
                          jobs.submit(s, a[0].toInt(), dateArgument(a[2]).value_or(s.sysdate()),
                                      intervalArgument(a[3]), a[1].toString());
                        });
  // JOB is Oracle's OUT parameter; a block here has no variable to receive it, so the number
  // given is read in USER_JOBS.
  registry.addProcedure("DBMS_JOB.SUBMIT",
                        {"JOB", "WHAT", "NEXT_DATE", "INTERVAL", "NO_PARSE", "INSTANCE", "FORCE"},
                        [&jobs](HostSession& s, const CallArguments& a) {
                          jobs.submit(s, dateArgument(a[2]).value_or(s.sysdate()),
                                      intervalArgument(a[3]), a[1].toString());
                        });
  registry.addProcedure(
      "DBMS_JOB.CHANGE", {"JOB", "WHAT", "NEXT_DATE", "INTERVAL", "INSTANCE", "FORCE"},
      [&jobs](HostSession& s, const CallArguments& a) {
        jobs.change(s, a[0].toInt(), textArgument(a[1]), dateArgument(a[2]), textArgument(a[3]));
      });
  registry.addProcedure(
      "DBMS_JOB.INTERVAL", {"JOB", "INTERVAL"}, [&jobs](HostSession& s, const CallArguments& a) {
        jobs.change(s, a[0].toInt(), std::nullopt, std::nullopt, intervalArgument(a[1]));
      });
  registry.addProcedure(
      "DBMS_JOB.NEXT_DATE", {"JOB", "NEXT_DATE"}, [&jobs](HostSession& s, const CallArguments& a) {
        jobs.change(s, a[0].toInt(), std::nullopt, dateArgument(a[1]), std::nullopt);
      });
  registry.addProcedure(
      "DBMS_JOB.REMOVE", {"JOB"},
      [&jobs](HostSession& s, const CallArguments& a) { jobs.remove(s, a[0].toInt()); });
  registry.addProcedure(
      "DBMS_JOB.RUN", {"JOB", "FORCE"},
      [&jobs](HostSession& s, const CallArguments& a) { jobs.run(s, a[0].toInt()); });
  registry.addProcedure("DBMS_JOB.BROKEN", {"JOB", "BROKEN", "NEXT_DATE"},
                        [&jobs](HostSession& s, const CallArguments& a) {
                          jobs.setBroken(s, a[0].toInt(), a[1].toBool(), dateArgument(a[2]));
                        });
}

}  // namespace

struct HostDatabase::Impl {
  std::string folder;
  // Shared by all sessions: each connect opens the main file and the schemas from here.
  SchemaFiles files;
  ProcedureRegistry registry;
  // Created in the HostDatabase constructor, since the queue takes its owner. The registered job
  // procedures hold a reference to it, so it must not be replaced afterwards.
  std::unique_ptr<JobQueue> jobs;
  // A day count as db::DateTime holds it; empty means the machine's clock is used.
  std::optional<double> fixedNow;
  int lockWaitMs = 5000;
  // Keyed by upper-case role name; every setter and lookup converts the name first.
  std::map<std::string, std::string, std::less<>> rolePasswords;
  std::unique_ptr<HostSession> keeper;  // keeps in-memory schemas alive; runs native scripts
};

// The order matters beyond attaching: open pairs file number i with schema i - 1. The list is
// built once and the reference stays valid for the rest of the program.
const std::vector<std::string>& HostDatabase::schemaNames() {
  static const std::vector<std::string> names = {"KOVRA", "KOVRA_MAT", "KOVRA_FIS", "KOVRA_PEC",
                                                 "KOVRA_PCP"};
  return names;
}

HostDatabase::HostDatabase() : impl_(std::make_unique<Impl>()) {
  impl_->jobs = std::make_unique<JobQueue>(*this);
  registerJobPackage(impl_->registry, *impl_->jobs);
}

// Ends the keeper while the registry, the queue and the other shared state still exist, because a
// session refers back to its host.
HostDatabase::~HostDatabase() { impl_->keeper.reset(); }

std::unique_ptr<HostDatabase> HostDatabase::open(const std::string& folder) {
  // Only builds the error; callers throw it. The catch block below recognises these errors by
  // their opening words, so the two texts must change together.
  auto fail = [&](const std::string& why) -> db::Error {
    return db::Error("Cannot open the host database in '" + folder + "': " + why);
  };
  std::error_code ec;
  if (!fs::exists(folder, ec)) throw fail("the folder does not exist");
  if (!fs::is_directory(folder, ec)) throw fail("it is not a folder");
  // Plain new, because the constructor is private and make_unique could not reach it.
  std::unique_ptr<HostDatabase> host(new HostDatabase());
  Impl& impl = *host->impl_;
  impl.folder = folder;
  impl.files.main = (fs::path(folder) / kMainFileName).string();
  for (const auto& schema : schemaNames())
    impl.files.schemas.emplace_back(schema, (fs::path(folder) / (schema + ".db")).string());
  // The main file comes first, then the schemas in schemaNames() order; the loop further down
  // depends on these positions.
  std::vector<std::string> files = {impl.files.main};
  for (const auto& s : impl.files.schemas) files.push_back(s.second);
  // These checks run before SQLite sees the files, so each problem gets a message naming the file
  // at fault.
  for (const auto& file : files) {
    if (!fs::exists(file, ec)) throw fail("the file '" + file + "' is missing");
    if (::access(file.c_str(), R_OK) != 0) throw fail("the file '" + file + "' cannot be read");
    if (!writable(file)) throw fail("the file '" + file + "' is read-only");
    // SQLite would take an emptied file for an empty database and report its tables missing.
    if (fs::file_size(file, ec) == 0)
      throw fail("the file '" + file + "' is damaged or not a database (it is empty)");
  }
  // SQLite writes its rollback journal beside the files.
  if (!writable(folder)) throw fail("the folder is read-only");
  try {
    impl.keeper = host->connect("SYS");
    sqlite3* db = impl.keeper->impl().db;
    // Index 0 is SQLite's "main"; index 2, for example, is schemaNames()[1], KOVRA_MAT.
    for (std::size_t i = 0; i < files.size(); ++i) {
      const std::string schema = i == 0 ? "main" : schemaNames()[i - 1];
      sqlite3_stmt* s = nullptr;
      // SQLite reads a file's header only when first needed, so opening or attaching a damaged
      // file can succeed. Counting the rows of sqlite_master forces the read for each file.
      int rc = sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + schema + ".sqlite_master").c_str(),
                                  -1, &s, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(s);
      // Copied before the finalize, since later calls on the connection may overwrite the message.
      const std::string msg = sqlite3_errmsg(db);
      sqlite3_finalize(s);
      // A count query yields exactly one row, so anything but SQLITE_ROW, from the prepare or the
      // step, is a failure.
      if (rc != SQLITE_ROW) {
        // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, & 0xFF gives 5,
        // SQLITE_BUSY.
        const bool locked = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
        throw fail("the file '" + files[i] + "' " +
                   (locked ? "is locked by another program" : "is damaged or not a database") +
                   " (" + msg + ")");
      }
      // SQLite may fall back to read-only access when it cannot open a file for writing, so the
      // connection itself is asked as well as the file's mode.
      if (sqlite3_db_readonly(db, schema.c_str()) == 1)
        throw fail("the file '" + files[i] + "' is read-only");
    }
    // A sound SQLite file of some other program passes all the checks above; the job queue table
    // is what marks a host database. A failed prepare counts as "not ours".
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT 1 FROM main.sqlite_master WHERE name = 'IC_JOB_QUEUE'",
                                -1, &s, nullptr);
    const bool ours = rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    if (!ours)
      throw fail("the file '" + impl.files.main +
                 "' is not a host database (its job queue is missing)");
    // WAL mode is recorded in the file itself, so a file that another program switched to WAL has
    // to be switched back here.
    impl.keeper->impl().execNative("PRAGMA main.journal_mode = DELETE");
    for (const auto& schema : schemaNames())
      impl.keeper->impl().execNative("PRAGMA " + schema + ".journal_mode = DELETE");
  } catch (const db::Error& e) {
    const std::string what = e.what();
    // Errors built by fail already name the folder and are rethrown unchanged; others, such as one
    // from connect, get the prefix now.
    if (what.rfind("Cannot open the host database", 0) == 0) throw;
    throw fail(what);
  }
  return host;
}

std::unique_ptr<HostDatabase> HostDatabase::create(const std::string& folder) {
  auto fail = [&](const std::string& why) -> db::Error {
    return db::Error("Cannot create the host database in '" + folder + "': " + why);
  };
  std::error_code ec;
  if (fs::exists(fs::path(folder) / kMainFileName, ec))
    throw fail("the folder already holds a host database");
  // An existing folder is no error here; ec is set only when the folder cannot be made.
  fs::create_directories(folder, ec);
  if (ec) throw fail(ec.message());
  if (!writable(folder)) throw fail("the folder is read-only");
  std::unique_ptr<HostDatabase> host(new HostDatabase());
  Impl& impl = *host->impl_;
  impl.folder = folder;
  impl.files.main = (fs::path(folder) / kMainFileName).string();
  for (const auto& schema : schemaNames())
    impl.files.schemas.emplace_back(schema, (fs::path(folder) / (schema + ".db")).string());
  // Must be set before the keeper connects. It is cleared before the host is returned, so sessions
  // connected later open with it off.
  impl.files.create = true;
  try {
    impl.keeper = host->connect("SYS");
    // Comes before the BEGIN below, because SQLite cannot move into or out of WAL mode inside a
    // transaction.
    impl.keeper->impl().execNative("PRAGMA main.journal_mode = DELETE");
    for (const auto& schema : schemaNames())
      impl.keeper->impl().execNative("PRAGMA " + schema + ".journal_mode = DELETE");
    // One transaction, so DUAL, the job queue and its views appear together or not at all.
    impl.keeper->impl().execNative(std::string("BEGIN;") + kOwnObjects + "COMMIT;");
    // Every schema file gets its header now, so an empty file always means a damaged one.
    for (const auto& schema : schemaNames())
      impl.keeper->impl().execNative("PRAGMA " + schema + ".user_version = 1");
  } catch (const db::Error& e) {
    // Nothing inside the try throws through fail, so each db::Error can be prefixed without
    // checking for a repeated prefix.
    throw fail(e.what());
  }
  impl.files.create = false;
  return host;
}

std::unique_ptr<HostDatabase> HostDatabase::inMemory() {
  // Atomic, so hosts made on several threads at once still get different numbers.
  static std::atomic<int> serial{0};
  std::unique_ptr<HostDatabase> host(new HostDatabase());
  Impl& impl = *host->impl_;
  // Shared-cache memory databases are found by name within a process, so two hosts with equal
  // names would see each other's tables. The first host in process 4200 gets
  // "file:ic_hostdb_4200_1_HOST?mode=memory&cache=shared" as its main file.
  const std::string prefix =
      "file:ic_hostdb_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + "_";
  const std::string options = "?mode=memory&cache=shared";
  impl.files.main = prefix + "HOST" + options;
  for (const auto& schema : schemaNames())
    impl.files.schemas.emplace_back(schema, prefix + schema + options);
  // The names must be opened as URIs; taken as plain paths, their mode and cache options would
  // have no effect.
  impl.files.uri = true;
  impl.files.create = true;
  // Every other session reaches the same memory databases through the shared names. SQLite drops
  // such a database when its last connection closes, so the keeper must stay open.
  impl.keeper = host->connect("SYS");
  impl.keeper->impl().execNative(kOwnObjects);
  return host;
}

std::unique_ptr<HostSession> HostDatabase::connect(std::string_view user) {
  std::string name = db::AsciiText::upper(user);
  if (name.empty()) throw db::Error("ORA-01017: invalid username/password; logon denied");
  std::unique_ptr<HostSession> session(new HostSession(*this, std::move(name)));
  // Opening is a separate step after construction; if it throws, the unique_ptr releases the
  // half-made session.
  session->impl().open(impl_->files);
  return session;
}

ProcedureRegistry& HostDatabase::procedures() { return impl_->registry; }
JobQueue& HostDatabase::jobs() { return *impl_->jobs; }

// Scripts run on the keeper's own connection, so a transaction that a script begins and does not
// end stays open there for the next one.
void HostDatabase::executeNative(std::string_view sql) {
  impl_->keeper->impl().execNative(std::string(sql));
}

db::DateTime HostDatabase::now() const {
  return db::DateTime(impl_->fixedNow ? *impl_->fixedNow : OracleCalendar::localNow());
}

int HostDatabase::lockWaitMilliseconds() const { return impl_->lockWaitMs; }
void HostDatabase::setLockWaitMilliseconds(int milliseconds) {
  // A negative wait is stored as 0.
  impl_->lockWaitMs = std::max(0, milliseconds);
}

void HostDatabase::setFixedNow(db::DateTime t) { impl_->fixedNow = t.days(); }
void HostDatabase::clearFixedNow() { impl_->fixedNow.reset(); }

void HostDatabase::setRolePassword(std::string_view role, std::string password) {
  // Setting a role again replaces its password.
  impl_->rolePasswords[db::AsciiText::upper(role)] = std::move(password);
}

bool HostDatabase::checkRolePassword(std::string_view role, std::string_view password) const {
  auto it = impl_->rolePasswords.find(db::AsciiText::upper(role));
  // An unknown role gives the same answer as a wrong password.
  if (it == impl_->rolePasswords.end()) return false;
  // Compare every byte, so the time taken does not tell how much of the password matched.
  const std::string& expected = it->second;
  // Also keeps the loop within bounds, since it indexes both strings by the length of one.
  if (expected.size() != password.size()) return false;
  // Collects the differing bits of all byte pairs: 'a' against 'b' adds 0x61 ^ 0x62 = 3, and later
  // equal bytes cannot clear it. It is 0 only when every pair matches.
  unsigned diff = 0;
  for (std::size_t i = 0; i < password.size(); ++i)
    diff |= static_cast<unsigned>(static_cast<unsigned char>(password[i]) ^
                                  static_cast<unsigned char>(expected[i]));
  return diff == 0;
}

bool HostDatabase::roleExists(std::string_view role) const {
  // A role exists here once a password has been set for it, whatever that password is.
  return impl_->rolePasswords.count(db::AsciiText::upper(role)) > 0;
}

const std::string& HostDatabase::folder() const { return impl_->folder; }

}  // namespace hostdb
