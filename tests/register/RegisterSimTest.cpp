// The register simulator's sales side and the builders of its records.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/TempDir.h"

namespace {

using sales::Moment;

// Expected text of a record from column first on; its length tells where the next entry must
// begin.
struct Column {
  int first;  // 1-based
  std::string text;
};

struct RecordCase {
  const char* what;
  std::string record;
  std::vector<Column> columns;  // together columns 1-67
};

// The builders take whole numbers and the expected columns show their scale: a quantity of -1000
// reads -1.000, a price of 1250 reads 12.50, an amount of -2551 reads -25.510 and a factor of
// 43215 reads 4.3215. These numbers stand right-aligned, and the sign is kept below one, as in
// -500 giving -0.500.
TEST(SalesJournal, RecordsColumnByColumn) {
  const Moment m{2026, 12, 18, 9, 5};
  const std::string date = "202612180905";
  const RecordCase cases[] = {
      {"receipt header",
       sales::T(m, 4, 123, 4567, 2, 3, 7),
       {{1, "T"}, {2, date}, {14, "  2"}, {17, " 3"}, {19, "     4"}, {25, "       123"}, {35, "         0"},
        {45, "      4567"}, {55, "000"}, {58, "0"}, {59, "07"}, {61, "00"}, {63, "0000"}, {67, "0"}}},
      {"receipt header, defaults and no customer",
       sales::T(m, 1, 1, 0),
       {{1, "T"}, {2, date}, {14, "  1"}, {17, " 1"}, {19, "     1"}, {25, "         1"}, {35, "         0"},
        {45, "         0"}, {55, "000"}, {58, "0"}, {59, "00"}, {61, "00"}, {63, "0000"}, {67, "0"}}},
      {"returned returnable packaging",
       sales::S(m, 42, -1000, 1250, 99, 3),
       {{1, "S"}, {2, date}, {14, "  0"}, {17, " 0"}, {19, "000042"}, {25, "    -1.000"}, {35, "     12.50"},
        {45, "      0.99"}, {55, "0"}, {56, "0"}, {57, "0"}, {58, "3"}, {59, "00"}, {61, "00"}, {63, "0000"}, {67, "0"}}},
      {"fractions below one keep their sign, the widest price",
       sales::S(m, 123456, -500, -5, 999999999),
       {{1, "S"}, {2, date}, {14, "  0"}, {17, " 0"}, {19, "123456"}, {25, "    -0.500"}, {35, "     -0.05"},
        {45, "9999999.99"}, {55, "000"}, {58, "0"}, {59, "00000000"}, {67, "0"}}},
      {"last payment by form",
       sales::P(m, 5, 10000, 10000, 0, true),
       {{1, "P"}, {2, date}, {14, "  0 0"}, {19, "000005"}, {25, "   100.000"}, {35, "    1.0000"}, {45, "         0"},
        {55, "0"}, {56, "0"}, {57, "1"}, {58, "0"}, {59, "00"}, {61, "00"}, {63, "0000"}, {67, "0"}}},
      {"pay-out",
       sales::P(m, 0, -2551, 43215, 1, false),
       {{1, "P"}, {2, date}, {14, "  0 0"}, {19, "000000"}, {25, "   -25.510"}, {35, "    4.3215"}, {45, "         0"},
        {55, "0"}, {56, "1"}, {57, "0"}, {58, "0000000000"}}},
      {"pay-in",
       sales::P({1999, 1, 2, 3, 4}, 9, 7, 1, 2, false),
       {{1, "P"}, {2, "199901020304"}, {14, "  0 0"}, {19, "000009"}, {25, "     0.070"}, {35, "    0.0001"},
        {45, "         0"}, {55, "0"}, {56, "2"}, {57, "0"}, {58, "0000000000"}}},
      {"skipped record", sales::F(m), {{1, "F"}, {2, date}, {14, std::string(54, ' ')}}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Asserted, since substr below throws when a column starts beyond the end of the record.
    ASSERT_EQ(c.record.size(), 67u);
    // next is the first column not yet compared. An entry must begin just there and the walk must
    // end at 68, so a case cannot leave out a column or overlap two.
    int next = 1;
    for (const Column& col : c.columns) {
      ASSERT_EQ(col.first, next) << "the case leaves a gap";
      EXPECT_EQ(c.record.substr(col.first - 1, col.text.size()), col.text) << "columns from " << col.first;
      next = col.first + static_cast<int>(col.text.size());
    }
    EXPECT_EQ(next, 68);
  }
}

// Two digits of code and eleven columns of amount make 13 characters. 9999999999 fills its eleven
// as 99999999.99, so no blank is left between it and the code 99.
TEST(SalesJournal, MoneyLines) {
  EXPECT_EQ(sales::MoneyLine(0, 123456), "00    1234.56");
  EXPECT_EQ(sales::MoneyLine(12, -5), "12      -0.05");
  EXPECT_EQ(sales::MoneyLine(3, 0), "03       0.00");
  EXPECT_EQ(sales::MoneyLine(99, 9999999999), "9999999999.99");
}

TEST(SalesJournal, AValueThatDoesNotFitThrows) {
  const Moment m{2026, 12, 18, 9, 5};
  // The calls are wrapped in functions so that they throw inside EXPECT_THROW and not while the
  // table is built. The values are too wide for their columns, as 1000 for the three of nr5, or
  // the quantity 1000000000, which would read 1000000.000 and need 11 where there are 10.
  // LLONG_MIN has, besides, no positive counterpart in long long.
  const std::pair<const char*, std::function<std::string()>> cases[] = {
      {"year of five digits", [&] { return sales::F({10000, 1, 1, 0, 0}); }},
      {"month of three digits", [&] { return sales::T({2026, 100, 1, 0, 0}, 1, 1, 0); }},
      {"nr5", [&] { return sales::T(m, 1, 1, 0, 1000); }},
      {"nr1", [&] { return sales::T(m, 1000000, 1, 0); }},
      {"customer", [&] { return sales::T(m, 1, 1, -1000000000); }},
      {"goods code", [&] { return sales::S(m, 1000000, 1, 1, 1); }},
      {"quantity", [&] { return sales::S(m, 1, 1000000000, 1, 1); }},
      {"price A", [&] { return sales::S(m, 1, 1, -100000000, 1); }},
      {"price B", [&] { return sales::S(m, 1, 1, 1, 1000000000); }},
      {"packaging", [&] { return sales::S(m, 1, 1, 1, 1, 10); }},
      {"amount", [&] { return sales::P(m, 0, LLONG_MIN, 10000, 0, true); }},
      {"factor", [&] { return sales::P(m, 0, 1, 100000000000, 0, true); }},
      {"kind", [&] { return sales::P(m, 0, 1, 1, -1, true); }},
      {"money code", [&] { return sales::MoneyLine(100, 0); }},
      {"money amount", [&] { return sales::MoneyLine(0, -10000000000); }},
  };
  for (const auto& c : cases) EXPECT_THROW(c.second(), std::invalid_argument) << c.first;
}

TEST(RegisterSimJournalFile, LinesAreRecords) {
  // One record for each line end, plus a last line that has none: empty bytes give no record and a
  // lone CR LF gives one empty record. A CR goes only when an LF follows it.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\r\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\r", {"a\rb\r"}},
  };
  for (const auto& c : cases) EXPECT_EQ(RegisterSim::JournalFromFile(c.first), c.second) << c.first;
}

// tmp is declared before sim because sim is built from its path, and members are built in the
// order they are declared. GoogleTest makes a new fixture for each test, so the simulator's
// journal and flags do not carry over.
struct RegisterSimSales : ::testing::Test {
  TempDir tmp;
  RegisterSim sim{tmp.Win()};

