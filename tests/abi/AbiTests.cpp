// The built library loaded through its real export table, as the host loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "support/ExampleStore.h"
#include "support/ExpectedTables.h"
#include "support/Golden.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

#if defined(_WIN32)
#include <float.h>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

// Loads the built library once per process, resolves its exports into a table of function
// pointers, and drives them the way a host program would. The fixture Abi stops a test before its
// body when loading or resolving failed, so the bodies may call through X() without checks. The
// first tests call exports directly with prefilled buffers to see exactly which bytes are written;
// the later ones go through a TestHost, which must call Register before Operation. AbiConnection
// adds a temporary directory where the library and a separately running simulator exchange files,
// and the results are compared with golden files.
std::string LibraryPath() { return BuildTreePath(RG_LIBRARY_PATH); }

// The module is never unloaded, so the pointers in x stay valid until the process ends.
struct Loaded {
  void* module = nullptr;
  SkxExports x;
  bool complete = false;
  Loaded() {
#if defined(_WIN32)
    module = reinterpret_cast<void*>(LoadLibraryA(LibraryPath().c_str()));
    auto lookup = [](void* m, const char* name) {
      return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(m), name));
    };
#else
    // RTLD_NOW binds undefined symbols at once, so a missing one fails the load instead of a later
    // call. RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
    // afterwards.
    module = dlopen(LibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    auto lookup = [](void* m, const char* name) { return dlsym(m, name); };
#endif
    // A null handle must not reach the lookup: with glibc it equals RTLD_DEFAULT, and dlsym would
    // then search the test program itself.
    if (module) complete = x.Resolve(lookup, module);
  }
};

// The static is built on first use, inside the first SetUp, so a failed load shows up as a failed
// assertion with the path.
Loaded& Library() {
  static Loaded loaded;
  return loaded;
}

struct Abi : ::testing::Test {
  void SetUp() override {
    ASSERT_NE(Library().module, nullptr) << LibraryPath();
    ASSERT_TRUE(Library().complete);
  }
  const SkxExports& X() { return Library().x; }
};

TEST_F(Abi, TypeAndProperties) {
  EXPECT_EQ(X().TypBiblioteki(), 1);
  for (const ExpectedProperty& p : kExpectedProperties) {
    // One byte longer than the size the library may fill; the extra byte keeps 0x7E and reveals a
    // write past the end.
    char buf[SKX_TEXT_SIZE + 1];
    std::memset(buf, 0x7E, sizeof buf);
    X().Wlasciwosci(buf, p.id);
    EXPECT_EQ(std::string(buf), p.text) << p.id;
    // Starts at the terminator, so the whole remainder of the field must be zeroed, not just one
    // byte after the text.
    for (size_t i = std::strlen(p.text); i < SKX_TEXT_SIZE; ++i) ASSERT_EQ(buf[i], 0) << p.id;
    EXPECT_EQ(buf[SKX_TEXT_SIZE], 0x7E);
  }
}

TEST_F(Abi, EveryParameterOfTheTable) {
  int listed = 0;
  // The scan covers 10 groups by 23 indexes, 230 calls, so pairs without a table entry are checked
  // too: they must give type 0, empty texts and flags 0.
  for (int group = 99; group <= 108; ++group) {
    for (int index = -1; index <= 21; ++index) {
      char name[SKX_TEXT_SIZE], caption[SKX_TEXT_SIZE], def[SKX_TEXT_SIZE], min[SKX_TEXT_SIZE], max[SKX_TEXT_SIZE];
      // No terminator is left in the buffers, so the library has to write each of them even for a
      // parameter it doesn't have.
      for (char* b : {name, caption, def, min, max}) std::memset(b, 0x41, SKX_TEXT_SIZE);
      int flags = -5;
      int type = X().Parametr(group, index, name, caption, def, min, max, &flags);
      const ExpectedParameter* e = FindExpectedParameter(group, index);
      if (!e) {
        EXPECT_EQ(type, 0) << group << "," << index;
        for (char* b : {name, caption, def, min, max}) EXPECT_STREQ(b, "") << group << "," << index;
        EXPECT_EQ(flags, 0);
        continue;
      }
      ++listed;
      EXPECT_EQ(type, e->type) << group << "," << index;
      EXPECT_STREQ(name, e->key) << group << "," << index;
      EXPECT_STREQ(caption, e->caption) << group << "," << index;
      EXPECT_STREQ(def, e->def) << group << "," << index;
      EXPECT_STREQ(min, e->min) << group << "," << index;
      EXPECT_STREQ(max, e->max) << group << "," << index;
      EXPECT_EQ(flags, e->flags) << group << "," << index;
    }
  }
  // Catches a table row that the scan never reached, for example one with a group outside 99 to
  // 108.
  EXPECT_EQ(listed, static_cast<int>(std::size(kExpectedParameters)));
  char name[SKX_TEXT_SIZE];
  // Output pointers may be null: the type and the one requested text still come back.
  EXPECT_EQ(X().Parametr(101, 2, name, nullptr, nullptr, nullptr, nullptr, nullptr), 4);
  EXPECT_STREQ(name, "NorvadoSMTimeout");
}

