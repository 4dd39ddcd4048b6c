// The sales import through the exports (-3 and -6) against the register simulator on the fake
// clock: every day of the register's journal handed to the host as its own kasa.imp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/ExampleJournal.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/Golden.h"
#include "support/HostTaken.h"
#include "support/RegisterFixture.h"
#include "support/TempDir.h"

namespace {

// A customer record of the register with its card code in columns 265-284.
std::string CustomerRecord(int number, const std::string& card) {
  std::string r(650, ' ');
  std::string n = std::to_string(number);
  r.replace(0, 6, std::string(6 - n.size(), ' ') + n);
  r.replace(264, card.size(), card);
  return r + "\r\n";
}

struct SalesImport : RegisterFixture {
  void SetUp() override {
    ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    StartRegister();
    sim->journal = ExampleJournal();
    sim->money = ExampleMoney();
  }
  static constexpr const char* kDateKey = "RG_NorvadoSM_NorvadoSMDataImportu";
  int Run(int code = opImportSprzedazy) { return RegisterFixture::Run(code); }
  bool Saw(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  void ExpectAnswersGone() const {
    for (const char* f : {"sales2.txt", "money2.txt", "customer.txt", "request0.txt", "request2.txt"})
      EXPECT_FALSE(tmp.Exists(std::string("kasy\\SP01\\") + f)) << f;
  }
  // What the host takes of the journal since 1 March, with its detailed receipts, when it accepts
  // every day.
  HostTaken Whole() {
    tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
    host.ClearRecords();
    Run();
    HostTaken taken;
    for (const std::string& day : host.imports) taken.Add(day);
    return taken;
  }
  // The same over two imports: the host takes the first `refused` days of the first and refuses
  // the next one, and takes every day of the second.
  HostTaken OverTwoImports(size_t refused) {
    tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
    host.ClearRecords();
    host.salesAnswers.assign(refused, 1);
    host.salesAnswers.push_back(0);
    Run();
    HostTaken taken;
    EXPECT_EQ(host.imports.size(), refused + 1) << LinesText();
    for (size_t d = 0; d < refused && d < host.imports.size(); ++d) taken.Add(host.imports[d]);
    host.ClearRecords();
    host.salesAnswers.clear();
    Run();
    for (const std::string& day : host.imports) taken.Add(day);
    return taken;
  }
};

TEST_F(SalesImport, ThreeDaysOfTheExampleJournal) {
  ExpectSourceFile(ExampleJournalText(), "examples/journal.txt");
  ExpectSourceFile(ExampleMoney(), "examples/money2.txt");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  EXPECT_EQ(host.saves, (std::vector<int>{17, 17, 17}));
  ExpectGolden(Masked(host.imports[0]), "sales/day1.imp");
  ExpectGolden(Masked(host.imports[1]), "sales/day2.imp");
  ExpectGolden(Masked(host.imports[2]), "sales/day3.imp");
  ExpectGolden(Masked(Host("arch_s.imp")), "sales/arch_s.imp");
  ExpectGolden(Masked(Host("arch_m.imp")), "sales/arch_m.imp");
  ExpectGolden(Masked(Host("arch1.imp")), "sales/arch1.imp");
  ExpectGolden(LinesText(), "sales/lines.txt");
  EXPECT_EQ(sim->seen[0], "20240301 0000");
  EXPECT_EQ(sim->seen[2], "");
  EXPECT_EQ(Host("nv2imptm.dat"), "20240307 0000\r\n");
  // Each day says up to when it covers the register's sales.
  EXPECT_NE(host.imports[0].find("KASPAR;RG_NorvadoSM_NorvadoSMDataImportu;20240304 1003\r\n"), std::string::npos);
  EXPECT_NE(host.imports[1].find("KASPAR;RG_NorvadoSM_NorvadoSMDataImportu;20240305 1906\r\n"), std::string::npos);
  EXPECT_NE(host.imports[2].find("KASPAR;RG_NorvadoSM_NorvadoSMDataImportu;20240307 0000\r\n"), std::string::npos);
  EXPECT_TRUE(host.ownParamSaves.empty());
  ExpectAnswersGone();
  EXPECT_EQ(tmp.Files("kasy\\SP01"), std::vector<std::string>{"online2"});
}

TEST_F(SalesImport, AutomaticImportAppendsToTheLastReceiptOfEveryDay) {
  host.params["NorvadoSMDoklPlu"] = "x";  // not read by the automatic import
  EXPECT_EQ(Run(-6), 0);
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  for (int day = 0; day < 3; ++day) {
    std::string expected = ReadSource("tests/norvado/golden/sales/day" + std::to_string(day + 1) + ".imp");
    size_t at = expected.find("DOKLEJ_PLU;N");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, 12, "DOKLEJ_PLU;T");
    EXPECT_TRUE(Masked(host.imports[day]) == expected) << day;
  }
}

TEST_F(SalesImport, EachDayCarriesItsOwnDetailedReceipts) {
  struct Case {
    const char* mode;
    const char* version;
    const char* golden;  // the first day followed by the receipts of all days
  } cases[] = {{"2", "0", "sales/receipts-full.imp"}, {"1", "1", "sales/receipts-totals.imp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    host.params["NorvadoSMParagony"] = c.mode;
    host.params["NorvadoSMWersja"] = c.version;
    sim->customers = CustomerRecord(5, "00001234") + CustomerRecord(9, "777");
    platform::RemoveFile(tmp.Path("host\\arch1.imp"));
    host.ClearRecords();
    sim->seen.clear();
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(host.imports.size(), 3u) << LinesText();
    const std::string all = ReadSource("tests/norvado/golden/" + std::string(c.golden));
    const std::string day1 = ReadSource("tests/norvado/golden/sales/day1.imp");
    ASSERT_EQ(all.compare(0, day1.size(), day1), 0);
    // Each day is the day without receipts, then the receipts of its date, in the order read.
    std::string receipts;
    const char* first[] = {"\r\n[Paragon nr 101]", "\r\n[Paragon nr 103]", "\r\n[Paragon nr 105]"};
    for (int d = 0; d < 3; ++d) {
      SCOPED_TRACE(d);
      const std::string day = Masked(host.imports[d]);
      const std::string base = ReadSource("tests/norvado/golden/sales/day" + std::to_string(d + 1) + ".imp");
      ASSERT_EQ(day.compare(0, base.size(), base), 0);
      EXPECT_EQ(day.compare(base.size(), strlen(first[d]), first[d]), 0);
      EXPECT_EQ(Count(day, "[Paragon nr"), 2u);
      receipts += day.substr(base.size());
    }
    EXPECT_TRUE(receipts == all.substr(day1.size()));
    // A day goes to the archive with its receipts, and once more.
    for (const char* r : {"[Paragon nr 101]", "[Paragon nr 103]", "[Paragon nr 106]"})
      EXPECT_EQ(Count(Host("arch1.imp"), r), 2u) << r;
    EXPECT_EQ(Count(Host("arch1.imp"), "IMPORT WYKONANY DNIA"), 6u);
    // Only the older software is asked for its customers' cards.
    EXPECT_EQ(sim->seen.count(1), std::string(c.version) == "0" ? 1u : 0u);
    ExpectAnswersGone();
  }
}

TEST_F(SalesImport, ReceiptsOfANegativeModeAreReadButNeverWritten) {
  host.params["NorvadoSMParagony"] = "-1";
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  EXPECT_TRUE(Masked(host.imports[0]) == ReadSource("tests/norvado/golden/sales/day1.imp"));
  EXPECT_TRUE(Saw("0 Import paragonów szczegółowych:\x01" "6"));
}

TEST_F(SalesImport, AFirstImportWarnsAsksAndTakesTheWholeJournal) {
  for (int answer : {0, 1, 7}) {
    SCOPED_TRACE(answer);
    host.params[kDateKey] = "";
    host.number = 3;
    host.askAnswers = {answer};
    host.ClearRecords();
    platform::RemoveFile(tmp.Path("host\\nv2imptm.dat"));
    platform::ForceDirectories(tmp.Path("kasy\\SP03"));
    sim = std::make_unique<RegisterSim>(tmp.Path("kasy\\SP03"));
    sim->journal = ExampleJournal();
    sim->Poll();
    EXPECT_EQ(Run(), 0);
    ASSERT_FALSE(host.lines.empty());
    EXPECT_TRUE(Saw("1 W systemie brak daty i godziny ostatniego importu z kasy nr 03.\n"
                    "W razie kontynuacji do SKLEPIXA ściągnięta zostanie\n"
                    "CAŁA baza sprzedaży z kasy, czyli dane za okres wielu dni.\nCzy kontynuować ?"))
        << LinesText();
    ASSERT_EQ(host.questions.size(), 1u);
    EXPECT_EQ(host.questions[0], std::make_pair(std::string("Uwaga! Należy podjąć decyzję!"), 0));
    EXPECT_EQ(sim->seen[0], "19801230 0000");
    // The day before the range comes too: four days.
    EXPECT_EQ(host.imports.size(), 4u);
    EXPECT_EQ(Host("nv2imptm.dat"), "20240307 0000\r\n");
  }
}

TEST_F(SalesImport, TheStoredParameterWinsOverTheFileAndTheFileStandsInForIt) {
  tmp.Write("host\\nv2imptm.dat", "20240305 0000\r\nreszta\r\n");
  Run();
  EXPECT_EQ(sim->seen[0], "20240301 0000");
  host.params[kDateKey] = "";
  tmp.Write("host\\nv2imptm.dat", "20240305 0000\r\nreszta\r\n");
  host.ClearRecords();
  Run();
  EXPECT_EQ(sim->seen[0], "20240305 0000");
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.imports.size(), 2u);
}

TEST_F(SalesImport, OnlyFromKasaImp) {
  host.params["NorvadoSMKasaImp"] = "1";
  tmp.Write("host\\kasa.imp", "[TOWAROWE]\r\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"0 Zapis do bazy\x01OK"});
  EXPECT_EQ(host.imports, std::vector<std::string>{"[TOWAROWE]\r\n"});
  EXPECT_TRUE(sim->seen.empty());
  EXPECT_EQ(tmp.Files("host"), std::vector<std::string>{"kasa.imp"});
  host.ClearRecords();
  host.saveAnswers[17] = 0;
  Run();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"2 Zapis do bazy", "2 Podczas wykonywania operacji 'import sprzedaży' wystąpił błąd:",
                                               "2 Błąd zapisu importu sprzedaży do bazy danych"}));
}

