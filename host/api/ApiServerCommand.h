#pragma once
// ic-host api-server: runs the demo slaughter-data API server until interrupted.

#include "CommandTable.h"

namespace host {

Command apiServerCommand();

}  // namespace host
