// What the sales import takes from outside before it asks the register: the stored date of the
// last import, its settings, the files it looks for, and what it says when a file fails it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleJournal.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/NthStepFails.h"
#include "support/RegisterFixture.h"
#include "support/TempDir.h"

namespace {

// The date under this key comes first; nv2imptm.dat is read when it is empty.
const char kDateKey[] = "RG_NorvadoSM_NorvadoSMDataImportu";

// Every step of one kind on the files whose names end so fails (or only the nth of them), while
// the driver works; the register's own steps are left alone.
struct StepsFail : platform::FileFaults {
  // Puts itself in place as the fault source and remembers the one before, which the destructor
  // puts back. It must therefore not outlive a later one that was set on top of it.
  StepsFail(platform::FileStep step, std::string name, int nth = 0)
      : step(step), name(std::move(name)), nth(nth), previous(platform::SetFileFaults(this)) {}
  ~StepsFail() override { platform::SetFileFaults(previous); }
  bool Fails(platform::FileStep s, const std::string& path) override {
    // Compares the end of the path only: "kasa.imp.tmp" does not match "kasa.imp". The length is
    // checked first, as the subtraction below it would wrap on a shorter path.
    if (paused || s != step || path.size() < name.size() ||
        path.compare(path.size() - name.size(), name.size(), name) != 0)
      return false;
    // With nth 0 each matching step fails and nothing is counted. With nth 2 the first match
    // passes, the second fails and the third passes again. Steps made while paused do not count.
    return nth == 0 || ++count == nth;
  }
  platform::FileStep step;
  std::string name;
  int nth, count = 0;
  platform::FileFaults* previous;
  bool paused = false;
};

struct SalesInput : RegisterFixture {
  void SetUp() override {
    ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    StartRegister();
    sim->journal = ExampleJournal();
    sim->money = ExampleMoney();
  }
  // Compares whole lines, including the leading digit for the kind of message.
  bool Saw(const std::string& line) const {
    for (const std::string& l : Lines())
      if (l == line) return true;
    return false;
  }
  // The register's steps are its own: no fault reaches them.
  template <typename Faults>
  void PauseAroundTheRegister(Faults& faults) {
    // Holds faults by reference, so it has to live as long as the driver may sleep. Any fault type
    // with a paused field will do.
    clock.onSleep = [this, &faults] {
      faults.paused = true;
      sim->Poll();
      faults.paused = false;
    };
  }
  void ExpectNothingAsked() const {
    EXPECT_TRUE(sim->seen.empty());
    EXPECT_TRUE(host.saves.empty());
    EXPECT_FALSE(tmp.Exists("host\\arch_s.imp"));
  }
};

TEST_F(SalesInput, AStoredDateThatIsNoMomentStopsTheImportBeforeAnyRequest) {
  // Among them are a date without a time, a leading blank, a byte order mark, month 13 and the
  // time 24:60. The mark is a literal of its own because the digits after it would otherwise be
  // read as part of the hex escape.
  const std::string bad[] = {"abc",           "20240305",      " 20240305 1906", "\xEF\xBB\xBF" "20240305 1906",
                             "20241305 1906", "99999999 9999", "20240305 2460",  "20240305-1906"};
  const std::string window = ". Datę można ustawić w oknie \"Data i czas ostatniego importu\".";
  for (bool inFile : {false, true}) {
    for (const std::string& text : bad) {
      SCOPED_TRACE((inFile ? "file: " : "parameter: ") + text);
      host.ClearRecords();
      sim->seen.clear();
      // An empty parameter sends the import to the file. In the other round the file holds a good
      // date, which must not stand in for the bad parameter.
      host.params[kDateKey] = inFile ? "" : text;
      tmp.Write("host\\nv2imptm.dat", inFile ? text + "\r\n" : "20240301 0000\r\n");
      // The result is 0 although the import failed; the error is told only by the last line on the
      // screen.
      EXPECT_EQ(Run(opImportSprzedazy), 0);
      const std::string where = inFile ? "w pliku " + tmp.Path("host\\nv2imptm.dat") : std::string("w parametrze ") + kDateKey;
      EXPECT_EQ(Lines().back(), "2 Nieprawidłowa data ostatniego importu " + where + ": \"" + text + "\"" + window)
          << LinesText();
      ExpectNothingAsked();
      EXPECT_TRUE(host.questions.empty());
    }
  }
  // A real moment, from either place, is asked for as it stands.
  host.ClearRecords();
  // The parameter is still empty from the last round, so the date of this file is the one used.
  tmp.Write("host\\nv2imptm.dat", "20240305 1906\r\n");
  Run(opImportSprzedazy);
  EXPECT_EQ(sim->seen[0], "20240305 1906");
}

TEST_F(SalesInput, SettingsThatAreNoWholeNumberStopTheImportBeforeAnyRequest) {
  for (const char* name : {"NorvadoSMParagony", "NorvadoSMDoklPlu"}) {
    SCOPED_TRACE(name);
    host.ClearRecords();
    // Both are set back to a valid 0 first, so that only the setting under test is wrong.
    host.params["NorvadoSMParagony"] = "0";
    host.params["NorvadoSMDoklPlu"] = "0";
    host.params[name] = "abc";
    Run(opImportSprzedazy);
    EXPECT_EQ(Lines().back(), std::string("2 Parametr ") + name + " nie jest liczbą całkowitą: \"abc\"");
    ExpectNothingAsked();
  }
}

TEST_F(SalesInput, ADateOfTheCustomerQueryWithAControlCharacterIsNotSent) {
  // No receipt number but a customer number makes this a customer query, the one that sends both
  // dates.
  host.params["NorvadoSMNrParagonu"] = "0";
  host.params["NorvadoSMNrKlienta"] = "5";
  for (const char* name : {"NorvadoSMOdDaty", "NorvadoSMDoDaty"}) {
    SCOPED_TRACE(name);
    host.ClearRecords();
    host.params["NorvadoSMOdDaty"] = "20240301 0000";
    host.params["NorvadoSMDoDaty"] = "0";
    // A request is made of lines, so the line feed would turn the rest of the value into a command
    // of its own.
    host.params[name] = "20240301 0000\nCUSTOMER 9";
    Run(opImportParagonu);
    EXPECT_EQ(Lines().back(), std::string("2 Parametr ") + name + " zawiera znaki sterujące");
    ExpectNothingAsked();
  }
}

TEST_F(SalesInput, AFileTheSystemCannotTellOfIsAnError) {
  struct Case {
    const char* file;
    bool inRegister;
  } cases[] = {{"nv2imptm.dat", false}, {"money2.txt", true}, {"online2", true}, {"sales2.txt", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    host.ClearRecords();
    host.params[kDateKey] = "";
    tmp.Write("host\\nv2imptm.dat", "20240301 0000\r\n");
    // The question whether the file exists fails, which is neither yes nor no. Taken for no, the
    // import would go on without the file.
    StepsFail faults(platform::FileStep::Query, c.file);
    PauseAroundTheRegister(faults);
    Run(opImportSprzedazy);
    const std::string path = tmp.Path(std::string(c.inRegister ? "kasy\\SP01\\" : "host\\") + c.file);
    EXPECT_EQ(Lines().back(), "2 Nie można sprawdzić, czy istnieje plik \"" + path + "\"") << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(Host("nv2imptm.dat"), "20240301 0000\r\n");
    // Only the stored date is looked for before the first request; by the time the other files
    // matter the register has already been asked.
    if (std::string(c.file) == "nv2imptm.dat") { EXPECT_TRUE(sim->seen.empty()); }
  }
}

// The look at an answer as it is archived: taken for absent, the answer would be missing from its
// archive and the import would go on as if nothing had happened.
TEST_F(SalesInput, AnAnswerTheArchiveCannotTellOfIsAnError) {
  const std::string old = "stare wpisy\r\n";
  const std::pair<const char*, const char*> cases[] = {{"sales2.txt", "arch_s.imp"}, {"money2.txt", "arch_m.imp"}};
  for (const auto& [file, archive] : cases) {
    SCOPED_TRACE(file);
    host.ClearRecords();
    tmp.Write(std::string("host\\") + archive, old);
    // The first look after request 2 is written: the archive's.
    LookFailsAfter faults(file, "request2.txt");
    PauseAroundTheRegister(faults);
    Run(opImportSprzedazy);
    // The checks below look at files too and must not meet the fault.
    faults.paused = true;
    // Without this the test could pass on a run in which the fault never came about.
    EXPECT_TRUE(faults.failed);
    EXPECT_EQ(Lines().back(),
              "2 Nie można sprawdzić, czy istnieje plik \"" + tmp.Path(std::string("kasy\\SP01\\") + file) + "\"")
        << LinesText();
    EXPECT_EQ(Host(archive), old);
    EXPECT_TRUE(host.saves.empty());
  }
}

TEST_F(SalesInput, AWaitThatCannotTellOfItsRequestWaitsOn) {
  host.params["NorvadoSMTimeout"] = "3";
  // Each look at the request fails, and the wait takes that as "still there". It ends by its
  // timeout, and request 2 is not written.
  StepsFail faults(platform::FileStep::Query, "request0.txt");
  PauseAroundTheRegister(faults);
  Run(opImportSprzedazy);
  // The register took the request long ago, but the driver never saw it go.
  EXPECT_EQ(sim->taken, std::vector<int>{0});
  EXPECT_EQ(Lines().back(), "2 Kasa nie odpowiada!") << LinesText();
  EXPECT_TRUE(host.saves.empty());
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request2.txt"));
}

TEST_F(SalesInput, ADateThatCouldNotBeStoredIsSaidAndTheImportGoesOn) {
  // The new date reaches its file by a rename. When that fails, the three imports are still made
  // and only a warning is given.
  StepsFail faults(platform::FileStep::Rename, "nv2imptm.dat");
  PauseAroundTheRegister(faults);
  Run(opImportSprzedazy);
  EXPECT_EQ(host.imports.size(), 3u) << LinesText();
  const std::string warning =
      "1 Nie można zapisać daty ostatniego importu w pliku \"" + tmp.Path("host\\nv2imptm.dat") + "\"";
  EXPECT_TRUE(Saw(warning)) << LinesText();
  // The first character of a line is its kind; 2 is an error, and the failed date must stay a
  // warning of kind 1.
  for (const std::string& l : Lines()) EXPECT_NE(l[0], '2') << l;
  EXPECT_FALSE(tmp.Exists("host\\nv2imptm.dat"));
}

TEST_F(SalesInput, AStaleMoneyFileGoesBeforeRequestTwo) {
  tmp.Write("kasy\\SP01\\money2.txt", "00    9999.99\r\n");
  // Starts as true, so the test also fails if request 2 is never taken.
  bool staleAtRequest2 = true;
  sim->onTake = [&](int request, const std::string&) {
    if (request == 2) staleAtRequest2 = tmp.Exists("kasy\\SP01\\money2.txt");
  };
  Run(opImportSprzedazy);
  EXPECT_FALSE(staleAtRequest2);
  EXPECT_TRUE(Saw("0 Plik importowy już istnieje...")) << LinesText();
  ASSERT_EQ(host.imports.size(), 3u);
  // The stale amount 9999.99 would appear here without its decimal point.
  EXPECT_EQ(host.imports[1].find("999999"), std::string::npos);
}

TEST_F(SalesInput, OnlyFromKasaImpWithoutOneSaysSoBeforeTheHostIsCalled) {
  // With this setting the import takes kasa.imp alone. There is none, so it stops without asking
  // the register or calling the host.
  host.params["NorvadoSMKasaImp"] = "1";
  Run(opImportSprzedazy);
  EXPECT_EQ(Lines().back(), "2 Brak pliku \"" + tmp.Path("host\\kasa.imp") + "\"");
  EXPECT_TRUE(host.saves.empty());
  EXPECT_TRUE(sim->seen.empty());
}

TEST_F(SalesInput, AKasaImpThatCannotTakeItsReceiptsIsNamedAndNeverHalf) {
  host.params["NorvadoSMParagony"] = "2";
  tmp.Write("host\\kasa.imp", "stary\r\n");
  // The first write step empties the new file; the second writes the day and its receipts.
  StepsFail faults(platform::FileStep::Write, "kasa.imp.tmp", 2);
  PauseAroundTheRegister(faults);
  Run(opImportSprzedazy);
  EXPECT_EQ(Lines().back(), "2 Błąd zapisu do pliku \"" + tmp.Path("host\\kasa.imp") + "\"") << LinesText();
  EXPECT_TRUE(host.saves.empty());
  EXPECT_EQ(Host("kasa.imp"), "stary\r\n");
  EXPECT_FALSE(tmp.Exists("host\\kasa.imp.tmp"));
}

}  // namespace
