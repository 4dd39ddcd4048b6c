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

// A record's moment, its columns 2-13 "yyyymmddhhnn" as one number, so that moments compare as
// numbers do; 0 for none.
using ChwilaRekordu = int64_t;

// The moment of a record whose columns 2-13 are digits.
ChwilaRekordu ChwilaZRekordu(std::string_view line);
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
  // last payment of its receipt comes first. A header with no sale line holds no day: its receipt
  // finds its day by its moment.
  void Naglowek(ChwilaRekordu c);
  // The last payment of a receipt: a header still waiting for its sale line holds no day.
  void KoniecParagonu() { naglowek_ = 0; }
  // A payment by form: it goes with the day of the sale line before it; kBrak before the first
  // sale line, where no day takes it.
  size_t Platnosc(ChwilaRekordu c);

  // ---- the analysis of pay-ins and pay-outs ----
  // The day of a record of that pass: the last day of its date that begins at or before it (by
  // its earliest record), or else the first day of its date, or else a new day of its date. Only a
  // pay-in or a pay-out (trzyma) goes with the day; another payment only picks it.
  size_t Wplata(ChwilaRekordu c, bool trzyma);
  // A day of the date yyyymmdd that holds nothing yet.
  size_t Nowy(int data);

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
    // The latest moment its cut-off must pass: that of its latest record, but for a payment by
    // form only up to the latest sale line before it in the file (see Uloz).
    ChwilaRekordu granica = 0;
  };
  void Trzyma(size_t d, ChwilaRekordu c, ChwilaRekordu granica);

  std::vector<Dzien> dni_;
  size_t otwarty_ = kBrak;        // the day of the last sale line
  ChwilaRekordu naglowek_ = 0;    // the header waiting for its first sale line
  ChwilaRekordu sprzedaz_ = 0;    // the latest sale line so far
  std::vector<size_t> zLiniami_;  // the days the sales analysis opened, in the order of the file
  // For the pass of pay-ins: the days of each date in the order of their earliest records, which
  // the pay-ins keep; made when the pass begins.
  std::map<int, std::vector<size_t>> poDatach_;
  bool poDatachGotowe_ = false;
};
