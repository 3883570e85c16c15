#pragma once
// Pictures of the library's windows for machines without a display: the console that the library
// shows (non-modally), and optionally the resource editor that its "Altera" button opens on a
// chosen resource. The windows are found by their object names, as the library's layers are
// private to it.

#include <string>
#include <vector>

namespace host {

struct ScreenshotRequest {
  std::string consoleFile;     // PNG of the console
  std::string editorFile;      // PNG of the editor; empty: none
  std::string editorResource;  // the resource (its name in the list) the editor shows
  std::string logViewerFile;   // PNG of the log viewer with every entry's items open; empty: none
  std::string logViewerResource = "Produtos";  // a resource whose log entries have items
};

// Renders what was asked and closes the windows it opened. Returns an error text, empty when
// every picture was written. With `toolsFolder`, also the console's tools, each as a person opens
// it (the log search with a document, the re-send comparison of a failed entry, the pause's
// question, the history, the retention), their files added to `toolFiles`.
std::string renderConsoleWindows(const ScreenshotRequest& request,
                                 const std::string& toolsFolder = {},
                                 std::vector<std::string>* toolFiles = nullptr);

}  // namespace host
