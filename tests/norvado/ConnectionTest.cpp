// The connection test through the exports, against the register simulator on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

const char* kSend = "Wysyłam zlecenie do kasy...";
const char* kWait = "Czekam na odpowiedź kasy...";

// Everything runs on one thread: the driver's sleeps on the fake clock call the hook, which polls
// the simulator, so the register moves on only while the driver waits. SetUp polls once
// beforehand, so a test starts with the online2 marker in SP01.
struct Connection : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  std::unique_ptr<RegisterSim> sim;
  void SetUp() override {
    host.params["NorvadoSMPath"] = tmp.Win();
    host.params["NorvadoSMTimeout"] = "45";
    host.number = 1;
    host.directory = tmp.Path("host\\");
    host.Register();
    platform::ForceDirectories(SP());
    sim = std::make_unique<RegisterSim>(SP());
    sim->Poll();
    // Reads sim at each call instead of capturing the object, so a test may put another simulator
    // in its place.
    clock.onSleep = [this] { sim->Poll(); };
  }
  std::string SP() const { return tmp.Path("SP01"); }
  std::vector<std::string> Lines() const {
    return host.CallLines();
  }
  // Builds the form CallLines gives: A(2, "x") is "A2 x", a line of kind 2 that was appended. R
  // does the same for a replaced one.
  static std::string A(int kind, const std::string& t) { return "A" + std::to_string(kind) + " " + t; }
  static std::string R(int kind, const std::string& t) { return "R" + std::to_string(kind) + " " + t; }
  // The text passed in must come back unchanged and every callback must carry the right ids; both
  // are checked on each run, so the tests need not repeat it.
  int Test() {
    std::string text = "bez zmian";
    int r = host.Operation(-1, 0, 0, &text);
    EXPECT_EQ(text, "bez zmian");
    EXPECT_EQ(host.badContextCalls, 0);
    return r;
  }
};

TEST_F(Connection, ARegisterThatAnswers) {
  EXPECT_EQ(Test(), 0);
  // The countdown line is appended with status 0 first and then rewritten with the full time-out,
  // here 45, before the answer arrives.
  std::string wait = std::string(kWait) + ":\x01";
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         A(0, kSend), R(0, std::string(kSend) + "\x01OK"), A(0, wait + "0"), R(0, wait + "45"),
                         R(0, std::string(kWait) + "\x01OK"), A(0, "Połączenie nawiązane."),
                         A(0, "Kasa odpowiada"), R(0, "Kasa odpowiada\x01OK")}));
  EXPECT_EQ(sim->taken, std::vector<int>{5});
  // Only the marker remains, so both the request and the answer file are gone after a good run.
  EXPECT_EQ(tmp.Files("SP01"), std::vector<std::string>{"online2"});
  // The probe of the exchange directory left nothing behind.
  EXPECT_EQ(tmp.Files(), (std::vector<std::string>{"SP01"}));
}

TEST_F(Connection, TheSubdirectoryIsMadeForTheRegisterNumber) {
  // Changing the number after Register works because the host reads it at each register info call.
  // 123 gives SP123, while 1 gives SP01.
  host.number = 123;
  // The new simulator is not polled before the run, so the driver finds no marker yet and reports
  // the register as off.
  sim = std::make_unique<RegisterSim>(tmp.Path("SP123"));
  Test();
  EXPECT_TRUE(platform::DirectoryExists(tmp.Path("SP123")));
  ASSERT_FALSE(host.lines.empty());
  EXPECT_EQ(host.lines[0].text, "Kasa wyłączona lub brak łączności!");
  EXPECT_EQ(host.lines[0].kind, 1);
}

TEST_F(Connection, NoOnlineMarker) {
  // SetUp has already left a marker, so it must be removed as well as switching the simulator
  // offline.
  platform::RemoveFile(tmp.Path("SP01\\online2"));
  sim->online = false;
  EXPECT_EQ(Test(), 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{A(1, "Kasa wyłączona lub brak łączności!")}));
  // An empty folder shows that no request was written.
  EXPECT_TRUE(tmp.Files("SP01").empty());
}

