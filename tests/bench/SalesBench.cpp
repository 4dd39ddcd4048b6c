// Time of the whole sales import (-3, detailed receipts, the newer register software) through the
// exports, against the register simulator in this process, for 100,000 and 1,000,000 journal
// lines, beside a plain copy of the same bytes (sales2.txt and every kasa.imp of the run). The
// clock is the fake one: its Sleep costs nothing, so the throttling pauses of the driver cost no
// real time; the simulator answers on those sleeps and its share of the time is shown.
//
//   rg_sales_bench
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
#else
#include <sys/resource.h>
#endif
#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <new>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/Copy.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

// Every C++ allocation of this program, the driver's included, is counted: the bytes alive now and
// the most since the mark was last set.
namespace {
size_t g_live = 0, g_mark = 0;
constexpr size_t kHead = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);
void* Allocate(size_t n) {
  void* p = std::malloc(n + kHead);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  g_live += n;
  if (g_live > g_mark) g_mark = g_live;
  return static_cast<char*>(p) + kHead;
}
void Release(void* q) {
  if (!q) return;
  void* p = static_cast<char*>(q) - kHead;
  g_live -= *static_cast<size_t*>(p);
  std::free(p);
}
}  // namespace
void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// N records over 30 days from 1 March 2024: receipts of a T line, 1-6 S lines (returns and
// returnable packaging among them) and one or two P lines, with a pay-in or pay-out now and then.
std::vector<std::string> MakeJournal(long long lines) {
  std::vector<std::string> j;
  j.reserve(size_t(lines));
  long long receipt = 0, sale = 0;
  auto now = [&]() -> sales::Moment {
    const long long k = static_cast<long long>(j.size()) * 30 * 720 / lines;  // minutes 8:00-20:00
    return {2024, 3, 1 + int(k / 720), 8 + int(k % 720 / 60), int(k % 60)};
  };
  while (static_cast<long long>(j.size()) < lines) {
    const sales::Moment m = now();
    if (lines - static_cast<long long>(j.size()) < 9 || receipt % 50 == 49) {
      j.push_back(sales::P(m, 0, 10000 + receipt % 5000, 10000, receipt % 2 ? 1 : 2, false));
      ++receipt;
      continue;
    }
    ++receipt;
    j.push_back(sales::T(m, 1, int(receipt), receipt % 10 == 0 ? int(receipt % 500) : 0));
    long long total = 0;
    for (int s = 0, n = 1 + int(receipt * 7 % 6); s < n; ++s, ++sale) {
      const long long idx = sale * 7919 % 50000;  // all 50,000 codes, scattered
      long long code = 1 + idx * 19, qty = 1000 * (1 + sale % 3), price = 99 + idx * 137 % 4900;
      int packaging = 0;
      if (sale % 15 == 7) code = 900001 + sale % 3, price = 50, packaging = 3;
      if (sale % 20 == 3) qty = -qty;
      const long long priceB = sale % 4 == 0 ? price - price / 10 : price;
      j.push_back(sales::S(m, code, qty, price, priceB, packaging));
      total += qty * priceB / 1000;
    }
    if (receipt % 2 && total > 100) {
      j.push_back(sales::P(m, 0, total / 2, 10000, 0, false));
      total -= total / 2;
    }
    j.push_back(sales::P(m, receipt % 2 ? 1 : 0, total, 10000, 0, true));
  }
  return j;
}

std::string MoneyFile() {
  const std::pair<int, long long> lines[] = {{0, 1234567}, {1, 50000}, {2, 20000}, {3, 300000}, {10, 2500}};
  std::string s;
  for (const auto& [code, amount] : lines) s += sales::MoneyLine(code, amount) + "\r\n";
  return s;
}

double PeakMiB() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS pmc{};
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return double(pmc.PeakWorkingSetSize) / 1048576.0;
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
#endif
}

void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// The checking run keeps the bytes the run hands over, and the last error line.
std::string g_keep, g_error, g_sales2;
int g_kept = 0;
int SKX_STDCALL KeepSales(int ctx, int) {
  TestHost& h = *TestHost::ForContext(ctx);
  h.saves.push_back(17);
  if (g_kept == 0) CopyFile(g_sales2, g_keep + "\\sales2.txt");
  CopyFile(h.directory + "kasa.imp", g_keep + "\\kasa" + std::to_string(++g_kept) + ".imp");
  return 1;
}
void SKX_STDCALL KeepError(int ctx, int, int kind, const char* text) {
  ++TestHost::ForContext(ctx)->lineCalls;
  if (kind == 2) g_error = text;
}

// The driver's own memory: the most it allocated over what was alive once the register had
// answered and its journal was gone.
size_t g_base = 0;
bool g_counting = false;

struct Size {
  long long lines = 0, bytes = 0, calls = 0, sleeps = 0, sleptMs = 0;
  int runs = 0;
  std::vector<double> times;
  double best = 1e9, bestSim = 0, copy = 1e9, peakBefore = 0, peak = 0, driver = 0;
};