TEST_F(SalesImport, AnAbsentRegisterIsNotAsked) {
  sim->online = false;
  sim->Poll();
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"1 Kasa wyłączona lub brak łączności!"});
  EXPECT_TRUE(tmp.Files("kasy\\SP01").empty());
  EXPECT_TRUE(host.saves.empty());
}

TEST_F(SalesImport, ARegisterThatDoesNotAnswerOrACancel) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string error;
    std::vector<std::string> left;  // in the exchange directory
  } cases[] = {
      {"request 0 never taken", [&] { sim->answers = false; }, "Kasa nie odpowiada!", {"online2", "request0.txt"}},
      {"request 2 never taken", [&] { sim->ignored = {2}; }, "Kasa nie odpowiada!",
       {"online2", "request2.txt", "sales2.txt"}},
      {"cancel", [&] { host.cancelAfter = 0; sim->answers = false; }, "Przerwano na życzenie użytkownika!",
       {"online2", "request0.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    host.params["NorvadoSMTimeout"] = "3";
    host.cancelAfter = -1;
    host.ClearRecords();
    c.arrange();
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "2 " + c.error) << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(tmp.Files("kasy\\SP01"), c.left);
    EXPECT_FALSE(tmp.Exists("host\\nv2imptm.dat"));
  }
  // What an unanswered request 2 left is cleared by the next import first.
  host.ClearRecords();
  host.cancelAfter = -1;
  platform::RemoveFile(tmp.Path("kasy\\SP01\\request0.txt"));
  sim = std::make_unique<RegisterSim>(SP());
  sim->journal = ExampleJournal();
  tmp.Write("kasy\\SP01\\sales2.txt", "stary\r\n");
  Run();
  EXPECT_TRUE(Saw("0 Plik importowy już istnieje...")) << LinesText();
  EXPECT_TRUE(Saw("0 Kasuję go."));
  EXPECT_EQ(host.imports.size(), 3u) << LinesText();
}