TEST_F(Connection, ARegisterThatNeverAnswers) {
  sim->answers = false;
  host.params["NorvadoSMTimeout"] = "3";
  // The result is 0 although the test failed: the failure is told by the lines of kind 2, not by
  // the return value.
  EXPECT_EQ(Test(), 0);
  std::string wait = std::string(kWait) + ":\x01";
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         A(0, kSend), R(0, std::string(kSend) + "\x01OK"), A(0, wait + "0"), R(0, wait + "3"),
                         R(0, wait + "2"), R(0, wait + "1"), R(2, kWait),
                         A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
                         A(2, "Kasa nie odpowiada!")}));
  // The request nobody took stays in the folder after the time-out.
  EXPECT_EQ(tmp.Files("SP01"), (std::vector<std::string>{"online2", "request5.txt"}));
}

TEST_F(Connection, TheHostCancelsDuringTheWait) {
  sim->delayPolls = 5;
  // Two checks answer no and the third cancels, which gives the two sleeps expected below. The
  // delay of five polls keeps the answer from coming before that.
  host.cancelAfter = 2;
  EXPECT_EQ(Test(), 0);
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], R(2, kWait));
  EXPECT_EQ(lines.back(), A(1, "Przerwano na życzenie użytkownika!"));
  EXPECT_EQ(clock.sleeps.size(), 2u);
  EXPECT_EQ(tmp.Files("SP01"), (std::vector<std::string>{"online2", "request5.txt"}));
}

TEST_F(Connection, ARequestLeftByAnEarlierRunIsNotSentAgain) {
  tmp.Write("SP01\\request5.txt", "");
  sim->answers = false;
  EXPECT_EQ(Test(), 0);
  // One line and no countdown: the run ends at once instead of waiting the 45 seconds.
  EXPECT_EQ(Lines(), (std::vector<std::string>{A(0, "Kasa nie odpowiada")}));
  EXPECT_EQ(tmp.Files("SP01"), (std::vector<std::string>{"online2", "request5.txt"}));
}

// Runs each answer fault on the same fixture. The lines up to the connection message are left out,
// as the faults differ only after it. A malformed answer still counts as one and is removed, while
// an empty one adds no line and its file stays.
TEST_F(Connection, AnswerFaults) {
  struct Case {
    RegisterSim::Fault fault;
    std::vector<std::string> tail;  // the lines after "Połączenie nawiązane."
    std::vector<std::string> files;
  } cases[] = {
      {RegisterSim::Fault::EmptyAnswer, {}, {"online2", "privil2.txt"}},
      {RegisterSim::Fault::MalformedAnswer, {A(0, "Kasa odpowiada"), R(0, "Kasa odpowiada\x01OK")}, {"online2"}},
      {RegisterSim::Fault::MissingAnswer,
       {A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
        A(2, "Nie można otworzyć pliku \"" + tmp.Path("SP01\\privil2.txt") + "\"")},
       {"online2"}},
      {RegisterSim::Fault::AnswerIsFolder,
       {A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
        A(2, "Nie można otworzyć pliku \"" + tmp.Path("SP01\\privil2.txt") + "\"")},
       {"online2", "privil2.txt"}},
  };
  for (const Case& c : cases) {
    // Without this the search below would find the connection message of an earlier case.
    host.ClearRecords();
    sim->fault = c.fault;
    Test();
    std::vector<std::string> lines = Lines();
    auto at = std::find(lines.begin(), lines.end(), A(0, "Połączenie nawiązane."));
    // Guards the at + 1 below, which would go past the end if the line were missing.
    ASSERT_NE(at, lines.end()) << static_cast<int>(c.fault);
    EXPECT_EQ(std::vector<std::string>(at + 1, lines.end()), c.tail) << static_cast<int>(c.fault);
    EXPECT_EQ(tmp.Files("SP01"), c.files) << static_cast<int>(c.fault);
    std::error_code ec;
    platform::RemoveFile(tmp.Path("SP01\\privil2.txt"));
    // One fault leaves a folder under the answer's name, which has to go before the next case
    // lists the files. The error code overload keeps a path that is already gone from throwing.
    std::filesystem::remove(platform::NativePath(tmp.Path("SP01\\privil2.txt")), ec);
  }
}

