// Time of the whole sales import (-3, detailed receipts, the newer register software) through the
// exports, against the register simulator in this process, for 100,000 and 1,000,000 journal
// lines, beside a plain copy of the same bytes (sales2.txt and every kasa.imp of the run). The
// clock is the fake one: its Sleep costs nothing, so the throttling pauses of the driver cost no
// real time; the simulator answers on those sleeps and its share of the time is shown. The kasa.imp
// files of the first run of each size are digested; those of 100,000 lines must have the digest
// the test suite pins, or the program fails.
//
//   rg_sales_bench
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <new>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchJournal.h"
#include "bench/Copy.h"
#include "bench/Memory.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
  std::string digest;  // of the kasa.imp files of the checking run
};

void Measure(Size& z) {
  TempDir tmp;
  const std::string sp = tmp.Path("kasy\\SP01"), keep = tmp.Path("keep"), copies = tmp.Path("copies");
  for (const std::string& d : {sp, tmp.Path("host"), keep, copies}) platform::ForceDirectories(d);
  FakeClock clock;
  RegisterSim sim(sp);
  sim.journal = bench::MakeJournal(z.lines);
  sim.money = bench::MoneyFile();
  sim.Poll();
  z.peakBefore = bench::ProcessPeakMiB();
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
    bench::ConfigureImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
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
          g_base = bench::g_live;
          bench::MarkPeak();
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
  bench::Digest digest;
  for (int k = 1; k <= g_kept; ++k) digest.Add(tmp.Read("keep\\kasa" + std::to_string(k) + ".imp"));
  z.digest = digest.Hex();
  for (const std::string& f : tmp.Files("keep")) z.bytes += platform::FileSize(keep + "\\" + f);
  for (int r = 0; r < z.runs; ++r) {
    run(false);
    const auto t0 = Clock::now();
    for (const std::string& f : tmp.Files("keep")) CopyFile(keep + "\\" + f, copies + "\\" + f);
    z.copy = std::min(z.copy, Seconds(Clock::now() - t0));
  }
  z.peak = bench::ProcessPeakMiB();
  // Last, as it gives the journal away.
  run(false, true);
  z.driver = bench::PeakSinceMarkMiB(g_base);
}

}  // namespace

int main() {
  bool failed = false;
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
      std::printf("%15s without the simulator's share: %.1fx copy\n", "", (z.best - z.bestSim) / z.copy);
      if (z.lines == bench::kPinnedLines) {
        const bool same = z.digest == bench::kPinnedDigest;
        if (!same) failed = true;
        std::printf("%15s kasa.imp files: digest %s, %s\n", "", z.digest.c_str(),
                    same ? "as the test suite pins it" : ("NOT the pinned " + std::string(bench::kPinnedDigest)).c_str());
      } else {
        std::printf("%15s kasa.imp files: digest %s\n", "", z.digest.c_str());
      }
      std::printf("%15s host line callbacks %lld, pauses %lld (%lld ms, not slept)\n", "", z.calls, z.sleeps,
                  z.sleptMs);
      std::printf("%15s peak memory %.1f MiB (%.1f MiB with the journal built, before the runs)\n", "", z.peak,
                  z.peakBefore);
      std::printf("%15s the driver's own, at most %.1f MiB allocated while it ran\n", "", z.driver);
    }
    std::printf("1,000,000 / 100,000 lines: %.1fx\n", sizes[1].best / sizes[0].best);
    return failed ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}
