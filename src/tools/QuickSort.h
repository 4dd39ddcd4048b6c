// Quick sort and binary search over positions lo..hi (inclusive). The data stays in the derived
// class, which compares and exchanges entries through the virtual operations and keeps the
// searched key itself.
#pragma once

#include <cstddef>
#include <vector>

namespace quicksort_detail {
// pending holds the upper ends of the ranges looped on, the callers' below this call's.
template <typename Compare, typename Exchange, typename Done>
void Range(int lo, int hi, Compare& compare, Exchange& exchange, Done& done, std::vector<int>& pending) {
  // Recursion goes only into the smaller part and the larger one is looped on, so the stack
  // stays O(log n) deep whatever the order of the entries. The progress reports of the ranges
  // looped on wait here until their parts are done.
  const size_t base = pending.size();
  while (lo <= hi) {
    int i = lo, j = hi, p = lo + (hi - lo) / 2;
    do {
      // The pivot stops both scans for any consistent compare; the bounds only keep a broken
      // compare inside the range.
      while (i < hi && compare(i, p) < 0) ++i;
      while (j > lo && compare(p, j) < 0) --j;
      if (i <= j) {
        if (i == p)
          p = j;
        else if (j == p)
          p = i;
        exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // A broken compare could leave the whole range as one part; never loop on it unchanged.
    if (j >= hi) j = hi - 1;
    if (i <= lo) i = lo + 1;
    pending.push_back(hi);
    const bool left = lo < j, right = i < hi;
    if (left && right) {
      if (j - lo < hi - i) {
        Range(lo, j, compare, exchange, done, pending);
        lo = i;
      } else {
        Range(i, hi, compare, exchange, done, pending);
        hi = j;
      }
    } else if (left) {
      hi = j;
    } else if (right) {
      lo = i;
    } else {
      break;
    }
  }
  while (pending.size() > base) {
    const int upper = pending.back();
    pending.pop_back();
    done(upper);
  }
}
}  // namespace quicksort_detail

// The quick sort of TZQuickSort over lo..hi, with its compare, exchange and progress as
// functions: a table that knows its entries sorts without a virtual call per compare, in
// exactly the order TZQuickSort::Sort gives.
template <typename Compare, typename Exchange, typename Done>
void QuickSortRange(int lo, int hi, Compare compare, Exchange exchange, Done done) {
  std::vector<int> pending;
  quicksort_detail::Range(lo, hi, compare, exchange, done, pending);
}

class TZQuickSort {
 public:
  TZQuickSort() = default;
  virtual ~TZQuickSort() = default;

  // Progress hook, called once per partitioned range with its upper position, after the range's
  // parts are done; the outermost range comes last.
  virtual void SetNumDone(int upper);
  // Negative when the entry at i sorts before the entry at j, 0 when equal, positive after.
  virtual int SortCompare(int i, int j);
  virtual void ExChange(int i, int j);
  // Negative when the searched key sorts before the entry at i, 0 when equal, positive after.
  virtual int FindCompare(int i);

  // Always 0. An empty or inverted range is left alone.
  int Sort(int lo, int hi);
  // The position of an entry equal to the key, or -1 with InsertPlace set to where it belongs.
  // Sorts first unless Sorted.
  int Find(int lo, int hi);
  // Where the key belongs to keep the range ordered, or -1 when an equal entry is there.
  int FindInsertPlace(int lo, int hi);

  int InsertPlace = 0;
  bool Sorted = false;
};