TEST_F(SalesImport, ARefusedDayIsAskedForAgainWhole) {
  host.params[kDateKey] = "";
  tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
  host.salesAnswers = {1, 0};  // the host takes day 1 and refuses day 2
  Run();
  ASSERT_EQ(host.imports.size(), 2u) << LinesText();
  const std::string refused = host.imports[1];
  EXPECT_EQ(Lines().back(), "2 Błąd zapisu importu sprzedaży do bazy danych");
  // Day 1 is in, up to its last record; days 2 and 3 are not.
  EXPECT_EQ(Host("nv2imptm.dat"), "20240304 1003\r\n");
  ExpectAnswersGone();
  host.ClearRecords();
  Run();
  EXPECT_EQ(sim->seen[0], "20240304 1003");
  ASSERT_EQ(host.imports.size(), 2u) << LinesText();
  // The register sends day 2 again whole: the same day as the host refused it.
  EXPECT_EQ(Masked(host.imports[0]), Masked(refused));
  EXPECT_EQ(Host("nv2imptm.dat"), "20240307 0000\r\n");
}

// Out of date order: a day of a pay-in only before the sales, a date that comes back, and a
// pay-in written after a later sale. The receipts are paid by card, by vouchers and in cash.
std::vector<std::string> JournalOutOfOrder() {
  using sales::P;
  using sales::S;
  using sales::T;
  auto receipt = [](sales::Moment m, int n, std::vector<std::string>& j) {
    j.push_back(T(m, 1, n, 0));
    j.push_back(S(m, 100 + n, 1000 * n, 500, 500));
    j.push_back(P(m, n % 3 == 0 ? 0 : n % 3 == 1 ? 3 : 1, 5 * n * 100, 10000, 0, true));
  };
  std::vector<std::string> j{P({2024, 3, 11, 10, 0}, 0, 7000, 10000, 2, false)};
  receipt({2024, 3, 12, 9, 0}, 1, j);
  receipt({2024, 3, 15, 9, 15}, 2, j);
  receipt({2024, 3, 16, 10, 0}, 3, j);
  receipt({2024, 3, 15, 18, 30}, 4, j);
  receipt({2024, 3, 16, 11, 0}, 5, j);
  j.push_back(P({2024, 3, 16, 10, 30}, 0, 900, 10000, 2, false));
  return j;
}

TEST_F(SalesImport, DaysGoInDateOrderAndARefusedDayBringsEveryRecordOnceMore) {
  host.params[kDateKey] = "";
  host.params["NorvadoSMParagony"] = "2";
  sim->journal = JournalOutOfOrder();
  sim->money.clear();
  const HostTaken whole = Whole();
  ASSERT_EQ(host.imports.size(), 6u) << LinesText();
  std::vector<std::string> dates, cutOffs;
  for (const std::string& day : host.imports) {
    dates.push_back(day.substr(day.find("DATA_SPRZEDAZY;") + 15, 8));
    const std::string key = std::string("KASPAR;") + kDateKey + ";";
    cutOffs.push_back(day.substr(day.find(key) + key.size(), 13));
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"20240311", "20240312", "20240315", "20240315", "20240316", "20240316"}));
  // Each day's date is one minute after the latest record it and the days before it hold, the
  // pay-in of 10:30 the first day of 16 March's; the last is one minute after the latest record,
  // not after the last line.
  EXPECT_EQ(cutOffs, (std::vector<std::string>{"20240311 1001", "20240312 0901", "20240315 0916", "20240315 1831",
                                                "20240316 1031", "20240316 1101"}));
  EXPECT_EQ(Host("nv2imptm.dat"), "20240316 1101\r\n");
  EXPECT_EQ(whole.receipts.size(), 5u);
  EXPECT_EQ(whole.Finance("WPLATY"), 7900);
  EXPECT_EQ(whole.Finance("FPLATN_KARTA"), 2500);
  EXPECT_EQ(whole.Finance("FPLATN_BON"), 3500);

  for (size_t refused = 0; refused < 6; ++refused) {
    SCOPED_TRACE(refused);
    const HostTaken taken = OverTwoImports(refused);
    EXPECT_TRUE(taken == whole) << taken.Diff(whole);
    EXPECT_EQ(Host("nv2imptm.dat"), "20240316 1101\r\n");
  }
}

