// The export buffer's reconciliation with the codes a register holds, and the loyalty-card
// goods it makes from customers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>

#include "buffers/Kartarab.h"
#include "buffers/Rgexpbuf.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "support/FakeClock.h"

namespace {

// Records what the buffer tells its progress line.
struct Progress : RGPostep {
  void RozpocznijPostep(const std::string& text, int mode, int maximum) override {
    calls.push_back("start " + text + " " + std::to_string(mode) + " " + std::to_string(maximum));
  }
  void UstawPostep(int position) override { calls.push_back("at " + std::to_string(position)); }
  void UstawStanPostepu(int mode) override { calls.push_back("state " + std::to_string(mode)); }
  std::vector<std::string> calls;
};

// A driver's buffer: its hook reads a PLU number from dodinfo, as a register driver does.
class DriverBuf : public RGExpBuf {
 public:
  using RGExpBuf::RGExpBuf;
  void DodInfo2TowRec(const std::string& dodinfo, RGTowRec* rec) override {
    hookCalls.push_back(dodinfo);
    if (!dodinfo.empty()) rec->opis1 = dodinfo;
    rec->plu = txt::StrToIntDef(dodinfo, 0);
  }
  void ModifyPLUStatus(RGTowRec& goods, RGTowRec& other) override {
    seenByModify.push_back(other.opis1);
    RGExpBuf::ModifyPLUStatus(goods, other);
  }
  bool CheckIfDeletePLU(RGTowRec& goods, RGTowRec& other) override {
    if (++deleteChecks == failAt) throw Exception("hak");
    return deleteFound ? true : RGExpBuf::CheckIfDeletePLU(goods, other);
  }
  int Rows() const { return static_cast<int>(GoodsTable.size()); }
  bool deleteFound = false;
  int deleteChecks = 0, failAt = 0;
  std::vector<std::string> hookCalls, seenByModify;
};

struct GoodsRow {
  const char* code;
  stTow status;
  const char* registerCode;  // null: the register lacks it
  stTow after;
};

// Goods of every status, on the register (some codes padded with zeros by it) or not.
const GoodsRow kGoods[] = {
    {"123", stCEN, "000123", stAKT}, {"456", stAKT, nullptr, stDOD}, {"789", stUSU, nullptr, stNIC},
    {"111", stDOD, nullptr, stDOD},  {"222", stDOD, "222", stAKT},   {"333", stUSU, "333", stUSU},
    {"444", stNIC, "444", stNIC},    {"555", stNIC, nullptr, stNIC}, {"0059", stDOD, "0059", stAKT},
};

void Fill(RGExpBuf& b) {
  for (const GoodsRow& g : kGoods) {
    RGTowRec r;
    r.kod = g.code;
    r.status = g.status;
    r.org_status = g.status;
    r.opakowanie = g.status == stUSU;
    b.DodajRec(&r);
  }
  int n = 0;
  for (const GoodsRow& g : kGoods)
    if (g.registerCode) b.AddInPlu(g.registerCode, std::to_string(++n));
  // Not the host's: dropped with its zeros or not at all.
  b.AddInPlu("000999", "77");
  b.AddInPlu("0000", "88");
  b.AddInPlu("", "89");
}

int CountStatus(RGExpBuf& b, stTow s) {
  int n = 0;
  for (int i = 0; i < b.GoodsRowCount; ++i) n += b.CzytajStatus(i) == s;
  return n;
}

void ExpectCountersMatchTheRows(RGExpBuf& b, int rows) {
  EXPECT_EQ(b.GoodsRowCount, rows);
  EXPECT_EQ(b.DodCount, CountStatus(b, stDOD));
  EXPECT_EQ(b.AktCount, CountStatus(b, stAKT));
  EXPECT_EQ(b.CenCount, CountStatus(b, stCEN));
  EXPECT_EQ(b.UsuCount, CountStatus(b, stUSU));
}

void ExpectGoodsReconciled(RGExpBuf& b) {
  RGTowRec r;
  for (size_t i = 0; i < std::size(kGoods); ++i) {
    b.CzytajRec(static_cast<int>(i), &r);
    EXPECT_EQ(r.kod, kGoods[i].code);
    EXPECT_EQ(r.status, kGoods[i].after) << kGoods[i].code;
    EXPECT_EQ(r.flag, kGoods[i].registerCode != nullptr) << kGoods[i].code;
    EXPECT_FALSE(r.fd_from_ecr);
  }
}

class CancelBuffer : public ::testing::TestWithParam<bool> {};

TEST_P(CancelBuffer, DeletesWhatOnlyTheRegisterHoldsAndSendsWhatItLacks) {
  const bool strip = GetParam();
  DriverBuf b;
  Fill(b);
  const int goods = b.GoodsRowCount;
  b.AnalizujCancelBufor(strip);
  ExpectGoodsReconciled(b);
  // One delete row, for the code the goods lack.
  ASSERT_EQ(b.GoodsRowCount, goods + 1);
  RGTowRec gone;
  b.CzytajRec(goods, &gone);
  EXPECT_EQ(gone.kod, strip ? "999" : "000999");
  EXPECT_EQ(gone.status, stUSU);
  EXPECT_EQ(gone.org_status, stNIC);  // never in the export result
  EXPECT_TRUE(gone.fd_from_ecr);
  EXPECT_TRUE(gone.flag);
  EXPECT_EQ(gone.plu, 77);
  EXPECT_EQ(gone.nr_buf, goods);
  ExpectCountersMatchTheRows(b, goods + 1);
  EXPECT_EQ(b.PackagingRowCount, 2);
  // The hook sees every code but the empty and the all-zero one.
  EXPECT_EQ(b.hookCalls, (std::vector<std::string>{"1", "2", "3", "4", "5", "77"}));
}

INSTANTIATE_TEST_SUITE_P(Strip, CancelBuffer, ::testing::Bool());

// A hook that fails halfway: the delete rows added before it stay, and the counters speak of the
// rows as they are.
TEST(Reconciliation, AHookThatFailsLeavesTheRowsAndTheirCountersInStep) {
  DriverBuf b;
  b.deleteFound = true;
  b.failAt = 3;
  Fill(b);
  const int goods = b.GoodsRowCount;
  EXPECT_THROW(b.ComparePLUSets(false), Exception);
  ASSERT_EQ(b.Rows(), goods + 2);
  ExpectCountersMatchTheRows(b, goods + 2);
}

class ComparedSets : public ::testing::TestWithParam<bool> {};

TEST_P(ComparedSets, DeleteRowsCarryOnlyWhatTheHookPutIn) {
  DriverBuf b;
  b.deleteFound = true;
  Fill(b);
  const int goods = b.GoodsRowCount;
  b.ComparePLUSets(GetParam());
  ExpectGoodsReconciled(b);
  // One delete row per code found (the hook asks for it) and one for the code not found, in the
  // order of the register's codes.
  ASSERT_EQ(b.GoodsRowCount, goods + 6);
  RGTowRec gone;
  for (int k = 0; k < 6; ++k) {
    b.CzytajRec(goods + k, &gone);
    EXPECT_EQ(gone.kod, "");
    EXPECT_EQ(gone.plu, k < 5 ? k + 1 : 77);
    EXPECT_EQ(gone.status, stUSU);
    EXPECT_TRUE(gone.fd_from_ecr && gone.flag);
  }
  ExpectCountersMatchTheRows(b, goods + 6);
}

TEST_P(ComparedSets, WithoutTheHookOnlyMissingCodesAreDeleted) {
  DriverBuf b;
  Fill(b);
  const int goods = b.GoodsRowCount;
  b.ComparePLUSets(GetParam());
  ExpectGoodsReconciled(b);
  ASSERT_EQ(b.GoodsRowCount, goods + 1);
  RGTowRec gone;
  b.CzytajRec(goods, &gone);
  EXPECT_EQ(gone.kod, "");
  EXPECT_EQ(gone.plu, 77);
  ExpectCountersMatchTheRows(b, goods + 1);
}

INSTANTIATE_TEST_SUITE_P(Strip, ComparedSets, ::testing::Bool());

// Rows a reconciliation appends are never searched, so a code reported twice, or a second
// reconciliation, gives a second delete row; the first set, now among the goods the register
// does not hold, has nothing left to do.
TEST(Reconcile, AppendedRowsAreNeverMatched) {
  RGExpBuf b;
  RGTowRec r;
  r.kod = "1";
  r.status = stAKT;
  b.DodajRec(&r);
  b.AddInPlu("5", "");
  b.AddInPlu("005", "");
  b.AnalizujCancelBufor(true);
  EXPECT_EQ(b.GoodsRowCount, 3);
  EXPECT_EQ(b.CzytajStatus(0), stDOD);
  b.AnalizujCancelBufor(false);
  ASSERT_EQ(b.GoodsRowCount, 5);
  RGTowRec gone;
  b.CzytajRec(4, &gone);
  EXPECT_EQ(gone.kod, "005");
  EXPECT_EQ(b.CzytajStatus(1), stNIC);
  EXPECT_EQ(b.CzytajStatus(2), stNIC);
  EXPECT_EQ(b.UsuCount, 2);
  EXPECT_EQ(b.DodCount, 1);
}

// The record the hook fills is fresh for every code: nothing set for one code reaches the next.
TEST(Reconcile, NothingOfOneRegisterCodeReachesTheNext) {
  DriverBuf b;
  for (const char* code : {"1", "2"}) {
    RGTowRec r;
    r.kod = code;
    r.status = stDOD;
    b.DodajRec(&r);
  }
  b.AddInPlu("1", "X");
  b.AddInPlu("2", "");
  b.AnalizujCancelBufor(true);
  EXPECT_EQ(b.seenByModify, (std::vector<std::string>{"X", ""}));
}

// Without a goods row at all nothing is searched and every code becomes a delete row.
TEST(Reconcile, NoGoodsAtAll) {
  RGExpBuf b;
  b.AddInPlu("01", "");
  b.AddInPlu("2", "");
  b.AnalizujCancelBufor(true);
  EXPECT_EQ(b.GoodsRowCount, 2);
  EXPECT_EQ(b.UsuCount, 2);
  EXPECT_FALSE(b.Sorted);
}

struct SteppingClock : FakeClock {
  int64_t MonotonicMs() override {
    const int64_t now = ms;
    ms += 100;
    return now;
  }
};

TEST(Reconcile, ComparingShowsACounterAboutOnceASecond) {
  Progress progress;
  RGExpBuf b(&progress);
  for (int i = 0; i < 20; ++i) {
    RGTowRec r;
    r.kod = std::to_string(i);
    r.status = stCEN;
    b.DodajRec(&r);
  }
  for (int i = 0; i < 10; ++i) b.AddInPlu(std::to_string(2 * i), "");
  SteppingClock clock;
  b.ComparePLUSets(true);
  // 30 steps (10 codes, 20 goods) 100 ms apart: every ninth is more than 0.00001 day on.
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"at 9", "at 18", "at 27"}));
  // The register's code 0 is no code: goods 0 is sent as new with the nine not on the register.
  EXPECT_EQ(b.AktCount, 9);
  EXPECT_EQ(b.DodCount, 11);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST(Reconcile, RecountingFollowsTheRows) {
  RGExpBuf b;
  RGTowRec r;
  for (stTow s : {stDOD, stAKT, stCEN, stUSU, stNIC, stDOD}) {
    r.status = s;
    r.opakowanie = s == stDOD;
    b.DodajRec(&r);
  }
  b.CustomerRowCount = 7;
  b.CardGoodsRowCount = 3;
  b.UstawStatus(1, stUSU);
  b.UstawStatus(4, stCEN);
  b.GoodsRowCount = 0;
  b.PrzeliczTowary();
  EXPECT_EQ(b.GoodsRowCount, 6);
  EXPECT_EQ(b.DodCount, 2);
  EXPECT_EQ(b.AktCount, 0);
  EXPECT_EQ(b.CenCount, 2);
  EXPECT_EQ(b.UsuCount, 2);
  EXPECT_EQ(b.PackagingRowCount, 2);
  EXPECT_EQ(b.CustomerRowCount, 7);
  EXPECT_EQ(b.CardGoodsRowCount, 3);
}

