/*
 * Sorts and searches positions through virtual hooks, whose defaults here call all entries equal
 * and move nothing. Both searches sort only while Sorted is false, so code that reorders entries
 * must clear it.
 */
#include "tools/QuickSort.h"

void TZQuickSort::SetNumDone(int) {}
int TZQuickSort::SortCompare(int, int) { return 0; }
void TZQuickSort::ExChange(int, int) {}
int TZQuickSort::FindCompare(int) { return 0; }

int TZQuickSort::Sort(int lo, int hi) {
  auto compare = [this](int i, int j) { return SortCompare(i, j); };
  auto exchange = [this](int i, int j) { ExChange(i, j); };
  auto done = [this](int upper) { SetNumDone(upper); };
  QuickSortRange(lo, hi, compare, exchange, done);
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
  // With 10, 20, 30 at 0..2 and key 25, lo becomes 2, then hi 1, giving 2.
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
  // Find writes InsertPlace only on a miss, so -1 survives a match.
  InsertPlace = -1;
  Find(lo, hi);
  return InsertPlace;
}
