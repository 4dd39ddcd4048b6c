/*
 * Checks how long double amounts are read from decimal text, rounded and written back with a set
 * number of decimals. Texts go through TxfTools::FromString and from there to Value, Round or the
 * formatting functions, and results are compared exactly except where a text carries more than the
 * type can hold. Halves must go away from zero even when the binary value lies slightly under the
 * half, and a result of zero must carry no minus sign. Whole units from WriteFixedUnits are held
 * against AppendFixed, so the two ways of writing cannot drift apart.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"

namespace {

// A text that cannot be read throws EConvertError through this helper, so it suits only texts that
// are expected to parse.
long double Read(const std::string& text) { return TxfTools().FromString(text).Value(); }

TEST(Decimal, ReadsDecimalTexts) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {
      {"0", 0.0L},
      {"12", 12.0L},
      {"    12345", 12345.0L},
      {"     1234.5", 1234.5L},
      {"-7", -7.0L},
      {"  -0.5  ", -0.5L},
      {"12.34", 12.34L},
      {"1.005", 1.005L},
      {"0.001", 0.001L},
      {"007.50", 7.5L},
      {".5", 0.5L},
      {"5.", 5.0L},
      {"-0", 0.0L},
      {"-0.000", 0.0L},
      {"1000000000000000", 1e15L},
      {"9007199254740993", 9007199254740993.0L},
      {"1234567890123456789", 1234567890123456789.0L},
      {"-999999999999999.99", -999999999999999.99L},
  };
  for (const Case& c : cases) {
    const long double v = Read(c.text);
    // Up to 19 significant digits the text is read to the nearest long double, as the compiler does.
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    // Equality treats -0.0 and 0.0 as the same, so the sign bit needs a check of its own: "-0" and
    // "-0.000" must come out as plain zero.
    EXPECT_EQ(std::signbit(v), std::signbit(c.value)) << c.text;
  }
  // Beyond 19 significant digits the result stays within the type's precision.
  EXPECT_NEAR(Read("123456789012345678901234.5678") / 123456789012345678901234.5678L, 1.0L, 1e-18L);
  // The quotient makes the tolerance relative. An absolute one of 1e-18 would accept even 0 for a
  // value near 1e-29.
  EXPECT_NEAR(Read("0.0000000000000000000000000000123") / 1.23e-29L, 1.0L, 1e-18L);
}

TEST(Decimal, RefusesWhatIsNotADecimalNumber) {
  // "+5", "1e5", "0x10", "inf" and "nan" are all accepted by the C library's strtold, so the
  // reader has to be stricter than that.
  const char* texts[] = {
      "",    "   ",  "-",     ".",   "-.",  "+5", "1e5", "1E5", "0x10", "inf",
      "nan", "12ab", "1.2.3", "1,5", "- 5", "5-", "--5", "1 2", "ł", "12\t3",
  };
  for (const char* text : texts) {
    // The object starts with 42 to show that a refused text leaves the earlier value in place.
    TxfTools x(42.0L);
    EXPECT_THROW(x.FromString(text), EConvertError) << '"' << text << '"';
    EXPECT_EQ(x.Value(), 42.0L) << text;
  }
  // Too large for the type.
  EXPECT_THROW(TxfTools().FromString("1" + std::string(5000, '0')), EConvertError);
}

TEST(Decimal, ConversionErrorNamesTheText) {
  try {
    TxfTools().FromString("12ab");
    // Without this line a call that throws nothing would let the test pass unseen.
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    // The message quotes the whole input, not just the part from which it stopped being a number.
    EXPECT_EQ(e.Message(), "'12ab' nie jest poprawną liczbą");
  }
}

// The table holds ties, near ties and long numbers. 1.005 to 2 places scales to about 100.5, goes
// up to 101 and comes back as 1.01, although the type cannot hold 1.005 exactly. The allowance for
// that error must stay small: 9999999999999999.4 is only a tenth under the half and still has to
// go down.
TEST(Decimal, RoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    int decimals;
    long double expected;
  } cases[] = {
      {"2.5", 0, 3.0L},
      {"-2.5", 0, -3.0L},
      {"0.5", 0, 1.0L},
      {"-0.5", 0, -1.0L},
      {"1.5", 0, 2.0L},
      {"3.5", 0, 4.0L},
      {"2.4999", 0, 2.0L},
      {"-2.4999", 0, -2.0L},
      {"1.005", 2, 1.01L},
      {"-1.005", 2, -1.01L},
      {"2.675", 2, 2.68L},
      {"0.015", 2, 0.02L},
      {"1.05", 1, 1.1L},
      {"4.35", 1, 4.4L},
      {"1.0049", 2, 1.0L},
      {"-0.125", 2, -0.13L},
      {"12.3456", 3, 12.346L},
      {"1234567890.5", 0, 1234567891.0L},
      {"123456789012.4999", 0, 123456789012.0L},
      {"2.49999999999999", 0, 2.0L},
      {"9999999999999999.4", 0, 9999999999999999.0L},
      {"-99999999999999.994", 2, -99999999999999.99L},
      {"7", 5, 7.0L},
      {"0.000000000000000005", 18, 5e-18L},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TxfTools().FromString(c.text).Round(c.decimals), c.expected) << c.text << " / " << c.decimals;
  }
  // Rounding to zero never gives a negative zero.
  for (const char* text : {"-0.4", "-0.004"}) {
    const long double r = TxfTools().FromString(text).Round(0);
    EXPECT_EQ(r, 0.0L);
    EXPECT_FALSE(std::signbit(r)) << text;
  }
}

TEST(Decimal, RoundsProductsThatMissTheTieByAnUlp) {
  // Quantity in thousandths times a price: the binary product lands just below the half.
  struct Case {
    long quantity, price, expected;
  } cases[] = {{1, 500, 1}, {1, 1500, 2}, {3, 1500, 5}, {2, 2750, 6}, {-3, 1500, -5}, {-2, 250, -1}};
  for (const Case& c : cases) {
    // The thousandths are multiplied first, so the binary error of 0.001L is carried into the
    // product. 3 x 1500 stands for 4.5 and must give 5; -2 x 250 stands for -0.5 and must give -1.
    const long double v = c.quantity * 0.001L * c.price;
    EXPECT_EQ(TxfTools(v).Round(0), static_cast<long double>(c.expected)) << c.quantity << " x " << c.price;
    EXPECT_EQ(FormatAmount(v), std::to_string(c.expected));
  }
}

TEST(Decimal, RefusesDecimalCountsOutOfRange) {
  // These are the nearest counts outside the accepted range of 0 to 18; other tests here use both
  // ends of that range with success.
  for (int n : {-1, 19}) {
    EXPECT_THROW(TxfTools(1.5L).Round(n), Exception) << n;
    EXPECT_THROW(FormatFixed(1.5L, n), Exception) << n;
  }
}

// Values from 1e19 up do not fit a signed 64-bit integer, yet their digits must still be exact, as
// with 2^70. -0.4 rounds to zero and loses its sign, while -0.5 becomes "-1".
TEST(Decimal, FormatAmount) {
  struct Case {
    long double value;
    const char* text;
  } cases[] = {
      {0.0L, "0"},
      {-0.0L, "0"},
      {-0.4L, "0"},
      {0.5L, "1"},
      {-0.5L, "-1"},
      {2.5L, "3"},
      {1234.49L, "1234"},
      {1e15L, "1000000000000000"},
      {-1e15L, "-1000000000000000"},
      {123456789012.5L, "123456789013"},
      {-123456789012.5L, "-123456789013"},
      {999999999999999.5L, "1000000000000000"},
      {9007199254740993.0L, "9007199254740993"},
      {1e19L, "10000000000000000000"},
      {-1e25L, "-10000000000000000000000000"},
      {0x1p70L, "1180591620717411303424"},
      {std::numeric_limits<long double>::infinity(), "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatAmount(c.value), c.text) << c.text;
}

TEST(Decimal, FormatFixed) {
  struct Case {
    const char* text;
    int decimals;
    const char* expected;
  } cases[] = {
      {"12.345", 2, "12.35"},
      {"1.005", 2, "1.01"},
      {"-1.005", 2, "-1.01"},
      {"0.05", 1, "0.1"},
      {"-0.05", 1, "-0.1"},
      {"-0.004", 2, "0.00"},
      {"0.5", 3, "0.500"},
      {"0.001", 3, "0.001"},
      {"7", 2, "7.00"},
      {"1234.5", 0, "1235"},
      {"-1000000000000000", 2, "-1000000000000000.00"},
      {"0.000000000000000001", 18, "0.000000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatFixed(Read(c.text), c.decimals), c.expected) << c.text << " / " << c.decimals;
    // The text already in the line has to survive, since AppendFixed adds to it and does not
    // replace it.
    std::string line = "PLU;";
    AppendFixed(line, Read(c.text), c.decimals);
    EXPECT_EQ(line, std::string("PLU;") + c.expected) << c.text << " / " << c.decimals;
  }
}

// A value whose scaling to the decimals leaves the range is still written exactly.
TEST(Decimal, TheLargestValuesKeepTheirDigits) {
  const long double big = std::numeric_limits<long double>::max();
  for (int decimals : {0, 2, 18}) {
    SCOPED_TRACE(decimals);
    const std::string text = FormatFixed(-big, decimals);
    // This has to stop the test on failure: with a short text the unsigned subtraction below would
    // wrap and substr would throw.
    ASSERT_GT(text.size(), 4900u);
    EXPECT_EQ(text.substr(0, 21), "-11897314953572317650");
    if (decimals > 0) {
      EXPECT_EQ(text.substr(text.size() - size_t(decimals) - 1), "." + std::string(size_t(decimals), '0'));
    }
    // One sign, 4933 digits before the point, then the point and the decimals if there are any:
    // 4937 characters for 2 decimals.
    EXPECT_EQ(text.size(), 1 + 4933 + (decimals > 0 ? size_t(decimals) + 1 : 0));
  }
}

// Whole units of a fixed point, as the records of the register take quantities and prices.
TEST(Decimal, WholeUnitsAsAppendFixedWritesThem) {
  const struct {
    long long units;
    int decimals;
    const char* text;
  } fixed[] = {{0, 3, "0.000"},          {1, 3, "0.001"},     {-1, 3, "-0.001"},   {999, 3, "0.999"},
               {1000, 3, "1.000"},       {-1001, 3, "-1.001"}, {12345, 2, "123.45"}, {-5, 2, "-0.05"},
               {42, 0, "42"},            {-42, 0, "-42"},      {7, 18, "0.000000000000000007"},
               {-9223372036854775807LL - 1, 2, "-92233720368547758.08"}};
  for (const auto& c : fixed) {
    // The longest result fills all 21 characters: a sign, 19 digits and a point, as for the lowest
    // long long with 2 decimals. WriteFixedUnits returns the end of the text, and the length comes
    // from that pointer.
    char out[21];
    EXPECT_EQ(std::string(out, static_cast<size_t>(WriteFixedUnits(out, c.units, c.decimals) - out)), c.text)
        << c.units << " " << c.decimals;
  }
  std::vector<long long> values = {INT_MAX, INT_MIN, INT_MIN + 1, 123456789};
  for (long long v = -3000; v <= 3000; v += 7) values.push_back(v);
  for (long long v : values)
    for (int decimals : {2, 3}) {
      std::string expected;
      // Dividing the units gives the amount they stand for, so 123456789 with 3 decimals must read
      // 123456.789 by both ways.
      AppendFixed(expected, static_cast<long double>(v) / (decimals == 2 ? 100.0L : 1000.0L), decimals);
      char out[21];
      EXPECT_EQ(std::string(out, static_cast<size_t>(WriteFixedUnits(out, v, decimals) - out)), expected) << v;
    }
}

}  // namespace
