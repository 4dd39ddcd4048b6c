// A date-time as a count of days since 1899-12-30 held in a double: the whole days and the
// fraction of a day (the time). Unlike the platform's TDateTime the value stays linear before
// 1899-12-30 too (-0.75 is 1899-12-29 06:00), so adding days or minutes works across the whole
// range. Whole days and minutes added to a value land exactly on the expected moment, because
// every reading of the value first rounds it to whole milliseconds.
//
// Text formats (ToString; FromString reads format 13 only):
//   13  "yyyymmddhhnnsszzz"   17 digits, the exchange format of the host's files
//    0  "dd.mm.yyyy"          a day as Polish texts show it
//    1  "yyyy-mm-dd"          a day in 10 characters
//    5  "hh:nn:ss"            time of day
//    7  "yyyy-mm-dd hh:nn"    date and time of headers
#pragma once

#include <string>
#include <string_view>

// A calendar moment split into its fields; Encode checks them, Decode fills all of them.
struct TdtParts {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const TdtParts&) const = default;
};

class TdtTools {
 public:
  TdtTools() = default;
  explicit TdtTools(double value) : value_(value) {}

  double Value() const { return value_; }
  // Midnight of the day of this moment (after rounding to milliseconds).
  TdtTools Date() const;

  // Years 1..9999, a real calendar day, hour 0..23, minute and second 0..59, millisecond 0..999.
  // A field out of range gives false and leaves result unchanged.
  static bool Encode(const TdtParts& parts, TdtTools& result);
  // The moment rounded to whole milliseconds, so never second 60 or millisecond 1000. A value
  // that is not finite or lies outside years 1..9999 decodes as 1899-12-30 00:00:00.000.
  TdtParts Decode() const;

  // Reads a text of the given format. Only format 13 is read: exactly 17 digits of a valid
  // moment. Any other text or format gives false and leaves the value unchanged; never throws.
  bool FromString(std::string_view text, int format);
  // One of the formats above; any other format number throws Exception.
  std::string ToString(int format) const;

  // 1 = Monday .. 7 = Sunday.
  int DayOfWeekPl() const;
  // "poniedziałek" .. "niedziela" in Windows-1250.
  std::string DayOfWeekNamePl() const;

 private:
  double value_ = 0;
};
