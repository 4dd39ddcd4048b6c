#include "norvado/Nvaction.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "buffers/Rgimpbuf.h"
#include "framework/Rgdriver.h"
#include "framework/Rgparwsp.h"
#include "norvado/Nvtables.h"
#include "platform/Platform.h"
#include "runtime/NameValue.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"

RGNorvadoAction::RGNorvadoAction(TRGLibrary* library, int registerId) : RGAction(library, registerId) {
  Narzedzia->CodePageFrom = 2;
  Narzedzia->CodePageTo = 0;
}

RGNorvadoAction::~RGNorvadoAction() = default;

void RGNorvadoAction::NazwaZasobuDzielonego(std::string& text) {
  text = txt::WithBackslash(CzytajParametrStr("NorvadoSMPath")) + txt::Format("SP%02d", NumerKasy);
}

bool RGNorvadoAction::JakSzukacParagonu(int* a, int* b, int* c) {
  int n = CzytajParametrInt("NorvadoSMNrParagonu");
  if (n == 0 && CzytajParametrInt("NorvadoSMNrKlienta") == 0) return false;
  if (a) *a = n;
  if (b) *b = -1;
  if (c) *c = -1;
  return true;
}

void RGNorvadoAction::WlasciwosciUrzadzenia(int id, std::string& text) {
  if (id == 1101)
    text = CzytajParametrInt("NorvadoSMZbiorcze") != 0 ? "0" : "1";
  else if (id == 1103)
    text = "1";
  else
    text.clear();
}

void RGNorvadoAction::Operacja(HSKXDLLSRODOWISKO* context, int code, int parameter) {
  PrzeniesStareUstawienia();
  switch (code) {
    case opTestPolaczenia:
      TestPolaczenia();
      break;
    case opEksportAutomatyczny:
      Automatycznie = true;
      [[fallthrough]];
    case opEksport:
      Eksport();
      break;
    case opImportAutomatyczny:
      Automatycznie = true;
      [[fallthrough]];
    case opImportSprzedazy:
      ImportSprzedazy();
      break;
    case opImportParagonu:
      ImportParagonu();
      break;
    default:
      RGAction::Operacja(context, code, parameter);
  }
  if (context) context->Wynik = 0;
}

void RGNorvadoAction::PokazKolejnoscStawek(bool editable) {
  PrzeniesStareUstawienia();
  PokazOknoKolejnosciStawek("A", editable, "");
}

void RGNorvadoAction::PrzeniesStareUstawienia() {
  for (const char* name : {"NorvadoSMDataImportu", "PosortowaneStawkiVat"}) {
    std::string oldKey = std::string("RG_Norvado_SM_") + name;
    std::string current = CzytajWlasnyParametr(name);
    std::string old = CzytajParametr(oldKey);
    if (current.empty() && !old.empty()) {
      ZapiszWlasnyParametr(name, old);
      ZapiszParametrDoBazy(oldKey, "");
    }
  }
}

bool WartoscMapy(const std::vector<std::string>& map, const std::string& name, std::string& value) {
  return nv::Find(map, name, value);
}

namespace {
// A whole number as the maps hold it: digits, after a "-" where a sign is allowed, within int.
bool JestLiczba(std::string_view text, bool sign) {
  const std::string_view digits = sign && !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (digits.empty()) return false;
  for (unsigned char c : digits)
    if (c < '0' || c > '9') return false;
  int n;
  return txt::TryParseInt(text, n);
}
}  // namespace

std::vector<std::string> RGNorvadoAction::CzytajMape(const std::string& name) {
  // A malformed line goes alone: with the whole map dropped every group or unit would get a new
  // number, while the goods in the register keep the old ones. Of two lines of a key the first
  // stands, as a look-up finds it.
  enum Wada { wBezRownasie, wKlucz, wNumer, wPowtorzony, wWad };
  static const char* const kOpisy[wWad] = {"bez \"=\"", "bez numeru przed \"=\"", "bez numeru po \"=\"",
                                           "z powtórzonym numerem przed \"=\""};
  size_t pominiete[wWad] = {};
  std::vector<std::string> kept;
  std::unordered_set<std::string> keys;
  for (std::string& line : txt::SplitLines(CzytajWlasnyParametrCzesci(name, 6))) {
    if (line.empty()) continue;  // holds nothing that could be lost
    std::string_view key, value;
    Wada wada = wWad;
    if (!nv::Split(line, key, value))
      wada = wBezRownasie;
    else if (!JestLiczba(key, true))
      wada = wKlucz;
    else if (!JestLiczba(value, false))
      wada = wNumer;
    else if (!keys.emplace(key).second)
      wada = wPowtorzony;
    if (wada != wWad) {
      ++pominiete[wada];
      continue;
    }
    kept.push_back(std::move(line));
  }
  for (int w = 0; w < wWad; ++w)
    if (pominiete[w] > 0)
      DodajKomunikat(rlOstrzezenie, "Parametr " + TRGLibrary::NazwaWlasnegoParametru(name.c_str()) + ": pominięto " +
                                        txt::IntToStr(static_cast<long long>(pominiete[w])) + " wiersz(y) mapy " +
                                        kOpisy[w]);
  return kept;
}

