// The export buffer: reading kasa.exp into its tables and lists, the archive, the row
// operations, the export summary and wynik.exp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "buffers/Rgexpbuf.h"
#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/Text.h"
#include "support/ActionFixture.h"
#include "support/FakeClock.h"
#include "support/Scripted.h"
#include "support/TempDir.h"

namespace {

// Opens the protected tables to the tests.
class Buf : public RGExpBuf {
 public:
  using RGExpBuf::IndexTable;
  using RGExpBuf::Kod;
  using RGExpBuf::RGExpBuf;
};

// Opened as binary so that line ends and bytes above 0x7F arrive unchanged, which the
// byte-for-byte comparisons rest on. A missing fixture is reported but does not stop the test: the
// function then returns an empty text and the comparisons that follow fail too.
std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(RG_SOURCE_DIR) + "/tests/buffers/data/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "fixture " << name;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Num(long double v) {
  // Four decimals first, then the trailing zeros go, then a point left at the end: 4.2 becomes
  // "4.2000" and then "4.2", and 0 becomes "0.0000", "0." and "0". The point stops the loop, so 10
  // stays "10" and does not shrink to "1". Amounts that differ only past the fourth decimal give
  // the same text.
  std::string s = FormatFixed(v, 4);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Every table, list and counter in a few words: what a failed reading must leave untouched.
std::string State(RGExpBuf& b) {
  // Lists go in by their sizes and goods by their codes alone, so this notices rows that were
  // added, dropped or reordered, but not a price or a name changed in place. A new table in the
  // buffer has to be added here, or the tests that compare states will not see it.
  std::string s =
      txt::Format("goods %d dod %d akt %d cen %d usu %d pack %d cust %d card %d", b.GoodsRowCount, b.DodCount,
                  b.AktCount, b.CenCount, b.UsuCount, b.PackagingRowCount, b.CustomerRowCount, b.CardGoodsRowCount);
  s += txt::Format(" rows %d/%d/%d", b.CountKontrahents(), b.CountAsort(), b.CountKasjer());
  s += txt::Format(" waluty %d vat %d/%d jm %d euro %s sorted %d", b.CountWaluty(), int(b.VatList.size()),
                   int(b.VatPrecList.size()), int(b.UnitList.size()), Num(b.EuroRate).c_str(), b.Sorted ? 1 : 0);
  RGTowRec r;
  for (int i = 0; i < b.GoodsRowCount; ++i) {
    b.CzytajRec(i, &r);
    s += " " + r.kod;
  }
  return s;
}

// The moment is a constant, so the tests that compare the archive hold only while the buffer sees
// exactly this date and time when it writes the header.
const std::string kArchiveHeader = "\r\n----------- [EKSPORT WYKONANY DNIA: 2026-12-18 12:00] ------------\r\n";
const std::string kFormat = "Nieprawidłowy format pliku eksportowego";

using TestAction = ScriptedAction;

struct ExpBuf : ActionFixture<TestAction> {
  void SetUp() override {
    ActionFixture::SetUp();
    Make();
    // Cleared after Make(), so that Screen() begins with what the test itself causes and not with
    // the lines of setting up.
    host.ClearRecords();
  }
  std::string Kasa() const { return tmp.Path("kasa.exp"); }
  std::vector<std::string> Screen() const {
    return host.ScreenLines();
  }
};

// ---- the shop's export file -------------------------------------------------------------------

TEST_F(ExpBuf, TheShopsExportFileFillsEveryTable) {
  const std::string kasa = Fixture("kasa.exp");
  tmp.Write("kasa.exp", kasa);
  tmp.Write("ARCH2.EXP", "poprzedni eksport\r\n");
  Buf b(action.get());
  // The second argument asks for the index by code: here Sorted ends up true, while a reading with
  // false leaves it false. The third goes into the archive's header: -1 adds nothing there, while
  // 2, used further down, adds the line WSZYSTKIE.
  b.ReadFromFile(Kasa(), true, -1);

  // The archive: the earlier content, the dated header, the file itself.
  EXPECT_EQ(tmp.Read("ARCH2.EXP"), "poprzedni eksport\r\n" + kArchiveHeader + kasa);
  // A screen line is its state, its text and, after \x01, its status. Loading and analysing are
  // two separate lines, so a file that loads but does not parse leaves the first at state 0 with
  // OK and the second at state 2 without a status.
  EXPECT_EQ(Screen(),
            (std::vector<std::string>{"0 Wczytywanie listy towarów\x01OK", "0 Analiza listy towarów\x01OK"}));

  // Goods, in file order, with the prices after their level and scaling.
  std::vector<std::string> expected = txt::SplitLines(Fixture("goods.txt"));
  ASSERT_EQ(b.GoodsRowCount, static_cast<int>(expected.size()));
  // Indexed by the status itself, so this needs the five statuses to be numbered 0 to 4. The
  // status is part of the text compared in the loop, and that ASSERT ends the test at a wrong one
  // before it is used as an index.
  int counts[5] = {};
  RGTowRec r;
  for (int i = 0; i < b.GoodsRowCount; ++i) {
    b.CzytajRec(i, &r);
    const std::string got = txt::Format("%d;%d;%s;%s;%s;%s;%s;%d;%d;%d;%d", r.plu, r.koldod, r.kod.c_str(),
                                        Num(r.cena).c_str(), Num(r.cena_hurt).c_str(), Num(r.cena_noc).c_str(),
                                        Num(r.cena_dod).c_str(), r.status, r.poziom_cen, r.ile_w_kodzie, r.stawka_prec);
    ASSERT_EQ(got, expected[size_t(i)]) << "row " << i;
    EXPECT_EQ(r.nr_buf, i);
    ++counts[r.status];
  }
  EXPECT_EQ(b.DodCount, counts[stDOD]);
  EXPECT_EQ(b.AktCount, counts[stAKT]);
  EXPECT_EQ(b.CenCount, counts[stCEN]);
  EXPECT_EQ(b.UsuCount, counts[stUSU]);
  EXPECT_EQ(counts[stNIC], 0);
  // The product is zero as soon as one of the counters is, so this line makes sure that the
  // fixture holds goods of all four statuses and that the equalities above are not merely 0
  // against 0.
  EXPECT_GT(b.DodCount * b.AktCount * b.CenCount * b.UsuCount, 0);
  EXPECT_EQ(b.PackagingRowCount, 14);  // the returnable bottle and crate lines
  b.CzytajRec(3, &r);                  // every optional word
  EXPECT_EQ(r.nazwa, "Jabłka Ligol luz");
  EXPECT_EQ(r.nazwa_pelna, "JABŁKA LIGOL LUZ (pełna nazwa)");
  EXPECT_TRUE(r.czy_wazony);
  EXPECT_EQ(r.jedn, 2);
  EXPECT_EQ(r.ile_jedn, 4);
  EXPECT_EQ(r.fd_dod_rabat_tow, 2.5);

  // The index orders every row by code, byte by byte.
  ASSERT_TRUE(b.Sorted);
  ASSERT_EQ(b.IndexTable.size(), size_t(b.GoodsRowCount));
  // Together these checks show that the index is a permutation: at() throws for a row outside the
  // table, and the count of ones equals the number of rows only if each row occurs exactly once.
  // Neighbours are compared with "not greater" because two goods may share a code.
  std::vector<int> seen(b.IndexTable.size());
  for (size_t k = 0; k < b.IndexTable.size(); ++k) {
    ++seen.at(size_t(b.IndexTable[k]));
    if (k > 0) {
      EXPECT_LE(b.Kod(b.IndexTable[k - 1]), b.Kod(b.IndexTable[k]));
    }
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), b.GoodsRowCount);

