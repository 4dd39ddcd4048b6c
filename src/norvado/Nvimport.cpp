// The sales import: requests 0 and 2, the register's sales and money files turned into one import
// buffer per sales day, each day written as kasa.imp with its own detailed receipts and handed to
// the host, and the date from which the next import asks.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "buffers/Rgexpbuf.h"
#include "buffers/Rgimpbuf.h"
#include "norvado/Fdimp.h"
#include "norvado/Nvaction.h"
#include "norvado/Smparg.h"
#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/ScopeExit.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"
#include "tools/Liczby.h"

namespace {

const char kDomyslnaData[] = "19801230 0000";

// Characters at 1-based column col, '\0' past the end.
char Znak(std::string_view line, size_t col) { return col - 1 < line.size() ? line[col - 1] : '\0'; }

// The lines are read through views of their columns, as txt::Columns and txt::Trim cut them.
std::string_view Kolumny(std::string_view line, size_t from, size_t n) {
  return from >= 1 && from - 1 < line.size() ? line.substr(from - 1, n) : std::string_view();
}
// The day of records read one after another. A record mostly has the day of the one before: its
// columns are compared first, and a date is read only from other ones.
struct DzienRekordow {
  bool jest = false;  // no day before the first record, whatever its date
  double dzien = 0;
  std::string kolumny;
  // True when the record begins another day than the one before; data is then its date.
  bool Nowy(std::string_view line, TdtTools& data) {
    if (jest && Kolumny(line, 2, 8) == kolumny) return false;
    data = RGNorvadoAction::DataRekordu(line, 2);
    kolumny.assign(Kolumny(line, 2, 8));
    if (jest && data.Value() == dzien) return false;
    jest = true;
    dzien = data.Value();
    return true;
  }
};

std::string_view Przyciety(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

// Whether the record carries the moment of the record before it, and is of a kind that marks the
// same (T, S and P are held by the days, by their moments): such a record says nothing new of the
// sales' dates, as the one before was checked and taken. key keeps the kind and moment of the last
// one.
bool TaSamaChwila(std::string_view line, std::string& key) {
  if (line.size() < 13 || line[0] == 'F') {
    key.clear();
    return false;
  }
  const char rodzaj = line[0] == 'T' || line[0] == 'S' || line[0] == 'P' ? 'D' : 'X';
  if (key.size() == 13 && key[0] == rodzaj && key.compare(1, 12, line, 1, 12) == 0) return true;
  // Only digits are kept: a blank or broken moment is looked at every time.
  key.clear();
  if (std::all_of(line.begin() + 1, line.begin() + 13, [](char c) { return c >= '0' && c <= '9'; }))
    key.assign(1, rodzaj).append(line, 1, 12);
  return false;
}

// The last column a pay-in or pay-out record is read to.
constexpr size_t kKoniecWplaty = 57;

// A decimal field of the register: its first point goes, so "19.90" is 1990 grosze.
long double Liczba(std::string_view line, size_t from, size_t n) {
  return liczby::BezPierwszejKropki(Kolumny(line, from, n));
}
long double Rnd(long double v) { return TxfTools(v).Round(0); }

// Columns 2-13 of a record, "yyyymmddhhnn", when they are a real moment.
bool PoprawnaChwila(std::string_view line) {
  if (line.size() < 13) return false;
  for (size_t i = 1; i < 13; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  auto num = [&line](size_t from, size_t n) {
    int v = 0;
    for (size_t i = from - 1; i < from - 1 + n; ++i) v = v * 10 + (line[i] - '0');
    return v;
  };
  TdtTools unused;
  return TdtTools::Encode({num(2, 4), num(6, 2), num(8, 2), num(10, 2), num(12, 2), 0, 0}, unused);
}


// "yyyymmdd hhnn" of now.
std::string TerazTekst() {
  const TdtTools now(platform::GetClock().Now());
  return TekstDatyImportu(now.Value(), now.Value());
}

// "yyyymmdd hhnn" as the moment of a record; a text of another form throws EConvertError.
ChwilaRekordu ChwilaDaty(const std::string& data) {
  if (!FormaDatyImportu(data)) throw EConvertError("'" + data + "' nie jest poprawną datą");
  ChwilaRekordu c = 0;
  for (size_t i = 0; i < data.size(); ++i)
    if (i != 8) c = c * 10 + (data[i] - '0');
  return c;
}

// "yyyymmdd hhnn" one minute after the given one; a text that is no real moment throws
// EConvertError.
std::string MinutaPozniej(const std::string& data) { return TekstChwili(MinutaPo(ChwilaDaty(data))); }

void DodajPlatnosc(RGImpBuf& bufor, int rodzaj, long double kwota) {
  switch (rodzaj) {
    case 1: bufor.AddBony(kwota); break;
    case 2: bufor.AddCzeki(kwota); break;
    case 3: bufor.AddKarty(kwota); break;
    case 4: bufor.AddInne(kwota); break;
    default: break;
  }
}

std::string NazwaDnia(const TdtTools& d) { return d.ToString(0) + " (" + d.DayOfWeekNamePl() + "):"; }

}  // namespace

// ---- the run -----------------------------------------------------------------------------------

void RGNorvadoAction::ImportSprzedazy() {
  Przygotuj();
  WymagajKatalogu();
  if (CzytajParametrInt("NorvadoSMKasaImp") != 0) {
    // The host loads the kasa.imp that already stands in its directory.
    Krok("Zapis do bazy", ptLinia, [this] {
      if (!JestPlik(PlikKasaImp())) throw Exception("Brak pliku \"" + PlikKasaImp() + "\"");
      ZapiszImportSprzedazyDoBazy();
    });
    return;
  }
  // Settings that would fail only once the register has answered are read before it is asked.
  TrybParagonow = ParametrCalkowity("NorvadoSMParagony", 0);
  DoklejPlu = Automatycznie || ParametrCalkowity("NorvadoSMDoklPlu", 0) == 1;
  if (CzytajParametrInt("NorvadoSMTestOnline") != 0 && !JestPlik(PlikOnline2())) {
    DodajKomunikat(rlOstrzezenie, "Kasa wyłączona lub brak łączności!");
    return;
  }
  const ScopeExit sprzatanie([this] {
    UsunParagony();
    platform::RemoveFile(PlikCustomer(false));
  });
  PobierzSprzedaz(false, 0);
  if (TrybParagonow != 0) ImportParagonowSzczegolowych();
  ZapiszSprzedaz();
}

void RGNorvadoAction::UsunStaraOdpowiedz(const std::string& path) {
  if (!JestPlik(path)) return;
  RozpocznijPostep("Plik importowy już istnieje...", ptLinia, 100);
  RozpocznijPostep("Kasuję go.", ptLinia, 100);
  if (!platform::RemoveFile(path)) throw Exception("Błąd usunięcia pliku" + path);
}

void RGNorvadoAction::CzekajNaOdpowiedz(int n) {
  const std::string request = PlikZlecenia(n, false);
  RozpocznijPostep("Czekam na odpowiedź kasy (request" + txt::IntToStr(n) + ".txt)...", ptLicznik, 100);
  const int w = CzekajNaPlik(request, true, CzasOczekiwania);
  if (w == czCzasMinal) {
    UstawStanPostepu(ptBlad);
    throw Exception("Kasa nie odpowiada!");
  }
  if (w == czPrzerwano) {
    UstawStanPostepu(ptBlad);
    throw Exception("Przerwano na życzenie użytkownika!");
  }
  UstawStanPostepu(ptGotowe);
}

void RGNorvadoAction::PobierzSprzedaz(bool zapytanieKlienta, int nrKlienta) {
  UsunStaraOdpowiedz(PlikSales2());
  const std::string odDaty = CzytajParametrStr("NorvadoSMOdDaty");
  std::string doDaty = CzytajParametrStr("NorvadoSMDoDaty");
  if (doDaty == "0") doDaty = TerazTekst();
  if (zapytanieKlienta) {
    // A line break would add lines of its own to the request.
    const auto sterujacy = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::any_of(odDaty.begin(), odDaty.end(), sterujacy))
      throw Exception("Parametr NorvadoSMOdDaty zawiera znaki sterujące");
    if (std::any_of(doDaty.begin(), doDaty.end(), sterujacy))
      throw Exception("Parametr NorvadoSMDoDaty zawiera znaki sterujące");
  }

  Bufor.clear();
  std::string dataZlecenia;
  if (zapytanieKlienta) {
    Bufor = odDaty + "\n" + doDaty + "\nFIELD S\nINFO\n" + txt::Format("CUSTOMER %ld", static_cast<long>(nrKlienta));
  } else {
    CzytajDateImportu();
    if (DataImportu.empty()) {
      DodajKomunikat(rlOstrzezenie, txt::Format("W systemie brak daty i godziny ostatniego importu z kasy nr %02d.\n"
                                    "W razie kontynuacji do SKLEPIXA ściągnięta zostanie\n"
                                    "CAŁA baza sprzedaży z kasy, czyli dane za okres wielu dni.\n"
                                    "Czy kontynuować ?",
                                    NrKasy));
      // The whole journal comes whatever the answer.
      ZapytajUzytkownika("Uwaga! Należy podjąć decyzję!", 0);
      DataImportu = kDomyslnaData;
    }
    Bufor = DataImportu;
    dataZlecenia = DataImportu;
  }
  ZapiszBufor(PlikZlecenia(0, false), PlikZlecenia(0, true), false);
  CzekajNaOdpowiedz(0);
  UsunStaraOdpowiedz(PlikMoney2());
  Bufor.clear();
  ZapiszBufor(PlikZlecenia(2, false), PlikZlecenia(2, true), false);
  CzekajNaOdpowiedz(2);

  // An archive takes the entry of a run whole or not at all.
  Narzedzia->ArchiveImportEx({PlikSales2()}, PlikArchS(),
                             "\r\n------------ [Request0.txt: " + dataZlecenia + "]");
  Narzedzia->ArchiveImportEx({PlikMoney2()}, PlikArchM(), "");
}

void RGNorvadoAction::ZapiszSprzedaz() {
  JestSprzedaz = false;
  dni_ = DniSprzedazy();
  ostrzezonoODacie_ = false;
  BuforImportu = nullptr;
  const ScopeExit sprzatanie([this] {
    UsunPlikiOdpowiedzi();
    UsunBuforyDni();
    UsunParagony();
  });
  AnalizaSprzedazy();
  AnalizaWplat();
  AnalizaStanuKasy();
  ZapiszDni();
  if (JestSprzedaz) ZapiszDateImportu();
}

std::vector<std::vector<size_t>> RGNorvadoAction::ParagonyDni(const DniSprzedazy::Plan& plan) const {
  std::vector<std::vector<size_t>> dni(plan.dni.size());
  if (!Paragony || dni.empty()) return dni;
  for (size_t r = 0; r < Paragony->wpisy.size(); ++r) {
    const ListaParagonow::Wpis& w = Paragony->wpisy[r];
    dni[dni_.MiejsceParagonu(plan, w.liniaSprzedazy, w.naglowek)].push_back(r);
  }
  return dni;
}

void RGNorvadoAction::ZapiszDni() {
  // The days go by date, those of a date by their earliest records, each with the date from which
  // the next import asks once the host has taken it.
  const DniSprzedazy::Plan plan = dni_.Uloz(JestSprzedaz ? ChwilaDaty(DataImportu) : 0);
  const std::vector<std::vector<size_t>> paragony = ParagonyDni(plan);
  const bool zapisParagonow = TrybParagonow > 0;
  const std::string klucz = TRGLibrary::NazwaWlasnegoParametru("NorvadoSMDataImportu");
  for (size_t i = 0; i < plan.dni.size(); ++i) {
    BuforImportu = BuforyDni[plan.dni[i]].get();
    const TdtTools dzien = BuforImportu->DataSprzedazy;
    bool niezapisana = false;
    Krok("Zapis do bazy " + NazwaDnia(dzien), ptLinia, [&] {
      BuforImportu->DoklejPlu = DoklejPlu;
      // Each day carries the date up to which it covers the register's sales, and the file of
      // the date follows only what the host has taken: a day it refuses is asked for again.
      const std::string odciecie = plan.odciecia[i] != 0 ? TekstChwili(plan.odciecia[i]) : "";
      if (!odciecie.empty()) BuforImportu->AddParameter(klucz, odciecie);
      ZapiszPlikDnia(zapisParagonow && (i == 0 || !paragony[i].empty()), paragony[i]);
      Narzedzia->ArchiveImportEx({PlikKasaImp()}, PlikArch1(), "");
      PokazWartoscSprzedazy(nullptr);
      ZapiszImportSprzedazyDoBazy();
      niezapisana = !odciecie.empty() && ZapiszPlikDaty(odciecie) != 0;
    });
    // After the day's own line, which would take its place, and before anything that may fail.
    if (niezapisana) OstrzezONiezapisanejDacie();
  }
  Paragony.reset();
}

void RGNorvadoAction::ZapiszPlikDnia(bool zParagonami, const std::vector<size_t>& paragony) {
  // The host may read kasa.imp at any time: it is never there in part, nor without the receipts
  // of its day.
  TPlikTymczasowy plik(PlikKasaImp() + ".tmp", PlikKasaImp());
  BuforImportu->WriteToFile(plik.Plik(), true);
  const auto publikuj = [this](const std::string& name) { ZmienNazwe(name, PlikKasaImp()); };
  if (!zParagonami) {
    plik.Publikuj(publikuj);
    return;
  }
  Krok("Zapis szczegółowych paragonów", ptLicznik, [&] {
    ZapiszParagonySzczegolowe(plik.Plik(), paragony);
    plik.Publikuj(publikuj);
    Narzedzia->ArchiveImportEx({PlikKasaImp()}, PlikArch1(), "");
  });
}

void RGNorvadoAction::UsunBuforyDni() {
  BuforImportu = nullptr;
  BuforyDni.clear();
  dni_ = DniSprzedazy();
}

void RGNorvadoAction::UsunParagony() { Paragony.reset(); }

void RGNorvadoAction::UsunPlikiOdpowiedzi() {
  for (const std::string& path : {PlikSales2(), PlikMoney2(), PlikCustomer(false)}) platform::RemoveFile(path);
}

void RGNorvadoAction::SprawdzDateImportu(const std::string& data, const std::string& where) {
  // Sent as it stands, a text that is no moment would bring the whole journal again, or nothing
  // ever more.
  if (!PoprawnyTekstDatyImportu(data))
    throw Exception(ZlaDataImportu(where, data) + ". Datę można ustawić w oknie \"Data i czas ostatniego importu\".");
}

int RGNorvadoAction::CzytajDateImportu() {
  DataImportu = CzytajWlasnyParametr("NorvadoSMDataImportu");
  if (!DataImportu.empty()) {
    SprawdzDateImportu(DataImportu, "w parametrze " + TRGLibrary::NazwaWlasnegoParametru("NorvadoSMDataImportu"));
    return 0;
  }
  std::string line;
  if (!CzytajPlikDaty(line)) return -1;
  // An empty first line tells no date: a first import.
  if (!line.empty()) SprawdzDateImportu(line, "w pliku " + PlikDatyImportu());
  DataImportu = line;
  return 0;
}

bool RGNorvadoAction::CzytajPlikDaty(std::string& line) {
  line.clear();
  if (!JestPlik(PlikDatyImportu())) return false;
  // A date file that cannot be read is no first import: taken for one, it would bring the whole
  // journal again, days the host already has included.
  TMFile plik;
  plik.SetPath(PlikDatyImportu());
  plik.Open();
  if (!plik.ReadLine(line)) line.clear();
  plik.Close();
  return true;
}

int RGNorvadoAction::ZapiszDateImportu() {
  const std::string nowa = MinutaPozniej(DataImportu);
  if (BuforImportu) BuforImportu->AddParameter(TRGLibrary::NazwaWlasnegoParametru("NorvadoSMDataImportu"), nowa);
  if (ZapiszPlikDaty(nowa) == 0) return 0;
  OstrzezONiezapisanejDacie();
  return -1;
}

int RGNorvadoAction::ZapiszPlikDaty(const std::string& data) {
  try {
    // The next import reads it when the host keeps no date: a failure leaves the old date, never
    // an empty file that would ask for the whole journal again.
    Narzedzia->BufToFileEx(data + "\r\n", PlikDatyImportu(), PlikDatyImportu() + ".tmp", false);
    return 0;
  } catch (...) {
    return -1;
  }
}

void RGNorvadoAction::OstrzezONiezapisanejDacie() {
  // The host may keep no date of its own: without this file the next import brings the day again.
  // Once a run: a disk that is full fails every write after the first.
  if (ostrzezonoODacie_) return;
  ostrzezonoODacie_ = true;
  DodajKomunikat(rlOstrzezenie, "Nie można zapisać daty ostatniego importu w pliku \"" + PlikDatyImportu() + "\"");
}

// ---- the analyses ----------------------------------------------------------------------------

void RGNorvadoAction::ZnacznikSprzedazy(std::string_view line, int nrLinii) {
  // Blank lines (a trailing one is common) say nothing; any other record must carry its moment,
  // or the date of the next import could not be told.
  if (line.empty() || line[0] == 'F' || Przyciety(line).empty()) return;
  if (!PoprawnaChwila(line))
    throw Exception(txt::Format("Nieprawidłowa data lub godzina w linii %d pliku ", nrLinii) + PlikSales2() +
                    ": \"" + std::string(line.substr(0, 13)) + "\"");
  // The next import asks from the latest record, wherever the file has it.
  if (!JestSprzedaz || DataImportu.compare(0, 8, line, 1, 8) < 0 ||
      (DataImportu.compare(0, 8, line, 1, 8) == 0 && DataImportu.compare(9, 4, line, 9, 4) < 0))
    DataImportu.assign(line, 1, 8).append(1, ' ').append(line, 9, 4);
  JestSprzedaz = true;
}

void RGNorvadoAction::AnalizaSprzedazy() {
  TMFile plik;
  plik.SetPath(PlikSales2());
  plik.SprawdzajLinie(true);
  plik.Open();
  bool koszyk = false;
  int licznik = 0, nrLinii = 0;
  std::string_view line;
  std::string kod, klucz;
  ChwilaRekordu chwila = 0;  // of the last T, S or P record
  dni_.wplaty.Wyczysc();
  while (plik.ReadLine(line)) {
    ++nrLinii;
    const char typ = line.empty() ? '\0' : line[0];
    if (!TaSamaChwila(line, klucz)) {
      ZnacznikSprzedazy(line, nrLinii);
      if (typ == 'T' || typ == 'S' || typ == 'P') chwila = ChwilaZRekordu(line);
    }
    if (typ == 'P' && Znak(line, 57) != '1') dni_.wplaty.Dodaj(line.substr(0, kKoniecWplaty));
    if (typ == 'T') {
      koszyk = true;
      dni_.Naglowek(chwila);
    } else if (typ == 'P' && Znak(line, 56) == '0') {
      const std::string_view pole = Kolumny(line, 19, 6);
      const int forma = pole.find('.') == std::string_view::npos ? txt::StrToIntDef(pole, 0)
                                                                  : txt::StrToIntDef(txt::WithoutFirstPoint(pole), 0);
      const int rodzaj = IndeksFormyPlatnosci(static_cast<unsigned>(forma));
      const long double platnosc = Liczba(line, 25, 10) * Liczba(line, 35, 10) * 0.00001L;
      const size_t d = dni_.Platnosc(chwila, rodzaj, platnosc);
      if (d != DniSprzedazy::kBrak) DodajPlatnosc(*BuforyDni[d], rodzaj, platnosc);
    }
    // A receipt ends at its last payment: the basket and the header of one without sale lines
    // would go with the next sale line, which an import begun inside a receipt brings without its
    // own header.
    if (typ == 'P' && Znak(line, 57) == '1') {
      koszyk = false;
      dni_.KoniecParagonu();
    }
    if (typ == 'S') {
      if (dni_.Sprzedaz(nrLinii, chwila) == BuforyDni.size()) {
        // No sale line comes back to a day once the next has begun: its index can go.
        if (BuforImportu) BuforImportu->ZwolnijIndeks();
        const TdtTools data = DataRekordu(line, 2);
        RozpocznijPostep("Analiza sprzedaży " + NazwaDnia(data), ptLicznik, 100);
        DolaczBuforDnia(data);
        licznik = 1;
      }
      UstawPostep(licznik++);
      bool opakowanie = false;
      int zero = 0;
      long double rabat = 0, wartosc = 0, ilosc = 0;
      CzytajRekordS(line, kod, opakowanie, zero, rabat, wartosc, ilosc);
      if (opakowanie) {
        if (ilosc > 0)
          BuforImportu->AddBottlesSaled(std::fabs(wartosc));
        else
          BuforImportu->AddBottlesTurned(std::fabs(wartosc));
      }
      BuforImportu->AddToPlu(kod, ilosc, wartosc, id_default);
      if (rabat != 0) BuforImportu->AddDiscount(rabat, true);
      BuforImportu->AddGodzinowy(rgexp::StrToInt(Kolumny(line, 10, 2)), wartosc - rabat, koszyk ? 1 : 0, 1);
      if (koszyk) {
        BuforImportu->AddKoszyk(1);
        koszyk = false;
      }
      BuforImportu->AddLiniaPar(1);
    }
  }
  dni_.KoniecPliku();
  plik.Close();
  dni_.wplaty.zebrane = true;
  if (BuforImportu) BuforImportu->ZwolnijIndeks();
}

void RGNorvadoAction::AnalizaWplat() {
  // The payments by form that go by their moments first: every day they may go with is made.
  // The money state keeps the day the sales analysis left.
  RGImpBuf* const poSprzedazy = BuforImportu;
  for (const DniSprzedazy::Odlozona& p : dni_.odlozone) {
    const size_t d = dni_.Wlasny(p.od, p.doo, true);
    if (d == BuforyDni.size()) DolaczBuforDnia(DataChwili(p.od, false));
    DodajPlatnosc(*BuforyDni[d], p.rodzaj, p.kwota);
    BuforImportu = BuforyDni[d].get();
  }
  std::vector<DniSprzedazy::Odlozona>().swap(dni_.odlozone);
  if (poSprzedazy) BuforImportu = poSprzedazy;
  DzienRekordow dzien;
  int licznik = 0;
  auto wplata = [&](std::string_view line) {
    if (TdtTools data; dzien.Nowy(line, data)) {
      RozpocznijPostep("Wpłaty/wypłaty " + NazwaDnia(data), ptLicznik, 100);
      licznik = 1;
    }
    UstawPostep(licznik++);
    long double kwota = 0;
    int rodzaj = 0;
    CzytajRekordWplaty(line, kwota, rodzaj);
    // A pay-in after a date's second run of sales goes with that run's day, not the first.
    const size_t d = dni_.Wplata(ChwilaZRekordu(line), rodzaj == 1 || rodzaj == 2);
    if (d == BuforyDni.size())
      DolaczBuforDnia(DataRekordu(line, 2));
    else
      BuforImportu = BuforyDni[d].get();
    if (rodzaj == 1)
      BuforImportu->AddPayOut(kwota * -1);
    else if (rodzaj == 2)
      BuforImportu->AddPayIn(kwota);
  };
  if (dni_.wplaty.zebrane) {
    // The sales analysis has just read the same file whole: its moments are checked and taken,
    // and the records of the pay-ins and pay-outs kept, in their order.
    const DniSprzedazy::Wplaty wplaty = std::move(dni_.wplaty);
    dni_.wplaty.Wyczysc();
    for (size_t i = 0; i + 1 < wplaty.konce.size(); ++i)
      wplata(std::string_view(wplaty.tekst).substr(wplaty.konce[i], wplaty.konce[i + 1] - wplaty.konce[i]));
    return;
  }
  TMFile plik;
  plik.SetPath(PlikSales2Wplaty());
  plik.SprawdzajLinie(true);
  plik.Open();
  int nrLinii = 0;
  std::string_view line;
  std::string chwila;
  while (plik.ReadLine(line)) {
    ++nrLinii;
    if (!TaSamaChwila(line, chwila)) ZnacznikSprzedazy(line, nrLinii);
    if (line.empty() || line[0] != 'P' || Znak(line, 57) == '1') continue;
    wplata(line);
  }
  plik.Close();
}

void RGNorvadoAction::AnalizaStanuKasy() {
  if (!JestPlik(PlikMoney2())) return;
  Krok("Analiza stanu kasy...", ptLinia, [this] {
    TMFile plik;
    plik.SetPath(PlikMoney2());
    plik.SprawdzajLinie(true);
    plik.Open();
    if (!BuforImportu) BuforDnia(TdtTools(platform::GetClock().Now()));
    long double razem = 0;
    std::string line;
    while (plik.ReadLine(line)) {
      if (line.size() < 13) continue;
      const int kod = txt::StrToIntDef(line.substr(0, 2), 99);
      std::string cyfry = line.substr(2, 11);
      cyfry.erase(std::remove(cyfry.begin(), cyfry.end(), '.'), cyfry.end());
      int64_t grosze = 0;
      if (!txt::TryParseInt64(cyfry, grosze)) grosze = 0;
      const long double kwota = static_cast<long double>(grosze);
      razem += kwota;
      switch (kod) {
        case 0: BuforImportu->Kas_SetStankasy(kwota); break;
        case 1: BuforImportu->Kas_SetBony(kwota); break;
        case 2: BuforImportu->Kas_SetCzeki(kwota); break;
        case 3: BuforImportu->Kas_SetKarty(kwota); break;
        case 4: BuforImportu->Kas_SetInnefplat(kwota); break;
        case 10: BuforImportu->Kas_AddWaluta("EUR", 0, kwota, 0); break;
        default: break;
      }
    }
    BuforImportu->Kas_ActiveKasjerSection();
    if (razem > 0) {
      BuforImportu->Kas_SetNumer(1);
      BuforImportu->Kas_SetNazwisko("razem wszyscy kasjerzy");
      BuforImportu->Kas_SetBiez(TdtTools(platform::GetClock().Now()));
    } else {
      BuforImportu->Kas_SetNumer(0);
    }
    plik.Close();
  });
}

void RGNorvadoAction::BuforDnia(const TdtTools& data) {
  for (const auto& bufor : BuforyDni) {
    BuforImportu = bufor.get();
    if (bufor->DataSprzedazy.Value() == data.Value()) return;
  }
  const TdtParts d = data.Decode();
  dni_.Nowy(d.year * 10000 + d.month * 100 + d.day);
  DolaczBuforDnia(data);
}

void RGNorvadoAction::DolaczBuforDnia(const TdtTools& data) {
  BuforyDni.push_back(std::make_unique<RGImpBuf>());
  BuforImportu = BuforyDni.back().get();
  BuforImportu->DataSprzedazy = data;
  InicjujBuforDnia();
}

void RGNorvadoAction::InicjujBuforDnia() {
  BuforImportu->FiskZPlu = true;
  BuforImportu->NadpiszFisk = false;
  BuforImportu->NadpiszPlu = false;
  BuforImportu->BarcodeDefault = false;
}

TdtTools RGNorvadoAction::DataRekordu(std::string_view line, int column) {
  const std::string_view kolumny = Kolumny(line, static_cast<size_t>(column), 8);
  char tekst[17] = {'0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0', '0'};
  kolumny.copy(tekst, 8);
  TdtTools data;
  if (kolumny.size() != 8 || !data.FromString(std::string_view(tekst, sizeof tekst), 13))
    throw EConvertError("'" + std::string(kolumny) + "' nie jest poprawną datą");
  return data;
}

void RGNorvadoAction::CzytajRekordS(std::string_view line, std::string& kod, bool& opakowanie, int& zero,
                                    long double& rabat, long double& wartosc, long double& ilosc) {
  const std::string_view pole = Przyciety(Kolumny(line, 19, 6));
  const size_t cyfra = pole.find_first_not_of('0');
  kod.assign(cyfra == std::string_view::npos ? std::string_view() : pole.substr(cyfra));
  opakowanie = rgexp::StrToInt(Kolumny(line, 58, 1)) == 3;
  zero = 0;
  ilosc = Liczba(line, 25, 10);
  const long double cenaA = Liczba(line, 35, 10);
  const long double cenaB = Liczba(line, 45, 10);
  wartosc = Rnd(ilosc * 0.001L * Rnd(cenaB));
  rabat = Rnd(ilosc * 0.001L * (cenaA - cenaB));
}

void RGNorvadoAction::CzytajRekordWplaty(std::string_view line, long double& kwota, int& rodzaj) {
  kwota = Liczba(line, 25, 9);
  rodzaj = rgexp::StrToInt(Kolumny(line, 56, 1));
}

int RGNorvadoAction::IndeksFormyPlatnosci(unsigned forma) { return forma < 4 ? static_cast<int>(forma) : 4; }

// ---- the detailed receipts -------------------------------------------------------------------

bool RGNorvadoAction::SlownikKart(std::unordered_map<std::string, std::string>& karty) {
  RozpocznijPostep("Import zbioru kontrahentów:", ptLinia, 100);
  if (JestCos(PlikZlecenia(1, false))) {
    UstawStanPostepu(ptBlad);
    RozpocznijPostep("Kasa nie odpowiada!", ptLinia, 100);
    return false;
  }
  const int w = ZlecenieBezTresci(1, "- ");
  // A request that cannot be made is a failing disk, not a silent register: without the receipts
  // the days would go to the host for good.
  if (w == czNieUtworzono) throw Exception("Nie można utworzyć pliku \"" + PlikZlecenia(1, false) + "\"");
  if (w != czGotowe) {
    UstawStanPostepu(ptBlad);
    return false;
  }
  UstawStanPostepu(ptGotowe);
  TMFile plik;
  plik.SetPath(PlikCustomer(false));
  plik.Open();
  RozpocznijPostep("- Sporządzam słownik kontrahentów...", ptLicznik, 100);
  std::string line;
  int wpisy = 0;
  while (plik.ReadLine(line)) {
    int numer = 0;
    if (!txt::TryParseInt(txt::Columns(line, 1, 6), numer) || numer < 0) continue;
    const std::string karta = ObetnijZeraKodu(txt::Columns(line, 265, 80));
    if (karta.empty()) continue;
    // The first record of a number wins, as a name=value list finds it.
    karty.emplace(txt::IntToStr(numer), karta);
    UstawPostep(++wpisy);
  }
  UstawStanPostepu(ptGotowe);
  plik.Close();
  return true;
}

void RGNorvadoAction::ImportParagonowSzczegolowych() {
  const bool tylkoSumy = TrybParagonow == 1;
  Paragony = std::make_unique<ListaParagonow>();
  std::unordered_map<std::string, std::string> karty;
  if (WersjaKasy == 0 && !SlownikKart(karty)) return;

  RozpocznijPostep("Import paragonów szczegółowych", ptLicznik, 100);
  CFLFSales2 plik;
  plik.SprawdzajLinie(true);
  plik.open(PlikSales2());
  if (!plik.is_open()) {
    UstawStanPostepu(ptBlad);
    RozpocznijPostep("- Brak pliku " + PlikSales2(), ptBlad, 100);
    throw Exception("Nie można otworzyć pliku \"" + PlikSales2() + "\"");
  }
  int ile = 0;
  SMParagon paragon(tylkoSumy);
  while (plik.peek() != CFLFSales2::kEof) {
    if (plik.peek() != 'T') {
      bool full = false;
      plik.NastepnyRekord(full);
      continue;
    }
    paragon.Wyczysc();
    // A header line too short for its record is passed over alone, and so is each line of it.
    if (!paragon.Czytaj(plik)) continue;
    if (WersjaKasy == 0) {
      const auto it = karty.find(paragon.NrKlientaTekst());
      std::string kod = it == karty.end() ? "0" : it->second;
      const size_t cyfra = kod.find_first_not_of('0');
      kod.erase(0, cyfra == std::string::npos ? kod.size() : cyfra);
      paragon.UstawKodKlienta(kod);
    }
    Paragony->Dodaj(paragon);
    UstawPostep(++ile);
  }
  // The receipts after a failed read would be missing from their days without a word.
  if (plik.bad()) {
    UstawStanPostepu(ptBlad);
    throw Exception("Błąd odczytu pliku \"" + PlikSales2() + "\"");
  }
  plik.close();
}

void RGNorvadoAction::ZapiszParagonySzczegolowe(TMFile& plik, const std::vector<size_t>& ktore) {
  if (!Paragony) return;
  // The receipts of a day mostly stand one after another: each run of them is one write.
  std::string_view ciag;
  int zapisane = 0;
  for (const size_t r : ktore) {
    const std::string_view t = Paragony->Tekst(r);
    if (!ciag.empty() && ciag.data() + ciag.size() == t.data()) {
      ciag = std::string_view(ciag.data(), ciag.size() + t.size());
    } else {
      plik.Write(ciag);
      ciag = t;
    }
    UstawPostep(++zapisane);
  }
  plik.Write(ciag);
  for (const size_t r : ktore) Paragony->Zwolnij(r);
}
