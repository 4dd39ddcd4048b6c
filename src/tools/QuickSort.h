// Quick sort and binary search over positions lo..hi (inclusive). The data stays in the derived
// class, which compares and exchanges entries through the virtual operations and keeps the
// searched key itself.
#pragma once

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