// Journals where a record could reach the host with two days: whichever day the host refuses in
// a first import, the first import and the next one together bring each record exactly once.
TEST_F(SalesImport, EveryShapeOfJournalReachesTheHostOnceOverTwoImports) {
  using sales::Moment;
  using sales::P;
  using sales::S;
  using sales::T;
  const auto receipt = [](Moment m, int n, int form) {
    return std::vector<std::string>{T(m, 1, n, 0), S(m, 10 + n, 1000, 1000 * n, 1000 * n),
                                    P(m, form, 1000 * n, 10000, 0, true)};
  };
  const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> j;
    for (const auto& p : parts) j.insert(j.end(), p.begin(), p.end());
    return j;
  };
  const size_t none = size_t(-1);
  const Moment d12{2024, 3, 12, 23, 50}, d13{2024, 3, 13, 10, 0}, after{2024, 3, 13, 0, 5};
  const Moment d15{2024, 3, 15, 10, 0}, d16{2024, 3, 16, 10, 0}, d16noon{2024, 3, 16, 12, 0};
  struct Case {
    const char* what;
    std::vector<std::string> journal;
    size_t days;
    // The refused day whose next import may miss the header of this receipt, with its basket: the
    // header shares its minute with a sale line of the day before.
    size_t headerLost;
    std::string lostReceipt;
    // From this refused day on, the next import asks from after a payment of this receipt stamped
    // before its sale: the receipt comes without it, the payment is in the day taken before.
    size_t paidBefore = size_t(-1);
    std::string partReceipt = "";
  } cases[] = {
      {"a card payment after midnight, written after the next day's receipt",
       join({receipt(d13, 3, 1), {T(d12, 1, 2, 0), S(d12, 5, 1000, 5000, 5000), P(after, 3, 5000, 10000, 0, true)}}),
       2, none, ""},
      {"the same paid in two",
       join({receipt(d13, 3, 1),
             {T(d12, 1, 2, 0), S(d12, 5, 1000, 5000, 5000), P(after, 3, 3000, 10000, 0, false),
              P(after, 1, 2000, 10000, 0, true)}}),
       2, none, ""},
      {"a receipt without sale lines on a date of no day",
       join({receipt({2024, 3, 12, 10, 0}, 1, 3),
             {T({2024, 3, 13, 9, 0}, 1, 9, 0), P({2024, 3, 13, 9, 0}, 0, 0, 10000, 0, true)},
             receipt({2024, 3, 14, 10, 0}, 2, 3)}),
       3, none, ""},
      {"a pay-in after the second run of a date that comes back",
       join({receipt({2024, 3, 15, 10, 0}, 1, 3), receipt({2024, 3, 16, 10, 0}, 2, 3),
             receipt({2024, 3, 15, 11, 0}, 3, 3), {P({2024, 3, 15, 11, 30}, 0, 9000, 10000, 2, false)}}),
       3, none, ""},
      {"a clock set back below the first run of its date",
       join({receipt({2024, 3, 15, 9, 15}, 1, 3), receipt({2024, 3, 16, 10, 0}, 2, 3),
             receipt({2024, 3, 15, 8, 0}, 3, 3)}),
       3, none, ""},
      // In the order they were made, the payment after midnight comes first in what the next import
      // brings, with no day open to take it.
      {"a card payment after midnight, the next day's receipt after it",
       join({{T(d12, 1, 2, 0), S(d12, 5, 1000, 5000, 5000), P(after, 3, 5000, 10000, 0, true)}, receipt(d13, 3, 1)}),
       2, none, ""},
      {"a receipt paid in the minute the next day's first sale line is made",
       join({{T({2024, 3, 12, 23, 59}, 1, 1, 0), S({2024, 3, 12, 23, 59}, 5, 1000, 1000, 1000),
              P({2024, 3, 13, 0, 0}, 3, 1000, 10000, 0, true)},
             receipt({2024, 3, 13, 0, 0}, 2, 1)}),
       2, none, ""},
      {"two days in one minute",
       join({receipt({2024, 3, 12, 23, 59}, 1, 3),
             {T({2024, 3, 12, 23, 59}, 1, 2, 0), S({2024, 3, 13, 0, 0}, 6, 1000, 1000, 1000),
              P({2024, 3, 13, 0, 0}, 3, 1000, 10000, 0, true)}}),
       2, 1, "[Paragon nr 2]"},
      // A receipt without sale lines ends at its last payment: its basket and its header go with
      // no sale line of another receipt, which the next import may bring without its own header.
      {"a receipt without sale lines before a receipt's line after midnight",
       join({receipt({2024, 3, 13, 6, 0}, 1, 3),
             {T({2024, 3, 13, 6, 0}, 1, 2, 0), P({2024, 3, 13, 6, 0}, 0, 0, 10000, 0, true)},
             {T({2024, 3, 12, 23, 59}, 1, 3, 0), S({2024, 3, 12, 23, 59}, 4, 1000, 1000, 1000),
              S({2024, 3, 13, 0, 0}, 6, 1000, 2000, 2000), P({2024, 3, 13, 0, 0}, 0, 3000, 10000, 0, true)}}),
       3, none, ""},
      // What an import from midnight brings of a receipt begun before it: its sale line without
      // its header.
      {"a receipt without sale lines before a sale line without its header",
       join({{T({2024, 3, 14, 9, 0}, 1, 1, 0), P({2024, 3, 14, 9, 0}, 0, 0, 10000, 0, true)},
             {S({2024, 3, 13, 0, 0}, 6, 1000, 1000, 1000), P({2024, 3, 13, 0, 0}, 0, 1000, 10000, 0, true)},
             receipt({2024, 3, 14, 8, 0}, 4, 1)}),
       2, none, ""},
      // A payment by form goes with a day of its own date, not with the day of the sale line
      // before it, unless it is paid after its receipt's sale lines.
      {"a receipt without sale lines after a clock set back, paid nothing",
       join({receipt(d16, 2, 3), receipt(d15, 1, 3), {T(d16noon, 1, 9, 0), P(d16noon, 3, 0, 10000, 0, true)}}), 2,
       none, ""},
      {"a receipt without sale lines after a clock set back, paid by card",
       join({receipt(d16, 2, 3), receipt(d15, 1, 3), {T(d16noon, 1, 9, 0), P(d16noon, 3, 3000, 10000, 0, true)}}),
       2, none, ""},
      {"a receipt without sale lines paid by card between two runs of its date",
       join({receipt(d15, 1, 3), receipt(d16, 2, 3),
             {T({2024, 3, 15, 10, 30}, 1, 9, 0), P({2024, 3, 15, 10, 30}, 3, 3000, 10000, 0, true)},
             receipt({2024, 3, 15, 11, 0}, 3, 3)}),
       3, none, ""},
      {"a receipt without sale lines paid by card on a date of no day, after a clock set back",
       join({receipt({2024, 3, 12, 10, 0}, 1, 3), receipt(d15, 2, 3),
             {T({2024, 3, 13, 12, 0}, 1, 9, 0), P({2024, 3, 13, 12, 0}, 3, 3000, 10000, 0, true)},
             receipt({2024, 3, 14, 10, 0}, 3, 3)}),
       4, none, ""},
      {"a card payment stamped on the date before its sale",
       join({receipt(d15, 1, 3),
             {T(d16, 1, 2, 0), S(d16, 12, 1000, 2000, 2000), P({2024, 3, 15, 10, 30}, 3, 2000, 10000, 0, true)},
             receipt({2024, 3, 15, 11, 0}, 3, 3)}),
       3, none, "", 1, "[Paragon nr 2]"},
      // Served again without its payment, the receipt ends at the pay-in after it: a pay-in is
      // no payment of a receipt.
      {"a card payment stamped on the date before its sale, a pay-in after it",
       join({receipt(d15, 1, 3),
             {T(d16, 1, 2, 0), S(d16, 12, 1000, 2000, 2000), P({2024, 3, 15, 10, 30}, 3, 2000, 10000, 0, true),
              P(d16, 0, 4000, 10000, 2, false)},
             receipt({2024, 3, 15, 11, 0}, 3, 3)}),
       3, none, "", 1, "[Paragon nr 2]"},
      // A void receipt begun before midnight and closed after it holds its day up to its header:
      // the next import brings its payment again without it, and drops it, with the next day's
      // records of the first minute.
      {"a void receipt across midnight, then a receipt in the next day's first minute",
       join({receipt({2024, 3, 12, 22, 0}, 1, 3),
             {T({2024, 3, 12, 23, 59}, 1, 2, 0), P({2024, 3, 13, 0, 0}, 0, 0, 10000, 0, true)},
             receipt({2024, 3, 13, 0, 0}, 3, 3), receipt({2024, 3, 13, 8, 0}, 4, 3)}),
       2, none, ""},
      {"a void receipt across midnight, then a pay-in in the next day's first minute",
       join({receipt({2024, 3, 12, 22, 0}, 1, 3),
             {T({2024, 3, 12, 23, 59}, 1, 2, 0), P({2024, 3, 13, 0, 0}, 0, 0, 10000, 0, true),
              P({2024, 3, 13, 0, 0}, 0, 10000, 10000, 2, false)},
             receipt({2024, 3, 13, 8, 0}, 4, 3)}),
       2, none, ""},
      {"a receipt without sale lines paid by card before midnight and by voucher after it",
       join({receipt({2024, 3, 13, 10, 0}, 1, 3),
             {T({2024, 3, 13, 23, 59}, 1, 8, 0), P({2024, 3, 13, 23, 59}, 3, 2000, 10000, 0, false),
              P({2024, 3, 14, 0, 1}, 1, 1000, 10000, 0, true)},
             receipt({2024, 3, 14, 0, 1}, 2, 3)}),
       2, none, ""},
      {"a receipt without sale lines across midnight, then one in the next day's first minute",
       join({receipt({2024, 3, 13, 10, 0}, 1, 3),
             {T({2024, 3, 13, 23, 59}, 1, 8, 0), P({2024, 3, 14, 0, 0}, 3, 1000, 10000, 0, true),
              T({2024, 3, 14, 0, 0}, 1, 9, 0), P({2024, 3, 14, 0, 0}, 1, 500, 10000, 0, true)}}),
       2, none, ""},
  };
  host.params[kDateKey] = "";
  host.params["NorvadoSMParagony"] = "2";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim->journal = c.journal;
    sim->money.clear();
    const HostTaken whole = Whole();
    ASSERT_EQ(host.imports.size(), c.days) << LinesText();
    const std::string last = Host("nv2imptm.dat");
    for (size_t refused = 0; refused < c.days; ++refused) {
      SCOPED_TRACE(refused);
      HostTaken expected = whole;
      if (refused == c.headerLost) {
        const auto it = std::find_if(expected.receipts.begin(), expected.receipts.end(),
                                     [&](const std::string& r) { return r.rfind(c.lostReceipt, 0) == 0; });
        ASSERT_NE(it, expected.receipts.end());
        expected.receipts.erase(it);
        --expected.finances["IL_KOSZYKOW"];
      }
      if (refused >= c.paidBefore) {
        const auto it = std::find_if(expected.receipts.begin(), expected.receipts.end(),
                                     [&](const std::string& r) { return r.rfind(c.partReceipt, 0) == 0; });
        ASSERT_NE(it, expected.receipts.end());
        std::string part;
        for (size_t at = 0, end; at < it->size(); at = end + 1) {
          end = it->find('\n', at);
          if (end == std::string::npos) end = it->size();
          std::string line = it->substr(at, end - at);
          // The header line counts the payments the receipt came with: none.
          if (line.rfind("TRN;", 0) == 0) {
            size_t field = 0;
            for (int n = 0; n < 4; ++n) field = line.find(';', field) + 1;
            line.replace(field, line.find(';', field) - field, "0");
          }
          if (line.rfind("PMT;", 0) != 0) part += line + (end < it->size() ? "\n" : "");
        }
        expected.receipts.erase(it);
        expected.receipts.insert(part);
      }
      const HostTaken taken = OverTwoImports(refused);
      EXPECT_TRUE(taken == expected) << taken.Diff(expected);
      EXPECT_EQ(Host("nv2imptm.dat"), last);
    }
  }
}

