// The host import file kasa.imp and the single-receipt file paragon.imp, byte for byte.
#include <gtest/gtest.h>

#include "buffers/Rgimpbuf.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

// Saves buffers into temporary directories and compares the resulting files with literal text,
// down to each line end. A save writes the goods, parameter, hourly, currency and financial
// sections, then an optional register state, the flags and any receipts. Saving also changes the
// buffer: receipts are released and the register state text is rebuilt or trimmed, which is why
// several tests save twice. Failed saves must leave the old file as it was. The last tests cover
// the pauses taken while rows are written and the separate file for one receipt.
TdtTools Moment(int y, int mo, int d, int h, int mi) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{y, mo, d, h, mi, 0, 0}, t));
  return t;
}

// Each call saves into a fresh directory, so the text returned depends on the buffer alone. The
// buffer is not const because Save changes it.
std::string Saved(RGImpBuf& b, bool stripZeros = true) {
  TempDir dir;
  b.Save(dir.Path("kasa.imp"), stripZeros);
  return dir.Read("kasa.imp");
}

// What follows the goods section for an untouched buffer. An unset sale date is written as day
// zero of TdtTools, 30 December 1899. There are no VAT lines, no register state and no receipts,
// since those appear only when the buffer has them.
const std::string kEmptyTail =
    "\r\n[OPERACJE]\r\n"
    "\r\n[RAPORT_GODZINOWY]\r\n"
    "\r\n[RAPORT_WALUTOWY]\r\n"
    "\r\n[FINANSOWE]\r\n"
    "WPLATY;0\r\nWYPLATY;0\r\nRABATY;0\r\nZWROT_OPAKOWAN;0\r\nSPRZEDAZ_OPAKOWAN;0\r\n"
    "FPLATN_BON;0\r\nFPLATN_CZEK;0\r\nFPLATN_KARTA;0\r\nFPLATN_INNE;0\r\nIL_KOSZYKOW;0\r\nIL_LINII_PAR;0\r\n"
    "\r\n[FLAGI]\r\n"
    "DATA_SPRZEDAZY;18991230000000000\r\n"
    "FISK_Z_PLU;N\r\nNADPISZ_FISK;N\r\nNADPISZ_OPAK;T\r\nPODSUMUJ_OPAK;N\r\nNADPISZ_PLU;N\r\nDOKLEJ_PLU;N\r\n";

TEST(ImpFile, EmptyBufferReplacesALongerFile) {
  TempDir dir;
  // Much longer than the new file, so any part of the old content left behind would show up in the
  // comparison.
  dir.Write("kasa.imp", std::string(100000, 'x'));
  RGImpBuf b;
  b.Save(dir.Path("kasa.imp"), true);
  EXPECT_EQ(dir.Read("kasa.imp"), "[TOWAROWE]\r\n" + kEmptyTail);
}

