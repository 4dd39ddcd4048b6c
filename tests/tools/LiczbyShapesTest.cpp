// The decimal fields of the register read in place, against the general reader, for every text
// of up to five characters made of the pieces a field can hold, and for long ones around the
// limit of the short way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "tools/Liczby.h"

namespace {

// What the field is: FromString of the text without its first point, or its error.
std::string Reference(const std::string& text) {
  std::string bezKropki = text;
  if (const size_t p = bezKropki.find('.'); p != std::string::npos) bezKropki.erase(p, 1);
  try {
    const long double v = TxfTools().FromString(bezKropki).Value();
    return std::to_string(static_cast<double>(v)) + (std::signbit(v) ? " -" : " +") +
           std::to_string(static_cast<unsigned long long>(std::fabs(v) < 1e19L ? std::fabs(v) : 0));
  } catch (const EConvertError& e) {
    return e.what();
  }
}

std::string Read(const std::string& text) {
  try {
    const long double v = liczby::BezPierwszejKropki(text);
    return std::to_string(static_cast<double>(v)) + (std::signbit(v) ? " -" : " +") +
           std::to_string(static_cast<unsigned long long>(std::fabs(v) < 1e19L ? std::fabs(v) : 0));
  } catch (const EConvertError& e) {
    return e.what();
  }
}

TEST(LiczbyShapes, EveryShortTextOfTheFieldsPieces) {
  const char pieces[] = {' ', '-', '.', '0', '7', '9', 'x', '\t'};
  std::string text;
  int checked = 0;
  for (int length = 0; length <= 5; ++length) {
    int combinations = 1;
    for (int i = 0; i < length; ++i) combinations *= 8;
    for (int k = 0; k < combinations; ++k) {
      text.clear();
      for (int i = 0, c = k; i < length; ++i, c /= 8) text += pieces[c % 8];
      ASSERT_EQ(Read(text), Reference(text)) << "\"" << text << "\"";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1 + 8 + 64 + 512 + 4096 + 32768);
}

TEST(LiczbyShapes, LongDigitRunsAroundTheLimitOfTheShortWay) {
  for (int digits = 15; digits <= 21; ++digits)
    for (const char* lead : {"", "   ", "-", "  -", "0"})
      for (const char* tail : {"", " ", ".", "5 "})
        for (int point = -1; point <= digits; point += 4) {
          std::string d;
          for (int i = 0; i < digits; ++i) d += static_cast<char>('1' + i % 9);
          if (point >= 0) d.insert(static_cast<size_t>(point), ".");
          const std::string text = std::string(lead) + d + tail;
          EXPECT_EQ(Read(text), Reference(text)) << "\"" << text << "\"";
        }
}

}  // namespace
