// Variant conversions, DateTime arithmetic and texts, and the process-wide format settings.

#include "VariantPrinter.h"
#include "db/DateTime.h"
#include "db/Error.h"
#include "db/FormatSettings.h"
#include "db/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using db::DateTime;
using db::FormatSettings;
using db::Variant;

namespace {

// Checks how Variant and DateTime convert between numbers, texts and calendar dates, and what they
// refuse with db::Error. The decimal separator, the short date format and the fixed clock are
// shared by the whole process, so tests that change them run on this fixture, whose TearDown puts
// them back even after a failed check. VariantText and DateTimeText are aliases of it that only
// group the test names. The plain TEST cases change none of these settings and rely on finding the
// defaults.
class FormatGuard : public ::testing::Test {
protected:
  void TearDown() override {
    FormatSettings::reset();
    DateTime::clearFixedNow();
  }
};

using VariantText = FormatGuard;

TEST_F(VariantText, NumbersPrintWithoutTrailingZerosInTheProcessSeparator) {
  struct Case {
    Variant v;
    char sep;
    const char* text;
  };
  // 0.1 + 0.2 is 0.30000000000000004 as a double, so the expected 0.3 needs fewer digits than an
  // exact round trip would print. Negative zero loses its sign, and exponents are written with a
  // capital E and no plus sign.
  const Case cases[] = {
      {Variant(1.5), '.', "1.5"},
      {Variant(1.5), ',', "1,5"},
      {Variant(2.0), ',', "2"},
      {Variant(0.1 + 0.2), '.', "0.3"},
      {Variant(-0.0), '.', "0"},
      {Variant(1e20), '.', "1E20"},
      {Variant(1.5e-7), ',', "1,5E-7"},
      {Variant(int64_t(-42)), ',', "-42"},
      {Variant(), '.', ""},
      {Variant(true), '.', "True"},
  };
  for (const Case& c : cases) {
    // The values were built before this call, so the separator has to be read when the text is
    // made, not when the Variant is created.
    FormatSettings::setDecimalSeparator(c.sep);
    EXPECT_EQ(c.v.toString(), c.text) << "separator " << c.sep;
  }
}

TEST_F(VariantText, TextsConvertToNumbersWithTheProcessSeparatorOnly) {
  FormatSettings::setDecimalSeparator(',');
  // Blanks around the number are ignored.
  EXPECT_DOUBLE_EQ(Variant(" 2,25 ").toDouble(), 2.25);
  EXPECT_EQ(Variant("12").toInt(), 12);
  EXPECT_THROW(Variant("2.25").toDouble(), db::Error);  // the other separator is not a number here
  FormatSettings::setDecimalSeparator('.');
  EXPECT_DOUBLE_EQ(Variant("2.25").toDouble(), 2.25);
  // An empty text is refused here, unlike a null, which reads as zero.
  for (const char* bad : {"", "abc", "1x", "1.2.3", "--1"}) {
    EXPECT_THROW(Variant(bad).toDouble(), db::Error) << bad;
    EXPECT_THROW(Variant(bad).toInt(), db::Error) << bad;
  }
}

TEST(VariantConversion, NullReadsAsEmptyZeroAndFalse) {
  const Variant n;
  EXPECT_TRUE(n.isNull());
  EXPECT_EQ(n.toString(), "");
  EXPECT_EQ(n.toInt(), 0);
  EXPECT_EQ(n.toDouble(), 0.0);
  EXPECT_FALSE(n.toBool());
  EXPECT_EQ(n, Variant::null());
  // Null and the empty text both print as "", yet they must stay distinguishable.
  EXPECT_NE(n, Variant(""));
}

TEST(VariantConversion, FloatToIntegerRoundsHalfToEven) {
  // Only exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.4999 simply
  // goes to the nearest integer.
  const std::pair<double, int64_t> cases[] = {
      {2.5, 2}, {3.5, 4}, {-2.5, -2}, {2.4999, 2}, {1e3, 1000}};
  for (auto [in, out] : cases) EXPECT_EQ(Variant(in).toInt(), out) << in;
  // A text with a fraction is rounded too instead of being refused. The point is read as the
  // decimal separator, so this line depends on the default setting.
  EXPECT_EQ(Variant("7.5").toInt(), 8);
  // 1e30 is far beyond the int64_t limit of about 9.22e18, where a plain cast would be undefined
  // behaviour.
  EXPECT_THROW(Variant(1e30).toInt(), db::Error);
}

TEST(VariantConversion, BooleansAndBlobs) {
  EXPECT_TRUE(Variant("TRUE").toBool());
  EXPECT_FALSE(Variant("false").toBool());
  // A numeric text is true when it is not zero, not just when it is 1.
  EXPECT_TRUE(Variant("2").toBool());
  EXPECT_THROW(Variant("maybe").toBool(), db::Error);
  // The explicit length keeps the zero byte; built from the bare literal, the string would end
  // after "a".
  EXPECT_EQ(Variant(db::Blob{std::string("a\0b", 3)}).blobBytes(), std::string("a\0b", 3));
  EXPECT_THROW(Variant(1.0).blobBytes(), db::Error);
  EXPECT_THROW(Variant(db::Blob{"x"}).toDouble(), db::Error);
}

// --- DateTime ------------------------------------------------------------------------------------

// A logged document of megabytes passes through many copies of its value; a large text is held
// once, and a value about to be dropped hands its text over without a copy when it is the last
// one holding it.
TEST(VariantLargeText, CopiesShareTheTextAndTheLastOwnerHandsItOver) {
  // One byte over the threshold, so the text is held shared; the last character lets a later check
  // use a text of equal length that differs only at its end.
  const std::string big = std::string(Variant::kSharedTextBytes, 'x') + "1";
  Variant a(big);
  Variant b = a;
  EXPECT_EQ(a.type(), db::VariantType::String);
  EXPECT_EQ(b, a);
  // Equal addresses prove that the copy shares the buffer; equal contents alone would not.
  EXPECT_EQ(b.blobBytes().data(), a.blobBytes().data());
  EXPECT_NE(a, Variant(std::string(Variant::kSharedTextBytes, 'x') + "2"));
  // The same bytes as a blob are a different value, because the type takes part in the comparison.
  EXPECT_NE(a, Variant(db::Blob{big}));
  EXPECT_EQ(Variant(std::string(Variant::kSharedTextBytes - 1, 'y')).toString().size(),
            Variant::kSharedTextBytes - 1);

  // Taken before any move, so that the address can be compared with the one handed over at the
  // end.
  const char* held = a.blobBytes().data();
  // NOLINTBEGIN(bugprone-use-after-move): what a move leaves behind is the point here
  EXPECT_EQ(std::move(b).takeString(), big);  // `a` still holds it: copied
  // Taking the text leaves the value null even when the text had to be copied. It also gives up
  // b's share, which makes a the last holder for the next step.
  EXPECT_TRUE(b.isNull());
  // NOLINTEND(bugprone-use-after-move)
  EXPECT_EQ(a.blobBytes(), big);
  const std::string taken = std::move(a).takeString();
  // The same address as before: the buffer itself moved out, with no copy of the large text.
  EXPECT_EQ(taken.data(), held);
  EXPECT_EQ(taken, big);
  // A value that is not a text is converted as toString would do it.
  EXPECT_EQ(std::move(Variant(2.5)).takeString(), "2.5");
}

TEST(DateTimeDays, CivilDatesMapToTheHostsDayNumbers) {
  struct Case {
    db::CivilTime t;
    double days;
  };
  // Day 0 is 30/12/1899. Before it, the whole part picks the day and the size of the fraction
  // gives the time: -1.25 is day -1 at 06:00, whereas ordinary arithmetic would make it 18:00 on
  // day -2.
  const Case cases[] = {
      {{1899, 12, 30}, 0.0},
      {{1900, 1, 1}, 2.0},
      {{2000, 2, 29, 12}, 36585.5},
      {{2024, 1, 31, 6}, 45322.25},
      {{1899, 12, 29, 6}, -1.25},  // before the epoch the fraction
                                   // still counts from midnight
      {{1800, 1, 1}, -36522.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DateTime::fromCivil(c.t).days(), c.days);
    // Starts from the listed number, not from the result of fromCivil, so that errors in the two
    // directions cannot cancel out.
    const db::CivilTime back = DateTime(c.days).toCivil();
    EXPECT_EQ(back.year, c.t.year);
    EXPECT_EQ(back.month, c.t.month);
    EXPECT_EQ(back.day, c.t.day);
    EXPECT_EQ(back.hour, c.t.hour);
  }
}

TEST(DateTimeDays, ArithmeticRoundsToTheMillisecondAndKnowsTheWeekday) {
  // 23:59:59.9996 rounds up into the next day instead of showing 24:00.
  const DateTime nearlyMidnight(45322.0 + 0.9999999999);
  // Day 45322 is 31/01/2024, so the carry has to run through the month as well.
  EXPECT_EQ(nearlyMidnight.toCivil().day, 1);
  EXPECT_EQ(nearlyMidnight.toCivil().month, 2);
  // date() rounds before it drops the time; cutting the fraction off first would give 31 January
  // and disagree with toCivil().
  EXPECT_EQ(nearlyMidnight.date(), DateTime::fromDate(2024, 2, 1));
  EXPECT_EQ(DateTime(45322.75).date().days(), 45322.0);
  // Weekdays run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DateTime::fromDate(2024, 1, 7).dayOfWeek(), 1);  // a Sunday
  EXPECT_EQ(DateTime(0).dayOfWeek(), 7);                     // 30/12/1899, a Saturday
  // Negative days need care, as the % operator in C++ keeps the sign of the dividend and would
  // leave the range 1 to 7.
  EXPECT_EQ(DateTime(-1).dayOfWeek(), 6);
}

// A day number outside the years 1 to 9999 (or no number) has no calendar date: every conversion
// says so in the host database's words instead of wrapping around.
TEST(DateTimeDays, ConversionsRefuseTimesOutsideTheYearsOneTo9999) {
  for (double days : {1e300, -1e300, 2958466.0, -693594.0, std::nan(""), HUGE_VAL}) {
    SCOPED_TRACE(days);
    const DateTime t(days);
    for (const auto& convert : std::vector<std::function<void()>>{
             [&] { t.toCivil(); }, [&] { t.toString(); }, [&] { t.format("dd/mm/yyyy"); },
             [&] { t.date(); }, [&] { t.dayOfWeek(); }}) {
      try {
        convert();
        ADD_FAILURE() << "converted";
      } catch (const db::Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("ORA-01841", 0), 0u) << e.what();
      }
    }
  }
  EXPECT_THROW(DateTime::fromCivil({10000, 1, 1}), db::Error);
  EXPECT_THROW(DateTime::fromDate(0, 12, 31), db::Error);
  EXPECT_EQ(DateTime(2958465.5).toCivil().year, 9999);
  // 31/12/9999 23:59:59.9999 is inside the range, so it converts: it never rounds into year 10000.
  const DateTime lastInstant(2958466.0 - 0.0001 / 86400);
  EXPECT_EQ(lastInstant.format("dd/mm/yyyy hh:nn:ss.zzz"), "31/12/9999 23:59:59.999");
  EXPECT_EQ(DateTime(-693593.0).toCivil().year, 1);
}