void RGNorvadoAction::WymagajKatalogu() {
  if (!KasaOdHosta) throw Exception("Sklepix nie podał danych kasy ani jej katalogu wymiany");
  if (KatalogKasy.empty()) throw Exception("Sklepix nie podał katalogu kasy");
}

int RGNorvadoAction::ParametrCalkowity(const std::string& name, int def) {
  const std::string text = CzytajParametrStr(name);
  if (txt::Trim(text).empty()) return def;
  int value = 0;
  // "45s" read as 0 would wait for ever, an empty euro form would turn cash into euro.
  if (!txt::TryParseInt(text, value))
    throw Exception("Parametr " + name + " nie jest liczbą całkowitą: \"" + text + "\"");
  return value;
}

void RGNorvadoAction::Przygotuj() {
  CzasOczekiwania = ParametrCalkowity("NorvadoSMTimeout", 45);
  // Below 0 every wait would end at once and leave its request to block the next run.
  if (CzasOczekiwania < 0)
    throw Exception("Parametr NorvadoSMTimeout nie może być ujemny: \"" + txt::IntToStr(CzasOczekiwania) + "\"");
  TrybIdTowaru = CzytajParametrInt("NorvadoIdTow");
  WersjaKasy = CzytajParametrInt("NorvadoSMWersja");
  EksportDrukKuchni = CzytajParametrInt("NorvadoEksportnrDrukKuch") != 0;
  DlugoscKoduKarty = CzytajParametrInt("NorvadoSMDlugUzuKsk");
  UstawMapeStawek();
  MapaGrup = CzytajMape("NorvadoSMAsortymenty");
  MapaJednostek = CzytajMape("NorvadoSMJednostki");
  NrKasy = NumerKasy;
  const std::string d = txt::WithBackslash(KatalogWymiany("NorvadoSMPath")) + txt::Format("SP%02d", NrKasy);
  if (!platform::DirectoryExists(d) && !platform::ForceDirectories(d))
    throw Exception("Błąd założenia katalogu wymiany (SPxx)");
  KatalogSP = d + "\\";
  Bufor.clear();
}

void RGNorvadoAction::UstawMapeStawek() {
  static const int kSlots[6] = {0, 1, 2, 3, 5, 6};
  try {
    MapaStawek.clear();
    TRGStawkiKolejne& order = KolejnoscStawek();
    for (int position = 0; position < 6; ++position) {
      int rate = order.Get(position);
      if (rate < 0) continue;
      MapaStawek.push_back(txt::IntToStr(rate) + "=" + txt::IntToStr(kSlots[position]));
    }
    MapaStawek.push_back("-1=4");
  } catch (...) {
    UstawStanPostepu(ptBlad);
    RozpocznijPostep("Potwierdź konfigurację stawek VAT!", ptBlad, 100);
    throw;
  }
}

int RGNorvadoAction::SlotStawki(int rate) const {
  std::string value;
  if (!WartoscMapy(MapaStawek, txt::IntToStr(rate), value)) return 99;
  return txt::StrToIntDef(value, 99);
}

// ---- files of the exchange directory ----

std::string RGNorvadoAction::PlikZlecenia(int n, bool tmp) const {
  return KatalogSP + "request" + txt::IntToStr(n) + "." + Rozszerzenie(tmp);
}

std::string RGNorvadoAction::PlikParagonu(int n) const { return KatalogSP + txt::Format("tr%05d.txt", n); }

void RGNorvadoAction::ZmienNazwe(const std::string& from, const std::string& to) {
  // One atomic move: the register sees the old file or the new one, never neither.
  if (platform::RenameReplace(from, to)) return;
  if (platform::PathExists(to) && platform::PathExists(from)) throw Exception("Błąd usunięcia pliku" + to);
  throw Exception("Błąd zmiany nazwy pliku" + to);
}

namespace {
platform::Presence Obecnosc(const std::string& path) {
  const platform::Presence p = platform::Probe(path);
  if (p == platform::Presence::Unknown) throw Exception("Nie można sprawdzić, czy istnieje plik \"" + path + "\"");
  return p;
}
}  // namespace

bool RGNorvadoAction::JestPlik(const std::string& path) { return Obecnosc(path) == platform::Presence::File; }

bool RGNorvadoAction::JestCos(const std::string& path) { return Obecnosc(path) != platform::Presence::Absent; }

