// The driver's fixed tables as the host must receive them, byte for byte. Expected Polish texts
// are Windows-1250 byte escapes so that they do not depend on the compiler's conversion.
#pragma once

#include <climits>
#include <string>
#include <vector>

struct ExpectedParameter {
  int group;
  int index;
  const char* key;
  const char* caption;
  const char* def;
  const char* min;
  const char* max;
  int flags;
  int type;
};

inline const ExpectedParameter kExpectedParameters[] = {
    {101, 0, "Pojemnosc", "Pojemność kasy", "20479", "", "", 0, 4},
    {101, 1, "NorvadoSMFormaEuro", "Nr formy płatności dla \x80", "99", "0", "99", 0, 4},
    {101, 2, "NorvadoSMTimeout", "Timeout oczekiwania na reakcję kasy [s]", "45", "15", "3600", 0, 4},
    {101, 3, "RG_NorvadoSM_PosortowaneStawkiVat", "", "", "", "", 2, 1},
    {101, 4, "RG_NorvadoSM_NorvadoSMDataImportu", "", "", "", "", 2, 1},
    {101, 5, "RG_NorvadoSM_PosortowaneStawkiVat", "", "", "", "", 2, 1},
    {101, 6, "RG_NorvadoSM_NorvadoSMDataImportu", "", "", "", "", 2, 1},
    {101, 7, "RG_NorvadoSM_NorvadoSMAsortymenty1", "", "", "", "", 2, 1},
    {101, 8, "RG_NorvadoSM_NorvadoSMAsortymenty2", "", "", "", "", 2, 1},
    {101, 9, "RG_NorvadoSM_NorvadoSMAsortymenty3", "", "", "", "", 2, 1},
    {101, 10, "RG_NorvadoSM_NorvadoSMAsortymenty4", "", "", "", "", 2, 1},
    {101, 11, "RG_NorvadoSM_NorvadoSMAsortymenty5", "", "", "", "", 2, 1},
    {101, 12, "RG_NorvadoSM_NorvadoSMAsortymenty6", "", "", "", "", 2, 1},
    {101, 13, "RG_NorvadoSM_NorvadoSMJednostki1", "", "", "", "", 2, 1},
    {101, 14, "RG_NorvadoSM_NorvadoSMJednostki2", "", "", "", "", 2, 1},
    {101, 15, "RG_NorvadoSM_NorvadoSMJednostki3", "", "", "", "", 2, 1},
    {101, 16, "RG_NorvadoSM_NorvadoSMJednostki4", "", "", "", "", 2, 1},
    {101, 17, "RG_NorvadoSM_NorvadoSMJednostki5", "", "", "", "", 2, 1},
    {101, 18, "RG_NorvadoSM_NorvadoSMJednostki6", "", "", "", "", 2, 1},
    {101, 19, "NorvadoSMTestOnline", "Sprawdzaj obecność kasy przed komunikacją", "1", "", "", 0, 7},
    {102, 0, "NorvadoSMPath", "NORVADO SM - Katalog kas:", "C:\\Norv_bo", "", "", 0, 6},
    {102, 1, "NorvadoIdTow", "NORVADO SM - indeks towaru", "0", "", "", 0, 7},
    {102, 2, "NorvadoSMZbiorcze", "NORVADO SM - Użyj dodatkowe barkody do obsługi:", "0", "", "", 0, 7},
    {102, 3, "NorvadoEksportnrDrukKuch", "NORVADO SM - Eksportuj nr druk. kuchennej z Opis 4", "0", "", "", 0, 7},
    {102, 4, "NorvadoSMDlugUzuKsk", "NORVADO SM - Uzupełniaj kody kart zerami z lewej do długości:", "0", "0",
     "20", 0, 4},
    {102, 5, "NorvadoSMWersja", "NORVADO SM - wersja kasy", "0", "", "", 0, 7},
    {103, 0, "NorvadoSMPrecyzja", "NORVADO SM - Eksport stawek VAT", "0", "", "", 1, 7},
    {103, 1, "NorvadoSMKontrahenci", "NORVADO SM - Eksport kontrahentów", "0", "", "", 1, 7},
    {103, 2, "NorvadoSMCzyEuro", "NORVADO SM - Czy programować kurs Euro?", "0", "", "", 1, 7},
    {104, 0, "NorvadoSMKasaImp", "NORVADO SM - Import tylko z KASA.IMP", "0", "", "", 1, 7},
    {104, 1, "NorvadoSMParagony", "NORVADO SM - Import szczegółowy paragonów", "0", "", "", 1, 7},
    {104, 2, "NorvadoSMDoklPlu", "NORVADO SM - Doklej dane do ostatniego dokumentu PARAGON z dnia importu", "0", "", "",
     1, 7},
    {105, 0, "NorvadoSMNrParagonu", "Numer paragonu", "0", "", "", 0, 4},
    {105, 1, "NorvadoSMNrKlienta", "Numer klienta", "0", "", "", 0, 4},
    {105, 2, "NorvadoSMOdDaty", "Data początkowa ", "CURRENT", "", "", 0, 5},
    {105, 3, "NorvadoSMDoDaty", "Data końcowa", "CURRENT", "", "", 0, 5},
    {107, 0, "NorvadoSMParagony", "NORVADO SM - Import szczegółowy paragonów", "0", "", "", 1, 7},
};

struct ExpectedChoiceList {
  const char* key;
  std::vector<std::string> captions;
};

inline const ExpectedChoiceList kExpectedChoiceLists[] = {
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

inline const ExpectedParameter* FindExpectedParameter(int group, int index) {
  for (const ExpectedParameter& p : kExpectedParameters)
    if (p.group == group && p.index == index) return &p;
  return nullptr;
}

struct ExpectedProperty {
  int id;
  const char* text;
};

inline const ExpectedProperty kExpectedProperties[] = {
      {1, "Norvado SM"}, {2, "RG_NorvadoSM"}, {102, "1"}, {103, "1"},   {104, "1"},     {105, "0"},
      {0, ""},           {3, ""},            {100, ""}, {101, ""},    {106, ""},      {-1, ""},
      {-2, ""},          {1001, ""},         {INT_MIN, ""}, {INT_MAX, ""},
  };

struct ExpectedWindow {
  int window;
  const char* caption;
};

inline const ExpectedWindow kExpectedWindows[] = {
      {0, "Kolejność stawek VAT"}, {1, "Data i czas ostatniego importu"}, {2, ""}, {-1, ""}, {5, ""},
      {INT_MIN, ""},                     {INT_MAX, ""},
  };
