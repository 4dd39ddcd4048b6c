// Numbers of the register's records read from a view of their columns, and whole numbers and
// amounts appended to a line in place: the sales import does this for every line, so without
// printf and without a string per number. Each gives exactly what the general helper it names
// gives; whatever its short way does not cover goes to that helper.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Decimal.h"

namespace liczby {

// As txt::IntToStr writes it.
inline void DopiszCalkowita(std::string& out, long long v) {
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (v < 0) *--p = '-';
  out.append(p, end);
}

// As printf's "%0*d" writes it: at least width characters, a "-" first and zeros after it.
inline void DopiszZZerami(std::string& out, int v, int width) {
  char buf[24];
  char* const end = buf + sizeof buf;
  char* p = end;
  unsigned long long u = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  for (int n = static_cast<int>(end - p) + (v < 0 ? 1 : 0); n < width; ++n) *--p = '0';
  if (v < 0) *--p = '-';
  out.append(p, end);
}

// As FormatAmount writes it. A whole value below 2^53 is its own rounding, so its digits are all.
inline void DopiszKwote(std::string& out, long double v) {
  if (std::fabs(v) < 0x1p53L && v == std::trunc(v)) {
    DopiszCalkowita(out, static_cast<long long>(v));
    return;
  }
  out += FormatAmount(v);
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
