#include "runtime/DateTime.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "runtime/Exceptions.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Days of the proleptic Gregorian calendar, 1970-01-01 being 0 (H. Hinnant's algorithm).
constexpr int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Day numbers counted from 1899-12-30.
constexpr int64_t kEpoch = DaysFromCivil(1899, 12, 30);
constexpr int64_t DayNumber(int y, int m, int d) { return DaysFromCivil(y, m, d) - kEpoch; }
constexpr int64_t kMinDay = DayNumber(1, 1, 1);
constexpr int64_t kMaxDay = DayNumber(9999, 12, 31);

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

struct DayAndMs {
  int64_t day;
  int64_t ms;  // 0 .. kMsPerDay - 1
};

// The one place that rounds a value to whole milliseconds. The time of day is split off only
// after rounding, so 23:59:59.9996 becomes midnight of the next day and never second 60.
DayAndMs Split(double v) {
  if (std::isfinite(v) && v >= double(kMinDay) && v < double(kMaxDay + 1)) {
    const double whole = std::floor(v);
    int64_t day = static_cast<int64_t>(whole);
    int64_t ms = std::llround((v - whole) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
      ms -= kMsPerDay;
      ++day;
    }
    if (day <= kMaxDay) return {day, ms};
  }
  return {0, 0};
}

double Join(int64_t day, int64_t ms) { return double(day) + double(ms) / double(kMsPerDay); }

}  // namespace

TdtTools TdtTools::Date() const { return TdtTools(Join(Split(value_).day, 0)); }

bool TdtTools::Encode(const TdtParts& p, TdtTools& result) {
  if (p.year < 1 || p.year > 9999 || p.month < 1 || p.month > 12) return false;
  if (p.day < 1 || p.day > DaysInMonth(p.year, p.month)) return false;
  if (p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 || p.second > 59 ||
      p.millisecond < 0 || p.millisecond > 999)
    return false;
  const int64_t ms = ((int64_t(p.hour) * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond;
  result.value_ = Join(DayNumber(p.year, p.month, p.day), ms);
  return true;
}

TdtParts TdtTools::Decode() const {
  const DayAndMs s = Split(value_);
  TdtParts p;
  CivilFromDays(s.day + kEpoch, p.year, p.month, p.day);
  p.millisecond = static_cast<int>(s.ms % 1000);
  p.second = static_cast<int>(s.ms / 1000 % 60);
  p.minute = static_cast<int>(s.ms / 60000 % 60);
  p.hour = static_cast<int>(s.ms / 3600000);
  return p;
}

bool TdtTools::FromString(std::string_view text, int format) {
  if (format != 13 || text.size() != 17) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  auto field = [text](size_t pos, size_t len) {
    int v = 0;
    for (size_t i = pos; i < pos + len; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  const TdtParts p{field(0, 4),  field(4, 2),  field(6, 2), field(8, 2),
                   field(10, 2), field(12, 2), field(14, 3)};
  return Encode(p, *this);
}

std::string TdtTools::ToString(int format) const {
  const TdtParts p = Decode();
  char buf[64];
  switch (format) {
    case 13:
      std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d%03d", p.year, p.month, p.day, p.hour, p.minute,
                    p.second, p.millisecond);
      break;
    case 0:
      std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", p.day, p.month, p.year);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
      break;
    case 5:
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
      break;
    case 7:
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", p.year, p.month, p.day, p.hour, p.minute);
      break;
    default:
      throw Exception("Nieznany format daty i czasu: " + std::to_string(format));
  }
  return buf;
}

int TdtTools::DayOfWeekPl() const {
  // Day 0, 1899-12-30, was a Saturday.
  const int64_t day = Split(value_).day;
  return static_cast<int>(((day % 7 + 7) % 7 + 5) % 7) + 1;
}

std::string TdtTools::DayOfWeekNamePl() const {
  static const char* const kNames[7] = {"poniedziałek", "wtorek", "środa",    "czwartek",
                                        "piątek",       "sobota", "niedziela"};
  return kNames[DayOfWeekPl() - 1];
}
