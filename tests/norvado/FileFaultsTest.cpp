// Every file step of a goods export failed once, in turn: each run must end with an error line,
// never look like a success, leave the host no half result and lose no goods records that the
// register has not taken yet.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"

namespace {

enum class Kind { Goods, Customers, Incremental };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Goods: return "goods";
    case Kind::Customers: return "with the loyalty-card customers";
    case Kind::Incremental: return "incremental, with records the register has not taken";
  }
  return "?";
}

struct Outcome {
  bool waitAsksAgain = false;  // the failed step was a look at a request being waited for
  bool errorLine = false;
  bool saved = false;
  std::string wynik;  // the host's result file afterwards
  std::string item2;  // the register's goods file after one more export without faults
};

const char kUntaken[] = "nie odebrane\r\n";
const char kOldResult[] = "poprzedni wynik\r\n";
const char kAbsent[] = "(no file)";

Outcome ExportFailingStep(Kind kind, int n, int* steps = nullptr) {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  if (kind == Kind::Customers) host.params["NorvadoSMKontrahenci"] = "1";
  if (kind == Kind::Incremental) host.params["RodzajTransmisji"] = "1";
  host.Register();
  platform::ForceDirectories(tmp.Path("host"));
  platform::ForceDirectories(tmp.Path("kasy\\SP01"));
  tmp.Write("host\\kasa.exp", ReadSource("examples/kasa.exp"));
  tmp.Write("host\\wynik.exp", kOldResult);
  if (kind == Kind::Incremental) tmp.Write("kasy\\SP01\\item2.txt", kUntaken);
  RegisterSim sim(tmp.Path("kasy\\SP01"));
  sim.customers = std::string(6, ' ').replace(5, 1, "1") + std::string(258, ' ') + "1234" + std::string(382, ' ') + "\r\n";
  sim.Poll();
  NthStepFails faults;
  faults.failAt = n;
  clock.onSleep = [&] {
    faults.paused = true;
    sim.Poll();
    faults.paused = false;
  };
  faults.paused = false;
  host.Operation(-2);
  faults.paused = true;
  if (steps) *steps = faults.count;
  Outcome o;
  for (const HostLine& l : host.lines) o.errorLine = o.errorLine || l.kind == 2;
  o.saved = !host.saves.empty();
  o.wynik = tmp.Exists("host\\wynik.exp") ? tmp.Read("host\\wynik.exp") : kAbsent;
  if (kind == Kind::Incremental) {
    host.ClearRecords();
    tmp.Write("host\\kasa.exp", ReadSource("examples/kasa.exp"));
    host.Operation(-2);
    o.item2 = tmp.Read("kasy\\SP01\\item2.txt");
  }
  if (std::getenv("RG_SHOW_STEPS")) std::printf("%3d %-40s error %d saved %d\n", n, faults.failed.c_str(), o.errorLine, o.saved);
  // A wait that cannot tell whether the register took its request asks again at the next poll.
  o.waitAsksAgain = faults.failed.rfind("query request", 0) == 0;
  if (o.waitAsksAgain) return o;
  if (n > 0 && !o.errorLine) ADD_FAILURE() << "step " << n << " (" << faults.failed << ") failed without an error line";
  if (n > 0 && o.saved) ADD_FAILURE() << "step " << n << " (" << faults.failed << ") failed and the result went to the host";
  return o;
}

TEST(FileFaults, EveryStepOfAGoodsExportFailedOnce) {
  for (Kind kind : {Kind::Goods, Kind::Customers, Kind::Incremental}) {
    SCOPED_TRACE(KindName(kind));
    int steps = 0;
    const Outcome clean = ExportFailingStep(kind, 0, &steps);
    ASSERT_FALSE(clean.errorLine);
    ASSERT_TRUE(clean.saved);
    ASSERT_NE(clean.wynik, kOldResult);
    ASSERT_GT(steps, 20);
    const std::string added = kind == Kind::Incremental ? clean.item2.substr(clean.item2.find(kUntaken) + sizeof kUntaken - 1) : "";
    if (kind == Kind::Incremental) {
      // The clean run and the one after it each add the same records.
      ASSERT_EQ(clean.item2.size(), sizeof kUntaken - 1 + added.size());
      ASSERT_EQ(added.size() % 2, 0u);
      ASSERT_EQ(added.substr(0, added.size() / 2), added.substr(added.size() / 2));
    }
    for (int n = 1; n <= steps; ++n) {
      const Outcome o = ExportFailingStep(kind, n);
      if (o.waitAsksAgain) {
        EXPECT_FALSE(o.errorLine) << "step " << n;
        EXPECT_TRUE(o.saved && o.wynik == clean.wynik) << "step " << n;
      }
      // The host finds no result, its old one or the whole new one, never a part.
      EXPECT_TRUE(o.wynik == kAbsent || o.wynik == kOldResult || o.wynik == clean.wynik) << "step " << n;
      if (kind == Kind::Incremental) {
        // What the register had not taken survives the fault and goes out with the next export;
        // the records of a failed export may go out once more, never in part.
        const std::string once = kUntaken + added.substr(0, added.size() / 2);
        EXPECT_TRUE(o.item2 == once || o.item2 == clean.item2) << "step " << n << ": " << o.item2.size() << " bytes";
      }
    }
  }
}

}  // namespace
