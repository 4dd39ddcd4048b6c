// A decimal number over long double (80-bit extended on both builds), and the formatting of
// amounts. Rounding is half away from zero everywhere: 2.5 gives 3, -2.5 gives -3.
#pragma once

#include <string>
#include <string_view>

class TxfTools {
 public:
  explicit TxfTools(long double value = 0) : value_(value) {}

  long double Value() const { return value_; }

  // Reads a decimal text: optional blanks, an optional "-", digits with an optional "." and
  // fraction digits (at least one digit in all; "5." and ".5" are numbers), optional blanks.
  // Nothing else: no "+", no ",", no exponent, no hex, no inf or nan; independent of the locale.
  // On a non-number throws EConvertError and leaves the value unchanged.
  TxfTools& FromString(std::string_view text);

  // The value rounded to the given number of decimals (0..18), half away from zero. Throws
  // Exception for a count outside 0..18.
  long double Round(int decimals) const;

 private:
  long double value_;
};

// An amount as "%.0Lf" writes it, but rounded half away from zero: "-1" for -0.5, "0" (never
// "-0") for -0.4, no exponent, exact digits for every whole number the value holds.
std::string FormatAmount(long double v);
// The value rounded to decimals (0..18) places, "." as the separator, no exponent.
std::string FormatFixed(long double v, int decimals);
// The same text appended to out, for writers of long files.
void AppendFixed(std::string& out, long double v, int decimals);
// What AppendFixed(out, v, 0) appends, written at p (room for 17 characters), when v is a whole
// number below 2^52 in magnitude; gives the end of it, or null, writing nothing, for any other v.
char* WriteWholeAmount(char* p, long double v);
// units / 10^decimals as AppendFixed(out, units * 10^-decimals, decimals) writes a whole number
// of them, at p (room for 21 characters); gives the end of it.
char* WriteFixedUnits(char* p, long long units, int decimals);
