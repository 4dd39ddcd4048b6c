// The short ways for whole amounts against the general rule they stand for: rounding and the
// text of an amount, bit for bit and byte for byte, over values around every boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Decimal.h"
#include "runtime/Text.h"

namespace {

// The general rule as it is written without short ways: the scaled value, floor, and a fraction
// within 16 units in the last place below one half counted as the tie.
long double SlowRound(long double v, int decimals) {
  long double p = 1;
  for (int i = 0; i < decimals; ++i) p *= 10;
  if (!std::isfinite(v) || !(std::fabs(v) * p < 0x1p63L)) return v;
  const long double r = std::fabs(v) * p;
  long double whole = std::floor(r);
  if (r - whole >= 0.5L - r * (16 * std::numeric_limits<long double>::epsilon())) whole += 1;
  const long double signedWhole = v < 0 && whole != 0 ? -whole : whole;
  return signedWhole / p;
}

// The digits of a whole long double below 2^64 and the sign, as "%.0Lf" of the rounded value.
std::string SlowAmount(long double v) {
  const long double r = SlowRound(v, 0);
  if (!(std::fabs(r) < 0x1p64L)) return "";  // not covered here
  const std::string digits = std::to_string(static_cast<unsigned long long>(std::fabs(r)));
  return (r < 0 ? "-" : "") + digits;
}

std::vector<long double> Values() {
  std::vector<long double> v = {0.0L, -0.0L, 0.5L, -0.5L, 1.5L, -2.5L, 0.49999L, 1e-30L, -1e-30L,
                                 std::numeric_limits<long double>::denorm_min(), -std::numeric_limits<long double>::min(),
                                 1 - std::numeric_limits<long double>::epsilon(), 1 + std::numeric_limits<long double>::epsilon()};
  // Whole numbers around the powers of two where the short way ends and the tolerance grows.
  for (int e : {0, 1, 10, 31, 32, 51, 52, 53, 57, 58, 59, 61, 62, 63, 64}) {
    const long double b = std::ldexp(1.0L, e);
    for (long double d : {-3.0L, -1.5L, -1.0L, -0.5L, -0.25L, 0.0L, 0.25L, 0.5L, 1.0L, 1.5L, 3.0L}) {
      v.push_back(b + d);
      v.push_back(-(b + d));
    }
  }
  // Quantities in thousandths times prices, as the receipts and the analyses make them.
  for (long q = -3000; q <= 3000; q += 7)
    for (long p : {1L, 50L, 99L, 250L, 1250L, 1500L, 2750L, 4999L, 123457L}) {
      v.push_back(q * 0.001L * p);
      v.push_back(q * 0.001L * (p - p / 10));
    }
  // Plenty of others, from a fixed sequence.
  uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const long double m = static_cast<long double>(x % 2000000001) - 1000000000;
    v.push_back(std::ldexp(m, static_cast<int>(x >> 58) - 32));
    v.push_back(static_cast<long double>(static_cast<int64_t>(x >> (x % 40))));
  }
  return v;
}

TEST(DecimalWhole, RoundingIsTheGeneralRuleBitForBit) {
  for (const long double v : Values()) {
    for (int d : {0, 1, 2, 3, 5, 18}) {
      const long double got = TxfTools(v).Round(d), want = SlowRound(v, d);
      ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want))
          << static_cast<double>(v) << " to " << d << ": " << static_cast<double>(got) << " instead of "
          << static_cast<double>(want);
    }
  }
}

TEST(DecimalWhole, AmountTextIsTheGeneralRuleByteForByte) {
  int fast = 0;
  for (const long double v : Values()) {
    const std::string want = SlowAmount(v);
    if (want.empty()) continue;
    ASSERT_EQ(FormatFixed(v, 0), want) << static_cast<double>(v);
    std::string appended = "x;";
    AppendFixed(appended, v, 0);
    ASSERT_EQ(appended, "x;" + want);
    char room[20];
    if (const char* end = WriteWholeAmount(room, v)) {
      ++fast;
      ASSERT_EQ(std::string(static_cast<const char*>(room), end), want) << static_cast<double>(v);
      ASSERT_LT(std::fabs(v), 0x1p52L);
      ASSERT_EQ(v, std::trunc(v));
    } else {
      ASSERT_FALSE(std::fabs(v) < 0x1p52L && v == std::trunc(v)) << static_cast<double>(v);
    }
  }
  EXPECT_GT(fast, 1000);  // the values do reach the short way
  char room[20] = "unchanged";
  for (long double v : {std::numeric_limits<long double>::quiet_NaN(), std::numeric_limits<long double>::infinity(),
                        0x1p52L, 0.25L})
    EXPECT_EQ(WriteWholeAmount(room, v), nullptr);
  EXPECT_STREQ(room, "unchanged");
}

TEST(DecimalWhole, WriteIntIsIntToStr) {
  std::vector<long long> cases = {0, 1, -1, 9, 10, 99, 100, -100, std::numeric_limits<long long>::max(),
                                  std::numeric_limits<long long>::min(), 4294967295LL, 4294967296LL, -4294967295LL,
                                  -4294967296LL, 4294967294LL};
  long long p = 1;
  for (int e = 0; e <= 18; ++e, p *= e <= 18 ? 10 : 1)
    for (long long d : {-1LL, 0LL, 1LL}) cases.insert(cases.end(), {p + d, -(p + d)});
  for (long long v : cases) {
    char room[24];
    room[20] = room[21] = '#';
    const char* end = txt::WriteInt(room, v);
    EXPECT_EQ(std::string(static_cast<const char*>(room), end), txt::IntToStr(v));
    EXPECT_EQ(room[20], '#') << v;  // twenty characters at most
  }
}

}  // namespace
