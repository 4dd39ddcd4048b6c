// The import buffer in memory: PLU sales rows and their code index, sums and counters, the PAR
// lines, parameters, the currency report and the sales value line.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <random>
#include <tuple>

#include "buffers/Rgimpbuf.h"
#include "runtime/Exceptions.h"

namespace {

// Drives an RGImpBuf directly in memory and checks what its public fields and getters hold
// afterwards; nothing is written to disk. Sales rows stay in the order in which they were added,
// and an index beside them maps codes to row numbers. AddToPlu searches that index and either adds
// to a row or appends one, while AddPlu appends without searching. Changing a row through PutPlu
// or freeing the index makes the next search build it again, so many tests mix additions, changes
// and searches. The later tests cover the sums, text lines and reports, and which of them Clear
// empties.
TdtTools Moment(int y, int mo, int d, int h, int mi) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{y, mo, d, h, mi, 0, 0}, t));
  return t;
}

// Returns a copy, so changing the result leaves the buffer alone until it is handed back through
// PutPlu. A row outside the table throws ERangeError from GetPlu.
RGImpTowRec RowOf(RGImpBuf& b, int row) {
  RGImpTowRec r;
  b.GetPlu(row, r);
  return r;
}

TEST(ImpTowRec, FreshAndClearedRecordKeepTheIdentifier) {
  RGImpTowRec r;
  EXPECT_EQ(r.plu, "");
  EXPECT_EQ(r.quantity, 0);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.identifier, id_default);
  r.plu = "7";
  r.quantity = 3;
  r.value = 4;
  r.save = false;
  r.identifier = id_barcode;
  // Clear puts the fields back to their initial values, save going back to true, but leaves the
  // identifier as it was.
  r.Clear();
  EXPECT_EQ(r.plu, "");
  EXPECT_EQ(r.quantity, 0);
  EXPECT_EQ(r.value, 0);
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.identifier, id_barcode);
}

TEST(ImpBuf, FreshBufferHasTheInitialFlags) {
  RGImpBuf b;
  EXPECT_FALSE(b.FiskZPlu);
  EXPECT_FALSE(b.NadpiszFisk);
  // The one flag that starts out true; the import file of an untouched buffer shows it as
  // NADPISZ_OPAK;T.
  EXPECT_TRUE(b.NadpiszOpak);
  EXPECT_FALSE(b.PodsumujOpak);
  EXPECT_FALSE(b.NadpiszPlu);
  EXPECT_FALSE(b.DoklejPlu);
  EXPECT_FALSE(b.BarcodeDefault);
  EXPECT_FALSE(b.AccumulateReceipts);
  EXPECT_FALSE(b.WriteReceipts);
  EXPECT_FALSE(b.Sorted);
  EXPECT_EQ(b.CountPlu(), 0);
}

TEST(ImpBuf, FindRecOnEmptyBufferDoesNotSort) {
  RGImpBuf b;
  EXPECT_EQ(b.FindRec("1"), -1);
  // With no rows the search answers -1 at once and leaves Sorted false, so no index is built for
  // nothing.
  EXPECT_FALSE(b.Sorted);
}

TEST(ImpBuf, AddToPluAccumulatesByCodeAndIdentifier) {
  RGImpBuf b;
  b.AddToPlu("5", 1000, 250, id_default);
  b.AddToPlu("5", 500, 125, id_default);
  ASSERT_EQ(b.CountPlu(), 1);
  EXPECT_EQ(RowOf(b, 0).quantity, 1500);
  EXPECT_EQ(RowOf(b, 0).value, 375);

  // 0 and the kind it stands for are different keys.
  b.AddToPlu("5", 10, 1, id_plu);
  b.AddToPlu("5", 20, 2, id_barcode);
  b.AddToPlu("5", 30, 3, id_plu);
  b.AddToPlu("5", 40, 4, id_default);
  ASSERT_EQ(b.CountPlu(), 3);
  EXPECT_EQ(RowOf(b, 0).identifier, id_default);
  // 1000 + 500 + 40: the sale with id_default comes back to row 0 although two rows of the same
  // code were added in between.
  EXPECT_EQ(RowOf(b, 0).quantity, 1540);
  EXPECT_EQ(RowOf(b, 1).identifier, id_plu);
  // 10 + 30 from the two id_plu sales; the barcode sale of 20 between them has its own row.
  EXPECT_EQ(RowOf(b, 1).quantity, 40);
  EXPECT_EQ(RowOf(b, 1).value, 4);
  EXPECT_EQ(RowOf(b, 2).identifier, id_barcode);
  EXPECT_EQ(RowOf(b, 2).quantity, 20);
  EXPECT_TRUE(RowOf(b, 2).save);
}