TEST_F(Abi, ChoiceCaptionsAndWindows) {
  for (const ExpectedChoiceList& c : kExpectedChoiceLists) {
    // Goes one step beyond both ends: with 3 captions i runs from -1 to 3, and -1 and 3 must give
    // 0 and an empty text.
    for (int i = -1; i <= static_cast<int>(c.captions.size()); ++i) {
      std::string expected = i >= 0 && i < static_cast<int>(c.captions.size()) ? c.captions[i] : "";
      char buf[SKX_TEXT_SIZE];
      std::memset(buf, 0x41, sizeof buf);
      // Allows the library to leave the buffer untouched when there is no caption.
      buf[0] = 0;
      // The key is padded with blanks to check that the lookup ignores them.
      int r = X().TekstListyParametru((" " + std::string(c.key) + " ").c_str(), i, buf);
      EXPECT_EQ(r, expected.empty() ? 0 : 1) << c.key << " " << i;
      EXPECT_EQ(std::string(buf), expected) << c.key << " " << i;
    }
  }
  for (const ExpectedWindow& w : kExpectedWindows) {
    char buf[SKX_TEXT_SIZE];
    std::memset(buf, 0x41, sizeof buf);
    EXPECT_EQ(X().OpisOkna(buf, w.window), w.caption[0] ? 1 : 0) << w.window;
    EXPECT_STREQ(buf, w.caption) << w.window;
  }
}

TEST_F(Abi, BusySessionThroughTheLoadedLibrary) {
  TestHost host(X());
  host.Register();
  char buf[SKX_TEXT_SIZE];
  std::memset(buf, 'q', sizeof buf);
  // Copies "S" with its terminator, so buf[2] is the first byte that must still be 'q' after the
  // call.
  std::memcpy(buf, "S", 2);
  int session = 1;
  EXPECT_EQ(X().Operacja(host.Library(), host.regId, &session, buf, -1, 0), 1);
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_EQ(host.lines[0].text, "Oczekiwanie na zamknięcie sesji 'S'");
  EXPECT_EQ(buf[2], 'q');
  EXPECT_EQ(host.badContextCalls, 0);
}

TEST_F(Abi, AnUnservedOperationEndsInErrorLines) {
  TestHost host(X());
  host.Register();
  std::string text = "t";
  EXPECT_EQ(host.Operation(-8, 0, 0, &text), 0);
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].kind, 2);
  EXPECT_EQ(host.lines[0].text, "Podczas wykonywania operacji 'operacja [-8]' wystąpił błąd:");
  EXPECT_EQ(host.lines[1].text, "Urządzenie nie obsługuje zleconego typu operacji");
  EXPECT_EQ(text, "t");
  EXPECT_EQ(host.registerInfoCalls, 1);
  EXPECT_EQ(host.badContextCalls, 0);
}

TEST_F(Abi, UnknownCallbackCodesAndNullHandles) {
  TestHost host(X());
  host.Register();
  // The function has the wrong signature for a callback, so it must not be called. The operation
  // below still has to give the same two lines as in the previous test.
  for (int code : {7, 26, 40, -1, 0}) X().RejestrujCallback(host.Library(), reinterpret_cast<void*>(&Abi::SetUpTestSuite), code);
  X().ZwolnijBiblioteke(nullptr);
  char buf[SKX_TEXT_SIZE] = "x";
  int session = 0;
  EXPECT_EQ(X().Operacja(nullptr, 1, &session, buf, -1, 0), 0);
  X().NazwaZasobuDzielonego(nullptr, 1, buf);
  EXPECT_EQ(buf[0], 0);
  std::string text;
  host.Operation(-8, 0, 0, &text);
  EXPECT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.badContextCalls, 0);
}

