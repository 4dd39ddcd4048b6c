// The exports as the host sees them: guards, the busy session, error reports, the 301-byte rule.
#include <gtest/gtest.h>

#include <cstring>

#include "host/TestHost.h"
#include "support/FakeClock.h"
#include "support/Scripted.h"

namespace {

// Calls the exported functions the way the host does, with a ScriptedLibrary whose hooks decide
// what an operation, property or search does. The guards, text copying and error handling of the
// exports thus run for real around behaviour the test chooses. SetUp gives the library to the
// TestHost before the callbacks are registered; a test then sets its hooks and makes the call. It
// checks the returned value, the lines the host received and the bytes of the caller's buffer.
// FakeClock records sleeps, so a wait can be checked by its length.
struct Fixture : ::testing::Test {
  FakeClock clock;
  TestHost host;
  ScriptedLibrary* lib = nullptr;
  void SetUp() override {
    lib = new ScriptedLibrary(host.Context());
    host.Adopt(lib);
    host.Register();
  }
  std::vector<std::pair<int, std::string>> Lines() const {
    std::vector<std::pair<int, std::string>> r;
    for (const HostLine& l : host.lines) r.emplace_back(l.kind, l.text);
    return r;
  }
};

using Exports = Fixture;

// A session number other than 0 marks the session as busy. The export reports it, waits once and
// answers 1, without running the operation or reading a parameter.
TEST_F(Exports, BusySessionWaitsOneSecondAndLeavesTheTextAlone) {
  bool ran = false;
  lib->onOperation = [&](ScriptedAction&, HSKXDLLSRODOWISKO&, int, int) { ran = true; };
  char buf[SKX_TEXT_SIZE];
  // The filler makes any write visible: if the text were copied back, its zero padding would
  // replace the q bytes after the terminator.
  std::memset(buf, 'q', sizeof buf);
  std::memcpy(buf, "Sesja 7", 8);
  int session = 3;
  int result = SKXDLLSerKasOperacja(lib, host.regId, &session, buf, -2, 0);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(ran);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].kind, 0);
  EXPECT_FALSE(host.lines[0].replace);
  EXPECT_EQ(host.lines[0].text, "Oczekiwanie na zamknięcie sesji 'Sesja 7'");
  EXPECT_EQ(clock.sleeps, std::vector<unsigned>{1000});
  EXPECT_EQ(std::string(buf, 8), std::string("Sesja 7\0", 8));
  for (size_t i = 8; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 'q') << i;
  EXPECT_TRUE(host.paramReads.empty());
  EXPECT_EQ(host.badContextCalls, 0);
}

// Codes without a name of their own, such as -8, 5 and 0, appear as a number in brackets. Each
// case ends with result 0, two lines of kind 2 and the text unchanged.
TEST_F(Exports, OperationCodesNameTheOperationInTheErrorLines) {
  struct Case {
    int code;
    const char* description;
  } cases[] = {
      {-1, "test połączenia"}, {-2, "eksport"},          {-3, "import sprzedaży"},
      {-4, "import paragonu"},          {-5, "eksport automatyczny"}, {-6, "import automatyczny"},
      {-7, "nasłuch"},               {-9, "import licznika"},   {-8, "operacja [-8]"},
      {5, "operacja [5]"},              {0, "operacja [0]"},
  };
  for (const Case& c : cases) {
    host.ClearRecords();
    std::string text = "ala";
    EXPECT_EQ(host.Operation(c.code, 0, 0, &text), 0);
    std::vector<std::pair<int, std::string>> expected = {
        {2, std::string("Podczas wykonywania operacji '") + c.description + "' wystąpił błąd:"},
        {2, "Urządzenie nie obsługuje zleconego typu operacji"}};
    EXPECT_EQ(Lines(), expected) << c.code;
    EXPECT_EQ(text, "ala");
  }
}

