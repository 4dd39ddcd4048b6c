// The sales days of one import as the analyses of the register's sales file make them: what each
// day holds, and from that the order the days go to the host in, the moment up to which each of
// them covers the register's journal, and the day of each detailed receipt. The days are numbered
// from 0 in the order they are made, as the day buffers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.h"

// A record's moment, its columns 2-13 "yyyymmddhhnn" as one number, so that moments compare as
// numbers do; 0 for none.
using ChwilaRekordu = int64_t;

// The moment of a record whose columns 2-13 are digits.
ChwilaRekordu ChwilaZRekordu(std::string_view line);
// The date-time of a moment, or only its day; a moment of no real date or time throws
// EConvertError.
TdtTools DataChwili(ChwilaRekordu c, bool zGodzina = true);
// The moment one minute later, carried into the hour, the day, the month and the year.
ChwilaRekordu MinutaPo(ChwilaRekordu c);
// "yyyymmdd hhnn".
std::string TekstChwili(ChwilaRekordu c);

class DniSprzedazy {
 public:
  static constexpr size_t kBrak = static_cast<size_t>(-1);

  // ---- the sales analysis, record by record in the order of the file ----
  // A sale line at line `linia` of the file: its day, a new one when its date is not that of the
  // sale line before it.
  size_t Sprzedaz(int linia, ChwilaRekordu c);
  // A receipt header: it goes with the day of the next sale line, unless another header or the
  // last payment of its receipt comes first. A receipt without sale lines goes with its payments
  // by its earliest moment and holds its day's cut-off up to its header (Platnosc); one without
  // payments either holds no day, and its receipt finds its day by its moment.
  void Naglowek(ChwilaRekordu c);
  // A payment by form of the kind rodzaj (IndeksFormyPlatnosci): the day it goes with now, or
  // kBrak. One at or after the latest sale line of its receipt goes with the day of the last sale
  // line and holds no moment: the day's cut-off stays at its records, and an import that brings
  // the payment again brings it without its receipt's header and sale lines, and drops it. The
  // others go by their own moments once the days are made (odlozone): one stamped before the
  // latest sale line of its receipt, and those of a receipt without sale lines.
  size_t Platnosc(ChwilaRekordu c, int rodzaj, long double kwota);
  // The last payment of a receipt: a header still waiting for its sale line holds no day.
  void KoniecParagonu();
  // After the last record of the file.
  void KoniecPliku() { Zamknij(); }

  // ---- once the sales analysis is done: the records that go by their own moments ----
  // The day of a record of the moments od to doo (a receipt without sale lines, or one record):
  // the last day of the date of od that begins at or before od (by its earliest record), or else
  // the first day of that date, or else a new day of that date. With trzyma the day holds both
  // moments (a pay-in, a pay-out, a payment by form that goes by its moment, a receipt without
  // sale lines); another payment only picks it.
  size_t Wlasny(ChwilaRekordu od, ChwilaRekordu doo, bool trzyma);
  size_t Wplata(ChwilaRekordu c, bool trzyma) { return Wlasny(c, c, trzyma); }
  // A day of the date yyyymmdd that holds nothing yet.
  size_t Nowy(int data);

  // A payment by form that goes by its moment, kept by the sales analysis until every day it
  // may go with is made; those of a receipt without sale lines go as one, from its earliest record
  // (od) and holding up to its header (doo).
  struct Odlozona {
    ChwilaRekordu od, doo;
    int rodzaj;
    long double kwota;
  };
  std::vector<Odlozona> odlozone;

  // ---- once the analyses are done ----
  struct Plan {
    std::vector<size_t> dni;              // in the order they go to the host
    std::vector<ChwilaRekordu> odciecia;  // per place in that order: from when the next import asks
                                          // once the host has taken the days up to it; 0 for none
    std::vector<size_t> miejsca;          // per day: its place in that order
  };
  // ostatni: the latest record of the journal (0 when it has none), which the last day covers.
  Plan Uloz(ChwilaRekordu ostatni) const;
  // The place of a detailed receipt: that of the day of its first sale line, by the line of it in
  // the file; without one (linia 0), the first whose cut-off is after its header. kBrak: no day.
  size_t MiejsceParagonu(const Plan& plan, int linia, ChwilaRekordu naglowek) const;

  // The pay-in and pay-out records the sales analysis met, up to their last column read, for the
  // analysis of pay-ins that follows it: one text and where each record starts, and the end.
  struct Wplaty {
    std::string tekst;
    std::vector<size_t> konce{0};
    bool zebrane = false;  // the sales analysis went through the whole file
    void Dodaj(std::string_view line) {
      tekst.append(line);
      konce.push_back(tekst.size());
    }
    void Wyczysc() {
      std::string().swap(tekst);
      konce.assign(1, 0);
      zebrane = false;
    }
  } wplaty;

 private:
  struct Dzien {
    int data;           // yyyymmdd
    int pierwszaLinia;  // of its first sale line, 0 for a day the sales analysis did not open
    ChwilaRekordu najwczesniej = std::numeric_limits<ChwilaRekordu>::max();
    ChwilaRekordu granica = 0;  // the latest moment its cut-off must pass
  };
  void Trzyma(size_t d, ChwilaRekordu c, ChwilaRekordu granica);
  // The receipt ends: one without sale lines goes with its payments as one, by its earliest
  // moment, and holds up to its header.
  void Zamknij();

  std::vector<Dzien> dni_;
  size_t otwarty_ = kBrak;        // the day of the last sale line
  ChwilaRekordu naglowek_ = 0;    // the header waiting for its first sale line
  // The receipt the sales analysis is in. Records outside any header's receipt, before the first
  // header or after a receipt's last payment, are the rest of a receipt whose header lies before
  // the moment asked from: the register serves the journal by moments, not by receipts. Before
  // the receipt's first sale line naglowek_ is its header, 0 outside any receipt.
  ChwilaRekordu sprzedazParagonu_ = 0;       // its latest sale line so far, 0 for none
  std::vector<Odlozona> platnosciParagonu_;  // before any sale line of it
  std::vector<size_t> zLiniami_;  // the days the sales analysis opened, in the order of the file
  // For the pass of pay-ins: the days of each date in the order of their earliest records, which
  // the pay-ins keep; made when the pass begins.
  std::map<int, std::vector<size_t>> poDatach_;
  bool poDatachGotowe_ = false;
};