// Rows of one code with other identifiers, in either order: each sale goes into its own row and the
// search finds the first.
TEST(ImpBuf, OneCodeOfTwoKindsInEitherOrder) {
  for (bool plusFirst : {true, false}) {
    SCOPED_TRACE(plusFirst);
    RGImpBuf b;
    const e_identifier first = plusFirst ? id_plu : id_barcode, second = plusFirst ? id_barcode : id_plu;
    b.AddToPlu("590", 1000, 10, first);
    b.AddToPlu("590", 2000, 20, second);
    b.AddToPlu("590", 3000, 30, second);
    b.AddToPlu("590", 4000, 40, first);
    ASSERT_EQ(b.CountPlu(), 2);
    EXPECT_EQ(b.PluTable[0].identifier, first);
    // 1000 + 4000 here and 2000 + 3000 in the other row. Had the last sale gone to the row used
    // just before, the quantities would be 1000 and 9000.
    EXPECT_EQ(b.PluTable[0].quantity, 5000);
    EXPECT_EQ(b.PluTable[1].quantity, 5000);
    EXPECT_EQ(b.PluTable[1].value, 50);
    EXPECT_EQ(b.FindRec("590"), 0);
    // No identifier is passed here, so the amount goes to the row that FindRec gives, the first
    // one of the code: 5000 + 1.
    b.ExclAddToPlu("590", 1, 1);
    EXPECT_EQ(b.PluTable[0].quantity, 5001);
  }
}

// Thousands of codes, so the index grows many times while rows come, and again when it is built
// in one pass: every code keeps its row, a second row of a code and kind is never the one found.
TEST(ImpBuf, ManyCodesKeepTheirRowsAsTheIndexGrows) {
  RGImpBuf b;
  constexpr int kCodes = 5000;
  // 100003 is prime and does not divide 7919, so the 5000 codes all differ, yet they come in no
  // sorted order. The remainder is at most 100002, which is why "100003" can serve below as a code
  // that is missing.
  auto code = [](int i) { return std::to_string(i * 7919 % 100003); };
  // The first pass appends row i for code i, the second finds it again and brings its quantity to
  // 2000.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kCodes; ++i) b.AddToPlu(code(i), 1000, i, id_default);
  // AddPlu does not look for an existing row, so this becomes row 5000 and must stay at quantity 5
  // to the end. The barcode sale after it finds no row of its kind and becomes row 5001.
  b.AddPlu(code(17), 5, 5, id_default);  // a second row of a code and kind
  b.AddToPlu(code(17), 1, 1, id_barcode);
  ASSERT_EQ(b.CountPlu(), kCodes + 2);
  // The first round uses the index that grew row by row, the second the one built in a single pass
  // after PutPlu.
  for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
    SCOPED_TRACE(rebuilt);
    for (int i = 0; i < kCodes; ++i) {
      ASSERT_EQ(b.FindRec(code(i)), i);
      // Row 17 receives 7 more at the end of the first round, so the second round expects 2007
      // there.
      EXPECT_EQ(b.PluTable[size_t(i)].quantity, 2000 + (rebuilt && i == 17 ? 7 : 0));
    }
    EXPECT_EQ(b.FindRec("100003"), -1);
    EXPECT_EQ(b.FindRec(""), -1);
    b.AddToPlu(code(17), 7, 0, id_default);
    b.AddToPlu(code(17), 1, 0, id_barcode);
    // Row 5001 starts at 1 and gains 1 in each round: 2, then 3.
    EXPECT_EQ(b.PluTable[size_t(kCodes + 1)].quantity, 2 + rebuilt);
    RGImpTowRec r;
    b.GetPlu(0, r);
    // Even an unchanged row put back drops the index, since PutPlu may have changed the code.
    b.PutPlu(0, r);  // the index is built again at the next search
  }
  EXPECT_EQ(b.CountPlu(), kCodes + 2);
  EXPECT_EQ(b.PluTable[size_t(kCodes)].quantity, 5);
}

