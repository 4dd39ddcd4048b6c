#include "tools/Idmap.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string_view>

#include "runtime/NameValue.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

namespace {

int Liczba(std::string_view text) {
  int v;
  if (!txt::TryParseInt(text, v)) throw EConvertError("'" + std::string(text) + "' nie jest poprawną liczbą całkowitą");
  return v;
}

std::string_view Klucz(std::string_view line) { return nv::Name(line); }
std::string_view Wartosc(std::string_view line) { return nv::Value(line); }

int Porownaj(int a, int b) { return a < b ? -1 : a > b ? 1 : 0; }

struct Wiersz {
  const std::string* line;
  int key;
  int id;
};

// The numbers below the highest used id that no line uses, lowest first, made one at a time: a
// single high id must not make us list every number under it.
class WolneNumery {
 public:
  explicit WolneNumery(const std::vector<int>& used) : used_(used) {}
  bool Wez(int& id) {
    for (; i_ < used_.size(); ++i_) {
      if (next_ < used_[i_]) {
        id = static_cast<int>(next_++);
        return true;
      }
      next_ = static_cast<int64_t>(used_[i_]) + 1;  // ascending, so never back
    }
    return false;
  }

 private:
  const std::vector<int>& used_;  // ascending
  size_t i_ = 0;
  int64_t next_ = 0;
};

}  // namespace

IdMap::IdMap() = default;
IdMap::~IdMap() = default;

int IdMap::PorownajLiczby(const std::string& a, const std::string& b) { return Porownaj(Liczba(a), Liczba(b)); }

int IdMap::PorownajKlucze(const std::string& a, const std::string& b) {
  return Porownaj(Liczba(Klucz(a)), Liczba(Klucz(b)));
}

int IdMap::PorownajWartosci(const std::string& a, const std::string& b) {
  return Porownaj(Liczba(Wartosc(a)), Liczba(Wartosc(b)));
}

void IdMap::Aktualizuj(std::vector<std::string>& map, const std::string& keys) {
  // Everything is read and checked before map changes, so a bad line leaves it whole.
  std::vector<Wiersz> rows;
  rows.reserve(map.size());
  int highest = -1;  // over every line, also those that go now: their ids are not given out again at once
  for (const std::string& line : map) {
    std::string_view name, value;
    if (!nv::Split(line, name, value))
      throw EConvertError("Wiersz mapy '" + line + "' nie ma postaci klucz=numer");
    const int key = Liczba(Klucz(line));
    const int id = Liczba(Wartosc(line));
    if (id < 0) throw EConvertError("Wiersz mapy '" + line + "' ma ujemny numer");
    rows.push_back(Wiersz{&line, key, id});
    highest = std::max(highest, id);
  }

  klucze_ = txt::SplitLines(keys);
  std::sort(klucze_.begin(), klucze_.end());
  klucze_.erase(std::unique(klucze_.begin(), klucze_.end()), klucze_.end());
  std::vector<int> keyValues;
  keyValues.reserve(klucze_.size());
  for (const std::string& k : klucze_) keyValues.push_back(Liczba(k));

  std::stable_sort(rows.begin(), rows.end(), [](const Wiersz& a, const Wiersz& b) { return a.key < b.key; });
  std::vector<bool> present(klucze_.size(), false);
  std::vector<Wiersz> kept;
  kept.reserve(rows.size());
  for (const Wiersz& r : rows) {
    const std::string_view key = Klucz(*r.line);
    auto it = std::lower_bound(klucze_.begin(), klucze_.end(), key,
                               [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
    if (it == klucze_.end() || *it != key) continue;
    present[static_cast<size_t>(it - klucze_.begin())] = true;
    kept.push_back(r);
  }

  std::vector<int> used;
  used.reserve(kept.size());
  for (const Wiersz& r : kept) used.push_back(r.id);
  std::sort(used.begin(), used.end());
  WolneNumery free(used);

  std::vector<size_t> order(klucze_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keyValues[a] < keyValues[b]; });

  std::vector<std::string> added;
  std::vector<int> addedIds;
  for (size_t k : order) {
    if (present[k]) continue;
    int id;
    if (!free.Wez(id)) {
      if (highest == std::numeric_limits<int>::max())
        throw Exception("Brak wolnego numeru dla klucza '" + klucze_[k] + "'");
      id = ++highest;
    }
    added.push_back(klucze_[k] + "=" + txt::IntToStr(id));
    addedIds.push_back(id);
  }

  // Kept lines in key order, then the new ones; ordered by id, equal ids keep that order.
  std::vector<std::pair<int, const std::string*>> result;
  result.reserve(kept.size() + added.size());
  for (const Wiersz& r : kept) result.emplace_back(r.id, r.line);
  for (size_t i = 0; i < added.size(); ++i) result.emplace_back(addedIds[i], &added[i]);
  std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> updated;
  updated.reserve(result.size());
  for (const auto& r : result) updated.push_back(*r.second);
  map = std::move(updated);
}
