// Reading time of the export buffer, and the time of the whole goods export to the register's
// files, against a plain copy of the bytes each reads and writes, for 10,000 and 100,000 goods.
// The throttle pauses go through a clock that counts them without sleeping, so the figures are
// the work itself; the pauses are reported beside them. The first export of each size is checked
// against the bytes the export wrote before it was made fast.
//
//   rg_expbuf_bench [directory]     (default: the system's temporary directory)
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/Copy.h"
#include "bench/Memory.h"
#include "buffers/Rgexpbuf.h"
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

std::string ReadAll(const std::string& path) {
  platform::File f;
  std::string s;
  if (!f.Open(path, platform::File::OpenRead)) throw Exception("cannot read " + path);
  s.resize(static_cast<size_t>(f.Size()));
  if (f.Read(s.data(), s.size()) != static_cast<long long>(s.size())) throw Exception("cannot read " + path);
  return s;
}

// FNV-1a, 64 bits.
uint64_t Hash(const std::string& bytes) {
  uint64_t h = 14695981039346656037ULL;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return h;
}

// The files the goods export of the generated store wrote before it was made fast, as their
// hashes; both builds write the same bytes.
struct Reference {
  int goods;
  uint64_t item2, wynik;
};
const Reference kReferences[] = {
    {10000, 0x5efc065a1cc46c05, 0x3d8282adf8933367},
    {100000, 0x442489960531d6cd, 0x6bb693dc10883291},
};

// One way through the driver at one size: its best time, the best time of copying the bytes it
// reads and writes, and the most memory it allocated at once.
struct Path {
  double time = 1e9, copy = 1e9, peakMiB = 0;
  long long bytes = 0;  // copied for the floor
  void Take(double t, double peak) {
    time = std::min(time, t);
    peakMiB = std::max(peakMiB, peak);
  }
};

struct Figures {
  int goods = 0;
  std::string kasa, archive;
  Path read, indexed, exported;
  long long item2 = 0;
  int sleeps = 0;
  bool checked = false;
};

// Freed memory goes back to the system before every run, so that each reading touches its
// memory anew, as the first export of a process does, whatever its size.
void ReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Each size copies onto its own files: cutting a larger file short would cost the other size time.
std::string CopyName(const std::string& dir, int goods, size_t k) {
  return dir + "\\copy" + std::to_string(goods) + "_" + std::to_string(k);
}

double TimeCopy(const std::vector<std::string>& files, const std::string& dir, int goods) {
  auto t0 = std::chrono::steady_clock::now();
  for (size_t k = 0; k < files.size(); ++k) CopyFile(files[k], CopyName(dir, goods, k));
  return Seconds(std::chrono::steady_clock::now() - t0);
}

// The export puts its files on the disk before it publishes them, and the system then writes
// out whatever else is waiting: the benchmark's own files go to the disk before the export is
// timed, so that it pays for its files only.
void Settle(const std::vector<std::string>& files) {
  for (const std::string& path : files) {
    platform::File file;
    if (platform::FileExists(path) && file.Open(path, platform::File::OpenReadWrite)) file.Flush();
  }
}

// kasa.exp into the buffer: the archive, the lines, their analysis; with the index and the
// summary lines when indexed is set.
void TimeRead(Figures& f, Path& path, CountingClock& clock, bool indexed) {
  platform::RemoveFile(f.archive);
  ReleaseFreedMemory();
  clock.sleeps = 0;
  const size_t base = bench::g_live;
  bench::MarkPeak();
  auto t0 = std::chrono::steady_clock::now();
  {
    RGExpBuf buf;
    buf.ReadFromFile(f.kasa, indexed, -1);
    if (indexed) buf.PodsumowanieEksportu(BezPostepu(), true);
    if (buf.GoodsRowCount != f.goods) throw Exception("wrong number of goods");
  }
  path.Take(Seconds(std::chrono::steady_clock::now() - t0), bench::PeakSinceMarkMiB(base));
}

void Check(Figures& f, const std::string& item2, const std::string& wynik) {
  for (const Reference& r : kReferences) {
    if (r.goods != f.goods) continue;
    const uint64_t a = Hash(ReadAll(item2)), b = Hash(ReadAll(wynik));
    if (a != r.item2 || b != r.wynik) {
      std::printf("%d goods: item2.txt %016llx, wynik.exp %016llx\n\n", f.goods, (unsigned long long)a,
                  (unsigned long long)b);
      throw Exception("the export wrote other bytes than the reference for " + std::to_string(f.goods) + " goods");
    }
    f.checked = true;
  }
}

