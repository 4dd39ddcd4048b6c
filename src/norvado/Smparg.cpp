#include "norvado/Smparg.h"

#include <algorithm>
#include <cstring>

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

// An integer field of a whole record, as CFLFSales2::Pole reads it: a field of digits alone (so
// within int) at once, any other through the reader's rule.
inline void Calkowita(const char* line, int n, int& value) {
  const ConstFieldLenFile::pole& p = kPola[n];
  const char* f = line + p.offset;
  if (p.length >= 1 && p.length <= 9) {
    int v = 0, i = 0;
    for (; i < p.length; ++i) {
      const unsigned d = static_cast<unsigned char>(f[i]) - unsigned('0');
      if (d > 9) break;
      v = v * 10 + static_cast<int>(d);
    }
    if (i == p.length) {
      value = v;
      return;
    }
  }
  liczby::Calkowita(std::string_view(f, size_t(p.length)), value);
}

inline bool FlagaPola(const char* line, int n) {
  const ConstFieldLenFile::pole& p = kPola[n];
  const char c = line[p.offset + p.length - 1];
  return c == '1' || c == 'T' || c == 't';
}

inline long double DziesietnePola(const char* line, int n) {
  const ConstFieldLenFile::pole& p = kPola[n];
  return liczby::BezPierwszejKropki(std::string_view(line + p.offset, size_t(p.length)));
}

// A line written through a pointer into room kept at the end of the text: the fixed parts and
// the usual numbers go straight in, anything else through the text's own appends.
class Wiersz {
 public:
  explicit Wiersz(std::string& out) : out_(out) { Miejsce(out.size(), kZapas); }
  ~Wiersz() { out_.resize(Uzyte()); }
  Wiersz(const Wiersz&) = delete;
  Wiersz& operator=(const Wiersz&) = delete;

  Wiersz& operator<<(char c) {
    Zapewnij(1);
    *p_++ = c;
    return *this;
  }
  Wiersz& operator<<(std::string_view s) {
    Zapewnij(s.size());
    std::memcpy(p_, s.data(), s.size());
    p_ += s.size();
    return *this;
  }
  void Liczba(long long v) {
    Zapewnij(20);
    p_ = txt::WriteInt(p_, v);
  }
  // As AppendFixed(out, v, 0).
  void Kwota(long double v) {
    Zapewnij(20);
    if (char* end = WriteWholeAmount(p_, v)) {
      p_ = end;
      return;
    }
    const size_t at = Uzyte();
    out_.resize(at);
    AppendFixed(out_, v, 0);
    Miejsce(out_.size(), kZapas);
  }
  // As Kwota(Rnd(v)): a whole amount is its own rounding.
  void KwotaZaokraglona(long double v) {
    Zapewnij(20);
    if (char* end = WriteWholeAmount(p_, v)) {
      p_ = end;
      return;
    }
    Kwota(Rnd(v));
  }
  void Chwila(const SMMoment& m) {
    Zapewnij(17);
    // The lines of a receipt mostly share its moment: its digits are made once.
    if (chwilaWpisana_ && m.rok == chwila_.rok && m.miesiac == chwila_.miesiac && m.dzien == chwila_.dzien &&
        m.godzina == chwila_.godzina && m.minuta == chwila_.minuta) {
      std::memcpy(p_, cyfryChwili_, sizeof cyfryChwili_);
      p_ += sizeof cyfryChwili_;
      return;
    }
    if (char* end = m.Wpisz(p_)) {
      std::memcpy(cyfryChwili_, p_, sizeof cyfryChwili_);
      chwila_ = m;
      chwilaWpisana_ = true;
      p_ = end;
      return;
    }
    const size_t at = Uzyte();
    out_.resize(at);
    m.Dopisz(out_);
    Miejsce(out_.size(), kZapas);
  }

 private:
  static constexpr size_t kZapas = 512;
  size_t Uzyte() const { return static_cast<size_t>(p_ - out_.data()); }
  void Zapewnij(size_t n) {
    if (static_cast<size_t>(koniec_ - p_) < n) Miejsce(Uzyte(), n + kZapas);
  }
  void Miejsce(size_t uzyte, size_t n) {
    out_.resize(uzyte + n);
    p_ = out_.data() + uzyte;
    koniec_ = out_.data() + out_.size();
  }

  std::string& out_;
  char* p_ = nullptr;
  char* koniec_ = nullptr;
  SMMoment chwila_;  // the last moment written as its 17 digits, and the digits
  char cyfryChwili_[17] = {};
  bool chwilaWpisana_ = false;
};

// The "ZAW" and "PMT" lines with their CR LF.
void ZapiszPozycje(const SMPosition& p, Wiersz& w);
void ZapiszPlatnosc(const SMPayment& p, Wiersz& w);

}  // namespace

