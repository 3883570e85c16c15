#pragma once
// The hourglass for a long operation: shown while the object lives, restored on every path
// (return or exception).

namespace ui {

class WaitCursor {
public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Depth of nested hourglasses currently shown (0 = normal cursor); for tests.
  static int depth();
};

}  // namespace ui
