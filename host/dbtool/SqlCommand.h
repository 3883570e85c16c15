#pragma once
// The demo host's database commands:
//   ic-host sql DIR [--user NAME] [--param NAME=VALUE ...] "STATEMENT": runs one statement on the
//     host database exactly as the library would send it and prints what it returns;
//   ic-host create-demo DIR: creates the demo database;
//   ic-host run-jobs DIR: runs the jobs that are due now, once.

#include "CommandTable.h"

namespace host {

Command sqlCommand();
Command createDemoCommand();
Command runJobsCommand();

}  // namespace host
