#include "ui/HandlerGuard.h"

#include "ui/LibraryApplication.h"

#include "db/Error.h"

#include <stdexcept>

namespace ui {

bool guard(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const db::Abort&) {
    // The operation showed its own message (or needs none) and stopped on purpose.
  } catch (const std::exception& e) {
    LibraryApplication::instance().handleException(e);
  } catch (...) {
    LibraryApplication::instance().handleException(std::runtime_error("Unknown error"));
  }
  return false;
}

}  // namespace ui