// A date file that cannot be written once the host has taken a day: the next import brings that
// day again, and the user learns it once, whatever fails after it.
TEST_F(SalesImport, ADateNotStoredAfterATakenDayIsSaidOnceWhateverFollows) {
  struct DiskFull : platform::FileFaults {
    DiskFull(const TestHost& host, std::string dir, bool everything)
        : host(host), dir(std::move(dir)), everything(everything), previous(platform::SetFileFaults(this)) {}
    ~DiskFull() override { platform::SetFileFaults(previous); }
    bool Fails(platform::FileStep step, const std::string& path) override {
      if (step != platform::FileStep::Write || path.compare(0, dir.size(), dir) != 0 || host.saves.empty())
        return false;
      return everything || path.find("nv2imptm.dat") != std::string::npos;
    }
    const TestHost& host;
    std::string dir;
    bool everything;
    platform::FileFaults* previous;
  };
  const std::string warning =
      "1 Nie można zapisać daty ostatniego importu w pliku \"" + tmp.Path("host\\nv2imptm.dat") + "\"";
  struct Case {
    const char* what;
    bool everything;  // kasa.imp and the archives fail too
    size_t imports;
    std::string last;  // the last line
  } cases[] = {
      {"only the date file", false, 3, "0 ------ WARTOŚĆ SPRZEDAŻY:     24.40 zł. (w/g PLU) ------\x01OK"},
      {"the whole disk", true, 1, "2 Błąd obcięcia pliku \"" + tmp.Path("host\\kasa.imp") + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
    host.ClearRecords();
    {
      DiskFull full(host, tmp.Path("host\\"), c.everything);
      Run();
    }
    EXPECT_EQ(host.imports.size(), c.imports) << LinesText();
    const std::vector<std::string> screen = Lines();
    ASSERT_FALSE(screen.empty());
    EXPECT_EQ(screen.back(), c.last) << LinesText();
    EXPECT_EQ(std::count(screen.begin(), screen.end(), warning), 1) << LinesText();
    const std::vector<std::string> calls = host.CallLines();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "A" + warning), 1);
    EXPECT_EQ(Host("nv2imptm.dat"), "20240301 0000\r\n");
  }
}

