// The receipts' records read in place and their lines written through the line writer, against
// the reader's fields one by one and the text helpers they stand for.
#include <gtest/gtest.h>

#include <string>

#include "norvado/Smparg.h"
#include "register/SalesJournal.h"
#include "runtime/Decimal.h"
#include "runtime/Text.h"
#include "support/TempDir.h"

namespace {

// The moment of a whole record read at once gives the five fields the reader gives one by one.
TEST(SmpargLines, TheMomentAtOnceIsItsFiveFields) {
  const std::string moments[] = {"202403010805", "000000000000", "999999999999", "2024 3 1 8 5", "-024-3-1-8-5",
                                 "2024x3011+05", "    03010805", "\t\t\t\t\t\t\t\t\t\t\t\t", "20240301080",
                                 "12345678901\x80"};
  TempDir tmp;
  std::string file;
  for (const std::string& m : moments) file += "S" + m + std::string(54 + 12 - m.size(), '0') + "\r\n";
  tmp.Write("sales2.txt", file);
  CFLFSales2 r;
  r.open(tmp.Path("sales2.txt"));
  for (const std::string& m : moments) {
    SCOPED_TRACE(m);
    bool full = false;
    ASSERT_EQ(r.NastepnyRekord(full), 'S');
    ASSERT_TRUE(full);
    SMMoment fields{-7, -7, -7, -7, -7}, atOnce{-7, -7, -7, -7, -7};
    r.Pole(1, fields.rok);
    r.Pole(2, fields.miesiac);
    r.Pole(3, fields.dzien);
    r.Pole(4, fields.godzina);
    r.Pole(5, fields.minuta);
    atOnce.Czytaj(r);
    EXPECT_EQ(atOnce.Tekst(), fields.Tekst());
    EXPECT_EQ(atOnce.rok, fields.rok);
    EXPECT_EQ(atOnce.minuta, fields.minuta);
  }
}

// The same receipt written as the text helpers write its lines; amounts beyond the short way,
// moments that are no real ones and a customer code longer than the writer's room included.
TEST(SmpargLines, ReceiptLinesAsTheTextHelpersWriteThem) {
  struct Case {
    long double ilosc, cenaA, cenaB, kwota, kurs;
    SMMoment czas;
    std::string kod;
  } cases[] = {
      {1000, 1250, 1100, 1100, 100, {2024, 3, 1, 8, 5}, "00012"},
      {-2500, 99, 90, -225, 100, {2024, 12, 31, 23, 59}, ""},
      {999999999, 9999999999.0L, 9999999999.0L, 9e17L, 1e16L, {-1, 3, 1, 8, 5}, std::string(3000, 'K')},
      {-999999999, 1, 9999999999.0L, -9e17L, 0, {12345, -3, 100, 8, -2147483647 - 1}, " x "},
      // quantities that are not whole, or too large for the short way
      {2.5L, 1250, 1100, 1100.5L, 99.5L, {2024, 3, 1, 8, 5}, "7"},
      {-0.5L, 99, 90, -0.5L, -0.5L, {2024, 3, 1, 8, 5}, "7"},
      {1e17L, 3, 2, 1e17L, 0x1p53L, {2024, 3, 1, 8, 5}, "7"},
  };
  for (const Case& c : cases) {
    for (bool tylkoSumy : {false, true}) {
      SMParagon p(tylkoSumy);
      p.czas = c.czas;
      p.nrParagonu = 4711;
      p.nr1 = -3, p.nr5 = 2147483647, p.nr6 = 0, p.nr8 = -2147483647 - 1;
      p.UstawKodKlienta(c.kod);
      SMPosition s(p.nrParagonu);
      s.czas = c.czas, s.plu = 590, s.ilosc = c.ilosc, s.cenaA = c.cenaA, s.cenaB = c.cenaB;
      if (!tylkoSumy) p.pozycje.push_back(s);
      p.iloscPozycji = 1;
      SMPayment m;
      m.czas = c.czas, m.forma = 3, m.kwota = c.kwota, m.kurs = c.kurs, m.nr4 = -12, m.flaga5 = true, m.nr6 = 7;
      m.ostatnia = true, m.nr9 = 99;
      p.platnosci.push_back(m);
      // A payment of another moment between two of the receipt's own.
      const SMMoment inny{2023, 1, 2, 3, 4};
      p.platnosci.push_back(m);
      p.platnosci.back().czas = inny;
      p.platnosci.push_back(m);
      p.iloscPlatnosci = 3;

      auto rnd = [](long double v) { return TxfTools(v).Round(0); };
      std::string want = "\r\n[Paragon nr 4711]\r\n" + std::string(tylkoSumy ? "KSK;" : "TRN;") + "-3;4711;1;3;2147483647;0;" +
                         txt::Trim(c.kod) + ";-2147483648;" + c.czas.Tekst() + (tylkoSumy ? ";0" : "") + "\r\n";
      if (!tylkoSumy) {
        want += "ZAW;590;;";
        AppendFixed(want, rnd(c.ilosc), 0);
        want += ';';
        AppendFixed(want, rnd(c.ilosc * 0.001L * rnd(c.cenaB)), 0);
        want += ';';
        AppendFixed(want, rnd(c.ilosc * 0.001L * (c.cenaA - c.cenaB)), 0);
        want += ";4711;" + c.czas.Tekst() + "\r\n";
      }
      for (int k = 0; k < 3; ++k) {
        want += "PMT;3;";
        AppendFixed(want, c.kwota, 0);
        want += ';';
        AppendFixed(want, c.kurs, 0);
        want += ";-12;1;7;1;0;99;" + (k == 1 ? inny : c.czas).Tekst() + "\r\n";
      }
      std::string got = "before";
      p.Zapisz(got);
      EXPECT_EQ(got, "before" + want);
      ListaParagonow lista;
      for (int k = 0; k < 400; ++k) lista.Dodaj(p);
      std::string all;
      for (const auto& piece : lista.kawalki) all += piece.first;
      std::string many;
      for (int k = 0; k < 400; ++k) many += want;
      EXPECT_TRUE(all == many) << "the pieces of 400 receipts are not 400 times the receipt";
    }
  }
}

}  // namespace