// ---- card goods from customers ----------------------------------------------------------------

const std::string kHeader = "----------- [DEBUG KONWERSJI DANYCH KONTRAHENTA NA KOD KARTY RABATOWEJ] ------------\r\n";
const std::string kReported = " (kod po konwersji)\r\n";

RGKontrRec Customer(int id, const std::string& card, int points) {
  RGKontrRec c;
  c.KontrId = id;
  c.Nazwa = "Klient " + std::to_string(id);
  c.KodKarty = card;
  c.PoziomRabatu = 2;
  c.IloscPunktow = points;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{2025, 7, 5}, c.TermWaznKarty));
  return c;
}

struct CardGoods : ::testing::Test {
  Progress progress;
  RGExpBuf b{&progress};
  void SetUp() override {
    b.UnitList = {"3;0;szt", "2;3;kg"};
    b.VatList = {"23", "8"};
  }
  void AddCustomers(int n) {
    for (int i = 1; i <= n; ++i) {
      const RGKontrRec c = Customer(i, std::to_string(i), 1);
      b.DodajRec(&c);
    }
  }
};

TEST_F(CardGoods, ACustomerBecomesAGoodsRowCodedWithItsCard) {
  RGTowRec other;
  other.kod = "inny";
  b.DodajRec(&other);
  const RGKontrRec c = Customer(15, "12345", 7);
  b.DodajRec(&c);
  std::string debug = "stary tekst";
  EXPECT_EQ(b.UtworzTowaryZKontrahentow(100000, "kkkkkkkkkkkkx", debug), 1);
  EXPECT_EQ(b.CardGoodsRowCount, 1);
  ASSERT_EQ(b.GoodsRowCount, 2);
  RGTowRec r;
  b.CzytajRec(1, &r);
  EXPECT_EQ(r.kod, "0000000123457");
  EXPECT_EQ(r.nazwa, "Klient 15");
  EXPECT_EQ(r.plu, 100015);
  for (long double price : {r.cena, r.cena_hurt, r.cena_noc, r.cena_dod}) EXPECT_EQ(price, 700.0L);
  EXPECT_EQ(r.status, stDOD);
  EXPECT_TRUE(r.fd_tow_z_kontr);
  EXPECT_EQ(r.jedn, 3);
  EXPECT_EQ(r.stawka, 23);
  // The rest as in a fresh record.
  EXPECT_EQ(r.stawka_prec, 0);
  EXPECT_FALSE(r.czy_wazony);
  EXPECT_TRUE(r.cena_otwarta);
  EXPECT_EQ(r.kod_opakowania, "0");
  EXPECT_EQ(r.PKWiU, "");
  EXPECT_EQ(r.SWW, "");
  EXPECT_EQ(r.TerminW, 0);
  EXPECT_EQ(r.poziom_cen, -1);
  EXPECT_EQ(r.ile_w_kodzie, 1000);
  EXPECT_EQ(r.nr_buf, 1);
  EXPECT_EQ(b.DodCount, 1);

  EXPECT_EQ(debug, kHeader + " 0(przedrostek) + 2025-07-05(termin ważn.) + 2(poziom rab.) +         12345(kod karty) "
                             "---> kkkkkkkkkkkkx (format)\r\n" +
                       std::string(92, ' ') + "0000000123457" + kReported);
  EXPECT_EQ(progress.calls, (std::vector<std::string>{"start Przygotowanie kart stałego klienta... 4 100",
                                                      "at 0", "state 0"}));
}