TEST_F(SalesImport, AReceiptGoesWithTheDayOfItsFirstSaleLine) {
  using sales::P;
  using sales::S;
  using sales::T;
  host.params["NorvadoSMParagony"] = "2";
  sim->money.clear();
  sim->journal = {
      T({2024, 3, 12, 10, 0}, 1, 1, 0), S({2024, 3, 12, 10, 0}, 5, 1000, 100, 100), P({2024, 3, 12, 10, 0}, 0, 100, 10000, 0, true),
      // No sale line: with the day of its date that has begun by then.
      T({2024, 3, 12, 10, 0}, 1, 5, 0), P({2024, 3, 12, 10, 0}, 0, 0, 10000, 0, true),
      // Begun before midnight, sold after it.
      T({2024, 3, 12, 23, 59}, 1, 2, 0), S({2024, 3, 13, 0, 0}, 5, 1000, 100, 100), P({2024, 3, 13, 0, 0}, 0, 100, 10000, 0, true),
      T({2024, 3, 13, 9, 0}, 1, 3, 0), P({2024, 3, 13, 9, 0}, 0, 0, 10000, 0, true),
      // On a date of no day: a day of its own.
      T({2024, 3, 14, 8, 0}, 1, 4, 0), P({2024, 3, 14, 8, 0}, 0, 0, 10000, 0, true),
  };
  Run();
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  const std::vector<std::vector<std::string>> receipts = {{"1", "5"}, {"2", "3"}, {"4"}};
  const std::vector<std::string> cutOffs = {"20240312 1001", "20240313 0901", "20240314 0801"};
  for (size_t d = 0; d < 3; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Count(host.imports[d], "[Paragon nr "), receipts[d].size());
    for (const std::string& n : receipts[d])
      EXPECT_NE(host.imports[d].find("[Paragon nr " + n + "]"), std::string::npos) << n;
    // The header at 23:59 is the second day's: the first day's date stops before it.
    EXPECT_NE(host.imports[d].find(std::string("KASPAR;") + kDateKey + ";" + cutOffs[d] + "\r\n"), std::string::npos);
  }
}

TEST_F(SalesImport, TheLastMinuteOfTheYear) {
  sim->journal = {sales::T({2024, 12, 31, 23, 59}, 1, 1, 0), sales::S({2024, 12, 31, 23, 59}, 5, 1000, 100, 100),
                  sales::P({2024, 12, 31, 23, 59}, 0, 100, 10000, 0, true)};
  sim->money.clear();
  Run();
  EXPECT_EQ(Host("nv2imptm.dat"), "20250101 0000\r\n");
  ASSERT_EQ(host.imports.size(), 1u);
  EXPECT_NE(host.imports[0].find("KASPAR;RG_NorvadoSM_NorvadoSMDataImportu;20250101 0000\r\n"), std::string::npos);
}

TEST_F(SalesImport, HeadersOnlyGiveNoDayButTheDateMovesOn) {
  sim->journal = {sales::T({2024, 3, 4, 8, 0}, 1, 1, 0), sales::T({2024, 3, 4, 9, 30}, 1, 2, 0)};
  // No money file either.
  clock.onSleep = [this] {
    sim->Poll();
    platform::RemoveFile(tmp.Path("kasy\\SP01\\money2.txt"));
  };
  Run();
  EXPECT_TRUE(host.imports.empty()) << LinesText();
  EXPECT_EQ(Host("nv2imptm.dat"), "20240304 0931\r\n");
  // Skipped records only: nothing moves.
  platform::RemoveFile(tmp.Path("host\\nv2imptm.dat"));
  sim->journal = {sales::F({2024, 3, 4, 8, 0})};
  host.ClearRecords();
  Run();
  EXPECT_FALSE(tmp.Exists("host\\nv2imptm.dat"));
  EXPECT_TRUE(host.imports.empty());
}

