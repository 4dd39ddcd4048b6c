// Detailed receipt records: their lines, their writers and how the import buffer takes them in.
#include <gtest/gtest.h>

#include <functional>

#include "buffers/Rgimpbuf.h"
#include "buffers/Skxparag.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

// The EXPECT_TRUE only marks the test as failed for a date that cannot be encoded; the test runs
// on.
double At(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{y, mo, d, h, mi, s, ms}, t));
  return t.Value();
}

// The read-only flag is cleared before Open, and Close comes before Read so that the text is
// complete on disk. The file object is declared after the directory and is therefore destroyed
// before it.
std::string Written(const std::function<void(TMFile&)>& write) {
  TempDir dir;
  TMFile f;
  f.SetPath(dir.Path("out.txt"));
  f.SetReadOnly(false);
  f.Open();
  write(f);
  f.Close();
  return dir.Read("out.txt");
}

// The receipt number is fixed at 12, so the 12 in the expected ZAW lines comes from the position
// itself and not from the receipt around it.
std::unique_ptr<SKXPosition> Position(int plu, const std::string& kod, int ilosc, int64_t wartosc, double when) {
  auto p = std::make_unique<SKXPosition>();
  p->plu = plu;
  p->kod = kod;
  p->ilosc = ilosc;
  p->wartosc = wartosc;
  p->rabat = 0;
  p->nrParagonu = 12;
  p->dataCzas = when;
  return p;
}

// dataCzas is left alone, which is why the PMT lines of these payments end with 18991230000000000,
// the text of day zero.
std::unique_ptr<SKXPayment> Payment(int forma, int64_t kwota, int kurs) {
  auto p = std::make_unique<SKXPayment>();
  p->forma = forma;
  p->kwota = kwota;
  p->kurs = kurs;
  return p;
}

// A plu of -1 is written as an empty field, while -2 is written as a number. The last wartosc
// needs more than 32 bits, and the 5 ms of the time must come through the double as the final 005.
TEST(Receipts, PositionLines) {
  const double when = At(2024, 3, 5, 14, 7, 9, 5);
  struct Case {
    int plu;
    const char* kod;
    int64_t wartosc;
    const char* line;
  } cases[] = {
      {17, "", 2399, "ZAW;17;;1500;2399;-3;12;20240305140709005\n"},
      {-1, "5901234123457", -1, "ZAW;;5901234123457;1500;-1;-3;12;20240305140709005\n"},
      {-2, "x", 9000000000000LL, "ZAW;-2;x;1500;9000000000000;-3;12;20240305140709005\n"},
  };
  for (const Case& c : cases) {
    auto p = Position(c.plu, c.kod, 1500, c.wartosc, when);
    p->rabat = -3;
    EXPECT_EQ(p->ToString(), c.line);
    EXPECT_EQ(Written([&](TMFile& f) { f << *p << *p; }), std::string(c.line) + c.line);
  }
}

// Ten fields follow the tag, and four more once nr11 to nr14 are filled. ostatnia stands before
// flaga8 in the line, so 0;1 becomes 1;0 when the two flags are swapped.
TEST(Receipts, PaymentLinesHaveTenOrFourteenFields) {
  SKXPayment p;
  p.forma = 3;
  p.kwota = -5000000000LL;
  p.kurs = 100;
  p.nr4 = 4;
  p.nr5 = -5;
  p.nr6 = 6;
  p.flaga8 = true;
  p.tekst9 = "karta";
  p.dataCzas = At(2024, 3, 5, 0, 0);
  EXPECT_EQ(p.ToString(), "PMT;3;-5000000000;100;4;-5;6;0;1;karta;20240305000000000\n");
  p.nr11 = 0;
  p.tekst12 = "t";
  p.nr13 = 13;
  p.nr14 = -14;
  p.ostatnia = true;
  p.flaga8 = false;
  EXPECT_EQ(p.ToString(), "PMT;3;-5000000000;100;4;-5;6;1;0;karta;20240305000000000;0;t;13;-14\n");
  EXPECT_EQ(Written([&](TMFile& f) { f << p; }), p.ToString());
}

