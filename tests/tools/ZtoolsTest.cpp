#include "tools/Ztools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using Bytes = std::vector<unsigned char>;

// The Polish letters of each row, columns Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź. Rows 0 to 2 are
// the published CP852, Mazovia and Windows-1250 tables.
const unsigned char kRows[14][18] = {
    {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D, 0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB},
    {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0, 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6},
    {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F, 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x87, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x91, 0x90},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8},
    {0x80, 0x82, 0x84, 0x8B, 0x8D, 0x8E, 0x92, 0x97, 0x99, 0xA0, 0xA2, 0xA4, 0xAB, 0xAD, 0xAE, 0xB2, 0xB7, 0xB9},
    {0x41, 0x43, 0x45, 0x4C, 0x4E, 0x4F, 0x53, 0x5A, 0x5A, 0x61, 0x63, 0x65, 0x6C, 0x6E, 0x6F, 0x73, 0x7A, 0x7A},
    {0xC0, 0xC3, 0xC6, 0xCC, 0xCE, 0xD0, 0xD5, 0xDD, 0xDC, 0xE0, 0xE3, 0xE6, 0xEC, 0xEE, 0xF0, 0xF5, 0xFD, 0xFC},
    {0x79, 0x78, 0x7A, 0x6C, 0x4E, 0x74, 0x53, 0x5A, 0x5A, 0x79, 0x78, 0x7A, 0x6C, 0x4E, 0x74, 0x53, 0x5A, 0x5A},
    {0x79, 0x78, 0x7A, 0x6C, 0x7B, 0x74, 0x7C, 0x7D, 0x7E, 0x79, 0x78, 0x7A, 0x6C, 0x7B, 0x74, 0x7C, 0x7D, 0x7E},
    {0x02, 0x01, 0x03, 0xF8, 0x04, 0x99, 0x05, 0x06, 0x06, 0x02, 0x01, 0x03, 0xF8, 0x04, 0x99, 0x05, 0x06, 0x06},
    {0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD4, 0xD3, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCB, 0xCA},
    {0x7B, 0x7D, 0x7F, 0x81, 0x83, 0x85, 0x87, 0x8B, 0x89, 0x7C, 0x7E, 0x80, 0x82, 0x84, 0x86, 0x88, 0x8C, 0x8A},
    {0xB8, 0xB9, 0x7D, 0xBA, 0xC0, 0xB6, 0xBB, 0xBF, 0xBC, 0xB8, 0xB9, 0x7D, 0xBA, 0xC0, 0xB6, 0xBB, 0xBF, 0xBC},
};

std::string RowText(int row) { return std::string(reinterpret_cast<const char*>(kRows[row]), 18); }

std::string Hex(const std::string& s) {
  static const char d[] = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : s) r += std::string{d[c >> 4], d[c & 15], ' '};
  return r;
}

std::string Convert(int from, int to, std::string text) {
  TZTools t;
  t.CodePageFrom = from;
  t.CodePageTo = to;
  const std::string& converted = t.plstring(text);
  EXPECT_EQ(&converted, &text) << "the argument is changed and returned";
  return text;
}

// ---- Polish letters ----

TEST(Ztools, PolishLetterRowsHoldTheirCharacterSets) {
  // The source is compiled to Windows-1250, so this literal checks row 2 independently.
  EXPECT_EQ(Hex(RowText(2)), Hex("ĄĆĘŁŃÓŚŻŹąćęłńóśżź"));
  for (int row = 0; row < 14; ++row)
    EXPECT_EQ(Hex(Convert(2, row, "ĄĆĘŁŃÓŚŻŹąćęłńóśżź")), Hex(RowText(row))) << "row " << row;
}

TEST(Ztools, PlstringFollowsTheFirstMatchingColumnForEveryPairAndByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  for (int from = 0; from < 14; ++from) {
    for (int to = 0; to < 14; ++to) {
      std::string expected = all;
      for (char& c : expected)
        for (int col = 0; col < 18; ++col)
          if (kRows[from][col] == static_cast<unsigned char>(c)) {
            c = static_cast<char>(kRows[to][col]);
            break;
          }
      EXPECT_EQ(Hex(Convert(from, to, all)), Hex(expected)) << from << " -> " << to;
    }
  }
}