TEST_F(CardGoods, TheReportStopsAfterThreeThousandCustomers) {
  for (int n : {3000, 3001}) {
    b.Clear();
    SetUp();
    AddCustomers(n);
    progress.calls.clear();
    std::string debug;
    EXPECT_EQ(b.UtworzTowaryZKontrahentow(0, "kkkkk", debug), n);
    size_t lines = 0;
    for (size_t p = debug.find(kReported); p != std::string::npos; p = debug.find(kReported, p + 1)) ++lines;
    EXPECT_EQ(lines, 3000u);
    const std::string tail = n == 3001 ? kReported + "itd...\r\n" : kReported;
    EXPECT_EQ(debug.substr(debug.size() - tail.size()), tail) << n;
    EXPECT_EQ(b.GoodsRowCount, n);
  }
  // The counter moves every hundred customers: 0, 100, ... 3000.
  ASSERT_EQ(progress.calls.size(), 33u);
  EXPECT_EQ(progress.calls[1], "at 0");
  EXPECT_EQ(progress.calls[2], "at 100");
  EXPECT_EQ(progress.calls[31], "at 3000");
  EXPECT_EQ(progress.calls[32], "state 0");
}

TEST_F(CardGoods, NoCustomersGiveTheHeaderAlone) {
  std::string debug = "stary";
  EXPECT_EQ(b.UtworzTowaryZKontrahentow(5, "k", debug), 0);
  EXPECT_EQ(debug, kHeader);
  EXPECT_EQ(b.GoodsRowCount, 0);
  // Nothing is checked without a customer.
  b.UnitList.clear();
  b.VatList.clear();
  EXPECT_EQ(b.UtworzTowaryZKontrahentow(5, "", debug), 0);
}

