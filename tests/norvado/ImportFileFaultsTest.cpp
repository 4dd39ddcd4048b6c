// Every file step of the sales import (three days with their detailed receipts) and of the receipt
// import failed once, in turn. Each run must end with an error line or with the result of a run
// without faults; the host gets only whole files of the right day; its directory holds, under
// each final name, the old whole file or a new whole one; and the stored date of the last import
// never passes the last day the host took. A clean import follows each: over the two, every
// record of the journal reaches the host exactly once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/ExampleJournal.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/Golden.h"
#include "support/HostTaken.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"

namespace {

const char kDateKey[] = "RG_NorvadoSM_NorvadoSMDataImportu";
const char kFirstDate[] = "20240301 0000";

enum class Kind {
  Sales,         // -3, the date of the last import in the own parameter
  SalesDateFile, // -3, the date only in nv2imptm.dat
  Receipt,       // -4, receipt 102
  Customer,      // -4, the transactions of customer 5
};
const Kind kKinds[] = {Kind::Sales, Kind::SalesDateFile, Kind::Receipt, Kind::Customer};

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Sales: return "sales";
    case Kind::SalesDateFile: return "sales, date in the file";
    case Kind::Receipt: return "receipt 102";
    case Kind::Customer: return "customer 5";
  }
  return "?";
}
bool IsSales(Kind k) { return k == Kind::Sales || k == Kind::SalesDateFile; }

// The host's directory before each run: what earlier imports left.
const std::map<std::string, std::string> kOldFiles = {
    {"kasa.imp", "[TOWAROWE]\r\nPLU;1;;1000;100\r\n"}, {"paragon.imp", "PAR;000001;;1000;100;0;0;20240229000000000;9;\r\n"},
    {"arch1.imp", "stare arch1\r\n"},                    {"arch_s.imp", "stare arch_s\r\n"},
    {"arch_m.imp", "stare arch_m\r\n"},                  {"archpar.imp", "stare archpar\r\n"},
};

// An archive grows by whole entries: a run's entry starts at every per-th marker.
struct ArchiveEntries {
  const char* name;
  const char* marker;
  int per;
};
const ArchiveEntries kArchives[] = {
    {"arch_s.imp", "\r\n------------ [Request0.txt:", 1},
    {"arch_m.imp", "\r\n------------ [IMPORT WYKONANY DNIA:", 1},
    {"arch1.imp", "\r\n------------ [IMPORT WYKONANY DNIA:", 1},
    // the register's answer and the receipt made of it
    {"archpar.imp", "\r\n------------ [IMPORT WYKONANY DNIA:", 2},
};

struct ImportRun {
  std::vector<HostLine> lines;
  std::vector<std::string> copies;  // what the host read at each callback 17 or 18, masked
  std::map<std::string, std::string> files;  // the host's directory afterwards, masked
  std::string ownDate;              // the own parameter afterwards
  size_t ownParamSaves = 0;
  int steps = 0;
  std::string failed;
  bool ErrorLine() const {
    for (const HostLine& l : lines)
      if (l.kind == 2) return true;
    return false;
  }
  std::string Text() const {
    std::string t;
    for (const HostLine& l : lines) t += std::to_string(l.kind) + " " + l.text + "\n";
    return t;
  }
};

// "yyyymmdd hhnn" of the KASPAR line of the date, "" without one.
std::string DateOf(const std::string& kasaImp) {
  const std::string key = std::string("KASPAR;") + kDateKey + ";";
  const size_t at = kasaImp.find(key);
  return at == std::string::npos ? "" : kasaImp.substr(at + key.size(), 13);
}