TEST(Ztools, PlstringExamples) {
  struct Case {
    int from, to;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {2, 0, "Łó\x64ź", "\x9D\xA2\x64\xAB"},  // Łódź
      {2, 0, "Zażółć gęślą jaźń, ŁÓDŹ",
       "\x5a\x61\xbe\xa2\x88\x86\x20\x67\xa9\x98\x6c\xa5\x20\x6a\x61\xab\xe4\x2c\x20\x9d\xe0\x44\x8d"},
      {6, 2, "Zz", "Żż"},
      {6, 2, "ACELNOS acelnos", "ĄĆĘŁŃÓŚ ąćęłńóś"},
      {2, 6, "Żółć źle", "Zolc zle"},
      {8, 2, "\x79\x59", "Ą\x59"},
      {2, 2, "Łódź \x80\xFF", "Łódź \x80\xFF"},
      {2, 0, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Hex(Convert(c.from, c.to, c.in)), Hex(c.out)) << c.in;
}

TEST(Ztools, Windows1250ToCp852AndBackIsUnchanged) {
  const std::string text = "Pchnąć w tę łódź jeża lub ośm skrzyń fig. ZAŻÓŁĆ GĘŚLĄ JAŹŃ 0123 ~!@#$%^&*()\r\n";
  TZTools t;
  t.CodePageFrom = 2;
  t.CodePageTo = 0;
  std::string s = text;
  t.plstring(s);
  EXPECT_NE(s, text);
  t.CodePageFrom = 0;
  t.CodePageTo = 2;
  t.plstring(s);
  EXPECT_EQ(s, text);
}

TEST(Ztools, PlstringRefusesRowsOutsideTheTable) {
  const std::vector<std::pair<int, int>> bad = {{14, 2}, {2, 14}, {-1, 0}, {0, -1}, {INT_MAX, INT_MIN}};
  for (const auto& [from, to] : bad) {
    TZTools t;
    t.CodePageFrom = from;
    t.CodePageTo = to;
    std::string s = "Łódź";
    EXPECT_THROW(t.plstring(s), Exception) << from << " -> " << to;
    EXPECT_EQ(s, "Łódź");
  }
}

// ---- VAT, texts, numbers ----

TEST(Ztools, VatTexts) {
  TZTools t;
  const std::vector<std::pair<int, std::string>> rates = {{-1, "zw"}, {0, "0"}, {8, "8"}, {22, "22"}, {-2, "-2"}};
  for (const auto& [rate, text] : rates) {
    EXPECT_EQ(t.Vat2Str(rate), text);
    EXPECT_EQ(t.Str2Vat(text), rate);
  }
  for (const char* bad : {"ZW", "Zw", "zw ", "", "22%", "2.5", "abc", "99999999999"})
    EXPECT_THROW(t.Str2Vat(bad), EConvertError) << bad;
}

TEST(Ztools, CopyTill) {
  struct Case {
    std::string source, stops;
    int start;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"AB;CD", ";,", 1, "AB"}, {"AB;CD", ";,", 4, "CD"}, {"AB,CD;EF", ";,", 4, "CD"}, {"AB;CD", ";", 3, ""},
      {"ABC", ";", 1, "ABC"},   {"AB;", "", 1, "AB;"},   {"AB", ";", 3, ""},          {"AB", ";", 100, ""},
      {"AB;C", ";", 0, "AB"},   {"AB;C", ";", -7, "AB"},
  };
  TZTools t;
  for (const Case& c : cases) {
    std::string out = "old";
    EXPECT_EQ(t.CopyTill(c.source, out, c.stops, c.start), c.out) << c.source << " from " << c.start;
    EXPECT_EQ(out, c.out);
  }
}

TEST(Ztools, StrMax) {
  struct Case {
    std::string value;
    int max;
    bool dots;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"abcdefgh", 6, true, "abc..."}, {"abcd", 6, true, "abcd"},       {"abcdefgh", 3, true, "abc"},
      {"abcdefgh", 4, true, "a..."},   {"abcdefgh", 6, false, "abcdef"}, {"abcdef", 6, true, "abcdef"},
      {"abc", 0, true, ""},            {"abc", -1, true, ""},
  };
  TZTools t;
  for (const Case& c : cases) {
    const std::string before = c.value;
    EXPECT_EQ(t.StrMax(c.value, c.max, c.dots), c.result) << c.value << " " << c.max;
    EXPECT_EQ(c.value, before);
  }
}

TEST(Ztools, StrSize) {
  using J = TZTools::e_just;
  struct Case {
    std::string value;
    int size;
    char fill;
    J pad, cut;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"12", 5, '0', TZTools::just_right, TZTools::just_left, "00012"},
      {"1234567", 5, '0', TZTools::just_right, TZTools::just_left, "12345"},
      {"1234567", 5, '0', TZTools::just_right, TZTools::just_right, "34567"},
      {"12", 5, ' ', TZTools::just_left, TZTools::just_left, "12   "},
      {"12345", 5, '*', TZTools::just_left, TZTools::just_right, "12345"},
      {"", 3, '-', TZTools::just_right, TZTools::just_right, "---"},
      {"abc", 0, ' ', TZTools::just_right, TZTools::just_right, ""},
      {"abc", -3, ' ', TZTools::just_right, TZTools::just_right, ""},
      {"abc", -3, ' ', TZTools::just_right, TZTools::just_left, ""},
      {"", INT_MIN, ' ', TZTools::just_left, TZTools::just_right, ""},
  };
  TZTools t;
  for (const Case& c : cases) {
    std::string value = c.value;
    EXPECT_EQ(t.StrSize(value, c.size, c.fill, c.pad, c.cut), c.result) << c.value << " " << c.size;
    EXPECT_EQ(value, c.result) << "changed in place";
  }
}

