#pragma once
// Enter-key navigation of the framework's windows: Enter in an ordinary control moves the focus to
// the next control (the key is swallowed); in a data grid it moves the selected column one to the
// right, wrapping from the last to the first (the grid still gets the key); in a memo it starts a
// new line (nothing done), unless the window has no memo exception (the browse window), where a
// memo is treated as an ordinary control.

class QKeyEvent;

namespace ui {

class Form;

// Applies the rule for a key typed in `form`; returns true when the key must be swallowed.
bool enterKeyNavigation(Form& form, QKeyEvent* event, bool memoException);

}  // namespace ui
