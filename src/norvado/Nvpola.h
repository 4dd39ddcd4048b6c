// The columns of the register's goods file, put together once per goods of a long export:
// numbers and prices written in place, the maps of host numbers read once per export, and the
// register's code page applied by a table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TZTools;

namespace nvpola {

// The price's text as AppendFixed(grosze * 0.01L, 2) writes it, at out (24 bytes), and its
// length; 0 for a value that is not a whole number of grosze below 10^15, which then needs the
// general formatter.
size_t CenaGroszy(long double grosze, char* out);

// The lines "number=value" of a map, read once: the value of the first line of a number as read
// converts it. A number without a line, or whose line does not convert, is not known here: the
// map itself must answer for it (and give its error).
class MapaLiczb {
 public:
  using Odczyt = int (*)(std::string_view value);
  MapaLiczb() = default;
  MapaLiczb(const std::vector<std::string>& map, Odczyt read);
  bool Znajdz(int number, int& value) const;

 private:
  struct Wpis {
    int number;
    int value;
    bool known;  // false: the first line of the number does not convert
  };
  static constexpr long long kBlisko = 4096;
  std::vector<Wpis> wpisy_;  // by number
  // With numbers less than kBlisko apart: the place in wpisy_ of each number from the first, -1 for none.
  std::vector<int> miejsca_;
  int pierwszy_ = 0;
};

// The conversion of TZTools::plstring as its table of 256 bytes, taken from plstring itself.
class Przekodowanie {
 public:
  // Throws what plstring throws for code pages it does not know.
  explicit Przekodowanie(TZTools& tools);
  // The same bytes as tools.plstring(text), from the byte from on; ASCII is passed over eight bytes
  // at a time when it stays as it is.
  void Zamien(std::string& text, size_t from = 0) const;

 private:
  unsigned char table_[256];
  bool asciiStays_ = true;
};

}  // namespace nvpola
