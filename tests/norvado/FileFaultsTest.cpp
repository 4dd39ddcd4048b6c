// Every file step of a full goods export failed once, in turn: each run must end with an error
// line and never look like a success.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

const char* StepName(platform::FileStep s) {
  switch (s) {
    case platform::FileStep::Open: return "open";
    case platform::FileStep::Read: return "read";
    case platform::FileStep::Write: return "write";
    case platform::FileStep::Rename: return "rename";
    case platform::FileStep::Delete: return "delete";
    case platform::FileStep::MakeDirectory: return "mkdir";
    case platform::FileStep::Close: return "close";
    case platform::FileStep::Query: return "query";
  }
  return "?";
}

// Counts the driver's file steps and fails the one numbered failAt (from 1; 0 fails none). The
// register's own steps are not the driver's and are never counted.
struct NthStepFails : platform::FileFaults {
  NthStepFails() : previous(platform::SetFileFaults(this)) {}
  ~NthStepFails() override { platform::SetFileFaults(previous); }
  bool Fails(platform::FileStep step, const std::string& path) override {
    if (paused) return false;
    ++count;
    if (count == failAt) failed = std::string(StepName(step)) + " " + path.substr(path.find_last_of("\\/") + 1);
    return count == failAt;
  }
  platform::FileFaults* previous;
  int failAt = 0, count = 0;
  bool paused = true;
  std::string failed;
};

struct Outcome {
  bool errorLine = false;
  bool saved = false;
};

Outcome ExportFailingStep(bool customers, int n, int* steps = nullptr) {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  if (customers) host.params["NorvadoSMKontrahenci"] = "1";
  host.Register();
  platform::ForceDirectories(tmp.Path("host"));
  platform::ForceDirectories(tmp.Path("kasy\\SP01"));
  tmp.Write("host\\kasa.exp", ReadSource("examples/kasa.exp"));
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
  if (std::getenv("RG_SHOW_STEPS")) std::printf("%3d %-40s error %d saved %d\n", n, faults.failed.c_str(), o.errorLine, o.saved);
  if (n > 0 && !o.errorLine) ADD_FAILURE() << "step " << n << " (" << faults.failed << ") failed without an error line";
  if (n > 0 && o.saved) ADD_FAILURE() << "step " << n << " (" << faults.failed << ") failed and the result went to the host";
  return o;
}

TEST(FileFaults, EveryStepOfAFullGoodsExportFailedOnce) {
  for (bool customers : {false, true}) {
    SCOPED_TRACE(customers ? "with the loyalty-card customers" : "goods");
    int steps = 0;
    const Outcome clean = ExportFailingStep(customers, 0, &steps);
    ASSERT_FALSE(clean.errorLine);
    ASSERT_TRUE(clean.saved);
    ASSERT_GT(steps, 20);
    for (int n = 1; n <= steps; ++n) ExportFailingStep(customers, n);
  }
}

}  // namespace