  // Customers, KON and KONA alike.
  ASSERT_EQ(b.CountKontrahents(), 120);
  EXPECT_EQ(b.CustomerRowCount, 120);
  RGKontrRec k;
  b.CzytajRec(4, &k);  // a KONA line
  EXPECT_EQ(k.KontrId, 1005);
  EXPECT_EQ(k.Nazwa, "Agnieszka Wójcik");
  EXPECT_EQ(k.Skrot, "Wójcik");
  EXPECT_EQ(k.Ulica,
            "pl. Ż"
            "elazny 6");
  EXPECT_EQ(k.Kod, "43-300");
  EXPECT_EQ(k.Miasto,
            "Bielsko-Biał"
            "a");
  EXPECT_EQ(k.Telefon, "+48 500039595");
  EXPECT_EQ(k.NIP, "7250000065");
  EXPECT_EQ(k.KodKarty, "2000000000005");
  EXPECT_EQ(k.TermWaznKarty.ToString(13), "20280628235959000");
  EXPECT_TRUE(k.KartaAktywna);
  EXPECT_EQ(k.RabatOdbiorcy, 5.5);
  EXPECT_EQ(k.PoziomRabatu, 1);
  EXPECT_EQ(k.IloscPunktow, 55);
  EXPECT_EQ(k.NrBuf, 4);
  b.CzytajRec(50, &k);  // no card date, no points
  EXPECT_EQ(k.KontrId, 1051);
  // A customer line without a card date is no error. The field reads back as this fixed early day,
  // so code that looks for a missing date has to compare with that value and not expect an empty
  // text.
  EXPECT_EQ(k.TermWaznKarty.ToString(13), "18991230000000000");
  EXPECT_EQ(k.IloscPunktow, 0);

  // Assortments, cashiers, currencies, VAT rates, units, the euro rate.
  ASSERT_EQ(b.CountAsort(), 20);
  RGAsort a;
  b.CzytajAsort(17, &a);
  EXPECT_EQ(a.as_asno, 18);
  EXPECT_EQ(a.as_name, "Zdrowa żywność");
  ASSERT_EQ(b.CountKasjer(), 12);
  EXPECT_EQ(b.GetKasjer(2)->GetNazwisko(),
            "Małgorzata Dą"
            "browska");
  // GetKasjerByNumer searches for the cashier's own number and answers null when nobody has it,
  // whereas GetKasjer takes a position in the list, counted from 0, and throws for a bad one. A
  // caller has to check the result of the first before using it.
  ASSERT_NE(b.GetKasjerByNumer(12), nullptr);
  EXPECT_EQ(b.GetKasjerByNumer(12)->GetKodKarty(), "2900000000012");  // words past the fifth dropped
  EXPECT_EQ(b.GetKasjerByNumer(13), nullptr);
  ASSERT_EQ(b.CountWaluty(), 5);
  EXPECT_EQ(b.GetWaluta(1)->GetKurs(), 43215);
  EXPECT_TRUE(b.GetWaluta(0)->GetCzyDomyslna());
  EXPECT_FALSE(b.GetWaluta(3)->GetCzyMoznaWydawacReszte());
  EXPECT_EQ(b.GetWaluta(4)->GetNazwa(), "Funt");
  // The two lists run in parallel, one entry in each per VAT line. Without a precise rate in the
  // line it is worked out as a hundred times the rate, 23 giving 2300, except that a negative rate
  // gives -1 and a text that is no number gives 0.
  std::vector<std::string> vat = {"23", "8", "5", "0", "-1", "zw"}, vatPrec = {"2300", "800", "500", "0", "-1", "0"};
  for (int n = 0; n < 8; ++n) vat.push_back("23"), vatPrec.push_back("2300");  // the indented lines
  EXPECT_EQ(b.VatList, vat);
  EXPECT_EQ(b.VatPrecList, vatPrec);
  EXPECT_EQ(b.UnitList, (std::vector<std::string>{"1;0;szt.", "2;3;kg", "3;3;l", "4;0;opak.", "5;2;m", "6;;"}));
  EXPECT_EQ(Num(b.EuroRate), "4.2");
}

