#pragma once
// `ic-host demo --tour DIR`: opens every window of the library and of the demo host in turn, as a
// person reaches it from the host's main window, and writes one PNG per window into DIR. Runs
// offscreen: no display is needed.

#include <functional>
#include <string>
#include <vector>

namespace hostwin {
class HostMainWindow;
}

namespace host {

struct TourResult {
  std::vector<std::string> written;  // the PNG files, in the order they were taken
  std::vector<std::string> errors;   // what could not be shown or written
};

// `openConsole` shows the library's console non-modally (through the plug-in's export).
TourResult runWindowTour(const std::string& folder, hostwin::HostMainWindow& main,
                         const std::function<void()>& openConsole);

}  // namespace host
