#include "runtime/Text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

namespace txt {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

struct CaseTables {
  unsigned char upper[256];
  unsigned char lower[256];
  CaseTables() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<unsigned char>(i);
    auto pair = [this](int lo, int up) {
      upper[lo] = static_cast<unsigned char>(up);
      lower[up] = static_cast<unsigned char>(lo);
    };
    for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) pair(c, c - 0x20);
    pair(0x9A, 0x8A);  // š Š
    pair(0x9C, 0x8C);  // ś Ś
    pair(0x9D, 0x8D);  // ť Ť
    pair(0x9E, 0x8E);  // ž Ž
    pair(0x9F, 0x8F);  // ź Ź
    pair(0xB3, 0xA3);  // ł Ł
    pair(0xB9, 0xA5);  // ą Ą
    pair(0xBA, 0xAA);  // ş Ş
    pair(0xBE, 0xBC);  // ľ Ľ
    pair(0xBF, 0xAF);  // ż Ż
  }
};
const CaseTables& Tables() {
  static const CaseTables t;
  return t;
}
}  // namespace

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

unsigned char UpperChar(unsigned char c) { return Tables().upper[c]; }
unsigned char LowerChar(unsigned char c) { return Tables().lower[c]; }

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(UpperChar(static_cast<unsigned char>(c)));
  return r;
}

std::string Lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(LowerChar(static_cast<unsigned char>(c)));
  return r;
}

bool TryParseInt64(std::string_view s, int64_t& out) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  if (b == e) return false;
  bool neg = false;
  if (s[b] == '+' || s[b] == '-') {
    neg = s[b] == '-';
    ++b;
  }
  if (b == e) return false;
  uint64_t v = 0;
  const uint64_t limit = neg ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                             : uint64_t(std::numeric_limits<int64_t>::max());
  for (size_t i = b; i < e; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < '0' || c > '9') return false;
    unsigned d = c - '0';
    if (v > (limit - d) / 10) return false;
    v = v * 10 + d;
  }
  out = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
  return true;
}

bool TryParseInt(std::string_view s, int& out) {
  int64_t v;
  if (!TryParseInt64(s, v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryParseInt(s, v) ? v : def;
}

std::string IntToStr(long long v) { return std::to_string(v); }

char* WriteInt(char* p, long long v, size_t width, char fill) {
  char digits[20];
  const size_t sign = v < 0 ? 1 : 0;
  const size_t length = static_cast<size_t>(WriteInt(digits, v) - digits), count = length - sign;
  const size_t total = width > length ? width : length;
  // The fill, then the sign and the digits over it: the sign goes before zeros, after blanks.
  std::memset(p, fill, total - count);
  std::memcpy(p + total - count, digits + sign, count);
  if (sign) p[fill == '0' ? 0 : total - length] = '-';
  return p + total;
}

void AppendInt(std::string& out, long long v, size_t width, char fill) {
  // One append of the whole field: the columns of a record are many and short.
  const size_t at = out.size();
  out.resize(at + (width > 20 ? width : 20));
  out.resize(static_cast<size_t>(WriteInt(out.data() + at, v, width, fill) - out.data()));
}

std::vector<std::string> SplitLines(std::string_view s) {
  std::vector<std::string> lines;
  size_t start = 0, i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(s.substr(start, i - start));
      if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < s.size()) lines.emplace_back(s.substr(start));
  return lines;
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string r;
  if (n > 0) {
    r.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(r.data(), r.size(), fmt, ap2);
    r.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return r;
}

std::string FromBuffer(const char* buf, size_t n) {
  if (!buf) return std::string();
  const void* z = std::memchr(buf, 0, n);
  size_t len = z ? static_cast<size_t>(static_cast<const char*>(z) - buf) : n;
  return std::string(buf, len);
}

void ToBuffer(char* buf, size_t size, std::string_view s) {
  if (!buf || size == 0) return;
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n);
  std::memset(buf + n, 0, size - n);
}

std::string DirectoryOf(std::string_view path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string WithBackslash(std::string_view dir) {
  std::string r(dir);
  if (r.empty() || r.back() != '\\') r += '\\';
  return r;
}

std::string Columns(std::string_view line, size_t from, size_t n) {
  return from >= 1 && from - 1 < line.size() ? std::string(line.substr(from - 1, n)) : std::string();
}

std::string WithoutFirstPoint(std::string_view s) {
  std::string r(s);
  const size_t point = r.find('.');
  if (point != std::string::npos) r.erase(point, 1);
  return r;
}

}  // namespace txt
