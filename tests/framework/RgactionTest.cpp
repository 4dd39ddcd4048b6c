// The wait for a register file, the host-side names and the operation log.
#include <gtest/gtest.h>

#include "buffers/Rgimpbuf.h"
#include "framework/Rgaction.h"
#include "host/TestHost.h"
#include "support/ActionFixture.h"
#include "support/FakeClock.h"
#include "support/Scripted.h"
#include "support/TempDir.h"

namespace {

class TestAction : public RGAction {
 public:
  using RGAction::RGAction;
  // Hands back an empty name, whatever text held before.
  void NazwaZasobuDzielonego(std::string& text) override { text.clear(); }
};

struct Wait : ActionFixture<TestAction> {
  void SetUp() override {
    ActionFixture::SetUp();
    // The names of the register's files are this directory with the file name put straight behind
    // it, so it needs its closing backslash.
    host.directory = tmp.Win() + "\\";
    Make();
    action->RozpocznijPostep("Czekam na kasę", ptLicznik, 100);
    // Starting the progress sends a line of its own; dropping it leaves just the lines of the wait
    // for Statuses.
    host.ClearRecords();
  }
  // Checks on the way that the wait rewrites one line with an unchanged text, and returns the
  // number shown in each pass.
  std::vector<std::string> Statuses() const {
    std::vector<std::string> r;
    for (const HostLine& l : host.lines) {
      EXPECT_TRUE(l.replace);
      EXPECT_EQ(l.Text(), "Czekam na kasę:");
      r.push_back(l.Status());
    }
    return r;
  }
  std::string File() const { return tmp.Path("odpowiedz.txt"); }
};

TEST_F(Wait, AFileThatAppearsAfterThreeSecondsEndsTheWait) {
  clock.onSleep = [&] {
    // The hook runs inside the sleep, so the file is there when the third second ends and the next
    // look finds it.
    if (clock.ms == 3000) tmp.Write("odpowiedz.txt", "x");
  };
  // The answers of the wait: 1 for the awaited state, -1 for a time-out, 0 for a cancelled
  // operation.
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 45), 1);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"45", "44", "43"}));
  EXPECT_EQ(clock.ms, 3000);
}

TEST_F(Wait, ATimeOutShowsTheSecondsLeft) {
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 3), -1);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(clock.sleeps.size(), 3u);
}

TEST_F(Wait, TheSecondOfTheRegisterIsALittleShort) {
  // 0.0000115 of a day is 0.9936 s: after 156 real seconds 157 have passed.
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 157), -1);
  // 156 / 0.9936 is about 157.005, just over the limit.
  EXPECT_EQ(clock.sleeps.size(), 156u);
}

TEST_F(Wait, AWallClockSetBackDoesNotStretchTheWait) {
  // Moves the wall clock back an hour in every sleep; the limit still falls after three.
  clock.onSleep = [&] { clock.start -= 1.0 / 24; };
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 3), -1);
  EXPECT_EQ(clock.sleeps.size(), 3u);
}

TEST_F(Wait, WithoutATimeOutThePassesAreCounted) {
  clock.onSleep = [&] {
    if (clock.ms == 4000) tmp.Write("odpowiedz.txt", "x");
  };
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 0), 1);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(Wait, AHostCancelEndsTheWaitAtOnce) {
  host.cancelAfter = 1;
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 45), 0);
  EXPECT_EQ(clock.sleeps.size(), 1u);
  // Code 5 is the callback that asks about cancelling. Without it the operation counts as
  // cancelled, so the second wait ends without another sleep.
  host.Unregister(5);
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 0), 0);
  EXPECT_EQ(clock.sleeps.size(), 1u);
}