TEST(Ztools, Str2Int) {
  struct Case {
    std::string number;
    unsigned decimals;
    int result;
  };
  const std::vector<Case> cases = {
      {"12.34", 2, 1234},
      {"12.345", 2, 1235},
      {"-12.345", 2, -1235},
      {"1.005", 2, 101},
      {"0.5", 0, 1},
      {"-0.5", 0, -1},
      {"7", 3, 7000},
      {" 2147483647 ", 0, INT_MAX},
      {"-2147483648", 0, INT_MIN},
      {"0.0000000000000000000000000000001", 31, 1},
      {"0", 4000000000u, 0},
  };
  TZTools t;
  for (const Case& c : cases) EXPECT_EQ(t.Str2Int(c.number, c.decimals), c.result) << c.number;
  const std::vector<std::pair<std::string, unsigned>> bad = {
      {"abc", 0}, {"", 0}, {"12,5", 1}, {"1e3", 0}, {"2147483648", 0}, {"-2147483649", 0}, {"1", 10}, {"1", 4000000000u},
  };
  for (const auto& [number, decimals] : bad) EXPECT_THROW(t.Str2Int(number, decimals), EConvertError) << number;
}

TEST(Ztools, Ean13CheckDigit) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"590123412345", "5901234123457"},
      {"5901234123450", "5901234123457"},   // a wrong check digit is mended
      {"4006381333931", "4006381333931"},
      {"978-0-306-40615-7", "9780306406157"},
      {"123456-", "1234560000005"},         // short codes are padded on the right
      {"", "0000000000000"},
      {"59012341234578", "5901234123457"},  // 14 digits: the first 12 count
      {" 8711253 00120 x", "8711253001202"},
      {"abc", "0000000000000"},
  };
  TZTools t;
  for (const auto& [in, out] : cases) {
    std::string code = in;
    t.KorygujCyfreKontrolnaEAN13(code);
    EXPECT_EQ(code, out) << in;
  }
}

// ---- digits and bytes ----

TEST(Ztools, RawDigitBuffersWriteExactlyTheirLength) {
  TZTools t;
  const unsigned char in[] = {0x00, 0x1F, 0xA5, 0xFF};
  char out[10];
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(t.Bin2Hex(in, out, 4), 8);
  EXPECT_EQ(std::string(out, 10), "001FA5FF##");
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(t.Bin2Dec(in, out, 4), 8);
  EXPECT_EQ(std::string(out, 10), "001?:5??##");
  std::fill(std::begin(out), std::end(out), '#');
  EXPECT_EQ(t.Bin2Hex(in, out, 0), 0);
  EXPECT_EQ(t.Bin2Hex(in, out, -5), 0);
  EXPECT_EQ(t.Bin2Dec(in, out, -5), 0);
  EXPECT_EQ(std::string(out, 10), "##########");

  unsigned char bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  t.Hex2Bin("A5ff01", bytes, 3);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0xA5, 0xFF, 0x01, 0xEE}));
  t.Dec2Bin("1299", bytes, 2);
  EXPECT_EQ(Bytes(bytes, bytes + 4), (Bytes{0x12, 0x99, 0x01, 0xEE}));
  t.Hex2Bin("00", bytes, -1);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_THROW(t.Hex2Bin("12ZZ", bytes, 2), EConvertError);
  EXPECT_EQ(bytes[2], 0x01) << "nothing past the count";
}

TEST(Ztools, DigitTexts) {
  TZTools t;
  struct Case {
    std::string digits, bytes;
  };
  const std::vector<Case> hex = {{"", ""}, {"001FA5FF", std::string("\x00\x1F\xA5\xFF", 4)}, {"a5Ff", "\xA5\xFF"}};
  for (const Case& c : hex) {
    EXPECT_EQ(t.Hex2Bin(c.digits), c.bytes) << c.digits;
    EXPECT_EQ(t.Dec2Bin(c.digits), c.bytes) << c.digits;
  }
  for (const char* bad : {"1", "ABC", "G1", "1 ", "0x", "-1", "12ł4"})
    EXPECT_THROW(t.Hex2Bin(bad), EConvertError) << bad;

  const std::vector<std::pair<std::string, unsigned char>> dec = {{"12", 0x12}, {"99", 0x99}, {"00", 0x00}, {":;", 0xAB}, {"??", 0xFF}};
  for (const auto& [two, byte] : dec) EXPECT_EQ(t.Dec2BinDigit(two.c_str()), byte) << two;
  for (const char* bad : {"A1", "1/", " 1", "1@"}) EXPECT_THROW(t.Dec2BinDigit(bad), EConvertError) << bad;
  for (const char* bad : {"G0", "0g", "  "}) EXPECT_THROW(t.Hex2BinDigit(bad), EConvertError) << bad;

  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(t.Hex2Bin(t.Bin2Hex(all)), all);
  const std::string dec256 = t.Bin2Dec(all);
  ASSERT_EQ(dec256.size(), 512u);
  for (size_t i = 0; i < 256; ++i) EXPECT_EQ(t.Dec2BinDigit(dec256.c_str() + 2 * i), i) << i;
}