TEST(ImpFile, AWholeDay) {
  RGImpBuf b;
  b.AddToPlu("123", 1500, 2399, id_default);
  b.AddToPlu("00590", 2000, 500, id_barcode);
  b.AddPlu("7", 0, 100, id_plu);     // quantity 0: not written
  b.AddPlu("8", 1000, 100, id_plu);  // not saved
  b.SetSaveFlag(3, false);
  // Leading zeros are taken off barcodes here, so a code made only of zeros becomes an empty field
  // and the row is still written.
  b.AddPlu("000", 1, 1, id_barcode);
  // A PLU code keeps its zeros, and a negative quantity is written; only a quantity of 0 leaves a
  // row out.
  b.AddPlu("0042", -1000, -300, id_plu);
  b.AddParameter("RG_NorvadoSM_NorvadoSMDataImportu", "20240305 1408");
  // The "=" inside the value also becomes a semicolon in the file, giving KASPAR;A;B;C.
  b.AddParameter("A", "B=C");
  b.AddGodzinowy(9, 2399, 1, 1);
  b.AddGodzinowy(10, 0, 3, 3);  // no value: left out
  // The value alone decides whether an hour is written, and a negative one counts as present.
  b.AddGodzinowy(14, -300, 0, 2);
  b + RGWymiana{"EUR", 1, 100};
  b.AddNetTax(1, 1950);
  b.AddVatTax(1, 449);
  b.AddBruTax(1, 2399);
  // A tax row of zeros still gets its VAT line, unlike an hour or a goods row.
  b.AddBruTax(4, 0);
  b.AddPayIn(1000);
  b.AddPayOut(-200);
  b.AddDiscount(50, false);
  b.AddBottlesTurned(30);
  b.AddBottlesSaled(40);
  b.AddBony(1);
  b.AddCzeki(2);
  b.AddKarty(3);
  b.AddInne(4);
  b.AddKoszyk(2);
  b.AddLiniaPar(5);
  // Active cashier data replaces this free text at the save, so it must not appear in the file.
  b.AddLinieStanuKasy("zastąpiona");
  b.Kas_ActiveKasjerSection();
  b.Kas_SetNumer(1);
  b.Kas_SetNazwisko("razem wszyscy kasjerzy");
  b.Kas_SetStankasy(12345);
  b.Kas_AddWaluta("EUR", 0, 500, 0);
  b.DataSprzedazy = Moment(2024, 3, 5, 0, 0);
  b.DoklejPlu = true;
  b.PodsumujOpak = true;
  // No line end after the last line: this is how the buffer holds the text after a save, and the
  // file adds the line end itself.
  const std::string state =
      "KAS_NUMER;1\r\nKAS_NAZWISKO;razem wszyscy kasjerzy\r\nKAS_STANKASY;12345\r\n"
      "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;0\r\nKAS_WAL1_STAN;500\r\nKAS_WAL1_BILANS;0";
  const std::string head =
      "[TOWAROWE]\r\n"
      "PLU;123;;1500;2399\r\n"
      "PLU;;590;2000;500\r\n"
      "PLU;;;1;1\r\n"
      "PLU;0042;;-1000;-300\r\n"
      "\r\n[OPERACJE]\r\n"
      "KASPAR;RG_NorvadoSM_NorvadoSMDataImportu;20240305 1408\r\n"
      "KASPAR;A;B;C\r\n"
      "\r\n[RAPORT_GODZINOWY]\r\n"
      "GODZ;9;2399;1;1\r\n"
      "GODZ;14;-300;0;2\r\n"
      "\r\n[RAPORT_WALUTOWY]\r\n"
      "WALUTA;EUR;1;100\r\n"
      "\r\n[FINANSOWE]\r\n";
  const std::string tail =
      "WPLATY;1000\r\nWYPLATY;-200\r\nRABATY;50\r\nZWROT_OPAKOWAN;30\r\nSPRZEDAZ_OPAKOWAN;40\r\n"
      "FPLATN_BON;1\r\nFPLATN_CZEK;2\r\nFPLATN_KARTA;3\r\nFPLATN_INNE;4\r\nIL_KOSZYKOW;2\r\nIL_LINII_PAR;5\r\n"
      "\r\n[STAN_KASY]\r\n" +
      state +
      "\r\n"
      "\r\n[FLAGI]\r\n"
      "DATA_SPRZEDAZY;20240305000000000\r\n";
  EXPECT_EQ(Saved(b), head + "VAT;1;1950;449;2399\r\nVAT;4;0;0;0\r\n" + tail +
                          "FISK_Z_PLU;N\r\nNADPISZ_FISK;N\r\nNADPISZ_OPAK;T\r\nPODSUMUJ_OPAK;T\r\nNADPISZ_PLU;N\r\n"
                          "DOKLEJ_PLU;T\r\n");
  // The save leaves the text it built in StanKasy, and the second save below must not add to it.
  EXPECT_EQ(b.StanKasy, state);

  // Written again: the same, and with the fiscal totals from the rows no VAT lines.
  b.FiskZPlu = true;
  // FiskZPlu removes the VAT lines between head and tail; the other flags change only their own
  // letters in the last section.
  b.NadpiszFisk = true;
  b.NadpiszOpak = false;
  b.NadpiszPlu = true;
  EXPECT_EQ(Saved(b), head + tail +
                          "FISK_Z_PLU;T\r\nNADPISZ_FISK;T\r\nNADPISZ_OPAK;N\r\nPODSUMUJ_OPAK;T\r\nNADPISZ_PLU;T\r\n"
                          "DOKLEJ_PLU;T\r\n");
}

