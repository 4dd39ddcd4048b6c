#include "norvado/Nvpola.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/NameValue.h"
#include "runtime/Text.h"
#include "tools/Ztools.h"

namespace nvpola {

size_t CenaGroszy(long double grosze, char* out) {
  // Far below the range where grosze * 0.01 rounded to two decimals could miss the grosze.
  if (!(grosze > -1e15L && grosze < 1e15L)) return 0;
  const long long g = static_cast<long long>(grosze);
  if (static_cast<long double>(g) != grosze) return 0;
  return static_cast<size_t>(WriteFixedUnits(out, g, 2) - out);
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
  // Numbers close together, as the ids of groups and units are, are found by their place.
  if (!wpisy_.empty() && static_cast<long long>(wpisy_.back().number) - wpisy_.front().number < kBlisko) {
    pierwszy_ = wpisy_.front().number;
    miejsca_.assign(static_cast<size_t>(wpisy_.back().number - pierwszy_) + 1, -1);
    for (size_t k = 0; k < wpisy_.size(); ++k) miejsca_[static_cast<size_t>(wpisy_[k].number - pierwszy_)] = static_cast<int>(k);
  }
}

bool MapaLiczb::Znajdz(int number, int& value) const {
  const Wpis* w = nullptr;
  if (!miejsca_.empty()) {
    const long long at = static_cast<long long>(number) - pierwszy_;
    if (at < 0 || at >= static_cast<long long>(miejsca_.size()) || miejsca_[static_cast<size_t>(at)] < 0) return false;
    w = &wpisy_[static_cast<size_t>(miejsca_[static_cast<size_t>(at)])];
  } else {
    auto it = std::lower_bound(wpisy_.begin(), wpisy_.end(), number, [](const Wpis& e, int n) { return e.number < n; });
    if (it == wpisy_.end() || it->number != number) return false;
    w = &*it;
  }
  if (!w->known) return false;
  value = w->value;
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

void Przekodowanie::Zamien(std::string& text, size_t from) const {
  unsigned char* p = reinterpret_cast<unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = from < n ? from : n;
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