TEST_F(Wait, AFileAlreadyInTheAwaitedStateReturnsAtOnce) {
  host.Unregister(5);  // even a cancelled operation sees it
  EXPECT_EQ(action->CzekajNaPlik(File(), true, 45), 1);
  tmp.Write("odpowiedz.txt", "x");
  // The state is looked at before the time limit, so even a negative one does not matter here.
  EXPECT_EQ(action->CzekajNaPlik(File(), false, -5), 1);
  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(Wait, WaitingForAFileToGo) {
  tmp.Write("odpowiedz.txt", "x");
  clock.onSleep = [&] {
    if (clock.ms == 2000) platform::RemoveFile(File());
  };
  EXPECT_EQ(action->CzekajNaPlik(File(), true, 45), 1);
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"45", "44"}));
}

// A folder of that name counts as no file: waiting for the file times out, and waiting for it to
// go succeeds at once.
TEST_F(Wait, AFolderIsNoFile) {
  platform::ForceDirectories(File());
  EXPECT_EQ(action->CzekajNaPlik(File(), false, 2), -1);
  EXPECT_EQ(action->CzekajNaPlik(File(), true, 2), 1);
}

TEST_F(Wait, HostSideNamesArePrefixedWithTheRegisterDirectory) {
  EXPECT_EQ(action->PlikWynikExp(), tmp.Win() + "\\wynik.exp");
  EXPECT_EQ(action->PlikParagonImp(), tmp.Win() + "\\paragon.imp");
  EXPECT_EQ(action->PlikArchParImp(), tmp.Win() + "\\archpar.imp");
  std::string log;
  action->PlikLogu(log);
  EXPECT_EQ(log, tmp.Win() + "\\kasa.log");
}

TEST_F(Wait, TheLogIsAppendedAndTheMessageBoxAnswersItsDefault) {
  // No window opens; the answer follows from the type as in the Windows message box, such as 7
  // (No) for a Yes/No box. The icon bits play no part: 0x24 answers like 4.
  struct Case {
    int type, answer;
  } cases[] = {{0, 1}, {1, 1}, {2, 5}, {3, 2}, {4, 7}, {5, 2}, {6, 2}, {0x24, 7}};
  for (const Case& c : cases) EXPECT_EQ(action->Komunikat("Tekst", "Tytuł", c.type), c.answer) << c.type;
  // Each box has added a line "Tytuł (Tekst)" to the log; two are enough to check the layout.
  action->LinieLogu.resize(2);
  action->ZapiszLog("Nagłówek");
  // Written lines are dropped, otherwise the next block would repeat them.
  EXPECT_TRUE(action->LinieLogu.empty());
  action->LinieLogu.push_back("druga");
  action->ZapiszLog("N2");
  std::string dashes(80, '-');
  EXPECT_EQ(tmp.Read("kasa.log"), dashes + "\r\nNagłówek\r\nTytuł (Tekst)\r\nTytuł (Tekst)\r\n\r\n\r\n" +
                                      dashes + "\r\nN2\r\ndruga\r\n\r\n\r\n");
  action->ZapiszLog("pusty");
  // Eleven characters: five of the heading and three line ends of two each.
  EXPECT_EQ(tmp.Read("kasa.log").substr(tmp.Read("kasa.log").size() - 11), "pusty\r\n\r\n\r\n");
}

TEST_F(Wait, ALogThatCannotBeWrittenKeepsItsLines) {
  // The folder does not exist, so the write fails and the line stays in memory.
  action->KatalogKasy = tmp.Path("brak\\");
  action->LinieLogu.push_back("linia");
  action->ZapiszLog("N");
  EXPECT_EQ(action->LinieLogu.size(), 1u);
}

TEST_F(Wait, TheSalesValueLineOfTheCurrentImportBuffer) {
  action->PokazWartoscSprzedazy(nullptr);
  EXPECT_TRUE(host.lines.empty());
  RGImpBuf day;
  // The amount is in hundredths: 1234567 is shown as 12345.67.
  day.AddBruTax(1, 1234567);
  action->BuforImportu = &day;
  action->PokazWartoscSprzedazy(nullptr);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "------ WARTOŚĆ SPRZEDAŻY:     12345.67 zł. (w/g finans.) ------");
  // day ends with this function while the action lives on in the fixture, so the pointer must not
  // stay.
  action->BuforImportu = nullptr;
}

}  // namespace
