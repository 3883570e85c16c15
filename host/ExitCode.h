#pragma once
// The exit codes of every ic-host command.

namespace host {

struct ExitCode {
  static constexpr int Done = 0;
  static constexpr int Failed = 1;  // the work could not be done, or what it names is not there
  static constexpr int Usage = 2;   // the command line is wrong
  static constexpr int RunWithFailures = 3;  // the run went through, some of its items failed
  static constexpr int SkippedAsBusy = 4;    // something was left for later: the database was busy
};

}  // namespace host
