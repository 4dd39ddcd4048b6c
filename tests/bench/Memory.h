// Memory figures of a benchmark: every C++ allocation of the program is counted, so that a step's
// peak is the most it had allocated at once, and the process's peak is what the system saw.
// Include in one source file of a program only: it replaces the global operator new.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <psapi.h>
// The benchmarks copy with their own CopyFile (Copy.h), not the system's.
#undef CopyFile
#else
#include <sys/resource.h>
#endif
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline size_t g_live = 0, g_mark = 0;
constexpr size_t kHead = alignof(std::max_align_t) > sizeof(size_t) ? alignof(std::max_align_t) : sizeof(size_t);

inline void* Allocate(size_t n) {
  void* p = std::malloc(n + kHead);
  if (!p) throw std::bad_alloc();
  *static_cast<size_t*>(p) = n;
  g_live += n;
  if (g_live > g_mark) g_mark = g_live;
  return static_cast<char*>(p) + kHead;
}

inline void Release(void* q) {
  if (!q) return;
  void* p = static_cast<char*>(q) - kHead;
  g_live -= *static_cast<size_t*>(p);
  std::free(p);
}

// From now on the peak counts from what is alive now.
inline void MarkPeak() { g_mark = g_live; }
// The most allocated at once since MarkPeak, over what was alive then.
inline double PeakSinceMarkMiB(size_t base) { return double(g_mark - base) / 1048576.0; }

// The most memory the process held, as the system counts it.
inline double ProcessPeakMiB() {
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
}  // namespace bench

void* operator new(size_t n) { return bench::Allocate(n); }
void* operator new[](size_t n) { return bench::Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return bench::Allocate(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { bench::Release(p); }
void operator delete[](void* p) noexcept { bench::Release(p); }
void operator delete(void* p, size_t) noexcept { bench::Release(p); }
void operator delete[](void* p, size_t) noexcept { bench::Release(p); }
