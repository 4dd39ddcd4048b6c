// The goods export through the exports: kasa.exp of the example store to the register files,
// against the register simulator on the fake clock; golden files byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/Golden.h"
#include "support/RegisterFixture.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace {

struct Export : RegisterFixture {
  void SetUp() override {
    ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    StartRegister();
    tmp.Write("host\\kasa.exp", ReadSource("examples/kasa.exp"));
  }
  int Run(int code = opEksport) { return RegisterFixture::Run(code); }
};

TEST_F(Export, FullTransmissionOfTheExampleStore) {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(host.saves, std::vector<int>{16});
  ExpectGolden(Register("item2.txt"), "full/item2.txt");
  ExpectGolden(Register("group2.txt"), "full/group2.txt");
  ExpectGolden(Register("unit2.txt"), "full/unit2.txt");
  ExpectGolden(Register("tax2.txt"), "full/tax2.txt");
  ExpectGolden(Register("paym2.txt"), "full/paym2.txt");
  ExpectGolden(tmp.Read("host\\wynik.exp"), "full/wynik.exp");
  ExpectGolden(LinesText(), "full/lines.txt");
  EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"_paym2.txt", "group2.txt", "item2.txt", "online2", "paym2.txt",
                                                                "tax2.txt", "unit2.txt"}));
  EXPECT_EQ(sim->taken, std::vector<int>{3});
}

TEST_F(Export, IncrementalTransmissionAppendsToWhatTheRegisterHasNotTaken) {
  Run();
  std::string full = Register("item2.txt");
  host.params["RodzajTransmisji"] = "1";
  host.ClearRecords();
  Run();
  std::string both = Register("item2.txt");
  ExpectGolden(both.substr(full.size()), "incremental/item2.txt");
  EXPECT_EQ(both.substr(0, full.size()), full);
  // The new records start their sequence again and carry no clear-all record.
  EXPECT_EQ(both.substr(full.size(), 10), "0000000001");
  EXPECT_EQ(both.find("CLEAR ALL PLU", full.size()), std::string::npos);
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\item2.tmp"));
  // Taken by the register in the meantime: a new file holds only the new records.
  platform::RemoveFile(tmp.Path("kasy\\SP01\\item2.txt"));
  Run();
  EXPECT_EQ(Register("item2.txt"), both.substr(full.size()));
}

TEST_F(Export, GroupAndUnitNumbersStayFromOneExportToTheNext) {
  Run();
  auto stored = [&](const std::string& name) { return host.params["RG_NorvadoSM_" + name + "1"]; };
  EXPECT_EQ(stored("NorvadoSMAsortymenty"), "10=0\r\n20=1\r\n30=2\r\n40=3\r\n50=4\r\n60=5\r\n70=6\r\n80=7\r\n");
  EXPECT_EQ(stored("NorvadoSMJednostki"), "1=0\r\n2=1\r\n3=2\r\n4=3\r\n");
  // The host drops assortment 20 and unit 3 and brings assortment 90 and unit 7.
  std::string kasa = tmp.Read("host\\kasa.exp");
  auto replace = [&](const std::string& from, const std::string& to) {
    size_t at = kasa.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    kasa.replace(at, from.size(), to);
  };
  replace("ASS;20;Nabiał\r\n", "ASS;90;Drogeria\r\n");
  replace("JM;3;3;l\r\n", "JM;7;1;m\r\n");
  for (size_t at; (at = kasa.find(";20;", kasa.find("[TOWARY]"))) != std::string::npos;) kasa.replace(at, 4, ";90;");
  for (size_t at; (at = kasa.find(";23;3;", kasa.find("[TOWARY]"))) != std::string::npos;) kasa.replace(at, 6, ";23;7;");
  tmp.Write("host\\kasa.exp", kasa);
  host.ClearRecords();
  Run();
  EXPECT_EQ(stored("NorvadoSMAsortymenty"), "10=0\r\n90=1\r\n30=2\r\n40=3\r\n50=4\r\n60=5\r\n70=6\r\n80=7\r\n");
  EXPECT_EQ(stored("NorvadoSMJednostki"), "1=0\r\n2=1\r\n7=2\r\n4=3\r\n");
  std::string groups = Register("group2.txt");
  EXPECT_NE(groups.find("001Drogeria            \r\n"), std::string::npos);
  EXPECT_EQ(Register("unit2.txt"), "00szt.  3\r\n01kg    0\r\n02m     2\r\n03opak. 3\r\n");
}

