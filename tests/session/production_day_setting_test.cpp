// The hour a production day starts, read from the library's settings: hh:mm of one day, refused
// in any other form, 06:00 when the file does not say.
#include "session/LibrarySettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

using session::LibrarySettings;

namespace {

int startOf(const test::TempDir& dir, const std::string& value) {
  std::ofstream(dir.path() / "a.ini") << "[Console]\nInicioDiaProducao=" << value << "\n";
  return LibrarySettings::load(dir.path() / "a.ini").productionDayStartMinutes;
}

}  // namespace

TEST(ProductionDaySetting, IsATimeOfTheDayInHoursAndMinutes) {
  test::TempDir dir;
  EXPECT_EQ(LibrarySettings::load(dir.path() / "none.ini").productionDayStartMinutes, 6 * 60);
  struct Case {
    const char* text;
    int minutes;
  };
  for (const Case& c :
       {Case{"00:00", 0}, Case{"06:00", 360}, Case{"22:30", 1350}, Case{"23:59", 1439}})
    EXPECT_EQ(startOf(dir, c.text), c.minutes) << c.text;
  for (const char* bad : {"24:00", "6:00", "06:60", "0600", "06:00:00", "-1:00", "aa:bb", ""})
    EXPECT_THROW(startOf(dir, bad), std::runtime_error) << bad;
}
