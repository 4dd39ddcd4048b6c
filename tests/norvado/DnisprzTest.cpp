// The sales days of an import, as the analyses make them from the records of a journal: their
// order, their cut-offs and the day of each receipt, for the shapes of journals where a record
// could reach the host with two days.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "norvado/Dnisprz.h"
#include "runtime/Exceptions.h"

namespace {

// A record of the journal: 'T' header, 'S' sale line, 'P' payment by form, 'W' pay-in or
// pay-out, 'Q' a payment by form that is not the last of its receipt, which the pass of pay-ins
// meets too; its moment yyyymmddhhnn.
struct Rekord {
  char rodzaj;
  ChwilaRekordu chwila;
};

// A receipt: the line of its first sale line (0 for none), its header, the place of its day.
struct Paragon {
  int linia;
  ChwilaRekordu naglowek;
  size_t miejsce;
};

// The sales analysis over the records in their order, then the pass of pay-ins over theirs.
DniSprzedazy Analiza(const std::vector<Rekord>& rekordy) {
  DniSprzedazy dni;
  int linia = 0;
  for (const Rekord& r : rekordy) {
    ++linia;
    if (r.rodzaj == 'S') dni.Sprzedaz(linia, r.chwila);
    if (r.rodzaj == 'T') dni.Naglowek(r.chwila);
    if (r.rodzaj == 'P' || r.rodzaj == 'Q') dni.Platnosc(r.chwila, 3, 100);
    if (r.rodzaj == 'P') dni.KoniecParagonu();
  }
  dni.KoniecPliku();
  for (const DniSprzedazy::Odlozona& p : dni.odlozone) dni.Wlasny(p.od, p.doo, true);
  for (const Rekord& r : rekordy)
    if (r.rodzaj == 'W' || r.rodzaj == 'Q') dni.Wplata(r.chwila, r.rodzaj == 'W');
  return dni;
}

std::vector<Rekord> Paragon3(ChwilaRekordu t, ChwilaRekordu s, ChwilaRekordu p) {
  return {{'T', t}, {'S', s}, {'P', p}};
}

std::vector<Rekord> Razem(std::initializer_list<std::vector<Rekord>> czesci) {
  std::vector<Rekord> r;
  for (const auto& c : czesci) r.insert(r.end(), c.begin(), c.end());
  return r;
}

TEST(Dnisprz, TheShapesOfJournalsGiveTheirOrderCutOffsAndReceipts) {
  struct Case {
    const char* what;
    std::vector<Rekord> rekordy;
    ChwilaRekordu ostatni;          // the journal's latest record
    std::vector<size_t> kolejnosc;  // the days (numbered as made) in the order they go
    std::vector<std::string> odciecia;
    std::vector<Paragon> paragony;
  } cases[] = {
      {"in date order",
       Razem({Paragon3(202403121000, 202403121000, 202403121000), Paragon3(202403130900, 202403130900, 202403130905)}),
       202403130905,
       {0, 1},
       {"20240312 1001", "20240313 0906"},
       {{2, 202403121000, 0}, {5, 202403130900, 1}}},
      {"a card payment after midnight, written after the next day's receipt",
       Razem({Paragon3(202403131000, 202403131000, 202403131000), Paragon3(202403122350, 202403122350, 202403130005)}),
       202403131000,
       {1, 0},
       {"20240312 2351", "20240313 1001"},
       {{2, 202403131000, 1}, {5, 202403122350, 0}}},
      {"the same paid in two: the part the pass of pay-ins meets holds no day",
       Razem({Paragon3(202403131000, 202403131000, 202403131000),
              {{'T', 202403122350}, {'S', 202403122350}, {'Q', 202403130005}, {'P', 202403130005}}}),
       202403131000,
       {1, 0},
       {"20240312 2351", "20240313 1001"},
       {}},
      {"a receipt without sale lines on a date of no day: a day of its own",
       Razem({Paragon3(202403121000, 202403121000, 202403121000),
              {{'T', 202403130900}, {'P', 202403130900}},
              Paragon3(202403141000, 202403141000, 202403141000)}),
       202403141000,
       {0, 2, 1},
       {"20240312 1001", "20240313 0901", "20240314 1001"},
       {{2, 202403121000, 0}, {0, 202403121000, 0}, {0, 202403130900, 1}, {7, 202403141000, 2}}},
      {"headers without sale lines hold nothing: the last one is the journal's",
       Razem({Paragon3(202403121000, 202403121000, 202403121000), {{'T', 202403121100}, {'T', 202403121200}}}),
       202403121200,
       {0},
       {"20240312 1201"},
       {{0, 202403121100, 0}, {0, 202403121200, 0}}},
      {"pay-ins before, between and after the runs of a date that comes back",
       Razem({Paragon3(202403151000, 202403151000, 202403151000),
              Paragon3(202403161000, 202403161000, 202403161000),
              Paragon3(202403151100, 202403151100, 202403151100),
              {{'W', 202403150700}, {'W', 202403151030}, {'W', 202403151130}}}),
       202403161000,
       {0, 2, 1},
       {"20240315 1031", "20240315 1131", "20240316 1001"},
       {{8, 202403151100, 1}}},
      {"a clock set back below the first run of its date",
       Razem({Paragon3(202403150915, 202403150915, 202403150915), Paragon3(202403161000, 202403161000, 202403161000),
              Paragon3(202403150800, 202403150800, 202403150800)}),
       202403161000,
       {2, 0, 1},
       {"20240315 0801", "20240315 0916", "20240316 1001"},
       {{2, 202403150915, 1}, {5, 202403161000, 2}, {8, 202403150800, 0}}},
      {"two days in one minute: the later day's header falls below the cut-off",
       Razem({Paragon3(202403122359, 202403122359, 202403122359), Paragon3(202403122359, 202403130000, 202403130000)}),
       202403130000,
       {0, 1},
       {"20240313 0000", "20240313 0001"},
       {{2, 202403122359, 0}, {5, 202403122359, 1}}},
      {"a pay-in on a date of no day, and a payment of that pass on another, whose day holds nothing",
       Razem({Paragon3(202403121000, 202403121000, 202403121000), {{'W', 202403111000}, {'Q', 202403141000}}}),
       202403141000,
       {1, 0, 2},
       {"20240311 1001", "20240312 1001", "20240314 1001"},
       {{2, 202403121000, 1}}},
      {"payments before any sale line, and a later record of no day: no date before the first record",
       Razem({{{'P', 202403120800}, {'Q', 202403100800}}, Paragon3(202403120900, 202403120900, 202403120900)}),
       202403121200,
       {1, 0},
       {"", "20240312 1201"},
       {{4, 202403120900, 1}}},
      // Paid after midnight, and the next import asks from the sale: the payment comes first in
      // what it brings, with no day open to take it.
      {"a card payment after midnight, the next day's receipt after it",
       Razem({Paragon3(202403122350, 202403122350, 202403130005), Paragon3(202403131000, 202403131000, 202403131000)}),
       202403131000,
       {0, 1},
       {"20240312 2351", "20240313 1001"},
       {{2, 202403122350, 0}, {5, 202403131000, 1}}},
      {"a receipt paid in the minute the next day's first sale line is made",
       Razem({Paragon3(202403122359, 202403122359, 202403130000), Paragon3(202403130000, 202403130000, 202403130000)}),
       202403130000,
       {0, 1},
       {"20240313 0000", "20240313 0001"},
       {{2, 202403122359, 0}, {5, 202403130000, 1}}},
      // What an import begun inside a receipt brings: a sale line without its header, after a
      // receipt without sale lines, whose header holds no day.
      {"a receipt without sale lines before a sale line without its header",
       Razem({{{'T', 202403140900}, {'P', 202403140900}, {'S', 202403130000}, {'P', 202403130000}},
              Paragon3(202403140800, 202403140800, 202403140800)}),
       202403140900,
       {0, 1},
       {"20240313 0001", "20240314 0901"},
       {{0, 202403140900, 1}, {6, 202403140800, 1}}},
      // No cut-off parts these: the days handed over are never brought again, the record of the
      // later day below the cut-off is missed.
      {"records of two days interleaved in time",
       Razem({Paragon3(202403150900, 202403150900, 202403150900), Paragon3(202403151000, 202403151000, 202403151000),
              Paragon3(202403161000, 202403161000, 202403161000), Paragon3(202403150930, 202403150930, 202403150930)}),
       202403161000,
       {0, 2, 1},
       {"20240315 1001", "20240315 1001", "20240316 1001"},
       {{2, 202403150900, 0}, {5, 202403151000, 0}, {11, 202403150930, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DniSprzedazy dni = Analiza(c.rekordy);
    const DniSprzedazy::Plan plan = dni.Uloz(c.ostatni);
    EXPECT_EQ(plan.dni, c.kolejnosc);
    std::vector<std::string> odciecia;
    for (const ChwilaRekordu o : plan.odciecia) odciecia.push_back(o == 0 ? "" : TekstChwili(o));
    EXPECT_EQ(odciecia, c.odciecia);
    ASSERT_EQ(plan.miejsca.size(), plan.dni.size());
    for (size_t i = 0; i < plan.dni.size(); ++i) EXPECT_EQ(plan.miejsca[plan.dni[i]], i);
    for (const Paragon& p : c.paragony)
      EXPECT_EQ(dni.MiejsceParagonu(plan, p.linia, p.naglowek), p.miejsce) << p.linia << " " << p.naglowek;
  }
}

TEST(Dnisprz, WithoutARecordOfTheJournalNoDayHasACutOff) {
  const DniSprzedazy dni = Analiza({{'W', 202403111000}});
  const DniSprzedazy::Plan plan = dni.Uloz(0);
  EXPECT_EQ(plan.odciecia, std::vector<ChwilaRekordu>{0});
  EXPECT_EQ(DniSprzedazy().MiejsceParagonu(DniSprzedazy().Uloz(0), 0, 202403111000), DniSprzedazy::kBrak);
}

TEST(Dnisprz, MomentsOfRecords) {
  EXPECT_EQ(ChwilaZRekordu("S202403121005  0 000005"), 202403121005);
  EXPECT_EQ(TekstChwili(202403121005), "20240312 1005");
  const std::pair<ChwilaRekordu, ChwilaRekordu> minuty[] = {
      {202403121005, 202403121006}, {202403121059, 202403121100}, {202403122359, 202403130000},
      {202402282359, 202402290000}, {202402292359, 202403010000}, {202302282359, 202303010000},
      {190002282359, 190003010000}, {200002282359, 200002290000}, {202404302359, 202405010000},
      {202412312359, 202501010000},
  };
  for (const auto& [c, po] : minuty) EXPECT_EQ(MinutaPo(c), po) << c;
  // No such moment: nothing is carried into a day that does not exist.
  for (const ChwilaRekordu c : {202402302359LL, 202413010000LL, 202403122460LL})
    EXPECT_THROW(MinutaPo(c), EConvertError) << c;
}

}  // namespace