TEST_F(Export, NoRegisterNoExport) {
  platform::RemoveFile(tmp.Path("kasy\\SP01\\online2"));
  sim->online = false;
  tmp.Write("host\\wynik.exp", "stary");
  Run();
  EXPECT_EQ(Lines(), std::vector<std::string>{"1 Kasa wyłączona lub brak łączności!"});
  EXPECT_TRUE(host.saves.empty());
  EXPECT_EQ(tmp.Read("host\\wynik.exp"), "stary");
  EXPECT_TRUE(tmp.Files("kasy\\SP01").empty());
}

TEST_F(Export, ACancelAtEachStepKeepsWhatWasWrittenWhole) {
  // The cancel checks of a run in order: before the euro form, inside its wait, before the
  // groups, the units, the VAT rates and the goods.
  struct Case {
    int checksBefore;
    std::vector<std::string> files;
  } cases[] = {
      {0, {"online2"}},
      {2, {"_paym2.txt", "online2", "paym2.txt"}},
      {3, {"_paym2.txt", "group2.txt", "online2", "paym2.txt"}},
      {4, {"_paym2.txt", "group2.txt", "online2", "paym2.txt", "unit2.txt"}},
      {5, {"_paym2.txt", "group2.txt", "online2", "paym2.txt", "tax2.txt", "unit2.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.checksBefore);
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    host.ClearRecords();
    sim->taken.clear();
    host.cancelAfter = c.checksBefore;
    Run();
    EXPECT_EQ(tmp.Files("kasy\\SP01"), c.files);
    EXPECT_EQ(host.saves, std::vector<int>{16});
    // Nothing was sent, so the result reports nothing.
    EXPECT_EQ(tmp.Read("host\\wynik.exp"), "");
    EXPECT_EQ(Lines().back(), "2 Operacja 'eksport' została przerwana");
  }
}

TEST_F(Export, AnAutomaticExportRunsTheSameSteps) {
  Run(-5);
  EXPECT_EQ(host.saves, std::vector<int>{16});
  ExpectGolden(Register("item2.txt"), "full/item2.txt");
}

TEST_F(Export, PaymentFormFaults) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string last;  // the line that ends the step or the export
    bool exported;     // the goods went on to the register
  } cases[] = {
      {"request left over", [&] { tmp.Write("kasy\\SP01\\request3.txt", ""); }, "", true},
      {"no answer", [&] { sim->answers = false; host.params["NorvadoSMTimeout"] = "2"; },
       "1 Tym razem sie nie udało - kasa nie odpowiada", true},
      {"answer missing", [&] { sim->fault = RegisterSim::Fault::MissingAnswer; },
       "2 Nie można otworzyć pliku \"" + tmp.Path("kasy\\SP01\\_paym2.txt") + "\"", false},
      {"malformed", [&] { sim->fault = RegisterSim::Fault::MalformedAnswer; }, "", false},
      {"empty", [&] { sim->fault = RegisterSim::Fault::EmptyAnswer; }, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    sim = std::make_unique<RegisterSim>(SP());
    host.params["NorvadoSMTimeout"] = "45";
    host.ClearRecords();
    c.arrange();
    Run();
    std::vector<std::string> lines = Lines();
    if (!c.last.empty()) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.last), lines.end()) << LinesText();
    }
    EXPECT_EQ(tmp.Exists("kasy\\SP01\\item2.txt"), c.exported);
    EXPECT_EQ(host.saves.size(), c.exported ? 1u : 0u);
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\paym2.tmp"));
  }
}