TEST(ImpBuf, AFreedIndexIsBuiltAgainByTheNextSearch) {
  RGImpBuf b;
  b.AddToPlu("5", 1000, 250, id_default);
  b.AddToPlu("7", 1000, 300, id_default);
  // Only the index goes; the rows and their sums stay. The next AddToPlu must build it before it
  // decides that a code is new, or "7" would get a second row instead of 1000 + 2000.
  b.ZwolnijIndeks();
  EXPECT_TRUE(b.IndexTable.empty());
  b.AddToPlu("7", 2000, 600, id_default);
  b.AddToPlu("9", 1000, 100, id_default);
  ASSERT_EQ(b.CountPlu(), 3);
  EXPECT_EQ(b.PluTable[1].quantity, 3000);
  EXPECT_EQ(b.PluTable[1].value, 900);
  EXPECT_EQ(b.FindRec("9"), 2);
  EXPECT_EQ(b.FindRec("5"), 0);
}

// The code search and the inherited sorted searches each keep their own index: neither makes the
// other answer wrongly, whatever order they are called in.
TEST(ImpBuf, TheCodeSearchAndTheInheritedSearchesDoNotMislead) {
  RGImpBuf b;
  b.AddPlu("5", 1000, 100, id_default);
  b.AddPlu("3", 1000, 100, id_default);
  b.CreateIndex();
  b.SearchKey = "5";
  // Find answers with a position in IndexTable, not with a row number. In code order "3" comes
  // before "5", so "5" is at position 1, and that entry holds row 0.
  EXPECT_EQ(b.IndexTable.at(static_cast<size_t>(b.Find(0, 1))), 0);
  // A sorted index of the inherited search: the code search still finds the row, and sales of
  // the code go into it, not into a second row.
  EXPECT_EQ(b.FindRec("5"), 0);
  b.AddToPlu("5", 500, 50, id_default);
  ASSERT_EQ(b.CountPlu(), 2);
  EXPECT_EQ(b.PluTable[0].quantity, 1500);

  // A code search first, then the inherited ones over codes added out of order.
  RGImpBuf c;
  for (const char* code : {"30", "10", "20"}) c.AddToPlu(code, 1, 1, id_default);
  // The inherited Find needs its index in code order, here rows 1, 2, 0. The index left by the
  // code search makes no such promise, so CreateIndex comes first.
  c.CreateIndex();
  for (const char* code : {"10", "20", "30"}) {
    c.SearchKey = code;
    const int at = c.Find(0, c.CountPlu() - 1);
    ASSERT_GE(at, 0) << code;
    EXPECT_EQ(c.PluTable[static_cast<size_t>(c.IndexTable.at(static_cast<size_t>(at)))].plu, code);
  }
  c.SearchKey = "15";
  // "15" belongs between "10" at position 0 and "20" at position 1, so the place to insert it is
  // 1.
  EXPECT_EQ(c.FindInsertPlace(0, c.CountPlu() - 1), 1);
  // A row added after the inherited sort is in its index again at the next search.
  c.AddToPlu("05", 1, 1, id_default);
  c.SearchKey = "05";
  const int at = c.Find(0, c.CountPlu() - 1);
  ASSERT_GE(at, 0);
  // "05" sorts before the other codes but was added last, so its index entry holds row 3.
  EXPECT_EQ(c.IndexTable.at(static_cast<size_t>(at)), 3);
  EXPECT_EQ(c.FindRec("30"), 0);
}

