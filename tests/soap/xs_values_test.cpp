// The value classes of the contracts: decimals, date-times and interface GUIDs.
#include "soap/Guid.h"
#include "soap/TXSDateTime.h"
#include "soap/TXSDecimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace soap;

// Runs the text forms of TXSDecimal, TXSDateTime and Guid through tables of cases. Accepted text
// has to come back in the form the class itself writes, which may differ from what was read.
// Refused text makes the setters throw std::invalid_argument, while Guid::parse returns an empty
// result. The setter tests also read the object after the refusal, because a failed set must leave
// the earlier value in place.
TEST(TXSDecimal, KeepsTheExactDecimalTextInCanonicalForm) {
  struct Case {
    const char* text;
    const char* canonical;
  };
  const Case cases[] = {
      {"0", "0"},
      {"-0.000", "0"},
      {"+12.50", "12.5"},
      {"007.010", "7.01"},
      {"-.5", "-0.5"},
      {"3.", "3"},
      {"0.1", "0.1"},
      {"123456789012345678901234567890.123456789", "123456789012345678901234567890.123456789"},
  };
  // Zero has a single form, so -0.000 loses its sign as well as its fraction, and 007.010 is
  // trimmed at both ends to 7.01. The last case has 39 digits, far more than a double holds, so it
  // passes only while the value is kept as text.
  for (const Case& c : cases) {
    EXPECT_EQ(TXSDecimal(c.text).text(), c.canonical) << c.text;
  }
  EXPECT_EQ(TXSDecimal().text(), "0");
  EXPECT_DOUBLE_EQ(TXSDecimal("-12.25").toDouble(), -12.25);
}

TEST(TXSDecimal, RejectsTextThatIsNotADecimalAndKeepsItsValue) {
  TXSDecimal d("1.5");
  for (const char* bad : {"", "+", ".", "1e3", "1,5", "1.2.3", " 1", "abc", "--1", "NaN"}) {
    EXPECT_FALSE(TXSDecimal::isValid(bad)) << bad;
    EXPECT_THROW(d.setText(bad), std::invalid_argument) << bad;
  }
  // The same object went through each refused text, so one partial write would show here.
  EXPECT_EQ(d.text(), "1.5");
}

TEST(TXSDateTime, ReadsAndWritesXmlDateTimes) {
  struct Case {
    const char* text;
    const char* written;
    int year, month, day, hour, minute, second, ms;
    // Empty means the text named no zone, which differs from 0, written as Z. Otherwise it is
    // signed minutes: +05:30 gives 5 * 60 + 30 = 330.
    std::optional<int> offset;
  };
  const Case cases[] = {
      {"2024-03-05T14:30:00", "2024-03-05T14:30:00", 2024, 3, 5, 14, 30, 0, 0, std::nullopt},
      {"2024-02-29T23:59:59.5", "2024-02-29T23:59:59.500", 2024, 2, 29, 23, 59, 59, 500,
       std::nullopt},
      {"2023-12-31T00:00:00.1234567Z", "2023-12-31T00:00:00.123Z", 2023, 12, 31, 0, 0, 0, 123, 0},
      {"2024-06-01T08:00:00-03:00", "2024-06-01T08:00:00-03:00", 2024, 6, 1, 8, 0, 0, 0, -180},
      {"1899-12-30T00:00:00+05:30", "1899-12-30T00:00:00+05:30", 1899, 12, 30, 0, 0, 0, 0, 330},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXSDateTime t(c.text);
    EXPECT_EQ(t.civil().year, c.year);
    EXPECT_EQ(t.civil().month, c.month);
    EXPECT_EQ(t.civil().day, c.day);
    EXPECT_EQ(t.civil().hour, c.hour);
    EXPECT_EQ(t.civil().minute, c.minute);
    EXPECT_EQ(t.civil().second, c.second);
    EXPECT_EQ(t.civil().millisecond, c.ms);
    EXPECT_EQ(t.utcOffsetMinutes(), c.offset);
    // A fraction is written with three digits or left out when zero: .5 becomes .500 and .1234567
    // becomes .123.
    EXPECT_EQ(t.xmlText(), c.written);
  }
  for (const char* bad :
       {"", "2024-03-05", "2024-13-01T00:00:00", "2023-02-29T00:00:00", "2024-03-05T24:00:00",
        "2024-03-05 14:30:00", "2024-03-05T14:30:00.", "2024-03-05T14:30:00+3",
        "2024-03-05T14:30:00Zjunk", "24-03-05T14:30:00"}) {
    // A new object stands at day 0, so its default text is what an untouched value looks like.
    TXSDateTime t;
    EXPECT_THROW(t.setXmlText(bad), std::invalid_argument) << bad;
    EXPECT_EQ(t.xmlText(), "1899-12-30T00:00:00") << "a rejected text leaves the value as it was";
  }
}