TEST(ImpFile, CodesByIdentifierAndLeadingZeros) {
  struct Case {
    int identifier;
    bool barcodeDefault, stripZeros;
    const char* line;
  } cases[] = {
      {2, false, true, "PLU;;590;1;2"},      {2, false, false, "PLU;;00590;1;2"},
      {1, false, true, "PLU;00590;;1;2"},    {1, true, false, "PLU;00590;;1;2"},
      {0, false, true, "PLU;00590;;1;2"},    {0, true, true, "PLU;;590;1;2"},
      {0, true, false, "PLU;;00590;1;2"},
  };
  for (const Case& c : cases) {
    RGImpBuf b;
    b.BarcodeDefault = c.barcodeDefault;
    b.AddPlu("00590", 1, 2, static_cast<e_identifier>(c.identifier));
    EXPECT_EQ(Saved(b, c.stripZeros), "[TOWAROWE]\r\n" + std::string(c.line) + "\r\n" + kEmptyTail)
        << c.identifier << c.barcodeDefault << c.stripZeros;
  }
}

TEST(ImpFile, AnInvalidIdentifierFailsTheWriteAndLeavesTheOldFileWhole) {
  TempDir dir;
  dir.Write("kasa.imp", std::string(5000, 'x'));
  RGImpBuf b;
  b.AddPlu("1", 1, 1, id_plu);
  b.AddPlu("2", 0, 1, static_cast<e_identifier>(7));  // not written, so not looked at
  // The row before this one is valid, so the save fails part of the way through the goods section.
  b.AddPlu("3", 1, 1, static_cast<e_identifier>(3));
  b.AddPlu("4", 1, 1, id_plu);
  try {
    b.Save(dir.Path("kasa.imp"), true);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "RGExpBuf::WriteToFile() - nieprawidłowy ident");
  }
  EXPECT_EQ(dir.Read("kasa.imp"), std::string(5000, 'x'));
  // No partly written file may stay beside the old one either.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"kasa.imp"});
}

TEST(ImpFile, MissingDirectoryFails) {
  TempDir dir;
  RGImpBuf b;
  EXPECT_THROW(b.Save(dir.Path("brak\\kasa.imp"), true), Exception);
}