TEST(ImpBuf, RowsAddedWhileSortedAreFound) {
  RGImpBuf b;
  b.AddToPlu("20", 1, 1, id_default);
  b.AddToPlu("10", 2, 2, id_default);  // the first search made the index
  b.AddToPlu("30", 3, 3, id_default);
  b.AddPlu("05", 4, 4, id_plu);
  EXPECT_EQ(b.FindRec("20"), 0);
  EXPECT_EQ(b.FindRec("10"), 1);
  EXPECT_EQ(b.FindRec("30"), 2);
  EXPECT_EQ(b.FindRec("05"), 3);
  // Codes are compared as text: "05" and "5" are different codes, and an empty code matches none
  // of these rows.
  EXPECT_EQ(b.FindRec("5"), -1);
  EXPECT_EQ(b.FindRec(""), -1);
  // The code search takes its code as an argument and leaves SearchKey, which belongs to the
  // inherited searches, untouched.
  EXPECT_EQ(b.SearchKey, "");
}

TEST(ImpBuf, PutPluChangesTheCodeThatIsFound) {
  RGImpBuf b;
  b.AddToPlu("A", 1, 1, id_plu);
  b.AddToPlu("B", 1, 1, id_plu);
  RGImpTowRec r = RowOf(b, 0);
  r.plu = "C";
  r.save = false;
  b.PutPlu(0, r);
  // The index still maps "A" to row 0, so it must be marked stale, or the old code would be found
  // and the new one missed.
  EXPECT_FALSE(b.Sorted);
  EXPECT_EQ(b.FindRec("A"), -1);
  EXPECT_EQ(b.FindRec("C"), 0);
  EXPECT_FALSE(RowOf(b, 0).save);
  b.AddToPlu("C", 5, 6, id_plu);
  EXPECT_EQ(b.CountPlu(), 2);
  // 1 + 5 in the renamed row; the code and the kind both match, so no third row appears.
  EXPECT_EQ(RowOf(b, 0).quantity, 6);
  b.SetSaveFlag(0, true);
  EXPECT_TRUE(RowOf(b, 0).save);
}

// A missing code is skipped without an exception and without a new row, unlike in AddToPlu. An
// existing row takes the amounts even when it is a barcode row: 1 + 5 and 1 + 7.
TEST(ImpBuf, ExclAddToPluAddsWhateverTheIdentifierAndIgnoresMissingCodes) {
  RGImpBuf b;
  b.ExclAddToPlu("1", 5, 5);
  EXPECT_EQ(b.CountPlu(), 0);
  b.AddPlu("1", 1, 1, id_barcode);
  b.ExclAddToPlu("1", 5, 7);
  b.ExclAddToPlu("2", 5, 7);
  ASSERT_EQ(b.CountPlu(), 1);
  EXPECT_EQ(RowOf(b, 0).quantity, 6);
  EXPECT_EQ(RowOf(b, 0).value, 8);
}

TEST(ImpBuf, RowPositionsAreChecked) {
  RGImpBuf b;
  b.AddPlu("1", 1, 1, id_plu);
  RGImpTowRec r;
  // With one row only position 0 is valid, so 1 is the first position past the end.
  for (int row : {-1, 1, 1000}) {
    EXPECT_THROW(b.GetPlu(row, r), ERangeError) << row;
    EXPECT_THROW(b.PutPlu(row, r), ERangeError) << row;
    EXPECT_THROW(b.SetSaveFlag(row, false), ERangeError) << row;
  }
}

TEST(ImpBuf, SortBaseOrdersTheIndexByCodeBytes) {
  RGImpBuf b;
  for (const char* c : {"b", "ł", "a", "B", "ab"}) b.AddPlu(c, 1, 1, id_plu);
  b.CreateIndex();
  // Sort takes the first and last positions inclusive, hence CountPlu() - 1.
  b.Sort(0, b.CountPlu() - 1);
  std::vector<std::string> order;
  // Sorting reorders the row numbers in IndexTable, and the rows themselves stay in place, so the
  // order must be read through the index.
  for (int p : b.IndexTable) order.push_back(b.PluTable[static_cast<size_t>(p)].plu);
  // Capitals come before small letters and a prefix before the longer code. "ł" starts with a byte
  // above 127 in UTF-8, so it comes last only when bytes are compared as unsigned.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "a", "ab", "b", "ł"}));
}

