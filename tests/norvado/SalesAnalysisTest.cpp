// The analyses of the register's sales and money files into day buffers, their record readers,
// and the pieces of the sales import that the scenarios do not reach on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

using sales::Moment;

// Two moments share the date 4 March, with 5 March between them, so a list of records can leave a
// day and come back to it. Their hours, 9 and 18, are the indices the hourly report is checked at.
const Moment kDayA{2024, 3, 4, 9, 15}, kDayB{2024, 3, 5, 10, 0}, kDayA2{2024, 3, 4, 18, 30};

// Feeds the analyses by hand: Sales and Money write the two files into SP01, Analyse reads them
// into BuforyDni, and the tests look at the buffers. No request goes to a register unless a test
// sets one up itself.
struct Analysis : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  // Declared last, so it is destroyed first, while the host whose library it was built with still
  // lives.
  std::unique_ptr<RGNorvadoAction> a;
  void SetUp() override {
    host.params["NorvadoSMPath"] = tmp.Win();
    host.number = 1;
    host.directory = tmp.Path("host\\");
    host.Register();
    platform::ForceDirectories(tmp.Path("host"));
    platform::ForceDirectories(tmp.Path("SP01"));
    a = std::make_unique<RGNorvadoAction>(static_cast<TRGLibrary*>(host.Library()), host.regId);
    // Set directly, because the analyses are called here without the import around them. It has to
    // be the folder Sales and Money write to.
    a->KatalogSP = tmp.Path("SP01\\");
  }
  // Ends each record with CR LF. An empty list leaves an empty file, not a missing one.
  void Sales(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) text += r + "\r\n";
    tmp.Write("SP01\\sales2.txt", text);
  }
  // Takes the text as it stands, so the caller supplies the line ends and can also leave them out
  // or spoil them.
  void Money(const std::string& text) { tmp.Write("SP01\\money2.txt", text); }
  // The order matters: the sales lines make the day buffers, and the pay-ins and the money file
  // then look for a day to go to. With no day there, the money gets a buffer of the current
  // moment.
  void Analyse() {
    a->AnalizaSprzedazy();
    a->AnalizaWplat();
    a->AnalizaStanuKasy();
  }
};

TEST_F(Analysis, SaleLinesAsTheRegisterPricesThem) {
  // Quantities are in thousandths. The value is quantity * priceB / 1000 and the discount quantity
  // * (priceA - priceB) / 1000: 2000 at 500 and 450 gives 900 and 100. A return keeps its sign in
  // both, so -1000 at 1250 and 1000 gives -1000 and -250.
  struct Case {
    long long code, quantity, priceA, priceB;
    int packagingDigit;
    std::string kod;
    bool packaging;
    long double value, discount;
  } cases[] = {
      {123, -1000, 1250, 1000, 0, "123", false, -1000, -250},  // a return
      {123, 2000, 500, 450, 0, "123", false, 900, 100},
      {4567, 1500, 1990, 1990, 0, "4567", false, 2985, 0},
      {900001, 2000, 50, 50, 3, "900001", true, 100, 0},
      {0, 1000, 100, 100, 0, "", false, 100, 0},  // a code of zeros only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string kod;
    // The outputs start with values that most cases do not expect, so a reader that leaves
    // packaging or zero unset is noticed.
    bool packaging = true;
    int zero = 5;
    long double discount = 0, value = 0, quantity = 0;
    RGNorvadoAction::CzytajRekordS(sales::S(kDayA, c.code, c.quantity, c.priceA, c.priceB, c.packagingDigit), kod,
                                   packaging, zero, discount, value, quantity);
    EXPECT_EQ(kod, c.kod);
    EXPECT_EQ(packaging, c.packaging);
    EXPECT_EQ(zero, 0);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(discount, c.discount);
    EXPECT_EQ(quantity, static_cast<long double>(c.quantity));
  }
  std::string bad = sales::S(kDayA, 1, 1000, 100, 100);
  // One letter among the digits has to stop the record with EConvertError; it must not be read as
  // a zero or cut the number short.
  bad[57] = 'x';
  std::string kod;
  bool packaging;
  int zero;
  long double d, v, q;
  EXPECT_THROW(RGNorvadoAction::CzytajRekordS(bad, kod, packaging, zero, d, v, q), EConvertError);
}