TEST(ImpFile, RegisterStateSection) {
  {
    RGImpBuf b;
    b.Kas_ActiveKasjerSection();
    b.Kas_SetStankasy(5);
    // The state section goes between the sums and the flags, so the expected tail is split at
    // [FLAGI]. With the number still 0 only the KAS_NUMER line is written, and the 5 does not
    // appear.
    EXPECT_EQ(Saved(b), "[TOWAROWE]\r\n" + kEmptyTail.substr(0, kEmptyTail.find("\r\n[FLAGI]")) +
                            "\r\n[STAN_KASY]\r\nKAS_NUMER;0\r\n" + kEmptyTail.substr(kEmptyTail.find("\r\n[FLAGI]")));
  }
  {
    RGImpBuf b;  // free lines, their line ends taken off the buffer's text
    b.AddLinieStanuKasy("A;1");
    b.AddLinieStanuKasy("B;2\n\r");
    EXPECT_EQ(Saved(b), "[TOWAROWE]\r\n" + kEmptyTail.substr(0, kEmptyTail.find("\r\n[FLAGI]")) +
                            "\r\n[STAN_KASY]\r\nA;1\r\nB;2\r\n" + kEmptyTail.substr(kEmptyTail.find("\r\n[FLAGI]")));
    // CR and LF are taken off the end in either order, and the trimmed text stays in the buffer.
    EXPECT_EQ(b.StanKasy, "A;1\r\nB;2");
  }
  {
    RGImpBuf b;  // line ends alone: the header and an empty line
    // The text is not empty before trimming, so the header is written; trimming then leaves
    // nothing but the line end that the file adds.
    b.StanKasy = "\r\n";
    EXPECT_EQ(Saved(b), "[TOWAROWE]\r\n" + kEmptyTail.substr(0, kEmptyTail.find("\r\n[FLAGI]")) +
                            "\r\n[STAN_KASY]\r\n\r\n" + kEmptyTail.substr(kEmptyTail.find("\r\n[FLAGI]")));
  }
}

// Counts destructions through a pointer, so a test can tell that the buffer deleted the receipt.
// The counter must outlive the buffer that holds it.
struct Counted : SKXParagon {
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++*destroyed_; }
  int* destroyed_;
};

TEST(ImpFile, ReceiptsFollowTheFlagsAndAreConsumed) {
  for (bool write : {false, true}) {
    int destroyed = 0;
    RGImpBuf b;
    b.WriteReceipts = write;
    b.AccumulateReceipts = write;
    auto* r = new Counted(&destroyed);
    r->nrParagonu = 3;
    auto pos = std::make_unique<SKXPosition>();
    pos->plu = 9;
    pos->ilosc = 1000;
    pos->wartosc = 150;
    r->pozycje.push_back(std::move(pos));
    auto pay = std::make_unique<SKXPayment>();
    pay->forma = 4;
    pay->kwota = 150;
    r->platnosci.push_back(std::move(pay));
    // The buffer takes over the raw pointer, so the test must neither delete the receipt nor use
    // it after the save.
    b.AddReceipt(r);
    b.AddReceipt(new Counted(&destroyed));
    auto* o = new SKXOther;
    o->typOperacji = 1;
    b.AddReceiptOtherInfo(o);

    const std::string first = Saved(b);
    // Both receipts are deleted by the save even when WriteReceipts is false and nothing of them
    // reaches the file.
    EXPECT_EQ(destroyed, 2);
    // The entries stay as null pointers, so the counts do not drop, and callers walking the lists
    // after a save must expect null.
    EXPECT_EQ(b.GetReceiptsCount(), 2);
    EXPECT_EQ(b.GetReceiptsOtherCount(), 1);
    EXPECT_EQ(b.GetReceipts(0), nullptr);
    EXPECT_EQ(b.GetReceipts(1), nullptr);
    EXPECT_EQ(b.GetReceiptsOther(0), nullptr);
    const std::string second = Saved(b);
    const std::string end = "DOKLEJ_PLU;N\r\n";
    ASSERT_EQ(second.substr(second.size() - end.size()), end);
    if (!write) {
      EXPECT_EQ(first, "[TOWAROWE]\r\n" + kEmptyTail);
      EXPECT_EQ(second, first);
    } else {
      // The second save lacks only the receipt sections; the sums taken from the receipts stay and
      // are not added twice. The detail lines end in a bare LF while the TRN lines end in CR LF,
      // and a receipt without a number is written as -1.
      EXPECT_EQ(first, second +
                           "\r\n[Paragon nr 3]\r\nTRN;0;3;1;1;;;;;18991230000000000;0;0\r\n"
                           "ZAW;9;;1000;150;0;0;18991230000000000\n"
                           "PMT;4;150;100;0;0;0;1;0;;18991230000000000\n"
                           "\r\n[Paragon nr -1]\r\nTRN;0;-1;0;0;;;;;18991230000000000;0;0\r\n"
                           "\n[INNA_OPER]\nOP_WYPL;;;0;0;0;0;;0;18991230000000000;;\r\n");
      EXPECT_NE(first.find("PLU;9;;1000;150\r\n"), std::string::npos);
      // The payment of form 4 is counted among the other payments, and the position became a goods
      // row of its own.
      EXPECT_NE(first.find("FPLATN_INNE;150\r\n"), std::string::npos);
    }
  }
}

