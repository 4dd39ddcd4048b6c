// Reading time of the export buffer, and the time of the whole goods export to the register's
// files, against a plain file copy, for 10,000 and 100,000 goods. The throttle pauses go
// through a clock that counts them without sleeping, so the figures are the work itself; the
// pauses are reported beside them.
//
//   rg_expbuf_bench [directory]     (default: the system's temporary directory)
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "buffers/Rgexpbuf.h"
#include "bench/Copy.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "runtime/Exceptions.h"

namespace {

// The real time, with the pauses counted instead of slept.
class CountingClock : public platform::Clock {
 public:
  explicit CountingClock(platform::Clock& real) : real_(real) {}
  double Now() override { return real_.Now(); }
  int64_t MonotonicMs() override { return real_.MonotonicMs(); }
  void Sleep(unsigned ms) override {
    ++sleeps;
    sleptMs += ms;
  }
  int sleeps = 0;
  unsigned long long sleptMs = 0;

 private:
  platform::Clock& real_;
};

const char* const kNames[] = {"Mleko UHT 3,2% 1 l", "Chleb żytni razowy", "Masło extra 200 g", "Śmietana 18% 400 g",
                              "Jabłka Ligol luz",   "Kiełbasa śląska",    "Pączek z różą",     "Woda źródlana 1,5 l",
                              "Żurek w butelce",    "Łosoś wędzony 100 g"};
const char* const kStatus[] = {"DOD", "AKT", "CEN", "USU"};

std::string MakeExportFile(int goods) {
  std::string s =
      "# Eksport z programu Sklepix\r\nVAT;23\r\nVAT;8;800\r\nVAT;-1\r\nJM;1;0;szt.\r\nJM;2;3;kg\r\n"
      "EUR;43215\r\nOPER;1;Nowak;2;K1;2900000000001\r\nWAL;PLN;Złoty;10000;T;T\r\n";
  for (int a = 1; a <= 50; ++a) s += "ASS;" + std::to_string(a) + ";Asortyment " + std::to_string(a) + "\r\n";
  for (int k = 1; k <= goods / 20; ++k)
    s += "KON;" + std::to_string(k) + ";Klient " + std::to_string(k) +
         ";Skrót;ul. Długa 1;90-001;Łódź;+48 42 000;7250000000;2000" + std::to_string(100000000 + k) +
         ";20271231235959000;T;5.5;1;" + std::to_string(k % 300) + "\r\n";
  unsigned long long code = 5900000000000ULL;
  for (int n = 1; n <= goods; ++n) {
    code += 7919;  // distinct, in no particular order once read as texts
    const int price = 99 + (n * 137) % 4900;
    // Every tenth line is a second barcode of the goods before it.
    const bool extra = n % 10 == 0;
    std::string line = "PLU;" + std::to_string(extra ? n - 1 : n) + ";" + (extra ? "1" : "0") + ";" +
                       std::to_string(code % 10000000000000ULL) + ";" + kNames[n % 10] + " " + std::to_string(n) + ";" +
                       std::to_string(price) + ";" + std::to_string(price - 20) + ";" + std::to_string(price + 15) +
                       ";" + std::to_string(price + 30) + ";23;1;F;0;F;F;T;0;;" + std::to_string(1 + n % 50) + ";" +
                       kStatus[n % 4];
    switch (n % 4) {
      case 1:
        line += ";Opis;;10.51.11.0;;14;2";
        break;
      case 2:
        line += ";Opis;;10.51.11.0;;14;1;500";
        break;
      case 3:
        line += ";Opis;Opis 2;10.51.11.0;SWW;14;3;1000;;;2.5;2300;Pełna nazwa towaru;1";
        break;
      default:
        break;
    }
    s += line + "\r\n";
  }
  return s;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void Write(const std::string& path, const std::string& bytes) {
  platform::File f;
  if (!f.Open(path, platform::File::CreateTruncate) || !f.Write(bytes.data(), bytes.size()))
    throw Exception("cannot write " + path);
}

struct Figures {
  int goods = 0;
  long long bytes = 0;
  std::string kasa, archive, copy;
  double read = 1e9, readSorted = 1e9, copy_ = 1e9, export_ = 1e9;
  long long item2 = 0;
  int sleeps = 0;
};

// Freed memory goes back to the system before every run, so that each reading touches its
// memory anew, as the first export of a process does, whatever its size.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

double TimeRead(Figures& f, CountingClock& clock, bool sort) {
  platform::RemoveFile(f.archive);
  ReleaseFreedMemory();
  clock.sleeps = 0;
  auto t0 = std::chrono::steady_clock::now();
  {
    RGExpBuf buf;
    buf.ReadFromFile(f.kasa, sort, -1);
    if (buf.GoodsRowCount != f.goods) throw Exception("wrong number of goods");
  }
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// The whole export (-2) through the exports of the library, with the register present: the
// buffer, the dictionaries, the goods records, item2.txt, wynik.exp and the host's save.
double TimeExport(Figures& f, const std::string& dir, CountingClock& clock) {
  const std::string host = dir + "\\bench_host", kasy = dir + "\\bench_kasy";
  platform::ForceDirectories(host);
  platform::ForceDirectories(kasy + "\\SP01");
  platform::CreateFileExclusive(kasy + "\\SP01\\online2", "");
  CopyFile(f.kasa, host + "\\kasa.exp");
  platform::RemoveFile(host + "\\ARCH2.EXP");
  platform::RemoveFile(kasy + "\\SP01\\item2.txt");
  TestHost h;
  h.params["NorvadoSMPath"] = kasy;
  h.params["NorvadoSMTestOnline"] = "1";
  h.params["NorvadoSMPrecyzja"] = "1";
  h.params["RodzajTransmisji"] = "3";
  h.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "23\r\n8\r\n-1";
  h.number = 1;
  h.directory = host + "\\";
  h.Register();
  ReleaseFreedMemory();
  clock.sleeps = 0;
  auto t0 = std::chrono::steady_clock::now();
  h.Operation(-2);
  double t = Seconds(std::chrono::steady_clock::now() - t0);
  if (h.saves.size() != 1) throw Exception("the export failed: " + (h.lines.empty() ? "" : h.lines.back().text));
  f.item2 = platform::FileSize(kasy + "\\SP01\\item2.txt");
  return t;
}

// The sizes take turns, so that a slower moment of the machine falls on both.
void Measure(std::vector<Figures>& all, int runs, const std::string& dir) {
  CountingClock clock(platform::GetClock());
  platform::Clock* previous = platform::SetClock(&clock);
  for (int r = 0; r < runs; ++r) {
    for (Figures& f : all) {
      f.read = std::min(f.read, TimeRead(f, clock, false));
      f.sleeps = clock.sleeps;
      f.readSorted = std::min(f.readSorted, TimeRead(f, clock, true));
      auto t0 = std::chrono::steady_clock::now();
      CopyFile(f.kasa, f.copy);
      f.copy_ = std::min(f.copy_, Seconds(std::chrono::steady_clock::now() - t0));
      f.export_ = std::min(f.export_, TimeExport(f, dir, clock));
    }
  }
  platform::SetClock(previous);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    for (char& c : dir)
      if (c == '/') c = '\\';
    const int runs = 7;
    std::vector<Figures> all(2);
    for (int k = 0; k < 2; ++k) {
      Figures& f = all[size_t(k)];
      f.goods = k == 0 ? 10000 : 100000;
      const std::string name = "kasa" + std::to_string(f.goods);
      f.kasa = dir + "\\" + name + ".exp";
      f.archive = dir + "\\ARCH2.EXP";
      f.copy = dir + "\\" + name + ".kopia";
      const std::string bytes = MakeExportFile(f.goods);
      f.bytes = static_cast<long long>(bytes.size());
      Write(f.kasa, bytes);
    }
    Measure(all, runs, dir);
    for (Figures& f : all) {
      platform::RemoveFile(f.kasa);
      platform::RemoveFile(f.copy);
    }
    platform::RemoveFile(all[0].archive);

    std::printf("kasa.exp read into the export buffer (archive, line reading, analysis), best of %d runs\n", runs);
    std::printf("and the whole goods export (-2) to the register's files\n");
    std::printf("%9s %10s %12s %12s %12s %12s %11s %15s\n", "goods", "bytes", "read [s]", "+index [s]", "export [s]",
                "copy [s]", "item2.txt", "pauses");
    for (const Figures& f : all)
      std::printf("%9d %10lld %12.4f %12.4f %12.4f %12.4f %11lld %6d x 20 ms\n", f.goods, f.bytes, f.read,
                  f.readSorted, f.export_, f.copy_, f.item2, f.sleeps);
    const double ratio = all[1].read / all[0].read, ratioSorted = all[1].readSorted / all[0].readSorted,
                 ratioExport = all[1].export_ / all[0].export_;
    std::printf("100,000 / 10,000 goods: read %.2f, with index %.2f, export %.2f (limit 12)\n", ratio, ratioSorted,
                ratioExport);
    std::printf("the pauses are counted by the clock, not slept; sleeping them would add 20 ms each\n");
    const bool ok = ratio <= 12 && ratioSorted <= 12 && ratioExport <= 12;
    std::printf("%s\n", ok ? "OK" : "TOO SLOW: a step grows faster than n log n");
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