TEST_F(Exports, FailuresBecomeLinesOfTheirKind) {
  // Each entry raises a different type, down to a plain int that carries no message and so gets a
  // single line. A message with line breaks becomes several lines, and each topic gives its code
  // and title, then its description.
  struct Case {
    const char* name;
    std::function<void()> raise;
    std::vector<std::pair<int, std::string>> lines;
  } cases[] = {
      {"plain", [] { throw Exception("Brak pliku kasa.exp"); },
       {{2, "Podczas wykonywania operacji 'eksport' wystąpił błąd:"}, {2, "Brak pliku kasa.exp"}}},
      {"two lines", [] { throw Exception("pierwsza\r\ndruga"); },
       {{2, "Podczas wykonywania operacji 'eksport' wystąpił błąd:"}, {2, "pierwsza"}, {2, "druga"}}},
      {"abort", [] { throw EAbort(); }, {{2, "Operacja 'eksport' została przerwana"}}},
      {"standard", [] { throw std::runtime_error("zle"); },
       {{2, "Podczas wykonywania operacji 'eksport' wystąpił błąd:"}, {2, "zle"}}},
      {"unknown", [] { throw 42; },
       {{2, "Podczas wykonywania operacji 'eksport' wystąpił nierozpoznawalny błąd"}}},
      {"topics",
       [] {
         throw EMException({EMTopic("E1", "Tytuł", "Opis pierwszy"), EMTopic("E2", "Drugi", "Opis drugi")});
       },
       {{2, "Podczas wykonywania operacji 'eksport' wystąpił błąd:"},
        {2, "[E1] Tytuł"},
        {2, "Opis pierwszy"},
        {2, "[E2] Drugi"},
        {2, "Opis drugi"}}},
  };
  for (const Case& c : cases) {
    host.ClearRecords();
    auto raise = c.raise;
    // The hook sets a result and a text before it throws. The 0 returned shows that a failure
    // discards the result, while the text still goes back. It refers to the local raise, so it is
    // replaced in each round.
    lib->onOperation = [&](ScriptedAction&, HSKXDLLSRODOWISKO& ctx, int, int) {
      ctx.Wynik = 9;
      ctx.Tekst = "zmieniony";
      raise();
    };
    std::string text = "przed";
    EXPECT_EQ(host.Operation(-2, 0, 0, &text), 0) << c.name;
    EXPECT_EQ(Lines(), c.lines) << c.name;
    // The host gets the text as the operation left it.
    EXPECT_EQ(text, "zmieniony") << c.name;
  }
}

// The parameter 77 reaches the operation both as an argument and through the object's field. The
// 400 characters left in the text are cut to SKX_TEXT_MAX on the way out.
TEST_F(Exports, ResultAndTextComeBackFromTheOperation) {
  int seenParam = 0;
  lib->onOperation = [&](ScriptedAction& a, HSKXDLLSRODOWISKO& ctx, int, int param) {
    seenParam = a.ParametrOperacji;
    EXPECT_EQ(param, 77);
    EXPECT_NE(ctx.Sesja, nullptr);
    ctx.Tekst = std::string(400, 'x');
    ctx.Wynik = 4;
  };
  // One byte more than the host's buffer, filled with a marker, so that a write past the end would
  // show.
  char buf[SKX_TEXT_SIZE + 1];
  std::memset(buf, 0x5A, sizeof buf);
  buf[0] = 0;
  int session = 0;
  EXPECT_EQ(SKXDLLSerKasOperacja(lib, host.regId, &session, buf, -3, 77), 4);
  EXPECT_EQ(seenParam, 77);
  for (int i = 0; i < SKX_TEXT_MAX; ++i) ASSERT_EQ(buf[i], 'x') << i;
  EXPECT_EQ(buf[SKX_TEXT_MAX], 0);
  EXPECT_EQ(buf[SKX_TEXT_SIZE], 0x5A);  // nothing written past the host's 301 bytes
}

// All 301 bytes are k, so nothing ends the text. Reading stops after 300, and the copy back puts a
// terminator in the last byte.
TEST_F(Exports, HostTextWithoutNulIsReadAsItsFirst300Characters) {
  std::string seen;
  lib->onOperation = [&](ScriptedAction&, HSKXDLLSRODOWISKO& ctx, int, int) { seen = ctx.Tekst; };
  char buf[SKX_TEXT_SIZE];
  std::memset(buf, 'k', sizeof buf);
  int session = 0;
  SKXDLLSerKasOperacja(lib, host.regId, &session, buf, -1, 0);
  EXPECT_EQ(seen, std::string(300, 'k'));
  EXPECT_EQ(buf[300], 0);
}