void RGNorvadoAction::ZapiszBufor(const std::string& finalName, const std::string& tmpName, bool append) {
  if (!append) {
    // A temporary file left by an earlier failure is never shipped.
    TPlikTymczasowy plik(tmpName);
    plik.Plik().Write(Bufor);
    plik.Publikuj([&](const std::string& name) { ZmienNazwe(name, finalName); });
    return;
  }
  // Records the register has not taken yet are under finalName, or under tmpName when an earlier
  // export could not give them back. Taken for absent, a file the system could not look at would
  // be overwritten by the new records.
  const std::string merged = finalName + ".tmp";
  bool claimed = false;
  if (JestPlik(finalName)) {
    // Claimed under tmpName, so the register does not take the file while it grows.
    ZmienNazwe(finalName, tmpName);
    claimed = true;
  } else {
    claimed = JestPlik(tmpName);
  }
  if (!claimed) {
    TPlikTymczasowy plik(merged);
    plik.Plik().Write(Bufor);
    plik.Publikuj([&](const std::string& name) { ZmienNazwe(name, finalName); });
    return;
  }
  try {
    // The merged copy replaces the claimed file in one move, then goes back under its name: at
    // every moment the records are whole under one of the two names.
    Narzedzia->BufToFileEx(Bufor, tmpName, merged, true);
    ZmienNazwe(tmpName, finalName);
  } catch (...) {
    // Given back untouched; if even that fails they wait under tmpName for the next export.
    platform::RenameReplace(tmpName, finalName);
    throw;
  }
}

// ---- the connection test ----

int RGNorvadoAction::ZlecenieBezTresci(int n, const std::string& linePrefix) {
  const std::string request = PlikZlecenia(n, false);
  RozpocznijPostep(linePrefix + "Wysyłam zlecenie do kasy...", ptLinia, 100);
  if (platform::CreateFileExclusive(request, "") != platform::CreateResult::Created) {
    UstawStanPostepu(ptBlad);
    return czNieUtworzono;
  }
  UstawStanPostepu(ptGotowe);
  RozpocznijPostep(linePrefix + "Czekam na odpowiedź kasy...", ptLicznik, 100);
  return CzekajNaPlik(request, true, CzasOczekiwania);
}

void RGNorvadoAction::TestPolaczenia() {
  Przygotuj();
  if (!platform::FileExists(PlikOnline2())) {
    DodajKomunikat(rlOstrzezenie, "Kasa wyłączona lub brak łączności!");
    return;
  }
  std::string request = PlikZlecenia(5, false);
  if (platform::PathExists(request)) {
    RozpocznijPostep("Kasa nie odpowiada", ptLinia, 100);
    return;
  }
  int w = ZlecenieBezTresci(5, "");
  if (w == czNieUtworzono) return;
  if (w == czCzasMinal) {
    UstawStanPostepu(ptBlad);
    throw Exception("Kasa nie odpowiada!");
  }
  if (w == czPrzerwano) {
    UstawStanPostepu(ptBlad);
    DodajKomunikat(rlOstrzezenie, "Przerwano na życzenie użytkownika!");
    return;
  }
  UstawStanPostepu(ptGotowe);
  DodajKomunikat(rlZwykla, "Połączenie nawiązane.");
  UstawStanPostepu(ptGotowe);
  TMFile answer;
  answer.SetPath(PlikPrivil2(false));
  answer.Open();
  std::string line;
  if (answer.ReadLine(line)) {
    answer.Close();
    RozpocznijPostep("Kasa odpowiada", ptLinia, 100);
    UstawStanPostepu(ptGotowe);
    platform::RemoveFile(PlikPrivil2(false));
  }
}

// ---- the library ----

TRGActionBase* TRGNorVadoLibrary::UtworzAkcje(int registerId) { return new RGNorvadoAction(this, registerId); }

int TRGNorVadoLibrary::PokazOkno(TRGActionBase* action, int window, bool editable, int, int) {
  auto* norvado = dynamic_cast<RGNorvadoAction*>(action);
  if (norvado && window == 0) norvado->PokazKolejnoscStawek(editable);
  if (norvado && window == 1) norvado->UstawDateImportu();
  return 0;
}

TRGNorVadoLibrary* NvRejestrujBiblioteke(int hostContext) { return new TRGNorVadoLibrary(hostContext); }

// ---- what the framework asks of the driver ----

int DrvTypBiblioteki() { return NvTypBiblioteki(); }
std::string DrvWlasciwoscBiblioteki(int id) { return NvWlasciwoscBiblioteki(id); }
std::string DrvOpisOkna(int window) { return NvOpisOkna(window); }
int DrvParametr(int group, int index, std::string& key, std::string& caption, std::string& def, std::string& min,
                std::string& max, int& flags) {
  return NvParametr(group, index, key, caption, def, min, max, flags);
}
std::string DrvTekstListyParametru(const std::string& key, int index) { return NvTekstListyParametru(key, index); }
TRGLibrary* DrvRejestrujBiblioteke(int hostContext) { return NvRejestrujBiblioteke(hostContext); }