// nr5 and nr8 get -1, which the header writes as an empty field. The receipt is changed in place,
// so callers may ignore the returned reference.
SKXParagon& Filled(SKXParagon& r) {
  r.nr1 = 1;
  r.nrParagonu = 12;
  r.nr5 = -1;
  r.nr6 = 6;
  r.kodKlienta = "KŁ";
  r.nr8 = -1;
  r.dataCzas = At(2024, 3, 5, 14, 7);
  r.rabat = -50;
  r.nr11 = 11;
  return r;
}

// The header takes its counts 2;2 from the two lists. Header lines end with CR LF, the ZAW and PMT
// lines with LF alone.
TEST(Receipts, SaleReceiptBlock) {
  SKXParagon r;
  Filled(r);
  const double when = At(2024, 3, 5, 14, 6);
  r.pozycje.push_back(Position(17, "", 1000, 500, when));
  r.pozycje.push_back(Position(-1, "590", 2000, 1000, when));
  r.platnosci.push_back(Payment(1, 700, 100));
  r.platnosci.push_back(Payment(3, 800, 100));
  // Writing sets ostatnia on the last payment but does not take it off an earlier one, so both PMT
  // lines show 1.
  r.platnosci[0]->ostatnia = true;  // left as it stands
  EXPECT_EQ(Written([&](TMFile& f) { f << r; }),
            "\r\n[Paragon nr 12]\r\n"
            "TRN;1;12;2;2;;6;KŁ;;20240305140700000;-50;11\r\n"
            "ZAW;17;;1000;500;0;12;20240305140600000\n"
            "ZAW;;590;2000;1000;0;12;20240305140600000\n"
            "PMT;1;700;100;0;0;0;1;0;;18991230000000000\n"
            "PMT;3;800;100;0;0;0;1;0;;18991230000000000\n");
  // The writer marks the payment object itself, not only its text.
  EXPECT_TRUE(r.platnosci[1]->ostatnia);
}

// With tylkoKSK the tag becomes KSK and the position lines are left out, yet the count field still
// says 3.
TEST(Receipts, LoyaltyOnlyReceiptWritesNoPositions) {
  SKXParagon r;
  Filled(r);
  r.tylkoKSK = true;
  r.nr5 = 5;
  r.nr8 = 8;
  for (int i = 0; i < 3; ++i) r.pozycje.push_back(Position(i, "", 1, 1, 0));
  r.platnosci.push_back(Payment(4, 1, 100));
  EXPECT_EQ(Written([&](TMFile& f) { f << r; }),
            "\r\n[Paragon nr 12]\r\n"
            "KSK;1;12;3;1;5;6;KŁ;8;20240305140700000;-50;11\r\n"
            "PMT;4;1;100;0;0;0;1;0;;18991230000000000\n");
}

// With both lists empty the block is the header alone, so HeaderText equals the whole output. A
// receipt number of -1 is written out, unlike -1 in nr5 or nr8.
TEST(Receipts, ReceiptWithoutPaymentsAndWithALongCustomerCode) {
  SKXParagon r;
  r.kodKlienta = std::string(1000, 'k');
  const std::string text = Written([&](TMFile& f) { f << r; });
  EXPECT_EQ(text, "\r\n[Paragon nr -1]\r\nTRN;0;-1;0;0;;;" + std::string(1000, 'k') + ";;18991230000000000;0;0\r\n");
  EXPECT_EQ(r.HeaderText(), text);
}