TEST_F(Analysis, PaymentFormsAndRecordDates) {
  // Forms 0 to 3 keep their own index and everything from 4 up shares index 4. The largest
  // unsigned value is there to show that the upper end does not wrap round to a valid form.
  const std::pair<unsigned, int> forms[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 4}, {99, 4}, {unsigned(-1), 4}};
  for (const auto& f : forms) EXPECT_EQ(RGNorvadoAction::IndeksFormyPlatnosci(f.first), f.second) << f.first;
  TdtTools midnight;
  TdtTools::Encode({2024, 3, 4, 0, 0, 0, 0}, midnight);
  // The position counts from 1, so 2 is the character after the record letter. The time of the
  // record, 9:15, is dropped: the result is midnight of its date.
  EXPECT_EQ(RGNorvadoAction::DataRekordu(sales::S(kDayA, 1, 1, 1, 1), 2).Value(), midnight.Value());
  // Month 13 and day 45 have the right length but are no date; the next record is too short to
  // hold one. Both throw alike.
  EXPECT_THROW(RGNorvadoAction::DataRekordu("S20241345", 2), EConvertError);
  EXPECT_THROW(RGNorvadoAction::DataRekordu("S2024", 2), EConvertError);
  long double amount = 0;
  int kind = 0;
  // Columns 25-33 only: the third decimal of the amount is not read.
  RGNorvadoAction::CzytajRekordWplaty(sales::P(kDayA, 0, 5000, 10000, 1, false), amount, kind);
  EXPECT_EQ(amount, 5000);
  EXPECT_EQ(kind, 1);
}

// A pay-in goes with the last day of its date that begins at or before it, so that the day's
// records lie between those of the days before and after it.
TEST_F(Analysis, ADayMetAgainGetsABufferOfItsOwnAndTheCashAfterItGoesWithIt) {
  Sales({sales::T(kDayA, 1, 1, 0), sales::S(kDayA, 5, 1000, 100, 100), sales::P(kDayA, 0, 100, 10000, 0, true),
         sales::T(kDayB, 1, 2, 0), sales::S(kDayB, 5, 1000, 100, 100), sales::P(kDayB, 0, 100, 10000, 0, true),
         sales::T(kDayA2, 1, 3, 0), sales::S(kDayA2, 5, 2000, 100, 100), sales::P(kDayA2, 0, 200, 10000, 0, true),
         sales::P(kDayA2, 0, 700, 10000, 2, false), sales::P(kDayA2, 0, 300, 10000, 2, true)});
  Analyse();
  // An ASSERT, since the lines below index the buffers. Three, not two: 4 March is met again after
  // 5 March and is not merged into its first buffer.
  ASSERT_EQ(a->BuforyDni.size(), 3u);
  EXPECT_EQ(a->BuforyDni[0]->DataSprzedazy.Value(), a->BuforyDni[2]->DataSprzedazy.Value());
  EXPECT_EQ(a->BuforyDni[0]->PayIn, 0);
  EXPECT_EQ(a->BuforyDni[2]->PayIn, 700);  // the pay-in flagged as last never counts
  // Only the later sale of 2000 is here; a merged day would show 3000.
  EXPECT_EQ(a->BuforyDni[2]->PluTable.at(0).quantity, 2000);
  EXPECT_TRUE(a->JestSprzedaz);
  // The next import asks from the latest record, not from the last line.
  EXPECT_EQ(a->DataImportu, "20240305 1000");
  // Dropping the buffers has to clear BuforImportu as well, or it would go on pointing at a buffer
  // that is gone.
  a->UsunBuforyDni();
  EXPECT_EQ(a->BuforImportu, nullptr);
}

TEST_F(Analysis, PaymentsByFormBasketsAndTheHourlyReport) {
  Sales({sales::P(kDayA, 3, 999, 10000, 0, true),  // before any sale line: no day to take it
         sales::T(kDayA, 1, 1, 0), sales::S(kDayA, 5, 1000, 300, 300), sales::S(kDayA, 6, 1000, 200, 200),
         sales::P(kDayA, 3, 100, 10000, 0, false), sales::P(kDayA, 4, 100, 10000, 0, false),
         sales::P(kDayA, 7, 100, 10000, 0, false), sales::P(kDayA, 99, 100, 10000, 0, false),
         sales::P(kDayA, 0, 100, 10000, 0, false), sales::P(kDayA, 1, 50, 10000, 0, false),
         sales::P(kDayA, 2, 50, 43210, 0, true),
         sales::T(kDayA, 1, 2, 0),  // a receipt without sale lines hands its basket on
         sales::T(kDayA2, 1, 3, 0), sales::S(kDayA2, 5, 1000, 300, 300), sales::P(kDayA2, 0, 300, 10000, 0, true)});
  Analyse();
  // The 9:15 and 18:30 records have one date and no other date between them, so they share a
  // buffer.
  ASSERT_EQ(a->BuforyDni.size(), 1u);
  const RGImpBuf& b = *a->BuforyDni[0];
  // Only the 100 paid after the sale lines; the 999 that came before any day is lost, not kept for
  // the next one.
  EXPECT_EQ(b.Karty, 100);
  // Forms 4, 7 and 99 add up here, 100 each.
  EXPECT_EQ(b.Inne, 300);
  EXPECT_EQ(b.Bony, 50);
  EXPECT_NEAR(static_cast<double>(b.Czeki), 216.05, 1e-9);  // unrounded: 500 * 43210 * 0.00001
  // Three receipts are opened but the second has no sale lines, so two baskets count, with 2 + 1 =
  // 3 lines.
  EXPECT_EQ(b.Koszyki, 2);
  EXPECT_EQ(b.LiniePar, 3);
  EXPECT_EQ(b.HourReceipts[9], 1);
  EXPECT_EQ(b.HourPositions[9], 2);
  // Comes from the sale lines, 300 + 200. The payments of this receipt add up to another sum and
  // do not enter it.
  EXPECT_EQ(b.HourValue[9], 500);
  EXPECT_EQ(b.HourReceipts[18], 1);
  EXPECT_TRUE(b.FiskZPlu);
  EXPECT_FALSE(b.BarcodeDefault);
}

