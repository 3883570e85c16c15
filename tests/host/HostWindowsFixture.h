#pragma once
// The host windows' tests: the stand-in in memory with the demo data and the plant's rules, the
// host's shared dialogs and its error dialog, scripted message boxes, and a helper that acts in a
// modal window once the one with a given name is shown.

#include "windows/HostBrowse.h"
#include "windows/HostFramework.h"
#include "windows/PlantConstraints.h"

#include "ui/Dialogs.h"
#include "ui/LibraryApplication.h"
#include "ui/SpeedButton.h"
#include "ui/support/StandIn.h"
#include "ui/support/UiTest.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace hosttest {

// Runs `action` once the active modal window is the one named `name` (object or class name), with
// that window active as a desktop's window manager makes it, and watches that the action closed it.
inline void whenWindow(const QString& name, std::function<void(QWidget*)> action) {
  uitest::whenModalMatches(
      [name](QWidget* modal) {
        return modal->objectName() == name ||
               QString::fromLatin1(modal->metaObject()->className()) == name;
      },
      [action](QWidget* modal) {
        uitest::showActive(modal);
        action(modal);
        uitest::watchModal(modal);
      },
      "the window " + name.toStdString() + " was not shown");
}

struct FormDeleter {
  void operator()(ui::Form* f) const { f->free(); }
};

class HostWindowsFixture : public ::testing::Test {
protected:
  void SetUp() override {
    uitest::ensureApp();
    ui::Dialogs::clearShown();
    hostwin::applyPlantConstraints(*db.host);
    hostwin::HostFramework::createSharedDialogs();
    hostwin::HostFramework::installErrorDialog();
  }
  void TearDown() override {
    uitest::settle();
    ui::LibraryApplication::instance().setExceptionHandler({});
    hostwin::HostFramework::freeSharedDialogs();
    ui::Dialogs::clearShown();
  }

  std::unique_ptr<hostwin::HostBrowse, FormDeleter> openBrowse(hostwin::PlantTableId id) {
    std::unique_ptr<hostwin::HostBrowse, FormDeleter> browse(
        ui::createForm<hostwin::HostBrowse>(hostwin::plantTable(id)));
    uitest::showActive(browse.get());
    return browse;
  }

  db::Variant scalar(const std::string& sql) { return db.session->queryValue({sql, {}}); }

  uitest::StandIn db{hostdb::DemoData::kAdminUser, /*demoRows=*/true};
};

}  // namespace hosttest
