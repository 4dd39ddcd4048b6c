// The order of the host's VAT rates in the register's ten slots.
#pragma once

#include <string>

#include "runtime/IntSet.h"

class TRGStawkiKolejne {
 public:
  static constexpr int kSloty = 10;
  static constexpr int kPusta = -999;  // an empty slot
  static constexpr int kZwolniona = -1;  // the exempt rate "zw"

  TRGStawkiKolejne();
  int Get(int slot) const;
  void Set(int slot, int value);
  bool IsSet(int slot) const;
  void FromText(const std::string& text);
  void FromSet(const TQelSetOfIntegers& set);
  std::string ToText() const;
  void ClearFrom(int n);
  int Count() const;

 private:
  int slots_[kSloty];
};
