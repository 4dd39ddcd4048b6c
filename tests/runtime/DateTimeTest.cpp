/*
 * Checks TdtTools, which holds a moment as a double counting days from 1899-12-30, with the time
 * of day as the fraction. Encode and FromString turn fields or a 17-digit text into such a value;
 * ToString, Decode, Date and the weekday methods read it back. Most checks go through
 * ToString(13), whose text shows every field down to the millisecond, so a small floating-point
 * error that changes a field becomes visible. The tests share no state: each builds its own
 * values, mostly through Make and Parse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"

namespace {

constexpr double kMsPerDay = 86400000.0;

// EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void. A
// refused date marks the test as failed, but the caller goes on with t.
TdtTools Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode({y, mo, d, h, mi, s, ms}, t)) << y << "-" << mo << "-" << d;
  return t;
}

TdtTools Parse(const std::string& text) {
  TdtTools t;
  EXPECT_TRUE(t.FromString(text, 13)) << text;
  return t;
}

// The expected format 13 text of a whole minute, built without TdtTools so that it can serve as an
// independent check. The last five zeros are two digits of seconds and three of milliseconds.
std::string Text13(int y, int mo, int d, int h, int mi) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d00000", y, mo, d, h, mi);
  return buf;
}

TEST(DateTime, Format13RoundTripsEveryField) {
  // Includes the first and last day of the range, a leap day, and moments before day 0, where
  // values are negative.
  const char* texts[] = {
      "19800101000000000", "20240229235959999", "20231015083007042", "00010101000000000",
      "99991231235959999", "18991230000000000", "18991229180000500", "19000301120000001",
  };
  for (const char* text : texts) {
    TdtTools t = Parse(text);
    EXPECT_EQ(t.ToString(13), text);
    // Through the value alone, not the object that was parsed.
    EXPECT_EQ(TdtTools(t.Value()).ToString(13), text);
  }
}

TEST(DateTime, ValuesFollowTheDaysSince1899Convention) {
  // The time of day adds forwards even below zero: 06:00 on 1899-12-29 is -1 + 0.25 = -0.75. The
  // fractions are quarters and halves, which a double holds exactly, so comparing with EXPECT_EQ
  // is sound.
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"18991230000000000", 0.0},     {"19000101000000000", 2.0},   {"19800101000000000", 29221.0},
      {"20000101120000000", 36526.5}, {"18991229060000000", -0.75}, {"18991231180000000", 1.75},
  };
  for (const Case& c : cases) {
    TdtTools t = Parse(c.text);
    EXPECT_EQ(t.Value(), c.value) << c.text;
    EXPECT_EQ(TdtTools(c.value).ToString(13), c.text);
  }
  EXPECT_EQ(TdtTools().ToString(13), "18991230000000000");
}

TEST(DateTime, DecodeGivesTheFieldsOfEncode) {
  const TdtParts parts[] = {
      {1980, 1, 1, 0, 0, 0, 0}, {2024, 2, 29, 23, 59, 59, 999},  {1899, 12, 29, 6, 30, 15, 250},
      {1, 1, 1, 0, 0, 0, 1},    {9999, 12, 31, 23, 59, 59, 999}, {2023, 7, 4, 12, 0, 0, 500},
  };
  for (const TdtParts& p : parts) {
    TdtTools t;
    // Fatal here, since decoding a refused value would say nothing about Decode.
    ASSERT_TRUE(TdtTools::Encode(p, t)) << p.year;
    EXPECT_TRUE(t.Decode() == p) << t.ToString(13);
  }
}

TEST(DateTime, BadTextsAreRefusedAndLeaveTheValue) {
  const char* texts[] = {
      "",
      "1980010100000000",    // 16 digits
      "198001010000000000",  // 18 digits
      "1980010100000000a",   // not a digit
      " 1980010100000000",   // blank
      "-1980010100000000",   // sign
      "19801301000000000",   // month 13
      "19800001000000000",   // month 0
      "19800100000000000",   // day 0
      "19800132000000000",   // day 32
      "20230230000000000",   // February 30
      "20230229000000000",   // February 29 of a common year
      "19000229000000000",   // 1900 is not a leap year
      "19800431000000000",   // April 31
      "00000101000000000",   // year 0
      "19800101240000000",   // hour 24
      "19800101006000000",   // minute 60
      "19800101000060000",   // second 60
  };
  // Every field differs from the default value's, so a refused parse that resets or partly writes
  // the object shows up.
  const TdtTools before = Make(2011, 11, 11, 11, 11, 11, 111);
  for (const char* text : texts) {
    TdtTools t = before;
    EXPECT_FALSE(t.FromString(text, 13)) << '"' << text << '"';
    EXPECT_EQ(t.Value(), before.Value()) << text;
  }
  // Only format 13 is read.
  TdtTools t = before;
  // The first text would be valid in format 13, and the second has the shape ToString(1) writes;
  // both are refused because of the format number.
  EXPECT_FALSE(t.FromString("19800101000000000", 1));
  EXPECT_FALSE(t.FromString("1980-01-01", 1));
  EXPECT_EQ(t.Value(), before.Value());
}

TEST(DateTime, EncodeRefusesFieldsOutOfRange) {
  const TdtParts parts[] = {
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},   {2024, 13, 1, 0, 0, 0, 0},
      {2024, 6, 31, 0, 0, 0, 0}, {2024, 1, 1, -1, 0, 0, 0},   {2024, 1, 1, 0, -1, 0, 0},
      {2024, 1, 1, 0, 0, 60, 0}, {2024, 1, 1, 0, 0, 0, 1000}, {2024, 1, 1, 0, 0, 0, -1},
  };
  // Not the default 0.0, so an Encode that clears its output before refusing would be noticed.
  const TdtTools before(12345.5);
  for (const TdtParts& p : parts) {
    TdtTools t = before;
    EXPECT_FALSE(TdtTools::Encode(p, t)) << p.year << "-" << p.month << "-" << p.day;
    EXPECT_EQ(t.Value(), before.Value());
  }
}

TEST(DateTime, LeapYears) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{2000, true}, {1900, false}, {2024, true}, {2023, false}, {2100, false},
               {2400, true}, {1600, true},  {4, true},    {1, false}};
  for (const Case& c : cases) {
    TdtTools t;
    // The time fields left out of the braces are zero, so only the year decides whether this date
    // exists.
    EXPECT_EQ(TdtTools::Encode({c.year, 2, 29}, t), c.leap) << c.year;
    // The day after 28 February.
    const TdtParts next = TdtTools(Make(c.year, 2, 28).Value() + 1).Decode();
    EXPECT_EQ(next.month, c.leap ? 2 : 3) << c.year;
    EXPECT_EQ(next.day, c.leap ? 29 : 1) << c.year;
  }
}

TEST(DateTime, WeekdayOfKnownDates) {
  // Weekdays run from 1 for Monday to 7 for Sunday. Several dates carry a time, which must not
  // change the day: 23:00 on 1899-12-29 is about -0.04, and cutting that towards zero would give
  // day 0, a Saturday, instead of Friday.
  struct Case {
    TdtParts date;
    int weekday;
    const char* name;  // Windows-1250 bytes
  } cases[] = {
      {{1899, 12, 30}, 6, "sobota"},
      {{1899, 12, 29, 23, 0}, 5, "piątek"},
      {{1900, 1, 1},
       1,
       "poniedział"
       "ek"},
      {{1980, 1, 1}, 2, "wtorek"},
      {{2024, 3, 6, 23, 59, 59, 999}, 3, "środa"},
      {{2024, 2, 29, 12}, 4, "czwartek"},
      {{1582, 10, 15}, 5, "piątek"},
      {{2000, 1, 1}, 6, "sobota"},
      {{2023, 10, 15, 0, 0, 0, 1}, 7, "niedziela"},
  };
  for (const Case& c : cases) {
    TdtTools t;
    ASSERT_TRUE(TdtTools::Encode(c.date, t));
    EXPECT_EQ(t.DayOfWeekPl(), c.weekday) << t.ToString(13);
    EXPECT_EQ(t.DayOfWeekNamePl(), c.name) << t.ToString(13);
  }
  // Seven consecutive days give seven weekdays in order.
  const TdtTools monday = Make(2024, 1, 1);
  // Two weeks, so the step from Sunday back to Monday is covered too: i = 6 expects 7 and i = 7
  // expects 1.
  for (int i = 0; i < 14; ++i) EXPECT_EQ(TdtTools(monday.Value() + i).DayOfWeekPl(), i % 7 + 1);
}

TEST(DateTime, ReadingRoundsToWholeMillisecondsFirst) {
  // msOfDay carries a fraction of a millisecond. Rounding must come before the split into day and
  // time: 86399999.6 ms becomes 86400000, a full day, so the date itself moves on, while
  // 86399999.4 stays at 23:59:59.999.
  struct Case {
    TdtParts day;
    double msOfDay;
    const char* text;
    int weekday;
  } cases[] = {
      {{2023, 12, 31}, kMsPerDay - 0.4, "20240101000000000", 1},  // 23:59:59.9996
      {{2023, 12, 31}, kMsPerDay - 0.6, "20231231235959999", 7},  // 23:59:59.9994
      {{2024, 2, 28}, kMsPerDay - 0.4, "20240229000000000", 4},
      {{2024, 5, 5}, 43259999.7, "20240505120100000", 7},  // 12:00:59.9997
      {{2024, 5, 5}, 1.4, "20240505000000001", 7},
  };
  for (const Case& c : cases) {
    const TdtTools v(Make(c.day.year, c.day.month, c.day.day).Value() + c.msOfDay / kMsPerDay);
    EXPECT_EQ(v.ToString(13), c.text);
    const TdtParts p = v.Decode();
    // Rounding the seconds or milliseconds on their own, without a carry, would give 60 or 1000
    // here.
    EXPECT_LT(p.second, 60);
    EXPECT_LT(p.millisecond, 1000);
    EXPECT_EQ(v.DayOfWeekPl(), c.weekday) << c.text;
    // Date must follow the rounded moment too, so the expected day is taken from the first eight
    // digits of the rounded text.
    EXPECT_EQ(v.Date().ToString(13), std::string(c.text).substr(0, 8) + "000000000");
  }
  // 1899-12-29 23:59:59.9996, below day 0.
  const TdtTools early(-1.0 + (kMsPerDay - 0.4) / kMsPerDay);
  EXPECT_EQ(early.ToString(13), "18991230000000000");
  EXPECT_EQ(early.Date().Value(), 0.0);
}

TEST(DateTime, DateDropsTheTime) {
  struct Case {
    const char* text;
    double date;
  } cases[] = {
      {"20240306174512345", 45357.0},
      {"20240306000000000", 45357.0},
      {"18991229180000000", -1.0},
  };
  // The last case is -0.25 as a value, and its date is -1: the day is found by rounding down, not
  // towards zero.
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text).Date().Value(), c.date) << c.text;
}

TEST(DateTime, OneMinuteAfterCarriesIntoTheCalendar) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {
      {"20231231235900000", "20240101000000000"}, {"20240228235900000", "20240229000000000"},
      {"20230228235900000", "20230301000000000"}, {"20240315125900000", "20240315130000000"},
      {"19800101000000000", "19800101000100000"}, {"18991229235900000", "18991230000000000"},
  };
  // 1/1440 has no exact binary form, so the sum can miss the whole minute slightly; rounding to
  // milliseconds on reading has to absorb that.
  for (const Case& c : cases) EXPECT_EQ(TdtTools(Parse(c.from).Value() + 1.0 / 1440).ToString(13), c.to);

  // Every minute of a day, near the start and near the end of the calendar's range.
  for (int year : {1980, 2024, 9999}) {
    // Stops at 1438, whose successor is 23:59, because the expected text keeps the same day. The
    // step over midnight is covered by the cases above.
    for (int m = 0; m < 1439; ++m) {
      const TdtTools t = Make(year, 12, 30, m / 60, m % 60);
      ASSERT_EQ(TdtTools(t.Value() + 1.0 / 1440).ToString(13),
                Text13(year, 12, 30, (m + 1) / 60, (m + 1) % 60));
    }
  }
}

TEST(DateTime, WholeDaysKeepTheTimeOfDay) {
  const TdtTools start = Make(1999, 12, 25, 13, 14, 15, 16);
  // The 800 days run from December 1999 into March 2002 and so cross 29 February 2000 and three
  // year ends.
  for (int k = 0; k < 800; ++k) {
    const TdtTools t(start.Value() + k);
    ASSERT_EQ(t.ToString(13).substr(8), "131415016") << k;
    ASSERT_EQ(t.Date().Value(), start.Date().Value() + k);
  }
}

TEST(DateTime, DisplayFormats) {
  // The 876 ms show that the display formats cut and do not round: format 5 gives 07:05:09, not
  // 07:05:10.
  const TdtTools t = Make(2024, 3, 6, 7, 5, 9, 876);
  struct Case {
    int format;
    const char* text;
  } cases[] = {{0, "06.03.2024"}, {1, "2024-03-06"}, {5, "07:05:09"}, {7, "2024-03-06 07:05"}};
  for (const Case& c : cases) EXPECT_EQ(t.ToString(c.format), c.text) << c.format;
  for (int format : {-1, 2, 14}) EXPECT_THROW(t.ToString(format), Exception) << format;
}

TEST(DateTime, ValuesOutsideTheCalendarReadAsDayZero) {
  // NaN, infinity, and finite values beyond each end of years 1 to 9999. All must read as
  // 1899-12-30, whose weekday is 6, Saturday.
  const double values[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                           1e10, -1e7};
  for (double v : values) {
    EXPECT_EQ(TdtTools(v).ToString(13), "18991230000000000") << v;
    EXPECT_EQ(TdtTools(v).DayOfWeekPl(), 6) << v;
  }
}

}  // namespace