TEST(TXSDateTime, ConvertsToAndFromTheHostsDayNumbers) {
  struct Case {
    double days;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "1899-12-30T00:00:00"},
      {1.5, "1899-12-31T12:00:00"},
      {45356.0 + 14.5 / 24.0, "2024-03-05T14:30:00"},
      {36526.0, "2000-01-01T00:00:00"},
      {-1.25, "1899-12-29T06:00:00"},              // before day 0 the time still counts forwards
      {2.0 + 0.999999999, "1900-01-02T00:00:00"},  // rounds to the next midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TXSDateTime t;
    t.setDateTime(db::DateTime(c.days));
    EXPECT_EQ(t.xmlText(), c.text);
    TXSDateTime back(c.text);
    // The class keeps whole milliseconds, 86400000 to a day, so the expected number is rounded the
    // same way: 2.999999999 comes back as 3. The tolerance of 1e-9 day is under a tenth of a
    // millisecond.
    EXPECT_NEAR(back.toDateTime().days(), std::round(c.days * 86400000.0) / 86400000.0, 1e-9);
  }
  EXPECT_DOUBLE_EQ(TXSDateTime("2024-03-05T00:00:00").toDateTime().days(), 45356.0);
}

// Day numbers past the years 1 to 9999 (or no number at all) are refused before any conversion,
// and the value stays as it was.
TEST(TXSDateTime, RefusesDayNumbersOutsideTheYearsOneTo9999) {
  TXSDateTime t("2024-03-05T14:30:00");
  for (double days :
       {1e300, -1e300, 2958466.0, 2958465.9999999999, -693594.0, std::nan(""), HUGE_VAL}) {
    EXPECT_THROW(t.setDateTime(db::DateTime(days)), std::invalid_argument) << days;
    EXPECT_EQ(t.xmlText(), "2024-03-05T14:30:00");
  }
  // Day 2958465 is 9999-12-31 and stays valid with a time of day; -693593 is the first day
  // accepted, one after the refused -693594.
  t.setDateTime(db::DateTime(2958465.5));
  EXPECT_EQ(t.xmlText(), "9999-12-31T12:00:00");
  t.setDateTime(db::DateTime(-693593.0));
  EXPECT_EQ(t.xmlText(), "0001-01-01T00:00:00");
}

TEST(Guid, ReadsAndWritesTheBracedForm) {
  auto g = Guid::parse("{84ae44a1-d31a-3469-0250-07f89224bc94}");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->data1, 0x84AE44A1u);
  EXPECT_EQ(g->data2, 0xD31Au);
  EXPECT_EQ(g->data4[0], 0x02);
  EXPECT_EQ(g->data4[7], 0x94);
  EXPECT_EQ(g->toString(), "{84AE44A1-D31A-3469-0250-07F89224BC94}");
  // Braces may be left out as a pair, but an opening brace without its closing one is refused
  // below.
  EXPECT_EQ(Guid::parse("84AE44A1-D31A-3469-0250-07F89224BC94"), g);
  for (const char* bad :
       {"", "{}", "{84AE44A1-D31A-3469-0250-07F89224BC9}", "{84AE44A1D31A-3469-0250-07F89224BC94}",
        "{84AE44A1-D31A-3469-0250-07F89224BC94", "{84AE44A1-D31A-3469-0250-07F89224BC9G}"}) {
    EXPECT_FALSE(Guid::parse(bad)) << bad;
  }
}

}  // namespace
