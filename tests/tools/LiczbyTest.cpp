// The decimal fields of the sales import read in place, against the general reader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "tools/Liczby.h"

namespace {

TEST(Liczby, DecimalFieldsAsFromStringReadsThemWithoutTheFirstPoint) {
  const std::string cases[] = {"     19.90", "    -1.000", "   100.000", "    1.0000", "         0",
                               "   -0.000",  "0000012345", "  12",       "1.2.3",      "12.",
                               ".5",         "123456789012345678.9",     "12345678901234567890",
                               "   -",       " - 5",       "",           "    ",       "1,5",
                               "+5",         "5e3",        "12 34",      std::string(70, ' ') + "12.5",
                               " . 5",       "5 .",        ".-5",        "-.5",        "--5",
                               "\x01 7 \t",  "7\x80",      "123456789012345678", "1234567890123456789",
                               "-0000000000000000000000012"};
  for (const std::string& text : cases) {
    std::string bezKropki = text;
    if (const size_t p = bezKropki.find('.'); p != std::string::npos) bezKropki.erase(p, 1);
    long double expected = 0;
    std::string error;
    try {
      expected = TxfTools().FromString(bezKropki).Value();
    } catch (const EConvertError& e) {
      error = e.what();
    }
    try {
      const long double got = liczby::BezPierwszejKropki(text);
      EXPECT_TRUE(error.empty()) << text;
      EXPECT_EQ(got, expected) << text;
      EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.what(), error) << text;
    }
  }
}

}  // namespace