  // Puts a request where the driver puts it and lets the register look once.
  void Request(int n, const std::string& content) {
    tmp.Write("request" + std::to_string(n) + ".txt", content);
    // One look is enough for the answer while delayPolls is 0; it also creates online2, which is
    // why that name turns up in the file lists below.
    sim.Poll();
  }
  std::string Lines(const std::vector<size_t>& records) const {
    std::string s;
    for (size_t i : records) s += sim.journal.at(i) + "\r\n";
    return s;
  }
  static std::string Query(const std::string& from, const std::string& to, const std::string& customer) {
    // No CR stands before the LFs: a bound with one would have 14 characters and no longer be read
    // as a date.
    return from + "\n" + to + "\nFIELD S\nINFO\nCUSTOMER " + customer;
  }
};

TEST_F(RegisterSimSales, ServesTheRecordsAtOrAfterTheMinute) {
  std::string lettersInDate = sales::S({2026, 12, 18, 12, 0}, 9, 1000, 100, 100);
  // The tens digit of the minute: columns 2-13 are no longer 12 digits, so this record is served
  // for any date.
  lettersInDate[11] = 'x';
  sim.journal = {
      sales::T({2026, 12, 18, 11, 59}, 1, 10, 0),  // 0
      sales::S({2026, 12, 18, 11, 59}, 1, 1000, 100, 100),
      sales::S({2026, 12, 18, 12, 0}, 2, 1000, 100, 100),  // 2: the minute itself
      lettersInDate,
      sales::P({2026, 12, 18, 12, 1}, 0, 200, 10000, 0, true),  // 4
      "",
      sales::F({2026, 12, 19, 0, 0}),                          // 6: the next day
      sales::S({2025, 12, 31, 23, 59}, 3, 1000, 100, 100),  // 7: earlier, though later in the journal
  };
  // Indexes 3 and 5 are in every list, as neither record has 12 digits in columns 2-13. Record 7
  // needs a bound down at its own 202512312359, or one that cannot be read, because records are
  // compared one by one and not simply served from the first match on.
  const std::pair<std::string, std::vector<size_t>> cases[] = {
      {"20261218 1200", {2, 3, 4, 5, 6}},
      {"20261218 1159", {0, 1, 2, 3, 4, 5, 6}},
      {"20261219 0000", {3, 5, 6}},
      {"20261219 0001", {3, 5}},
      {"20251231 2359", {0, 1, 2, 3, 4, 5, 6, 7}},
      // Dates that cannot be read serve everything.
      {"20261218 12:0", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"20261218 1200\r\n", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    sim.taken.clear();
    Request(0, c.first);
    EXPECT_EQ(sim.taken, std::vector<int>{0});
    EXPECT_FALSE(tmp.Exists("request0.txt"));
    EXPECT_EQ(tmp.Read("sales2.txt"), Lines(c.second));
  }
}

TEST_F(RegisterSimSales, AnEmptyResultIsAnEmptyFile) {
  for (bool emptyJournal : {true, false}) {
    SCOPED_TRACE(emptyJournal);
    sim.journal.clear();
    if (!emptyJournal) sim.journal = {sales::S({2026, 12, 18, 11, 59}, 1, 1000, 100, 100)};
    // Without this the second round could find the empty file of the first.
    platform::RemoveFile(tmp.Path("sales2.txt"));
    Request(0, "20261218 1200");
    EXPECT_FALSE(tmp.Exists("request0.txt"));
    // An empty result and no answer at all are different things, so the file itself is checked
    // before its bytes.
    ASSERT_TRUE(tmp.Exists("sales2.txt"));
    EXPECT_EQ(tmp.Read("sales2.txt"), "");
  }
}

TEST_F(RegisterSimSales, CustomerQueryServesTheSalesOfTheCustomersReceipts) {
  std::string zeroPadded = sales::T({2026, 12, 18, 12, 0}, 1, 14, 0);
  // Customer 12 with zeros in front: the column is compared as a number, so a query for 12 finds
  // this receipt as well as the one padded with blanks.
  zeroPadded.replace(44, 10, "0000000012");
  std::string lettersInDate = sales::S({2026, 12, 18, 10, 1}, 5, 1000, 100, 100);
  lettersInDate[3] = '?';
  sim.journal = {
      sales::S({2026, 12, 18, 8, 0}, 1, 1000, 100, 100),  // 0: before any receipt
      sales::T({2026, 12, 18, 8, 10}, 1, 10, 7),
      sales::S({2026, 12, 18, 8, 10}, 2, 1000, 100, 100),  // 2
      sales::P({2026, 12, 18, 8, 11}, 0, 100, 10000, 0, true),
      sales::S({2026, 12, 18, 8, 12}, 3, 1000, 100, 100),  // 4: after a payment, still the receipt's
      sales::T({2026, 12, 18, 9, 0}, 1, 11, 12),
      sales::S({2026, 12, 18, 9, 0}, 4, 1000, 100, 100),  // 6
      sales::T({2026, 12, 18, 10, 0}, 1, 12, 7),
      sales::S({2026, 12, 18, 10, 0}, 5, 1000, 100, 100),  // 8
      lettersInDate,
      sales::F({2026, 12, 18, 10, 5}),  // 10
      sales::T({2026, 12, 18, 11, 0}, 1, 13, 0),
      sales::S({2026, 12, 18, 11, 0}, 6, 1000, 100, 100),  // 12
      zeroPadded,
      sales::S({2026, 12, 18, 12, 0}, 7, 1000, 100, 100),  // 14
  };
  struct Case {
    std::string from, to, customer;
    std::vector<size_t> records;
  };
  // Customer 7 from 0811 to 0959: the sale at 0810 is too early, 0812 is inside, 1000 is too late,
  // and the one with an unreadable date passes, which leaves 4 and 9. Customer 0 finds 12 but not
  // 0, which comes before the first T record and so belongs to no receipt.
  const Case cases[] = {
      {"CURRENT", "CURRENT", "7", {2, 4, 8, 9}},
      {"CURRENT", "CURRENT", "12", {6, 14}},
      {"CURRENT", "CURRENT", "0", {12}},
      {"CURRENT", "CURRENT", "99", {}},
      {"20261218 0812", "CURRENT", "7", {4, 8, 9}},
      {"CURRENT", "20261218 0812", "7", {2, 4, 9}},
      {"20261218 0811", "20261218 0959", "7", {4, 9}},
      {"20261218 0900", "20261218 0900", "12", {6}},
      {"20261218 08:12", "2026-12-18", "7", {2, 4, 8, 9}},  // bounds that are no dates
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " " + c.to + " " + c.customer);
    sim.taken.clear();
    Request(0, Query(c.from, c.to, c.customer));
    EXPECT_EQ(sim.taken, std::vector<int>{0});
    EXPECT_EQ(tmp.Read("sales2.txt"), Lines(c.records));
  }
}

TEST_F(RegisterSimSales, LineEndsOfSales2) {
  sim.journal = {sales::F({2026, 12, 18, 12, 0}), sales::F({2026, 12, 18, 12, 1})};
  const std::string a = sim.journal[0], b = sim.journal[1];
  struct Case {
    bool trailing, noFinal;
    std::string request, bytes;
  };
  // The extra empty line comes even when no record matches, which makes a file of just CR LF; and
  // with nothing to send there is no final line end to cut, so the file stays empty.
  const Case cases[] = {
      {false, false, "20261218 1200", a + "\r\n" + b + "\r\n"},
      {true, false, "20261218 1200", a + "\r\n" + b + "\r\n\r\n"},
      {false, true, "20261218 1200", a + "\r\n" + b},
      {true, false, "20300101 0000", "\r\n"},
      {false, true, "20261218 1201", b},
      {false, true, "20300101 0000", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request + (c.trailing ? " trailing" : "") + (c.noFinal ? " no final" : ""));
    sim.trailingEmptyLine = c.trailing;
    sim.noFinalLineEnd = c.noFinal;
    Request(0, c.request);
    EXPECT_EQ(tmp.Read("sales2.txt"), c.bytes);
  }
}

TEST_F(RegisterSimSales, Request2AnswersTheMoney) {
  sim.money = sales::MoneyLine(0, 123456) + "\r\n" + sales::MoneyLine(1, -500) + "\r\n";
  Request(2, "");
  EXPECT_EQ(sim.taken, std::vector<int>{2});
  EXPECT_FALSE(tmp.Exists("request2.txt"));
  EXPECT_EQ(tmp.Read("money2.txt"), "00    1234.56\r\n01      -5.00\r\n");
  EXPECT_FALSE(tmp.Exists("sales2.txt"));
}

TEST_F(RegisterSimSales, AnIgnoredRequestIsNeverTaken) {
  sim.ignored = {2};
  sim.money = "00       1.00\r\n";
  tmp.Write("request0.txt", "20261218 1200");
  tmp.Write("request2.txt", "");
  sim.Poll();
  // A second look, to show that the ignored request is passed over again and that request 0,
  // already deleted, is not taken twice.
  sim.Poll();
  EXPECT_EQ(sim.taken, std::vector<int>{0});
  EXPECT_EQ(tmp.Files(), (std::vector<std::string>{"online2", "request2.txt", "sales2.txt"}));
  // count and not seen[2], which would itself insert an entry.
  EXPECT_EQ(sim.seen.count(2), 0u);
  sim.ignored.clear();
  sim.Poll();
  EXPECT_EQ(sim.taken, (std::vector<int>{0, 2}));
  EXPECT_EQ(tmp.Read("money2.txt"), sim.money);
}

TEST_F(RegisterSimSales, SeenKeepsTheContentReadWhenTheRequestIsTaken) {
  sim.journal = {sales::F({2026, 12, 18, 12, 0}), sales::F({2026, 12, 19, 12, 0})};
  // Each Request makes one look, so the first is spent on waiting and the second takes the
  // request.
  sim.delayPolls = 1;
  std::vector<std::string> atTake;
  sim.onTake = [&](int n, const std::string& content) {
    // Called before the answer: the program's copy is in place before the driver can go on.
    atTake.push_back(std::to_string(n) + ":" + content + (tmp.Exists("request0.txt") ? " request" : "") +
                     (tmp.Exists("sales2.txt") ? " answer" : ""));
  };
  Request(0, "20261218 1200");
  EXPECT_TRUE(sim.seen.empty());
  // Rewritten while the register waits: the register answers what it reads when it takes it.
  Request(0, "20261219 0000");
  EXPECT_EQ(sim.seen, (std::map<int, std::string>{{0, "20261219 0000"}}));
  EXPECT_EQ(atTake, std::vector<std::string>{"0:20261219 0000 request"});
  EXPECT_EQ(tmp.Read("sales2.txt"), sim.journal[1] + "\r\n");

  sim.delayPolls = 0;
  Request(1, "pierwsza");
  Request(1, "druga\r\n");
  // seen holds the last content of a request, CR LF included, while taken lists both turns of
  // request 1.
  EXPECT_EQ(sim.seen, (std::map<int, std::string>{{0, "20261219 0000"}, {1, "druga\r\n"}}));
  EXPECT_EQ(sim.taken, (std::vector<int>{0, 1, 1}));
}

TEST_F(RegisterSimSales, TheRequestStaysUntilItsAnswerIsInPlace) {
  sim.journal = {sales::F({2026, 12, 18, 12, 0})};
  // A folder where the answer goes: the answer cannot be moved into place.
  ASSERT_TRUE(platform::ForceDirectories(tmp.Path("sales2.txt")));
  Request(0, "20261218 1200");
  EXPECT_TRUE(sim.taken.empty());
  // Nor may the temporary sales2.txt.sim~ be left over from the failed move.
  EXPECT_EQ(tmp.Files(), (std::vector<std::string>{"online2", "request0.txt", "sales2.txt"}));
  // std::filesystem::remove also deletes an empty folder. The Poll that follows needs no new
  // request: the one left lying is answered.
  std::filesystem::remove(platform::NativePath(tmp.Path("sales2.txt")));
  sim.Poll();
  EXPECT_EQ(sim.taken, std::vector<int>{0});
  EXPECT_EQ(tmp.Files(), (std::vector<std::string>{"online2", "sales2.txt"}));
  EXPECT_EQ(tmp.Read("sales2.txt"), sim.journal[0] + "\r\n");
}

TEST_F(RegisterSimSales, FaultsApplyToTheSalesAnswers) {
  sim.journal = {sales::F({2026, 12, 18, 12, 0})};
  // Journal and money have content, so the empty files further down can come only from the fault.
  sim.money = "00       1.00\r\n";
  sim.fault = RegisterSim::Fault::MissingAnswer;
  Request(0, "20261218 1200");
  Request(2, "");
  EXPECT_EQ(sim.taken, (std::vector<int>{0, 2}));
  EXPECT_EQ(tmp.Files(), std::vector<std::string>{"online2"});
  sim.fault = RegisterSim::Fault::EmptyAnswer;
  Request(0, "20261218 1200");
  Request(2, "");
  EXPECT_EQ(tmp.Read("sales2.txt"), "");
  EXPECT_EQ(tmp.Read("money2.txt"), "");
}

TEST_F(RegisterSimSales, Request4AnswersOneReceiptWithItsSaleLines) {
  const Moment m{2026, 12, 18, 9, 5}, later{2026, 12, 19, 10, 0};
  sim.journal = {
      sales::T(m, 1, 10, 7),  // 0
      sales::S(m, 42, 1500, 2000, 1990),
      sales::F(m),  // 2: no record of a receipt
      sales::S(m, 123456, -1000, 50, 45),
      sales::P(m, 0, 2940, 10000, 0, true),  // 4
      sales::T(later, 1, 11, 0),
      sales::S(later, 7, 1000, 100, 100),  // 6
      sales::T(later, 1, 12, 0),
      sales::P(later, 0, 0, 10000, 0, true),  // 8: a receipt without sale lines
      sales::T(later, 1, 10, 0),              // the number once more: only the first one counts
      sales::S(later, 8, 1000, 100, 100),
  };
  // The driver's sale line: code, 40 blanks, price B, quantity, date.
  auto sale = [](const std::string& code, const std::string& price, const std::string& quantity,
                 const std::string& date) {
    return "S" + code + std::string(40, ' ') + price + quantity + date + "\r\n";
  };
  // From the first sale: quantity 1500 reads 1.500, and the price is 1990, the second one given,
  // as 19.90 and not the 2000 before it.
  const std::string first = sale("000042", "     19.90", "     1.500", "20261218");
  ASSERT_EQ(first.size(), 77u);
  // Receipt 10 ends at the T record of receipt 11, so its later namesake at 9 adds nothing, and
  // the F record in it is dropped. 123456 occurs in the journal as a goods code only, so that file
  // is empty; its six digits also show the name growing past five.
  const std::pair<std::string, std::pair<std::string, std::string>> cases[] = {
      {"00010",
       {"tr00010.txt", sim.journal[0] + "\r\n" + first + sale("123456", "      0.45", "    -1.000", "20261218") +
                           sim.journal[4] + "\r\n"}},
      {"11", {"tr00011.txt", sim.journal[5] + "\r\n" + sale("000007", "      1.00", "     1.000", "20261219")}},
      {"00012", {"tr00012.txt", sim.journal[7] + "\r\n" + sim.journal[8] + "\r\n"}},
      {"00099", {"tr00099.txt", ""}},
      {"123456", {"tr123456.txt", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    sim.taken.clear();
    Request(4, c.first);
    EXPECT_EQ(sim.taken, std::vector<int>{4});
    EXPECT_EQ(sim.seen[4], c.first);
    EXPECT_FALSE(tmp.Exists("request4.txt"));
    ASSERT_TRUE(tmp.Exists(c.second.first));
    EXPECT_EQ(tmp.Read(c.second.first), c.second.second);
    // Removed so that the list at the end of the test can show that no answer was written there.
    platform::RemoveFile(tmp.Path(c.second.first));
  }
  // A content that is no number, and the missing answer: taken, and no file.
  sim.taken.clear();
  Request(4, "abc");
  // Set only after abc, which leaves no file even without a fault.
  sim.fault = RegisterSim::Fault::MissingAnswer;
  Request(4, "00010");
  EXPECT_EQ(sim.taken, (std::vector<int>{4, 4}));
  EXPECT_EQ(tmp.Files(), std::vector<std::string>{"online2"});
}

}  // namespace
