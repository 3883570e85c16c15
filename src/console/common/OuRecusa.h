#pragma once
// A window's handler calling a service of the console: a refusal (console::Recusa) shows its
// message as a warning and ends the click there (db::Abort, which the handler guard swallows).

#include <functional>

namespace console {

void ouRecusa(const std::function<void()>& chamada);

}  // namespace console
