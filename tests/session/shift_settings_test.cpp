// The plant's shifts in the library's settings: [Turnos] Turno1 to Turno3, hh:mm, in order
// within the day; the defaults 06:00, 14:00 and 22:00.

#include "session/LibrarySettings.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using session::LibrarySettings;

namespace {

TEST(ShiftSettings, ShiftsAreTimesOfDayInOrder) {
  test::TempDir dir;
  const auto load = [&](const std::string& turnos) {
    std::ofstream(dir.path() / "a.ini") << "[Turnos]\n" << turnos;
    return LibrarySettings::load(dir.path() / "a.ini").shiftStartMinutes;
  };
  using Starts = std::array<int, 3>;
  EXPECT_EQ(LibrarySettings::load(dir.path() / "none.ini").shiftStartMinutes,
            (Starts{360, 840, 1320}));
  EXPECT_EQ(load("Turno1=05:30\nTurno2=13:45\nTurno3=23:59\n"), (Starts{330, 825, 1439}));
  EXPECT_EQ(load("Turno2=15:00\n"), (Starts{360, 900, 1320}));  // the others keep theirs
  for (const char* bad :
       {"Turno1=6:00\n", "Turno1=24:00\n", "Turno1=06:60\n", "Turno1=06h00\n", "Turno1=\n",
        "Turno1=14:00\n", "Turno2=22:00\n", "Turno1=00:00\nTurno2=00:00\n"})
    EXPECT_THROW(load(bad), std::runtime_error) << bad;
}

}  // namespace