// The pause follows each full hundred of written lines: 99 positions give none, 100 give one and
// 250 give 250 / 100 = 2. A loyalty receipt writes no position lines, so its 200 positions cause
// no pause.
TEST(Receipts, WriterPausesAfterEveryHundredthPositionLine) {
  FakeClock clock;
  for (int count : {99, 100, 250}) {
    clock.sleeps.clear();
    SKXParagon r;
    for (int i = 0; i < count; ++i) r.pozycje.push_back(Position(i, "", 1, 1, 0));
    Written([&](TMFile& f) { f << r; });
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>(static_cast<size_t>(count / 100), 100u)) << count;
  }
  SKXParagon ksk;
  ksk.tylkoKSK = true;
  for (int i = 0; i < 200; ++i) ksk.pozycje.push_back(Position(i, "", 1, 1, 0));
  clock.sleeps.clear();
  Written([&](TMFile& f) { f << ksk; });
  EXPECT_TRUE(clock.sleeps.empty());
}

// typOperacji is the index of the tag, and the values next to the range, -1 and 6, throw. Unlike a
// receipt, this block does not mark its last payment, so the PMT line keeps 0 for ostatnia.
TEST(Receipts, OtherOperationBlocks) {
  const char* tags[] = {"OP_WPL;", "OP_WYPL;", "OP_STORNO;", "OP_ANUL;", "OP_OTW_ZW;", "OP_ZAMK_ZM;"};
  for (int type = 0; type < 6; ++type) {
    SKXOther o;
    o.typOperacji = type;
    o.tekst1 = "a";
    o.tekst2 = "b";
    o.tekst11 = "z";
    o.nr5 = 5;
    o.nrParagonu = 77;
    o.dataCzas = At(2024, 3, 5, 8, 0);
    o.pozycje.push_back(Position(-1, "", 1, 2, 0));
    auto pay = Payment(2, 30, 100);
    o.platnosci.push_back(std::move(pay));
    const std::string expected = std::string("\n[INNA_OPER]\n") + tags[type] +
                                 "a;b;1;1;5;77;;0;20240305080000000;;z\r\n"
                                 "ZAW;;;1;2;0;12;18991230000000000\n"
                                 "PMT;2;30;100;0;0;0;0;0;;18991230000000000\n";
    EXPECT_EQ(o.ToString(), expected) << type;
    EXPECT_EQ(Written([&](TMFile& f) { o.WriteTo(f); }), expected);
  }
  for (int type : {-1, 6}) {
    SKXOther o;
    o.typOperacji = type;
    try {
      Written([&](TMFile& f) { o.WriteTo(f); });
      ADD_FAILURE() << type;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "SKXOther::ToString() - nieobsługiwany tyoOperacji");
    }
  }
}

TEST(Receipts, ListIndexesAreChecked) {
  SKXParagon r;
  r.pozycje.push_back(Position(1, "", 1, 1, 0));
  EXPECT_EQ(r.GetPosition(0)->plu, 1);
  EXPECT_THROW(r.GetPosition(1), ERangeError);
  EXPECT_THROW(r.GetPayment(0), ERangeError);
  SKXOther o;
  EXPECT_THROW(o.GetPosition(-1), ERangeError);
  EXPECT_THROW(o.GetPayment(0), ERangeError);
  RGImpBuf b;
  EXPECT_THROW(b.GetReceipts(0), ERangeError);
  EXPECT_THROW(b.GetReceiptsOther(0), ERangeError);
}

// A number of -1 and a date of 0.0 count as missing, each judged alone: {-1, 44000.25} takes the
// number 9 but keeps its own date. Number 0 counts as given.
TEST(Receipts, FillDefaultsTakesOnlyMissingValues) {
  SKXOther o;
  o.nrParagonu = 9;
  o.dataCzas = 45000.5;
  struct Case {
    int nr;
    double when;
    int expectedNr;
    double expectedWhen;
  } cases[] = {{-1, 0.0, 9, 45000.5}, {0, 44000.25, 0, 44000.25}, {-1, 44000.25, 9, 44000.25}, {5, 0.0, 5, 45000.5}};
  for (const Case& c : cases) {
    SKXParagon r;
    r.nrParagonu = c.nr;
    r.dataCzas = c.when;
    r.FillDefaults(o);
    EXPECT_EQ(r.nrParagonu, c.expectedNr);
    EXPECT_EQ(r.dataCzas, c.expectedWhen);
  }
}

