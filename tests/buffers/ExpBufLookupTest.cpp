// The export buffer's search of goods by code and its unit and VAT-rate lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "buffers/Rgexpbuf.h"
#include "runtime/Exceptions.h"
#include "support/TempDir.h"

namespace {

// Opens the index to the tests and counts the compares of the searches.
class Buf : public RGExpBuf {
 public:
  using RGExpBuf::IndexTable;
  int FindCompare(int i) override {
    ++findCompares;
    return RGExpBuf::FindCompare(i);
  }
  long long findCompares = 0;
};

void AddGoods(RGExpBuf& b, const std::string& code) {
  RGTowRec r;
  r.kod = code;
  r.status = stDOD;
  b.DodajRec(&r);
}

std::string ThrownMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing thrown)";
}

// ---- search by code ---------------------------------------------------------------------------

TEST(ExpBufFind, FindsEachCodeAndOnlyAmongTheRowsAskedFor) {
  Buf b;
  for (const char* code : {"9", "10", "123", "A", "10", "0059"}) AddGoods(b, code);
  const int n = b.GoodsRowCount;
  EXPECT_EQ(b.FindRec("9", n), 0);
  EXPECT_EQ(b.FindRec("123", n), 2);
  EXPECT_EQ(b.FindRec("A", n), 3);
  EXPECT_EQ(b.FindRec("0059", n), 5);
  const int twice = b.FindRec("10", n);
  EXPECT_TRUE(twice == 1 || twice == 4) << twice;
  // Codes as texts, not numbers, and byte for byte.
  EXPECT_EQ(b.FindRec("59", n), -1);
  EXPECT_EQ(b.FindRec("a", n), -1);
  EXPECT_EQ(b.FindRec("", n), -1);
  EXPECT_EQ(b.FindRec("1", n), -1);
  EXPECT_TRUE(b.Sorted);
  // Only rows below count answer: of the two 10s the first, and no later row at all.
  EXPECT_EQ(b.FindRec("10", 2), 1);
  EXPECT_EQ(b.FindRec("A", 3), -1);
  EXPECT_EQ(b.FindRec("9", 1), 0);

  // A row appended after the index was built is not found.
  AddGoods(b, "777");
  EXPECT_EQ(b.FindRec("777", b.GoodsRowCount), -1);
  EXPECT_EQ(b.FindRec("123", b.GoodsRowCount), 2);
}

TEST(ExpBufFind, NoRowsToSearchTouchesNothing) {
  Buf b;
  AddGoods(b, "5");
  b.SearchKey = "before";
  EXPECT_EQ(b.FindRec("5", 0), -1);
  EXPECT_EQ(b.FindRec("5", -3), -1);
  EXPECT_FALSE(b.Sorted);
  EXPECT_TRUE(b.IndexTable.empty());
  EXPECT_EQ(b.SearchKey, "before");
  Buf empty;
  EXPECT_EQ(empty.FindRec("5", 0), -1);
  EXPECT_FALSE(empty.Sorted);
}

TEST(ExpBufFind, ClearForgetsTheIndex) {
  Buf b;
  AddGoods(b, "1");
  EXPECT_EQ(b.FindRec("1", 1), 0);
  b.Clear();
  AddGoods(b, "2");
  AddGoods(b, "1");
  EXPECT_EQ(b.FindRec("1", 2), 1);
  EXPECT_EQ(b.FindRec("2", 2), 0);
}

// Every code of 100,000 goods (duplicates, leading zeros, letters) is found at a row with that
// code, absent ones are not, and each search costs a few dozen compares.
TEST(ExpBufFind, HundredThousandGoodsAreFoundByBinarySearch) {
  Buf b;
  std::mt19937 rng(11);
  const char alphabet[] = "00123456789A";
  std::map<std::string, int> codes;
  for (int i = 0; i < 100000; ++i) {
    std::string code;
    for (int k = 1 + static_cast<int>(rng() % 6); k > 0; --k) code += alphabet[rng() % 12];
    AddGoods(b, code);
    ++codes[code];
  }
  const int n = b.GoodsRowCount;
  RGTowRec r;
  for (const auto& [code, count] : codes) {
    const int row = b.FindRec(code, n);
    ASSERT_GE(row, 0) << code;
    b.CzytajRec(row, &r);
    ASSERT_EQ(r.kod, code);
  }
  for (int i = 0; i < 10000; ++i) {
    const std::string absent = "B" + std::to_string(i);
    ASSERT_EQ(b.FindRec(absent, n), -1);
  }
  const long long searches = static_cast<long long>(codes.size()) + 10000;
  EXPECT_LT(b.findCompares, searches * 20);
}