TEST(ImpFile, ABadOtherOperationFailsTheWriteAndIsStillReleased) {
  RGImpBuf b;
  b.WriteReceipts = true;
  auto* o = new SKXOther;
  // Type 1 is written as OP_WYPL above, while 9 has no line of its own and makes the save throw.
  // Receipts come last, so the failure happens when the other sections are already done.
  o->typOperacji = 9;
  b.AddReceiptOtherInfo(o);
  TempDir dir;
  dir.Write("kasa.imp", "poprzedni\r\n");
  EXPECT_THROW(b.Save(dir.Path("kasa.imp"), true), Exception);
  // The host keeps the old file whole and finds no part of the new one.
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"kasa.imp"});
  EXPECT_EQ(dir.Read("kasa.imp"), "poprzedni\r\n");
  EXPECT_EQ(b.GetReceiptsOther(0), nullptr);
  // The bad entry was released during the failed save, so the next one succeeds instead of failing
  // on it again.
  EXPECT_EQ(Saved(b), "[TOWAROWE]\r\n" + kEmptyTail);
}

// Every reading of the clock moves it one millisecond on.
class TickingClock : public FakeClock {
 public:
  int64_t MonotonicMs() override { return ms++; }
};

TEST(ImpFile, GoodsSectionIsPacedByTheRowsOfItsFirstTenthOfASecond) {
  {
    // Nothing passes the clock to the buffer, so it only has to exist while the save runs.
    TickingClock clock;
    RGImpBuf b;
    for (int i = 0; i < 1000; ++i) b.AddPlu(std::to_string(i), i % 2, 1, id_plu);  // half of them skipped
    Saved(b);
    // Read 0 at the start, 101 after row 101: period 101, pauses after rows 202 .. 909.
    EXPECT_EQ(clock.sleeps, std::vector<unsigned>(8, 20u));
  }
  {
    FakeClock clock;
    RGImpBuf b;
    for (int i = 0; i < 1000; ++i) b.AddPlu(std::to_string(i), 1, 1, id_plu);
    Saved(b);
    // The time stands still here, so the first tenth of a second never ends, no period is set and
    // no pause is made.
    EXPECT_TRUE(clock.sleeps.empty());
  }
}

TEST(ImpFile, SingleReceiptFileHoldsExactlyTheParLines) {
  TempDir dir;
  dir.Write("paragon.imp", std::string(3000, 'x'));
  RGImpBuf b;
  b.SaveOneParag(dir.Path("paragon.imp"));
  // Without receipt lines the file is still replaced, by an empty one, so an old receipt cannot be
  // read again.
  EXPECT_EQ(dir.Read("paragon.imp"), "");
  b.AddLiniaParEx("123", 1500, 2399, 0, "0", Moment(2024, 3, 5, 14, 7), 17, -1, id_default);
  b.AddLiniaParEx("5900", 1000, 100, 0, "0", Moment(2024, 3, 5, 14, 8), -1, -1, id_barcode);
  b.SaveOneParag(dir.Path("paragon.imp"));
  // Only the PAR lines are written, with no section headers, in the order in which they were
  // added.
  EXPECT_EQ(dir.Read("paragon.imp"),
            "PAR;123;;1500;2399;0;0;20240305140700000;17;\r\n"
            "PAR;;5900;1000;100;0;0;20240305140800000;;\r\n");
}

}  // namespace