CFLFSales2::CFLFSales2() {
  for (const pole& p : kPola) DodajPole(p.offset, p.length);
  PomijajKrotkie(false);
}

// A whole record holds all 67 columns, so every field is there whole. The fields the record does
// not keep (the last of each kind, a payment's 16th and 18th) are not read: as numbers nothing in
// them could fail.
void CFLFSales2::Pole(int n, int& value) const { Calkowita(Linia().data(), n, value); }

void CFLFSales2::Pole(int n, bool& value) const { value = FlagaPola(Linia().data(), n); }

long double CFLFSales2::Dziesietne(int n) const { return DziesietnePola(Linia().data(), n); }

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

void SMMoment::Czytaj(const char* line) {
  // Nearly always twelve digits: the five fields at once.
  int d[12];
  for (int i = 0; i < 12; ++i) {
    d[i] = static_cast<unsigned char>(line[1 + i]) - '0';
    if (d[i] < 0 || d[i] > 9) {
      Calkowita(line, 1, rok);
      Calkowita(line, 2, miesiac);
      Calkowita(line, 3, dzien);
      Calkowita(line, 4, godzina);
      Calkowita(line, 5, minuta);
      return;
    }
  }
  rok = d[0] * 1000 + d[1] * 100 + d[2] * 10 + d[3];
  miesiac = d[4] * 10 + d[5];
  dzien = d[6] * 10 + d[7];
  godzina = d[8] * 10 + d[9];
  minuta = d[10] * 10 + d[11];
}

void SMMoment::Czytaj(CFLFSales2& r) { Czytaj(r.Rekord().data()); }

std::string SMMoment::Tekst() const {
  std::string s;
  Dopisz(s);
  return s;
}

char* SMMoment::Wpisz(char* p) const {
  if (!(rok >= 0 && rok <= 9999 && miesiac >= 0 && miesiac <= 99 && dzien >= 0 && dzien <= 99 && godzina >= 0 &&
        godzina <= 99 && minuta >= 0 && minuta <= 99))
    return nullptr;
  const char d[17] = {char('0' + rok / 1000), char('0' + rok / 100 % 10), char('0' + rok / 10 % 10),
                      char('0' + rok % 10),   char('0' + miesiac / 10),  char('0' + miesiac % 10),
                      char('0' + dzien / 10), char('0' + dzien % 10),    char('0' + godzina / 10),
                      char('0' + godzina % 10), char('0' + minuta / 10), char('0' + minuta % 10),
                      '0', '0', '0', '0', '0'};
  std::memcpy(p, d, sizeof d);
  return p + sizeof d;
}

