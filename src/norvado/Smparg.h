// The register's receipts as its sales file sales2.txt holds them: a "T" header, its "S" sale
// lines and its "P" payments, each a record of 67 characters in 20 fixed fields; read into
// receipts and written as the receipt lines of the host's import file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Decimal.h"
#include "tools/Constflf.h"

class CFLFSales2 : public ConstFieldLenFile {
 public:
  static constexpr int kDlugoscRekordu = 67;

  CFLFSales2();

  // Reads the next line and gives its type (its first character, 0 for an empty line), or kEof
  // when no line is left. full tells whether the line holds a whole record: then fields 1 to 19
  // follow; a shorter line is over, so it never takes a line after it for its fields.
  int NastepnyRekord(bool& full);
  // Leaves the fields of the current record that were not taken.
  void PominRekord() { ZacznijOdPola(0); }

  // Field n of a whole record, straight from its line, as the extractions read it: an integer
  // without digits leaves value as it was, a flag is its last column, a decimal loses its first
  // point (EConvertError when it is no number). Only after NastepnyRekord gave a full record.
  void Pole(int n, int& value) const;
  void Pole(int n, bool& value) const;
  long double Dziesietne(int n) const;
  // The current line, a whole record after NastepnyRekord said so.
  const std::string& Rekord() const { return Linia(); }
};

// A moment of a record: its five date and time fields.
struct SMMoment {
  int rok = 0, miesiac = 0, dzien = 0, godzina = 0, minuta = 0;
  void Czytaj(CFLFSales2& r);
  // From columns 2-13 of a whole record.
  void Czytaj(const char* line);
  // 17 digits, seconds and milliseconds zero.
  std::string Tekst() const;
  // The same 17 digits written at p, when the fields are those of a real moment: the end of them,
  // or null, writing nothing.
  char* Wpisz(char* p) const;
  // The same appended to out.
  void Dopisz(std::string& out) const;
};

// One "S" record.
class SMPosition {
 public:
  explicit SMPosition(int nrParagonu) : nrParagonu(nrParagonu) {}
  void Czytaj(CFLFSales2& r);
  // The "ZAW" line with its CR LF.
  void Zapisz(std::string& out) const;

  SMMoment czas;
  int nrParagonu;
  int kol14 = 0, kol17 = 0;
  int plu = 0;
  long double ilosc = 0;  // thousandths
  long double cenaA = 0;  // grosze
  long double cenaB = 0;
  long double rabatJedn = 0;
  int kol55 = 0;
  bool kol56 = false;
  int kol57 = 0, kol58 = 0, kol59 = 0, kol61 = 0;
  bool kol63 = false;
};

// One "P" record.
class SMPayment {
 public:
  void Czytaj(CFLFSales2& r);
  // The "PMT" line with its CR LF.
  void Zapisz(std::string& out) const;
  bool Ostatnia() const { return ostatnia; }

  SMMoment czas;
  int kol14 = 0, kol17 = 0;
  int forma = 0;
  long double kwota = 0;  // grosze
  long double kurs = 0;   // hundredths, 100 = 1:1
  int nr4 = 0;
  bool flaga5 = false;
  int nr6 = 0;
  bool ostatnia = false;
  bool flaga8 = false;
  int nr9 = 0;
};

// One receipt: its header and what follows it up to its last payment.
class SMParagon {
 public:
  explicit SMParagon(bool tylkoSumy) : tylkoSumy(tylkoSumy) {}
  // Reads from the reader standing at a "T" line. False when that line is no whole record: it
  // is passed over alone and the receipt is not read.
  bool Czytaj(CFLFSales2& r);
  // As a new receipt of the same kind, keeping the room of its lists for the next one.
  void Wyczysc();
  // The empty line, "[Paragon nr N]", the header and, unless totals only, the positions; then
  // the payments. Every line ends in CR LF.
  void Zapisz(std::string& out) const;
  std::string NrKlientaTekst() const;
  void UstawKodKlienta(const std::string& kod) { kodKlienta = kod; }

  SMMoment czas;
  std::vector<SMPosition> pozycje;  // none when totals only
  int iloscPozycji = 0;
  bool tylkoSumy;
  std::vector<SMPayment> platnosci;
  int iloscPlatnosci = 0;
  int nr5 = 0, nr6 = 0, nr1 = 0;
  int nrParagonu = 0;
  int nrKlienta = 0;
  std::string kodKlienta;
  int kol55 = 0, kol56 = 0, kol57 = 0;
  bool kol58 = false;
  int nr8 = 0;
  int kol61 = 0, kol63 = 0;
  int liniaSprzedazy = 0;  // the line of its first sale line in the file, 0 when it has none

 private:
  void CzytajNaglowek(CFLFSales2& r);
};

// The detailed receipts of an import, kept as the receipt lines they are written as: a receipt's
// records live only while it is read, so a long journal costs its text and no more.
class ListaParagonow {
 public:
  void Dodaj(const SMParagon& paragon);
  int Ile() const { return static_cast<int>(wpisy.size()); }

  // Where a receipt's lines stand, and what tells its day.
  struct Wpis {
    uint32_t kawalek, od, koniec;
    int liniaSprzedazy;  // as SMParagon keeps it
    int64_t naglowek;    // the moment of its header, yyyymmddhhnn
  };
  // Pieces of whole receipts, each with the number of its receipts not yet written.
  std::vector<std::pair<std::string, int>> kawalki;
  std::vector<Wpis> wpisy;  // in the order they were read
  // The lines of receipt i, valid until it is freed.
  std::string_view Tekst(size_t i) const;
  // Receipt i is written: a piece whose receipts are all written is freed.
  void Zwolnij(size_t i);
};
