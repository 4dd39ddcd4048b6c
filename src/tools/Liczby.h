// Numbers of the register's records read from a view of their columns: the sales import reads
// several from every line, so without a string per number. It gives exactly what the general
// helper it names gives; whatever its short way does not cover goes to that helper.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/Decimal.h"

namespace liczby {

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