// operator+ changes the buffer on its left. The row key is the trimmed kod, or the plu when kod is
// blank. Row 590 collects 1000 + 1000 in quantity and 250 - 40 = 210 in value.
TEST(Receipts, PositionsFoldIntoRowsHoursAndPackaging) {
  RGImpBuf b;
  SKXPosition p;
  p.plu = -1;
  p.kod = "  \t";
  p.ilosc = 1000;
  p.wartosc = 250;
  // One millisecond before midnight must still fall in hour 23 and not round up into hour 0.
  p.dataCzas = At(2024, 3, 5, 23, 59, 59, 999);
  b + p;
  p.kod = " 590 ";
  p.opakowanie = 1;
  b + &p;
  p.opakowanie = 2;
  p.wartosc = -40;
  p.dataCzas = At(2024, 3, 6, 0, 0);
  b + p;
  p.plu = 7;
  p.kod = "";
  p.opakowanie = 3;
  b + p;
  ASSERT_EQ(b.CountPlu(), 3);
  EXPECT_EQ(b.PluTable[0].plu, "-1");
  EXPECT_EQ(b.PluTable[0].identifier, id_plu);
  EXPECT_EQ(b.PluTable[1].plu, "590");
  EXPECT_EQ(b.PluTable[1].identifier, id_barcode);
  EXPECT_EQ(b.PluTable[1].quantity, 2000);
  EXPECT_EQ(b.PluTable[1].value, 210);
  EXPECT_EQ(b.PluTable[2].plu, "7");
  EXPECT_EQ(b.HourValue[23], 500);
  EXPECT_EQ(b.HourValue[0], -80);
  EXPECT_EQ(b.HourReceipts[23] + b.HourPositions[23], 0);
  // opakowanie 1 adds wartosc to BottlesSaled, 2 adds it to BottlesTurned with the sign turned,
  // and 3 touches neither.
  EXPECT_EQ(b.BottlesSaled, 250);
  EXPECT_EQ(b.BottlesTurned, 40);
}

// Each sum is kwota * kurs / 100 cut toward zero: 1999 * 50 / 100 = 999.5 gives 999, and -1999
// gives -999. The last result lies above the int64_t range, so 64-bit signed arithmetic would not
// do. Kinds outside 1 to 4 and null pointers change nothing.
TEST(Receipts, PaymentsFoldWithTheirRateTruncated) {
  struct Case {
    int forma;
    int64_t kwota;
    int kurs;
    long double RGImpBuf::*sum;
    long double expected;
  } cases[] = {
      {1, 1999, 50, &RGImpBuf::Bony, 999},
      {1, -1999, 50, &RGImpBuf::Bony, -999},
      {2, 1000, 100, &RGImpBuf::Czeki, 1000},
      {3, 123, 433, &RGImpBuf::Karty, 532},
      {4, -7, 1, &RGImpBuf::Inne, 0},
      {3, 9000000000000000000LL, 200, &RGImpBuf::Karty, 18000000000000000000.0L},
  };
  for (const Case& c : cases) {
    RGImpBuf b;
    b + Payment(c.forma, c.kwota, c.kurs).get();
    EXPECT_EQ(b.*c.sum, c.expected) << c.kwota;
  }
  RGImpBuf b;
  b + *Payment(0, 100, 100);
  b + *Payment(5, 100, 100);
  b + static_cast<const SKXPayment*>(nullptr);
  b + static_cast<const SKXPosition*>(nullptr);
  EXPECT_EQ(b.CountPlu(), 0);
  EXPECT_EQ(b.Bony + b.Czeki + b.Karty + b.Inne, 0);
}

// Both pointers refer to locals of the test, which must outlive the buffer owning the receipt,
// because the destructor writes through destroyed_.
struct Counted : SKXParagon {
  explicit Counted(int* destroyed, int* added = nullptr) : destroyed_(destroyed), added_(added) {}
  ~Counted() override { ++*destroyed_; }
  void OnAddReceipt() override {
    if (added_) ++*added_;
  }
  int* destroyed_;
  int* added_;
};