// One import with the failAt-th file step of the driver failed (0: none); with onlyName the
// failAt-th step of onlyStep on a file whose name starts so. With again, a clean import follows
// in the same directories, the host keeping the date of the last day it took.
ImportRun RunImport(Kind kind, int failAt, const std::string& onlyName = "", platform::FileStep onlyStep = {},
                    ImportRun* again = nullptr) {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
  host.params["NorvadoSMParagony"] = "2";
  host.params["NorvadoSMWersja"] = "0";  // the older software: its customers are asked too
  if (kind == Kind::SalesDateFile) host.params[kDateKey] = "";
  host.params["NorvadoSMNrParagonu"] = kind == Kind::Receipt ? "102" : "0";
  host.params["NorvadoSMNrKlienta"] = kind == Kind::Customer ? "5" : "0";
  host.Register();
  platform::ForceDirectories(tmp.Path("host"));
  platform::ForceDirectories(tmp.Path("kasy\\SP01"));
  for (const auto& [name, bytes] : kOldFiles) tmp.Write("host\\" + name, bytes);
  if (kind == Kind::SalesDateFile) tmp.Write("host\\nv2imptm.dat", std::string(kFirstDate) + "\r\n");
  RegisterSim sim(tmp.Path("kasy\\SP01"));
  sim.journal = ExampleJournal();
  sim.money = ExampleMoney();
  sim.customers = sales::CustomerRecord(5, "00001234") + sales::CustomerRecord(9, "777");
  sim.Poll();

  NthStepFails faults;
  faults.failAt = failAt;
  faults.onlyName = onlyName;
  faults.onlyStep = onlyStep;
  clock.onSleep = [&] {
    faults.paused = true;
    sim.Poll();
    faults.paused = false;
  };
  faults.paused = false;
  host.Operation(IsSales(kind) ? opImportSprzedazy : opImportParagonu);
  faults.paused = true;

  const auto record = [&](ImportRun& r) {
    r.lines = host.lines;
    for (const std::string& c : IsSales(kind) ? host.imports : host.receipts) r.copies.push_back(Masked(c));
    for (const std::string& name : tmp.Files("host")) r.files[name] = Masked(tmp.Read("host\\" + name));
    r.ownDate = host.params[kDateKey];
    r.ownParamSaves = host.ownParamSaves.size();
  };
  ImportRun r;
  record(r);
  r.steps = faults.count;
  r.failed = faults.failed;
  if (again) {
    faults.failAt = 0;
    if (kind == Kind::Sales && !host.imports.empty() && !DateOf(host.imports.back()).empty())
      host.params[kDateKey] = DateOf(host.imports.back());
    host.ClearRecords();
    host.Operation(IsSales(kind) ? opImportSprzedazy : opImportParagonu);
    record(*again);
  }
  return r;
}

struct Expected {
  std::vector<std::string> copies;  // what the host must read at each callback, in order
  std::string initialDate;          // nv2imptm.dat before the run, "" when there is none
  ImportRun clean;                       // the run without faults
};

// The three days of the example, each with the detailed receipts of its date: the golden of the
// first day with all receipts, cut where the receipts of the next days begin.
std::vector<std::string> SalesDays() {
  const std::string all = ReadSource("tests/norvado/golden/sales/receipts-full.imp");
  const std::string day1 = ReadSource("tests/norvado/golden/sales/day1.imp");
  const size_t second = all.find("\r\n[Paragon nr 103]"), third = all.find("\r\n[Paragon nr 105]");
  return {all.substr(0, second), ReadSource("tests/norvado/golden/sales/day2.imp") + all.substr(second, third - second),
          ReadSource("tests/norvado/golden/sales/day3.imp") + all.substr(third)};
}

Expected ExpectedFor(Kind kind) {
  Expected e;
  if (IsSales(kind)) {
    e.copies = SalesDays();
  } else {
    e.copies = {ReadSource(kind == Kind::Receipt ? "tests/norvado/golden/receipt/paragon.imp"
                                                 : "tests/norvado/golden/receipt/customer.imp")};
  }
  if (kind == Kind::SalesDateFile) e.initialDate = kFirstDate;
  e.clean = RunImport(kind, 0);
  return e;
}

// A whole state of an archive: the old content and the first k entries of the clean run's.
bool WholeArchive(const ArchiveEntries& a, const std::string& old, const std::string& clean, const std::string& now) {
  if (now == clean) return true;
  if (now.compare(0, old.size(), old) != 0 || clean.compare(0, now.size(), now) != 0) return false;
  if (now.size() == old.size()) return true;
  int seen = 0;
  for (size_t at = clean.find(a.marker, old.size()); at != std::string::npos; at = clean.find(a.marker, at + 1))
    if (seen++ % a.per == 0 && at == now.size()) return true;
  return false;
}

