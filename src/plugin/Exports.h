#pragma once
// The library's exported entry points, with C linkage, in the order the host calls them:
//   1. load the library (its load sequence runs),
//   2. write the hand-over rows into KOVRA.KOVRA_SESSION on the session it will pass,
//   3. DBSync with that session's connection,
//   4. Ex_F_ConsoleIntegracao as often as needed,
//   5. LibExit, then unload the library. No export may be called after LibExit.

namespace db {
class Connection;
}

extern "C" {

// Binds the library to the host's open connection (which stays the host's), reads the
// hand-over parameters, selects the language and routes exceptions to the error dialog.
// The first and third arguments are ignored.
void DBSync(void* ignored1, db::Connection* hostConnection, void* ignored3);

// Creates and shows a new Integration Console; `Modal` zero shows it non-modally and returns at
// once, any other value shows it modally (after the clock check) and returns when it is closed.
void Ex_F_ConsoleIntegracao(void* ignored, unsigned char Modal);

// Frees the shared windows and the session data module and finalises the control library.
void LibExit();

using DBSyncFn = void (*)(void*, db::Connection*, void*);
using Ex_F_ConsoleIntegracaoFn = void (*)(void*, unsigned char);
using LibExitFn = void (*)();
}
