#include "tools/Words.h"

#include <bit>
#include <cstdint>
#include <cstring>

const std::string TZVWords::kEmpty;

int TZVWords::Parse(std::string_view line) {
  MissingWord = false;
  // The words of the last line are overwritten in place and the ones left over kept aside, so
  // that a file of many lines does not allocate its words anew for every line.
  size_t count = 0;
  auto add = [&](std::string_view word) {
    if (count == WordList.size()) {
      if (spare_.empty()) {
        WordList.emplace_back();
      } else {
        WordList.push_back(std::move(spare_.back()));
        spare_.pop_back();
      }
    }
    WordList[count++].assign(word);
  };
  size_t pos = 0;
  const size_t n = line.size();
  while (pos < n) {
    size_t p = Separator.empty() ? std::string_view::npos : line.find(Separator, pos);
    if (p == std::string_view::npos) {
      add(line.substr(pos));
      break;
    }
    add(line.substr(pos, p - pos));
    pos = p + 1;
  }
  while (WordList.size() > count) {
    spare_.push_back(std::move(WordList.back()));
    WordList.pop_back();
  }
  return static_cast<int>(count);
}

const std::string& TZVWords::GetWord(int index) {
  if (index < 0) return kEmpty;
  if (static_cast<size_t>(index) >= WordList.size()) {
    MissingWord = true;
    return kEmpty;
  }
  return WordList[static_cast<size_t>(index)];
}

std::string_view TZVWords::Word(std::string_view line, int index, char separator) {
  if (index < 0) return {};
  for (; index > 0; --index) {
    const size_t sep = line.find(separator);
    if (sep == std::string_view::npos) return {};
    line.remove_prefix(sep + 1);
  }
  return line.substr(0, line.find(separator));
}

namespace {

// A machine word of bytes at a time: eight in the 64-bit builds, four in the 32-bit one, where
// 64-bit arithmetic is two instructions and a count of trailing zeros a library call. All builds
// are little-endian, so the lowest bit set belongs to the first byte.
using Chunk = std::uintptr_t;
constexpr Chunk kOnes = ~Chunk(0) / 0xFF;
constexpr Chunk kLow7 = kOnes * 0x7F;

// The bytes of the chunk equal to c get their high bit, exactly those: a byte equal to c becomes
// 0 after the xor, and no carry crosses a byte.
inline Chunk Matches(Chunk x, unsigned char c) {
  x ^= kOnes * c;
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

inline size_t FirstMatch(Chunk hit) { return static_cast<size_t>(std::countr_zero(hit)) / 8; }

}  // namespace

const char* FindByte(const char* p, size_t n, char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  size_t i = 0;
  // Two chunks a step, one test for both.
  for (; i + 2 * sizeof(Chunk) <= n; i += 2 * sizeof(Chunk)) {
    Chunk x, y;
    std::memcpy(&x, p + i, sizeof x);
    std::memcpy(&y, p + i + sizeof x, sizeof y);
    const Chunk a = Matches(x, u), b = Matches(y, u);
    if ((a | b) == 0) continue;
    return p + i + (a ? FirstMatch(a) : sizeof x + FirstMatch(b));
  }
  for (; i + sizeof(Chunk) <= n; i += sizeof(Chunk)) {
    Chunk x;
    std::memcpy(&x, p + i, sizeof x);
    if (const Chunk hit = Matches(x, u)) return p + i + FirstMatch(hit);
  }
  for (; i < n; ++i)
    if (p[i] == c) return p + i;
  return nullptr;
}

int TZVWordViews::Parse(std::string_view line) {
  MissingWord = false;
  const char* const text = line.data();
  const size_t n = line.size();
  // A line of n bytes has at most n + 1 words; the table only grows, so a file's lines are split
  // without allocating after the longest one, and the words go in through a plain pointer.
  if (words_.size() < n + 1) words_.resize(n + 1);
  std::string_view* out = words_.data();
  size_t word = 0, i = 0;
  const unsigned char separator = static_cast<unsigned char>(separator_);
  for (; i + sizeof(Chunk) <= n; i += sizeof(Chunk)) {
    Chunk x;
    std::memcpy(&x, text + i, sizeof x);
    for (Chunk hit = Matches(x, separator); hit != 0; hit &= hit - 1) {
      const size_t p = i + FirstMatch(hit);
      *out++ = std::string_view(text + word, p - word);
      word = p + 1;
    }
  }
  for (; i < n; ++i) {
    if (text[i] != separator_) continue;
    *out++ = std::string_view(text + word, i - word);
    word = i + 1;
  }
  if (word != n) *out++ = std::string_view(text + word, n - word);
  count_ = static_cast<size_t>(out - words_.data());
  return static_cast<int>(count_);
}
