// The demo host's commands of the slaughter-data API: the demo server and the client's operations.

#include "ApiServerCommand.h"
#include "ClientCommands.h"
#include "CommandTable.h"
#include "HostParts.h"

namespace host {

void registerApiCommands(CommandTable& table) {
  table.add(apiServerCommand());
  for (ClientOperation op : {ClientOperation::EscalaAbate, ClientOperation::PesagensAbate,
                             ClientOperation::RecebimentoGado, ClientOperation::ResolverIntegracao})
    table.add(clientCommand(op));
}

}  // namespace host
