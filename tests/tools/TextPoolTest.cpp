#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/Bytes.h"
#include "tools/TextPool.h"

namespace {

std::string Text(std::mt19937& rng, size_t size) {
  std::string t(size, '\0');
  for (char& c : t) c = static_cast<char>(rng());
  return t;
}

TEST(TextPool, EveryTextReadsBackWhateverItsLengthAndWhereverItFalls) {
  // Short texts fill blocks up to their last byte; long ones take blocks of their own, between
  // short ones and one after another.
  std::mt19937 rng(3);
  const size_t sizes[] = {0, 1, 15, 16, 200, TextPool::kBlock - 1, TextPool::kBlock, TextPool::kBlock + 1,
                          3 * TextPool::kBlock + 5};
  TextPool pool;
  std::vector<std::pair<TextPool::Ref, std::string>> kept;
  size_t bytes = 0;
  for (int n = 0; n < 3000; ++n) {
    const size_t size = n % 100 == 99 ? sizes[rng() % std::size(sizes)] : rng() % 1500;
    std::string t = Text(rng, size);
    bytes += t.size();
    kept.emplace_back(pool.Add(t), std::move(t));
  }
  for (const auto& [place, text] : kept) ASSERT_EQ(pool[place], text);
  EXPECT_EQ(pool.Bytes(), bytes);
  EXPECT_EQ(pool[TextPool::Ref()], "");
}

TEST(TextPool, RestoreTakesBackWhatWasAddedAfterTheMark) {
  std::mt19937 rng(5);
  TextPool pool;
  const std::string first = Text(rng, 1000);
  const TextPool::Ref a = pool.Add(first);
  pool.Forget(a);
  const TextPool::Mark mark = pool.Remember();
  for (int n = 0; n < 50; ++n) pool.Add(Text(rng, 100000));  // several blocks
  pool.Forget(pool.Add("x"));
  pool.Restore(mark);
  EXPECT_EQ(pool.Bytes(), 1000u);
  EXPECT_EQ(pool.Forgotten(), 1000u);
  EXPECT_EQ(pool[a], first);
  // Adding goes on right after the mark, in the block that was current then.
  const TextPool::Ref b = pool.Add("next");
  EXPECT_EQ(b.at, a.at + 1000);
  EXPECT_EQ(pool[b], "next");
  EXPECT_EQ(pool[a], first);

  TextPool other;
  const TextPool::Ref c = other.Add("other");
  pool.swap(other);
  EXPECT_EQ(pool[c], "other");
  EXPECT_EQ(other[b], "next");
  pool.Clear();
  EXPECT_EQ(pool.Bytes(), 0u);
  EXPECT_EQ(pool[pool.Add("again")], "again");
}

TEST(CopyBytes, CopiesExactlyTheBytesAskedForAtEveryLengthAndPlace) {
  // Every length around the fixed moves, from every alignment, into every alignment: the bytes
  // copied are memcpy's, and none around them is touched.
  std::mt19937 rng(11);
  const std::string source = Text(rng, 80);
  for (size_t n = 0; n <= 40; ++n)
    for (size_t from = 0; from < 8; ++from)
      for (size_t to = 0; to < 8; ++to) {
        std::string got(64, '#'), expected(64, '#');
        CopyBytes(got.data() + to + 8, source.data() + from, n);
        std::memcpy(expected.data() + to + 8, source.data() + from, n);
        ASSERT_EQ(got, expected) << n << " " << from << " " << to;
      }
  CopyBytes(nullptr, nullptr, 0);  // an empty view may have no data at all
}

TEST(SameBytes, TellsEveryDifferenceAtEveryLengthAndPlace) {
  // Equal bytes at every length and alignment, and a difference at each position of each.
  std::mt19937 rng(13);
  const std::string a = Text(rng, 64);
  for (size_t n = 0; n <= 40; ++n)
    for (size_t from = 0; from < 8; ++from) {
      std::string b = a;
      ASSERT_TRUE(SameBytes(a.data() + from, b.data() + from, n)) << n << " " << from;
      for (size_t k = 0; k < n; ++k) {
        b[from + k] = static_cast<char>(b[from + k] ^ 0x40);
        ASSERT_FALSE(SameBytes(a.data() + from, b.data() + from, n)) << n << " " << from << " " << k;
        b[from + k] = a[from + k];
      }
    }
  EXPECT_TRUE(SameBytes(nullptr, nullptr, 0));
}

}  // namespace