TEST_F(SalesImport, AFirstSaleOnTheFirstOfJanuary1980OpensItsDay) {
  sim->journal = {sales::T({1980, 1, 1, 0, 5}, 1, 1, 0), sales::S({1980, 1, 1, 0, 5}, 5, 1000, 100, 100),
                  sales::P({1980, 1, 1, 0, 5}, 0, 100, 10000, 2, false)};
  host.params[kDateKey] = "19800101 0000";
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(host.imports.size(), 1u) << LinesText();
  EXPECT_NE(host.imports[0].find("PLU;5;;1000;100\r\n"), std::string::npos);
  EXPECT_NE(host.imports[0].find("WPLATY;100\r\n"), std::string::npos);
  EXPECT_NE(host.imports[0].find("DATA_SPRZEDAZY;19800101000000000"), std::string::npos);
}

TEST_F(SalesImport, BlankLinesAndALastLineWithoutItsEndChangeNothing) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    sim->money = ExampleMoney();
    sim->trailingEmptyLine = variant == 0;
    if (variant == 1) sim->journal.insert(sim->journal.begin() + 10, "   ");
    sim->noFinalLineEnd = variant == 2;
    host.ClearRecords();
    Run();
    ASSERT_EQ(host.imports.size(), 3u) << LinesText();
    EXPECT_EQ(Host("nv2imptm.dat"), "20240307 0000\r\n");
    for (int day = 0; day < 3; ++day)
      EXPECT_TRUE(Masked(host.imports[day]) ==
                  ReadSource("tests/norvado/golden/sales/day" + std::to_string(day + 1) + ".imp"))
          << day;
  }
}

TEST_F(SalesImport, ARecordWithoutItsMomentStopsTheImportBeforeTheHostGetsAnything) {
  std::vector<std::string> journal = ExampleJournal();
  journal[7][5] = 'x';  // the month of day 1's first payment, line 5 of the answer
  sim->journal = journal;
  tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
  Run();
  EXPECT_TRUE(host.imports.empty());
  EXPECT_EQ(Lines().back(), "2 Nieprawidłowa data lub godzina w linii 5 pliku " + tmp.Path("kasy\\SP01\\sales2.txt") +
                                ": \"" + journal[7].substr(0, 13) + "\"");
  EXPECT_EQ(Host("nv2imptm.dat"), "20240301 0000\r\n");
  ExpectAnswersGone();
}

// A CR that ends no line or a NUL (a file cut by a power loss ends in NULs) is not what the register
// writes: the import stops at that line of the sales or money file before the host gets a day,
// whichever reader meets it first (the detailed receipts read the sales file before the analyses).
TEST_F(SalesImport, AnAnswerLineTheRegisterDoesNotWriteStopsTheImportBeforeTheHostGetsAnything) {
  const auto crOnly = [](std::string& s) {
    for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at + 1, 1);
  };
  // The line end of line n (from 1) without its LF.
  const auto crAt = [](int n) {
    return [n](std::string& s) {
      size_t at = 0;
      for (int i = 1; i < n; ++i) at = s.find("\r\n", at) + 2;
      s.erase(s.find("\r\n", at) + 1, 1);
    };
  };
  const auto nulTail = [](std::string& s) { s += std::string(4096, '\0'); };
  const auto nulIn5 = [](std::string& s) {
    size_t at = 0;
    for (int i = 1; i < 5; ++i) at = s.find("\r\n", at) + 2;
    s[at + 40] = '\0';
  };
  const std::string cr = "Nieprawidłowy znak (CR bez LF) w linii ", nul = "Nieprawidłowy znak (NUL) w linii ";
  const std::string sales2 = tmp.Path("kasy\\SP01\\sales2.txt"), money2 = tmp.Path("kasy\\SP01\\money2.txt");
  const std::string money = ExampleMoney();
  const int salesLines = 27, moneyLines = static_cast<int>(Count(money, "\n"));  // of the answers served
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoilSales, spoilMoney;
    std::string error;
    int line;
    const std::string* file;
  } cases[] = {
      {"sales: CR-only line ends", crOnly, nullptr, cr, 1, &sales2},
      {"sales: a CR inside line 3", crAt(3), nullptr, cr, 3, &sales2},
      {"sales: a CR inside the last line", crAt(salesLines), nullptr, cr, salesLines, &sales2},
      {"sales: a NUL tail", nulTail, nullptr, nul, salesLines + 1, &sales2},
      {"sales: a NUL in line 5", nulIn5, nullptr, nul, 5, &sales2},
      {"money: CR-only line ends", nullptr, crOnly, cr, 1, &money2},
      {"money: a CR inside line 3", nullptr, crAt(3), cr, 3, &money2},
      {"money: a NUL tail", nullptr, nulTail, nul, moneyLines + 1, &money2},
  };
  for (const char* receipts : {"0", "2"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", detailed receipts " + receipts);
      host.params["NorvadoSMParagony"] = receipts;
      sim = std::make_unique<RegisterSim>(SP());
      sim->journal = ExampleJournal();
      sim->money = money;
      if (c.spoilMoney) c.spoilMoney(sim->money);
      sim->onTake = [&](int request, const std::string&) {
        if (request != 2 || !c.spoilSales) return;
        std::string bytes = tmp.Read("kasy\\SP01\\sales2.txt");
        ASSERT_EQ(Count(bytes, "\r\n"), static_cast<size_t>(salesLines));
        c.spoilSales(bytes);
        tmp.Write("kasy\\SP01\\sales2.txt", bytes);
      };
      tmp.Write("host\\kasa.imp", "stary\r\n");
      tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
      host.ClearRecords();
      EXPECT_EQ(Run(), 0);
      EXPECT_EQ(Lines().back(), "2 " + c.error + std::to_string(c.line) + " pliku " + *c.file) << LinesText();
      EXPECT_TRUE(host.saves.empty());
      EXPECT_TRUE(host.imports.empty());
      EXPECT_EQ(Host("kasa.imp"), "stary\r\n");
      EXPECT_EQ(Host("nv2imptm.dat"), "20240301 0000\r\n");
      EXPECT_FALSE(tmp.Exists("host\\arch1.imp"));
      EXPECT_TRUE(host.ownParamSaves.empty());
    }
  }
}

