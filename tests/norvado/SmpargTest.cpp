// The moment of a receipt line as its 17 digits, also for fields no real moment has.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "norvado/Smparg.h"

TEST(SMMoment, TextAsPrintfWritesItsFields) {
  const SMMoment cases[] = {{2024, 3, 1, 8, 5},  {0, 0, 0, 0, 0},     {9999, 99, 99, 99, 99}, {10000, 1, 1, 0, 0},
                            {-1, 3, 1, 8, 5},    {2024, -3, 1, 8, 5}, {2024, 3, 1, 8, 100},   {-2147483647 - 1, 0, 0, 0, 0},
                            {12, 3, 4, 5, 6}};
  for (const SMMoment& m : cases) {
    char expected[80];
    std::snprintf(expected, sizeof expected, "%04d%02d%02d%02d%02d00000", m.rok, m.miesiac, m.dzien, m.godzina,
                  m.minuta);
    EXPECT_EQ(m.Tekst(), expected);
    std::string appended = "x";
    m.Dopisz(appended);
    EXPECT_EQ(appended, std::string("x") + expected);
  }
}
