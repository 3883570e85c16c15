#pragma once
// Connects the browse windows' Filter and Print buttons and the accounting inconsistency window's
// print button to the filter builder, the listing and the inconsistency report. The library's load
// sequence calls it once; tests call it before driving those buttons and undo it afterwards.

namespace forms {

class ReportLayer {
public:
  static void install();
  // Disconnects them again (the buttons then say that filtering and printing are not available).
  static void uninstall();
};

}  // namespace forms