// The export marks what it sent and may change a status; wynik.exp keeps what the file said.
TEST_F(ExpBuf, TheExportResultOfTheShopByteForByte) {
  tmp.Write("kasa.exp", Fixture("kasa.exp"));
  Buf b(action.get());
  b.ReadFromFile(Kasa(), false, -1);
  EXPECT_FALSE(b.Sorted);
  RGTowRec r;
  // The expected counters are kept by hand beside the buffer's. The loop moves one from usu to akt
  // whenever it rewrites such a row, and the row added at the end raises dod, so the later
  // comparisons show that ZapiszRec and DodajRec keep count themselves.
  int dod = b.DodCount, akt = b.AktCount, usu = b.UsuCount;
  for (int i = 0; i < b.GoodsRowCount; ++i) {
    b.CzytajRec(i, &r);
    // Goods whose PLU divides by 4 stay unsent and so get no line in the result. Of the rest,
    // deletions whose PLU divides by 3 are turned into changes under another code: a deleted PLU 9
    // would become stAKT with the code "zmieniony", yet its result line still says USU and gives
    // the first code.
    if (r.plu % 4 == 0) continue;
    r.tr_ok = true;
    r.plu_rec = "rekord " + std::to_string(i);
    if (r.status == stUSU && r.plu % 3 == 0) {
      r.status = stAKT;
      r.kod = "zmieniony";
      --usu, ++akt;
    }
    b.ZapiszRec(i, &r);
  }
  // The record still holds the last goods row that was read, so it is emptied first; otherwise
  // that row's values would go into the added one.
  r.Clear();
  r.plu = 999;
  r.kod = "dodany";
  r.org_barcode = "dodany";
  r.status = r.org_status = stDOD;
  r.add_rec = true;
  r.tr_ok = true;
  b.DodajRec(&r);  // added by the reconciliation: no line
  ++dod;
  EXPECT_EQ(b.DodCount, dod);
  EXPECT_EQ(b.AktCount, akt);
  EXPECT_EQ(b.UsuCount, usu);

  // The result replaces an existing file. Any of this old content left in place, before or after
  // the new lines, would break the comparison with the fixture.
  tmp.Write("wynik.exp", std::string(100000, 'x'));
  host.ClearRecords();
  b.ZapiszWynikEksp(tmp.Path("wynik.exp"));
  EXPECT_EQ(tmp.Read("wynik.exp"), Fixture("wynik.exp"));
  EXPECT_EQ(Screen(), std::vector<std::string>{"0 Zapis wyniku eksportu:\x01OK"});

  host.ClearRecords();
  b.PodsumowanieEksportu(*action, false);
  EXPECT_EQ(Screen(), (std::vector<std::string>{"0 - do dodania:\x01" + std::to_string(dod),
                                                "0 - do zmiany nazwy/stawki:\x01" + std::to_string(akt),
                                                "0 - do zmiany ceny:\x01" + std::to_string(b.CenCount),
                                                "0 - do usunię"
                                                "cia:\x01" +
                                                    std::to_string(usu)}));
}

TEST_F(ExpBuf, TheSummaryShowsZeroCountsOnlyWhenAskedForAll) {
  Buf b;
  RGTowRec r;
  r.status = stCEN;
  // DodajRec copies the record, so adding the same one twice makes two separate rows and brings
  // CenCount to 2.
  b.DodajRec(&r);
  b.DodajRec(&r);
  b.PodsumowanieEksportu(*action, false);
  EXPECT_EQ(Screen(), std::vector<std::string>{"0 - do zmiany ceny:\x01"
                                               "2"});
  host.ClearRecords();
  b.PodsumowanieEksportu(*action, true);
  EXPECT_EQ(Screen(), (std::vector<std::string>{"0 - do dodania:\x01"
                                                "0",
                                                "0 - do zmiany nazwy/stawki:\x01"
                                                "0",
                                                "0 - do zmiany ceny:\x01"
                                                "2",
                                                "0 - do usunię"
                                                "cia:\x01"
                                                "0"}));
}

// ---- lines of every kind that the buffer reads itself ------------------------------------------

struct ListCase {
  const char* name;
  std::string file;
  std::vector<std::string> vat, vatPrec, units;
  std::string euro;
  int cashiers, currencies, customers;
};

// A tag counts only in capitals. EURO and EURx are taken as EUR lines, while EU is not, and PLUS
// is not taken for PLU. Blanks and control characters around a line are dropped before the tag is
// looked at. A later euro line replaces the rate, and the number is divided by 10000: 43215 gives
// 4.3215. Units are cut or filled up to three fields, so "3" becomes "3;;".
const ListCase kListCases[] = {
    {"VatWithItsRateOnly", "VAT;22", {"22"}, {"2200"}, {}, "0", 0, 0, 0},
    {"VatWithAPreciseRate", "VAT;8;800", {"8"}, {"800"}, {}, "0", 0, 0, 0},
    {"VatExempt", "VAT;-1\r\nVAT;-5", {"-1", "-5"}, {"-1", "-1"}, {}, "0", 0, 0, 0},
    {"VatNoNumber", "VAT;zw\r\nVAT;", {"zw", ""}, {"0", "0"}, {}, "0", 0, 0, 0},
    {"VatPreciseRateTakenAsItIs", "VAT;23;abc;x", {"23"}, {"abc"}, {}, "0", 0, 0, 0},
    {"UnitWithItsNumberOnly", "JM;3", {}, {}, {"3;;"}, "0", 0, 0, 0},
    {"UnitFull", "JM;2;3;kg;zbędne", {}, {}, {"2;3;kg"}, "0", 0, 0, 0},
    {"EuroLongerTag", "EURO;43215", {}, {}, {}, "4.3215", 0, 0, 0},
    {"LaterEuroLineReplaces", "EUR;43215\r\nEURx;40000", {}, {}, {}, "4", 0, 0, 0},
    {"TagsInSmallLettersAreIgnored",
     "vat;23\r\njm;1;0;szt\r\neur;1\r\noper;1;A;1;B;C\r\nkon;1",
     {},
     {},
     {},
     "0",
     0,
     0,
     0},
    {"UnknownTagsAreIgnored", "XYZ;1\r\nEU;2\r\nPLUS;1;2\r\n;VAT;23", {}, {}, {}, "0", 0, 0, 0},
    {"CommentsHeadingsAndBlanksAreSkipped", "# VAT;23\r\n  [VAT;23]\r\n\r\n \t \r\n#", {}, {}, {}, "0", 0, 0, 0},
    {"BlanksAroundALineGo", " \tVAT;23 \x01\r\n", {"23"}, {"2300"}, {}, "0", 0, 0, 0},
    {"ShortCashierAndCurrency", "OPER;1\r\nWAL;PLN", {}, {}, {}, "0", 1, 1, 0},
    {"KonAndKona", "KON;1;A;B;C;D;E;F;G;H;;T;0;0\r\nKONA;2;A;B;C;D;E;F;G;H;;T;0;0", {}, {}, {}, "0", 0, 0, 2},
};

// GoogleTest finds this function by the type of its argument and shows the case by name when it
// fails; without it the bytes of the struct would be printed.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ListLines : public ExpBuf, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListLines, FillTheirList) {
  const ListCase& c = GetParam();
  tmp.Write("kasa.exp", c.file);
  // Made without an operation, so reading has no screen line to report to and must still fill the
  // lists.
  RGExpBuf b;
  b.ReadFromFile(Kasa(), true, -1);
  EXPECT_EQ(b.VatList, c.vat);
  EXPECT_EQ(b.VatPrecList, c.vatPrec);
  EXPECT_EQ(b.UnitList, c.units);
  EXPECT_EQ(Num(b.EuroRate), c.euro);
  EXPECT_EQ(b.CountKasjer(), c.cashiers);
  EXPECT_EQ(b.CountWaluty(), c.currencies);
  EXPECT_EQ(b.CountKontrahents(), c.customers);
  EXPECT_EQ(b.GoodsRowCount, 0);
  EXPECT_FALSE(b.Sorted);  // no goods, no index
}

