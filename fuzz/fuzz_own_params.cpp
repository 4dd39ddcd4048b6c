// The readers of what the driver stores for itself, called as the export and the imports call
// them: an id map with the keys of an export, the VAT order, the date of the last import, and the
// card code built after a card format from a customer's data.
//
// Input: map | keys | VAT order | import date | card format | customer code | four bytes of
// prefix, level and expiry, cut at 0x1E (see FuzzSupport.h).
#include <cstdlib>
#include <cstring>
#include <set>

#include "FuzzSupport.h"
#include "buffers/Kartarab.h"
#include "framework/Rgparwsp.h"
#include "norvado/Fdimp.h"
#include "runtime/Exceptions.h"
#include "runtime/NameValue.h"
#include "runtime/Text.h"
#include "tools/Idmap.h"

namespace {

void Map(const std::string& stored, const std::string& keys) {
  std::vector<std::string> map = txt::SplitLines(stored);
  const std::vector<std::string> before = map;
  for (size_t i = 0; i + 1 < map.size(); ++i) {
    for (auto compare : {&IdMap::PorownajLiczby, &IdMap::PorownajKlucze, &IdMap::PorownajWartosci}) {
      try {
        const int ab = compare(map[i], map[i + 1]);
        if (compare(map[i + 1], map[i]) != -ab) std::abort();  // an ordering is antisymmetric
      } catch (const Exception&) {
      }
    }
  }
  try {
    IdMap().Aktualizuj(map, keys);
  } catch (const Exception&) {
    if (map != before) std::abort();  // a map that does not read stays as it was
    return;
  }
  // Every key has its line, and no line has a key that has gone.
  const std::vector<std::string> lines = txt::SplitLines(keys);
  const std::set<std::string> wanted(lines.begin(), lines.end());
  std::set<std::string> have;
  for (const std::string& line : map) {
    const std::string key(nv::Name(line));
    if (!wanted.count(key)) std::abort();
    have.insert(key);
  }
  if (have != wanted) std::abort();
}

void VatOrder(const std::string& text) {
  TRGStawkiKolejne order;
  order.FromText(text);
  TRGStawkiKolejne again;
  again.FromText(order.ToText());
  for (int i = 0; i < TRGStawkiKolejne::kSloty; ++i)
    if (again.Get(i) != order.Get(i)) std::abort();  // what is stored reads back the same
}

void ImportDate(const std::string& text) {
  double day = 0, time = 0;
  try {
    CzytajTekstDatyImportu(text, day, time);
  } catch (const Exception&) {
    return;
  }
  double day2 = 0, time2 = 0;
  CzytajTekstDatyImportu(TekstDatyImportu(day, time), day2, time2);
  if (TekstDatyImportu(day2, time2) != TekstDatyImportu(day, time)) std::abort();
}

void Card(const std::string& format, const std::string& code, const std::string& numbers) {
  unsigned char b[4] = {};
  std::memcpy(b, numbers.data(), std::min<size_t>(numbers.size(), 4));
  TKartaRab card;
  card.Przedrostek = static_cast<int8_t>(b[0]);
  card.PoziomRabatu = static_cast<int8_t>(b[1]);
  card.KodKlienta = code;
  // Any day of years 1 to 9999 and beyond.
  card.TerminWaznosci = TdtTools(static_cast<double>(static_cast<int16_t>(b[2] | b[3] << 8)) * 60.0);
  try {
    card.KodKarty(format);
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = fz::Parts(data, size, 7);
  Map(parts[0], parts[1]);
  VatOrder(parts[2]);
  ImportDate(parts[3]);
  Card(parts[4], parts[5], parts[6]);
  return 0;
}
