#pragma once
// Installs what the framework's Filter and Print buttons open: the filter builder behind the
// browse windows' Filter button, the listing behind their Print button, and the inconsistency
// report behind the accounting inconsistency window's print button. The library's load sequence
// calls it once; tests call it before driving those buttons and undo it afterwards.

namespace forms {

class FilterAndPrintHooks {
public:
  static void install();
  // Disconnects them again (the buttons then say that filtering and printing are not available).
  static void uninstall();
};

}  // namespace forms