// The connection test with real time, against the simulator running as a program of its own.
struct AbiConnection : Abi {
  // Belongs to the fixture, so the files outlive the simulator and host inside Run and can be
  // checked after it returns.
  TempDir tmp;
  // Runs operation -1 against a simulator on SP01 and returns the screen texts. The operation must
  // return 0 and leave its text alone whether or not the register answers. It uses EXPECT because
  // ASSERT needs a void function.
  std::vector<std::string> Run(const std::vector<std::string>& simArgs, const char* timeout) {
    SimProcess sim(RG_SIM_PATH, tmp.Path("SP01"), simArgs);
    EXPECT_TRUE(sim.Started());
    TestHost host(X());
    host.params["NorvadoSMPath"] = tmp.Win();
    host.params["NorvadoSMTimeout"] = timeout;
    host.number = 1;
    host.Register();
    std::string text = "x";
    EXPECT_EQ(host.Operation(-1, 0, 0, &text), 0);
    EXPECT_EQ(text, "x");
    EXPECT_EQ(host.badContextCalls, 0);
    return host.ScreenTexts();
  }
};

TEST_F(AbiConnection, AgainstTheSimulatorProgram) {
  std::vector<std::string> screen = Run({}, "10");
  // Guards the unsigned size() - 2 below, which would wrap around on a shorter list.
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[screen.size() - 2], "Połączenie nawiązane.");
  EXPECT_EQ(screen.back(), "Kasa odpowiada\x01OK");
  EXPECT_FALSE(tmp.Exists("SP01\\request5.txt"));
  EXPECT_FALSE(tmp.Exists("SP01\\privil2.txt"));
}

TEST_F(AbiConnection, TimesOutWithRealTime) {
  std::vector<std::string> screen = Run({"--no-answer"}, "2");
  ASSERT_GE(screen.size(), 2u);
  EXPECT_EQ(screen.back(), "Kasa nie odpowiada!");
  // With no answer the request stays in the directory, whereas after a successful test it is gone.
  EXPECT_TRUE(tmp.Exists("SP01\\request5.txt"));
}

// The export of the example store with real time; the register files equal the goldens of the
// scenario tests.
TEST_F(AbiConnection, ExportOfTheExampleStore) {
  platform::ForceDirectories(tmp.Path("host"));
  tmp.Write("host\\kasa.exp", ReadSource("examples/kasa.exp"));
  SimProcess sim(RG_SIM_PATH, tmp.Path("kasy\\SP01"));
  ASSERT_TRUE(sim.Started());
  TestHost host(X());
  ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  host.params["NorvadoSMTimeout"] = "10";
  host.Register();
  EXPECT_EQ(host.Operation(-2), 0);
  EXPECT_EQ(host.saves, std::vector<int>{16});
  for (const char* name : {"item2.txt", "group2.txt", "unit2.txt", "tax2.txt", "paym2.txt"})
    EXPECT_TRUE(tmp.Read(std::string("kasy\\SP01\\") + name) == ReadSource(std::string("tests/norvado/golden/full/") + name))
        << name;
  EXPECT_TRUE(tmp.Read("host\\wynik.exp") == ReadSource("tests/norvado/golden/full/wynik.exp"));
  EXPECT_EQ(host.badContextCalls, 0);
}