// ---- files ----

class ZtoolsFiles : public ::testing::Test {
 protected:
  std::string P(const std::string& name) const { return dir.Path(name); }
  std::string Message(const std::function<void()>& f) {
    try {
      f();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "(no exception)";
  }
  TempDir dir;
  FakeClock clock;  // 2026-12-18 12:00
  TZTools t;
};

TEST_F(ZtoolsFiles, BufToFileAndBufToAppendFile) {
  struct Case {
    std::string name;
    bool exists;
    std::string before, buffer, afterWrite, afterAppend;
  };
  const std::string binary("a\0\r\n\xFF", 5);
  const std::vector<Case> cases = {
      {"absent", false, "", "abc", "abc", "abc"},
      {"longer old content", true, "old content", "new", "new", "old contentnew"},
      {"empty buffer", true, "old", "", "", "old"},
      {"bytes unchanged", true, "x", binary, binary, "x" + binary},
  };
  for (const Case& c : cases) {
    if (c.exists) dir.Write("w.txt", c.before);
    if (c.exists) dir.Write("a.txt", c.before);
    t.BufToFile(c.buffer, P("w.txt"));
    t.BufToAppendFile(c.buffer, P("a.txt"));
    EXPECT_EQ(dir.Read("w.txt"), c.afterWrite) << c.name;
    EXPECT_EQ(dir.Read("a.txt"), c.afterAppend) << c.name;
    platform::RemoveFile(P("w.txt"));
    platform::RemoveFile(P("a.txt"));
  }
}

TEST_F(ZtoolsFiles, WritingWhereNoFileCanBe) {
  dir.Write("plain.txt", "keep");
  ASSERT_TRUE(platform::ForceDirectories(P("folder")));
  for (const std::string& path : {P("plain.txt") + "\\sub.txt", P("folder"), P("missing") + "\\f.txt"}) {
    const std::string expected = "Nie można otworzyć pliku \"" + path + "\"";
    EXPECT_EQ(Message([&] { t.BufToFile("x", path); }), expected);
    EXPECT_EQ(Message([&] { t.BufToAppendFile("x", path); }), expected);
  }
  EXPECT_EQ(dir.Read("plain.txt"), "keep");
  EXPECT_TRUE(platform::DirectoryExists(P("folder")));
}

TEST_F(ZtoolsFiles, RenFile) {
  struct Case {
    std::string name;
    bool source, target, targetIsFolder, fails;
  };
  const std::vector<Case> cases = {
      {"onto an existing file", true, true, false, false},
      {"onto a free name", true, false, false, false},
      {"missing source keeps the target", false, true, false, true},
      {"missing source, no target", false, false, false, true},
      {"onto a folder", true, false, true, true},
  };
  for (const Case& c : cases) {
    TempDir d;
    const std::string from = d.Path("old.txt"), to = d.Path("new.txt");
    if (c.source) d.Write("old.txt", "new content");
    if (c.target) d.Write("new.txt", "old content");
    if (c.targetIsFolder) {
      ASSERT_TRUE(platform::ForceDirectories(to));
    }
    if (!c.fails) {
      EXPECT_NO_THROW(t.RenFile(from, to)) << c.name;
      EXPECT_EQ(d.Read("new.txt"), "new content") << c.name;
      EXPECT_FALSE(d.Exists("old.txt")) << c.name;
    } else {
      EXPECT_EQ(Message([&] { t.RenFile(from, to); }), "Błąd zmiany nazwy pliku" + to) << c.name;
      EXPECT_EQ(platform::FileExists(from), c.source) << c.name;
      if (c.source) {
        EXPECT_EQ(d.Read("old.txt"), "new content") << c.name;
      }
      EXPECT_EQ(platform::FileExists(to), c.target) << c.name;
      if (c.target) {
        EXPECT_EQ(d.Read("new.txt"), "old content") << c.name;
      }
      EXPECT_EQ(platform::DirectoryExists(to), c.targetIsFolder) << c.name;
    }
  }
}

TEST_F(ZtoolsFiles, BufToFileExPublishesWholeFilesAndIgnoresStaleTemporaries) {
  struct Case {
    std::string name;
    bool append;
    bool finalExists;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"replace", false, true, "fresh\r\n"},
      {"replace, no final file", false, false, "fresh\r\n"},
      {"append", true, true, "old line\r\nfresh\r\n"},
      {"append, no final file", true, false, "fresh\r\n"},
  };
  for (const Case& c : cases) {
    TempDir d;
    if (c.finalExists) d.Write("item2.txt", "old line\r\n");
    d.Write("item2.tmp", "STALE STALE STALE STALE STALE\r\n");
    t.BufToFileEx("fresh\r\n", d.Path("item2.txt"), d.Path("item2.tmp"), c.append);
    EXPECT_EQ(d.Read("item2.txt"), c.expected) << c.name;
    EXPECT_FALSE(d.Exists("item2.tmp")) << c.name;
  }
}