using DateTimeText = FormatGuard;

TEST_F(DateTimeText, FormatsPatternsAndTheShortDateFormat) {
  const DateTime t = DateTime::fromCivil({2024, 3, 5, 7, 8, 9, 45});
  EXPECT_EQ(t.format("dd/mm/yyyy hh:nn:ss.zzz"), "05/03/2024 07:08:09.045");
  EXPECT_EQ(t.format("d/m/yy"), "5/3/24");
  EXPECT_EQ(t.format("hh:mm"), "07:08");  // m after an hour means minutes
  EXPECT_EQ(t.format("YYYY-MM-DD"), "2024-03-05");
  // Quoted text is copied without its quotes; unquoted, the d of dia would be taken for the day.
  EXPECT_EQ(t.format("\"dia\" dd"), "dia 05");
  // The default text stops at seconds, so the 45 milliseconds are not shown.
  EXPECT_EQ(t.toString(), "05/03/2024 07:08:09");
  EXPECT_EQ(t.date().toString(), "05/03/2024");  // midnight: no time
  FormatSettings::setShortDateFormat("yyyy-mm-dd");
  EXPECT_EQ(t.date().toString(), "2024-03-05");
}

TEST_F(DateTimeText, ParsesTheShortDateFormatStrictly) {
  struct Case {
    const char* text;
    bool ok;
    DateTime expected;
  };
  // Strict about order, separator and calendar, but not about width: one-digit days and months
  // pass, and so do two-digit years, with 24 read as 2024 and 99 as 1999. The time may be absent
  // or lack its seconds, and text left over, such as the % sign, makes the parse fail.
  const Case cases[] = {
      {"31/01/2024", true, DateTime::fromDate(2024, 1, 31)},
      {" 1/2/2024 ", true, DateTime::fromDate(2024, 2, 1)},
      {"29/02/2024", true, DateTime::fromDate(2024, 2, 29)},
      {"01/01/24", true, DateTime::fromDate(2024, 1, 1)},
      {"01/01/99", true, DateTime::fromDate(1999, 1, 1)},
      {"05/03/2024 07:08", true, DateTime::fromCivil({2024, 3, 5, 7, 8})},
      {"05/03/2024 07:08:09", true, DateTime::fromCivil({2024, 3, 5, 7, 8, 9})},
      {"29/02/2023", false, {}},
      {"32/01/2024", false, {}},
      {"01/13/2024", false, {}},
      {"01/01/2024%", false, {}},
      {"2024-01-01", false, {}},
      {"01/01", false, {}},
      {"", false, {}},
      {"05/03/2024 25:00", false, {}},
  };
  for (const Case& c : cases) {
    auto parsed = DateTime::parse(c.text);
    EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
    // Guards the dereference: when a valid text fails to parse, the check above has already
    // reported it.
    if (c.ok && parsed) {
      EXPECT_EQ(*parsed, c.expected) << c.text;
    }
  }
  FormatSettings::setShortDateFormat("mm-dd-yyyy");
  // An empty optional never equals a date, so this also fails when nothing was parsed.
  EXPECT_EQ(DateTime::parse("01-31-2024"), DateTime::fromDate(2024, 1, 31));
}

TEST_F(DateTimeText, VariantsConvertDatesThroughTheShortDateFormat) {
  EXPECT_EQ(Variant("31/01/2024").toDateTime(), DateTime::fromDate(2024, 1, 31));
  EXPECT_THROW(Variant("31-01-2024").toDateTime(), db::Error);
  EXPECT_EQ(Variant(DateTime::fromDate(2024, 1, 31)).toString(), "31/01/2024");
  EXPECT_DOUBLE_EQ(Variant(DateTime(45322.5)).toDouble(), 45322.5);
}

TEST_F(DateTimeText, TheLocalClockCanBeFixed) {
  const DateTime fixed = DateTime::fromCivil({2024, 5, 1, 10});
  DateTime::setFixedNow(fixed);
  EXPECT_EQ(DateTime::now(), fixed);
  DateTime::clearFixedNow();
  // The real clock can only be checked against a lower bound, which shows that the fixed time no
  // longer applies if that bound lies before the present.
  EXPECT_GT(DateTime::now().days(), DateTime::fromDate(2024, 1, 1).days());
}

}  // namespace
