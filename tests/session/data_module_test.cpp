// The session data module: its creation, the session it prepares when it connects by itself,
// and the company it sets.
#include "PassThroughRecordingConnection.h"
#include "SessionFixture.h"

#include "TempDir.h"
#include "db/Query.h"
#include "hostdb/HostObjects.h"
#include "session/DatabaseHelpers.h"

#include <fstream>

using sessiontest::PassThroughRecordingConnection;
using sessiontest::SessionFixture;

namespace {

class OwnConnection : public SessionFixture {
protected:
  // Database1 connects by itself to a new session of the stand-in, recorded statement by statement.
  void installFactory() {
    db::Database::setConnectionFactory(
        [this](const db::Database&) -> std::unique_ptr<db::Connection> {
          ownSession = backend->connect("ANA");
          return std::make_unique<PassThroughRecordingConnection>(*ownSession, sent);
        });
  }
  std::string errorOfOpen() {
    try {
      module->Database1.open();
    } catch (const std::exception& e) {
      return e.what();
    }
    ADD_FAILURE() << "open did not fail";
    return {};
  }

  std::unique_ptr<db::Connection> ownSession;
  std::vector<db::Statement> sent;
};

// The order matters as well as the content: the role is enabled first, then the language settings
// are made, then the company is set, each as a statement of its own.
TEST_F(OwnConnection, PreparesTheSessionWithTheRoleTheLanguageSettingsAndTheCompany) {
  installFactory();
  module->Database1.setParams({"USER NAME=ANA", "DEFAULT COMPANY=7"});
  module->Database1.open();

  // An assertion that stops the test, because the lines below index into sent.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].sql, std::string("SET ROLE KOVRA_USER IDENTIFIED BY \"") +
                             sessiontest::kRolePassword + "\"");
  EXPECT_EQ(sent[1].sql, "BEGIN KOVRA.SET_NLS_PARAMETERS; END;");
  EXPECT_EQ(sent[2].sql, "BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;");
  ASSERT_EQ(sent[2].params.size(), 1u);
  // The parameter list holds text, so "7" from DEFAULT COMPANY=7 has to arrive as the number 7.0
  // in the bind value.
  EXPECT_EQ(sent[2].params[0].second, db::Variant(7.0));
  // The server checks the role's password and keeps no list of enabled roles.
  if (auto* standIn = dynamic_cast<hostdb::HostSession*>(ownSession.get())) {
    EXPECT_EQ(standIn->enabledRoles(), std::vector<std::string>{"KOVRA_USER"});
  }
  // Asks ownSession directly, past the recorder, to see that the package state really holds
  // company 7 and not just that the statement was sent.
  EXPECT_EQ(
      db::queryValue(*ownSession, {"SELECT KOVRA.PKG_KOVRA.GET_EMPRESA FROM DUAL", {}}).toInt(), 7);
}

// Three lists without a usable number (no entry, the text abc, an empty value) each lead to
// company 1, bound as 1.0, and none of them makes open fail.
TEST_F(OwnConnection, DefaultCompanyIsOneWhenMissingOrNotANumber) {
  installFactory();
  for (std::vector<std::string> params :
       {std::vector<std::string>{}, std::vector<std::string>{"DEFAULT COMPANY=abc"},
        std::vector<std::string>{"DEFAULT COMPANY="}}) {
    // The log grows with each open, so it is emptied for the count of three to hold in every
    // round. Closing comes before the new open, as an open database would not ask the factory for
    // another connection.
    sent.clear();
    module->Database1.close();
    module->Database1.setParams(params);
    module->Database1.open();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].params[0].second, db::Variant(1.0)) << (params.empty() ? "" : params[0]);
  }
}

TEST_F(OwnConnection, AdoptingTheHostHandleSendsNothing) {
  installFactory();
  std::vector<db::Statement> hostLog;
  PassThroughRecordingConnection hostHandle(*hostSession, hostLog);
  module->adoptHostSession(&hostHandle);
  // Only the hand-over rows were read and deleted; the host's session was not prepared again.
  ASSERT_EQ(hostLog.size(), 2u);
  EXPECT_EQ(hostLog[0].sql.find("select * from kovra.kovra_session"), 0u);
  EXPECT_EQ(hostLog[1].sql.find("delete kovra.kovra_session"), 0u);
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(ownSession);
}

