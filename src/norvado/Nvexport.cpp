// The goods export of the Norvado SM driver: the register's dictionaries and its goods file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "norvado/Nvaction.h"
#include "norvado/Nvpola.h"
#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/NameValue.h"
#include "runtime/ScopeExit.h"
#include "runtime/Text.h"
#include "tools/Words.h"
#include "runtime/TextFile.h"
#include "tools/Bytes.h"
#include "tools/Idmap.h"

namespace {

// Blanks on the left up to width; a longer text stays whole.
std::string Right(const std::string& s, size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Blanks on the right up to width; a longer text stays whole.
std::string Left(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// A price in grosze as the register reads it, in the text its nine columns take.
std::string CenaTekst(long double grosze) {
  std::string t;
  AppendFixed(t, grosze * 0.01L, 2);
  return t;
}

// A price's text; whole grosze, as prices are, are written without the general formatter.
struct Cena {
  explicit Cena(long double grosze) {
    const size_t n = nvpola::CenaGroszy(grosze, krotki);
    if (n > 0) {
      tekst = std::string_view(krotki, n);
    } else {
      dlugi = CenaTekst(grosze);
      tekst = dlugi;
    }
  }
  Cena(const Cena&) = delete;
  Cena& operator=(const Cena&) = delete;
  char krotki[24];
  std::string dlugi;
  std::string_view tekst;
};

// A goods record is put together in place, column after column, then taken whole. The room
// starts blank, so the blanks of a column are stepped over.
struct Kolumny {
  explicit Kolumny(char* room, size_t size) : p(room) { std::memset(room, ' ', size); }
  char* p;
  void Tekst(std::string_view s) {
    CopyBytes(p, s.data(), s.size());
    p += s.size();
  }
  void Znaki(size_t n, char c) {
    std::memset(p, c, n);
    p += n;
  }
  void Znak(char c) { *p++ = c; }
  void Blanki(size_t n) { p += n; }
  // Blanks on the left up to width; a longer text stays whole.
  void DoPrawej(std::string_view s, size_t width) {
    if (s.size() < width) Blanki(width - s.size());
    Tekst(s);
  }
  void DoLewej(std::string_view s, size_t width) {
    Tekst(s);
    if (s.size() < width) Blanki(width - s.size());
  }
  // Cut to the width and filled with blanks, as NvDopelnijSpacjami.
  void Pole(std::string_view s, size_t width) { DoLewej(s.substr(0, width), width); }
  void Liczba(long long v, size_t width = 0, char fill = ' ') { p = txt::WriteInt(p, v, width, fill); }
  // The price's text as the register reads it: zloty with four decimals in eleven columns.
  void Kwota(const Cena& c) {
    DoPrawej(c.tekst, 9);
    Tekst("00");
  }
};

// Room for any goods record: every column is cut or checked to its width, the numbers take at
// most 20 characters each.
constexpr size_t kMiejsceRekordu = 512;

// The register number a map gives a host number; a missing or broken entry fails the export.
int ZMapy(const std::vector<std::string>& map, int hostNumber) {
  std::string value;
  WartoscMapy(map, txt::IntToStr(hostNumber), value);
  return rgexp::StrToInt(value);
}

int NumerRejestru(std::string_view value) { return rgexp::StrToInt(value); }
int NumerSlotu(std::string_view value) { return txt::StrToIntDef(value, 99); }

// The first character of the number's text.
char PierwszyZnak(int v) {
  if (v < 0) return '-';
  while (v >= 10) v /= 10;
  return static_cast<char>('0' + v);
}

// The parts of a map line: the whole line is the name without "=", and the value then "".
std::string Nazwa(const std::string& line) { return std::string(nv::Name(line)); }
std::string Wartosc(const std::string& line) { return std::string(nv::Value(line)); }

// The words of a unit entry "number;precision;name".
std::string Slowo(const std::string& entry, int n) {
  return std::string(TZVWords::Word(entry, n));
}

// Makes BuforEksportu point at the run's buffer and forgets it on every way out.
struct BuforRunu {
  RGAction& action;
  std::unique_ptr<RGExpBuf> buf;
  BuforRunu(RGAction& a, std::unique_ptr<RGExpBuf> b) : action(a), buf(std::move(b)) { action.BuforEksportu = buf.get(); }
  ~BuforRunu() { action.BuforEksportu = nullptr; }
};

const size_t kMapaMaks = 6 * 250;

}  // namespace

void RGNorvadoExpBuf::DodInfo2TowRec(const std::string& dodinfo, RGTowRec* rec) {
  if (rec) rec->plu = txt::StrToIntDef(dodinfo, 0);
}

std::string RGNorvadoAction::NvDopelnijSpacjami(const std::string& text, int width) {
  if (width < 0) width = 0;
  return Left(text.substr(0, static_cast<size_t>(width)), static_cast<size_t>(width));
}

void RGNorvadoAction::ZapiszSlownik(const std::string& finalName, const std::string& tmpName) {
  Narzedzia->plstring(Bufor);
  ZapiszBufor(finalName, tmpName, false);
}

void RGNorvadoAction::ZapiszMape(const std::string& name, const std::vector<std::string>& map,
                                 std::vector<std::string>& warnings) {
  std::string text;
  for (const std::string& line : map) text += line + "\r\n";
  if (text.size() > kMapaMaks) {
    // Cut after the last whole line that fits: a line cut inside a number would map wrongly.
    size_t cut = text.rfind("\r\n", kMapaMaks - 2);
    text.resize(cut == std::string::npos ? 0 : cut + 2);
    warnings.push_back("Parametr " + name + " przekracza " + txt::IntToStr(kMapaMaks) +
                       " znaków: zapisano tylko jego pierwsze linie");
  }
  ZapiszWlasnyParametrCzesci(name, text, 6);
}

void RGNorvadoAction::Eksport() {
  Przygotuj();
  WymagajKatalogu();
  // An order that does not read gives its rates no slot, and their goods would stay away unseen.
  for (const std::string& line : txt::SplitLines(txt::Trim(CzytajWlasnyParametr("PosortowaneStawkiVat")))) {
    int rate = 0;
    if (!txt::TryParseInt(line, rate))
      throw Exception("Parametr " + TRGLibrary::NazwaWlasnegoParametru("PosortowaneStawkiVat") +
                      " (kolejność stawek VAT na kasie) nie jest poprawny: \"" + line + "\"");
  }
  if (CzytajParametrInt("NorvadoSMCzyEuro") != 0) FormaEuro = ParametrCalkowity("NorvadoSMFormaEuro", 99);
  BuforRunu run(*this, std::make_unique<RGNorvadoExpBuf>());
  RGExpBuf& buf = *BuforEksportu;
  if (CzytajParametrInt("NorvadoSMTestOnline") != 0 && !platform::FileExists(PlikOnline2())) {
    DodajKomunikat(rlOstrzezenie, "Kasa wyłączona lub brak łączności!");
    return;
  }
  // An old result that stays would be taken for the result of this export if it fails.
  if (platform::FileExists(PlikWynikExp()) && !platform::RemoveFile(PlikWynikExp()))
    throw Exception("Błąd usunięcia pliku" + PlikWynikExp());
  buf.ReadFromFile(PlikKasaExp(), false, -1);
  PodsumowanieEksportu(true);
  if (!CzyPrzerwano() && CzytajParametrInt("NorvadoSMCzyEuro") != 0) ImportFormPlatnosci();
  if (!CzyPrzerwano()) EksportAsortymentow();
  if (!CzyPrzerwano()) EksportJednostek();
  if (CzytajParametrInt("NorvadoSMPrecyzja") != 0 && !CzyPrzerwano()) EksportStawekVat();
  if (CzytajParametrInt("NorvadoSMKontrahenci") != 0 && WersjaKasy == 0 && !CzyPrzerwano()) EksportKontrahentow();
  if (!CzyPrzerwano()) TransmisjaTowarow();
  buf.ZapiszWynikEksp(PlikWynikExp());
  ZapiszWynikEksportuDoBazy();
  PrzerwijJesliAnulowano();
}

void RGNorvadoAction::EksportAsortymentow() {
  std::vector<std::string> warnings;
  Krok("Eksport asortymentów:", ptLinia, [&] {
    Bufor.clear();
    RGExpBuf& buf = *BuforEksportu;
    std::string keys;
    RGAsort as;
    for (int i = 0; i < buf.CountAsort(); ++i) {
      buf.CzytajAsort(i, &as);
      keys += txt::IntToStr(as.as_asno) + "\r\n";
    }
    IdMap().Aktualizuj(MapaGrup, keys);
    ZapiszMape("NorvadoSMAsortymenty", MapaGrup, warnings);
    for (int i = 0; i < buf.CountAsort(); ++i) {
      buf.CzytajAsort(i, &as);
      int g = ZMapy(MapaGrup, as.as_asno);
      if (g < 256) Bufor += txt::Format("%03d", g) + NvDopelnijSpacjami(as.as_name, 20) + "\r\n";
    }
    ZapiszSlownik(PlikGroup2(false), PlikGroup2(true));
  });
  for (const std::string& w : warnings) DodajKomunikat(rlOstrzezenie, w);
}

void RGNorvadoAction::EksportJednostek() {
  std::vector<std::string> warnings;
  Krok("Eksport jednostek miary:", ptLinia, [&] {
    Bufor.clear();
    const std::vector<std::string>& units = BuforEksportu->UnitList;
    std::string keys;
    for (const std::string& u : units) keys += txt::IntToStr(rgexp::StrToInt(Slowo(u, 0))) + "\r\n";
    IdMap().Aktualizuj(MapaJednostek, keys);
    ZapiszMape("NorvadoSMJednostki", MapaJednostek, warnings);
    for (const std::string& entry : units) {
      int u = ZMapy(MapaJednostek, rgexp::StrToInt(Slowo(entry, 0)));
      int p = rgexp::StrToInt(Slowo(entry, 1));
      // Three digits would shift the line and the register would read another unit from it;
      // the goods of such a unit get their warning and no unit.
      if (u >= 100) continue;
      std::string line = txt::Format("%02d", u) + Left(Slowo(entry, 2).substr(0, 6), 6) + txt::IntToStr(3 - p);
      Bufor += line.substr(0, 9) + "\r\n";
    }
    ZapiszSlownik(PlikUnit2(false), PlikUnit2(true));
  });
  for (const std::string& w : warnings) DodajKomunikat(rlOstrzezenie, w);
}

void RGNorvadoAction::EksportStawekVat() {
  Krok("Eksport stawek VAT:", ptLinia, [&] {
    Bufor.clear();
    for (size_t i = 0; i < MapaStawek.size(); ++i) {
      std::string rate = Nazwa(MapaStawek[i]), slot = Wartosc(MapaStawek[i]);
      int value = txt::StrToIntDef(rate, 99);
      if (value == -1)
        Bufor += slot + "ZWOL" + Right(FormatFixed(0, 2), 5) + "G1\r\n";
      else
        Bufor += slot + "PTU " + Right(FormatFixed(value, 2), 5) + static_cast<char>(65 + i) + "1\r\n";
    }
    ZapiszSlownik(PlikTax2(false), PlikTax2(true));
  });
}

void RGNorvadoAction::ImportFormPlatnosci() {
  RozpocznijPostep("Import zbiorów:", ptLinia, 100);
  // The rate takes eight columns of the payment form's line; a wider one would shift its flags.
  const std::string rateText = FormatFixed(BuforEksportu->EuroRate, 4);
  if (rateText.size() > 8) {
    UstawStanPostepu(ptBlad);
    DodajKomunikat(rlBlad, "Kurs euro " + rateText + " nie mieści się w formie płatności kasy: formy płatności nie zostały wysłane");
    return;
  }
  std::string request = PlikZlecenia(3, false);
  if (platform::PathExists(request)) {
    UstawStanPostepu(ptBlad);
    RozpocznijPostep("Kasa nie odpowiada!", ptLinia, 100);
    return;
  }
  int w = ZlecenieBezTresci(3, "- ");
  // Without its payment forms the register would take the goods of a changed euro form wrongly.
  if (w == czNieUtworzono) throw Exception("Nie można utworzyć pliku zlecenia \"" + request + "\"");
  if (w == czCzasMinal) {
    platform::RemoveFile(request);
    DodajKomunikat(rlOstrzezenie, "Tym razem sie nie udało - kasa nie odpowiada");
    return;
  }
  if (w == czPrzerwano) {
    UstawStanPostepu(ptBlad);
    return;
  }
  UstawStanPostepu(ptGotowe);
  const int euro = FormaEuro;
  std::string rate = Right(FormatFixed(BuforEksportu->EuroRate, 4), 8);
  TMFile in;
  in.SetPath(PlikPaym2(false, true));
  in.Open();
  TPlikTymczasowy out(PlikPaym2(true, false));
  {
    RozpocznijPostep("- Czytam słownik form płatności...", ptLicznik, 100);
    std::string line;
    int count = 0;
    while (in.ReadLine(line)) {
      if (rgexp::StrToInt(line.substr(0, 2)) == euro)
        line = line.substr(0, 2) + "EUR         " + "Euro" + std::string(36, ' ') + rate +
               "FF 0 0 0 0   0 0 0                                                         FFFFF 0 0";
      out.Plik().WriteLine(line, "\r\n");
      UstawPostep(++count);
    }
    in.Close();
  }
  out.Publikuj([&](const std::string& name) { ZmienNazwe(name, PlikPaym2(false, false)); });
  UstawStanPostepu(ptGotowe);
}

// ---- goods ----

void RGNorvadoAction::TransmisjaTowarow() {
  RozpocznijPostep("Transmisja towarów:", ptLinia, 100);
  PrzygotujRekordyTowarow();
  EksportTowarow();
}

// Each goods looks up its group, unit and VAT slot in maps read once; what they do not know
// (a broken entry, a missing one) the maps themselves answer, with their errors.
int RGNorvadoAction::RejestrGrupy(int hostNumber) const {
  int value;
  if (indeksy_ && indeksGrup_.Znajdz(hostNumber, value)) return value;
  return ZMapy(MapaGrup, hostNumber);
}

int RGNorvadoAction::RejestrJednostki(int hostNumber) const {
  int value;
  if (indeksy_ && indeksJednostek_.Znajdz(hostNumber, value)) return value;
  return ZMapy(MapaJednostek, hostNumber);
}

int RGNorvadoAction::SlotTowaru(int rate) const {
  int value;
  if (indeksy_ && indeksStawek_.Znajdz(rate, value)) return value;
  return SlotStawki(rate);
}

void RGNorvadoAction::PrzygotujRekordyTowarow() {
  RGExpBuf& buf = *BuforEksportu;
  const int n = buf.GoodsRowCount;
  Ostrzezenia.clear();
  BezMiejscaStawki = 0;
  indeksGrup_ = nvpola::MapaLiczb(MapaGrup, NumerRejestru);
  indeksJednostek_ = nvpola::MapaLiczb(MapaJednostek, NumerRejestru);
  indeksStawek_ = nvpola::MapaLiczb(MapaStawek, NumerSlotu);
  indeksy_ = true;
  const ScopeExit koniec([this] { indeksy_ = false; });
  Krok(" - przygotowanie rekordów towarów...", ptProcent, n, [&] {
    RGTowRec rec;
    auto rekord = [this](RGTowRec& r) {
      if (r.koldod == 0)
        RekordPlu(r);
      else
        RekordBarkodu(r);
    };
    for (int i = 0; i < n; ++i) {
      // A row is written where its nr_buf points: the row itself, unless someone stored another
      // row's record in it.
      buf.CzytajRec(i, &rec);
      rekord(rec);
      buf.ZapiszRec(rec.nr_buf, &rec);
      UstawPostep(i + 1);
    }
    if (BezMiejscaStawki > 0)
      Ostrzezenia.push_back("Nie wysłano " + txt::IntToStr(BezMiejscaStawki) +
                            (BezMiejscaStawki == 1 ? " towaru" : " towarów") +
                            ": ich stawka VAT nie ma miejsca na kasie (kolejność stawek VAT)");
    UstawStanPostepu(ptGotowe);
    for (const std::string& w : Ostrzezenia) RozpocznijPostep(w, ptLinia, 100);
  });
}

void RGNorvadoAction::RekordPlu(RGTowRec& rec) {
  // The goods' identifier before it is put in its columns.
  char number[24];
  std::string_view id;
  if (TrybIdTowaru == 0) {
    id = std::string_view(number, static_cast<size_t>(txt::WriteInt(number, static_cast<unsigned>(rec.plu)) - number));
  } else if (TrybIdTowaru == 1) {
    id = rec.kod;
  }
  int slot = SlotTowaru(rec.stawka);
  if (slot == 99) {
    if (rec.status != stNIC) ++BezMiejscaStawki;
    rec.status = stNIC;
  }

  int g = RejestrGrupy(rec.nr_asort);
  if (g >= 256)
    Ostrzezenia.push_back(txt::Format("Towar o kodzie %d ma przypisany asortymet spoza limitu %d asortymentów!",
                                      rec.plu, 256));
  int u = RejestrJednostki(rec.jedn);
  if (u >= 100)
    Ostrzezenia.push_back(txt::Format("Towar o kodzie %d ma przypisaną jednostkę spoza limitu %d jednostek!", rec.plu,
                                      100));
  char kitchen = '0';
  if (EksportDrukKuchni) kitchen = PierwszyZnak(txt::StrToIntDef(rec.opis4, 0));

  if (rec.status == stNIC) return;
  // A number or code wider than its columns would shift every column after it; a delete
  // record carries the number only.
  bool fits = rec.plu >= 0 && rec.plu <= 999999;
  auto nieMiesciSie = [&] {
    Ostrzezenia.push_back("Towar o kodzie " + txt::IntToStr(rec.plu) + " nie mieści się w rekordzie kasy i nie został wysłany!");
    rec.status = stNIC;
  };
  char record[kMiejsceRekordu];
  Kolumny r(record, sizeof record);
  if (rec.status == stUSU) {
    if (!fits) return nieMiesciSie();
    r.Liczba(NumerKolejny, 4, '0');
    NumerKolejny = (NumerKolejny + 1) % 10000;
    r.Liczba(rec.plu, 6, '0');
    r.Blanki(27);
    r.Znak('0');
    r.Blanki(20);
    r.Tekst("000000.0000000000.0000");
    r.Znaki(41, '0');
    r.Tekst("\r\n");
    rec.plu_rec.assign(record, static_cast<size_t>(r.p - record));
    return;
  }
  // A price takes nine columns: 1,000,000.00 zł and more would push every column after it.
  const Cena cena(rec.cena), cenaHurt(rec.cena_hurt), cenaNoc(rec.cena_noc), cenaDod(rec.cena_dod);
  fits = fits && id.size() <= 20 && rec.kod.size() <= 13 && rec.plu_opakowania >= -99999 &&
         rec.plu_opakowania <= 999999 && cena.tekst.size() <= 9 && cenaHurt.tekst.size() <= 9 &&
         cenaNoc.tekst.size() <= 9 && cenaDod.tekst.size() <= 9;
  if (!fits) return nieMiesciSie();
  r.Liczba(NumerKolejny, 4, '0');
  NumerKolejny = (NumerKolejny + 1) % 10000;
  r.Liczba(rec.plu, 6, '0');
  char* const nameColumn = r.p;
  r.Pole(rec.nazwa, 27);
  // 0xFB in the first column of the name marks a register command, never a name.
  if (static_cast<unsigned char>(*nameColumn) == 0xFB) *nameColumn = ' ';
  r.Liczba(slot);
  r.DoLewej(id, 20);
  r.Kwota(cena);
  r.Kwota(cenaHurt);
  r.Liczba(u < 100 ? u : 0, 2, ' ');
  r.Pole(rec.SWW, 13);
  if (g < 256)
    r.Liczba(g, 3, '0');
  else
    r.Tekst("000");
  r.Znak(rec.opakowanie ? '3' : '0');
  r.Tekst("00000");
  r.Znak(kitchen);
  char* const barcodeColumn = r.p;
  r.DoPrawej(rec.kod, 13);
  if (rec.czy_wazony)
    for (char* k = barcodeColumn; k < r.p; ++k)
      if (*k == '?') *k = '0';
  r.Znak(rec.czy_wazony ? '1' : '0');
  r.Tekst("NT    0.000    0.000");
  r.Znak(rec.cena_otwarta ? 'N' : 'T');
  r.Liczba(rec.plu_opakowania, 6, ' ');
  r.Blanki(20);
  r.Tekst("00000.00010");
  r.Kwota(cenaNoc);
  r.Kwota(cenaDod);
  r.Pole(rec.PKWiU, 20);
  r.Tekst("0\r\n");
  rec.plu_rec.assign(record, static_cast<size_t>(r.p - record));
}

void RGNorvadoAction::RekordBarkodu(RGTowRec& rec) {
  if (rec.plu < 0 || rec.plu > 999999 || rec.kod.size() > 13) {
    Ostrzezenia.push_back("Towar o kodzie " + txt::IntToStr(rec.plu) + " nie mieści się w rekordzie kasy i nie został wysłany!");
    rec.status = stNIC;
    return;
  }
  const char* command = rec.status == stUSU ? "CLEAR BARCODE             " : "ADD BARCODE               ";
  char record[kMiejsceRekordu];
  Kolumny r(record, sizeof record);
  r.Tekst("0000");
  r.Liczba(rec.plu, 6, '0');
  r.Znak('\xFB');
  r.Tekst(command);
  r.Znak('0');
  r.Blanki(20);
  r.Znaki(47, '0');
  r.DoPrawej(rec.kod, 13);
  r.Tekst("000    0.000");
  // Thousandths of the unit one code stands for, with their three decimals.
  char quantity[32];
  r.DoPrawej(std::string_view(quantity, static_cast<size_t>(WriteFixedUnits(quantity, rec.ile_w_kodzie, 3) - quantity)), 9);
  r.Tekst("\r\n");
  rec.plu_rec.assign(record, static_cast<size_t>(r.p - record));
}

std::string RGNorvadoAction::RekordCzyscPlu() {
  return std::string("0000000001\xFB") + "CLEAR ALL PLU" + std::string(13, ' ') + "0" + std::string(20, ' ') +
         std::string(63, '0') + "\r\n";
}

void RGNorvadoAction::EksportTowarow() {
  RGExpBuf& buf = *BuforEksportu;
  const int n = buf.GoodsRowCount;
  Krok("Eksport towarów:", ptProcent, 3 * n, [&] {
    int position = 1;
    // The records in the order of the file, PLU records before barcodes, and the rows that are
    // sent, gathered in one walk over the rows: the rows are large and their records small.
    std::vector<std::string_view> plu, barcodes;
    std::vector<int> sent;
    plu.reserve(static_cast<size_t>(n));
    sent.reserve(static_cast<size_t>(n));
    size_t size = 0;
    for (int i = 0; i < n; ++i) {
      const std::string_view record = buf.PluRec(i);
      size += record.size();
      (buf.Koldod(i) == 0 ? plu : barcodes).push_back(record);
      if (buf.CzytajStatus(i) != stNIC) sent.push_back(i);
    }
    const bool clearFirst = CzytajParametrInt("RodzajTransmisji") == 3;
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < n; ++i) UstawPostep(position++);
    const nvpola::Przekodowanie codePage(*Narzedzia);
    std::string clearAll = RekordCzyscPlu();
    codePage.Zamien(clearAll);
    // Each record is put in the register's code page as it is taken in, while it is at hand.
    const auto take = [&](std::string& into, std::string_view record) {
      const size_t at = into.size();
      into += record;
      codePage.Zamien(into, at);
    };
    if (CzytajParametrInt("RodzajTransmisji") != 3) {
      // The records are added to those the register has not taken yet: the file is put together
      // in one buffer, sized once.
      Bufor.clear();
      Bufor.reserve(clearAll.size() + size);
      if (clearFirst) Bufor += clearAll;
      for (const auto* records : {&plu, &barcodes})
        for (std::string_view record : *records) take(Bufor, record);
      ZapiszBufor(PlikItem2(false), PlikItem2(true), true);
    } else {
      // A full transmission replaces the file in one step. It is written in parts through one
      // buffer, which stays in the cache, rather than whole from a copy as large as the file.
      constexpr size_t kCzesc = 256 * 1024;
      Bufor.clear();
      Bufor.reserve(std::min(kCzesc, clearAll.size() + size));
      TPlikTymczasowy plik(PlikItem2(true));
      if (clearFirst) Bufor += clearAll;
      for (const auto* records : {&plu, &barcodes}) {
        for (std::string_view record : *records) {
          if (Bufor.size() + record.size() > kCzesc && !Bufor.empty()) {
            plik.Plik().Write(Bufor);
            Bufor.clear();
          }
          take(Bufor, record);
        }
      }
      plik.Plik().Write(Bufor);
      Bufor.clear();
      plik.Publikuj([&](const std::string& name) { ZmienNazwe(name, PlikItem2(false)); });
    }
    for (int i : sent) buf.SetTrOk(i, true);
    for (int i = 0; i < n; ++i) UstawPostep(position++);
  });
}

// ---- loyalty-card customers ----

std::string RGNorvadoAction::UzupelnijKodKarty(const std::string& code) const {
  std::string t = txt::Trim(code);
  size_t width = DlugoscKoduKarty > 0 ? static_cast<size_t>(DlugoscKoduKarty < 20 ? DlugoscKoduKarty : 20) : 0;
  return t.size() < width ? std::string(width - t.size(), '0') + t : t;
}

std::string RGNorvadoAction::ObetnijZeraKodu(const std::string& code) {
  std::string t = txt::Trim(code);
  size_t first = t.find_first_not_of('0');
  return first == std::string::npos ? std::string() : t.substr(first);
}

namespace {

const size_t kRekordKlienta = 650;

// Year, month and day of a date-time as eight digits.
std::string Data8(const TdtTools& date) { return date.ToString(13).substr(0, 8); }

// The text in its columns: cut to the width and filled with blanks.
std::string Pole(const std::string& text, size_t width) { return Left(text.substr(0, width), width); }

void Wstaw(std::string& line, size_t firstColumn, const std::string& text) {
  line.replace(firstColumn - 1, text.size(), text);
}

// Points and discount level as their columns take them; a longer text does not fit.
std::string Punkty(long double points) { return Right(FormatFixed(points, 2), 10); }
std::string Poziom(int level) { return txt::Format("%2d", level); }
bool Miesci(const std::string& points, const std::string& level) { return points.size() == 10 && level.size() == 2; }

// A new customer record; the points and the level come as their columns' texts.
std::string NowyRekord(long long number, const RGKontrRec& k, const std::string& card, const std::string& points,
                       const std::string& level) {
  std::string city = txt::Trim(k.Kod);
  if (!city.empty()) city += ' ';
  city += txt::Trim(k.Miasto);
  return Right(txt::IntToStr(number), 6) + Pole(txt::Trim(k.Nazwa), 76) + Pole(city, 76) +
         Pole(txt::Trim(k.Ulica), 76) + Right(k.Skrot.substr(0, 10), 10) + Pole(txt::Trim(k.NIP), 20) + Pole(card, 80) +
         Data8(k.TermWaznKarty) + std::string(105, ' ') + Pole(txt::Trim(k.Telefon), 35) + std::string(105, ' ') +
         points + "0" + level + "00000000" + std::string(32, ' ');
}

std::string NieMiesciSie(const RGKontrRec& k, const std::string& card) {
  const std::string who = card.empty() ? "nr " + txt::IntToStr(k.KontrId) + " bez karty" : "o karcie " + card;
  return "Klient " + who + " nie mieści się w rekordzie kasy i nie został wysłany!";
}

}  // namespace

void RGNorvadoAction::EksportKontrahentow() {
  RozpocznijPostep("Import zbioru kontrahentów:", ptLinia, 100);
  const std::string request = PlikZlecenia(1, false);
  if (platform::PathExists(request)) {
    RozpocznijPostep("Kasa nie odpowiada", ptLinia, 100);
    throw Exception("Norpvado SM powinien usunąć plik " + request);
  }
  std::vector<std::string> warnings;
  try {
    RGExpBuf& buf = *BuforEksportu;
    const int customers = buf.CountKontrahents();
    std::vector<std::string> hostCards(static_cast<size_t>(customers));
    std::unordered_map<std::string, int> hostIndex;  // a card's first customer row
    hostIndex.reserve(hostCards.size());
    RGKontrRec kontr;
    for (int i = 0; i < customers; ++i) {
      buf.CzytajRec(i, &kontr);
      hostCards[static_cast<size_t>(i)] = UzupelnijKodKarty(kontr.KodKarty);
      hostIndex.emplace(hostCards[static_cast<size_t>(i)], i);
    }

    int w = ZlecenieBezTresci(1, "- ");
    if (w == czNieUtworzono) throw Exception("Nie można utworzyć pliku zlecenia \"" + PlikZlecenia(1, false) + "\"");
    if (w != czGotowe) {
      UstawStanPostepu(ptBlad);
      return;
    }
    UstawStanPostepu(ptGotowe);

    TMFile in;
    in.SetPath(PlikCustomer(false));
    in.Open();
    TPlikTymczasowy out(PlikTCust());
    RozpocznijPostep("- Sporządzam słownik kontrahentów...", ptLicznik, 100);
    std::string cancelled = " unieważniona!";
    Narzedzia->plstring(cancelled);
    const std::string yesterday = Data8(TdtTools(platform::GetClock().Now() - 1));
    std::unordered_set<std::string> registerCards;
    int counter = 0, highest = 0;
    std::string line;
    while (in.ReadLine(line)) {
      int number;
      if (!txt::TryParseInt(line.substr(0, 6), number) || number < 0) continue;
      if (number > highest) highest = number;
      std::string card = line.size() > 264 ? txt::Trim(line.substr(264, 20)) : std::string();
      if (card.empty()) continue;
      auto found = hostIndex.find(card);
      if (found != hostIndex.end()) {
        buf.CzytajRec(found->second, &kontr);
        const bool active = kontr.KartaAktywna;
        const std::string points = Punkty(active ? kontr.IloscPunktow : 0);
        const std::string level = Poziom(kontr.PoziomRabatu);
        // An inactive card keeps the register's level; the customer's goes only where the record has none.
        if (points.size() != 10 || ((active || line.size() < 610) && level.size() != 2)) {
          warnings.push_back(NieMiesciSie(kontr, card));  // the register's record stays as it is
        } else {
          // A short record is filled out as a new one would be, so that every column lands where
          // the register reads it.
          if (line.size() < kRekordKlienta) line += NowyRekord(0, kontr, card, points, level).substr(line.size());
          if (active) {
            Wstaw(line, 345, Data8(kontr.TermWaznKarty));
            Wstaw(line, 285, std::string(14, ' '));
            Wstaw(line, 598, points);
            Wstaw(line, 609, level);
          } else {
            Wstaw(line, 345, yesterday);
            Wstaw(line, 285, cancelled);
            Wstaw(line, 598, points);
          }
        }
        registerCards.insert(card);
        out.Plik().WriteLine(line, "\r\n");
      }
      UstawPostep(++counter);
    }
    UstawStanPostepu(ptGotowe);
    in.Close();
    out.Publikuj([&](const std::string& name) { ZmienNazwe(name, PlikCustomer(false)); });

    RozpocznijPostep("Eksport kart st. klienta", ptLicznik, 100);
    counter = 0;
    Bufor.clear();
    int beyond = 0;
    long long number = static_cast<long long>(highest) + 1;
    for (int i = 0; i < customers; ++i, ++number) {
      const std::string& card = hostCards[static_cast<size_t>(i)];
      if (registerCards.count(card)) continue;
      buf.CzytajRec(i, &kontr);
      // An inactive card the register does not know has nothing there to invalidate.
      if (!kontr.KartaAktywna) continue;
      if (number > 999999) {
        ++beyond;
        continue;
      }
      const std::string points = Punkty(kontr.IloscPunktow), level = Poziom(kontr.PoziomRabatu);
      if (!Miesci(points, level)) {
        warnings.push_back(NieMiesciSie(kontr, card));
        continue;
      }
      Bufor += NowyRekord(number, kontr, card, points, level) + "\r\n";
      UstawPostep(++counter);
    }
    Narzedzia->plstring(Bufor);
    ZapiszBufor(PlikCustomer(false), PlikCustomer(true), true);
    ZmienNazwe(PlikCustomer(false), PlikCust2(false));
    UstawStanPostepu(ptGotowe);
    if (beyond > 0)
      warnings.push_back("Nie wysłano " + txt::IntToStr(beyond) + (beyond == 1 ? " klienta" : " klientów") +
                         ": numer klienta na kasie przekroczyłby 999999");
  } catch (...) {
    UstawStanPostepu(ptBlad);
    throw;
  }
  for (const std::string& w : warnings) RozpocznijPostep(w, ptLinia, 100);
  UstawStanPostepu(ptGotowe);
}
