#include "runtime/IntSet.h"

#include <algorithm>

bool TQelSetOfIntegers::Add(int value) {
  if (Contains(value) || GetCount() >= capacity_) return false;
  values_.push_back(value);
  return true;
}

bool TQelSetOfIntegers::Contains(int value) const {
  return std::find(values_.begin(), values_.end(), value) != values_.end();
}