TEST_F(ZtoolsFiles, BufToFileExFailuresLeaveTheOldFile) {
  for (bool append : {false, true}) {
    TempDir d;
    d.Write("f.txt", "old\r\n");
    d.Write("plain", "x");
    const std::string temp = d.Path("plain") + "\\f.tmp";
    EXPECT_EQ(Message([&] { t.BufToFileEx("new", d.Path("f.txt"), temp, append); }),
              "Nie można otworzyć pliku \"" + temp + "\"")
        << append;
    EXPECT_EQ(d.Read("f.txt"), "old\r\n") << append;

    // The final name is taken by a folder: the move fails and the temporary file is discarded.
    ASSERT_TRUE(platform::ForceDirectories(d.Path("folder.txt")));
    EXPECT_EQ(Message([&] { t.BufToFileEx("new", d.Path("folder.txt"), d.Path("folder.tmp"), append); }),
              "Błąd zmiany nazwy pliku" + d.Path("folder.txt"))
        << append;
    EXPECT_FALSE(d.Exists("folder.tmp")) << append;
    EXPECT_TRUE(platform::DirectoryExists(d.Path("folder.txt")));
  }
  // An append to a file the system cannot look at stops: taken for absent, the file would be
  // replaced by the new bytes alone.
  struct CannotTell : platform::FileFaults {
    CannotTell() : previous(platform::SetFileFaults(this)) {}
    ~CannotTell() override { platform::SetFileFaults(previous); }
    bool Fails(platform::FileStep step, const std::string&) override { return step == platform::FileStep::Query; }
    platform::FileFaults* previous;
  };
  TempDir d;
  d.Write("f.txt", "old\r\n");
  std::string message;
  {
    CannotTell faults;
    message = Message([&] { t.BufToFileEx("new", d.Path("f.txt"), d.Path("f.tmp"), true); });
  }
  EXPECT_EQ(message, "Nie można sprawdzić, czy istnieje plik \"" + d.Path("f.txt") + "\"");
  EXPECT_EQ(d.Files(), std::vector<std::string>{"f.txt"});
  EXPECT_EQ(d.Read("f.txt"), "old\r\n");
}

TEST_F(ZtoolsFiles, IsFile) {
  dir.Write("a.txt", "x");
  dir.Write("b.dat", "");
  ASSERT_TRUE(platform::ForceDirectories(P("sub.txt")));
  const std::vector<std::pair<std::string, bool>> cases = {
      {P("a.txt"), true},       {P("b.dat"), true},  {P("missing.txt"), false}, {P("sub.txt"), false},
      {P("*.txt"), true},       {P("?.dat"), true},  {P("*.xyz"), false},       {P("s*"), false},
      {P("nowhere\\a.txt"), false}, {"", false},
  };
  for (const auto& [path, result] : cases) EXPECT_EQ(t.IsFile(path), result) << path;
}

TEST_F(ZtoolsFiles, SaveListToFile) {
  t.SaveListToFile(nullptr, P("none.txt"));
  EXPECT_FALSE(dir.Exists("none.txt"));

  dir.Write("list.txt", "a much longer old content that must not survive\r\n");
  const std::vector<std::string> list = {"a", "", "żółw"};
  t.SaveListToFile(&list, P("list.txt"));
  EXPECT_EQ(dir.Read("list.txt"), "a\r\n\r\nżółw\r\n");

  // Failures are swallowed.
  dir.Write("plain", "x");
  ASSERT_TRUE(platform::ForceDirectories(P("folder")));
  EXPECT_NO_THROW(t.SaveListToFile(&list, P("plain") + "\\l.txt"));
  EXPECT_NO_THROW(t.SaveListToFile(&list, P("folder")));
  EXPECT_TRUE(platform::DirectoryExists(P("folder")));
}

