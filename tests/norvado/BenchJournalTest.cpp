// The sales benchmark's journal through the import: its kasa.imp files are pinned by their digest,
// which the benchmark checks its own files against.
#include <gtest/gtest.h>

#include "bench/BenchJournal.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

TEST(BenchJournal, TheImportWritesThePinnedFiles) {
  TempDir tmp;
  const std::string sp = tmp.Path("kasy\\SP01");
  platform::ForceDirectories(sp);
  platform::ForceDirectories(tmp.Path("host"));
  FakeClock clock;
  RegisterSim sim(sp);
  sim.journal = bench::MakeJournal(bench::kPinnedLines);
  sim.money = bench::MoneyFile();
  sim.Poll();
  clock.onSleep = [&] { sim.Poll(); };
  TestHost host;
  host.keepLines = false;
  bench::ConfigureImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  host.Register();
  host.Operation(-3);
  ASSERT_EQ(host.imports.size(), 30u);
  bench::Digest digest;
  for (const std::string& day : host.imports) digest.Add(day);
  EXPECT_EQ(digest.Hex(), bench::kPinnedDigest);
  // The receipts of the whole journal go with the first day.
  EXPECT_NE(host.imports[0].find("[Paragon nr 1]\r\nTRN;1;1;"), std::string::npos);
  EXPECT_EQ(host.imports[1].find("[Paragon nr"), std::string::npos);
}
