// Copying and comparing a few bytes. Most texts the driver moves are short; the run-time's
// memcpy and memcmp cost a call for each, and some run-times finish a copy with slow string
// instructions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bytes_detail {

// n bytes, sizeof(W) <= n <= 2 sizeof(W), as one word from each end; the two may overlap.
template <typename W>
inline void CopyEnds(char* to, const char* from, size_t n) {
  W a, b;
  std::memcpy(&a, from, sizeof a);
  std::memcpy(&b, from + n - sizeof b, sizeof b);
  std::memcpy(to, &a, sizeof a);
  std::memcpy(to + n - sizeof b, &b, sizeof b);
}

template <typename W>
inline bool SameEnds(const char* x, const char* y, size_t n) {
  W x0, x1, y0, y1;
  std::memcpy(&x0, x, sizeof x0);
  std::memcpy(&x1, x + n - sizeof x1, sizeof x1);
  std::memcpy(&y0, y, sizeof y0);
  std::memcpy(&y1, y + n - sizeof y1, sizeof y1);
  return ((x0 ^ y0) | (x1 ^ y1)) == 0;
}

}  // namespace bytes_detail

// Copies n bytes between places that do not overlap; up to 16 in a few fixed moves.
inline void CopyBytes(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    bytes_detail::CopyEnds<uint64_t>(to, from, n);
  } else if (n >= 4) {
    bytes_detail::CopyEnds<uint32_t>(to, from, n);
  } else if (n > 0) {
    // 1 to 3 bytes: the first, the middle and the last cover them all.
    const char first = from[0], middle = from[n / 2], last = from[n - 1];
    to[0] = first;
    to[n / 2] = middle;
    to[n - 1] = last;
  }
}

// Whether n bytes at x and at y are the same; up to 16 in a few fixed loads.
inline bool SameBytes(const char* x, const char* y, size_t n) {
  if (n > 16) return std::memcmp(x, y, n) == 0;
  if (n >= 8) return bytes_detail::SameEnds<uint64_t>(x, y, n);
  if (n >= 4) return bytes_detail::SameEnds<uint32_t>(x, y, n);
  return n == 0 || (x[0] == y[0] && x[n / 2] == y[n / 2] && x[n - 1] == y[n - 1]);
}