// A day of sales lines against an independent aggregation.
TEST(ImpBuf, ManySalesLinesAggregateLikeAMap) {
  RGImpBuf b;
  // A fixed seed gives the same sales on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::map<std::pair<std::string, int>, std::pair<long double, long double>> expected;
  // The map orders its keys, while the buffer keeps rows in order of first sale, so that order is
  // recorded separately.
  std::vector<std::pair<std::string, int>> firstSeen;
  for (int i = 0; i < 200000; ++i) {
    const std::string code = std::to_string(rng() % 20000);
    // About one line in eight draws its identifier from 0 to 2, the rest use 0, so some codes have
    // rows of several kinds.
    const int id = static_cast<int>(rng() % 8 == 0 ? rng() % 3 : 0);
    // Values run from -20000 to 79999, so returns are covered too. The sums are whole numbers far
    // below the precision limit of long double, which makes the exact comparison at the end valid.
    const long double q = rng() % 5000, v = static_cast<long double>(rng() % 100000) - 20000;
    auto key = std::make_pair(code, id);
    auto [it, fresh] = expected.emplace(key, std::make_pair(0.0L, 0.0L));
    if (fresh) firstSeen.push_back(key);
    it->second.first += q;
    it->second.second += v;
    b.AddToPlu(code, q, v, static_cast<e_identifier>(id));
  }
  ASSERT_EQ(b.CountPlu(), static_cast<int>(firstSeen.size()));
  for (int row = 0; row < b.CountPlu(); ++row) {
    const RGImpTowRec r = RowOf(b, row);
    ASSERT_EQ(std::make_pair(r.plu, static_cast<int>(r.identifier)), firstSeen[static_cast<size_t>(row)]);
    const auto& sums = expected.at(firstSeen[static_cast<size_t>(row)]);
    ASSERT_EQ(r.quantity, sums.first);
    ASSERT_EQ(r.value, sums.second);
  }
}

TEST(ImpBuf, AMillionLinesOfDistinctCodesStayFast) {
  RGImpBuf b;
  const auto start = std::chrono::steady_clock::now();
  // 7919 shares no factor with 400000, so every 400000 lines go through each code once. The
  // product reaches about 7.9 billion, which needs the 64-bit cast.
  for (int i = 0; i < 1000000; ++i) b.AddToPlu(std::to_string((static_cast<int64_t>(i) * 7919) % 400000), 1000, 199, id_default);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(b.CountPlu(), 400000);
  // Code "0" comes up for i = 0, 400000 and 800000, which makes 3 * 1000.
  EXPECT_EQ(RowOf(b, b.FindRec("0")).quantity, 3000);
  // A generous limit meant to catch a search that walks through all rows, not to measure speed.
  EXPECT_LT(seconds, 30.0);
}

TEST(ImpBuf, TaxRowsOnePerRateInOrderOfFirstUse) {
  RGImpBuf b;
  b.AddBruTax(3, 123);
  b.AddNetTax(1, 100);
  b.AddVatTax(3, 23);
  b.AddNetTax(3, 100);
  b.AddBruTax(3, 1);
  // Whichever of the three methods first names a rate creates its row, and the others add to their
  // own column of it. Rate 3 came first, so it is row 0 with brutto 123 + 1, and columns that were
  // never added to stay 0.
  ASSERT_EQ(b.TaxTable.size(), 2u);
  EXPECT_EQ(b.TaxTable[0].taxno, 3);
  EXPECT_EQ(b.TaxTable[0].netto, 100);
  EXPECT_EQ(b.TaxTable[0].vat, 23);
  EXPECT_EQ(b.TaxTable[0].brutto, 124);
  EXPECT_EQ(b.TaxTable[1].taxno, 1);
  EXPECT_EQ(b.TaxTable[1].netto, 100);
  EXPECT_EQ(b.TaxTable[1].brutto, 0);
}

