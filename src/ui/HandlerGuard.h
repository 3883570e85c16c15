#pragma once
// Qt does not carry exceptions through its event loop, so every handler of a window runs behind
// this guard: db::Abort ends the operation silently; any other exception goes to the library's
// exception handler (the error dialog's Translate once the host has synchronised).

#include <functional>
#include <utility>

namespace ui {

// Runs the handler. Returns true when it completed, false when it threw (the exception has then
// been handled: swallowed for db::Abort, reported otherwise).
bool guard(const std::function<void()>& handler);

// Wraps a callable for QObject::connect so that the slot runs behind the guard:
//   connect(B_Novo, &QAbstractButton::clicked, this, ui::guarded([this] { B_NovoClick(); }));
template <class F>
auto guarded(F f) {
  return [f = std::move(f)](auto&&...) { guard(f); };
}

}  // namespace ui
