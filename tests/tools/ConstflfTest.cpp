#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "runtime/Exceptions.h"
#include "support/TempDir.h"
#include "tools/Constflf.h"

namespace {

using Layout = std::vector<std::pair<int, int>>;

class Reader : public ConstFieldLenFile {
 public:
  explicit Reader(const Layout& layout) {
    for (const auto& [offset, length] : layout) DodajPole(offset, length);
  }
};

// Type character and a four-digit number, as in the register's sales records.
const Layout kTypeAndNumber = {{0, 1}, {1, 4}};

struct Record {
  char type;
  int number;
  bool operator==(const Record&) const = default;
};

// Reads records the way the sales reader does: the end is tested after the first field.
std::vector<Record> ReadAll(Reader& r) {
  std::vector<Record> out;
  for (int guard = 0; guard < 1000; ++guard) {
    Record rec{0, -1};
    r >> rec.type;
    if (r.eof()) break;
    r >> rec.number;
    out.push_back(rec);
  }
  return out;
}

struct EndCase {
  const char* name;
  std::string eol;
  bool finalEol;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ConstflfLineEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(ConstflfLineEnds, EveryRecordIsReadShortAndEmptyLinesAreSkipped) {
  const EndCase& c = GetParam();
  const std::string e = c.eol;
  TempDir dir;
  dir.Write("s.txt", "T2015" + e + "T20" + e + "T201" + e + e + "X0042" + e + "P" + e + "Y0007" + e + "Z-123" +
                         (c.finalEol ? e : ""));
  Reader r(kTypeAndNumber);
  r.open(dir.Path("s.txt"));
  ASSERT_TRUE(r.is_open());
  EXPECT_EQ(ReadAll(r), (std::vector<Record>{{'T', 2015}, {'X', 42}, {'Y', 7}, {'Z', -123}}));
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(r.peek(), ConstFieldLenFile::kEof);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstflfLineEnds,
                         ::testing::Values(EndCase{"CrLf", "\r\n", true}, EndCase{"CrLfLastOpen", "\r\n", false},
                                           EndCase{"Lf", "\n", true}, EndCase{"LfLastOpen", "\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Constflf, AFieldPerExtractionAndANewLineAfterTheLastField) {
  TempDir dir;
  dir.Write("s.txt", "T2015 and more\r\nX0001\r\n");
  Reader r(kTypeAndNumber);
  r.open(dir.Path("s.txt"));
  char type = 0;
  int number = 0;
  r >> type >> number;
  EXPECT_EQ(type, 'T');
  EXPECT_EQ(number, 2015);
  r >> type;
  EXPECT_EQ(type, 'X');
  EXPECT_FALSE(r.eof());
  r >> number;
  EXPECT_EQ(number, 1);
  // Past the last line: the type's default and the end.
  type = 'q';
  r >> type;
  EXPECT_EQ(type, ' ');
  EXPECT_TRUE(r.eof());
}

// A decimal field that is no number fails, and the reader has taken it: going on reads the next
// field and then the next record, never the bad field again.
TEST(Constflf, ADecimalThatIsNoNumberIsTakenAllTheSame) {
  TempDir dir;
  dir.Write("s.txt", "S1x.5 7\r\nS2.25 8\r\n");
  Reader r({{0, 1}, {1, 4}, {5, 2}});
  r.open(dir.Path("s.txt"));
  char type = 0;
  TxfTools amount;
  int number = 0;
  r >> type;
  EXPECT_THROW(r >> amount, EConvertError);
  r >> number;
  EXPECT_EQ(number, 7);
  r >> type >> amount >> number;
  EXPECT_EQ(type, 'S');
  EXPECT_EQ(amount.Value(), 225);
  EXPECT_EQ(number, 8);
}

TEST(Constflf, PeekShowsTheNextLineAndTheEndWithoutRepeatingTheLastLine) {
  TempDir dir;
  dir.Write("s.txt",
            "T2015\r\n\r\nł"
            "0009\r\n");
  Reader r(kTypeAndNumber);
  r.open(dir.Path("s.txt"));
  EXPECT_EQ(r.peek(), 'T');
  EXPECT_EQ(r.peek(), 'T');  // nothing taken
  char type;
  int number;
  r >> type >> number;
  EXPECT_EQ(r.peek(), '\n');     // the empty line, "\r\n" seen as the text mode sees it
  EXPECT_TRUE(r.CzytajLinie());  // passes over it and reads the next full line
  EXPECT_FALSE(r.eof());
  EXPECT_EQ(r.peek(), ConstFieldLenFile::kEof);
  EXPECT_TRUE(r.eof());
  // A record taken after the end is empty, not the last line once more.
  type = 'q';
  number = 5;
  r >> type >> number;
  EXPECT_EQ(type, ' ');
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(r.CzytajLinie());
}

TEST(Constflf, PeekGivesHighBytesAsUnsigned) {
  TempDir dir;
  dir.Write("s.txt", "ł\x30\x30\x30\x39\n");
  Reader r(kTypeAndNumber);
  r.open(dir.Path("s.txt"));
  EXPECT_EQ(r.peek(), 0xB3);
  char type;
  r >> type;
  EXPECT_EQ(type, '\xB3');
}

// A line longer than the buffer keeps its first 1022 characters; the rest is passed over and the
// next line is read normally.
struct LongCase {
  const char* name;
  size_t length;
  std::string eol;
  const char* expectedDigits;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class ConstflfLongLine : public ::testing::TestWithParam<LongCase> {};

std::string LongLine(size_t length) {
  std::string s(length, 'x');
  s[0] = 'L';
  for (size_t i = 1; i < 1015 && i < length; ++i) s[i] = ' ';
  for (size_t i = 1015; i < 1025 && i < length; ++i) s[i] = "1234567890"[i - 1015];
  return s;
}

TEST_P(ConstflfLongLine, IsCutAndReadingGoesOn) {
  const LongCase& c = GetParam();
  const Layout layout = {{0, 1}, {1015, 10}};
  TempDir dir;
  dir.Write("s.txt", LongLine(c.length) + c.eol + "M" + std::string(1014, ' ') + "42" + c.eol + LongLine(c.length));
  Reader r(layout);
  r.open(dir.Path("s.txt"));
  char type = 0;
  int number = -1;
  r >> type >> number;
  EXPECT_EQ(type, 'L');
  EXPECT_EQ(number, std::stoi(c.expectedDigits));
  r >> type >> number;
  EXPECT_EQ(type, 'M');
  EXPECT_EQ(number, 42);
  // The same long line once more, now the last one and without a line end.
  number = -1;
  r >> type;
  EXPECT_FALSE(r.eof());
  r >> number;
  EXPECT_EQ(type, 'L');
  EXPECT_EQ(number, std::stoi(c.expectedDigits));
  r >> type;
  EXPECT_TRUE(r.eof());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConstflfLongLine,
    ::testing::Values(LongCase{"Fits1021", 1021, "\r\n", "123456"}, LongCase{"Fits1022CrLf", 1022, "\r\n", "1234567"},
                      LongCase{"Fits1022Lf", 1022, "\n", "1234567"}, LongCase{"Cut1023CrLf", 1023, "\r\n", "1234567"},
                      LongCase{"Cut1023Lf", 1023, "\n", "1234567"}, LongCase{"Cut5000", 5000, "\r\n", "1234567"},
                      LongCase{"Cut200000", 200000, "\n", "1234567"}),
    [](const auto& info) { return std::string(info.param.name); });

// With the check every line is looked at whole, also past the 1022 characters it keeps and across
// the reader's blocks of 64 KiB, short ones too; blank lines and LF-only ends are as before.
TEST(Constflf, CheckedLinesStopAtACrOfTheirOwnOrANul) {
  const std::string fill((64u << 10) - 1, 'x');  // its CR is the last byte of the first block
  struct Case {
    const char* name;
    std::string bytes;
    int lines;          // records read without an error
    std::string error;  // then the failure, up to the file
  } cases[] = {
      {"as written", "a\r\n\r\n   \r\nb\nc", 1, ""},
      {"crlf across the block", fill + "\r\nb\r\n", 1, ""},
      {"cr-only line ends", "a\rb\rc\r", 0, "Nieprawidłowy znak (CR bez LF) w linii 1 pliku "},
      {"a cr inside a short line", "abc\r\nb\rc\r\nd\r\n", 1, "Nieprawidłowy znak (CR bez LF) w linii 2 pliku "},
      {"a cr ending the block, no lf after it", fill + "\rb\r\n", 0, "Nieprawidłowy znak (CR bez LF) w linii 1 pliku "},
      {"a cr ending the file", "abc\r\nb\r", 1, "Nieprawidłowy znak (CR bez LF) w linii 2 pliku "},
      {"a nul tail", "abc\r\n" + std::string(100, '\0'), 1, "Nieprawidłowy znak (NUL) w linii 2 pliku "},
      {"a nul past what a line keeps", "abc\r\n" + std::string(5000, 'y') + '\0' + "\r\n", 1,
       "Nieprawidłowy znak (NUL) w linii 2 pliku "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("s.txt", c.bytes);
    // A record of three columns: the shorter lines are passed over, checked and counted all the same.
    Reader r({{0, 3}});
    r.SprawdzajLinie(true);
    r.open(dir.Path("s.txt"));
    int lines = 0;
    std::string error;
    try {
      while (r.CzytajLinie()) ++lines;
    } catch (const Exception& e) {
      error = e.Message();
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(error, c.error.empty() ? "" : c.error + dir.Path("s.txt"));
  }
}

TEST(Constflf, ALayoutOverTheBufferWarnsForEachFieldAndStillReads) {
  static std::vector<std::pair<std::string, std::string>> boxes;
  static unsigned boxType = 0;
  boxes.clear();
  platform::MessageBoxHook previous =
      platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, unsigned type) {
        boxes.emplace_back(text, caption);
        boxType = type;
        return 1;
      });
  {
    Reader r({{0, 1000}, {1000, 20}});
    EXPECT_TRUE(boxes.empty());  // 1020 characters still fit
    r.DodajPole(1020, 3);
    EXPECT_TRUE(boxes.empty());  // 1023 as well
    r.DodajPole(1023, 7);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Rozmiar linii zgłaszany klasie ConstFieldLenFile\r\nprzekracza rozmiar bufora!");
    EXPECT_NE(boxes[0].first.find('\xB3'), std::string::npos);  // Windows-1250 "ł"
    EXPECT_EQ(boxes[0].second, "Uwaga!!!");
    EXPECT_EQ(boxType, 0x30u);  // a warning icon and an OK button
    r.DodajPole(1030, 0);
    EXPECT_EQ(boxes.size(), 2u);

    std::string line(1030, ' ');
    line[0] = 'A';
    line[1000] = 'B';
    line.replace(1020, 10, "1234567890");
    TempDir dir;
    dir.Write("s.txt", line + "\r\n");
    r.open(dir.Path("s.txt"));
    char a = 0, b = 0;
    int n = -1;
    r >> a >> b >> n;
    EXPECT_EQ(a, 'A');
    EXPECT_EQ(b, 'B');
    EXPECT_EQ(n, 12);  // cut at the buffer's end
  }
  platform::SetMessageBoxHook(previous);
}

TEST(Constflf, TheTableHoldsAHundredFieldsAndRefusesMore) {
  Reader r({});
  for (int i = 0; i < ConstFieldLenFile::kMaksPol; ++i) r.DodajPole(i, 1);
  EXPECT_THROW(r.DodajPole(100, 1), Exception);
  EXPECT_THROW(r.DodajPole(-1, 1), Exception);
  EXPECT_THROW(r.DodajPole(0, -1), Exception);

  std::string line;
  for (int i = 0; i < 100; ++i) line += static_cast<char>('!' + i);
  TempDir dir;
  dir.Write("s.txt", line + "\r\n" + line + "\r\n");
  r.open(dir.Path("s.txt"));
  std::string got;
  for (int i = 0; i < 100; ++i) {
    char c;
    r >> c;
    got += c;
  }
  EXPECT_EQ(got, line);  // the refused fields left no trace
  char c;
  r >> c;
  EXPECT_EQ(c, '!');  // the 101st extraction starts the second line
  EXPECT_EQ(r.LiczbaPol(), 100);
}

TEST(Constflf, AskingForTheCountBeforeReadingDoesNotStopTheRecords) {
  TempDir dir;
  dir.Write("s.txt", "T2015\nX0042\n");
  Reader r(kTypeAndNumber);
  r.open(dir.Path("s.txt"));
  EXPECT_EQ(r.LiczbaPol(), 0);  // no line yet
  EXPECT_EQ(ReadAll(r), (std::vector<Record>{{'T', 2015}, {'X', 42}}));
  EXPECT_EQ(r.LiczbaPol(), 2);
}

TEST(Constflf, AFileThatIsNotOpenEndsAtOnce) {
  TempDir dir;
  Reader r(kTypeAndNumber);
  r.open(dir.Path("missing.txt"));
  EXPECT_FALSE(r.is_open());
  EXPECT_FALSE(r.CzytajLinie());
  EXPECT_TRUE(r.eof());
  EXPECT_EQ(r.peek(), ConstFieldLenFile::kEof);
  char c = 'q';
  r >> c;
  EXPECT_EQ(c, ' ');
  EXPECT_TRUE(ReadAll(r).empty());
}

TEST(Constflf, NoFieldsThrowsInsteadOfReading) {
  TempDir dir;
  dir.Write("s.txt", "T2015\n");
  Reader r({});
  r.open(dir.Path("s.txt"));
  int n = 0;
  EXPECT_THROW(r >> n, Exception);
}

// ---- the values of single fields ----

// The file holds line; the layout is the one field (offset, length), read once into target.
template <typename T>
T ReadField(const std::string& line, int offset, int length, T target) {
  TempDir dir;
  dir.Write("f.txt", line + "\r\n");
  Reader r({{offset, length}});
  r.open(dir.Path("f.txt"));
  r >> target;
  return target;
}

struct IntCase {
  std::string field;
  int expected;  // kKept: the target keeps its value
};
constexpr int kKept = 777;

void PrintTo(const IntCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class ConstflfInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ConstflfInt, ParsesOrKeepsTheTarget) {
  const IntCase& c = GetParam();
  EXPECT_EQ(ReadField<int>(c.field, 0, static_cast<int>(c.field.size()), kKept), c.expected) << '"' << c.field << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstflfInt,
                         ::testing::Values(IntCase{"42", 42}, IntCase{"   42", 42}, IntCase{"\t 7", 7},
                                           IntCase{"-17", -17}, IntCase{"+5", 5}, IntCase{"12ab", 12},
                                           IntCase{"12 3", 12}, IntCase{"0000000000042", 42}, IntCase{"    ", kKept},
                                           IntCase{"ab", kKept}, IntCase{"-", kKept}, IntCase{" - 5", kKept},
                                           IntCase{"2147483647", INT_MAX}, IntCase{"2147483648", kKept},
                                           IntCase{"-2147483648", INT_MIN}, IntCase{"-2147483649", kKept},
                                           IntCase{"99999999999", kKept}));

struct BoolCase {
  std::string line;
  int offset, length;
  bool expected;
};

void PrintTo(const BoolCase& c, std::ostream* os) { *os << '"' << c.line << "\" at " << c.offset; }

class ConstflfBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(ConstflfBool, TakesTheLastColumnOfTheField) {
  const BoolCase& c = GetParam();
  EXPECT_EQ(ReadField<bool>(c.line, c.offset, c.length, !c.expected), c.expected) << '"' << c.line << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstflfBool,
                         ::testing::Values(BoolCase{"  T", 0, 3, true}, BoolCase{"T  ", 0, 3, false},
                                           BoolCase{"001", 0, 3, true}, BoolCase{"  t", 0, 3, true},
                                           BoolCase{"  0", 0, 3, false}, BoolCase{"  F", 0, 3, false},
                                           BoolCase{"TTf", 0, 3, false}, BoolCase{"  x", 0, 3, false},
                                           BoolCase{"   ", 0, 3, false}, BoolCase{"1", 0, 1, true},
                                           // cut by the line end: the missing column counts, not the T
                                           BoolCase{"abc T", 3, 3, false}, BoolCase{"abc  T", 3, 3, true}));

TEST(Constflf, CharIsTheFirstColumnBlanksIncluded) {
  EXPECT_EQ(ReadField<char>("T2015", 0, 5, 'q'), 'T');
  EXPECT_EQ(ReadField<char>(" x", 0, 2, 'q'), ' ');
  EXPECT_EQ(ReadField<char>("ab\xA5"
                            "cd",
                            2, 3, 'q'),
            '\xA5');
}

struct DecimalCase {
  std::string field;
  long double expected;
};

void PrintTo(const DecimalCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class ConstflfDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(ConstflfDecimal, DropsTheFirstPoint) {
  const DecimalCase& c = GetParam();
  TxfTools got = ReadField<TxfTools>(c.field, 0, static_cast<int>(c.field.size()), TxfTools(99));
  EXPECT_EQ(got.Value(), c.expected) << '"' << c.field << '"';
}

INSTANTIATE_TEST_SUITE_P(Cases, ConstflfDecimal,
                         ::testing::Values(DecimalCase{"    12.345", 12345}, DecimalCase{"     12.34", 1234},
                                           DecimalCase{"1.234.5", 1234.5L}, DecimalCase{"  -1.000", -1000},
                                           DecimalCase{"     12345", 12345}, DecimalCase{"   0.000  ", 0},
                                           DecimalCase{"     .5", 5}));

TEST(Constflf, ADecimalFieldThatIsNoNumberThrows) {
  for (const char* field : {"          ", "12,50", "1x.0", "-"}) {
    TxfTools target(99);
    EXPECT_THROW(ReadField<TxfTools>(field, 0, static_cast<int>(std::string(field).size()), target), EConvertError)
        << field;
  }
}

// A field that begins at or after the line's end gives the type's default and ends the record.
TEST(Constflf, AFieldBeyondTheLineGivesTheDefaultAndEndsTheRecord) {
  TempDir dir;
  // Record length 4: the lines are long enough, yet the second field lies past their end.
  dir.Write("s.txt", "T123\r\nU45ł\r\nV678\r\nW901\r\nX234\r\n");
  const Layout layout = {{0, 1}, {10, 3}};
  Reader r(layout);
  r.open(dir.Path("s.txt"));
  char c = 0;
  int n = 5;
  r >> c >> n;
  EXPECT_EQ(c, 'T');
  EXPECT_EQ(n, 0);
  char ch = 'q';
  r >> c >> ch;
  EXPECT_EQ(c, 'U');  // a new line after the early end
  EXPECT_EQ(ch, ' ');
  bool b = true;
  r >> c >> b;
  EXPECT_EQ(c, 'V');
  EXPECT_FALSE(b);
  TxfTools d(3);
  r >> c >> d;
  EXPECT_EQ(c, 'W');
  EXPECT_EQ(d.Value(), 0);
  r >> c;
  EXPECT_EQ(c, 'X');
}

// Near-linear reading: a million records in one pass.
TEST(Constflf, AMillionLines) {
  std::string content;
  content.reserve(7'000'000);
  long long expected = 0;
  char line[16];
  for (int i = 0; i < 1'000'000; ++i) {
    const int n = i % 10000;
    std::snprintf(line, sizeof line, "%c%04d\r\n", i % 2 ? 'S' : 'T', n);
    content += line;
    expected += n;
  }
  TempDir dir;
  dir.Write("big.txt", content);
  Reader r(kTypeAndNumber);
  r.open(dir.Path("big.txt"));
  long long sum = 0, count = 0, types = 0;
  for (;;) {
    char c;
    int n = 0;
    r >> c;
    if (r.eof()) break;
    r >> n;
    sum += n;
    types += c == 'S';
    ++count;
  }
  EXPECT_EQ(count, 1'000'000);
  EXPECT_EQ(types, 500'000);
  EXPECT_EQ(sum, expected);
}

}  // namespace
