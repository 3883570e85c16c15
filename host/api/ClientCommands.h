#pragma once
// ic-host integrarEscalaAbate / integrarPesagensAbate / integrarRecebimentoGado /
// resolverIntegracao: run one public operation of the slaughter-data API client against a
// database folder and print its result.

#include <ostream>
#include <string>
#include <vector>

namespace host {

enum class ClientOperation { EscalaAbate, PesagensAbate, RecebimentoGado, ResolverIntegracao };

// Exit code 0 when the exchange succeeded or nothing had to be sent, 1 when it failed, 2 for a
// wrong command line.
int runClientCommand(ClientOperation operation, const std::vector<std::string>& args,
                     std::ostream& out, std::ostream& err);

// The usage line of each command (arguments after the command name).
std::string clientCommandUsage(ClientOperation operation);

}  // namespace host
