// The pay-ins and pay-outs taken from the records the sales analysis kept give what reading the
// sales file again gives: the same day buffers, the same progress lines, the same errors.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/SalesJournal.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

using sales::Moment;

struct Outcome {
  std::vector<std::string> lines;  // the host's lines from the first pay-in line on, "~" before a rewrite
  std::vector<std::string> days;   // per day buffer: its date, pay-ins and pay-outs
  std::string error;
};

// The analyses of records; afterSales: the pay-ins after the sales analysis, as the import runs
// them, else alone, reading the file.
Outcome Analyse(const std::vector<std::string>& records, bool afterSales) {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  host.params["NorvadoSMPath"] = tmp.Win();
  host.number = 1;
  host.directory = tmp.Path("host\\");
  host.Register();
  platform::ForceDirectories(tmp.Path("host"));
  platform::ForceDirectories(tmp.Path("SP01"));
  std::string text;
  for (const std::string& r : records) text += r + "\r\n";
  tmp.Write("SP01\\sales2.txt", text);
  auto a = std::make_unique<RGNorvadoAction>(static_cast<TRGLibrary*>(host.Library()), host.regId);
  a->KatalogSP = tmp.Path("SP01\\");
  Outcome o;
  size_t from = 0;
  try {
    if (afterSales) a->AnalizaSprzedazy();
    from = host.lines.size();
    a->AnalizaWplat();
  } catch (const std::exception& e) {
    o.error = e.what();
  }
  for (size_t i = from; i < host.lines.size(); ++i)
    o.lines.push_back((host.lines[i].replace ? "~" : "") + host.lines[i].text);
  for (const auto& d : a->BuforyDni)
    o.days.push_back(d->DataSprzedazy.ToString(13) + " " + std::to_string(static_cast<double>(d->PayIn)) + " " +
                     std::to_string(static_cast<double>(d->PayOut)));
  return o;
}

TEST(PayIns, KeptRecordsGiveWhatTheFileGives) {
  const Moment a{2024, 3, 4, 9, 15}, a2{2024, 3, 4, 18, 30}, b{2024, 3, 5, 10, 0}, c{2024, 3, 7, 8, 0};
  std::string shortPayIn = sales::P(b, 0, 700, 10000, 2, false).substr(0, 40);  // cut inside its amount
  std::string badAmount = sales::P(c, 0, 700, 10000, 2, false);
  badAmount.replace(27, 2, "x7");
  const std::vector<std::vector<std::string>> journals = {
      {sales::T(a, 1, 1, 0), sales::S(a, 5, 1000, 100, 100), sales::P(a, 0, 100, 10000, 0, false),
       sales::P(a, 0, 0, 10000, 0, true), sales::P(a2, 0, 5000, 10000, 2, false), sales::P(a2, 0, 300, 10000, 1, false),
       sales::S(b, 6, 2000, 250, 200), sales::P(b, 0, 12345, 10000, 2, false), sales::F(b),
       sales::P(c, 0, 99, 10000, 1, false), sales::P(c, 0, 1, 10000, 2, true)},
      // pay-ins alone, on days without sales
      {sales::P(a, 0, 100, 10000, 2, false), sales::P(b, 0, 200, 10000, 1, false), sales::P(b, 0, 300, 10000, 2, false)},
      {sales::S(a, 5, 1000, 100, 100), shortPayIn, sales::P(c, 0, 5, 10000, 2, false)},
      {sales::S(a, 5, 1000, 100, 100), sales::P(b, 0, 5, 10000, 2, false), badAmount},
      {sales::S(a, 5, 1000, 100, 100)},
  };
  for (size_t j = 0; j < journals.size(); ++j) {
    SCOPED_TRACE(j);
    const Outcome kept = Analyse(journals[j], true), again = Analyse(journals[j], false);
    EXPECT_EQ(kept.lines, again.lines);
    EXPECT_EQ(kept.error, again.error);
    // Alone, the pay-ins open only the days they have; after the sales the days of the sales
    // come first.
    std::vector<std::string> keptPayInDays;
    for (const std::string& d : kept.days)
      if (d.find(" 0.000000 0.000000") == std::string::npos) keptPayInDays.push_back(d);
    std::vector<std::string> readPayInDays;
    for (const std::string& d : again.days)
      if (d.find(" 0.000000 0.000000") == std::string::npos) readPayInDays.push_back(d);
    EXPECT_EQ(keptPayInDays, readPayInDays);
  }
  EXPECT_FALSE(Analyse(journals[3], true).error.empty()) << "the bad amount is found";
  int days = 0;
  for (const std::string& l : Analyse(journals[0], true).lines) days += l.rfind("Wpłaty/wypłaty ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(days, 3) << "a line for each day with a pay-in or pay-out record";
}

}  // namespace
