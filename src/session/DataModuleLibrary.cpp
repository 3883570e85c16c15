/*
 * Sets up the session database, its role and company, and the interface language. The constructor
 * takes the settings, turns them into Database1's parameters, hooks the after-connect handler and
 * then loads the optional translation. From there a session starts in one of two ways: Database1
 * opens by itself and Database1AfterConnect prepares it, or adoptHostSession takes over the host's
 * connection and replaces the parameter list. Later steps read that list, for the company and the
 * language, rather than settings_.
 */
#include "session/DataModuleLibrary.h"

#include "db/Error.h"
#include "db/Query.h"
#include "session/DatabaseHelpers.h"
#include "session/HostPaths.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace session {

TDataModule_Library* DataModule_Library = nullptr;

namespace {

constexpr const char* kSessionDatabase = "Data_Base";

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number written in decimal, or the fallback (as the host's StrToIntDef).
int integerOr(std::string_view text, int fallback) {
  text = trimmed(text);
  // std::from_chars accepts a minus sign but no plus sign, so the plus is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size() ? value : fallback;
}

// A number in the process's number format, or the fallback.
double numberOr(const std::string& text, double fallback) {
  // Blank text gets the fallback here, without depending on how the conversion treats it.
  if (trimmed(text).empty()) return fallback;
  try {
    return db::Variant(text).toDouble();
  } catch (const db::Error&) {
    return fallback;
  }
}

// The role password goes into the statement as a quoted name, so no character of it can change
// what the statement does; a double quote or a control character cannot be quoted and is refused.
void checkRolePassword(const std::string& password, const std::filesystem::path& configPath) {
  if (password.empty())
    throw db::Error(std::string("A senha do papel ") + TDataModule_Library::kRoleName +
                    " não está configurada (RolePassword em \"" + configPath.string() + "\").");
  for (unsigned char c : password)
    if (c == '"' || c < 0x20 || c == 0x7F)
      throw db::Error(std::string("A senha configurada do papel ") +
                      TDataModule_Library::kRoleName +
                      " contém aspas ou caracteres de controle, que não são aceitos.");
}

void reportToStandardError(const std::exception& e) {
  std::fprintf(stderr, "Console de Integração: %s\n", e.what());
}

}  // namespace

// Leaves settings and reportError unset, so the constructor reads the configuration file and
// reports to standard error.
TDataModule_Library::Environment TDataModule_Library::Environment::fromProcess() {
  Environment environment;
  environment.hostDirectory = hostExecutableDirectory();
  return environment;
}

TDataModule_Library::TDataModule_Library(Environment environment)
    : Database1(kSessionDatabase), environment_(std::move(environment)) {
  // Must come before the settings are loaded, because a failure there is already reported through
  // this function.
  if (!environment_.reportError) environment_.reportError = reportToStandardError;
  if (environment_.settings) {
    settings_ = *environment_.settings;
  } else {
    // Like the translation file, a broken configuration is reported and the defaults serve.
    try {
      // If load throws, the assignment does not happen and settings_ keeps its default-constructed
      // values.
      settings_ = LibrarySettings::load(LibrarySettings::configPath(environment_.hostDirectory));
    } catch (const std::exception& e) {
      environment_.reportError(
          std::runtime_error(std::string("Erro ao ler a configuração da biblioteca: ") + e.what()));
    }
  }
  Database1.setParams(defaultParams(settings_));
  // The handler captures this, so it is tied to this object's address; the class cannot be copied.
  Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
  DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
  // Clears the shared pointer only if it points to this instance, so destroying another one leaves
  // it alone. The constructor does not set it.
  if (DataModule_Library == this) DataModule_Library = nullptr;
}

// Each entry is NAME=VALUE. DEFAULT COMPANY is read back after connecting. There is no LANGUAGE
// entry, so languageParameter() returns 1 until a list containing one is adopted.
std::vector<std::string> TDataModule_Library::defaultParams(const LibrarySettings& settings) {
  return {
      "SERVER NAME=" + settings.serverName,
      "NET PROTOCOL=TNS",
      "OPEN MODE=READ/WRITE",
      "SCHEMA CACHE SIZE=8",
      "LANGDRIVER=BLLT1PT0",
      "SQLQRYMODE=SERVER",
      "SQLPASSTHRU MODE=SHARED AUTOCOMMIT",
      "SCHEMA CACHE TIME=-1",
      "MAX ROWS=-1",
      "BATCH COUNT=200",
      "ENABLE SCHEMA CACHE=FALSE",
      "SCHEMA CACHE DIR=",
      "ENABLE BCD=FALSE",
      "ENABLE INTEGERS=FALSE",
      "LIST SYNONYMS=NONE",
      "ROWSET SIZE=20",
      "BLOBS TO CACHE=6144",
      "BLOB SIZE=8192",
      "USER NAME=" + settings.userName,
      "PASSWORD=" + settings.password,
      "DEFAULT COMPANY=1",
  };
}

void TDataModule_Library::DataModuleCreate() {
  if (environment_.hostDirectory.empty()) return;  // no folder to look in
  const std::filesystem::path path = environment_.hostDirectory / ControlsLocalizer::kFileName;
  std::error_code ec;
  // With the error code overload a failed lookup does not throw; it counts as no file, and nothing
  // is reported.
  if (!std::filesystem::exists(path, ec)) return;
  try {
    cxLocalizer.loadFromFile(path);
    // Index 1 is the second section. A file with a single section makes this throw, which ends in
    // the handler below.
    cxLocalizer.setLanguageIndex(1);
    cxLocalizer.setActive(true);
  } catch (const std::exception& e) {
    // The file may have loaded before the index was refused, so its languages are dropped as well.
    cxLocalizer.clear();  // the controls keep their built-in texts
    environment_.reportError(
        std::runtime_error(std::string("Erro ao carregar a tradução dos controles: ") + e.what()));
  }
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender) {
  const std::string& password = settings_.rolePassword;
  // Runs before any statement, so an empty or unquotable password stops the preparation with a
  // message about the configuration.
  checkRolePassword(password, LibrarySettings::configPath(environment_.hostDirectory));

  db::Query q(kSessionDatabase);
  q.addSql(std::string("SET ROLE ") + kRoleName + " IDENTIFIED BY \"" + password + "\"");
  try {
    // The role is enabled before the KOVRA procedures below are called; if this fails, neither of
    // them runs.
    q.execute();
  } catch (const std::exception& e) {
    // Whatever the server says, the password must not travel on in the message.
    throw db::Error(SubstituiTodos(e.what(), password, "********"));
  }

  q.clearSql();
  q.addSql("BEGIN KOVRA.SET_NLS_PARAMETERS; END;");
  q.execute();

  q.clearSql();
  q.addSql("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;");
  // A parameter "3" selects company 3; a missing, blank or non-numeric one selects 1.
  q.paramByName("empresa").setAsFloat(numberOr(sender.paramValue("DEFAULT COMPANY"), 1));
  q.execute();
}

// Changes the company in the database session only. The DEFAULT COMPANY parameter stays as it was,
// so a later connection opened by Database1 itself starts from that parameter again.
void TDataModule_Library::SetEmpresa(double codigo_empresa) {
  db::Query q(kSessionDatabase);
  q.addSql("BEGIN KOVRA.PKG_KOVRA.SET_EMPRESA(:empresa); END;");
  q.paramByName("empresa").setAsFloat(codigo_empresa);
  q.execute();
}

void TDataModule_Library::adoptHostSession(db::Connection* hostHandle) {
  Database1.closeDatasets();
  Database1.close();
  // This first adoption only serves to read the hand-over rows, since LeParametrosSessao runs its
  // query through the session database.
  Database1.adopt(hostHandle);
  // Reading also deletes the rows, so the returned text is the only copy this function has for the
  // steps below.
  const std::string parameters = LeParametrosSessao();
  // The parameter list can be replaced only while detached; every design-time value goes.
  Database1.detach();
  Database1.setParamsText(parameters);
  Database1.adopt(hostHandle);
  // Comes last because it reads the new list. LANGUAGE=2 activates language 2; a number the
  // dispatcher has no language for falls back to 1.
  siLangDispatcher_Main.setActiveLanguage(languageParameter());
}

int TDataModule_Library::languageParameter() const {
  return integerOr(Database1.paramValue("LANGUAGE"), 1);
}

}  // namespace session
