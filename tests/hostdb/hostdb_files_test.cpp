// The database in a folder: one file per schema beside the main file, one transaction across
// them, and one clear message for a missing, read-only or damaged database.
#include "HostDbFixture.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Exercises a host database kept as a folder of SQLite files, using real files under the system's
// temporary directory. A test usually fills its folder through createDatabase, then deletes,
// damages, locks or write-protects a file and compares the text that openError gets back from
// HostDatabase::open. The tests work on the files from outside, so createDatabase lets its host go
// out of scope before it returns. TearDown gives back the permissions a test took away, because
// the folder could not be deleted without them.
class FileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep parallel test programs, and the tests within one
    // program, out of each other's folders.
    folder = fs::temp_directory_path() /
             ("hostdb_files_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run with the same process id would make create refuse the folder.
    // The folder itself is not made here, and MissingFolderOrFile relies on that.
    fs::remove_all(folder);
  }
  void TearDown() override {
    for (const auto& entry :
         fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    // Deleting entries needs write permission on the folder that holds them, which
    // ReadOnlyFileOrFolder takes away.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }
  // Creates a database with one table in KOVRA and one in KOVRA_PEC.
  void createDatabase() {
    auto host = hostdb::HostDatabase::create(folder.string());
    host->executeNative("CREATE TABLE KOVRA.A (ID NUMBER); CREATE TABLE KOVRA_PEC.B (ID NUMBER);");
  }
  // Turns the outcome of an open into a text, so one comparison covers both success and failure.
  // Only db::Error is caught, so an exception of another type fails the test. The opened host is a
  // temporary and is gone before the function returns.
  std::string openError() {
    try {
      hostdb::HostDatabase::open(folder.string());
    } catch (const db::Error& e) {
      return e.what();
    }
    return "<opened>";
  }
  fs::path folder;
};

TEST_F(FileTest, OneFilePerSchemaAndOneTransactionAcrossThem) {
  createDatabase();
  for (const char* name :
       {"HOST.db", "KOVRA.db", "KOVRA_MAT.db", "KOVRA_FIS.db", "KOVRA_PEC.db", "KOVRA_PCP.db"})
    EXPECT_TRUE(fs::exists(folder / name)) << name;
  {
    auto host = hostdb::HostDatabase::open(folder.string());
    auto s = host->connect("ANA");
    // SQLite commits atomically across several attached files only with a rollback journal; in WAL
    // mode each file would be atomic only by itself.
    EXPECT_EQ(s->queryValue({"PRAGMA KOVRA_PEC.journal_mode", {}}).toString(), "delete");
    s->startTransaction();
    s->execute({"insert into kovra.a values (1)", {}});
    s->execute({"insert into kovra_pec.b values (1)", {}});
    s->rollback();
    // Adding the counts checks both files at once: a rollback that missed one of them would give 1
    // or 2.
    EXPECT_EQ(s->queryValue({"select count(*) from kovra.a", {}}).toInt() +
                  s->queryValue({"select count(*) from kovra_pec.b", {}}).toInt(),
              0);
    s->startTransaction();
    s->execute({"insert into kovra.a values (2)", {}});
    s->execute({"insert into kovra_pec.b values (2)", {}});
    s->commit();
  }
  // The first host and session ended with the block above, so this one reads what really reached
  // the files.
  auto again = hostdb::HostDatabase::open(folder.string());
  auto s = again->connect("ANA");
  // One row in each table makes one joined row, 2 + 2 = 4. Had the rolled back rows survived, the
  // join would have four rows and the sum would be 12.
  EXPECT_EQ(s->queryValue({"select sum(a.id + b.id) from kovra.a a, kovra_pec.b b", {}}).toInt(),
            4);
  EXPECT_EQ(s->queryValue({"select count(*) from dual", {}}).toInt(), 1);
}

TEST_F(FileTest, CreatingTwiceIsRefused) {
  createDatabase();
  try {
    hostdb::HostDatabase::create(folder.string());
    ADD_FAILURE() << "created over an existing database";
  } catch (const db::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create the host database in '" + folder.string() +
                                         "': the folder already holds a host database");
  }
}