// The case's name becomes part of the test's name, so it may hold only letters and digits and must
// not occur twice in the table.
INSTANTIATE_TEST_SUITE_P(Files, ListLines, ::testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpBuf, CashierAndCurrencyTextsAreTheirFirstFiveWords) {
  tmp.Write("kasa.exp", "OPER;1;Nowak;2;K1;777;zbędne;x\r\nOPER;2\r\nWAL;GBP;Funt\r\nOPER;x;Zły");
  RGExpBuf b;
  b.ReadFromFile(Kasa(), false, -1);
  ASSERT_EQ(b.CountKasjer(), 3);
  EXPECT_EQ(b.GetKasjer(0)->GetKodKarty(), "777");
  EXPECT_EQ(b.GetKasjer(1)->GetNumer(), 2);
  EXPECT_EQ(b.GetKasjer(1)->GetNazwisko(), "");
  EXPECT_EQ(b.GetWaluta(0)->GetNazwa(), "Funt");
  // Number 2 is found in the second row, before the search comes to the third cashier, whose
  // number is "x". Reading accepts such a line; the error comes only from a lookup that gets as
  // far as that row.
  EXPECT_EQ(b.GetKasjerByNumer(2), b.GetKasjer(1));
  // The search reaches the cashier whose number is no number.
  try {
    b.GetKasjerByNumer(5);
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Błą"
              "d odczytu numeru kasjera");
  }
  // Three cashiers make 0 to 2 the valid positions, so 3 is the first one past the end. The loop
  // after this does the same for the single currency, where 1 is already too far.
  for (int bad : {3, -1, 1000}) {
    try {
      b.GetKasjer(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Nieprawidłowy numer kasjera");
    }
  }
  for (int bad : {1, -1}) {
    try {
      b.GetWaluta(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Nieprawidłowy numer waluty");
    }
  }
}

// ---- bad files ----------------------------------------------------------------------------------

enum class Err { Format, Convert, Range };

struct BadFile {
  const char* name;
  std::string bad;  // the line between good ones
  Err error;
  // Compared for format errors, and for conversion errors unless it is empty; for range errors
  // only the type of the exception counts.
  std::string message;
};

// The kind of error depends on where the line breaks. A flag that is an unknown letter, or a
// status in small letters, is a format error, while an empty flag is a range error. A goods line
// cut short fails as a conversion, a customer line cut short as a range error. The case with a NUL
// is joined from pieces because a plain literal would end at that byte.
const BadFile kBadFiles[] = {
    {"GoodsStatus", "PLU;2;0;2;B;1;1;1;1;23;1;F;0;F;F;T;0;;1;dod", Err::Format, kFormat},
    {"GoodsFlag", "PLU;2;0;2;B;1;1;1;1;23;1;N;0;F;F;T;0;;1;DOD", Err::Format, kFormat},
    {"GoodsEmptyFlag", "PLU;2;0;2;B;1;1;1;1;23;1;;0;F;F;T;0;;1;DOD", Err::Range, ""},
    {"GoodsNumber", "PLU;x2;0;2;B;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD", Err::Convert,
     "'x2' nie jest poprawną liczbą całkowitą"},
    {"GoodsShort", "PLU;2;0;2", Err::Convert, ""},
    {"GoodsNulInANumber", std::string("PLU;2;0;2;B;1;1;1;1;2") + '\0' + "3;1;F;0;F;F;T;0;;1;DOD", Err::Convert, ""},
    {"CustomerNumber", "KON;A;A;B;C;D;E;F;G;H;;T;0;0", Err::Convert, ""},
    {"CustomerFlag", "KONA;1;A;B;C;D;E;F;G;H;;X;0;0", Err::Format, kFormat},
    {"CustomerShort", "KON;1;A", Err::Range, ""},
    {"AssortmentNumber", "ASS;jeden;Nabiał", Err::Convert, ""},
    {"EuroNoNumber", "EUR;4,3215", Err::Convert, "'4,3215' nie jest poprawną liczbą"},
    {"EuroMissing", "EUR", Err::Convert, ""},
};

void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class BadFiles : public ExpBuf, public ::testing::WithParamInterface<BadFile> {};

// Reading stops at the first bad line with its error, and the buffer keeps nothing of the file:
// what it held before stays, nothing else. A later bad line of another kind is never reached.
TEST_P(BadFiles, StopAtTheFirstBadLineAndKeepNothingOfTheFile) {
  const BadFile& c = GetParam();
  // A good line of each kind stands before the bad one, so every table would have gained something
  // if reading wrote straight into the buffer. The two lines after it are wrong in other ways, and
  // their errors would show up here if reading did not stop.
  const std::string file =
      "VAT;23\r\nJM;1;0;szt.\r\nEUR;43215\r\nOPER;1;A;1;B;C\r\nWAL;PLN;Z;1;T;T\r\nASS;1;A\r\n"
      "KON;1;A;B;C;D;E;F;G;H;;T;0;0\r\nPLU;1;0;1;A;1;1;1;1;23;1;F;0;T;F;T;0;;1;USU\r\n" +
      c.bad + "\r\nPLU;3;0;3;C;1;1;1;1;23;1;F;0;F;F;T;0;;1;XXX\r\nEUR\r\n";
  tmp.Write("kasa.exp", file);
  Buf b(action.get());
  // The buffer starts with a goods row and a VAT rate of its own, since an empty one could not
  // show the difference between keeping the earlier content and clearing it.
  RGTowRec before;
  before.kod = "przed";
  before.status = stDOD;
  b.DodajRec(&before);
  b.VatList.push_back("8");
  b.VatPrecList.push_back("800");
  const std::string state = State(b);
  // Handlers are tried from the top, so the two specific kinds have to stand before Exception,
  // which here stands for a format error. An error that lands in another handler than the case
  // names does not match c.error and is reported with its text.
  try {
    b.ReadFromFile(Kasa(), true, -1);
    ADD_FAILURE() << "no error";
  } catch (const ERangeError& e) {
    EXPECT_EQ(c.error, Err::Range) << e.what();
  } catch (const EConvertError& e) {
    EXPECT_EQ(c.error, Err::Convert) << e.what();
    if (!c.message.empty()) {
      EXPECT_EQ(e.Message(), c.message);
    }
  } catch (const Exception& e) {
    EXPECT_EQ(c.error, Err::Format) << e.what();
    EXPECT_EQ(e.Message(), c.message);
  }
  EXPECT_EQ(State(b), state);
  EXPECT_FALSE(b.Sorted);
  EXPECT_TRUE(b.IndexTable.empty());
  // The file was archived before it was read; the progress line shows the failure.
  EXPECT_EQ(tmp.Read("ARCH2.EXP"), kArchiveHeader + file);
  EXPECT_EQ(Screen(), (std::vector<std::string>{"0 Wczytywanie listy towarów\x01OK", "2 Analiza listy towarów"}));
}

INSTANTIATE_TEST_SUITE_P(Files, BadFiles, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExpBuf, AnEmptyFileOrOneOfCommentsGivesAnEmptyBufferAndIsArchived) {
  for (const std::string& content : {std::string(), std::string("# tylko komentarz\r\n[TOWARY]\r\n\r\n# koniec")}) {
    // A new directory for each content, because the archive is appended to: in a shared one the
    // second round would find the first round's header and text in front of its own.
    TempDir dir;
    dir.Write("kasa.exp", content);
    host.ClearRecords();
    RGExpBuf b(action.get());
    b.ReadFromFile(dir.Path("kasa.exp"), true, 2);
    // State takes a reference that a temporary cannot bind to. Through the pointer the empty
    // buffer is an lvalue, and it lives until the end of this statement.
    EXPECT_EQ(State(b), State(*std::make_unique<RGExpBuf>()));
    // The archive ends the copied text with a line end when the file lacks one, as the second
    // content does, so that the next header starts on its own line. An empty file gets nothing
    // added.
    EXPECT_EQ(dir.Read("ARCH2.EXP"), kArchiveHeader + "WSZYSTKIE\r\n" + content + (content.empty() ? "" : "\r\n"));
    EXPECT_EQ(Screen(),
              (std::vector<std::string>{"0 Wczytywanie listy towarów\x01OK", "0 Analiza listy towarów\x01OK"}));
  }
}

TEST_F(ExpBuf, AFileThatCannotBeOpenedFailsWithItsNameAndLeavesNoArchive) {
  // A directory under the file's name can be opened on some systems and fails only when it is
  // read. It has to give the same message as a file that is not there.
  std::filesystem::create_directory(platform::NativePath(tmp.Path("katalog.exp")));
  for (const char* name : {"brak.exp", "katalog.exp"}) {
    host.ClearRecords();
    RGExpBuf b(action.get());
    try {
      b.ReadFromFile(tmp.Path(name), false, -1);
      ADD_FAILURE() << name;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Nie można otworzyć pliku \"" + tmp.Path(name) + "\"");
    }
    EXPECT_FALSE(tmp.Exists("ARCH2.EXP"));
    EXPECT_EQ(Screen(), std::vector<std::string>{"2 Wczytywanie listy towarów"});
  }
}

