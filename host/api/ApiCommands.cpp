// The demo host's commands of the slaughter-data API: the demo server and the client's operations.

#include "ApiServerCommand.h"
#include "ClientCommands.h"
#include "CommandTable.h"
#include "HostParts.h"

#include <iostream>

namespace host {

void registerApiCommands(CommandTable& table) {
  // The braces fill Command in its field order: name, usage, run.
  table.add(
      {"api-server",
       "[--db DIR] [--port N] [--user U] [--refuse KEY] [--fail-500 BODY] [--reply TEXT] "
       "[--slow MS] [--quiet]  runs the demo slaughter-data API (credentials and port from the "
       "catalogue of DIR, or the password from IC_API_PASSWORD)",
       runApiServerCommand});
  struct Entry {
    const char* name;
    ClientOperation operation;
  };
  // The client commands share one runner and differ only in the name, the usage text and the
  // operation passed on.
  for (Entry e : {Entry{"integrarEscalaAbate", ClientOperation::EscalaAbate},
                  Entry{"integrarPesagensAbate", ClientOperation::PesagensAbate},
                  Entry{"integrarRecebimentoGado", ClientOperation::RecebimentoGado},
                  Entry{"resolverIntegracao", ClientOperation::ResolverIntegracao}}) {
    // Each lambda needs its own copy: it is called long after the loop variable e is gone, so a
    // capture by reference would dangle.
    const ClientOperation op = e.operation;
    table.add({e.name, clientCommandUsage(op), [op](const std::vector<std::string>& args) {
                 return runClientCommand(op, args, std::cout, std::cerr);
               }});
  }
}

}  // namespace host