// The text is trimmed and cut to 300 characters, and the rest of the 301 bytes is zeroed: "  abc
// " leaves abc and 298 zeros.
TEST_F(Exports, TextOutputIsCutPaddedAndTerminated) {
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {{"", ""}, {"  abc  ", "abc"}, {std::string(300, 'a'), std::string(300, 'a')},
               {std::string(301, 'b'), std::string(300, 'b')}, {std::string(1000, 'c'), std::string(300, 'c')}};
  for (const Case& c : cases) {
    lib->onProperty = [&](int, std::string& t) { t = c.text; };
    char buf[SKX_TEXT_SIZE + 1];
    std::memset(buf, 0x33, sizeof buf);
    SKXDLLWlasciwosciUrzadzenia(lib, host.regId, buf, 1);
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected);
    for (size_t i = c.expected.size(); i < SKX_TEXT_SIZE; ++i) ASSERT_EQ(buf[i], 0) << i;
    EXPECT_EQ(buf[SKX_TEXT_SIZE], 0x33);
  }
}

TEST_F(Exports, CallsWithAnOperationObjectReportTheirOwnDescription) {
  lib->onProperty = [](int, std::string&) { throw Exception("x"); };
  lib->onResource = [](std::string&) { throw Exception("y"); };
  char buf[SKX_TEXT_SIZE];
  std::memset(buf, 1, sizeof buf);
  SKXDLLWlasciwosciUrzadzenia(lib, host.regId, buf, 1);
  EXPECT_EQ(buf[0], 0);
  std::memset(buf, 1, sizeof buf);
  SKXDLLSerKasNazwaZasobuDzielonego(lib, host.regId, buf);
  EXPECT_EQ(buf[0], 0);
  ASSERT_EQ(host.lines.size(), 4u);
  EXPECT_EQ(host.lines[0].text, "Podczas wykonywania operacji 'właściwości urządzenia' wystąpił błąd:");
  EXPECT_EQ(host.lines[2].text, "Podczas wykonywania operacji 'identyfikacja zasobu dzielonego' wystąpił błąd:");
  EXPECT_EQ(lib->created, 2);
}

TEST_F(Exports, TheReceiptSearchAnswersThroughItsPointers) {
  int a = 0, b = 0, c = 0;
  lib->onSearch = [](int* x, int* y, int* z) {
    *x = 12;
    *y = *z = -1;
    return true;
  };
  EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(lib, host.regId, &a, &b, &c), 1);
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -1);
  // The return type is spelled out because a body that only throws would be deduced as void. The
  // failure turns into the answer 0, the same as not supported.
  lib->onSearch = [](int*, int*, int*) -> bool { throw Exception("zle"); };
  EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(lib, host.regId, &a, &b, &c), 0);
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].text, "Podczas wykonywania operacji 'jak szukać paragonu' wystąpił błąd:");
}

// The shared resource's name keeps its outer blanks, unlike the property texts above.
TEST_F(Exports, ResourceNameIsCopiedUntrimmed) {
  lib->onResource = [](std::string& t) { t = " C:\\Norv_bo\\SP01 "; };
  char buf[SKX_TEXT_SIZE];
  SKXDLLSerKasNazwaZasobuDzielonego(lib, host.regId, buf);
  EXPECT_STREQ(buf, " C:\\Norv_bo\\SP01 ");
}

// A host that cannot be asked counts as having cancelled. The second increment is not reached
// because the check throws, and the report speaks of an interrupted operation, not an error.
TEST_F(Exports, NoCancelCallbackMeansEveryCheckIsACancel) {
  host.Unregister(5);
  int checks = 0;
  lib->onOperation = [&](ScriptedAction& a, HSKXDLLSRODOWISKO&, int, int) {
    EXPECT_TRUE(a.CzyPrzerwano());
    ++checks;
    a.PrzerwijJesliAnulowano();
    ++checks;
  };
  host.Operation(-2);
  EXPECT_EQ(checks, 1);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "Operacja 'eksport' została przerwana");
}

TEST_F(Exports, AnOperationObjectThatCannotBeMadeShowsTheMessageBox) {
  // Static, so that the hook can reach it without a capture. It is cleared first because it keeps
  // its contents if the test is repeated in the same process.
  static std::vector<std::string> boxes;
  boxes.clear();
  auto previous = platform::SetMessageBoxHook([](const std::string& t, const std::string& c, unsigned type) {
    boxes.push_back(c + "|" + t + "|" + std::to_string(type));
    return 1;
  });
  // Creation fails before there is an object to report through, so the message box is used and the
  // host gets no lines. The text is left alone and the result is 0.
  lib->failCreate = true;
  std::string text = "bez zmian";
  EXPECT_EQ(host.Operation(-1, 0, 0, &text), 0);
  platform::SetMessageBoxHook(previous);
  EXPECT_EQ(boxes, std::vector<std::string>{"Uwaga!!!|Wyjątek w SKXDLLSerKasOperacja|0"});
  EXPECT_EQ(text, "bez zmian");
  EXPECT_TRUE(host.lines.empty());
  // The other calls with an operation object answer their neutral value.
  int a = 0, b = 0, c = 0;
  EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(lib, host.regId, &a, &b, &c), 0);
  EXPECT_EQ(SKXDLLSerKasPokazOkno(lib, host.regId, 0, 1, 0, 0), 0);
}