// The whole export (-2) through the exports of the library, with the register present: the
// buffer, the dictionaries, the goods records, item2.txt, wynik.exp and the host's save. Its
// floor copies kasa.exp and every file the export wrote.
void TimeExport(Figures& f, const std::string& dir, CountingClock& clock) {
  const std::string host = dir + "\\bench_host", kasy = dir + "\\bench_kasy", sp = kasy + "\\SP01";
  platform::ForceDirectories(host);
  platform::ForceDirectories(sp);
  platform::ForceDirectories(dir + "\\bench_copy");
  platform::CreateFileExclusive(sp + "\\online2", "");
  CopyFile(f.kasa, host + "\\kasa.exp");
  for (const char* name : {"\\ARCH2.EXP", "\\wynik.exp"}) platform::RemoveFile(host + name);
  for (const char* name : {"\\item2.txt", "\\group2.txt", "\\unit2.txt", "\\tax2.txt"}) platform::RemoveFile(sp + name);
  TestHost h;
  h.keepLines = false;  // the host's bookkeeping of 400,000 progress lines is not the driver's
  h.params["NorvadoSMPath"] = kasy;
  h.params["NorvadoSMTestOnline"] = "1";
  h.params["NorvadoSMPrecyzja"] = "1";
  h.params["RodzajTransmisji"] = "3";
  h.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "23\r\n8\r\n-1";
  h.number = 1;
  h.directory = host + "\\";
  h.Register();
  std::vector<std::string> written = {host + "\\kasa.exp", f.archive};
  for (int goods : {10000, 100000}) {
    written.push_back(dir + "\\kasa" + std::to_string(goods) + ".exp");
    for (size_t k = 0; k < 7; ++k) {
      written.push_back(CopyName(dir, goods, k));
      written.push_back(CopyName(dir + "\\bench_copy", goods, k));
    }
  }
  Settle(written);
  ReleaseFreedMemory();
  clock.sleeps = 0;
  const size_t base = bench::g_live;
  bench::MarkPeak();
  auto t0 = std::chrono::steady_clock::now();
  h.Operation(-2);
  const double t = Seconds(std::chrono::steady_clock::now() - t0);
  const double peak = bench::PeakSinceMarkMiB(base);
  if (h.saves.size() != 1) throw Exception("the export failed");
  f.exported.Take(t, peak);
  f.sleeps = clock.sleeps;
  f.item2 = platform::FileSize(sp + "\\item2.txt");
  if (!f.checked) Check(f, sp + "\\item2.txt", host + "\\wynik.exp");
  const std::vector<std::string> files = {host + "\\kasa.exp",  host + "\\ARCH2.EXP", host + "\\wynik.exp",
                                          sp + "\\item2.txt",   sp + "\\group2.txt",  sp + "\\unit2.txt",
                                          sp + "\\tax2.txt"};
  f.exported.bytes = 0;
  for (const std::string& file : files) f.exported.bytes += platform::FileSize(file);
  f.exported.copy = std::min(f.exported.copy, TimeCopy(files, dir + "\\bench_copy", f.goods));
}

// The sizes take turns, so that a slower moment of the machine falls on both.
void Measure(std::vector<Figures>& all, int runs, const std::string& dir) {
  CountingClock clock(platform::GetClock());
  platform::Clock* previous = platform::SetClock(&clock);
  for (int r = 0; r < runs; ++r) {
    for (Figures& f : all) {
      TimeRead(f, f.read, clock, false);
      TimeRead(f, f.indexed, clock, true);
      const double copy = TimeCopy({f.kasa}, dir, f.goods);
      f.read.copy = f.indexed.copy = std::min(f.read.copy, copy);
      TimeExport(f, dir, clock);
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
    // The best of many runs: a shared machine has slower moments.
    const int runs = 15;
    std::vector<Figures> all(2);
    for (int k = 0; k < 2; ++k) {
      Figures& f = all[size_t(k)];
      f.goods = k == 0 ? 10000 : 100000;
      f.kasa = dir + "\\kasa" + std::to_string(f.goods) + ".exp";
      f.archive = dir + "\\ARCH2.EXP";
      const std::string bytes = MakeExportFile(f.goods);
      f.read.bytes = f.indexed.bytes = static_cast<long long>(bytes.size());
      Write(f.kasa, bytes);
    }
    Measure(all, runs, dir);
    for (Figures& f : all) platform::RemoveFile(f.kasa);
    platform::RemoveFile(all[0].archive);
    for (const Figures& f : all) {
      platform::RemoveFile(CopyName(dir, f.goods, 0));
      for (size_t k = 0; k < 7; ++k) platform::RemoveFile(CopyName(dir + "\\bench_copy", f.goods, k));
    }

    struct Row {
      const char* name;
      Path Figures::*path;
    } const rows[] = {{"read", &Figures::read},
                      {"read, index, summary", &Figures::indexed},
                      {"export (-2)", &Figures::exported}};
    std::printf("kasa.exp read into the export buffer (archive, lines, analysis; then with the index and the\n");
    std::printf("summary), and the whole goods export (-2) to the register's files; best of %d runs\n", runs);
    std::printf("%-21s %7s %10s %9s %9s %13s %10s\n", "", "goods", "bytes", "time [s]", "copy [s]", "", "peak [MiB]");
    bool grows = false, slow = false;
    for (const Row& row : rows) {
      for (const Figures& f : all) {
        const Path& p = f.*row.path;
        std::printf("%-21s %7d %10lld %9.4f %9.4f %8.1fx copy %10.1f\n", row.name, f.goods, p.bytes, p.time, p.copy,
                    p.time / p.copy, p.peakMiB);
        slow = slow || p.time > 4 * p.copy;
      }
      const double ratio = (all[1].*row.path).time / (all[0].*row.path).time;
      std::printf("%-21s 100,000 / 10,000 goods: %.1fx\n", "", ratio);
      grows = grows || ratio > 11;
    }
    for (const Figures& f : all)
      std::printf("%d goods: item2.txt %lld bytes, pauses %d x 20 ms (counted, not slept)%s\n", f.goods, f.item2,
                  f.sleeps, f.checked ? ", files as the reference" : "");
    std::printf("process peak %.1f MiB\n", bench::ProcessPeakMiB());
    std::printf("goal: within 4x copy %s; 10x the goods within 11x the time %s\n", slow ? "NOT MET" : "met",
                grows ? "NOT MET" : "met");
    return grows ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