// The server's refusal must reach the caller with its error code, but without the password that
// was tried.
TEST_F(OwnConnection, AWrongRolePasswordFailsWithoutShowingIt) {
  rolePassword = "not-the-role-password";
  // The settings are copied when environment() is called, so a changed rolePassword needs a new
  // module. The old one is reset first, since make_unique would otherwise build the new module
  // while the old one still exists under the same database name.
  module.reset();
  module = std::make_unique<session::TDataModule_Library>(environment());
  installFactory();
  std::string message = errorOfOpen();
  EXPECT_NE(message.find("ORA-01979"), std::string::npos) << message;
  EXPECT_EQ(message.find(rolePassword), std::string::npos) << message;
  // A session that could not be prepared is not kept: after the error the database counts as not
  // connected.
  EXPECT_FALSE(module->Database1.connected());
}

// A server that repeats the statement in its error text must not carry the password on.
class EchoingConnection : public db::Connection {
public:
  // No return value is needed here because fail is declared noreturn and leaves by an exception.
  std::unique_ptr<db::ResultSet> query(const db::Statement& st) override { fail(st); }
  int64_t execute(const db::Statement& st) override { fail(st); }
  void startTransaction() override {}
  void commit() override {}
  void rollback() override {}
  bool inTransaction() const override { return false; }
  std::string userName() const override { return "ANA"; }

private:
  // Puts the complete statement into the error, including the quoted password of SET ROLE.
  // Whatever reaches the test without that password was therefore cleaned on the way through the
  // module.
  [[noreturn]] void fail(const db::Statement& st) {
    throw db::Error("ORA-00900: invalid SQL statement: " + st.sql);
  }
};

