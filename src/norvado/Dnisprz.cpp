#include "norvado/Dnisprz.h"

#include <algorithm>

#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

ChwilaRekordu ChwilaZRekordu(std::string_view line) {
  ChwilaRekordu c = 0;
  for (size_t i = 1; i < 13; ++i) c = c * 10 + (line[i] - '0');
  return c;
}

TdtTools DataChwili(ChwilaRekordu c, bool zGodzina) {
  TdtTools chwila;
  if (!TdtTools::Encode({static_cast<int>(c / 100000000), static_cast<int>(c / 1000000 % 100),
                         static_cast<int>(c / 10000 % 100), zGodzina ? static_cast<int>(c / 100 % 100) : 0,
                         zGodzina ? static_cast<int>(c % 100) : 0, 0, 0},
                        chwila))
    throw EConvertError("'" + TekstChwili(c) + "' nie jest poprawną datą");
  return chwila;
}

ChwilaRekordu MinutaPo(ChwilaRekordu c) {
  const TdtParts p = TdtTools(DataChwili(c).Value() + 1.0 / 1440.0).Decode();
  return ((static_cast<ChwilaRekordu>(p.year) * 100 + p.month) * 100 + p.day) * 10000 + p.hour * 100 + p.minute;
}

std::string TekstChwili(ChwilaRekordu c) {
  return txt::Format("%08d %04d", static_cast<int>(c / 10000), static_cast<int>(c % 10000));
}

void DniSprzedazy::Trzyma(size_t d, ChwilaRekordu c, ChwilaRekordu granica) {
  Dzien& dzien = dni_[d];
  if (c < dzien.najwczesniej) dzien.najwczesniej = c;
  if (granica > dzien.granica) dzien.granica = granica;
}

size_t DniSprzedazy::Sprzedaz(int linia, ChwilaRekordu c) {
  const int data = static_cast<int>(c / 10000);
  if (otwarty_ == kBrak || dni_[otwarty_].data != data) {
    otwarty_ = dni_.size();
    dni_.push_back({data, linia});
    zLiniami_.push_back(otwarty_);
  }
  poDatachGotowe_ = false;
  Trzyma(otwarty_, c, c);
  sprzedazParagonu_ = std::max(sprzedazParagonu_, c);
  // The payments of its receipt before it go by their own moments.
  odlozone.insert(odlozone.end(), platnosciParagonu_.begin(), platnosciParagonu_.end());
  platnosciParagonu_.clear();
  if (naglowek_ != 0) {
    Trzyma(otwarty_, naglowek_, naglowek_);
    naglowek_ = 0;
  }
  return otwarty_;
}

void DniSprzedazy::Naglowek(ChwilaRekordu c) {
  Zamknij();
  naglowek_ = c;
}

size_t DniSprzedazy::Platnosc(ChwilaRekordu c, int rodzaj, long double kwota) {
  const Odlozona platnosc{c, c, rodzaj, kwota};
  if (sprzedazParagonu_ != 0) {
    // Paid after its sale lines, after midnight too, it is the money of their day; stamped before
    // the latest of them, it goes by its own moment, which that day may not span.
    if (c >= sprzedazParagonu_) return otwarty_;
    odlozone.push_back(platnosc);
  } else if (naglowek_ != 0) {
    platnosciParagonu_.push_back(platnosc);
  }
  return kBrak;
}

void DniSprzedazy::KoniecParagonu() {
  Zamknij();
  naglowek_ = 0;
}

void DniSprzedazy::Zamknij() {
  if (sprzedazParagonu_ == 0 && !platnosciParagonu_.empty()) {
    // Its day's cut-off passes its header and no more, as a receipt's passes its latest sale line:
    // a payment after it, brought again without it, is dropped. Held up to its last payment, a
    // void receipt closed after midnight would lift the cut-off over the next day's first minute.
    ChwilaRekordu od = naglowek_;
    for (const Odlozona& p : platnosciParagonu_) od = std::min(od, p.od);
    for (Odlozona p : platnosciParagonu_) {
      p.od = od;
      p.doo = naglowek_;
      odlozone.push_back(p);
    }
  }
  platnosciParagonu_.clear();
  sprzedazParagonu_ = 0;
}

