#pragma once
// The library's session data module: what every window shares. It holds the session database
// "Data_Base" through which all statements reach the host's database, the user-interface
// language dispatcher, and the translations of the grids' and dialogs' built-in texts.
//
// One instance lives from library load to LibExit, owned by the library's application object.

#include "db/Database.h"
#include "session/ControlsLocalizer.h"
#include "session/LanguageDispatcher.h"
#include "session/LibrarySettings.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace session {

class TDataModule_Library {
public:
  // Shows an error that happened while the data module was being created (the application
  // object's default error display; the error dialog is not installed yet then).
  using ErrorReporter = std::function<void(const std::exception&)>;

  struct Environment {
    // Folder of the host's executable: the translation file is read from there, and the
    // configuration too unless IC_LIBRARY_CONFIG names it.
    std::filesystem::path hostDirectory;
    // The connection settings; read from the configuration file when not given.
    std::optional<LibrarySettings> settings;
    // Where creation errors go; standard error when not given.
    ErrorReporter reportError;

    // The running process: the executable's folder, settings from the configuration file.
    static Environment fromProcess();
  };

  static constexpr const char* kRoleName = "KOVRA_USER";

  explicit TDataModule_Library(Environment environment = Environment::fromProcess());
  ~TDataModule_Library();
  TDataModule_Library(const TDataModule_Library&) = delete;
  TDataModule_Library& operator=(const TDataModule_Library&) = delete;

  // Components, in declaration order.
  LanguageDispatcher siLangDispatcher_Main;  // "Portuguese", "Spanish", "English"; active 1
  db::Database Database1;                    // "Data_Base", default parameter list
  ControlsLocalizer cxLocalizer;             // active once a translation file is loaded

  // Creation handler: loads the optional translation file beside the host's executable and
  // selects its language of index 1. A loading error is reported and creation goes on.
  void DataModuleCreate();

  // Prepares a session that Database1 opened by itself (never an adopted one): enables the role
  // KOVRA_USER with the configured role password, sets the national-language parameters and the
  // company of the parameter "DEFAULT COMPANY" (1 when missing or not a number).
  void Database1AfterConnect(db::Database& sender);

  // Makes a company the session's current company.
  void SetEmpresa(double codigo_empresa);

  // The default parameter list of Database1, with the configured server, user and password.
  static std::vector<std::string> defaultParams(const LibrarySettings& settings);

  // What DBSync does with the host's handle, apart from the windows: closes Database1 and its
  // datasets, adopts the handle, reads and consumes the hand-over rows (LeParametrosSessao),
  // makes them Database1's whole parameter list (detached, then adopted again) and activates
  // the language of "LANGUAGE". Errors pass to the caller, leaving the steps done so far.
  void adoptHostSession(db::Connection* hostHandle);

  // The value of "LANGUAGE" of Database1's parameter list as a number; 1 when missing or not an
  // integer.
  int languageParameter() const;

  // The library's settings as read at creation (or given in the environment).
  const LibrarySettings& settings() const { return settings_; }

private:
  Environment environment_;
  LibrarySettings settings_;
};

// The shared reference to the one data module; set and cleared by its owner.
extern TDataModule_Library* DataModule_Library;

}  // namespace session