TEST(ImpBuf, SignedAndAbsoluteSums) {
  RGImpBuf b;
  b.AddDiscount(-500, true);
  // The second argument chooses the absolute value: -500 counts as 500 here, and with false it is
  // added with its sign, which brings the sum back to 0.
  EXPECT_EQ(b.Discount, 500);
  b.AddDiscount(-500, false);
  EXPECT_EQ(b.Discount, 0);
  b.AddBottlesTurned(-300);
  b.AddBottlesSaled(-200);
  b.AddBottlesSaled(50);
  EXPECT_EQ(b.BottlesTurned, 300);
  // Both bottle sums take absolute values: 200 + 50, not -200 + 50. The payment sums and counters
  // below keep the sign.
  EXPECT_EQ(b.BottlesSaled, 250);
  b.AddPayIn(-5);
  b.AddPayOut(-7);
  b.AddBony(-1);
  b.AddCzeki(2);
  b.AddKarty(-3);
  b.AddInne(4);
  b.AddKoszyk(2);
  b.AddLiniaPar(-1);
  EXPECT_EQ(std::make_tuple(b.PayIn, b.PayOut, b.Bony, b.Czeki, b.Karty, b.Inne),
            std::make_tuple(-5.0L, -7.0L, -1.0L, 2.0L, -3.0L, 4.0L));
  EXPECT_EQ(b.Koszyki, 2);
  EXPECT_EQ(b.LiniePar, -1);
}

TEST(ImpBuf, HoursOutsideTheDayAreIgnored) {
  RGImpBuf b;
  // An hour outside 0 to 23 is dropped silently, as it has no place in the hourly arrays.
  b.AddGodzinowy(24, 100, 1, 1);
  b.AddGodzinowy(-1, 100, 1, 1);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(b.HourValue[static_cast<size_t>(h)], 0);
    EXPECT_EQ(b.HourReceipts[static_cast<size_t>(h)], 0);
  }
  b.AddGodzinowy(0, 100, 1, 2);
  b.AddGodzinowy(23, 5, 0, 3);
  b.AddGodzinowy(23, 5, 2, 0);
  EXPECT_EQ(b.HourValue[0], 100);
  EXPECT_EQ(b.HourPositions[0], 2);
  // The arguments after the hour are value, receipts and positions, each summed separately: 5 + 5,
  // 0 + 2 and 3 + 0.
  EXPECT_EQ(b.HourValue[23], 10);
  EXPECT_EQ(b.HourReceipts[23], 2);
  EXPECT_EQ(b.HourPositions[23], 3);
}

TEST(ImpBuf, ParLines) {
  const TdtTools when = Moment(2024, 3, 5, 14, 7);
  struct Case {
    bool barcodeDefault;
    int identifier;
    int first, second;
    const char* line;
  } cases[] = {
      {false, 0, 17, -1, "PAR;123;;1500;2399;0;0;20240305140700000;17;\r\n"},
      {true, 0, 17, -1, "PAR;;123;1500;2399;0;0;20240305140700000;17;\r\n"},
      {true, 1, -1, -1, "PAR;123;;1500;2399;0;0;20240305140700000;;\r\n"},
      {false, 2, 0, 4, "PAR;;123;1500;2399;0;0;20240305140700000;0;4\r\n"},
      {false, 1, 5, 0, "PAR;123;;1500;2399;0;0;20240305140700000;5;0\r\n"},
  };
  for (const Case& c : cases) {
    RGImpBuf b;
    b.BarcodeDefault = c.barcodeDefault;
    b.AddLiniaParEx("123", 1500, 2399, 0, "0", when, c.first, c.second, static_cast<e_identifier>(c.identifier));
    EXPECT_EQ(b.ParText, c.line) << c.identifier;
  }
  RGImpBuf b;
  b.AddLiniaParEx("1", -2.5L, 0.5L, 7, "x y", when, 1, 2, id_plu);
  // Halves are rounded away from zero: -2.5 gives -3 and 0.5 gives 1. Rounding to even would give
  // -2 and 0.
  EXPECT_EQ(b.ParText, "PAR;1;;-3;1;7;x y;20240305140700000;1;2\r\n");
  for (int bad : {3, -1}) {
    try {
      b.AddLiniaParEx("123", 1, 1, 0, "0", when, 1, 1, static_cast<e_identifier>(bad));
      ADD_FAILURE() << "no exception for " << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "RGExpBuf::AddLiniaParEx() - nieprawidłowy _ident");
    }
  }
  // The identifier is checked before anything is appended, so the failed calls leave no partial
  // line.
  EXPECT_EQ(b.ParText, "PAR;1;;-3;1;7;x y;20240305140700000;1;2\r\n");
}

