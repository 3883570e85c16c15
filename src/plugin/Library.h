#pragma once
// The load and exit sequences of the library and the bodies of its exports, as C++ functions so
// that tests can run them without loading the shared library.

namespace db {
class Connection;
}

namespace ui {
class Form;
}

namespace plugin {

// Load sequence: the Qt layer ready (a QApplication when the host has none), the shared windows
// created hidden and owned by the application object, the session data module, the short date
// format "dd/mm/yyyy".
void load();

// DBSync: the application's window handle, exceptions routed to F_Erro.Translate, the data
// module's database adopting the host's connection with the hand-over parameters and language.
void dbSync(db::Connection* hostConnection);

// Ex_F_ConsoleIntegracao: a new console owned by the application object (stored in the shared
// reference), shown modally after the clock check or non-modally.
void exConsoleIntegracao(bool modal);

// Shows a console: modal after the clock check (more than 3 hours between the server's and the
// local clock refuses it with a warning), the console freed before returning; non-modal at once.
void ExibeConsole(ui::Form* console, bool modal);

// LibExit: the shared references cleared, then their windows and the data module freed, the
// exception routing removed.
void libExit();

// The library is being unloaded: what the application object still owns (the multi-select
// search, consoles left open) goes with it.
void unload();

bool loaded();
bool exited();

}  // namespace plugin
