#include "norvado/Nvtables.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>

#include "runtime/Text.h"

namespace {

// Type codes as the host knows them.
enum : int { kNone = 0, kHidden = 1, kInteger = 4, kDate = 5, kDirectory = 6, kChoice = 7 };

struct Parameter {
  const char* name;
  bool own;  // stored under the library identifier: "<property 2>_<name>"
  const char* caption;
  const char* def;
  const char* min;
  const char* max;
  int flags;
  int type;
};

// A value the driver stores for itself; the host keeps it but never shows it.
constexpr Parameter Own(const char* name) { return {name, true, "", "", "", "", 2, kHidden}; }

constexpr Parameter kParagony = {"NorvadoSMParagony", false, "NORVADO SM - Import szczegółowy paragonów", "0", "", "", 1,
                                 kChoice};

constexpr Parameter kGroup101[] = {
    {"Pojemnosc", false, "Pojemność kasy", "20479", "", "", 0, kInteger},
    {"NorvadoSMFormaEuro", false, "Nr formy płatności dla €", "99", "0", "99", 0, kInteger},
    {"NorvadoSMTimeout", false, "Timeout oczekiwania na reakcję kasy [s]", "45", "15", "3600", 0, kInteger},
    Own("PosortowaneStawkiVat"),
    Own("NorvadoSMDataImportu"),
    // 5 and 6 repeat 3 and 4 exactly; keep both, the host addresses entries by index.
    Own("PosortowaneStawkiVat"),
    Own("NorvadoSMDataImportu"),
    // Long values are stored in six pieces.
    Own("NorvadoSMAsortymenty1"),
    Own("NorvadoSMAsortymenty2"),
    Own("NorvadoSMAsortymenty3"),
    Own("NorvadoSMAsortymenty4"),
    Own("NorvadoSMAsortymenty5"),
    Own("NorvadoSMAsortymenty6"),
    Own("NorvadoSMJednostki1"),
    Own("NorvadoSMJednostki2"),
    Own("NorvadoSMJednostki3"),
    Own("NorvadoSMJednostki4"),
    Own("NorvadoSMJednostki5"),
    Own("NorvadoSMJednostki6"),
    {"NorvadoSMTestOnline", false, "Sprawdzaj obecność kasy przed komunikacją", "1", "", "", 0, kChoice},
};

constexpr Parameter kGroup102[] = {
    {"NorvadoSMPath", false, "NORVADO SM - Katalog kas:", "C:\\Norv_bo", "", "", 0, kDirectory},
    {"NorvadoIdTow", false, "NORVADO SM - indeks towaru", "0", "", "", 0, kChoice},
    {"NorvadoSMZbiorcze", false, "NORVADO SM - Użyj dodatkowe barkody do obsługi:", "0", "", "", 0, kChoice},
    {"NorvadoEksportnrDrukKuch", false, "NORVADO SM - Eksportuj nr druk. kuchennej z Opis 4", "0", "", "", 0, kChoice},
    {"NorvadoSMDlugUzuKsk", false, "NORVADO SM - Uzupełniaj kody kart zerami z lewej do długości:", "0", "0", "20", 0,
     kInteger},
    {"NorvadoSMWersja", false, "NORVADO SM - wersja kasy", "0", "", "", 0, kChoice},
};

constexpr Parameter kGroup103[] = {
    {"NorvadoSMPrecyzja", false, "NORVADO SM - Eksport stawek VAT", "0", "", "", 1, kChoice},
    {"NorvadoSMKontrahenci", false, "NORVADO SM - Eksport kontrahentów", "0", "", "", 1, kChoice},
    {"NorvadoSMCzyEuro", false, "NORVADO SM - Czy programować kurs Euro?", "0", "", "", 1, kChoice},
};

constexpr Parameter kGroup104[] = {
    {"NorvadoSMKasaImp", false, "NORVADO SM - Import tylko z KASA.IMP", "0", "", "", 1, kChoice},
    kParagony,
    {"NorvadoSMDoklPlu", false, "NORVADO SM - Doklej dane do ostatniego dokumentu PARAGON z dnia importu", "0", "", "",
     1, kChoice},
};

constexpr Parameter kGroup105[] = {
    {"NorvadoSMNrParagonu", false, "Numer paragonu", "0", "", "", 0, kInteger},
    {"NorvadoSMNrKlienta", false, "Numer klienta", "0", "", "", 0, kInteger},
    // The trailing blank is part of the caption the host shows.
    {"NorvadoSMOdDaty", false, "Data początkowa ", "CURRENT", "", "", 0, kDate},
    {"NorvadoSMDoDaty", false, "Data końcowa", "CURRENT", "", "", 0, kDate},
};

constexpr Parameter kGroup107[] = {kParagony};

std::span<const Parameter> Group(int group) {
  switch (group) {
    case 101: return kGroup101;
    case 102: return kGroup102;
    case 103: return kGroup103;
    case 104: return kGroup104;
    case 105: return kGroup105;
    case 107: return kGroup107;
    default: return {};
  }
}

struct Choice {
  const char* key;
  const char* captions[3];  // nullptr after the last one
};

constexpr Choice kChoices[] = {
    {"NorvadoSMZbiorcze", {"towarów", "towarów i opak.zbiorczych"}},
    {"NorvadoIdTow", {"Id towaru: NR REKORDU", "Id towaru: KOD KRESKOWY"}},
    {"NorvadoSMWersja", {"starsze", "nowsze (>= Talsa)"}},
    {"NorvadoSMParagony", {"brak", "tylko karty stałego klienta", "paragony szczegółowe"}},
    {"NorvadoSMPrecyzja", {"Nie", "Tak"}},
    {"NorvadoSMKontrahenci", {"Nie", "Tak"}},
    {"NorvadoSMKasaImp", {"Nie", "Tak"}},
    {"NorvadoSMCzyEuro", {"Nie", "Tak"}},
    {"NorvadoSMDoklPlu", {"Nie", "Tak"}},
    {"NorvadoEksportnrDrukKuch", {"Nie", "Tak"}},
    {"NorvadoSMTestOnline", {"Nie", "Tak"}},
};

// `wanted` is already trimmed and upper-cased; the table's keys carry no surrounding blanks, so
// upper-casing them byte by byte here spares an allocation per row.
bool IsKey(std::string_view wanted, std::string_view key) {
  return std::ranges::equal(wanted, key, [](char w, char k) {
    return static_cast<unsigned char>(w) == txt::UpperChar(static_cast<unsigned char>(k));
  });
}

}  // namespace

