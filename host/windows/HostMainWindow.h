#pragma once
// The demo host's main window, "KOVRA": the host's menu and toolbar over its own windows (the
// browse windows of the plant's tables, the listing of lots by company, the accounting run) and
// the library's console under "Integrações", with the company and the user in the status bar.

#include "PlantTables.h"

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace hostwin {

class HostBrowse;

class HostMainWindow : public QMainWindow {
  Q_OBJECT
public:
  // `openConsole` opens the Integration Console (through the plug-in's export).
  HostMainWindow(const QString& user, std::function<void()> openConsole, QWidget* parent = nullptr);

  // Opens the browse window of a table modally and frees it when it closes. `whileOpen`, when
  // given, runs once the window is shown (the window tour drives it).
  void openBrowse(PlantTableId id, const std::function<void(HostBrowse&)>& whileOpen = {});
  // Runs the host's online accounting; its inconsistencies reach the error dialog's window.
  void runAccounting();
  // "Somente consulta": the user may look at rows but not change them.
  void setReadOnlyUser(bool on);

  QAction* action(const QString& name) const;

private:
  QAction* addMenuAction(QMenu* menu, const QString& name, const QString& caption,
                         const QKeySequence& key, const std::function<void()>& run);
  void refreshStatus();

  QString user_;
  std::function<void()> openConsole_;
  QLabel* company_ = nullptr;
  QLabel* userLabel_ = nullptr;
};

}  // namespace hostwin