TEST_F(ZtoolsFiles, ArchiveFile) {
  const std::string exportHeader = "\r\n----------- [EKSPORT WYKONANY DNIA: 2026-12-18 12:00] ------------\r\n";
  const std::string importHeader = "\r\n------------ [IMPORT WYKONANY DNIA: 2026-12-18 12:00] ------------\r\n";
  struct Case {
    std::string name;
    bool sourceExists;
    std::string source;
    bool isExport;
    int kind;
    bool header;
    std::string extra, expected;
  };
  const std::string binary("\x00\xFFł", 3);
  const std::vector<Case> cases = {
      {"export, no kind line", true, "L1\r\nL2\r\n", true, -1, true, "", exportHeader + "L1\r\nL2\r\n"},
      {"export, kind 0", true, "L1\r\n", true, 0, true, "", exportHeader + "OTWARTA ZM. FISK.\r\nL1\r\n"},
      {"export, kind 1", true, "L1\r\n", true, 1, true, "", exportHeader + "ZAMKNIETA ZM. FISK.\r\nL1\r\n"},
      {"export, kind 2", true, "L1\r\n", true, 2, true, "", exportHeader + "WSZYSTKIE\r\nL1\r\n"},
      {"export, kind 3", true, "L1\r\n", true, 3, true, "", exportHeader + "ZMIANA LISTY\r\nL1\r\n"},
      {"export, kind 4", true, "L1\r\n", true, 4, true, "", exportHeader + "L1\r\n"},
      {"import ignores the kind", true, "L1\r\n", false, 2, true, "", importHeader + "L1\r\n"},
      {"import with extra", true, "L1\r\n", false, -1, true, "EXTRA", importHeader + "EXTRA\r\nL1\r\n"},
      {"no header, no extra", true, "L1\r\nL2", false, -1, false, "", "L1\r\nL2\r\n"},
      {"extra without header", true, "L1\r\n", true, 0, false, "EXTRA", "EXTRA\r\nL1\r\n"},
      {"empty source", true, "", true, -1, true, "", exportHeader},
      {"empty last line", true, "L1\r\n\r\n", false, -1, false, "", "L1\r\n\r\n"},
      {"lone cr and lf stay", true, "a\nb\rc", false, -1, false, "", "a\nb\rc\r\n"},
      {"bytes unchanged", true, binary, false, -1, false, "", binary + "\r\n"},
      {"missing source", false, "", true, -1, true, "EXTRA", ""},
  };
  for (const Case& c : cases) {
    for (bool archiveExists : {false, true}) {
      TempDir d;
      if (c.sourceExists) d.Write("kasa.exp", c.source);
      if (archiveExists) d.Write("ARCH2.EXP", "earlier\r\n");
      t.ArchiveFile(d.Path("kasa.exp"), d.Path("ARCH2.EXP"), c.isExport, c.kind, c.header, c.extra);
      if (!c.sourceExists && !archiveExists) {
        EXPECT_FALSE(d.Exists("ARCH2.EXP")) << c.name;
      } else {
        EXPECT_EQ(d.Read("ARCH2.EXP"), (archiveExists ? "earlier\r\n" : "") + c.expected)
            << c.name << (archiveExists ? ", appended" : "");
      }
      if (c.sourceExists) {
        EXPECT_EQ(d.Read("kasa.exp"), c.source) << c.name;
      }
    }
  }
}

TEST_F(ZtoolsFiles, ArchiveFileIntoAnUnwritablePath) {
  dir.Write("kasa.exp", "L1\r\n");
  dir.Write("plain", "x");
  const std::string archive = P("plain") + "\\ARCH2.EXP";
  EXPECT_EQ(Message([&] { t.ArchiveFile(P("kasa.exp"), archive, true, -1, true, ""); }),
            "Nie można otworzyć pliku \"" + archive + "\"");
  EXPECT_EQ(dir.Read("kasa.exp"), "L1\r\n");
}