TEST_F(FileTest, MissingFolderOrFile) {
  EXPECT_EQ(openError(), "Cannot open the host database in '" + folder.string() +
                             "': the folder does not exist");
  createDatabase();
  // No table was made in KOVRA_PCP, yet its file is still required: open must report it and not go
  // on without the schema.
  fs::remove(folder / "KOVRA_PCP.db");
  EXPECT_EQ(openError(), "Cannot open the host database in '" + folder.string() + "': the file '" +
                             (folder / "KOVRA_PCP.db").string() + "' is missing");
}

TEST_F(FileTest, ReadOnlyFileOrFolder) {
  createDatabase();
  fs::permissions(folder / "KOVRA_MAT.db",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
  EXPECT_EQ(openError(), "Cannot open the host database in '" + folder.string() + "': the file '" +
                             (folder / "KOVRA_MAT.db").string() + "' is read-only");
  // The file becomes writable again first, so that the folder is the only thing left to complain
  // about.
  fs::permissions(folder / "KOVRA_MAT.db", fs::perms::owner_write, fs::perm_options::add);
  // The execute bit stays, because without it the files inside could not be reached at all and the
  // failure would be a different one.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  EXPECT_EQ(openError(),
            "Cannot open the host database in '" + folder.string() + "': the folder is read-only");
}

// A damaged, emptied or locked file is named in the message, so the operator restores the
// right one.
TEST_F(FileTest, DamagedEmptiedOrLockedFileIsNamed) {
  struct Case {
    const char* file;
    std::size_t size;  // bytes of garbage; 0 empties the file
    const char* what;
  };
  // Text without the SQLite header is rejected by SQLite itself, but it takes a file of zero bytes
  // for a new, empty database. That is why emptiness has its own message.
  for (const Case& c : {Case{"KOVRA.db", 4096, "is damaged or not a database"},
                        Case{"HOST.db", 4096, "is damaged or not a database"},
                        Case{"KOVRA_MAT.db", 0, "is damaged or not a database (it is empty)"},
                        Case{"HOST.db", 0, "is damaged or not a database (it is empty)"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.size));
    // create refuses a folder that already holds a database, so each case starts from none.
    fs::remove_all(folder);
    createDatabase();
    {
      // Truncation alone makes the empty case, as size 0 writes nothing. The block closes the
      // stream, so the bytes are in the file before it is opened again.
      std::ofstream garbage(folder / c.file, std::ios::binary | std::ios::trunc);
      garbage << std::string(c.size, 'x');
    }
    const std::string e = openError();
    EXPECT_EQ(e.rfind("Cannot open the host database in '" + folder.string() + "': the file '" +
                          (folder / c.file).string() + "' " + c.what,
                      0),
              0u)
        << e;
  }
  // A schema created without tables is no empty file.
  fs::remove_all(folder);
  createDatabase();
  EXPECT_EQ(openError(), "<opened>");

  // Another program holds HOST.db locked (while it commits, say).
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folder / "HOST.db").string().c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once and keeps other connections from reading too; a plain BEGIN
  // would lock nothing until the first access.
  sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
               nullptr);
  {
    const std::string e = openError();
    EXPECT_EQ(e.rfind("Cannot open the host database in '" + folder.string() + "': the file '" +
                          (folder / "HOST.db").string() + "' is locked by another program",
                      0),
              0u)
        << e;
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  // In exclusive locking mode the end of the transaction does not give up the file lock, so
  // closing the connection is what frees HOST.db.
  sqlite3_close(other);

  // A valid SQLite file that is not a host database.
  fs::remove(folder / "HOST.db");
  ASSERT_EQ(sqlite3_open((folder / "HOST.db").string().c_str(), &other), SQLITE_OK);
  // Creating a table makes SQLite write a proper header and page, so the file is neither empty nor
  // damaged and only its contents can give it away.
  sqlite3_exec(other, "CREATE TABLE OUTRA (ID INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(openError(), "Cannot open the host database in '" + folder.string() + "': the file '" +
                             (folder / "HOST.db").string() +
                             "' is not a host database (its job queue is missing)");
}

}  // namespace