// The index a reading sorts with the keys it took from the lines is the one the sort through
// the virtual compare and exchange gives from the rows, order of equal codes included: codes
// that tie on their first 16 bytes, a prefix of another, bytes above 0x7F, the empty code, and
// rows that were in the buffer before the file.
TEST(ExpBufFind, TheIndexOfAReadingIsTheOneTheRowsSortTo) {
  std::mt19937 rng(9);
  const std::string heads[] = {"", "5900000000000", "59000000000000000", "590000000000000000", "\xA5\xB3", "A"};
  std::string file;
  std::vector<std::string> codes;
  for (int n = 0; n < 600; ++n) {
    std::string code = heads[rng() % std::size(heads)];
    for (int k = static_cast<int>(rng() % 4); k > 0; --k) code += static_cast<char>("0\x7F\x80z"[rng() % 4]);
    codes.push_back(code);
    file += "PLU;" + std::to_string(n + 1) + ";0;" + code + ";X;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\n";
  }
  TempDir tmp;
  tmp.Write("kasa.exp", file);
  for (int before : {0, 7}) {
    Buf read;
    for (int k = 0; k < before; ++k) AddGoods(read, codes[static_cast<size_t>(k) * 31]);
    read.ReadFromFile(tmp.Path("kasa.exp"), true, -1);
    ASSERT_TRUE(read.Sorted);
    ASSERT_EQ(read.IndexTable.size(), static_cast<size_t>(before) + codes.size());
    const std::vector<int> fromReading = read.IndexTable;
    read.CreateIndex();
    read.Sort(0, read.GoodsRowCount - 1);
    EXPECT_EQ(fromReading, read.IndexTable) << before;
  }
}

// ---- units ------------------------------------------------------------------------------------

TEST(ExpBufUnits, NameByNumberWithItsLastHitRemembered) {
  RGExpBuf b;
  b.UnitList = {"1;0;szt", "2;3;kg"};
  EXPECT_EQ(b.NazwaJedn(2), "kg");
  EXPECT_EQ(b.NazwaJedn(5), "szt.");
  // The same number again is answered from memory, without reading the list.
  b.UnitList[1] = "2;3;zmieniona";
  EXPECT_EQ(b.NazwaJedn(2), "kg");
  // A miss is not remembered: a unit added later is found.
  b.UnitList.push_back("5;0;op");
  EXPECT_EQ(b.NazwaJedn(5), "op");
  // The first entry of a number wins.
  b.UnitList.push_back("1;0;druga");
  EXPECT_EQ(b.NazwaJedn(1), "szt");
  // Any number may be asked for, -1 too.
  b.UnitList.push_back("-1;0;ujemna");
  EXPECT_EQ(b.NazwaJedn(-1), "ujemna");
}

// What one buffer remembers never answers for another, nor for the next file of the same one.
TEST(ExpBufUnits, RememberedNamesBelongToTheirBuffer) {
  RGExpBuf first, second;
  first.UnitList = {"2;3;kg"};
  second.UnitList = {"2;3;l"};
  EXPECT_EQ(first.NazwaJedn(2), "kg");
  EXPECT_EQ(second.NazwaJedn(2), "l");
  first.Clear();
  first.UnitList = {"2;0;m"};
  EXPECT_EQ(first.NazwaJedn(2), "m");
}

TEST(ExpBufUnits, ANumberThatIsNoIntegerIsAConversionError) {
  RGExpBuf b;
  b.UnitList = {"1;0;szt", "kg;3;kg", "2;3;kg"};
  EXPECT_EQ(b.NazwaJedn(1), "szt");
  EXPECT_THROW(b.NazwaJedn(2), EConvertError);
  b.UnitList = {";0;pusta"};
  EXPECT_THROW(b.NazwaJedn(0), EConvertError);
}

struct UnitEntryCase {
  const char* entry;
  int id, prec;
  const char* name;
};