size_t DniSprzedazy::Nowy(int data) {
  dni_.push_back({data, 0});
  if (poDatachGotowe_) poDatach_[data].push_back(dni_.size() - 1);
  return dni_.size() - 1;
}

size_t DniSprzedazy::Wlasny(ChwilaRekordu c, ChwilaRekordu doo, bool trzyma) {
  if (!poDatachGotowe_) {
    poDatach_.clear();
    for (size_t d = 0; d < dni_.size(); ++d) poDatach_[dni_[d].data].push_back(d);
    for (auto& [data, dni] : poDatach_)
      std::stable_sort(dni.begin(), dni.end(),
                       [this](size_t a, size_t b) { return dni_[a].najwczesniej < dni_[b].najwczesniej; });
    poDatachGotowe_ = true;
  }
  const int data = static_cast<int>(c / 10000);
  const auto it = poDatach_.find(data);
  size_t d;
  if (it == poDatach_.end()) {
    d = Nowy(data);
  } else {
    // A record that goes to a day beginning before it leaves its earliest record, and one before
    // every day of its date becomes the earliest of the first: the order of the date stays.
    const std::vector<size_t>& dni = it->second;
    const auto po = std::upper_bound(dni.begin(), dni.end(), c,
                                     [this](ChwilaRekordu m, size_t k) { return m < dni_[k].najwczesniej; });
    d = po == dni.begin() ? dni.front() : *std::prev(po);
  }
  if (trzyma) {
    Trzyma(d, c, c);
    Trzyma(d, doo, doo);
  }
  return d;
}

DniSprzedazy::Plan DniSprzedazy::Uloz(ChwilaRekordu ostatni) const {
  Plan plan;
  const size_t n = dni_.size();
  plan.dni.resize(n);
  for (size_t d = 0; d < n; ++d) plan.dni[d] = d;
  // In date order, the days of one date in the order of their earliest records: a clock set back
  // makes a day of a date that comes back begin before the first one.
  std::stable_sort(plan.dni.begin(), plan.dni.end(), [this](size_t a, size_t b) {
    const Dzien &x = dni_[a], &y = dni_[b];
    return x.data != y.data ? x.data < y.data : x.najwczesniej < y.najwczesniej;
  });
  // A day's cut-off is one minute after the latest record that it and the days before it hold,
  // so that the next import brings none of them again. The cut-off is then also at or below
  // every record a later day holds, unless no cut-off can be: records of two days interleaved in
  // time, or a receipt's header in the minute of an earlier day's record (a record tells only its
  // minute). Only such a header may fall below it, and with it its receipt and basket miss the
  // next import when a later day is refused; any other record of a later day below it is missed.
  plan.odciecia.assign(n, 0);
  plan.miejsca.resize(n);
  ChwilaRekordu granica = 0;
  for (size_t i = 0; i < n; ++i) {
    const Dzien& dzien = dni_[plan.dni[i]];
    plan.miejsca[plan.dni[i]] = i;
    granica = std::max(granica, dzien.granica);
    if (ostatni == 0) continue;
    // The last day takes the journal whole.
    if (i + 1 == n) granica = std::max(granica, ostatni);
    if (granica != 0) plan.odciecia[i] = MinutaPo(granica);
  }
  return plan;
}

size_t DniSprzedazy::MiejsceParagonu(const Plan& plan, int linia, ChwilaRekordu naglowek) const {
  if (plan.dni.empty()) return kBrak;
  if (linia > 0) {
    // The day the sales analysis had open at that line.
    const auto po = std::upper_bound(zLiniami_.begin(), zLiniami_.end(), linia,
                                     [this](int l, size_t d) { return l < dni_[d].pierwszaLinia; });
    if (po != zLiniami_.begin()) return plan.miejsca[*std::prev(po)];
  }
  // The cut-offs only grow: the first one after the header is the day whose span holds it.
  const auto po = std::upper_bound(plan.odciecia.begin(), plan.odciecia.end(), naglowek);
  return po == plan.odciecia.end() ? plan.dni.size() - 1 : static_cast<size_t>(po - plan.odciecia.begin());
}
