#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <stdexcept>

#include "tools/QuickSort.h"

namespace {

// Entries of a vector of texts, compared byte for byte; every call is checked against the range.
struct Texts : TZQuickSort {
  std::vector<std::string> v;
  std::string key;
  std::vector<int> done;
  std::vector<std::pair<int, int>> exchanges;
  int throwAfter = -1;  // compares before one throws

  const std::string& At(int i) {
    if (i < 0 || i >= static_cast<int>(v.size())) {
      ADD_FAILURE() << "position " << i << " outside 0.." << v.size() - 1;
      throw std::out_of_range("position");
    }
    return v[static_cast<size_t>(i)];
  }
  int SortCompare(int i, int j) override {
    if (throwAfter == 0) throw std::runtime_error("compare");
    if (throwAfter > 0) --throwAfter;
    return At(i).compare(At(j));
  }
  void ExChange(int i, int j) override {
    At(i), At(j);
    exchanges.emplace_back(i, j);
    std::swap(v[size_t(i)], v[size_t(j)]);
  }
  int FindCompare(int i) override { return key.compare(At(i)); }
  void SetNumDone(int upper) override { done.push_back(upper); }
};

// The sort as first written: recursion into both parts.
void ReferenceSort(std::vector<std::string>& v, int lo, int hi, std::vector<int>& done, int depth, int& maxDepth) {
  maxDepth = std::max(maxDepth, depth);
  int i = lo, j = hi, p = (lo + hi) / 2;
  do {
    while (v[i].compare(v[p]) < 0) ++i;
    while (v[p].compare(v[j]) < 0) --j;
    if (i <= j) {
      if (i == p)
        p = j;
      else if (j == p)
        p = i;
      std::swap(v[i], v[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) ReferenceSort(v, lo, j, done, depth + 1, maxDepth);
  if (i < hi) ReferenceSort(v, i, hi, done, depth + 1, maxDepth);
  done.push_back(hi);
}

std::vector<std::string> Sample(const std::string& kind, int n, std::mt19937& rng) {
  std::vector<std::string> v;
  for (int k = 0; k < n; ++k) {
    if (kind == "random")
      v.push_back(std::to_string(rng() % 1000000));
    else if (kind == "duplicates")
      v.push_back(std::to_string(rng() % 5));
    else if (kind == "sorted")
      v.push_back(std::to_string(100000 + k));
    else if (kind == "reverse")
      v.push_back(std::to_string(900000 - k));
    else
      v.push_back("same");
  }
  return v;
}

TEST(QuickSort, OneEntryIsExchangedWithItselfThenReported) {
  Texts t;
  t.v = {"x", "y", "z"};
  t.Sort(1, 1);
  EXPECT_EQ(t.exchanges, (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(t.done, std::vector<int>{1});
}

TEST(QuickSort, EmptyAndInvertedRangesAreLeftAlone) {
  Texts t;
  t.v = {"b", "a"};
  EXPECT_EQ(t.Sort(1, 0), 0);
  EXPECT_EQ(t.Sort(0, -1), 0);
  EXPECT_TRUE(t.exchanges.empty());
  EXPECT_TRUE(t.done.empty());
  t.key = "a";
  EXPECT_EQ(t.Find(0, -1), -1);
  EXPECT_EQ(t.InsertPlace, 0);
  EXPECT_EQ(t.FindInsertPlace(0, -1), 0);
}

// Same order as the sort first written (equal entries included), and a progress report for
// every range it partitions, the outermost last.
TEST(QuickSort, SortsLikeTheRecursiveSortOnEveryKindOfInput) {
  std::mt19937 rng(11);
  for (const char* kind : {"random", "duplicates", "sorted", "reverse", "equal"}) {
    for (int n : {1, 2, 3, 7, 100, 2000}) {
      Texts t;
      t.v = Sample(kind, n, rng);
      std::vector<std::string> ref = t.v;
      std::vector<int> refDone;
      int depth = 0;
      ReferenceSort(ref, 0, n - 1, refDone, 0, depth);
      EXPECT_EQ(t.Sort(0, n - 1), 0);
      ASSERT_EQ(t.v, ref) << kind << " " << n;
      ASSERT_TRUE(std::is_sorted(t.v.begin(), t.v.end()));
      ASSERT_FALSE(t.done.empty());
      EXPECT_EQ(t.done.back(), n - 1);
      std::sort(refDone.begin(), refDone.end());
      std::vector<int> done = t.done;
      std::sort(done.begin(), done.end());
      EXPECT_EQ(done, refDone) << kind << " " << n;
    }
  }
}

// Entries whose every middle entry is the smallest of its range (built by letting the compare
// decide values as late as possible) drive the recursive sort n levels deep; this one stays
// within a few frames.
struct Adversary : TZQuickSort {
  std::vector<int> items, val;
  int gas, solid = 0, candidate = 0;
  explicit Adversary(int n) : items(size_t(n)), val(size_t(n), n), gas(n) {
    for (int k = 0; k < n; ++k) items[size_t(k)] = k;
  }
  int SortCompare(int i, int j) override {
    int x = items[size_t(i)], y = items[size_t(j)];
    if (val[size_t(x)] == gas && val[size_t(y)] == gas) val[size_t(x == candidate ? x : y)] = solid++;
    if (val[size_t(x)] == gas)
      candidate = x;
    else if (val[size_t(y)] == gas)
      candidate = y;
    return val[size_t(x)] - val[size_t(y)];
  }
  void ExChange(int i, int j) override { std::swap(items[size_t(i)], items[size_t(j)]); }
};

struct StackProbe : Texts {
  uintptr_t low = UINTPTR_MAX, high = 0;
  int SortCompare(int i, int j) override {
    char probe;
    auto a = reinterpret_cast<uintptr_t>(&probe);
    low = std::min(low, a);
    high = std::max(high, a);
    return Texts::SortCompare(i, j);
  }
};

TEST(QuickSort, RecursionStaysShallowOnTheWorstOrder) {
  const int n = 4000;
  Adversary adv(n);
  adv.Sort(0, n - 1);
  StackProbe t;
  char digits[8];
  for (int k = 0; k < n; ++k) {
    int v = adv.val[size_t(k)] == adv.gas ? adv.solid++ : adv.val[size_t(k)];
    std::snprintf(digits, sizeof digits, "%05d", v);
    t.v.push_back(digits);
  }
  std::vector<std::string> ref = t.v;
  std::vector<int> refDone;
  int refDepth = 0;
  ReferenceSort(ref, 0, n - 1, refDone, 0, refDepth);
  EXPECT_GT(refDepth, n / 4);  // the order is a bad one indeed

  t.Sort(0, n - 1);
  EXPECT_EQ(t.v, ref);
  // A few dozen frames at most, whatever their size; the recursive sort needs thousands.
  EXPECT_LT(t.high - t.low, 64u * 1024u);
}

TEST(QuickSort, ABrokenCompareNeverLeavesTheRange) {
  std::mt19937 rng(3);
  struct Random : Texts {
    std::mt19937* r;
    int SortCompare(int i, int j) override {
      At(i), At(j);
      return static_cast<int>((*r)() % 3) - 1;
    }
  };
  for (int n : {1, 2, 5, 50, 500}) {
    Random t;
    t.r = &rng;
    t.v.assign(size_t(n), "x");
    t.Sort(0, n - 1);  // At() fails the test on any position outside
    EXPECT_EQ(t.done.back(), n - 1);
  }
}

TEST(QuickSort, FindAndInsertPlaceAgreeWithLowerBound) {
  Texts t;
  t.v = {"40", "10", "30", "20", "30", "50"};
  const std::vector<std::string> sorted = {"10", "20", "30", "30", "40", "50"};
  const int n = 6;
  for (const std::string key : {"05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}) {
    t.key = key;
    int at = t.Find(0, n - 1);
    ASSERT_TRUE(t.Sorted);
    ASSERT_EQ(t.v, sorted);
    int lb = static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), key) - sorted.begin());
    bool present = lb < n && sorted[size_t(lb)] == key;
    if (present) {
      ASSERT_GE(at, 0);
      EXPECT_EQ(t.v[size_t(at)], key);
      EXPECT_EQ(t.FindInsertPlace(0, n - 1), -1) << key;
    } else {
      EXPECT_EQ(at, -1);
      EXPECT_EQ(t.InsertPlace, lb) << key;
      EXPECT_EQ(t.FindInsertPlace(0, n - 1), lb) << key;
    }
  }
  t.key = "00";
  EXPECT_EQ(t.Find(0, n - 1), -1);
  EXPECT_EQ(t.InsertPlace, 0);
  t.key = "99";
  EXPECT_EQ(t.Find(0, n - 1), -1);
  EXPECT_EQ(t.InsertPlace, n);
}

TEST(QuickSort, TheFirstSearchSortsOnceOnly) {
  Texts t;
  t.v = {"c", "a", "b"};
  t.key = "b";
  EXPECT_EQ(t.Find(0, 2), 1);
  t.v = {"z", "b", "a"};  // changed behind the sort's back: not sorted again
  t.exchanges.clear();
  t.key = "b";
  EXPECT_EQ(t.Find(0, 2), 1);
  EXPECT_TRUE(t.exchanges.empty());
  t.Sorted = false;
  t.key = "z";
  EXPECT_EQ(t.Find(0, 2), 2);
}

TEST(QuickSort, AFailingCompareLeavesSortedFalse) {
  Texts t;
  t.v = {"c", "a", "b", "d"};
  t.throwAfter = 2;
  t.key = "a";
  EXPECT_THROW(t.Find(0, 3), std::runtime_error);
  EXPECT_FALSE(t.Sorted);
  EXPECT_THROW(t.FindInsertPlace(0, 3), std::runtime_error);
  EXPECT_FALSE(t.Sorted);
}

}  // namespace
