#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "runtime/TextFile.h"
#include "support/TempDir.h"
#include "tools/Words.h"

namespace {

struct SplitCase {
  std::string separator, line;
  std::vector<std::string> words;
};

class WordsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WordsSplit, GivesTheWords) {
  const SplitCase& c = GetParam();
  TZVWords w;
  w.Separator = c.separator;
  EXPECT_EQ(w.Parse(c.line), static_cast<int>(c.words.size()));
  EXPECT_EQ(w.WordList, c.words);
  for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(w.GetWord(static_cast<int>(i)), c.words[i]);
  EXPECT_FALSE(w.MissingWord);
  if (c.separator.size() != 1) return;
  // The views split the same, also after a longer line.
  TZVWordViews v(c.separator[0]);
  v.Parse("x;y;z;w;v;u;t");
  EXPECT_EQ(v.Parse(c.line), static_cast<int>(c.words.size()));
  for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(v.GetWord(static_cast<int>(i)), c.words[i]);
  EXPECT_FALSE(v.MissingWord);
  EXPECT_EQ(v.GetWord(static_cast<int>(c.words.size())), "");
  EXPECT_TRUE(v.MissingWord);
}

INSTANTIATE_TEST_SUITE_P(Cases, WordsSplit,
                         ::testing::Values(SplitCase{";", "", {}}, SplitCase{";", "a;b;", {"a", "b"}},
                                           SplitCase{";", "a;;b", {"a", "", "b"}}, SplitCase{";", ";a", {"", "a"}},
                                           SplitCase{";", ";", {""}}, SplitCase{";", ";;", {"", ""}},
                                           SplitCase{";", "abc", {"abc"}}, SplitCase{";", " a ; b ", {" a ", " b "}},
                                           // Only the first character of a longer separator goes with the word.
                                           SplitCase{"; ", "a; b", {"a", " b"}}, SplitCase{"; ", "a;b", {"a;b"}},
                                           // An empty separator never matches.
                                           SplitCase{"", "a;b", {"a;b"}}, SplitCase{"", "", {}},
                                           SplitCase{";", std::string("a\0b;c", 5), {std::string("a\0b", 3), "c"}}));

TEST(Words, PastTheEndSetsMissingWordUntilTheNextParse) {
  TZVWords w;
  w.Separator = ";";
  EXPECT_EQ(w.Parse(""), 0);
  EXPECT_EQ(w.GetWord(0), "");
  EXPECT_TRUE(w.MissingWord);

  w.Parse("a;b");
  EXPECT_FALSE(w.MissingWord);
  EXPECT_EQ(w.GetWord(-1), "");
  EXPECT_FALSE(w.MissingWord);  // a negative index is not "past the end"
  EXPECT_EQ(w.GetWord(1), "b");
  EXPECT_FALSE(w.MissingWord);
  EXPECT_EQ(w.GetWord(2), "");
  EXPECT_TRUE(w.MissingWord);
  EXPECT_EQ(w.GetWord(0), "a");
  EXPECT_TRUE(w.MissingWord);  // stays set
}

// The padded words of a short line after a longer one: its own, then "", never the longer one's.
TEST(Words, PaddedWordsEndInEmptyOnes) {
  TZVWordViews v;
  v.Parse("a;b;c;d;e;f");
  v.Parse("x;;y");
  const std::string_view* w = v.Padded(5);
  EXPECT_TRUE(v.MissingWord);
  EXPECT_EQ(std::vector<std::string_view>(w, w + 5), (std::vector<std::string_view>{"x", "", "y", "", ""}));
  v.Parse("1;2;3;4;5");
  w = v.Padded(5);
  EXPECT_FALSE(v.MissingWord);
  EXPECT_EQ(std::vector<std::string_view>(w, w + 5), (std::vector<std::string_view>{"1", "2", "3", "4", "5"}));
  v.Parse("");
  w = v.Padded(40);
  EXPECT_TRUE(v.MissingWord);
  EXPECT_EQ(std::vector<std::string_view>(w, w + 40), std::vector<std::string_view>(40));
}

// The splitter against a literal reading of the rule, over random lines.
TEST(Words, AgreesWithTheRuleOnRandomLines) {
  std::mt19937 rng(7);
  const char alphabet[] = {'a', ';', ' ', 'b'};
  for (int n = 0; n < 2000; ++n) {
    std::string line;
    for (int k = static_cast<int>(rng() % 12); k > 0; --k) line += alphabet[rng() % 4];
    std::vector<std::string> expected;
    std::string rest = line;
    while (!rest.empty()) {
      size_t p = rest.find(';');
      if (p == std::string::npos) {
        expected.push_back(rest);
        break;
      }
      expected.push_back(rest.substr(0, p));
      rest.erase(0, p + 1);
    }
    TZVWords w;
    w.Separator = ";";
    w.Parse(line);
    ASSERT_EQ(w.WordList, expected) << line;
    TZVWordViews v;
    ASSERT_EQ(v.Parse(line), static_cast<int>(expected.size())) << line;
    for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(v.GetWord(static_cast<int>(i)), expected[i]) << line;
  }
}

