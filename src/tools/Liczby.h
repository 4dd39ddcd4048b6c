// Numbers of the register's records read from a view of their columns: the sales import reads
// several from every line, so without a string per number. Each gives exactly what the reader it
// names gives; whatever a short way does not cover goes to that reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/Decimal.h"

namespace liczby {

// An integer field as the fixed-width reader reads it: leading blanks, an optional sign, then
// digits up to the first other character. False, and out as it was, when there are no digits or
// the number leaves the int range.
inline bool Calkowita(std::string_view text, int& out) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool minus = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
  const int64_t limit =
      minus ? -static_cast<int64_t>(std::numeric_limits<int>::min()) : std::numeric_limits<int>::max();
  int64_t v = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    v = v * 10 + (text[i] - '0');
    if (v > limit) return false;
  }
  if (digits == 0) return false;
  out = static_cast<int>(minus ? -v : v);
  return true;
}

// The value of a decimal field of the register: its first "." goes and the rest is read as
// TxfTools::FromString reads it, with its EConvertError for no number. The usual shape - blanks,
// an optional "-", up to 18 digits with at most the first point among them, blanks - is read here
// exactly, in one pass; anything else goes to FromString.
inline long double BezPierwszejKropki(std::string_view pole) {
  const char* p = pole.data();
  const size_t n = pole.size();
  size_t i = 0;
  while (i < n && static_cast<unsigned char>(p[i]) <= 0x20) ++i;
  const bool minus = i < n && p[i] == '-';
  if (minus) ++i;
  uint64_t v = 0;
  int cyfry = 0;
  bool kropka = false;
  for (; i < n; ++i) {
    const unsigned d = static_cast<unsigned char>(p[i]) - unsigned('0');
    if (d <= 9) {
      v = v * 10 + d;
      ++cyfry;
    } else if (p[i] == '.' && !kropka) {
      kropka = true;
    } else {
      break;
    }
  }
  while (i < n && static_cast<unsigned char>(p[i]) <= 0x20) ++i;
  if (i == n && cyfry > 0 && cyfry <= 18) {
    // Below 10^18, so exact in a signed conversion.
    const long double w = static_cast<long double>(static_cast<int64_t>(v));
    return minus && v != 0 ? -w : w;
  }
  std::string bezKropki(pole);
  if (const size_t k = bezKropki.find('.'); k != std::string::npos) bezKropki.erase(k, 1);
  return TxfTools().FromString(bezKropki).Value();
}

}  // namespace liczby