TEST_F(Export, AGoodsFileThatCannotBeWrittenIsNeverSeenHalfAndNothingIsReported) {
  platform::ForceDirectories(tmp.Path("kasy\\SP01\\item2.tmp"));  // the disk refuses the file
  tmp.Write("kasy\\SP01\\item2.txt", "poprzedni\r\n");
  Run();
  EXPECT_EQ(Register("item2.txt"), "poprzedni\r\n");
  EXPECT_TRUE(host.saves.empty());
  EXPECT_FALSE(tmp.Exists("host\\wynik.exp"));
  std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines[lines.size() - 2], "2 Podczas wykonywania operacji 'eksport' wystąpił błąd:");
}

TEST_F(Export, AMapTooLongForItsSixPiecesIsCutAtALineEnd) {
  // 200 assortments give a map of more than 1500 characters.
  std::string kasa = tmp.Read("host\\kasa.exp");
  std::string more;
  for (int i = 0; i < 200; ++i) more += "ASS;" + std::to_string(1000 + i) + ";Grupa " + std::to_string(i) + "\r\n";
  kasa.insert(kasa.find("[KONTRAHENCI]"), more);
  tmp.Write("host\\kasa.exp", kasa);
  Run();
  std::string stored;
  for (int i = 1; i <= 6; ++i) stored += host.params["RG_NorvadoSM_NorvadoSMAsortymenty" + std::to_string(i)];
  ASSERT_LE(stored.size(), 1500u);
  EXPECT_EQ(stored.substr(stored.size() - 2), "\r\n");
  std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "1 Parametr NorvadoSMAsortymenty przekracza 1500 znaków: zapisano tylko jego pierwsze linie"),
            lines.end())
      << LinesText();
  // The groups of this export are all numbered; the register got every one below 256.
  std::string groups = Register("group2.txt");
  EXPECT_EQ(std::count(groups.begin(), groups.end(), '\n'), 208);
}

TEST_F(Export, AUnitNumberOfThreeDigitsIsNotWrittenForTheRegister) {
  host.params["RG_NorvadoSM_NorvadoSMJednostki1"] = "2=5\r\n1=100\r\n";
  Run();
  EXPECT_EQ(Register("unit2.txt"), "05kg    0\r\n00l     0\r\n01opak. 3\r\n");
  std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.find("jednostkę spoza limitu 100") != std::string::npos; }),
            lines.end());
}

TEST_F(Export, ARegisterDirectoryThatDisappearsEndsTheExportWithNothingReported) {
  // The register's directory goes away while the driver waits for the payment forms.
  clock.onSleep = [this] {
    std::error_code ec;
    std::filesystem::remove_all(platform::NativePath(SP()), ec);
  };
  Run();
  EXPECT_FALSE(platform::DirectoryExists(SP()));
  EXPECT_TRUE(host.saves.empty());
  EXPECT_FALSE(tmp.Exists("host\\wynik.exp"));
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "2 Podczas wykonywania operacji 'eksport' wystąpił błąd:");
  EXPECT_EQ(lines.back(), "2 Nie można otworzyć pliku \"" + tmp.Path("kasy\\SP01\\_paym2.txt") + "\"");
}