TEST(ImpBuf, ParametersFollowNameValueRules) {
  RGImpBuf b;
  b.AddParameter("Data", "1");
  b.AddParameter("Inny", "x=y");
  b.AddParameter("DATA", "2");
  // Names match whatever their case. The new entry keeps the old place but takes the new spelling,
  // and only the first "=" separates name from value.
  EXPECT_EQ(b.Parameters, (std::vector<std::string>{"DATA=2", "Inny=x=y"}));
  b.AddParameter("Łó""dź", "1");  // "Łódź"
  b.AddParameter("łÓ""Dź", "2");  // "łÓDź": the same name
  EXPECT_EQ(b.Parameters.size(), 3u);
  EXPECT_EQ(b.Parameters[2], "łÓ""Dź=2");
  b.AddParameter("data", "");
  b.AddParameter("brak", "");
  // An empty value removes the entry, and for an unknown name it adds nothing.
  EXPECT_EQ(b.Parameters, (std::vector<std::string>{"Inny=x=y", "łÓ""Dź=2"}));
}

TEST(ImpBuf, CurrencyReportSumsPerTextAndNumber) {
  RGImpBuf b;
  // The operator changes b itself, so its result can be ignored. Lines with the same text and
  // number are summed, here 100 - 30 = 70, and a new pair gets a new line at the end.
  b + RGWymiana{"EUR", 1, 100};
  b + RGWymiana{"USD", 1, 5};
  b + RGWymiana{"EUR", 2, 7};
  b + RGWymiana{"EUR", 1, -30};
  ASSERT_EQ(b.Wymiany.Count(), 3);
  EXPECT_EQ(b.Wymiany.Linia(0), "EUR;1;70");
  EXPECT_EQ(b.Wymiany.Linia(1), "USD;1;5");
  EXPECT_EQ(b.Wymiany.Linia(2), "EUR;2;7");
  EXPECT_THROW(b.Wymiany.Linia(3), ERangeError);
  EXPECT_THROW(b.Wymiany.Linia(-1), ERangeError);
  // Sums past 32 bits are kept.
  b + RGWymiana{"PLN", 0, 2000000000};
  b + RGWymiana{"PLN", 0, 2000000000};
  EXPECT_EQ(b.Wymiany.Linia(3), "PLN;0;4000000000");
}

TEST(ImpBuf, TotalValueComesFromSavedRowsOrFromGrossTaxes) {
  RGImpBuf b;
  b.AddPlu("1", 1000, 300, id_plu);
  b.AddPlu("2", 0, 50, id_plu);  // quantity 0 still counts
  b.AddPlu("3", 1000, 7000, id_plu);
  b.SetSaveFlag(2, false);
  b.AddBruTax(1, 1000);
  b.AddBruTax(2, 23);
  b.AddNetTax(2, 99999);
  // Without FiskZPlu only the gross column counts: 1000 + 23. The net 99999 is left out.
  EXPECT_EQ(b.GetTotalValue(), 1023);
  b.FiskZPlu = true;
  // Now the rows count: 300 + 50. The 7000 is left out because its save flag is false.
  EXPECT_EQ(b.GetTotalValue(), 350);
}