TEST_F(CardGoods, ASecondCallAddsASecondSet) {
  AddCustomers(2);
  std::string debug;
  EXPECT_EQ(b.UtworzTowaryZKontrahentow(0, "kk", debug), 2);
  EXPECT_EQ(b.UtworzTowaryZKontrahentow(10, "kk", debug), 2);
  EXPECT_EQ(b.GoodsRowCount, 4);
  RGTowRec r;
  b.CzytajRec(3, &r);
  EXPECT_EQ(r.plu, 12);
  EXPECT_EQ(r.kod, "02");
}

TEST_F(CardGoods, APluPastTheIntegerRangeWraps) {
  const RGKontrRec c = Customer(2, "1", 1);
  b.DodajRec(&c);
  std::string debug;
  b.UtworzTowaryZKontrahentow(INT_MAX, "k", debug);
  RGTowRec r;
  b.CzytajRec(0, &r);
  EXPECT_EQ(r.plu, INT_MIN + 1);
}

struct Missing {
  const char* format;
  bool units, rates;
  const char* message;
};

const Missing kMissing[] = {
    {"kk", false, true, "Indeks jednostki miary poza zakresem"},
    {"kk", true, false, "Konwersja kontrahentów na towary - błąd stawki VAT"},
    {"kk", false, false, "Indeks jednostki miary poza zakresem"},
    {"kyY", false, false, "TKartaRab: w formacie nie mogą występować równocześnie y i Y"},
};

class CardGoodsFail : public CardGoods, public ::testing::WithParamInterface<Missing> {};

TEST_P(CardGoodsFail, AtTheFirstCustomerWithTheLineInError) {
  const Missing& m = GetParam();
  if (!m.units) b.UnitList.clear();
  if (!m.rates) b.VatList.clear();
  AddCustomers(2);
  std::string debug;
  try {
    b.UtworzTowaryZKontrahentow(0, m.format, debug);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), m.message);
  }
  EXPECT_EQ(b.GoodsRowCount, 0);
  EXPECT_EQ(progress.calls.back(), "state 1");
}

INSTANTIATE_TEST_SUITE_P(Cases, CardGoodsFail, ::testing::ValuesIn(kMissing));

}  // namespace