TEST_F(Export, SmallStores) {
  const std::string head = "VAT;23\r\nJM;1;0;szt.\r\n";
  struct Case {
    const char* what;
    std::string kasa;
    std::string item2, group2;
    std::string groupMap;
    bool saved;
  } cases[] = {
      {"nothing at all", head, RGNorvadoAction::RekordCzyscPlu(), "", "", true},
      {"no assortments", head + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;5;DOD\r\n", "", "", "", false},
      {"one goods", head + "ASS;5;Pięć\r\nPLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;5;USU\r\n",
       RGNorvadoAction::RekordCzyscPlu() + "0000000001" + std::string(27, ' ') + "0" + std::string(20, ' ') +
           "000000.0000000000.0000" + std::string(41, '0') + "\r\n",
       "000Pi\xA9\x86" + std::string(16, ' ') + "\r\n", "5=0\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.ClearRecords();
    host.params.erase("RG_NorvadoSM_NorvadoSMAsortymenty1");
    host.params["NorvadoSMCzyEuro"] = "0";
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    platform::RemoveFile(tmp.Path("host\\wynik.exp"));
    tmp.Write("host\\kasa.exp", c.kasa);
    Run();
    EXPECT_EQ(host.saves.size(), c.saved ? 1u : 0u) << LinesText();
    if (!c.saved) {
      // The goods' assortment has no register group: the export fails before the goods file.
      EXPECT_FALSE(tmp.Exists("kasy\\SP01\\item2.txt"));
      EXPECT_FALSE(tmp.Exists("host\\wynik.exp"));
      EXPECT_EQ(Lines().back().substr(0, 2), "2 ");
      continue;
    }
    EXPECT_EQ(Register("item2.txt"), c.item2);
    EXPECT_EQ(Register("group2.txt"), c.group2);
    EXPECT_EQ(host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"], c.groupMap);
  }
}

// The euro form must be a whole number: an empty one is the default 99 (no form of the register),
// anything else that is not a number stops the export before anything is sent (read as 0 it
// would turn the cash form into euro).
TEST_F(Export, TheEuroFormIsAWholeNumberOrItsDefault) {
  host.params["NorvadoSMFormaEuro"] = "";
  Run();
  EXPECT_EQ(host.saves, std::vector<int>{16}) << LinesText();
  EXPECT_EQ(Register("paym2.txt"), RegisterSim::DefaultPaymentForms());
  for (const char* bad : {"abc", "5 zł", "99999999999"}) {
    SCOPED_TRACE(bad);
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    host.ClearRecords();
    host.params["NorvadoSMFormaEuro"] = bad;
    Run();
    EXPECT_EQ(Lines().back(), std::string("2 Parametr NorvadoSMFormaEuro nie jest liczbą całkowitą: \"") + bad + "\"");
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(tmp.Files("kasy\\SP01"), std::vector<std::string>{"online2"});
  }
}

// A stored VAT order that does not read stops the export before anything is sent; goods whose
// rate has no slot on the register are counted in a warning line.
TEST_F(Export, TheVatOrderMustReadAndGoodsWithoutASlotAreCounted) {
  host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "x";
  Run();
  EXPECT_EQ(Lines().back(), "2 Parametr RG_NorvadoSM_PosortowaneStawkiVat (kolejność stawek VAT na kasie) nie jest "
                            "poprawny: \"x\"");
  EXPECT_TRUE(host.saves.empty());
  EXPECT_EQ(tmp.Files("kasy\\SP01"), std::vector<std::string>{"online2"});

  host.ClearRecords();
  host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "23\r\n-999\r\n-999\r\n-999\r\n-1";
  host.params["NorvadoSMCzyEuro"] = "0";
  tmp.Write("host\\kasa.exp", "VAT;23\r\nVAT;8\r\nJM;1;0;szt.\r\nASS;1;A\r\n"
                              "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n"
                              "PLU;2;0;124;B;100;0;0;0;8;1;F;0;F;F;F;0;;1;DOD\r\n"
                              "PLU;3;0;125;C;100;0;0;0;8;1;F;0;F;F;F;0;;1;DOD\r\n");
  Run();
  EXPECT_EQ(host.saves, std::vector<int>{16}) << LinesText();
  const std::vector<std::string> lines = Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "0 Nie wysłano 2 towarów: ich stawka VAT nie ma miejsca na kasie (kolejność stawek VAT)\x01OK"),
            lines.end())
      << LinesText();
  // The clear-all record and the one goods record of 23 %.
  const std::string item2 = Register("item2.txt");
  EXPECT_EQ(std::count(item2.begin(), item2.end(), '\n'), 2) << item2;
}

// A stored group map with a key that is no number no longer fails every export: the line goes
// and the export numbers on.
TEST_F(Export, AMalformedKeyOfTheGroupMapIsDroppedAndTheExportGoesOn) {
  host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"] = "10=0\r\nabc=3\r\n20=1\r\n";
  Run();
  EXPECT_EQ(host.saves, std::vector<int>{16}) << LinesText();
  EXPECT_EQ(host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"].rfind("10=0\r\n20=1\r\n", 0), 0u);
  ExpectGolden(Register("group2.txt"), "full/group2.txt");
}

// A malformed line of a stored map costs that line only: the other assortments keep the groups the
// register's goods were sent under, and the first of two lines of a key stands.
TEST_F(Export, AMalformedLineOfAStoredMapLeavesTheOtherNumbers) {
  const std::string good = "10=7\r\n20=6\r\n30=5\r\n40=4\r\n50=3\r\n60=2\r\n70=1\r\n80=0\r\n";
  struct Case {
    const char *bad, *warning;
  } cases[] = {
      {"bez\r\n", "bez \"=\""},
      {"90=x\r\n", "bez numeru po \"=\""},
      {"10=x\r\n", "bez numeru po \"=\""},
      {"10=3\r\n", "z powtórzonym numerem przed \"=\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"] = good + c.bad;
    host.ClearRecords();
    Run();
    EXPECT_EQ(host.saves, std::vector<int>{16}) << LinesText();
    EXPECT_EQ(host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"],
              "80=0\r\n70=1\r\n60=2\r\n50=3\r\n40=4\r\n30=5\r\n20=6\r\n10=7\r\n");
    EXPECT_EQ(Register("group2.txt").substr(0, 11), "007Pieczywo");
    const std::vector<std::string> lines = Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "1 Parametr RG_NorvadoSM_NorvadoSMAsortymenty: pominięto 1 wiersz(y) mapy " +
                            std::string(c.warning)),
              lines.end())
        << LinesText();
  }
}