TEST(ImpBuf, ClearEmptiesTheDataAndKeepsTheRest) {
  RGImpBuf b;
  b.AddToPlu("1", 1, 1, id_plu);
  b.AddBruTax(1, 5);
  b.AddDiscount(3, false);
  b.AddPayIn(1);
  b.AddPayOut(1);
  b.AddBottlesSaled(1);
  b.AddBottlesTurned(1);
  b.AddBony(1);
  b.AddCzeki(1);
  b.AddKarty(1);
  b.AddInne(1);
  b.AddKoszyk(1);
  b.AddLiniaPar(1);
  b.AddGodzinowy(5, 1, 1, 1);
  b.AddLiniaParEx("1", 1, 1, 0, "0", TdtTools(), 1, 1, id_plu);
  b.AddParameter("A", "B");
  b + RGWymiana{"EUR", 1, 1};
  b.AddLinieStanuKasy("wolna");
  b.DataSprzedazy = TdtTools(45000.5);
  b.FiskZPlu = true;
  b.NadpiszOpak = false;
  b.Kas_ActiveKasjerSection();
  b.Kas_SetNumer(3);
  // Sales data, sums, hours, receipt lines and the cashier section go. Parameters, currency lines,
  // register state text, sale date and flags survive, so a caller who wants those empty must reset
  // them separately.
  b.Clear();
  EXPECT_EQ(b.CountPlu(), 0);
  EXPECT_TRUE(b.TaxTable.empty());
  EXPECT_FALSE(b.Sorted);
  for (long double v : {b.Discount, b.PayIn, b.PayOut, b.BottlesSaled, b.BottlesTurned, b.Bony, b.Czeki, b.Karty,
                        b.Inne, b.HourValue[5]})
    EXPECT_EQ(v, 0);
  EXPECT_EQ(b.Koszyki + b.LiniePar + b.HourReceipts[5] + b.HourPositions[5], 0);
  EXPECT_EQ(b.ParText, "");
  EXPECT_FALSE(b.KasActive);
  EXPECT_EQ(b.KasNumer, 0);
  EXPECT_EQ(b.Parameters, std::vector<std::string>{"A=B"});
  EXPECT_EQ(b.Wymiany.Count(), 1);
  EXPECT_EQ(b.StanKasy, "wolna\r\n");
  EXPECT_EQ(b.DataSprzedazy.Value(), 45000.5);
  EXPECT_TRUE(b.FiskZPlu);
  EXPECT_FALSE(b.NadpiszOpak);
  b.AddToPlu("1", 2, 2, id_plu);
  b.AddToPlu("1", 2, 2, id_plu);
  // The index has to go with the rows, or the first sale after Clear would be looked up in rows
  // that no longer exist.
  EXPECT_EQ(b.CountPlu(), 1);
  EXPECT_EQ(RowOf(b, 0).quantity, 4);
}

// Keeps the arguments of each RozpocznijPostep call at the same position in three vectors; the
// other two calls are ignored.
struct RecordingProgress : RGPostep {
  void RozpocznijPostep(const std::string& text, int mode, int maximum) override {
    lines.push_back(text);
    modes.push_back(mode);
    maxima.push_back(maximum);
  }
  void UstawPostep(int) override {}
  void UstawStanPostepu(int) override {}
  std::vector<std::string> lines;
  std::vector<int> modes, maxima;
};

TEST(ImpBuf, SalesValueLine) {
  RGImpBuf b;
  b.AddBruTax(1, 1234567);
  b.AddBruTax(2, 8);
  RecordingProgress p;
  PokazWartoscSprzedazy(p, b);
  b.FiskZPlu = true;
  b.AddPlu("1", 1, -5, id_plu);
  PokazWartoscSprzedazy(p, b);
  ASSERT_EQ(p.lines.size(), 2u);
  // Amounts are in hundredths: 1234567 + 8 = 1234575 gives 12345.75. FiskZPlu selects both the
  // source of the total and the note in brackets.
  EXPECT_EQ(p.lines[0], " ------ WARTOŚĆ SPRZEDAŻY:     12345.75 zł. (w/g finans.) ------");
  // -5 has a whole part of 0, so the minus sign must be written separately from it or it would be
  // lost.
  EXPECT_EQ(p.lines[1], " ------ WARTOŚĆ SPRZEDAŻY:     -0.05 zł. (w/g PLU) ------");
  EXPECT_EQ(p.modes, (std::vector<int>{5, 5}));
  EXPECT_EQ(p.maxima, (std::vector<int>{100, 100}));
}

}  // namespace
