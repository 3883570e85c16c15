#pragma once
// The host's parts, each adding its subcommands to the table. main() calls every one of them, so
// a part that is renamed or dropped fails the build instead of silently losing its commands.

namespace host {

class CommandTable;

void registerDatabaseCommands(CommandTable& table);  // host/dbtool: create-demo, sql, run-jobs
void registerApiCommands(CommandTable& table);   // host/api: api-server, the client's operations
void registerDemoCommands(CommandTable& table);  // host/demo: demo
void registerConsoleToolCommands(CommandTable& table);  // host/consoletools: log-search, ...

}  // namespace host
