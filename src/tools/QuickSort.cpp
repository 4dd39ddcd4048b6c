#include "tools/QuickSort.h"

#include <vector>

void TZQuickSort::SetNumDone(int) {}
int TZQuickSort::SortCompare(int, int) { return 0; }
void TZQuickSort::ExChange(int, int) {}
int TZQuickSort::FindCompare(int) { return 0; }

int TZQuickSort::Sort(int lo, int hi) {
  // Recursion goes only into the smaller part and the larger one is looped on, so the stack
  // stays O(log n) deep whatever the order of the entries. The progress reports of the ranges
  // looped on wait here until their parts are done.
  std::vector<int> pending;
  while (lo <= hi) {
    int i = lo, j = hi, p = lo + (hi - lo) / 2;
    do {
      // The pivot stops both scans for any consistent compare; the bounds only keep a broken
      // compare inside the range.
      while (i < hi && SortCompare(i, p) < 0) ++i;
      while (j > lo && SortCompare(p, j) < 0) --j;
      if (i <= j) {
        if (i == p)
          p = j;
        else if (j == p)
          p = i;
        ExChange(i, j);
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
        Sort(lo, j);
        lo = i;
      } else {
        Sort(i, hi);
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
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) SetNumDone(*it);
  return 0;
}

int TZQuickSort::Find(int lo, int hi) {
  if (!Sorted) {
    Sort(lo, hi);
    Sorted = true;
  }
  while (lo <= hi) {
    const int m = lo + (hi - lo) / 2;
    const int c = FindCompare(m);
    if (c == 0) return m;
    if (c < 0)
      hi = m - 1;
    else
      lo = m + 1;
  }
  InsertPlace = hi + 1;
  return -1;
}

int TZQuickSort::FindInsertPlace(int lo, int hi) {
  if (!Sorted) {
    Sort(lo, hi);
    Sorted = true;
  }
  if (lo > hi) {
    // Nothing to compare with: the key goes first.
    InsertPlace = lo;
    return lo;
  }
  if (FindCompare(lo) < 0) return lo;
  if (FindCompare(hi) > 0) return hi + 1;
  InsertPlace = -1;
  Find(lo, hi);
  return InsertPlace;
}