void SMMoment::Dopisz(std::string& out) const {
  // Nearly always a real moment: its 17 digits at once.
  char d[17];
  if (Wpisz(d)) {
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
  const char* line = r.Rekord().data();
  czas.Czytaj(line);
  Calkowita(line, 6, kol14);
  Calkowita(line, 7, kol17);
  Calkowita(line, 8, plu);
  ilosc = DziesietnePola(line, 9);
  cenaA = DziesietnePola(line, 10);
  cenaB = DziesietnePola(line, 11);
  Calkowita(line, 12, kol55);
  kol56 = FlagaPola(line, 13);
  Calkowita(line, 14, kol57);
  Calkowita(line, 15, kol58);
  Calkowita(line, 16, kol59);
  Calkowita(line, 17, kol61);
  kol63 = FlagaPola(line, 18);
  rabatJedn = cenaA - cenaB;
}

void SMPosition::Zapisz(std::string& out) const {
  Wiersz w(out);
  ZapiszPozycje(*this, w);
}

namespace {
void ZapiszPozycje(const SMPosition& p, Wiersz& w) {
  const long double ilosc = p.ilosc, cenaA = p.cenaA, cenaB = p.cenaB;
  const long double wartosc = Rnd(ilosc * 0.001L * Rnd(cenaB));
  const long double rabat = Rnd(ilosc * 0.001L * (cenaA - cenaB));
  w << "ZAW;";
  w.Liczba(p.plu);
  w << ";;";
  w.KwotaZaokraglona(ilosc);
  w << ';';
  w.Kwota(wartosc);
  w << ';';
  w.Kwota(rabat);
  w << ';';
  w.Liczba(p.nrParagonu);
  w << ';';
  w.Chwila(p.czas);
  w << "\r\n";
}
}  // namespace

void SMPayment::Czytaj(CFLFSales2& r) {
  const char* line = r.Rekord().data();
  czas.Czytaj(line);
  Calkowita(line, 6, kol14);
  Calkowita(line, 7, kol17);
  Calkowita(line, 8, forma);
  kwota = DziesietnePola(line, 9);
  kurs = DziesietnePola(line, 10);
  Calkowita(line, 11, nr4);
  flaga5 = FlagaPola(line, 12);
  Calkowita(line, 13, nr6);
  ostatnia = FlagaPola(line, 14);
  flaga8 = FlagaPola(line, 15);
  Calkowita(line, 17, nr9);
  // The amount has three decimals and the factor four: grosze and hundredths.
  kwota = Rnd(kwota * 0.1L);
  kurs = Rnd(kurs * 0.01L);
}

void SMPayment::Zapisz(std::string& out) const {
  Wiersz w(out);
  ZapiszPlatnosc(*this, w);
}

namespace {
void ZapiszPlatnosc(const SMPayment& p, Wiersz& w) {
  w << "PMT;";
  w.Liczba(p.forma);
  w << ';';
  w.Kwota(p.kwota);
  w << ';';
  w.Kwota(p.kurs);
  w << ';';
  w.Liczba(p.nr4);
  w << ';' << Flaga(p.flaga5) << ';';
  w.Liczba(p.nr6);
  w << ';' << Flaga(p.ostatnia) << ';' << Flaga(p.flaga8) << ';';
  w.Liczba(p.nr9);
  w << ';';
  w.Chwila(p.czas);
  w << "\r\n";
}
}  // namespace

void SMParagon::CzytajNaglowek(CFLFSales2& r) {
  const char* line = r.Rekord().data();
  czas.Czytaj(line);
  Calkowita(line, 6, nr5);
  Calkowita(line, 7, nr6);
  Calkowita(line, 8, nr1);
  Calkowita(line, 9, nrParagonu);
  Calkowita(line, 11, nrKlienta);
  Calkowita(line, 12, kol55);
  Calkowita(line, 13, kol56);
  Calkowita(line, 14, kol57);
  kol58 = FlagaPola(line, 15);
  Calkowita(line, 16, nr8);
  Calkowita(line, 17, kol61);
  Calkowita(line, 18, kol63);
}

bool SMParagon::Czytaj(CFLFSales2& r) {
  bool first = true;
  for (;;) {
    // The register ends every receipt with its last payment; without it, as when the journal is
    // served from a moment after that payment, the next header begins the next receipt.
    if (!first && r.peek() == 'T') return true;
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
        // A pay-in or a pay-out (column 56 "2" or "1", not the last payment by column 57) is no
        // payment of a receipt: it stands outside any, so a receipt still open before it came
        // without its last payment.
        const std::string& rekord = r.Rekord();
        if (rekord[56] != '1' && (rekord[55] == '1' || rekord[55] == '2')) {
          r.PominRekord();
          return true;
        }
        platnosci.emplace_back();
        platnosci.back().Czytaj(r);
        ++iloscPlatnosci;
        if (platnosci.back().Ostatnia()) return true;
        break;
      }
      case 'S':
        if (liniaSprzedazy == 0) liniaSprzedazy = r.NrLinii();
        if (tylkoSumy) {
          r.PominRekord();
        } else {
          pozycje.emplace_back(nrParagonu);
          pozycje.back().Czytaj(r);
        }
        ++iloscPozycji;
        break;
      case 'T':
        CzytajNaglowek(r);
        break;
      default:
        r.PominRekord();
    }
  }
}

void SMParagon::Zapisz(std::string& out) const {
  Wiersz w(out);
  w << "\r\n[Paragon nr ";
  w.Liczba(nrParagonu);
  w << "]\r\n" << (tylkoSumy ? "KSK;" : "TRN;");
  for (const int n : {nr1, nrParagonu, iloscPozycji, iloscPlatnosci, nr5, nr6}) {
    w.Liczba(n);
    w << ';';
  }
  w << Przyciety(kodKlienta) << ';';
  w.Liczba(nr8);
  w << ';';
  w.Chwila(czas);
  if (tylkoSumy) w << ";0";
  w << "\r\n";
  if (!tylkoSumy)
    for (const SMPosition& p : pozycje) ZapiszPozycje(p, w);
  for (const SMPayment& p : platnosci) ZapiszPlatnosc(p, w);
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
  std::string& kawalek = kawalki.back().first;
  const size_t od = kawalek.size();
  paragon.Zapisz(kawalek);
  ++kawalki.back().second;
  const SMMoment& m = paragon.czas;
  wpisy.push_back({static_cast<uint32_t>(kawalki.size() - 1), static_cast<uint32_t>(od),
                   static_cast<uint32_t>(kawalek.size()), paragon.liniaSprzedazy,
                   ((int64_t{m.rok} * 100 + m.miesiac) * 100 + m.dzien) * 10000 + m.godzina * 100 + m.minuta});
}

std::string_view ListaParagonow::Tekst(size_t i) const {
  const Wpis& w = wpisy.at(i);
  return std::string_view(kawalki.at(w.kawalek).first).substr(w.od, w.koniec - w.od);
}

void ListaParagonow::Zwolnij(size_t i) {
  auto& [tekst, zostalo] = kawalki.at(wpisy.at(i).kawalek);
  if (--zostalo == 0) std::string().swap(tekst);
}