// The buffer owns what it is given. The counts go to the hour of the receipt, 0 here, while the
// values go to the hour of the positions, 23. The discount of -30 is added with its sign turned.
TEST(Receipts, TakingAReceiptFoldsItOnlyWhenAccumulating) {
  int destroyed = 0, added = 0;
  auto make = [&] {
    auto* r = new Counted(&destroyed, &added);
    r->rabat = -30;
    r->dataCzas = At(2024, 3, 6, 0, 0);
    r->tylkoKSK = true;  // folded all the same
    r->pozycje.push_back(Position(5, "", 1000, 100, At(2024, 3, 5, 23, 59)));
    r->pozycje.push_back(Position(5, "", 1000, 100, At(2024, 3, 5, 23, 59)));
    r->platnosci.push_back(Payment(1, 200, 100));
    return r;
  };
  {
    RGImpBuf b;
    b.AddReceipt(make());
    EXPECT_EQ(added, 1);
    EXPECT_EQ(b.GetReceiptsCount(), 1);
    EXPECT_EQ(b.CountPlu(), 0);
    EXPECT_EQ(b.Discount, 0);

    // The switch does not reach back to the receipt already taken: quantity 2000 comes from the
    // second one alone, where both would give 4000.
    b.AccumulateReceipts = true;
    b.AddReceipt(make());
    b.AddReceipt(nullptr);
    EXPECT_EQ(b.GetReceiptsCount(), 2);
    ASSERT_EQ(b.CountPlu(), 1);
    EXPECT_EQ(b.PluTable[0].quantity, 2000);
    EXPECT_EQ(b.PluTable[0].identifier, id_plu);
    EXPECT_EQ(b.Bony, 200);
    EXPECT_EQ(b.Discount, 30);
    EXPECT_EQ(b.HourValue[23], 200);
    EXPECT_EQ(b.HourPositions[23], 0);
    EXPECT_EQ(b.HourReceipts[0], 1);
    EXPECT_EQ(b.HourPositions[0], 2);
    EXPECT_EQ(b.HourValue[0], 0);
    EXPECT_NE(b.GetReceipts(1), nullptr);

    b.AddReceiptOtherInfo(new SKXOther);
    EXPECT_EQ(b.GetReceiptsOtherCount(), 1);
    EXPECT_EQ(destroyed, 0);
  }
  // The inner scope has ended, so the buffer's destructor has freed both receipts.
  EXPECT_EQ(destroyed, 2);
}

// A receipt whose hook fails when it is taken: it is freed, and what the buffer took before stays.
struct Refused : Counted {
  using Counted::Counted;
  void OnAddReceipt() override { throw Exception("odrzucony"); }
};

// The hook throws after ownership has passed, so AddReceipt must free the receipt itself. Position
// 6 leaves no row although accumulation is on, and the single destruction is that of the refused
// receipt.
TEST(Receipts, AReceiptThatFailsWhenTakenIsFreedAndTheOthersStay) {
  int destroyed = 0;
  RGImpBuf b;
  b.AccumulateReceipts = true;
  auto* first = new Counted(&destroyed);
  first->dataCzas = At(2024, 3, 5, 12, 0);
  first->pozycje.push_back(Position(5, "", 1000, 100, At(2024, 3, 5, 12, 0)));
  b.AddReceipt(first);
  auto* refused = new Refused(&destroyed);
  refused->pozycje.push_back(Position(6, "", 1000, 100, At(2024, 3, 5, 12, 0)));
  EXPECT_THROW(b.AddReceipt(refused), Exception);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(b.GetReceiptsCount(), 1);
  ASSERT_EQ(b.CountPlu(), 1);
  EXPECT_EQ(b.PluTable[0].plu, "5");
  EXPECT_EQ(b.HourReceipts[12], 1);
}

}  // namespace
