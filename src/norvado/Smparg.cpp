#include "norvado/Smparg.h"

#include <algorithm>

#include "runtime/Text.h"
#include "tools/Liczby.h"

namespace {

long double Rnd(long double v) { return TxfTools(v).Round(0); }

char Flaga(bool on) { return on ? '1' : '0'; }

// As txt::Trim cuts it, without a copy.
std::string_view Przyciety(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}


const ConstFieldLenFile::pole kPola[20] = {{0, 1},   {1, 4},   {5, 2},   {7, 2},   {9, 2},
                                           {11, 2},  {13, 3},  {16, 2},  {18, 6},  {24, 10},
                                           {34, 10}, {44, 10}, {54, 1},  {55, 1},  {56, 1},
                                           {57, 1},  {58, 2},  {60, 2},  {62, 4},  {66, 1}};

}  // namespace

CFLFSales2::CFLFSales2() {
  for (const pole& p : kPola) DodajPole(p.offset, p.length);
  PomijajKrotkie(false);
}

// A whole record holds all 67 columns, so every field is there whole. The fields the record does
// not keep (the last of each kind, a payment's 16th and 18th) are not read: as numbers nothing in
// them could fail.
void CFLFSales2::Pole(int n, int& value) const {
  const pole& p = kPola[n];
  liczby::Calkowita(std::string_view(Linia()).substr(size_t(p.offset), size_t(p.length)), value);
}

void CFLFSales2::Pole(int n, bool& value) const {
  const pole& p = kPola[n];
  const char c = Linia()[size_t(p.offset + p.length - 1)];
  value = c == '1' || c == 'T' || c == 't';
}

long double CFLFSales2::Dziesietne(int n) const {
  const pole& p = kPola[n];
  return liczby::BezPierwszejKropki(std::string_view(Linia()).substr(size_t(p.offset), size_t(p.length)));
}

int CFLFSales2::NastepnyRekord(bool& full) {
  ZacznijOdPola(0);
  full = false;
  if (!CzytajLinie()) return kEof;
  const std::string& line = Linia();
  full = line.size() >= static_cast<size_t>(kDlugoscRekordu);
  // The type is field 0 and taken; the record goes on with field 1, or is over.
  ZacznijOdPola(full ? 1 : 0);
  return line.empty() ? 0 : static_cast<unsigned char>(line[0]);
}

void SMMoment::Czytaj(CFLFSales2& r) {
  r.Pole(1, rok);
  r.Pole(2, miesiac);
  r.Pole(3, dzien);
  r.Pole(4, godzina);
  r.Pole(5, minuta);
}

std::string SMMoment::Tekst() const {
  std::string s;
  Dopisz(s);
  return s;
}

void SMMoment::Dopisz(std::string& out) const {
  // Nearly always a real moment: its 17 digits at once.
  if (rok >= 0 && rok <= 9999 && miesiac >= 0 && miesiac <= 99 && dzien >= 0 && dzien <= 99 && godzina >= 0 &&
      godzina <= 99 && minuta >= 0 && minuta <= 99) {
    char d[17] = {char('0' + rok / 1000), char('0' + rok / 100 % 10), char('0' + rok / 10 % 10),
                  char('0' + rok % 10),   char('0' + miesiac / 10),  char('0' + miesiac % 10),
                  char('0' + dzien / 10), char('0' + dzien % 10),    char('0' + godzina / 10),
                  char('0' + godzina % 10), char('0' + minuta / 10), char('0' + minuta % 10),
                  '0', '0', '0', '0', '0'};
    out.append(d, sizeof d);
    return;
  }
  txt::AppendInt(out, rok, 4, '0');
  txt::AppendInt(out, miesiac, 2, '0');
  txt::AppendInt(out, dzien, 2, '0');
  txt::AppendInt(out, godzina, 2, '0');
  txt::AppendInt(out, minuta, 2, '0');
  out += "00000";
}

void SMPosition::Czytaj(CFLFSales2& r) {
  czas.Czytaj(r);
  r.Pole(6, kol14);
  r.Pole(7, kol17);
  r.Pole(8, plu);
  ilosc = r.Dziesietne(9);
  cenaA = r.Dziesietne(10);
  cenaB = r.Dziesietne(11);
  r.Pole(12, kol55);
  r.Pole(13, kol56);
  r.Pole(14, kol57);
  r.Pole(15, kol58);
  r.Pole(16, kol59);
  r.Pole(17, kol61);
  r.Pole(18, kol63);
  rabatJedn = cenaA - cenaB;
}

void SMPosition::Zapisz(std::string& out) const {
  const long double wartosc = Rnd(ilosc * 0.001L * Rnd(cenaB));
  const long double rabat = Rnd(ilosc * 0.001L * (cenaA - cenaB));
  out += "ZAW;";
  txt::AppendInt(out, plu);
  out += ";;";
  AppendFixed(out, Rnd(ilosc), 0);
  out += ';';
  AppendFixed(out, wartosc, 0);
  out += ';';
  AppendFixed(out, rabat, 0);
  out += ';';
  txt::AppendInt(out, nrParagonu);
  out += ';';
  czas.Dopisz(out);
  out += "\r\n";
}