void Measure(Size& z) {
  TempDir tmp;
  const std::string sp = tmp.Path("kasy\\SP01"), keep = tmp.Path("keep"), copies = tmp.Path("copies");
  for (const std::string& d : {sp, tmp.Path("host"), keep, copies}) platform::ForceDirectories(d);
  FakeClock clock;
  RegisterSim sim(sp);
  sim.journal = MakeJournal(z.lines);
  sim.money = MoneyFile();
  sim.Poll();
  z.peakBefore = PeakMiB();
  double simTime = 0;
  clock.onSleep = [&] {
    const auto t0 = Clock::now();
    sim.Poll();
    simTime += Seconds(Clock::now() - t0);
  };
  auto run = [&](bool check, bool memory = false) {
    for (const std::string& f : tmp.Files("host")) platform::RemoveFile(tmp.Path("host\\" + f));
    ReleaseFreedMemory();
    TestHost host;
    host.keepLines = host.keepImports = false;
    host.params = {{"NorvadoSMPath", tmp.Path("kasy")}, {"NorvadoSMTimeout", "45"}, {"NorvadoSMTestOnline", "1"},
                   {"NorvadoSMKasaImp", "0"}, {"NorvadoSMParagony", "2"}, {"NorvadoSMDoklPlu", "0"},
                   {"NorvadoSMWersja", "1"}, {"NorvadoSMOdDaty", "CURRENT"}, {"NorvadoSMDoDaty", "CURRENT"},
                   {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
                   {"RG_NorvadoSM_NorvadoSMDataImportu", "20240301 0000"}};
    host.directory = tmp.Path("host\\");
    host.Register();
    if (check) {
      g_keep = keep, g_sales2 = sp + "\\sales2.txt", g_kept = 0, g_error.clear();
      host.Exports().RejestrujCallback(host.Library(), reinterpret_cast<void*>(&KeepSales), 17);
      host.Exports().RejestrujCallback(host.Library(), reinterpret_cast<void*>(&KeepError), 12);
      host.Exports().RejestrujCallback(host.Library(), reinterpret_cast<void*>(&KeepError), 13);
    }
    if (memory) {
      g_counting = false;
      clock.onSleep = [&] {
        sim.Poll();
        if (!g_counting && std::find(sim.taken.begin(), sim.taken.end(), 2) != sim.taken.end()) {
          std::vector<std::string>().swap(sim.journal);
          g_counting = true;
          g_base = g_mark = g_live;
        }
      };
    }
    clock.sleeps.clear();
    simTime = 0;
    const auto t0 = Clock::now();
    host.Operation(-3);
    const double t = Seconds(Clock::now() - t0);
    if (host.saves.size() != 30)
      throw Exception("the import handed over " + std::to_string(host.saves.size()) + " days, not 30: " + g_error);
    if (tmp.Files("kasy\\SP01") != std::vector<std::string>{"online2"})
      throw Exception("the register's files of the run are still in its directory");
    z.calls = host.lineCalls;
    z.sleeps = static_cast<long long>(clock.sleeps.size());
    z.sleptMs = 0;
    for (unsigned ms : clock.sleeps) z.sleptMs += ms;
    if (!check && !memory && t < z.best) z.best = t, z.bestSim = simTime;
    if (!check && !memory) z.times.push_back(t);
  };
  run(true);
  for (const std::string& f : tmp.Files("keep")) z.bytes += platform::FileSize(keep + "\\" + f);
  for (int r = 0; r < z.runs; ++r) {
    run(false);
    const auto t0 = Clock::now();
    for (const std::string& f : tmp.Files("keep")) CopyFile(keep + "\\" + f, copies + "\\" + f);
    z.copy = std::min(z.copy, Seconds(Clock::now() - t0));
  }
  z.peak = PeakMiB();
  // Last, as it gives the journal away.
  run(false, true);
  z.driver = double(g_mark - g_base) / 1048576.0;
}

}  // namespace

int main() {
  try {
    std::vector<Size> sizes(2);
    sizes[0].lines = 100000, sizes[0].runs = 3;
    sizes[1].lines = 1000000, sizes[1].runs = 2;
    std::printf("the sales import (-3), detailed receipts, against the simulator on the fake clock\n");
    for (Size& z : sizes) {
      Measure(z);
      std::printf("%9lld lines: -3 %.3f s (best of %d:", z.lines, z.best, z.runs);
      for (double t : z.times) std::printf(" %.3f", t);
      std::printf("; the simulator %.3f of it)\n", z.bestSim);
      std::printf("%15s copy of %lld bytes (sales2.txt and every kasa.imp) %.3f s: %.1fx copy\n", "", z.bytes, z.copy,
                  z.best / z.copy);
      std::printf("%15s host line callbacks %lld, pauses %lld (%lld ms, not slept)\n", "", z.calls, z.sleeps,
                  z.sleptMs);
      std::printf("%15s peak memory %.1f MiB (%.1f MiB with the journal built, before the runs)\n", "", z.peak,
                  z.peakBefore);
      std::printf("%15s the driver's own, at most %.1f MiB allocated while it ran\n", "", z.driver);
    }
    std::printf("1,000,000 / 100,000 lines: %.1fx\n", sizes[1].best / sizes[0].best);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
