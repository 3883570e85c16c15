// The demo host's slaughter-data API moved with --api-port: the catalogue follows it, so the
// library's exchanges and re-sends reach the demo server and not the port the demo data names.

#include "demo/DemoDatabase.h"

#include "hostdb/DemoData.h"
#include "hostdb/HostDatabase.h"
#include "hostdb/HostSession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

std::string catalogueUrl(hostdb::HostDatabase& host) {
  auto session = host.connect(hostdb::DemoData::kAdminUser);
  return host::DemoDatabase::slaughterApi(*session).value().url;
}

TEST(DemoApiPort, TheCatalogueFollowsTheMovedServer) {
  QTemporaryDir folder;
  const std::string dir = folder.path().toStdString() + "/db";
  {
    auto host = hostdb::HostDatabase::create(dir);
    hostdb::DemoData::create(*host);
    ASSERT_EQ(catalogueUrl(*host), "http://127.0.0.1:8099");
  }
  QProcess demo;
  demo.setProcessChannelMode(QProcess::MergedChannels);
  demo.start(QStringLiteral(IC_HOST_PROGRAM),
             {"demo", "--db", QString::fromStdString(dir), "--screenshot",
              folder.filePath("console.png"), "--api-port", "0"});
  ASSERT_TRUE(demo.waitForFinished(240000));
  const QString said = QString::fromUtf8(demo.readAll());
  EXPECT_EQ(demo.exitCode(), 0) << said.toStdString();
  const auto listening =
      QRegularExpression("listening on (http://127\\.0\\.0\\.1:\\d+)").match(said);
  ASSERT_TRUE(listening.hasMatch()) << said.toStdString();
  const std::string address = listening.captured(1).toStdString();
  EXPECT_NE(address, "http://127.0.0.1:8099");

  auto host = hostdb::HostDatabase::open(dir);
  EXPECT_EQ(catalogueUrl(*host), address);
}

TEST(DemoApiPort, AUrlWithoutAPortGetsOne) {
  QTemporaryDir folder;
  auto host = hostdb::HostDatabase::create(folder.path().toStdString() + "/db");
  hostdb::DemoData::create(*host);
  auto session = host->connect(hostdb::DemoData::kAdminUser);
  session->execute(
      {"UPDATE KOVRA_MAT.INTEGRACAO_API SET URL = 'http://127.0.0.1' WHERE NOME = 'VIZODIRURID'",
       {}});
  host::DemoDatabase::pointSlaughterApiAt(*session, 18123);
  EXPECT_EQ(host::DemoDatabase::slaughterApi(*session).value().url, "http://127.0.0.1:18123");
}

}  // namespace