// The text is written back only for session 0, and then the whole buffer with its padding. For
// session 2 the byte after the terminator keeps its filler. No operation object is made in either
// case.
TEST_F(Exports, KeepingASessionAliveWritesTheTextBackOnlyForSessionZero) {
  char buf[SKX_TEXT_SIZE];
  std::memset(buf, 'z', sizeof buf);
  buf[3] = 0;
  int session = 0;
  SKXDLLSerKasPodtrzymajSesje(lib, &session, buf, 1, 1);
  EXPECT_STREQ(buf, "zzz");
  for (size_t i = 3; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0);  // copied back with its padding
  std::memset(buf, 'z', sizeof buf);
  buf[3] = 0;
  session = 2;
  SKXDLLSerKasPodtrzymajSesje(lib, &session, buf, 1, 1);
  EXPECT_EQ(buf[4], 'z');
  EXPECT_EQ(lib->created, 0);
}

// No fixture here, because the first half passes no library at all. Flags starts at 5 so that the
// 0 written by the parameter call can be seen.
TEST(ExportsBadInput, NullPointersGetTheNeutralResult) {
  char buf[SKX_TEXT_SIZE] = "x";
  int session = 0, flags = 5, a = 0;
  SKXDLLWlasciwosci(nullptr, 1);
  SKXDLLWlasciwosciUrzadzenia(nullptr, 1, buf, 1);
  EXPECT_EQ(buf[0], 0);
  SKXDLLWlasciwosciUrzadzenia(nullptr, 1, nullptr, 1);
  SKXDLLRejestrujCallback(nullptr, nullptr, 5);
  SKXDLLZwolnijBiblioteke(nullptr);
  // The parameter's outputs are optional one by one: the type 4 is returned with no buffers, and
  // again with just a name and flags.
  EXPECT_EQ(SKXDLLParametr(101, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(SKXDLLParametr(101, 0, buf, nullptr, nullptr, nullptr, nullptr, &flags), 4);
  EXPECT_STREQ(buf, "Pojemnosc");
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(SKXDLLTekstListyParametru(nullptr, 0, buf), 0);
  EXPECT_EQ(SKXDLLTekstListyParametru("NorvadoSMTestOnline", 1, nullptr), 0);
  EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(nullptr, 1, &a, &a, &a), 0);
  EXPECT_EQ(SKXDLLSerKasOpisOkna(nullptr, 0), 0);
  EXPECT_EQ(SKXDLLSerKasPokazOkno(nullptr, 1, 0, 0, 0, 0), 0);
  // Filled with ones first, so that the empty text afterwards is known to come from the call.
  std::memset(buf, 1, sizeof buf);
  SKXDLLSerKasNazwaZasobuDzielonego(nullptr, 1, buf);
  EXPECT_EQ(buf[0], 0);
  SKXDLLSerKasNazwaZasobuDzielonego(nullptr, 1, nullptr);
  EXPECT_EQ(SKXDLLSerKasOperacja(nullptr, 1, &session, buf, -1, 0), 0);
  SKXDLLSerKasPodtrzymajSesje(nullptr, &session, buf, 0, 0);

  // The second half has a real library and leaves out one pointer at a time. These calls are
  // turned away before an operation starts, so they return 0 and the host hears nothing.
  FakeClock clock;
  TestHost host;
  host.Register();
  EXPECT_EQ(SKXDLLSerKasOperacja(host.Library(), 1, nullptr, buf, -1, 0), 0);
  EXPECT_EQ(SKXDLLSerKasOperacja(host.Library(), 1, &session, nullptr, -1, 0), 0);
  EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(host.Library(), 1, nullptr, &a, &a), 0);
  SKXDLLSerKasPodtrzymajSesje(host.Library(), nullptr, buf, 0, 0);
  SKXDLLSerKasPodtrzymajSesje(host.Library(), &session, nullptr, 0, 0);
  EXPECT_TRUE(host.lines.empty());
}

}  // namespace