// What is wrong with a run that had one step failed; "" when nothing. survived: it ended without
// an error line and with the result of the clean run.
std::string Judge(Kind kind, const Expected& e, const ImportRun& r, bool& survived) {
  survived = false;
  std::string wrong;
  auto fault = [&wrong](const std::string& what) { wrong += (wrong.empty() ? "" : "; ") + what; };

  if (r.copies.size() > e.copies.size()) fault("the host was called more often than without faults");
  for (size_t i = 0; i < r.copies.size() && i < e.copies.size(); ++i)
    if (r.copies[i] != e.copies[i]) fault("the host read a wrong or half file at callback " + std::to_string(i + 1));

  for (const auto& [name, bytes] : r.files) {
    const auto old = kOldFiles.find(name);
    const bool wasOld = old != kOldFiles.end() && bytes == old->second;
    bool whole = wasOld;
    if (name == "kasa.imp" && IsSales(kind)) {
      for (const std::string& c : e.copies) whole = whole || bytes == c;
    }
    if (name == "paragon.imp" && !IsSales(kind)) whole = whole || bytes == e.copies[0];
    for (const ArchiveEntries& a : kArchives)
      if (name == a.name && e.clean.files.count(name))
        whole = whole || WholeArchive(a, old->second, e.clean.files.at(name), bytes);
    if (name == "nv2imptm.dat") {
      // The date may stay where it was or follow the days the host took, never go beyond them.
      const size_t taken = std::min(r.copies.size(), e.copies.size());
      const std::string limit = taken == 0 ? e.initialDate : DateOf(e.copies[taken - 1]);
      const std::string date = bytes.size() == 15 && bytes.substr(13) == "\r\n" ? bytes.substr(0, 13) : "?";
      whole = date != "?" && (date == e.initialDate || (!IsSales(kind) ? false : date <= limit));
      if (!whole) fault("nv2imptm.dat holds \"" + bytes + "\" after " + std::to_string(r.copies.size()) + " day(s) taken");
      continue;
    }
    if (!whole) fault(kOldFiles.count(name) || name == "kasa.imp" || name == "paragon.imp"
                          ? "no whole file under the name " + name
                          : "left behind: " + name);
  }
  for (const auto& [name, bytes] : kOldFiles)
    if (!r.files.count(name)) fault(name + " is gone");
  if (!e.initialDate.empty() && !r.files.count("nv2imptm.dat")) fault("nv2imptm.dat is gone");
  // The host keeps the date only from the KASPAR line of a day it took: never through a parameter
  // saved on its own.
  if (r.ownParamSaves != 0 || r.ownDate != e.clean.ownDate) fault("the own parameter of the date was saved");

  if (!r.ErrorLine()) {
    survived = r.copies == e.clean.copies && r.files == e.clean.files;
    if (!survived) fault("no error line, and the result is not that of a run without faults");
  }
  return wrong;
}

// What is wrong over a run with a failed step and the clean import after it; "" when nothing.
std::string JudgeAgain(Kind kind, const Expected& e, const ImportRun& first, const ImportRun& again) {
  std::string wrong;
  if (again.ErrorLine()) wrong += "the clean import after it ended with an error; ";
  if (!IsSales(kind)) {
    // A receipt is asked for anew each time: the clean import brings it whole.
    if (again.copies != e.copies) wrong += "the clean import after it did not bring the receipt; ";
    return wrong;
  }
  HostTaken got, want;
  for (const ImportRun* r : {&first, &again})
    for (const std::string& day : r->copies) got.Add(day);
  for (const std::string& day : e.clean.copies) want.Add(day);
  const std::string diff = got.Diff(want);
  if (!diff.empty()) wrong += "over the two imports: " + diff;
  return wrong;
}

void ExpectCleanRun(Kind kind, const Expected& e) {
  ASSERT_FALSE(e.clean.ErrorLine()) << e.clean.Text();
  ASSERT_EQ(e.clean.copies, e.copies) << e.clean.Text();
  if (IsSales(kind)) {
    EXPECT_EQ(e.clean.files.at("nv2imptm.dat"), "20240307 0000\r\n");
  } else {
    EXPECT_EQ(e.clean.files.at("paragon.imp"), e.copies[0]);
  }
  for (const ArchiveEntries& a : kArchives)
    EXPECT_EQ(e.clean.files.at(a.name).compare(0, kOldFiles.at(a.name).size(), kOldFiles.at(a.name)), 0)
        << a.name << " keeps its old content first";
}

const Expected& ExpectedOf(Kind kind) {
  static std::map<Kind, Expected> cache;
  auto it = cache.find(kind);
  if (it == cache.end()) it = cache.emplace(kind, ExpectedFor(kind)).first;
  return it->second;
}

