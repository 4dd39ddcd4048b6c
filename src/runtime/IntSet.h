// A set of integers of fixed capacity, kept in the order of first insertion.
#pragma once

#include <vector>

class TQelSetOfIntegers {
 public:
  explicit TQelSetOfIntegers(int capacity) : capacity_(capacity > 0 ? capacity : 0) {}
  void Clear() { values_.clear(); }
  // A value already present, or one beyond the capacity, is not added; returns whether it was.
  bool Add(int value);
  bool Contains(int value) const;
  int GetCount() const { return static_cast<int>(values_.size()); }
  int GetCapacity() const { return capacity_; }
  const std::vector<int>& GetValues() const { return values_; }

 private:
  int capacity_;
  std::vector<int> values_;
};
