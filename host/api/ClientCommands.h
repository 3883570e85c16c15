#pragma once
// ic-host integrarEscalaAbate / integrarPesagensAbate / integrarRecebimentoGado /
// resolverIntegracao: run one public operation of the slaughter-data API client against a
// database folder and print its result.

#include "CommandTable.h"

#include <ostream>
#include <string>
#include <vector>

namespace host {

enum class ClientOperation { EscalaAbate, PesagensAbate, RecebimentoGado, ResolverIntegracao };

// The command of one operation. Exit code 0 when the exchange succeeded or nothing had to be
// sent, 1 when it failed or the lot, order or log entry named is not there, 2 for a wrong
// command line.
Command clientCommand(ClientOperation operation);

// The command run alone on `args` (after its name).
int runClientCommand(ClientOperation operation, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);

}  // namespace host