TEST_F(SalesImport, AShortLineIsPassedOverAloneAmongTheReceipts) {
  host.params["NorvadoSMParagony"] = "2";
  Run();
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  const std::vector<std::string> whole = host.imports;
  // A cut header line before receipt 101: it goes alone, and receipt 101 stays whole.
  std::vector<std::string> journal = ExampleJournal();
  journal.insert(journal.begin() + 4, journal[4].substr(0, 40));
  sim->journal = journal;
  host.ClearRecords();
  Run();
  ASSERT_EQ(host.imports.size(), 3u) << LinesText();
  for (int d = 0; d < 3; ++d) EXPECT_EQ(Masked(host.imports[d]), Masked(whole[d])) << d;
  EXPECT_EQ(Count(whole[0] + whole[1] + whole[2], "[Paragon nr "), 6u);
}

TEST_F(SalesImport, ReceiptsAreFreedWhenTheCustomersCannotBeRead) {
  host.params["NorvadoSMParagony"] = "1";
  host.params["NorvadoSMWersja"] = "0";
  sim->customers = CustomerRecord(5, "1234");
  // The register takes request 1 and its answer is gone before the driver reads it.
  clock.onSleep = [this] {
    sim->Poll();
    platform::RemoveFile(tmp.Path("kasy\\SP01\\customer.txt"));
  };
  Run();
  EXPECT_TRUE(host.imports.empty());
  EXPECT_EQ(Lines().back(), "2 Nie można otworzyć pliku \"" + tmp.Path("kasy\\SP01\\customer.txt") + "\"");
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\customer.txt"));
}

TEST_F(SalesImport, ErrorsOfTheRun) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string last;
    size_t imports;
  } cases[] = {
      {"no sales file", [&] { sim->fault = RegisterSim::Fault::MissingAnswer; },
       "2 Nie można otworzyć pliku \"" + tmp.Path("kasy\\SP01\\sales2.txt") + "\"", 0},
      {"append flag not a number", [&] { host.params["NorvadoSMDoklPlu"] = "abc"; },
       "2 Parametr NorvadoSMDoklPlu nie jest liczbą całkowitą: \"abc\"", 0},
      {"host refuses the first day", [&] { host.saveAnswers[17] = 0; },
       "2 Błąd zapisu importu sprzedaży do bazy danych", 1},
      {"sale line with a letter for its packaging", [&] { sim->journal[6][57] = 'x'; },
       "2 'x' nie jest poprawną liczbą całkowitą", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    sim->money = ExampleMoney();
    host.params["NorvadoSMDoklPlu"] = "0";
    host.saveAnswers.clear();
    platform::RemoveFile(tmp.Path("host\\nv2imptm.dat"));
    host.ClearRecords();
    c.arrange();
    Run();
    EXPECT_EQ(Lines().back(), c.last) << LinesText();
    EXPECT_EQ(host.imports.size(), c.imports);
    EXPECT_FALSE(tmp.Exists("host\\nv2imptm.dat"));
    ExpectAnswersGone();
  }
}

// Without the host's register data the runs that use the host's files stop at once instead of
// reading and writing them wherever the host process stands.
TEST_F(SalesImport, WithoutTheRegistersDataFromTheHostNoHostFileIsTouched) {
  host.Unregister(11);
  for (int code : {opImportSprzedazy, opEksport, opImportParagonu}) {
    SCOPED_TRACE(code);
    host.ClearRecords();
    host.params["NorvadoSMNrParagonu"] = "102";
    Run(code);
    EXPECT_EQ(Lines().back(), "2 Sklepix nie podał danych kasy ani jej katalogu wymiany");
    EXPECT_TRUE(host.saves.empty());
    EXPECT_TRUE(sim->seen.empty());
  }
}

// An empty directory from the host would put the host's files in the process's current directory.
TEST_F(SalesImport, AnEmptyHostDirectoryStopsTheRunsThatUseIt) {
  host.directory = "";
  TempDir here;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(platform::NativePath(here.Win()));
  for (int code : {opImportSprzedazy, opEksport, opImportParagonu}) {
    SCOPED_TRACE(code);
    host.ClearRecords();
    host.params["NorvadoSMNrParagonu"] = "102";
    Run(code);
    EXPECT_EQ(Lines().back(), "2 Sklepix nie podał katalogu kasy") << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_TRUE(sim->seen.empty());
  }
  std::filesystem::current_path(before);
  EXPECT_TRUE(here.Files().empty());
}

TEST_F(SalesImport, AHostDirectoryWithoutItsClosingSeparator) {
  host.directory = tmp.Path("host");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.imports.size(), 3u) << LinesText();
  EXPECT_EQ(Host("nv2imptm.dat"), "20240307 0000\r\n");
  EXPECT_NE(Host("arch1.imp"), "");
  EXPECT_EQ(tmp.Files(), (std::vector<std::string>{"host", "kasy"}));
}

// Below 0 every wait would end at once and leave its request to block the next run.
TEST_F(SalesImport, ANegativeTimeOutStopsEveryRunBeforeItsFirstRequest) {
  host.params["NorvadoSMTimeout"] = "-1";
  for (int code : {opTestPolaczenia, opEksport, opImportSprzedazy, opImportParagonu}) {
    SCOPED_TRACE(code);
    host.ClearRecords();
    host.params["NorvadoSMNrParagonu"] = "102";
    Run(code);
    EXPECT_EQ(Lines().back(), "2 Parametr NorvadoSMTimeout nie może być ujemny: \"-1\"") << LinesText();
    EXPECT_EQ(tmp.Files("kasy\\SP01"), std::vector<std::string>{"online2"});
    EXPECT_TRUE(host.saves.empty());
    EXPECT_TRUE(sim->seen.empty());
  }
}

}  // namespace