TEST_F(ExpBuf, LongLinesAndNulBytesAreReadWhole) {
  const std::string longName(100000, 'A');
  // Joined from pieces because a single literal with a NUL inside would be cut at that byte when
  // turned into a string. The goods row read below must keep the byte and the letters after it.
  const std::string nulName = std::string("Mas") + '\0' + "ło";
  tmp.Write("kasa.exp", "PLU;1;0;1;" + longName + ";1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\n" + "XYZ;" +
                            std::string(100000, ';') + "\r\n" + "PLU;2;0;2;" + nulName +
                            ";1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\nPLU;3;0;3;C;1;1;1;1;23;1;F;0;F;F;T;0;;1;AKT");
  RGExpBuf b;
  b.ReadFromFile(Kasa(), true, -1);
  ASSERT_EQ(b.GoodsRowCount, 3);
  RGTowRec r;
  b.CzytajRec(0, &r);
  EXPECT_EQ(r.nazwa, longName);
  b.CzytajRec(1, &r);
  EXPECT_EQ(r.nazwa, nulName);
  b.CzytajRec(2, &r);
  EXPECT_EQ(r.status, stAKT);  // the last line lacks its line end
}

// ---- the throttle ---------------------------------------------------------------------------------

// Every look at the clock finds 100 ms more gone; a sleep passes as its own time.
struct SteppingClock : FakeClock {
  // Returns the time before moving it on, so the first look sees the starting moment and each
  // later one is 100 ms further.
  int64_t MonotonicMs() override {
    int64_t now = ms;
    ms += 100;
    return now;
  }
};

TEST(ExpBufThrottle, ReadingPausesAboutOnceASecondAndShowsWhereItIs) {
  TempDir tmp;
  std::string file;
  for (int i = 0; i < 100; ++i) file += "VAT;" + std::to_string(i) + "\r\n";
  tmp.Write("kasa.exp", file);
  TestHost host;
  host.Adopt(new ScriptedLibrary(host.Context()));
  host.Register();
  TestAction action(static_cast<TRGLibrary*>(host.Library()), host.regId);
  host.ClearRecords();
  // The clock is not handed to anybody: declaring it is enough for the buffer to use it. The later
  // ones in this test take over in the same way, each with its own list of sleeps. It stands after
  // the set-up so that those steps do not move it.
  SteppingClock clock;
  RGExpBuf b(&action);
  b.ReadFromFile(tmp.Path("kasa.exp"), false, -1);
  // Lines 10, 20, ... 90 find more than 0.0000116 day gone since the last pause.
  EXPECT_EQ(clock.sleeps, std::vector<unsigned>(9, 20));
  std::vector<std::string> statuses;
  for (const HostLine& l : host.lines)
    if (l.Text() == "Analiza listy towarów:") statuses.push_back(l.Status());
  // With 100 lines the line number is also the percentage. The nine pauses give the statuses from
  // 10 to 90, and the start and the end add 0 and 100.
  EXPECT_EQ(statuses, (std::vector<std::string>{"0 %", "10 %", "20 %", "30 %", "40 %", "50 %", "60 %", "70 %", "80 %",
                                                "90 %", "100 %"}));

  // Without an operation it pauses all the same.
  SteppingClock again;
  RGExpBuf quiet;
  quiet.ReadFromFile(tmp.Path("kasa.exp"), false, -1);
  EXPECT_EQ(again.sleeps.size(), 9u);

  // Writing the result shows progress more often and never pauses.
  RGTowRec r;
  r.plu = 1;
  r.tr_ok = true;
  r.org_status = stDOD;
  for (int i = 0; i < 50; ++i) b.DodajRec(&r);
  host.ClearRecords();
  SteppingClock writing;
  b.ZapiszWynikEksp(tmp.Path("wynik.exp"));
  EXPECT_TRUE(writing.sleeps.empty());
  statuses.clear();
  // A line with a percentage gets a colon after its title, and this title already ends in one,
  // hence the two colons in the text searched for.
  for (const HostLine& l : host.lines)
    if (l.Text() == "Zapis wyniku eksportu::") statuses.push_back(l.Status());
  // Rows 9, 18, ... (more than 0.00001 day apart), then the end.
  EXPECT_EQ(statuses, (std::vector<std::string>{"0 %", "18 %", "36 %", "54 %", "72 %", "90 %", "100 %"}));
}