int NvTypBiblioteki() { return 1; }

std::string NvWlasciwoscBiblioteki(int id) {
  switch (id) {
    case 1: return "Norvado SM";
    case 2: return "RG_NorvadoSM";
    case 102:
    case 103:
    case 104: return "1";
    case 105: return "0";
    default: return "";
  }
}

std::string NvOpisOkna(int window) {
  switch (window) {
    case 0: return "Kolejność stawek VAT";
    case 1: return "Data i czas ostatniego importu";
    default: return "";
  }
}

int NvParametr(int group, int index, std::string& key, std::string& caption, std::string& def, std::string& min,
               std::string& max, int& flags) {
  min.clear();
  max.clear();
  std::span<const Parameter> rows = Group(group);
  if (index < 0 || static_cast<size_t>(index) >= rows.size()) return kNone;
  const Parameter& p = rows[static_cast<size_t>(index)];
  key = p.own ? NvWlasciwoscBiblioteki(2) + "_" + p.name : p.name;
  caption = p.caption;
  def = p.def;
  min = p.min;
  max = p.max;
  flags = p.flags;
  return p.type;
}

std::string NvTekstListyParametru(const std::string& key, int index) {
  std::string wanted = txt::Upper(txt::Trim(key));
  if (wanted.empty() || index < 0) return "";
  for (const Choice& c : kChoices) {
    if (!IsKey(wanted, c.key)) continue;
    if (static_cast<size_t>(index) >= std::size(c.captions)) return "";
    const char* caption = c.captions[static_cast<size_t>(index)];
    return caption ? caption : "";
  }
  return "";
}
