// The hour a production day starts: the first shift's start ([Turnos] Turno1), 06:00 when the
// file does not say, so the trends and the shift report cut the days at the same hour.
#include "session/LibrarySettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using session::LibrarySettings;

TEST(ProductionDaySetting, StartsWithTheFirstShift) {
  test::TempDir dir;
  EXPECT_EQ(LibrarySettings::load(dir.path() / "none.ini").productionDayStartMinutes(), 6 * 60);
  struct Case {
    const char* text;
    int minutes;
  };
  for (const Case& c : {Case{"00:00", 0}, Case{"05:30", 330}, Case{"06:00", 360}}) {
    std::ofstream(dir.path() / "a.ini") << "[Turnos]\nTurno1=" << c.text << "\n";
    EXPECT_EQ(LibrarySettings::load(dir.path() / "a.ini").productionDayStartMinutes(), c.minutes)
        << c.text;
  }
}