void SMPayment::Czytaj(CFLFSales2& r) {
  czas.Czytaj(r);
  r.Pole(6, kol14);
  r.Pole(7, kol17);
  r.Pole(8, forma);
  kwota = r.Dziesietne(9);
  kurs = r.Dziesietne(10);
  r.Pole(11, nr4);
  r.Pole(12, flaga5);
  r.Pole(13, nr6);
  r.Pole(14, ostatnia);
  r.Pole(15, flaga8);
  r.Pole(17, nr9);
  // The amount has three decimals and the factor four: grosze and hundredths.
  kwota = Rnd(kwota * 0.1L);
  kurs = Rnd(kurs * 0.01L);
}

void SMPayment::Zapisz(std::string& out) const {
  out += "PMT;";
  txt::AppendInt(out, forma);
  out += ';';
  AppendFixed(out, kwota, 0);
  out += ';';
  AppendFixed(out, kurs, 0);
  out += ';';
  txt::AppendInt(out, nr4);
  out += ';';
  out += Flaga(flaga5);
  out += ';';
  txt::AppendInt(out, nr6);
  out += ';';
  out += Flaga(ostatnia);
  out += ';';
  out += Flaga(flaga8);
  out += ';';
  txt::AppendInt(out, nr9);
  out += ';';
  czas.Dopisz(out);
  out += "\r\n";
}

void SMParagon::CzytajNaglowek(CFLFSales2& r) {
  czas.Czytaj(r);
  r.Pole(6, nr5);
  r.Pole(7, nr6);
  r.Pole(8, nr1);
  r.Pole(9, nrParagonu);
  r.Pole(11, nrKlienta);
  r.Pole(12, kol55);
  r.Pole(13, kol56);
  r.Pole(14, kol57);
  r.Pole(15, kol58);
  r.Pole(16, nr8);
  r.Pole(17, kol61);
  r.Pole(18, kol63);
}

bool SMParagon::Czytaj(CFLFSales2& r) {
  bool first = true;
  for (;;) {
    bool full = false;
    const int typ = r.NastepnyRekord(full);
    if (typ == CFLFSales2::kEof) return !first;
    if (first) {
      first = false;
      if (typ != 'T' || !full) return false;
    }
    if (!full) continue;
    switch (typ) {
      case 'P': {
        platnosci.emplace_back();
        platnosci.back().Czytaj(r);
        ++iloscPlatnosci;
        if (platnosci.back().Ostatnia()) return true;
        break;
      }
      case 'S':
        if (tylkoSumy) {
          r.PominRekord();
        } else {
          pozycje.emplace_back(nrParagonu);
          pozycje.back().Czytaj(r);
        }
        ++iloscPozycji;
        break;
      case 'T':
        // Without a last payment the next header takes the place of this one.
        CzytajNaglowek(r);
        break;
      default:
        r.PominRekord();
    }
  }
}

void SMParagon::Zapisz(std::string& out) const {
  out += "\r\n[Paragon nr ";
  txt::AppendInt(out, nrParagonu);
  out += "]\r\n";
  out += tylkoSumy ? "KSK;" : "TRN;";
  for (const int n : {nr1, nrParagonu, iloscPozycji, iloscPlatnosci, nr5, nr6}) {
    txt::AppendInt(out, n);
    out += ';';
  }
  out += Przyciety(kodKlienta);
  out += ';';
  txt::AppendInt(out, nr8);
  out += ';';
  czas.Dopisz(out);
  if (tylkoSumy) out += ";0";
  out += "\r\n";
  if (!tylkoSumy)
    for (const SMPosition& p : pozycje) p.Zapisz(out);
  for (const SMPayment& p : platnosci) p.Zapisz(out);
}

std::string SMParagon::NrKlientaTekst() const { return txt::IntToStr(nrKlienta); }

void SMParagon::Wyczysc() {
  std::vector<SMPosition> p = std::move(pozycje);
  std::vector<SMPayment> q = std::move(platnosci);
  *this = SMParagon(tylkoSumy);
  p.clear();
  q.clear();
  pozycje = std::move(p);
  platnosci = std::move(q);
}

void ListaParagonow::Dodaj(const SMParagon& paragon) {
  // Pieces of about a megabyte: no copy of the whole text when it grows. A receipt is written
  // straight into the last piece while it has room for a long one.
  constexpr size_t kKawalek = 1 << 20, kZapas = 16 * 1024;
  if (kawalki.empty() || kawalki.back().first.size() + kZapas > kKawalek) {
    kawalki.emplace_back();
    kawalki.back().first.reserve(kKawalek);
  }
  paragon.Zapisz(kawalki.back().first);
  ++kawalki.back().second;
  ++ile_;
}
