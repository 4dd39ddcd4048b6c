// The columns of the goods records written in place, each against the general code it stands in for.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "buffers/Rgexpbuf.h"
#include "norvado/Nvaction.h"
#include "norvado/Nvpola.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "tools/Ztools.h"

namespace {

std::string General(long double grosze) {
  std::string t;
  AppendFixed(t, grosze * 0.01L, 2);
  return t;
}

TEST(Nvpola, WholeGroszeAsTheGeneralFormatterWritesThem) {
  std::vector<long double> values = {0,         -0.0L,    1,          5,          9,          10,
                                     99,        100,      101,        -1,         -5,         -99,
                                     -100,      -101,     99999999,   100000000,  -99999999,  123456789012LL,
                                     1e15L - 1, -(1e15L - 1), 999999999999999LL - 50, 562949953421311LL};
  // Every magnitude, with digits of every kind, on both sides of zero.
  uint64_t x = 88172645463325252ULL;
  for (int i = 0; i < 20000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const long long v = static_cast<long long>(x % 1000000000000000ULL) >> (x % 47);
    values.push_back(static_cast<long double>(i % 2 ? -v : v));
  }
  for (long double g : values) {
    char out[24];
    const size_t n = nvpola::CenaGroszy(g, out);
    ASSERT_GT(n, 0u) << static_cast<long long>(g);
    EXPECT_EQ(std::string(out, n), General(g)) << static_cast<long long>(g);
  }
}

TEST(Nvpola, OtherPricesAreLeftToTheGeneralFormatter) {
  const long double others[] = {0.5L,     -0.5L,    12.25L,   1234.999L, 1e15L, -1e15L, 1e300L,
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN(), 0x1p70L};
  for (long double g : others) {
    char out[24];
    EXPECT_EQ(nvpola::CenaGroszy(g, out), 0u) << static_cast<double>(g);
  }
}

int Register(std::string_view value) { return rgexp::StrToInt(value); }

// How many numbers the fast map knows; each answer, and each number it leaves to the map, checked
// against the map's own look-up.
int CheckAgainstTheMap(const std::vector<std::string>& map) {
  const nvpola::MapaLiczb fast(map, Register);
  std::vector<int> numbers = {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1, 4089, 4090, 4091, 4093, -4096};
  for (int k = -20; k <= 20; ++k) numbers.push_back(k);
  int known = 0;
  for (int k : numbers) {
    std::string value;
    bool slowAnswers = true;
    int slow = 0;
    try {
      WartoscMapy(map, txt::IntToStr(k), value);
      slow = rgexp::StrToInt(value);
    } catch (const Exception&) {
      slowAnswers = false;
    }
    int got = -12345;
    const bool answers = fast.Znajdz(k, got);
    EXPECT_EQ(answers, slowAnswers) << k;
    if (answers && slowAnswers) {
      EXPECT_EQ(got, slow) << k;
      ++known;
    }
  }
  return known;
}

TEST(Nvpola, MapNumbersAnswerWhereTheMapAnswersTheSame) {
  // First lines win, names are matched as their own texts, broken values are the map's to report.
  std::vector<std::string> map = {"1=0",  "2=255", "2=7",   "07=3",  "+5=4",    " 6=1",   "-0=9",  "x=1",
                                  "8",    "9=",    "9=2",   "10=a",  "-3=12",   "11= 13 ", "12=4=5", "13=-2",
                                  "14=99999999999"};
  // Numbers close together are found by their place: 1, 2, -3, 11 and 13.
  EXPECT_EQ(CheckAgainstTheMap(map), 5);
  map.push_back("4090=6");
  EXPECT_EQ(CheckAgainstTheMap(map), 6);
  // Numbers 4096 apart and more are searched for; the ends of int as well.
  map.push_back("4093=7");
  EXPECT_EQ(CheckAgainstTheMap(map), 7);
  map.insert(map.begin(), {"2147483647=1", "-2147483648=2"});
  EXPECT_EQ(CheckAgainstTheMap(map), 9);
  EXPECT_EQ(CheckAgainstTheMap({}), 0);
  EXPECT_EQ(CheckAgainstTheMap({"5=x"}), 0);
}

TEST(Nvpola, CodePageConversionIsPlstringByteForByte) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // Texts of every length around the eight-byte steps, with a high byte at every place.
  std::vector<std::string> texts = {"", all};
  for (size_t length = 1; length <= 19; ++length)
    for (size_t at = 0; at < length; ++at) {
      std::string t(length, 'a');
      t[at] = static_cast<char>(0xA5 + at);
      texts.push_back(t);
    }
  texts.push_back("0000000001\xFB" "CLEAR ALL PLU        Łódź żółć ĄĘŚ\r\n");
  for (int from = 0; from < 14; ++from)
    for (int to = 0; to < 14; ++to) {
      TZTools tools;
      tools.CodePageFrom = from;
      tools.CodePageTo = to;
      const nvpola::Przekodowanie table(tools);
      for (const std::string& t : texts) {
        std::string expected = t, got = t;
        tools.plstring(expected);
        table.Zamien(got);
        ASSERT_EQ(got, expected) << from << " -> " << to << " length " << t.size();
      }
    }
}

TEST(Nvpola, CodePageConversionFromAByteOn) {
  TZTools tools;
  tools.CodePageFrom = 2;
  tools.CodePageTo = 0;
  const nvpola::Przekodowanie table(tools);
  const std::string text = "Łódź\xFB 0123456789 żółć ĄĘŚ abcdefgh\r\n";
  for (size_t from = 0; from <= text.size() + 2; ++from) {
    std::string tail = from < text.size() ? text.substr(from) : std::string();
    tools.plstring(tail);
    std::string got = text;
    table.Zamien(got, from);
    EXPECT_EQ(got, text.substr(0, from) + tail) << from;
  }
}

TEST(Nvpola, CodePagesPlstringRejectsAreRejected) {
  for (auto pages : {std::pair{14, 0}, std::pair{0, 14}, std::pair{-1, 2}}) {
    TZTools tools;
    tools.CodePageFrom = pages.first;
    tools.CodePageTo = pages.second;
    EXPECT_THROW(nvpola::Przekodowanie{tools}, Exception);
  }
}

}  // namespace