// Steps that once left a half file for the host or lost sales: the n-th step of a kind on a file
// whose name starts so.
TEST(ImportFileFaults, StepsThatOnceLeftHalfFilesOrLostSales) {
  using S = platform::FileStep;
  struct Case {
    Kind kind;
    S step;
    const char* name;
    int nth;
    const char* what;
  } cases[] = {
      {Kind::Sales, S::Write, "kasa.imp", 2, "the first day's records, written under the host's name"},
      {Kind::Sales, S::Close, "arch_s.imp", 1, "the line of the request, archived alone"},
      {Kind::Sales, S::Read, "sales2.txt", 1, "the sales file copied into arch_s.imp"},
      {Kind::Sales, S::Read, "money2.txt", 1, "the money file copied into arch_m.imp"},
      {Kind::Sales, S::Read, "kasa.imp", 2, "the first day copied into arch1.imp"},
      {Kind::Receipt, S::Read, "paragon.imp", 1, "the receipt archived after its answer"},
      {Kind::Customer, S::Read, "sales2.txt", 4, "the customer's sales archived into archpar.imp"},
      {Kind::Receipt, S::Write, "paragon.imp", 2, "the receipt, written under the host's name"},
      {Kind::Sales, S::Write, "nv2imptm.dat", 8, "the last date, written under its own name"},
      {Kind::SalesDateFile, S::Write, "nv2imptm.dat", 8, "the last date, written under its own name"},
      {Kind::SalesDateFile, S::Open, "nv2imptm.dat", 1, "the date read at the start"},
      {Kind::SalesDateFile, S::Read, "nv2imptm.dat", 1, "the date read at the start"},
      {Kind::Sales, S::Open, "request1.txt", 1, "the request for the customers' cards"},
      {Kind::Sales, S::Open, "sales2.txt", 2, "the sales file opened for the receipts"},
      {Kind::Sales, S::Read, "sales2.txt", 2, "the sales file read for the receipts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + ": " + c.what);
    const Expected& e = ExpectedOf(c.kind);
    ExpectCleanRun(c.kind, e);
    ImportRun again;
    const ImportRun r = RunImport(c.kind, c.nth, c.name, c.step, &again);
    ASSERT_FALSE(r.failed.empty()) << "no such step";
    bool survived = false;
    EXPECT_EQ(Judge(c.kind, e, r, survived), "") << r.failed << "\n" << r.Text();
    EXPECT_EQ(JudgeAgain(c.kind, e, r, again), "") << r.failed << "\n" << r.Text() << "then\n" << again.Text();
  }
}

struct Tally {
  int runs = 0, steps = 0, errors = 0, survived = 0;
  std::map<std::string, int> survivors;  // kind and step: how many
};

void JudgeRun(Kind kind, const Expected& e, int n, Tally& t) {
  ImportRun again;
  const ImportRun r = RunImport(kind, n, "", {}, &again);
  bool survived = false;
  std::string wrong = Judge(kind, e, r, survived);
  if (const std::string after = JudgeAgain(kind, e, r, again); !after.empty()) wrong += (wrong.empty() ? "" : "; ") + after;
  ++t.runs;
  ++t.steps;
  if (r.ErrorLine()) ++t.errors;
  if (survived) {
    ++t.survived;
    ++t.survivors[std::string(KindName(kind)) + ": " + r.failed];
  }
  if (std::getenv("RG_SHOW_STEPS"))
    std::printf("%-24s %3d %-28s %-8s host %zu%s%s\n", KindName(kind), n, r.failed.c_str(),
                r.ErrorLine() ? "error" : survived ? "survived" : "WRONG", r.copies.size(), wrong.empty() ? "" : "  ",
                wrong.c_str());
  if (!wrong.empty())
    ADD_FAILURE() << KindName(kind) << ", step " << n << " (" << r.failed << "): " << wrong << "\n"
                  << r.Text() << "then\n" << again.Text();
}

TEST(ImportFileFaults, EveryFileStepOfBothImportsFailedOnce) {
  Tally t;
  for (Kind kind : kKinds) {
    SCOPED_TRACE(KindName(kind));
    const Expected& e = ExpectedOf(kind);
    ++t.runs;
    ExpectCleanRun(kind, e);
    ASSERT_GT(e.clean.steps, 20);
    for (int n = 1; n <= e.clean.steps; ++n) JudgeRun(kind, e, n, t);
  }
  if (std::getenv("RG_SHOW_STEPS")) {
    std::printf("steps failed %d, runs %d, ended with an error line %d, survived %d\n", t.steps, t.runs, t.errors,
                t.survived);
    for (const auto& [step, n] : t.survivors) std::printf("  survived %dx: %s\n", n, step.c_str());
  }
}

}  // namespace