// An import's entry goes in whole or not at all, and the archive, however large, is never read
// back or copied for it.
TEST_F(ZtoolsFiles, ArchiveImportExAddsWholeEntriesOnly) {
  struct Steps : NthStepFails {
    bool Fails(platform::FileStep step, const std::string& path) override {
      if (!paused && step == platform::FileStep::Read && path.find("arch1.imp") != std::string::npos) ++archiveReads;
      return NthStepFails::Fails(step, path);
    }
    int archiveReads = 0;
  };
  const std::string old = "stare wpisy\r\n";
  const auto run = [&](int failAt, int* steps, int* archiveReads) {
    TempDir d;
    d.Write("arch1.imp", old);
    d.Write("a.txt", "A1\r\nA2");
    d.Write("b.txt", "B1\r\n");
    Steps faults;
    faults.failAt = failAt;
    faults.paused = false;
    std::string message;
    try {
      t.ArchiveImportEx({d.Path("a.txt"), d.Path("brak.txt"), d.Path("b.txt")}, d.Path("arch1.imp"), "\r\n[zlecenie]");
    } catch (const Exception& e) {
      message = e.Message();
    }
    faults.paused = true;
    if (steps) *steps = faults.count;
    if (archiveReads) *archiveReads = faults.archiveReads;
    EXPECT_EQ(d.Files(), (std::vector<std::string>{"a.txt", "arch1.imp", "b.txt"})) << failAt;
    return std::make_pair(message, d.Read("arch1.imp"));
  };
  int steps = 0, archiveReads = -1;
  const auto clean = run(0, &steps, &archiveReads);
  const std::string header = "\r\n------------ [IMPORT WYKONANY DNIA: 2026-12-18 12:00] ------------\r\n";
  EXPECT_EQ(clean.first, "");
  EXPECT_EQ(clean.second, old + "\r\n[zlecenie]" + header + "A1\r\nA2\r\n" + header + "B1\r\n");
  EXPECT_EQ(archiveReads, 0);
  ASSERT_GT(steps, 5);
  for (int n = 1; n <= steps; ++n) {
    const auto [message, archive] = run(n, nullptr, nullptr);
    EXPECT_TRUE(archive == old || archive == clean.second) << "step " << n << ": " << archive;
    // A failure the caller hears of leaves no entry: the caller's retry writes it again.
    if (!message.empty()) {
      EXPECT_EQ(archive, old) << "step " << n << ": " << message;
    }
    // Only a failure with the entry whole may pass unnoticed: a query of a source that is there
    // anyway, say.
    if (archive == old && message.empty()) ADD_FAILURE() << "step " << n << " lost the entry without a word";
  }
}

// A source the system cannot tell of is no missing source: its entry would be left out unsaid.
TEST_F(ZtoolsFiles, ArchiveImportExOfASourceThatCannotBeToldOfStops) {
  const std::string old = "stare wpisy\r\n";
  dir.Write("a.txt", "A1\r\n");
  const std::vector<std::string> sources = {P("a.txt"), P("brak.txt")};
  for (const std::string& unknown : sources) {
    SCOPED_TRACE(unknown);
    dir.Write("arch1.imp", old);
    NthStepFails faults;
    faults.onlyName = unknown.substr(unknown.find_last_of("\\/") + 1);
    faults.onlyStep = platform::FileStep::Query;
    faults.failAt = 1;
    faults.paused = false;
    EXPECT_EQ(Message([&] { t.ArchiveImportEx(sources, P("arch1.imp"), "\r\n[zlecenie]"); }),
              "Nie można sprawdzić, czy istnieje plik \"" + unknown + "\"");
    EXPECT_EQ(dir.Read("arch1.imp"), old);
  }
#if !defined(_WIN32)
  // The same from the system itself: a link that leads to itself cannot be looked at.
  dir.Write("arch1.imp", old);
  ASSERT_EQ(::symlink("petla.txt", platform::NativePath(P("petla.txt")).c_str()), 0);
  EXPECT_EQ(Message([&] { t.ArchiveImportEx({P("a.txt"), P("petla.txt")}, P("arch1.imp"), ""); }),
            "Nie można sprawdzić, czy istnieje plik \"" + P("petla.txt") + "\"");
  EXPECT_EQ(dir.Read("arch1.imp"), old);
#endif
}

// A failed close has closed the archive already; the entry still goes, and the retry that follows
// leaves the archive with it once.
TEST_F(ZtoolsFiles, ArchiveImportExWhoseCloseFailsLeavesNoEntry) {
  const std::string old = "stare wpisy\r\n";
  dir.Write("arch1.imp", old);
  dir.Write("kasa.imp", "K1\r\n");
  {
    NthStepFails faults;
    faults.onlyName = "arch1.imp";
    faults.onlyStep = platform::FileStep::Close;
    faults.failAt = 1;
    faults.paused = false;
    EXPECT_EQ(Message([&] { t.ArchiveImportEx({P("kasa.imp")}, P("arch1.imp"), ""); }),
              "Błąd zamknięcia pliku \"" + P("arch1.imp") + "\"");
    EXPECT_EQ(faults.failed, "close arch1.imp");
  }
  EXPECT_EQ(dir.Read("arch1.imp"), old);
  t.ArchiveImportEx({P("kasa.imp")}, P("arch1.imp"), "");
  EXPECT_EQ(dir.Read("arch1.imp"),
            old + "\r\n------------ [IMPORT WYKONANY DNIA: 2026-12-18 12:00] ------------\r\nK1\r\n");
}

