/*
 * Checks the text helpers in txt and the integer set with small tables of inputs and expected
 * results. They cover trimming, letter case, reading and writing integers, splitting lines,
 * fixed-size buffers and pieces of paths. The integer readers report bad input through their
 * result or a default value, and written integers are held against both printf and IntToStr. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "runtime/IntSet.h"
#include "runtime/Text.h"

namespace {

// Control bytes go from both ends, NUL included, while 0xA0, the no-break space of Windows-1250,
// stays.
TEST(Text, TrimDropsBlanksAndControlsButNotPolishLetters) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", ""}, {" \t\r\n", ""}, {"  a b  ", "a b"}, {"\x01OK\x1F", "OK"},
               {"ąę", "ąę"}, {"\xA0x\xA0", "\xA0x\xA0"}, {std::string("\0a\0", 3), "a"}};
  for (const Case& c : cases) EXPECT_EQ(txt::Trim(c.in), c.out) << c.in;
  EXPECT_EQ(txt::TrimLeft("  a "), "a ");
  EXPECT_EQ(txt::TrimRight("  a "), "  a");
}

// 0xD7 and 0xF7 differ by 0x20 just as many letter pairs do, yet they are signs, so changing case
// by flipping that bit alone would be wrong.
TEST(Text, CaseMappingKnowsEveryPolishLetter) {
  // ą ć ę ł ń ó ś ź ż and their capitals in Windows-1250.
  const std::string lower = "ąćęłńóśźżabcz";
  const std::string upper = "ĄĆĘŁŃÓŚŹŻABCZ";
  EXPECT_EQ(txt::Upper(lower), upper);
  EXPECT_EQ(txt::Lower(upper), lower);
  // Signs without a case stay as they are.
  EXPECT_EQ(txt::Upper("\xF7\xD7\x80 1-_"), "\xF7\xD7\x80 1-_");
  // Wherever a byte has a different capital, lowering that capital must give the same byte back.
  for (int c = 0; c < 256; ++c) {
    unsigned char u = txt::UpperChar(static_cast<unsigned char>(c));
    if (u != c) {
      EXPECT_EQ(txt::LowerChar(u), c) << c;
    }
  }
}

TEST(Text, IntegersAreParsedStrictly) {
  // Blanks around the number and one sign are allowed. A value one past the limit, such as
  // 2147483648, is refused and not clipped.
  struct Case {
    const char* in;
    bool ok;
    int value;
  } cases[] = {{"45", true, 45},        {" 45 ", true, 45},          {"-7", true, -7},
               {"+7", true, 7},         {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
               {"2147483648", false, 0}, {"", false, 0},             {"  ", false, 0},
               {"-", false, 0},         {"12ab", false, 0},          {"0x1A", false, 0},
               {"1 2", false, 0},       {"1.0", false, 0},           {"ą", false, 0}};
  for (const Case& c : cases) {
    int v = 12345;
    EXPECT_EQ(txt::TryParseInt(c.in, v), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.in;
    }
    // StrToIntDef must accept exactly the same texts; -99 is in no row, so it can only be the
    // default.
    EXPECT_EQ(txt::StrToIntDef(c.in, -99), c.ok ? c.value : -99) << c.in;
  }
  int64_t big = 0;
  EXPECT_TRUE(txt::TryParseInt64("-9223372036854775808", big));
  EXPECT_FALSE(txt::TryParseInt64("9223372036854775808", big));
}

// The columns of the register's records, as printf writes them.
TEST(Text, AppendedIntegersAsPrintfWritesThem) {
  const long long values[] = {0, 7, -7, 42, -42, 999999, 1000000, -99999, 2147483647, -2147483648LL,
                              9223372036854775807LL, -9223372036854775807LL - 1};
  for (long long v : values) {
    for (size_t width : {0, 2, 4, 6, 25}) {
      for (char fill : {' ', '0'}) {
        char expected[64];
        // printf puts the zeros after the sign, so -7 in width 4 is "-007" with zeros and "  -7"
        // with spaces. A number wider than its column is written whole.
        std::snprintf(expected, sizeof expected, fill == '0' ? "%0*lld" : "%*lld", static_cast<int>(width), v);
        std::string out = "x";
        txt::AppendInt(out, v, width, fill);
        EXPECT_EQ(out, std::string("x") + expected) << v << " " << width << " '" << fill << "'";
      }
    }
    std::string plain;
    txt::AppendInt(plain, v);
    EXPECT_EQ(plain, txt::IntToStr(v));
  }
}

TEST(Text, LinesSplitAtEveryKindOfBreak) {
  using V = std::vector<std::string>;
  // A break ends a line and does not open another, so "a\r\n" is one line. CR LF counts as one
  // break, but LF CR as two, which is why "a\n\r" gives an extra empty line.
  struct Case {
    std::string in;
    V out;
  } cases[] = {{"", {}},          {"a", {"a"}},           {"a\r\n", {"a"}},
               {"a\r\nb", {"a", "b"}}, {"a\rb\nc", {"a", "b", "c"}}, {"a\n\nb", {"a", "", "b"}},
               {"\n", {""}},      {"a\r\n\r\n", {"a", ""}}, {"a\n\r", {"a", ""}}};
  for (const Case& c : cases) EXPECT_EQ(txt::SplitLines(c.in), c.out) << c.in;
}

TEST(Text, HostBuffers) {
  char buf[6];
  // Filling with x first shows that the unused rest is really zeroed: "a" must be followed by five
  // zero bytes. A longer text is cut to five characters to leave room for the final zero.
  std::memset(buf, 'x', sizeof buf);
  txt::ToBuffer(buf, sizeof buf, "abcdefgh");
  EXPECT_EQ(std::string(buf, 6), std::string("abcde\0", 6));
  txt::ToBuffer(buf, sizeof buf, "a");
  EXPECT_EQ(std::string(buf, 6), std::string("a\0\0\0\0\0", 6));
  // There is no terminating zero here, so FromBuffer has to go by the given length.
  const char raw[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(txt::FromBuffer(raw, 3), "abc");
  EXPECT_EQ(txt::FromBuffer(nullptr, 3), "");
  EXPECT_EQ(txt::Format("%s-%02d", "SP", 3), "SP-03");
}

TEST(IntSet, KeepsInsertionOrderWithoutDuplicatesUpToItsCapacity) {
  TQelSetOfIntegers set(3);
  EXPECT_TRUE(set.Add(23));
  EXPECT_TRUE(set.Add(8));
  // A refused duplicate takes up no room, so -1 still fits as the third value; 5 is then refused
  // because the set is full.
  EXPECT_FALSE(set.Add(23));
  EXPECT_TRUE(set.Add(-1));
  EXPECT_FALSE(set.Add(5));
  EXPECT_EQ(set.GetValues(), (std::vector<int>{23, 8, -1}));
  set.Clear();
  EXPECT_EQ(set.GetCount(), 0);
}

TEST(Text, PathPieces) {
  // The last separator is kept, and a drive's colon counts as one, so "C:kasa.exp" gives "C:".
  const std::pair<const char*, const char*> dirs[] = {
      {"C:\\Norv_bo\\SP01\\item2.txt", "C:\\Norv_bo\\SP01\\"}, {"D:\\K01kasa.imp", "D:\\"},
      {"C:kasa.exp", "C:"}, {"/tmp/x/kasa.exp", "/tmp/x/"}, {"kasa.exp", ""}, {"", ""}};
  for (const auto& [path, dir] : dirs) EXPECT_EQ(txt::DirectoryOf(path), dir) << path;
  // Only a backslash counts as an ending here: "/tmp/x/" gets one added, and an empty path becomes
  // a lone backslash.
  const std::pair<const char*, const char*> closed[] = {
      {"C:\\Norv_bo", "C:\\Norv_bo\\"}, {"C:\\Norv_bo\\", "C:\\Norv_bo\\"}, {"", "\\"}, {"/tmp/x/", "/tmp/x/\\"}};
  for (const auto& [dir, with] : closed) EXPECT_EQ(txt::WithBackslash(dir), with) << dir;
}

}  // namespace
