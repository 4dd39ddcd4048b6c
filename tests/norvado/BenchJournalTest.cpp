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
  // Each day carries the receipts of its own date, and every receipt goes once.
  EXPECT_NE(host.imports[0].find("[Paragon nr 1]\r\nTRN;1;1;"), std::string::npos);
  size_t receipts = 0;
  for (const std::string& day : host.imports) {
    const size_t at = day.find("DATA_SPRZEDAZY;");
    ASSERT_NE(at, std::string::npos);
    const std::string date = day.substr(at + 15, 8);
    for (size_t p = day.find("\r\nTRN;"); p != std::string::npos; p = day.find("\r\nTRN;", p + 1), ++receipts) {
      const size_t end = day.find("\r\n", p + 2);
      EXPECT_EQ(day.substr(end - 17, 8), date);
    }
  }
  size_t headers = 0;
  for (const std::string& record : sim.journal) headers += record[0] == 'T';
  EXPECT_EQ(receipts, headers);
}
