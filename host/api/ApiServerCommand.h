#pragma once
// ic-host api-server: runs the demo slaughter-data API server until interrupted.

#include <string>
#include <vector>

namespace host {

int runApiServerCommand(const std::vector<std::string>& args);

}  // namespace host
