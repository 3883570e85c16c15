/*
 * Resolves the /proc/self/exe link, which Linux provides for the running process, and returns its
 * folder.
 */
#include "session/HostPaths.h"

#include <system_error>

namespace session {

std::filesystem::path hostExecutableDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

}  // namespace session
