#include "norvado/Nvpola.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/Exceptions.h"
#include "runtime/NameValue.h"
#include "runtime/Text.h"
#include "tools/Ztools.h"

namespace nvpola {

char* Liczba(char* out, long long v, size_t width, char fill) {
  char digits[20];
  size_t n = sizeof digits;
  unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    digits[--n] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  const size_t count = sizeof digits - n, length = count + (v < 0 ? 1 : 0);
  const size_t total = width > length ? width : length;
  std::memset(out, fill, total);
  std::memcpy(out + total - count, digits + n, count);
  if (v < 0) out[fill == '0' ? 0 : total - length] = '-';
  return out + total;
}

size_t CenaGroszy(long double grosze, char* out) {
  // Far below the range where grosze * 0.01 rounded to two decimals could miss the grosze.
  if (!(std::fabs(grosze) < 1e15L) || grosze != std::trunc(grosze)) return 0;
  const long long g = static_cast<long long>(grosze);
  char* p = out;
  if (g < 0) *p++ = '-';
  const unsigned long long u = static_cast<unsigned long long>(g < 0 ? -g : g);
  p = Liczba(p, static_cast<long long>(u / 100));
  *p++ = '.';
  p = Liczba(p, static_cast<long long>(u % 100), 2, '0');
  return static_cast<size_t>(p - out);
}

MapaLiczb::MapaLiczb(const std::vector<std::string>& map, Odczyt read) {
  // As the map's look-up finds them: the first line of the number's own text, "7" and not "07".
  for (const std::string& line : map) {
    std::string_view name, value;
    int number = 0;
    if (!nv::Split(line, name, value) || !txt::TryParseInt(name, number) || txt::IntToStr(number) != name) continue;
    Wpis w{number, 0, true};
    try {
      w.value = read(value);
    } catch (const Exception&) {
      w.known = false;
    }
    wpisy_.push_back(w);
  }
  std::stable_sort(wpisy_.begin(), wpisy_.end(), [](const Wpis& a, const Wpis& b) { return a.number < b.number; });
  wpisy_.erase(std::unique(wpisy_.begin(), wpisy_.end(), [](const Wpis& a, const Wpis& b) { return a.number == b.number; }),
               wpisy_.end());
}

bool MapaLiczb::Znajdz(int number, int& value) const {
  auto it = std::lower_bound(wpisy_.begin(), wpisy_.end(), number, [](const Wpis& w, int n) { return w.number < n; });
  if (it == wpisy_.end() || it->number != number || !it->known) return false;
  value = it->value;
  return true;
}

Przekodowanie::Przekodowanie(TZTools& tools) {
  std::string all(256, '\0');
  for (int c = 0; c < 256; ++c) all[static_cast<size_t>(c)] = static_cast<char>(c);
  tools.plstring(all);
  for (int c = 0; c < 256; ++c) {
    table_[c] = static_cast<unsigned char>(all[static_cast<size_t>(c)]);
    if (c < 0x80 && table_[c] != c) asciiStays_ = false;
  }
}

void Przekodowanie::Zamien(std::string& text) const {
  unsigned char* p = reinterpret_cast<unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  if (asciiStays_) {
    // The register's files are mostly ASCII: only the words with a high byte are looked at.
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & 0x8080808080808080ULL) == 0) continue;
      for (size_t k = i; k < i + 8; ++k) p[k] = table_[p[k]];
    }
  }
  for (; i < n; ++i) p[i] = table_[p[i]];
}

}  // namespace nvpola