// ---- rows -------------------------------------------------------------------------------------------

TEST(ExpBufRows, CountersFollowTheStatusOfEveryWrite) {
  RGExpBuf b;
  RGTowRec r;
  r.status = stDOD;
  r.opakowanie = true;
  b.DodajRec(&r);
  // A row with stNIC counts as a goods row but in none of the four status counters, which is why
  // DodCount stays 1 after two additions.
  r.status = stNIC;
  r.opakowanie = false;
  r.fd_tow_z_kontr = true;
  b.DodajRec(&r);
  EXPECT_EQ(b.GoodsRowCount, 2);
  EXPECT_EQ(b.DodCount, 1);
  EXPECT_EQ(b.PackagingRowCount, 1);
  EXPECT_EQ(b.CardGoodsRowCount, 1);

  b.CzytajRec(0, &r);
  EXPECT_EQ(r.nr_buf, 0);
  r.status = stUSU;
  b.ZapiszRec(0, &r);
  EXPECT_EQ(b.DodCount, 0);
  EXPECT_EQ(b.UsuCount, 1);
  b.CzytajRec(1, &r);
  EXPECT_EQ(r.nr_buf, 1);
  b.ZapiszRec(1, &r);  // 4 over 4
  EXPECT_EQ(std::vector<int>({b.DodCount, b.AktCount, b.CenCount, b.UsuCount}), std::vector<int>({0, 0, 0, 1}));
  b.UstawStatus(0, stAKT);
  EXPECT_EQ(b.CzytajStatus(0), stAKT);
  EXPECT_EQ(b.PluStatus(0), stAKT);
  // UstawStatus changes the row and leaves the counters alone: row 0 is now stAKT, yet UsuCount is
  // still 1 and AktCount 0. Only ZapiszRec moved them, above. Code that sets statuses this way and
  // then reads the counters has to call PrzeliczTowary in between.
  EXPECT_EQ(std::vector<int>({b.DodCount, b.AktCount, b.CenCount, b.UsuCount}), std::vector<int>({0, 0, 0, 1}));
  EXPECT_EQ(b.GoodsRowCount, 2);
  EXPECT_EQ(b.PackagingRowCount, 1);

  b.ResetFlags(true);
  b.SetFlag(1, false);
  EXPECT_TRUE(b.Flag(0));
  EXPECT_FALSE(b.Flag(1));
  b.ResetTrOk(true);
  b.SetTrOk(0, false);
  EXPECT_FALSE(b.TrOk(0));
  EXPECT_TRUE(b.TrOk(1));

  for (stTow s : {stDOD, stAKT, stCEN, stUSU, stNIC}) {
    RGTowRec g, other;
    g.status = s;
    other.status = stUSU;
    b.ModifyPLUStatus(g, other);
    // Read as (stDOD or stCEN) ? stAKT : s. New goods and price changes turn into full changes,
    // the other three statuses stay, and the second record is left as it was. The base buffer also
    // asks for no deletion; a driver can override both methods.
    EXPECT_EQ(g.status, s == stDOD || s == stCEN ? stAKT : s);
    EXPECT_EQ(other.status, stUSU);
    EXPECT_FALSE(b.CheckIfDeletePLU(g, other));
  }
}

// Every field of a goods record, in one text.
std::string Fields(const RGTowRec& r) {
  // The arguments have to follow the format in number and order, as nothing here ties a value to
  // its field. A field added to the record must be added here as well, or the tests below would
  // not notice that the buffer loses it.
  std::string s = txt::Format("%d %d %s %s %s %s %s %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %s %d %d %d %d %d %d %d %d %d",
                              r.plu, r.koldod, Num(r.cena).c_str(), Num(r.cena_hurt).c_str(), Num(r.cena_noc).c_str(),
                              Num(r.cena_dod).c_str(), Num(r.fd_dod_rabat_tow).c_str(), r.stawka, r.stawka_prec, r.jedn,
                              r.czy_wazony, r.precyzja, r.wagowo_ilosciowy, r.opakowanie, r.cena_otwarta,
                              r.plu_opakowania, r.nr_asort, r.status, r.TerminW, r.poziom_cen, r.ile_w_kodzie,
                              r.ile_jedn, "|", r.nr_buf, r.tr_ok, r.flag, r.add_rec, r.org_status, r.fd_nr_src_buf,
                              r.fd_from_ecr, r.fd_tow_z_kontr, 0);
  for (const std::string* t : {&r.kod, &r.nazwa, &r.kod_opakowania, &r.opis1, &r.opis2, &r.opis3, &r.opis4, &r.PKWiU,
                               &r.SWW, &r.nazwa_pelna, &r.plu_rec, &r.org_barcode})
    s += "|" + *t;
  return s;
}