// The sales import of the example journal with real time, against the simulator program; the
// host's files equal the goldens of the scenario tests.
TEST_F(AbiConnection, SalesImportOfTheExampleJournal) {
  platform::ForceDirectories(tmp.Path("host"));
  SimProcess sim(RG_SIM_PATH, tmp.Path("kasy\\SP01"),
                 {"--journal", SourcePath("examples/journal.txt"), "--money", SourcePath("examples/money2.txt"),
                  "--seen", tmp.Path("seen")});
  ASSERT_TRUE(sim.Started());
  TestHost host(X());
  ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  host.params["NorvadoSMTimeout"] = "10";
  host.Register();
  EXPECT_EQ(host.Operation(-3), 0);
  // Must be fatal, since the loop indexes imports 0 to 2, matched with day1.imp to day3.imp.
  ASSERT_EQ(host.imports.size(), 3u);
  for (int day = 0; day < 3; ++day)
    EXPECT_TRUE(Masked(host.imports[day]) ==
                ReadSource("tests/norvado/golden/sales/day" + std::to_string(day + 1) + ".imp"))
        << day;
  for (const char* name : {"arch_s.imp", "arch_m.imp", "arch1.imp"})
    EXPECT_TRUE(Masked(tmp.Read(std::string("host\\") + name)) == ReadSource(std::string("tests/norvado/golden/sales/") + name))
        << name;
  EXPECT_EQ(tmp.Read("host\\nv2imptm.dat"), "20240307 0000\r\n");
  // Read from the directory given by --seen, because the request itself is gone from SP01 by now.
  EXPECT_EQ(tmp.Read("seen\\request0.txt"), "20240301 0000");
  for (const char* name : {"sales2.txt", "money2.txt", "request0.txt", "request2.txt"})
    EXPECT_FALSE(tmp.Exists(std::string("kasy\\SP01\\") + name)) << name;
  EXPECT_EQ(host.badContextCalls, 0);
}

// One receipt of the example journal with real time, against the simulator program; paragon.imp
// equals the golden of the scenario tests.
TEST_F(AbiConnection, ReceiptImportOfTheExampleJournal) {
  platform::ForceDirectories(tmp.Path("host"));
  SimProcess sim(RG_SIM_PATH, tmp.Path("kasy\\SP01"),
                 {"--journal", SourcePath("examples/journal.txt"), "--seen", tmp.Path("seen")});
  ASSERT_TRUE(sim.Started());
  TestHost host(X());
  ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  host.params["NorvadoSMTimeout"] = "10";
  host.params["NorvadoSMNrParagonu"] = "102";
  host.params["NorvadoSMNrKlienta"] = "0";
  host.Register();
  EXPECT_EQ(host.Operation(-4), 0);
  EXPECT_EQ(host.saves, std::vector<int>{18});
  EXPECT_TRUE(tmp.Read("host\\paragon.imp") == ReadSource("tests/norvado/golden/receipt/paragon.imp"));
  EXPECT_TRUE(Masked(tmp.Read("host\\archpar.imp")) == ReadSource("tests/norvado/golden/receipt/archpar.imp"));
  // Receipt number 102 is padded with zeros to five digits in the request.
  EXPECT_EQ(tmp.Read("seen\\request4.txt"), "00102");
  EXPECT_TRUE(tmp.Exists("kasy\\SP01\\trxxxxx.arc"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\tr00102.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request4.txt"));
  EXPECT_EQ(host.badContextCalls, 0);
}

#if defined(_WIN32)
// A host that runs with floating-point exceptions unmasked (as Delphi programs do) gets its
// settings back, and a number past the range of the file does not trap inside the driver.
TEST_F(AbiConnection, TheHostsFloatingPointSettingsAreKept) {
  // A set bit masks an exception, so invalid operation, division by zero and overflow are left to
  // trap.
  const unsigned host = _EM_DENORMAL | _EM_UNDERFLOW | _EM_INEXACT;
  const unsigned saved = _control87(0, 0);
  _control87(host, _MCW_EM);
  platform::ForceDirectories(tmp.Path("host"));
  // 10 to the power 6000, above the largest double (about 1.8e308) and the largest 80-bit extended
  // value (about 1.2e4932).
  std::string huge = "1" + std::string(6000, '0');
  tmp.Write("host\\kasa.exp", "VAT;23\r\nJM;1;0;szt.\r\nASS;1;A\r\nPLU;1;0;123;A;" + huge + ";0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  TestHost h(X());
  ConfigureExampleExport(h, tmp.Path("kasy"), tmp.Path("host\\"));
  h.params["NorvadoSMTestOnline"] = "0";
  h.params["NorvadoSMCzyEuro"] = "0";
  h.Register();
  int result = h.Operation(-2);
  // Read straight after the operation and before the restore, or it would show the test's own
  // settings. The restore precedes the checks so that they run with the original mask.
  const unsigned after = _control87(0, 0) & _MCW_EM;
  _control87(saved, _MCW_EM);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(after, host & _MCW_EM);
  EXPECT_EQ(h.saves.size(), 1u);
}
#endif

}  // namespace