TEST_F(OwnConnection, TheRolePasswordNeverReachesAnErrorText) {
  db::Database::setConnectionFactory([](const db::Database&) -> std::unique_ptr<db::Connection> {
    return std::make_unique<EchoingConnection>();
  });
  std::string message = errorOfOpen();
  // The start of the statement must survive, so the message still tells which step failed; the
  // password alone is taken out.
  EXPECT_NE(message.find("ORA-00900: invalid SQL statement: SET ROLE KOVRA_USER"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find(sessiontest::kRolePassword), std::string::npos) << message;

  // An empty password, one with a double quote, which would end the quoted text in SET ROLE, and
  // one with a line break. For each the error must name the role. The factory set above stays in
  // place for these modules too.
  for (const char* unusable : {"", "with\"quote", "line\nbreak"}) {
    rolePassword = unusable;
    module.reset();
    module = std::make_unique<session::TDataModule_Library>(environment());
    message = errorOfOpen();
    EXPECT_NE(message.find("KOVRA_USER"), std::string::npos) << message;
    // Searching for an empty text finds it at position 0 of any string, so the check would fail
    // for the first case whatever the message says.
    if (*unusable) {
      EXPECT_EQ(message.find(unusable), std::string::npos) << message;
    }
  }
}

// Both sides look at one session: SetEmpresa works through Database1, and value() asks the host's
// handle, which sees the change because the connection is shared. Before the call the current
// company is 1.
TEST_F(SessionFixture, SetEmpresaMakesTheCompanyCurrentInTheHostSession) {
  adoptHost();
  EXPECT_EQ(session::EmpresaAtual(), db::Variant(int64_t(1)));
  module->SetEmpresa(3);
  EXPECT_EQ(value("SELECT KOVRA.PKG_KOVRA.GET_EMPRESA FROM DUAL").toInt(), 3);
  EXPECT_EQ(session::EmpresaAtual(), db::Variant(int64_t(3)));
}

// Creating the module fills the parameters but opens no connection.
TEST_F(SessionFixture, StartsWithTheDefaultParametersAndPortuguese) {
  EXPECT_FALSE(module->Database1.connected());
  EXPECT_EQ(module->Database1.name(), "Data_Base");
  // The name was given as Data_Base and is found as DATA_BASE, so the lookup ignores case and
  // yields the very same object.
  EXPECT_EQ(db::Database::find("DATA_BASE"), &module->Database1);
  EXPECT_EQ(module->Database1.params().size(), 21u);
  EXPECT_EQ(module->Database1.paramValue("SERVER NAME"), "KOVRA_TESTE");
  EXPECT_EQ(module->Database1.paramValue("USER NAME"), "ANA");
  EXPECT_EQ(module->Database1.paramValue("PASSWORD"), "ana-secret");
  EXPECT_EQ(module->Database1.paramValue("SQLPASSTHRU MODE"), "SHARED AUTOCOMMIT");
  EXPECT_EQ(module->Database1.paramValue("DEFAULT COMPANY"), "1");
  EXPECT_EQ(module->siLangDispatcher_Main.activeLanguage(), 1);
  // The fixture's host folder is empty here, so no translation file is loaded and the localizer
  // stays off, without an error being reported.
  EXPECT_FALSE(module->cxLocalizer.active());
  EXPECT_TRUE(reported.empty());
}

// The base SetUp already creates a module, before the folder is known. It is dropped here so that
// each test can write its files first and then create the module that reads them.
class Creation : public SessionFixture {
protected:
  void SetUp() override {
    SessionFixture::SetUp();
    module.reset();
    hostDirectory = dir.path().string();
  }
  void writeTranslations(const std::string& text) {
    // Binary mode keeps the bytes as given. The temporary stream is closed at the end of the
    // statement, so the text is on disk before a module reads it.
    std::ofstream(dir.path() / "traducaodevexpress.ini", std::ios::binary) << text;
  }
  test::TempDir dir;
};

TEST_F(Creation, LoadsTheSecondLanguageOfTheTranslationFile) {
  writeTranslations("[English]\nNoData=<No data>\n[Português]\nNoData=<Sem dados>\n");
  module = std::make_unique<session::TDataModule_Library>(environment());
  EXPECT_TRUE(module->cxLocalizer.active());
  // The index counts from 0, so 1 is the second section of the file, [Português].
  EXPECT_EQ(module->cxLocalizer.languageIndex(), 1);
  EXPECT_EQ(module->cxLocalizer.text("NoData", "<No data to display>"), "<Sem dados>");
  // It does not follow the user's language.
  module->siLangDispatcher_Main.setActiveLanguage(3);
  EXPECT_EQ(module->cxLocalizer.text("NoData", "<No data to display>"), "<Sem dados>");
  EXPECT_TRUE(reported.empty());
}

TEST_F(Creation, WithoutATranslationFileTheControlsKeepTheirTexts) {
  module = std::make_unique<session::TDataModule_Library>(environment());
  EXPECT_FALSE(module->cxLocalizer.active());
  EXPECT_EQ(module->cxLocalizer.text("NoData", "<No data to display>"), "<No data to display>");
  EXPECT_TRUE(reported.empty());
}

TEST_F(Creation, ABadTranslationFileIsReportedAndCreationGoesOn) {
  // The first text has a line without an equals sign. The second is well formed but holds one
  // language, so the index 1 the module selects does not exist. Both must end in one reported
  // error and an inactive localizer.
  for (const char* text : {"[English]\nNoData <No data>\n", "[English]\nNoData=<No data>\n"}) {
    reported.clear();
    writeTranslations(text);
    module = std::make_unique<session::TDataModule_Library>(environment());
    ASSERT_EQ(reported.size(), 1u) << text;
    EXPECT_NE(reported[0].find("tradução"), std::string::npos) << reported[0];
    EXPECT_FALSE(module->cxLocalizer.active());
    EXPECT_EQ(module->cxLocalizer.text("NoData", "<No data to display>"), "<No data to display>");
    EXPECT_EQ(module->Database1.paramValue("DEFAULT COMPANY"), "1");
    // Drops this round's module before the next one is created.
    module.reset();
  }
}

// The third line of the file lacks its equals sign, so parsing stops at a line that contains a
// secret.
TEST_F(Creation, ABrokenConfigurationIsReportedWithoutItsSecrets) {
  std::ofstream(dir.path() / "integracao.ini")
      << "[Database]\nRolePassword=s3cr3t\nPassword s3cr3t\n";
  const char* saved = std::getenv(session::LibrarySettings::kPathVariable);
  // A copy is needed because the pointer from getenv may no longer be valid once the environment
  // is changed. The variable is removed for the test because its path would take precedence over
  // the file in the folder.
  std::string restore = saved ? saved : "";
  ::unsetenv(session::LibrarySettings::kPathVariable);
  auto env = environment();
  // With settings present the module would take those and never look at the file.
  env.settings.reset();  // read from the folder
  module = std::make_unique<session::TDataModule_Library>(env);
  if (saved) ::setenv(session::LibrarySettings::kPathVariable, restore.c_str(), 1);

  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("configuração"), std::string::npos) << reported[0];
  EXPECT_EQ(reported[0].find("s3cr3t"), std::string::npos) << reported[0];
  // Nothing of the broken file is applied, and the module is created all the same.
  EXPECT_EQ(module->Database1.paramValue("PASSWORD"), "");
}

}  // namespace
