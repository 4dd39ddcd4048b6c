// The code of a loyalty card, built for one customer from a card format: a template whose
// letters say which place of the code takes which piece of the customer's data.
//
//   "0".."9"  that digit           "s"  the prefix            "k"  the customer's code
//   "r"       the discount level   "y"/"Y", "m"/"M", "d"/"D"  year, month, day of expiry
//   "x"       the EAN-13 check digit, only as the 13th character
//
// A run of one letter is a section as wide as the run. A too long piece keeps its first
// characters; the small y, m and d keep the last ones instead (yy of 2025 is 25, YY is 20).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/DateTime.h"

class TKartaRab {
 public:
  TKartaRab() { Clear(); }
  // The expiry date stays.
  void Clear();
  // Throws Exception naming the first fault of the format.
  void SprawdzFormat(const std::string& format) const;
  // The card code of the fields after the format; a bad format throws before anything is built.
  std::string KodKarty(const std::string& format) const;

  int32_t Przedrostek;
  TdtTools TerminWaznosci;
  int32_t PoziomRabatu;
  std::string KodKlienta;
};