// Code 0 keeps its last amount, 2500 and not 3500, while code 10 adds up to 100 + 250 = 350. The
// lines with no code, no amount or letters in the amount are passed over. In the second case 500
// and -500 cancel, and the block shrinks to its KAS_NUMER;0 line.
TEST_F(Analysis, TheMoneyFile) {
  struct Case {
    const char* what;
    std::string money;
    std::string state;  // the register-state block as the host file gets it
  } cases[] = {
      {"every code", sales::MoneyLine(0, 1000) + "\r\n" + sales::MoneyLine(0, 2500) + "\r\n" +
                         sales::MoneyLine(10, 100) + "\r\n" + sales::MoneyLine(10, 250) + "\r\n" +
                         sales::MoneyLine(3, 40) + "\r\n" + "xx    1234.00\r\n" + "0\r\n" + "04    12ab.00\r\n",
       "KAS_NUMER;1\r\nKAS_NAZWISKO;razem wszyscy kasjerzy\r\nKAS_BIEZ;20261218120000000\r\nKAS_STANKASY;2500\r\n"
       "KAS_KARTY;40\r\nKAS_INNEFPLAT;0\r\nKAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;0\r\nKAS_WAL1_STAN;350\r\n"
       "KAS_WAL1_BILANS;0\r\n"},
      {"nothing in total", sales::MoneyLine(0, 500) + "\r\n" + sales::MoneyLine(7, -500) + "\r\n", "KAS_NUMER;0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without buffers; otherwise the days of the case before would still be
    // counted.
    a->UsunBuforyDni();
    Sales({sales::T(kDayA, 1, 1, 0), sales::S(kDayA, 5, 1000, 100, 100)});
    Money(c.money);
    Analyse();
    ASSERT_EQ(a->BuforyDni.size(), 1u);
    // Builds the StanKasy text that the next line compares. Its KAS_BIEZ is the time of the fake
    // clock, not the date of the sales.
    a->BuforImportu->MakeStanKasyStr();
    EXPECT_EQ(a->BuforImportu->StanKasy, c.state);
  }
  // Money without a day of sales: a buffer of this moment takes it.
  a->UsunBuforyDni();
  // The cases above had sales, so the flag is cleared by hand: the last check then shows that
  // money alone does not set it.
  a->JestSprzedaz = false;
  Sales({});
  Money(sales::MoneyLine(0, 500) + "\r\n");
  Analyse();
  ASSERT_EQ(a->BuforyDni.size(), 1u);
  EXPECT_EQ(a->BuforyDni[0]->DataSprzedazy.ToString(13), "20261218120000000");
  EXPECT_FALSE(a->JestSprzedaz);
}

// Every reader of the register's sales and money files stops at a line with a CR that ends no
// line or with a NUL, naming the file and the line; blank lines stay passed over.
TEST_F(Analysis, EachReaderStopsAtALineTheRegisterDoesNotWrite) {
  const std::vector<std::string> records = {sales::T(kDayA, 1, 1, 0), sales::S(kDayA, 5, 1000, 100, 100),
                                            sales::P(kDayA, 0, 100, 10000, 2, false),
                                            sales::P(kDayA, 0, 100, 10000, 0, true)};
  // Blank lines at 2 and 4.
  const std::string good = records[0] + "\r\n\r\n" + records[1] + "\r\n   \r\n" + records[2] + "\r\n" + records[3] + "\r\n";
  const std::string money = sales::MoneyLine(0, 500) + "\r\n\r\n" + sales::MoneyLine(1, 100) + "\r\n";
  // Where column 10 of line 3 is.
  const auto at3 = [](const std::string& s) { return s.find("\r\n", s.find("\r\n") + 2) + 2 + 9; };
  // Each reader is run against each spoiled form. The money flag decides which file gets the
  // spoiled bytes and which name the error must carry.
  struct Reader {
    const char* name;
    bool money;  // reads money2.txt
    std::function<void()> read;
  } readers[] = {
      {"sales", false, [&] { a->AnalizaSprzedazy(); }},
      {"pay-ins alone", false, [&] { a->AnalizaWplat(); }},
      {"money", true, [&] { a->AnalizaStanuKasy(); }},
      {"detailed receipts", false, [&] { a->ImportParagonowSzczegolowych(); }},
  };
  const std::string cr = "Nieprawidłowy znak (CR bez LF) w linii ", nul = "Nieprawidłowy znak (NUL) w linii ";
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> spoil;
    std::string error;  // "" when read
    int line;
  } cases[] = {
      {"as the register writes it", [](const std::string& s) { return s; }, "", 0},
      {"CR-only line ends",
       [](std::string s) {
         for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at + 1, 1);
         return s;
       },
       cr, 1},
      {"a CR inside line 3", [&](std::string s) { return s.insert(at3(s), "\r"); }, cr, 3},
      {"a CR ending the file", [](const std::string& s) { return s + "P\r"; }, cr, 0},
      {"a NUL in line 3", [&](std::string s) { return s.insert(at3(s), 1, '\0'); }, nul, 3},
      {"a NUL tail", [](const std::string& s) { return s + std::string(5000, '\0'); }, nul, 0},
  };
  host.params["NorvadoSMParagony"] = "2";
  a->WersjaKasy = 1;
  for (const Reader& r : readers) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.what);
      a->UsunBuforyDni();
      a->BuforImportu = nullptr;
      const std::string bytes = c.spoil(r.money ? money : good);
      // 0: the line after the last line end
      const int line = c.line > 0 ? c.line : static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
      // Only the file under test is spoiled and the other stays good, so an error can come from
      // nowhere else.
      tmp.Write("SP01\\sales2.txt", r.money ? good : bytes);
      Money(r.money ? bytes : money);
      if (c.error.empty()) {
        EXPECT_NO_THROW(r.read());
        continue;
      }
      const std::string file = tmp.Path(r.money ? "SP01\\money2.txt" : "SP01\\sales2.txt");
      // Caught by hand, because the whole message is compared: kind of character, line number and
      // path.
      try {
        r.read();
        ADD_FAILURE() << "read";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), c.error + std::to_string(line) + " pliku " + file);
      }
    }
  }
}