TEST_F(ZtoolsFiles, ArchiveFileUpdateFileNames) {
  struct Case {
    std::string name, target;
    std::vector<std::string> before, after;
  };
  const std::vector<Case> cases = {
      {"shift up, highest first",
       "arch.imp",
       {"arch.imp", "arch_0001.imp", "arch_0002.imp", "arch_0001.txt", "arch_abcd.imp", "arch_s_0001.imp"},
       {"arch.imp", "arch_0001.txt", "arch_0002.imp", "arch_0003.imp", "arch_abcd.imp", "arch_s_0001.imp"}},
      {"a base with an underscore never rotates", "arch_s.imp", {"arch_s_0001.imp"}, {"arch_s_0001.imp"}},
      {"9999 becomes 10000", "arch.imp", {"arch_9999.imp"}, {"arch_10000.imp"}},
      {"10000 reads as 1000", "arch.imp", {"arch_10000.imp"}, {"arch_1001.imp"}},
      {"a taken name is left alone", "arch.imp", {"arch_9999.imp", "arch_10000.imp"},
       {"arch_1001.imp", "arch_9999.imp"}},
      {"nothing to rotate", "arch.imp", {"arch.imp"}, {"arch.imp"}},
  };
  for (const Case& c : cases) {
    TempDir d;
    for (const std::string& f : c.before) d.Write(f, f);
    t.ArchiveFileUpdateFileNames(d.Path(c.target));
    EXPECT_EQ(d.Files(), c.after) << c.name;
  }
  // Contents travel with their names; a refused rename overwrites nothing.
  TempDir d;
  d.Write("arch_0001.imp", "one");
  d.Write("arch_0002.imp", "two");
  d.Write("arch_9999.imp", "9999");
  d.Write("arch_10000.imp", "10000");
  t.ArchiveFileUpdateFileNames(d.Path("arch.imp"));
  EXPECT_EQ(d.Read("arch_0002.imp"), "one");
  EXPECT_EQ(d.Read("arch_0003.imp"), "two");
  EXPECT_EQ(d.Read("arch_9999.imp"), "9999");
  EXPECT_EQ(d.Read("arch_1001.imp"), "10000");
  EXPECT_NO_THROW(t.ArchiveFileUpdateFileNames(d.Path("missing") + "\\arch.imp"));
}

// ---- debug log ----

TEST_F(ZtoolsFiles, DebugLog) {
  const std::string log = P("debug.log");
  // Off: nothing is written.
  t.DebugFileName = log;
  t.DebugIt("a", "b");
  const unsigned char none[] = {1};
  t.DebugItHex(none, 1);
  EXPECT_FALSE(dir.Exists("debug.log"));

  dir.Write("debug.log", "earlier");
  t.InitDebug(log);
  EXPECT_TRUE(t.DebugOn);
  EXPECT_EQ(t.DebugFileName, log);
  std::string expected = "earlier\r\n--- [KOMUNIKACJA Z DNIA: 2026-12-18 12:00] ---\r\n";
  EXPECT_EQ(dir.Read("debug.log"), expected);

  clock.ms = 1500;
  t.DebugIt("Wysłano:", "ĄĘ");
  expected += "12:00:01 Wysłano: ĄĘ\r\n";
  EXPECT_EQ(dir.Read("debug.log"), expected);

  const std::string data = "ABCDEFGHIJKLMNOP\x01łz ";
  t.DebugItHex(reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  expected += "12:00:01   41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n";
  expected += std::string(12, ' ') + "   01 B3 7A 20" + std::string(37, ' ') + "  .łz " + std::string(12, ' ') + "\r\n";
  EXPECT_EQ(dir.Read("debug.log"), expected);

  t.DebugItHex(reinterpret_cast<const unsigned char*>(data.data()), 16);
  expected += "12:00:01   41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\r\n";
  t.DebugItHex(nullptr, 0);
  t.DebugItHex(reinterpret_cast<const unsigned char*>(data.data()), -4);
  const std::string emptyRow = "12:00:01   " + std::string(48, ' ') + "  " + std::string(16, ' ') + "\r\n";
  expected += emptyRow + emptyRow;
  EXPECT_EQ(dir.Read("debug.log"), expected);
}

TEST_F(ZtoolsFiles, DebugLogThatCannotStartStaysOff) {
  dir.Write("plain", "x");
  ASSERT_TRUE(platform::ForceDirectories(P("folder")));
  for (const std::string& path : {P("plain") + "\\debug.log", P("folder")}) {
    TZTools tools;
    EXPECT_NO_THROW(tools.InitDebug(path));
    EXPECT_FALSE(tools.DebugOn) << path;
    EXPECT_NO_THROW(tools.DebugIt("a", "b"));
  }
}

// ---- system ----

TEST(Ztools, SystemQueriesFailQuietly) {
  TempDir dir;
  TZTools t;
  EXPECT_EQ(t.GetDirShortPath(dir.Path("does-not-exist")), "0");
#if defined(_WIN32)
  EXPECT_TRUE(t.Is_Win_NT());
  const std::string bin = t.WczytajSciezkeDoBinariow();
  EXPECT_TRUE(bin.empty() || bin.back() == '\\') << bin;
#else
  EXPECT_FALSE(t.Is_Win_NT());
  EXPECT_EQ(t.WczytajSciezkeDoBinariow(), "");
#endif
}

}  // namespace
