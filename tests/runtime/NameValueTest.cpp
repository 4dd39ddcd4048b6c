// Lists of name=value lines: first match wins, by bytes or regardless of letter case.
#include <gtest/gtest.h>

#include "runtime/NameValue.h"

namespace {

TEST(NameValue, LinesAndTheirParts) {
  std::string_view name, value;
  EXPECT_TRUE(nv::Split("a=b=c", name, value));
  EXPECT_EQ(name, "a");
  EXPECT_EQ(value, "b=c");
  EXPECT_TRUE(nv::Split("=x", name, value));
  EXPECT_EQ(name, "");
  EXPECT_FALSE(nv::Split("bez", name, value));
  EXPECT_EQ(nv::Name("bez"), "bez");
  EXPECT_EQ(nv::Value("bez"), "");
  EXPECT_EQ(nv::Value("k="), "");
}

TEST(NameValue, TheFirstLineOfANameWins) {
  // "Łódź" and "łódź" in Windows-1250.
  const nv::Lines lines = {"bez", "x=1", "Łódź=2", "x=3", "łódź=4"};
  struct Case {
    const char* name;
    bool caseBlind;
    int index;
  } cases[] = {{"x", false, 1},          {"X", false, -1},   {"X", true, 1},
               {"łódź", false, 4}, {"łódź", true, 2}, {"bez", false, -1}};
  for (const Case& c : cases) EXPECT_EQ(nv::IndexOfName(lines, c.name, c.caseBlind), c.index) << c.name;
  std::string v;
  EXPECT_TRUE(nv::Find(lines, "x", v));
  EXPECT_EQ(v, "1");
  EXPECT_FALSE(nv::Find(lines, "y", v));
  EXPECT_EQ(nv::Index(lines).at("x"), "1");
  EXPECT_EQ(nv::Index(lines).count("bez"), 0u);
}

TEST(NameValue, SettingReplacesAppendsOrRemoves) {
  nv::Lines lines = {"A=1", "b=2"};
  nv::SetValue(lines, "a", "5", true);
  nv::SetValue(lines, "c", "3", true);
  nv::SetValue(lines, "b", "", true);
  nv::SetValue(lines, "A", "6");
  // The line takes the name as given; a look-up by bytes does not find "a" for "A".
  EXPECT_EQ(lines, (nv::Lines{"a=5", "c=3", "A=6"}));
}

}  // namespace
