// A host in the manner of the ERP: loads the built shared library with dlopen, writes the
// hand-over rows, and calls DBSync, Ex_F_ConsoleIntegracao (non-modal, then modal) and LibExit
// against the stand-in database; its connection must still work afterwards.

#include "plugin/Exports.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

int64_t count(hostdb::HostSession& s, const std::string& sql) {
  auto rs = s.query({sql, {}});
  rs->next();
  const db::CellView c = rs->cell(0);
  return c.kind == db::CellView::Kind::Integer ? c.integer : int64_t(c.real);
}

}  // namespace

TEST(HostDlopenTest, CallsTheThreeExportsInOrderAndKeepsItsConnection) {
  auto host = hostdb::HostDatabase::inMemory();
  hostdb::DemoData::createWithoutRows(*host);
  auto session = host->connect(hostdb::DemoData::kAdminUser);

  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  void* library = dlopen(IC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  // The load sequence made sure a QApplication exists in this non-Qt host.
  ASSERT_NE(QCoreApplication::instance(), nullptr);

  auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
  auto exConsole =
      reinterpret_cast<Ex_F_ConsoleIntegracaoFn>(dlsym(library, "Ex_F_ConsoleIntegracao"));
  auto libExit = reinterpret_cast<LibExitFn>(dlsym(library, "LibExit"));
  ASSERT_TRUE(dbSync && exConsole && libExit);
  EXPECT_EQ(dlsym(library, "_ZN2ui18LibraryApplication8instanceEv"), nullptr)
      << "layers must stay private";

  session->execute(
      {"insert into KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) values ('*BDE*LANGUAGE', '2', 1)",
       {}});
  dbSync(nullptr, session.get(), nullptr);
  EXPECT_EQ(count(*session, "select count(*) from KOVRA.KOVRA_SESSION"), 0);

  exConsole(nullptr, 0);
  int consolesShown = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == "Console de Integração") ++consolesShown;
  EXPECT_EQ(consolesShown, 1);

  // The modal console runs its own loop until the user closes it. The closer looks again until
  // the modal window is up: on a busy machine creating the console takes longer than one tick.
  bool modalSeen = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    modalSeen = modal->windowTitle() == "Console de Integração";
    modal->close();
    closer.stop();
  });
  closer.start(50);
  exConsole(nullptr, 1);
  EXPECT_TRUE(modalSeen);

  libExit();
  // An export called after LibExit fails with an error the host can handle.
  EXPECT_THROW(dbSync(nullptr, session.get(), nullptr), std::logic_error);
  EXPECT_THROW(exConsole(nullptr, 0), std::logic_error);
  EXPECT_EQ(dlclose(library), 0);

  // The host's connection is still open and usable.
  session->execute(
      {"insert into KOVRA.KOVRA_SESSION (NAME, C_VALUE, N_VALUE) values ('HOST', 'ok', 1)", {}});
  EXPECT_EQ(count(*session, "select count(*) from KOVRA.KOVRA_SESSION where NAME = 'HOST'"), 1);
}

TEST(HostDlopenTest, UnloadingWithoutLibExitSaysSoAndStillFreesWhatTheLibraryOwns) {
  auto host = hostdb::HostDatabase::inMemory();
  hostdb::DemoData::createWithoutRows(*host);
  auto session = host->connect(hostdb::DemoData::kAdminUser);

  void* library = dlopen(IC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto dbSync = reinterpret_cast<DBSyncFn>(dlsym(library, "DBSync"));
  auto exConsole =
      reinterpret_cast<Ex_F_ConsoleIntegracaoFn>(dlsym(library, "Ex_F_ConsoleIntegracao"));
  dbSync(nullptr, session.get(), nullptr);
  exConsole(nullptr, 0);  // a non-modal console left open

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(dlclose(library), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("without LibExit"), std::string::npos) << said;
  // The library took its QApplication and its windows with it; the host's connection stays.
  EXPECT_EQ(QCoreApplication::instance(), nullptr);
  EXPECT_EQ(count(*session, "select count(*) from DUAL"), 1);
}