TEST_F(Connection, AnExchangeDirectoryThatCannotBeMade) {
  // A plain file stands where a parent folder is needed, so making the folder fails whatever
  // rights the account has.
  tmp.Write("plik", "");
  host.params["NorvadoSMPath"] = tmp.Path("plik\\kasy");
  Test();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         A(0, "Katalog \"" + tmp.Path("plik\\kasy") + "\" nie istnieje, próba utworzenia"),
                         A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
                         A(2, "Próba utworzenia katalogu zakończona błędem")}));
}

TEST_F(Connection, ARegisterDirectoryThatCannotBeMade) {
  host.number = 2;
  tmp.Write("SP02", "to nie katalog");
  Test();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
                         A(2, "Błąd założenia katalogu wymiany (SPxx)")}));
  // The file in the way must not be overwritten or replaced by a folder.
  EXPECT_EQ(tmp.Read("SP02"), "to nie katalog");
}

TEST_F(Connection, ADirectoryThatCannotBeWritten) {
  // Every name the probe could take is a folder, so no file can be made there.
  platform::ForceDirectories(tmp.Path("test"));
  // Starts at 1 because the name without a number was taken above; together they block test and
  // test1 to test99.
  for (int i = 1; i < 100; ++i) platform::ForceDirectories(tmp.Path("test" + std::to_string(i)));
  Test();
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         A(2, "Podczas wykonywania operacji 'test połączenia' wystąpił błąd:"),
                         A(2, "Sklepix nie ma uprawnień do zapisu w katalogu \"" + tmp.Win() +
                                  "\", nadaj uprawnienia aby kontynuować")}));
}

TEST_F(Connection, WithoutTimeOutTheWaitCountsPasses) {
  // With 0 the status counts passes upwards instead of seconds down. The delay of two polls keeps
  // the wait going long enough to see three passes.
  host.params["NorvadoSMTimeout"] = "0";
  sim->delayPolls = 2;
  Test();
  std::string wait = std::string(kWait) + ":\x01";
  std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), 6u);
  // Indexes 0 to 2 are the sending line, its OK and the appended status 0, so the first rewritten
  // status is at 3.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 6),
            (std::vector<std::string>{R(0, wait + "1"), R(0, wait + "2"), R(0, wait + "3")}));
  EXPECT_EQ(sim->taken, std::vector<int>{5});
}

// The time-out must be a whole number: an empty one is the default, anything else that is not a
// number stops the run before a request is sent (read as 0 it would wait for ever).
TEST_F(Connection, TheTimeOutIsAWholeNumberOrItsDefault) {
  // An empty first marks a case that must end in the error line. " 30 " is accepted with its
  // spaces, while "45s" and "4.5" are refused whole instead of being read up to the bad character,
  // and 99999999999 does not fit a 32-bit int.
  struct Case {
    const char* timeout;
    std::string first;  // the first countdown status, or the error line
  } cases[] = {{"", "45"}, {" 30 ", "30"}, {"45s", ""}, {"99999999999", ""}, {"4.5", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeout);
    host.ClearRecords();
    host.params["NorvadoSMTimeout"] = c.timeout;
    // ClearRecords covers only the host, so the simulator's list is emptied here; otherwise a
    // request from an accepted case would fail the check in a refused one.
    sim->taken.clear();
    Test();
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    if (c.first.empty()) {
      EXPECT_EQ(lines.back(), std::string("A2 Parametr NorvadoSMTimeout nie jest liczbą całkowitą: \"") + c.timeout + "\"");
      EXPECT_TRUE(sim->taken.empty());
      EXPECT_FALSE(tmp.Exists("SP01\\request5.txt"));
    } else {
      EXPECT_EQ(lines[3], R(0, std::string(kWait) + ":\x01" + c.first));
    }
  }
}

}  // namespace