TEST(ExpBufRows, EveryFieldOfARecordComesBackAsItWasWritten) {
  RGTowRec r;
  r.plu = 101;
  r.koldod = 2;
  r.cena = 1.25L;
  r.cena_hurt = 2.5L;
  r.cena_noc = 3.75L;
  r.cena_dod = 4.125L;
  r.fd_dod_rabat_tow = 5.5L;
  r.stawka = 23;
  r.stawka_prec = 2300;
  r.jedn = 7;
  r.czy_wazony = true;
  r.precyzja = 3;
  r.wagowo_ilosciowy = true;
  r.opakowanie = true;
  // A fresh record has true here, so false is the value that proves the field is stored. In the
  // same way kod_opakowania is set to empty below, because a fresh record holds "0".
  r.cena_otwarta = false;
  r.plu_opakowania = 77;
  r.nr_asort = 12;
  r.status = stCEN;
  r.TerminW = 30;
  r.poziom_cen = 2;
  r.ile_w_kodzie = 500;
  r.ile_jedn = 6;
  r.nr_buf = 9;
  r.tr_ok = true;
  r.flag = true;
  r.add_rec = true;
  r.org_status = stUSU;
  r.fd_nr_src_buf = 4;
  r.fd_from_ecr = true;
  r.fd_tow_z_kontr = true;
  // Texts of every length class: empty, short, just past a short string's room, and longer
  // than the blocks the buffer keeps its texts in.
  r.kod = "5901234123457";
  r.nazwa = "Jabłka Ligol luz";
  r.kod_opakowania = "";
  r.opis1 = "o1";
  r.opis2 = std::string(300, 'x');
  r.opis3 = "exactly 15 char";
  r.opis4 = "sixteen chars 16";
  r.PKWiU = "01.24.10";
  r.SWW = "S";
  // More than three million letters, with a different ending that shows the text came back to its
  // last byte.
  r.nazwa_pelna = std::string(3 << 20, 'N') + "end";
  r.plu_rec = "rekord\r\n";
  r.org_barcode = "123";

  RGExpBuf b;
  RGTowRec blank;
  b.DodajRec(&blank);
  b.DodajRec(&r);
  b.DodajRec(&blank);
  RGTowRec got;
  // The target is not empty on purpose: reading must overwrite every field, so a leftover in
  // either text would make the comparison fail.
  got.nazwa = "something left from before";
  got.plu_rec = "old";
  b.CzytajRec(1, &got);
  r.nr_buf = 1;  // the buffer numbers the rows it is given
  blank.nr_buf = 0;
  EXPECT_EQ(Fields(got), Fields(r));
  b.CzytajRec(0, &got);
  EXPECT_EQ(Fields(got), Fields(blank));
  EXPECT_EQ(b.CzytajAnsiPluRec(1), r.plu_rec);
  EXPECT_EQ(b.PluRec(1), r.plu_rec);
  EXPECT_EQ(b.Koldod(1), 2);

  // Some texts changed, some kept, one emptied.
  r.nazwa = "Gruszki";
  r.opis2.clear();
  r.plu_rec = std::string(200, 'R');
  r.status = stDOD;
  // Unlike DodajRec, ZapiszRec stores nr_buf as it is given: r still carries 1 from above, and row
  // 2 reads back with 1. A caller who writes a record into another row has to set the number
  // itself.
  b.ZapiszRec(2, &r);
  b.CzytajRec(2, &got);
  EXPECT_EQ(Fields(got), Fields(r));
  b.CzytajRec(0, &got);
  EXPECT_EQ(Fields(got), Fields(blank));
}

TEST(ExpBufRows, RowsKeepTheirTextsWhileTheyAreRewrittenOverAndOver) {
  // Each round forgets most of what the rows held, so the buffer's texts are gathered anew
  // many times; every row must read back as last written all the same.
  std::mt19937 rng(7);
  RGExpBuf b;
  std::vector<RGTowRec> model(300);
  for (size_t i = 0; i < model.size(); ++i) {
    model[i].kod = std::to_string(i);
    model[i].nr_buf = static_cast<int>(i);
    b.DodajRec(&model[i]);
  }
  // Works on the generator's raw numbers with a fixed seed, so every run makes the same texts and
  // a failing round can be repeated.
  auto text = [&](size_t size) {
    std::string t(size, ' ');
    for (char& c : t) c = static_cast<char>('a' + rng() % 26);
    return t;
  };
  RGTowRec got;
  for (int round = 0; round < 20; ++round) {
    for (size_t i = 0; i < model.size(); ++i) {
      if (rng() % 4 == 0) continue;  // some rows keep their texts for a while
      model[i].nazwa = text(rng() % 5000);
      model[i].plu_rec = text(rng() % 3000);
      b.ZapiszRec(static_cast<int>(i), &model[i]);
    }
    // Read only after the whole round is written, so that a write to a later row that damaged the
    // texts of an earlier one is found. PluRec is compared as well, since it is another way to the
    // same text.
    for (size_t i = 0; i < model.size(); ++i) {
      b.CzytajRec(static_cast<int>(i), &got);
      ASSERT_EQ(Fields(got), Fields(model[i])) << "round " << round << " row " << i;
      ASSERT_EQ(b.PluRec(static_cast<int>(i)), model[i].plu_rec);
    }
  }
}

TEST(ExpBufRows, EveryRowNumberIsChecked) {
  RGExpBuf b;
  RGTowRec g;
  RGKontrRec k;
  RGAsort a;
  b.DodajRec(&g);
  b.DodajRec(&k);
  b.DodajAsort(&a);
  char out[4];
  const std::vector<std::function<void(int)>> ops = {[&](int row) { b.CzytajRec(row, &g); },
                                                     [&](int row) { b.CzytajRec(row, &k); },
                                                     [&](int row) { b.ZapiszRec(row, &g); },
                                                     [&](int row) { b.CzytajAsort(row, &a); },
                                                     [&](int row) { b.CzytajPluRec(row, out, sizeof out); },
                                                     [&](int row) { b.CzytajAnsiPluRec(row); },
                                                     [&](int row) { b.CzytajStatus(row); },
                                                     [&](int row) { b.UstawStatus(row, stAKT); },
                                                     [&](int row) { b.SetFlag(row, true); },
                                                     [&](int row) { b.Flag(row); },
                                                     [&](int row) { b.SetTrOk(row, true); },
                                                     [&](int row) { b.TrOk(row); }};
  for (size_t n = 0; n < ops.size(); ++n) {
    EXPECT_NO_THROW(ops[n](0)) << n;
    // One row in each table makes 0 the only valid number: -1 lies before it, 1 is the first past
    // the end, and 1 << 30 is far outside.
    for (int row : {-1, 1, 1 << 30}) {
      try {
        ops[n](row);
        ADD_FAILURE() << n << " " << row;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Nieprawidłowy numer wiersza: " + std::to_string(row));
      }
    }
  }
  // The cast picks the overload, as a bare nullptr would fit goods and customers alike. Row 0
  // exists, so the error can only come from the null record. The count after it shows that the
  // refused addition left no row behind.
  EXPECT_THROW(b.CzytajRec(0, static_cast<RGTowRec*>(nullptr)), Exception);
  EXPECT_THROW(b.DodajRec(static_cast<const RGTowRec*>(nullptr)), Exception);
  EXPECT_EQ(b.GoodsRowCount, 1);
}