TEST_F(Analysis, ACustomerQueryAsksWithItsFiveLines) {
  RegisterSim sim(tmp.Path("SP01"));
  // The simulated register gets its turn only while the driver sleeps, so a wait for an answer
  // moves both on.
  clock.onSleep = [&] { sim.Poll(); };
  host.params["NorvadoSMTimeout"] = "45";
  host.params["NorvadoSMOdDaty"] = "20240101 0000";
  // A closing date of 0 stands for now: the second line of the request is the clock's 20261218
  // 1200.
  host.params["NorvadoSMDoDaty"] = "0";
  a->PobierzSprzedaz(true, 17);
  EXPECT_EQ(sim.seen[0], "20240101 0000\n20261218 1200\nFIELD S\nINFO\nCUSTOMER 17");
  EXPECT_EQ(tmp.Read("host\\arch_s.imp").substr(0, 34), "\r\n------------ [Request0.txt: ]\r\n-");
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(Analysis, ReceiptsThatCannotBeAddedFailTheDay) {
  // The folder does not exist, so the receipts have nowhere to be written. The failure must come
  // before the host is given the day, and the driver must not create the folder to get round it.
  a->KatalogKasy = tmp.Path("nie ma\\");
  a->TrybParagonow = 2;
  Sales({sales::S(kDayA, 5, 1000, 100, 100)});
  a->AnalizaSprzedazy();
  a->Paragony = std::make_unique<ListaParagonow>();
  a->Paragony->Dodaj(SMParagon(false));
  EXPECT_THROW(a->ZapiszDni(), Exception);
  EXPECT_TRUE(host.saves.empty());
  EXPECT_EQ(host.Screen().back().kind, 2);
  EXPECT_FALSE(tmp.Exists("nie ma"));
}

}  // namespace