// A price of 1,000,000.00 zł or more does not fit its nine columns: the goods record is not sent.
// A euro rate of 1000 or more does not fit the payment form: the euro step ends in error.
TEST_F(Export, PricesAndAEuroRateWiderThanTheirColumns) {
  tmp.Write("host\\kasa.exp", "VAT;23\r\nJM;1;0;szt.\r\nASS;1;A\r\nEUR;10000000\r\n"
                              "PLU;1;0;123;A;99999999;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n"
                              "PLU;2;0;124;B;100000000;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  Run();
  EXPECT_EQ(host.saves, std::vector<int>{16}) << LinesText();
  const std::vector<std::string> lines = Lines();
  auto saw = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(saw("2 Kurs euro 1000.0000 nie mieści się w formie płatności kasy: formy płatności nie zostały "
                  "wysłane"))
      << LinesText();
  EXPECT_TRUE(sim->taken.empty());
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\paym2.txt"));
  EXPECT_TRUE(saw("0 Towar o kodzie 2 nie mieści się w rekordzie kasy i nie został wysłany!\x01OK")) << LinesText();
  const std::string item2 = Register("item2.txt");
  EXPECT_EQ(std::count(item2.begin(), item2.end(), '\n'), 2) << item2;
  // The record that was sent keeps the length of every goods record.
  const std::string golden = ReadSource("tests/norvado/golden/full/item2.txt");
  const size_t first = golden.find("\r\n") + 2, goodsLength = golden.find("\r\n", first) - first;
  const size_t at = item2.find("999999.9900");
  ASSERT_NE(at, std::string::npos) << item2;
  const size_t start = item2.rfind("\n", at) + 1;
  EXPECT_EQ(item2.find("\r\n", start) - start, goodsLength);
}

// When the system cannot tell whether the register's goods file is there, the incremental export
// stops: taken for absent, the records the register has not taken yet would be overwritten.
TEST_F(Export, AGoodsFileThatCannotBeLookedAtIsNotOverwritten) {
  struct CannotTell : platform::FileFaults {
    CannotTell() : previous(platform::SetFileFaults(this)) {}
    ~CannotTell() override { platform::SetFileFaults(previous); }
    bool Fails(platform::FileStep step, const std::string& path) override {
      return step == platform::FileStep::Query && path.size() >= 9 && path.compare(path.size() - 9, 9, "item2.txt") == 0;
    }
    platform::FileFaults* previous;
  };
  host.params["RodzajTransmisji"] = "1";
  tmp.Write("kasy\\SP01\\item2.txt", "nie odebrane\r\n");
  {
    CannotTell faults;
    Run();
  }
  EXPECT_EQ(Lines().back(), "2 Nie można sprawdzić, czy istnieje plik \"" + tmp.Path("kasy\\SP01\\item2.txt") + "\"");
  EXPECT_EQ(Register("item2.txt"), "nie odebrane\r\n");
  EXPECT_TRUE(host.saves.empty());
}

}  // namespace