TEST(ExpBufRows, APluRecordIsCopiedWithinTheCallersBuffer) {
  RGExpBuf b;
  RGTowRec g;
  g.plu_rec = "ABCDEF";
  b.DodajRec(&g);
  // The dots show which bytes were written. The result is the length of the whole record even when
  // it was cut, so a caller learns of the cut from a result above its room: 6 against 4 here.
  // Asking with no room at all gives the length needed.
  char small[6] = {'.', '.', '.', '.', '.', '.'};
  EXPECT_EQ(b.CzytajPluRec(0, small, 4), 6u);  // longer than the room: cut there
  EXPECT_EQ(std::string(small, 6), "ABCD..");
  char room[8] = {'.', '.', '.', '.', '.', '.', '.', '.'};
  EXPECT_EQ(b.CzytajPluRec(0, room, sizeof room), 6u);
  EXPECT_EQ(std::string(room, 8), "ABCDEF..");  // no NUL
  EXPECT_EQ(b.CzytajPluRec(0, nullptr, 0), 6u);
  EXPECT_EQ(b.CzytajAnsiPluRec(0), "ABCDEF");
}

TEST_F(ExpBuf, ClearEmptiesEverythingSoTheNextFileIsIndexedAnew) {
  tmp.Write("kasa.exp", "PLU;1;0;9;A;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\nKON;1;A;B;C;D;E;F;G;H;;T;0;0\r\nEUR;1\r\n");
  Buf b;
  b.ReadFromFile(Kasa(), true, -1);
  ASSERT_TRUE(b.Sorted);
  RGTowRec r;
  // Marks the row as made from a customer, so that CardGoodsRowCount too has something for Clear
  // to reset.
  r.fd_tow_z_kontr = true;
  b.DodajRec(&r);
  b.SearchKey = "9";
  b.Clear();
  EXPECT_EQ(State(b), State(*std::make_unique<RGExpBuf>()));
  EXPECT_EQ(b.SearchKey, "");
  EXPECT_TRUE(b.IndexTable.empty());

  tmp.Write("kasa.exp",
            "PLU;1;0;9;A;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\nPLU;2;0;123;A;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\n"
            "PLU;3;0;10;A;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\n");
  b.ReadFromFile(Kasa(), true, -1);
  ASSERT_TRUE(b.Sorted);
  // Codes as texts, byte by byte: 10, 123, 9.
  EXPECT_EQ(b.IndexTable, (std::vector<int>{2, 1, 0}));
}

// Byte order of whole codes, also where they tie on a long head, differ only in length or hold
// bytes above 0x7F or NUL bytes.
TEST_F(ExpBuf, TheIndexOrdersCodesByTheirBytes) {
  std::vector<std::string> codes = {"9",
                                    "10",
                                    "123",
                                    "",
                                    "A",
                                    "a",
                                    "ł",
                                    "z",
                                    "12345678901234567",
                                    "12345678901234568",
                                    "1234567890123456",
                                    "123456789012345",
                                    "12",
                                    std::string("12") + '\0',
                                    std::string("1234567890123456") + '\0',
                                    "590"};
  std::mt19937 rng(5);
  // Two of these bytes are there to catch a wrong comparison: one that stops at NUL would take
  // different codes for equal, and one on signed characters would put 0xFF before the digits. None
  // of them splits a line or its words, so the codes reach the buffer whole.
  const char alphabet[] = {'0', '1', '\0', '\xFF', 'a'};
  for (int n = 0; n < 3000; ++n) {
    std::string code;
    for (int k = static_cast<int>(rng() % 21); k > 0; --k) code += alphabet[rng() % 5];
    codes.push_back(code);
  }
  std::string file;
  for (size_t n = 0; n < codes.size(); ++n)
    file += "PLU;" + std::to_string(n + 1) + ";0;" + codes[n] + ";X;1;1;1;1;23;1;F;0;F;F;T;0;;1;DOD\r\n";
  tmp.Write("kasa.exp", file);
  Buf b;
  b.ReadFromFile(Kasa(), true, -1);
  ASSERT_EQ(b.IndexTable.size(), codes.size());
  std::vector<std::string> ordered;
  for (int row : b.IndexTable) ordered.emplace_back(b.Kod(row));
  std::vector<std::string> expected = codes;
  std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned char
  // The codes are compared and not the row numbers, because the random ones repeat, the empty one
  // among them, and the order of rows with equal codes is left open.
  EXPECT_EQ(ordered, expected);
}

TEST_F(ExpBuf, TheResultKeepsWhatTheExportFileSaid) {
  Buf b;
  struct Row {
    int plu;
    std::string code;
    stTow org;
    bool sent, added;
  };
  // Only the first, second and last row get a line. 333 has PLU 0, 444 was not sent, 555 was added
  // by the reconciliation and 666 had nothing to do in the file. All rows now have the code "inny"
  // and the status stAKT, so the lines expected below can come only from org_barcode and
  // org_status.
  const Row rows[] = {{5, "111", stUSU, true, false},  {6, "222", stCEN, true, false}, {0, "333", stDOD, true, false},
                      {7, "444", stAKT, false, false}, {8, "555", stDOD, true, true},  {9, "666", stNIC, true, false},
                      {10, "777", stAKT, true, false}};
  for (const Row& row : rows) {
    RGTowRec r;
    r.plu = row.plu;
    r.koldod = row.plu * 10;
    r.org_barcode = row.code;
    r.kod = "inny";
    r.org_status = row.org;
    r.status = stAKT;
    r.tr_ok = row.sent;
    r.add_rec = row.added;
    b.DodajRec(&r);
  }
  tmp.Write("wynik.exp", "stara treść dłuższa niż nowa\r\n" + std::string(200, 'x'));
  b.ZapiszWynikEksp(tmp.Path("wynik.exp"));
  EXPECT_EQ(tmp.Read("wynik.exp"), "PLU;5;50;111;USU\r\nPLU;6;60;222;CEN\r\nPLU;10;100;777;AKT\r\n");

  // A file that cannot be written: the error is passed on and the line shows it.
  Buf w(action.get());
  // The record is gone at the end of this statement; that works because DodajRec copies it.
  w.DodajRec(std::make_unique<RGTowRec>().get());
  // A directory in the file's place makes opening it for writing fail whatever rights the test
  // runs with.
  std::filesystem::create_directory(platform::NativePath(tmp.Path("katalog")));
  EXPECT_THROW(w.ZapiszWynikEksp(tmp.Path("katalog")), Exception);
  EXPECT_EQ(Screen(), std::vector<std::string>{"2 Zapis wyniku eksportu:"});
}

}  // namespace