// The views against the copying splitter over longer lines, with the bytes next to the
// separator's in value among them.
TEST(Words, ViewsAgreeWithTheWordsOnLongLines) {
  std::mt19937 rng(11);
  const char alphabet[] = {';', ':', '<', 'a', '\0', '\xBB', '\x7F', '\xFF'};
  TZVWords w;
  w.Separator = ";";
  TZVWordViews v;
  for (int n = 0; n < 5000; ++n) {
    std::string line;
    for (int k = static_cast<int>(rng() % 41); k > 0; --k) line += alphabet[rng() % sizeof alphabet];
    ASSERT_EQ(v.Parse(line), w.Parse(line)) << line;
    for (int i = 0; i < w.Count(); ++i) ASSERT_EQ(v.GetWord(i), w.GetWord(i)) << line << " " << i;
  }
}

TEST(Words, OneWordWithoutSplittingTheLine) {
  const struct {
    const char* line;
    int index;
    const char* word;
  } cases[] = {{"1;0;szt.", 0, "1"}, {"1;0;szt.", 2, "szt."}, {"1;0;szt.", 3, ""}, {"1;;x", 1, ""},
               {"1;0;", 2, ""},      {"", 0, ""},             {"a;b", -1, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(TZVWords::Word(c.line, c.index), c.word) << c.line << " " << c.index;
    TZVWords w;
    w.Separator = ";";
    w.Parse(c.line);
    EXPECT_EQ(w.GetWord(c.index), c.word) << c.line << " " << c.index;
  }
}

// The lines of a text in memory are those TMFile reads from a file of the same bytes, ends and all.
TEST(Words, LinesOfATextAreThoseTheFileReaderReads) {
  auto fileLines = [](const TempDir& dir, const std::string& bytes) {
    dir.Write("lines.txt", bytes);
    TMFile file;
    file.SetPath(dir.Path("lines.txt"));
    file.Open();
    std::vector<std::string> lines;
    for (std::string line; file.ReadLine(line);) lines.push_back(line);
    return lines;
  };
  auto textLines = [](const std::string& bytes) {
    std::vector<std::string> lines;
    std::string_view line;
    for (size_t pos = 0; NextLine(bytes, pos, line);) lines.emplace_back(line);
    return lines;
  };
  TempDir dir;
  // A "\r" and its "\n" on both sides of the reader's 64 KiB block, and a line longer than it.
  const std::string block(65535, 'x');
  const std::string texts[] = {"",          "a",         "a\n",        "\n",          "\n\n",        "a\r",
                               "a\r\n",      "\r\n",       "\r",         "\r\r\n",      "a\rb\n",      "a\n\rb",
                               "a\n\r",      "a\r\n\r",    "\r\n\r\n",    std::string("a\0b\r\n\0", 7),
                               block + "\r\nb", block + "\r", block + "x\r\n", block + block + "\ny\r"};
  for (const std::string& t : texts) EXPECT_EQ(textLines(t), fileLines(dir, t)) << t.size() << " bytes";
  std::mt19937 rng(5);
  const char alphabet[] = {'a', '\r', '\n', '\0'};
  for (int n = 0; n < 300; ++n) {
    std::string t;
    for (int k = static_cast<int>(rng() % 16); k > 0; --k) t += alphabet[rng() % sizeof alphabet];
    ASSERT_EQ(textLines(t), fileLines(dir, t)) << n;
  }
}

// The byte finder against the C library's, at every length and alignment, with bytes next to
// the one sought in value and in bit pattern around it.
TEST(Words, FindByteAgreesWithMemchr) {
  std::mt19937 rng(3);
  for (const char c : {'\n', ';', '\0', '\x80', '\xFF'}) {
    const char near[] = {c, static_cast<char>(c ^ 0x80), static_cast<char>(c + 1), static_cast<char>(c - 1), '\0',
                         '\xFF', 'a'};
    for (int n = 0; n < 3000; ++n) {
      std::string bytes(1 + rng() % 40, 'a');
      for (char& b : bytes) b = near[rng() % sizeof near];
      const size_t from = rng() % bytes.size(), length = rng() % (bytes.size() - from + 1);
      const char* p = bytes.data() + from;
      ASSERT_EQ(FindByte(p, length, c), std::memchr(p, c, length)) << n;
    }
  }
}

}  // namespace
