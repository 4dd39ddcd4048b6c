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
// TxfTools::FromString reads it, with its EConvertError for no number. Blanks, a "-" and up to
// 18 digits are read here exactly, in one pass that steps over the first point wherever it
// stands; anything else goes to FromString.
inline long double BezPierwszejKropki(std::string_view pole) {
  unsigned long long v = 0;
  int stan = 0, cyfry = 0;  // 0 blanks before, 1 after the "-", 2 digits, 3 blanks after
  bool minus = false, kropka = false;
  for (const char c : pole) {
    if (c == '.' && !kropka) {
      kropka = true;
      continue;
    }
    const bool odstep = static_cast<unsigned char>(c) <= 0x20;
    if (c >= '0' && c <= '9' && stan <= 2 && cyfry < 18) {
      v = v * 10 + static_cast<unsigned>(c - '0');
      ++cyfry;
      stan = 2;
    } else if (odstep && (stan == 0 || stan >= 2)) {
      if (stan == 2) stan = 3;
    } else if (c == '-' && stan == 0) {
      minus = true;
      stan = 1;
    } else {
      stan = -1;
      break;
    }
  }
  if (stan >= 2) {
    const long double w = static_cast<long double>(v);
    return minus && v != 0 ? -w : w;
  }
  std::string bezKropki(pole);
  if (const size_t k = bezKropki.find('.'); k != std::string::npos) bezKropki.erase(k, 1);
  return TxfTools().FromString(bezKropki).Value();
}

}  // namespace liczby
