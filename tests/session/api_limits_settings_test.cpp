// The bounds of the slaughter-data API client in the library's settings file: the deadline of a
// whole request in seconds and the largest reply in MiB, each a whole number within its range.

#include "session/LibrarySettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using session::LibrarySettings;

namespace {

LibrarySettings loadVizodiruRid(const test::TempDir& dir, const std::string& lines) {
  const auto path = dir.path() / "integracao.ini";
  std::ofstream(path) << "[VizodiruRID]\n" << lines;
  return LibrarySettings::load(path);
}

TEST(ApiLimitsSettings, DefaultsAndWholeNumbersInRange) {
  test::TempDir dir;
  const LibrarySettings defaults = loadVizodiruRid(dir, "");
  EXPECT_EQ(defaults.apiDeadlineMs, 120000);
  EXPECT_EQ(defaults.apiReplyLimitBytes, size_t{64} << 20);

  const LibrarySettings set = loadVizodiruRid(dir, "PrazoTotal=3\nRespostaMaxima=1\n");
  EXPECT_EQ(set.apiDeadlineMs, 3000);
  EXPECT_EQ(set.apiReplyLimitBytes, size_t{1} << 20);
  EXPECT_EQ(loadVizodiruRid(dir, "PrazoTotal=3600\n").apiDeadlineMs, 3600000);
}

TEST(ApiLimitsSettings, OtherValuesRefuseTheFileNamingTheRule) {
  test::TempDir dir;
  for (const char* bad : {"PrazoTotal=0", "PrazoTotal=3601", "PrazoTotal=2.5", "PrazoTotal=",
                          "RespostaMaxima=0", "RespostaMaxima=64MiB", "RespostaMaxima=-1"}) {
    try {
      loadVizodiruRid(dir, std::string(bad) + "\n");
      ADD_FAILURE() << bad << " was taken";
    } catch (const std::runtime_error& e) {
      const std::string key = std::string(bad).substr(0, std::string(bad).find('='));
      EXPECT_EQ(
          std::string(e.what()).rfind(key + " de [VizodiruRID] deve ser um número inteiro", 0), 0u)
          << e.what();
    }
  }
}

}  // namespace
