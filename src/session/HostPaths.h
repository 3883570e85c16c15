#pragma once
// Where the host process lives: the library reads its optional files from the folder of the
// host's executable, not from the current directory.

#include <filesystem>

namespace session {

// The folder of the running executable (the host that loaded the library); empty when the
// system cannot tell.
std::filesystem::path hostExecutableDirectory();

}  // namespace session
