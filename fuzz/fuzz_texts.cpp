// The number and date-time texts of the outside files: the decimal reader and the amount
// formatting, the number rules of the export file, the strict integers, and the 17-digit
// date-time with its display formats; also whatever value the raw bytes make of a decimal or a
// date-time.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "buffers/Rgexpbuf.h"
#include "runtime/DateTime.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

namespace {

using fz::Try;

// What the formatting writes reads back as a number. Not checked at the very top of the range:
// the reader scales its 19 digits by powers of ten, and the roundings of that may pass the largest
// finite value, which no file of the register or the host comes near.
void Amounts(long double v) {
  const bool readable = std::fabs(v) < 1e4900L;
  for (int d : {0, 2, 3, 4, 18}) {
    const std::string text = FormatFixed(v, d);
    if (readable) TxfTools().FromString(text);
    TxfTools(v).Round(d);
  }
  const std::string amount = FormatAmount(v);
  if (readable) TxfTools().FromString(amount);
}

void Moment(const TdtTools& t) {
  for (int format : {0, 1, 5, 7, 13}) t.ToString(format);
  const TdtParts parts = t.Decode();
  TdtTools again;
  if (!TdtTools::Encode(parts, again)) std::abort();  // a decoded moment is a valid one
  const int day = t.DayOfWeekPl();
  if (day < 1 || day > 7) std::abort();
  t.DayOfWeekNamePl();
  t.Date().ToString(13);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);

  TxfTools x;
  bool number = true;
  try {
    x.FromString(s);
  } catch (const EConvertError&) {
    number = false;
  }
  if (number) Amounts(x.Value());
  Try([&] { x.Round(size > 0 ? static_cast<signed char>(data[0]) : 0); });

  Try([&] { rgexp::StrToInt(s); });
  rgexp::StrToIntDef(s, 7);
  const long double ld = rgexp::AtoLD(s);
  if (!std::isfinite(ld)) std::abort();  // a value past the range is held at the largest finite one
  Amounts(ld);
  rgexp::TruncToInt(ld);
  rgexp::AtoL(s);
  Try([&] { rgexp::Flag(s); });
  int i = 0;
  int64_t i64 = 0;
  txt::TryParseInt(s, i);
  txt::TryParseInt64(s, i64);
  txt::StrToIntDef(s, 0);
  txt::WithoutFirstPoint(s);
  txt::Upper(s);
  txt::Lower(s);
  txt::SplitLines(s);
  for (size_t from : {size_t{0}, size_t{1}, size_t{2}, size_t{25}, size_t{1000}}) txt::Columns(s, from, 10);

  TdtTools t;
  if (t.FromString(s, 13)) {
    if (t.ToString(13) != s) std::abort();  // 17 digits of a real moment read back the same
    Moment(t);
  }
  for (int format : {0, 1, 5, 7, 12, 14, -1}) TdtTools().FromString(s, format);

  // The bytes as raw values: not a number, infinities and everything between.
  if (size >= sizeof(double)) {
    double d;
    std::memcpy(&d, data, sizeof d);
    Moment(TdtTools(d));
  }
  // Every finite, infinite or NaN long double that arithmetic can make (no invalid encodings).
  if (size >= 9) {
    double d;
    std::memcpy(&d, data, sizeof d);
    Amounts(std::ldexp(static_cast<long double>(d), static_cast<signed char>(data[8]) * 64));
  }
  return 0;
}