const UnitEntryCase kUnitEntries[] = {
    {"3;2;kg", 3, 2, "kg"},
    {";;", 1, 0, ""},        // no number: 1, no precision: 0
    {"7;;", 7, 0, ""},       // a JM line with the number alone
    {";3;l", 1, 3, "l"},
    {"x;y;m", 1, 0, "m"},
    {" 4 ; 1 ;op", 4, 1, "op"},
    {"-2;-1;ujemna", -2, -1, "ujemna"},
};

class UnitEntries : public ::testing::TestWithParam<UnitEntryCase> {};

TEST_P(UnitEntries, GiveTheirWordsByPosition) {
  RGExpBuf b;
  b.UnitList = {"1;0;szt", GetParam().entry};
  EXPECT_EQ(b.IdxJednId(1), GetParam().id);
  EXPECT_EQ(b.IdxJednPrec(1), GetParam().prec);
  EXPECT_EQ(b.IdxJednNazwa(1), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Entries, UnitEntries, ::testing::ValuesIn(kUnitEntries));

TEST(ExpBufUnits, APositionPastTheListIsRefused) {
  RGExpBuf b;
  const std::string message = "Indeks jednostki miary poza zakresem";
  EXPECT_EQ(ThrownMessage([&] { b.IdxJednId(0); }), message);
  b.UnitList = {"1;0;szt", "2;3;kg"};
  EXPECT_EQ(ThrownMessage([&] { b.IdxJednNazwa(2); }), message);
  EXPECT_EQ(ThrownMessage([&] { b.IdxJednPrec(2); }), message);
  EXPECT_EQ(ThrownMessage([&] { b.IdxJednId(-1); }), message);
  EXPECT_EQ(b.IdxJednNazwa(1), "kg");
}

// ---- VAT rates --------------------------------------------------------------------------------

TEST(ExpBufVat, PositionOfTheLastEqualRate) {
  RGExpBuf b;
  b.VatList = {"23", "8", "23"};
  b.VatPrecList = {"2300", "800", "2300"};
  EXPECT_EQ(b.NumerStawki(23), 3);
  EXPECT_EQ(b.NumerStawki(8), 2);
  EXPECT_EQ(b.NumerStawkiPrec(800), 2);
  EXPECT_EQ(b.NumerStawkiPrec(2300), 3);
  // Each list has its own memory: 8 is a rate but no precise rate.
  EXPECT_EQ(b.NumerStawkiPrec(8), 0);
  EXPECT_EQ(b.NumerStawki(800), 0);
  // A rate that is not there answers 0 and is not remembered.
  EXPECT_EQ(b.NumerStawki(5), 0);
  b.VatList.push_back("5");
  EXPECT_EQ(b.NumerStawki(5), 4);
  EXPECT_EQ(b.NumerStawki(7), 0);
  b.VatList[0] = "7";
  EXPECT_EQ(b.NumerStawki(7), 1);
  // Any rate may be asked for, also the ones a fresh buffer might take for "nothing yet".
  b.VatList = {"9999"};
  b.VatPrecList = {"0", "99999"};
  EXPECT_EQ(b.NumerStawki(9999), 1);
  EXPECT_EQ(b.NumerStawkiPrec(99999), 2);
}

TEST(ExpBufVat, RememberedPositionsEndWithTheBuffersLists) {
  RGExpBuf b;
  b.VatList = {"23", "8"};
  EXPECT_EQ(b.NumerStawki(8), 2);
  b.VatList[1] = "5";  // same length: the remembered answer stands
  EXPECT_EQ(b.NumerStawki(8), 2);
  b.VatList.push_back("8");  // a reading that adds rates is not answered from memory
  EXPECT_EQ(b.NumerStawki(8), 3);
  b.Clear();
  b.VatList = {"8", "0", "-1"};
  EXPECT_EQ(b.NumerStawki(8), 1);
  EXPECT_EQ(b.NumerStawki(-1), 3);
  RGExpBuf other;
  other.VatList = {"0", "8"};
  EXPECT_EQ(other.NumerStawki(8), 2);
}

TEST(ExpBufVat, AnEntryThatIsNoIntegerIsAConversionError) {
  RGExpBuf b;
  b.VatList = {"23", "zw"};
  EXPECT_THROW(b.NumerStawki(23), EConvertError);
  b.VatPrecList = {"", "800"};
  EXPECT_THROW(b.NumerStawkiPrec(800), EConvertError);
}

}  // namespace
