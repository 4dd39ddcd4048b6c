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
// 18 digits are read here exactly; anything else by FromString.
inline long double BezPierwszejKropki(std::string_view pole) {
  char buf[64];
  std::string bezKropki;
  std::string_view tekst;
  const size_t kropka = pole.find('.');
  if (kropka == std::string_view::npos) {
    tekst = pole;
  } else if (pole.size() <= sizeof buf) {
    pole.substr(0, kropka).copy(buf, kropka);
    pole.substr(kropka + 1).copy(buf + kropka, pole.size() - kropka - 1);
    tekst = std::string_view(buf, pole.size() - 1);
  } else {
    bezKropki.assign(pole.substr(0, kropka)).append(pole.substr(kropka + 1));
    tekst = bezKropki;
  }
  size_t i = 0, e = tekst.size();
  while (i < e && static_cast<unsigned char>(tekst[i]) <= 0x20) ++i;
  while (e > i && static_cast<unsigned char>(tekst[e - 1]) <= 0x20) --e;
  const bool minus = i < e && tekst[i] == '-';
  if (minus) ++i;
  if (i < e && e - i <= 18) {
    unsigned long long v = 0;
    size_t k = i;
    for (; k < e && tekst[k] >= '0' && tekst[k] <= '9'; ++k) v = v * 10 + static_cast<unsigned>(tekst[k] - '0');
    if (k == e) {
      const long double w = static_cast<long double>(v);
      return minus && v != 0 ? -w : w;
    }
  }
  return TxfTools().FromString(tekst).Value();
}

}  // namespace liczby
