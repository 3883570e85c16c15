#pragma once
// Connects the browse windows' Filter and Print buttons and the accounting inconsistency window's
// print button to the filter builder, the listing and the inconsistency report. The library's load
// sequence calls it once; tests call it before driving those buttons.

namespace forms {

class ReportLayer {
public:
  static void install();
};

}  // namespace forms
