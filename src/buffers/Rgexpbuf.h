// The host's export file kasa.exp: its line records (goods, customers, assortments, cashiers,
// currencies) and the export buffer that reads the file into typed tables and writes the
// export result wynik.exp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"
#include "runtime/Progress.h"
#include "tools/QuickSort.h"
#include "tools/TextPool.h"
#include "tools/Words.h"


// The number rules of the export file, strict and independent of the locale. None of them reads
// hex, "inf" or "nan".
namespace rgexp {
// The export format error: "Nieprawidłowy format pliku eksportowego".
[[noreturn]] void ThrowFormatError();
// A decimal integer (blanks around and a sign allowed) or EConvertError, also for "".
int StrToInt(std::string_view word);
// The same, d in place of the error.
int StrToIntDef(std::string_view word, int d);
// The leading number of the text as atold reads it: blanks, a sign, digits with an optional "."
// fraction and an optional exponent; 0 without one, never an error. A value past the range is
// held at the largest finite one.
long double AtoLD(std::string_view word);
// True when word, blanks around it allowed, is that number to its last character: a sign, digits
// with at most one point among or after them, an exponent with its digits. value then gets
// AtoLD's value; false ("" and blanks too) leaves it as it was.
bool AtoLDWhole(std::string_view word, long double& value);
// The leading whole number as atol reads it, held within 32 bits; 0 without one.
int AtoL(std::string_view word);
// A float word truncated toward zero, held within 32 bits.
int TruncToInt(long double v);
// "T"/"t" true, "F"/"f" false, anything else the format error.
bool Bool(char c);
// Bool of the first character; ERangeError for an empty word.
bool Flag(std::string_view word);
}  // namespace rgexp

// What the register must do with a goods record.
enum stTow : int { stDOD = 0, stAKT = 1, stCEN = 2, stUSU = 3, stNIC = 4 };

// One goods record: a PLU line of the export file, or a row of the export buffer.
class RGTowRec {
 public:
  RGTowRec() { Clear(); }
  // The record of an already split PLU line, as FromLine reads it.
  explicit RGTowRec(TZVWordViews& words);
  // The defaults of a fresh line; PKWiU, SWW, TerminW, poziom_cen, ile_w_kodzie and
  // fd_nr_src_buf are left alone (FromLine always sets the first five).
  void Clear();
  void FromLine(std::string_view line);
  // An already split PLU line (word 0, the tag, is not looked at).
  void FromLine(TZVWords& words);
  void FromLine(TZVWordViews& words);
  static bool Bool(char c) { return rgexp::Bool(c); }
  // The price of a level: 1 cena_hurt, 2 cena_noc, 3 cena_dod, any other cena.
  long double CenaAkt(int level) const;

  int plu;
  int koldod;
  std::string kod;
  std::string nazwa;
  long double cena, cena_hurt, cena_noc, cena_dod;  // grosze
  int stawka;                                       // as the host names it, negative for the exempt rate
  int stawka_prec;                                  // 100 times the rate
  int jedn;
  bool czy_wazony;
  int precyzja;
  bool wagowo_ilosciowy;
  bool opakowanie;
  bool cena_otwarta;
  std::string kod_opakowania;
  int plu_opakowania;
  int nr_asort;
  stTow status;
  std::string opis1, opis2, opis3, opis4;
  std::string PKWiU = "";
  std::string SWW = "";
  int TerminW = 0;
  int poziom_cen = -1;
  int ile_w_kodzie = 1000;  // thousandths one code stands for
  long double fd_dod_rabat_tow;
  std::string nazwa_pelna;
  int ile_jedn;
  // Bookkeeping of the export buffer.
  int nr_buf;
  std::string plu_rec;
  bool tr_ok;
  bool flag;
  bool add_rec;
  std::string org_barcode;
  stTow org_status;
  int fd_nr_src_buf = 0;
  bool fd_from_ecr;
  bool fd_tow_z_kontr;
};

// One customer with a loyalty card: a KON or KONA line.
class RGKontrRec {
 public:
  RGKontrRec() { Clear(); }
  // TermWaznKarty and RabatOdbiorcy are left alone (FromLine always sets them).
  void Clear();
  void FromLine(std::string_view line);
  // An already split KON or KONA line.
  void FromLine(TZVWordViews& words);
  static bool Bool(char c) { return rgexp::Bool(c); }

  int KontrId;
  std::string Nazwa, Skrot, Ulica, Kod, Miasto, Telefon, NIP, KodKarty;
  TdtTools TermWaznKarty;
  bool KartaAktywna;
  int PoziomRabatu;
  long double RabatOdbiorcy = 0;
  int IloscPunktow;
  int NrBuf;
};

// One assortment: an ASS line.
class RGAsort {
 public:
  RGAsort() { Clear(); }
  void Clear();
  void FromLine(std::string_view line);
  // An already split ASS line.
  void FromLine(TZVWordViews& words);

  int as_asno;
  std::string as_name;
};

// A cashier, held as its text of five words: number, surname, rights level, identifier, card.
class RGKasjer {
 public:
  explicit RGKasjer(const std::string& line);
  RGKasjer(int numer, const std::string& nazwisko, int poziom, const std::string& identyfikator,
           const std::string& kodKarty);
  int GetNumer();
  std::string GetNazwisko();
  int GetPoziomUprawnien();
  std::string GetIdentyfikator();
  std::string GetKodKarty();

 private:
  TZVWords words_;
};

// A currency, held as its text of five words: code, name, rate, default flag, change flag.
class RGWaluta {
 public:
  explicit RGWaluta(const std::string& line);
  std::string GetKod();
  std::string GetNazwa();
  int GetKurs();
  bool GetCzyDomyslna();            // the word is exactly "T"
  bool GetCzyMoznaWydawacReszte();  // the word is exactly "T"

 private:
  TZVWords words_;
};

// A code reported by the register, with its extra information.
struct RGInPluRow {
  std::string kod;
  std::string dodinfo;
};

// Everything one export file carries, for one export run: goods, register codes, the sort index
// of the goods, assortments and customers in typed tables, cashiers, currencies, VAT rates and
// units in lists, and the euro rate. Rows are numbered from 0 in appending order and never
// move; a row number outside the table throws.
class RGExpBuf : public TZQuickSort {
 public:
  // The operation whose progress lines the reading and the writing show; null shows nothing.
  explicit RGExpBuf(RGPostep* action = nullptr);
  ~RGExpBuf() override;
  RGExpBuf(const RGExpBuf&) = delete;
  RGExpBuf& operator=(const RGExpBuf&) = delete;

  // The sort index orders goods rows by code, byte by byte.
  int SortCompare(int i, int j) override;
  void ExChange(int i, int j) override;
  int FindCompare(int i) override;
  // Hooks of the register code reconciliation.
  virtual void DodInfo2TowRec(const std::string& dodinfo, RGTowRec* rec);
  // Goods already on the register: DOD or CEN becomes AKT.
  virtual void ModifyPLUStatus(RGTowRec& goods, RGTowRec& other);
  virtual bool CheckIfDeletePLU(RGTowRec& goods, RGTowRec& other);

  // Empties every table and list and resets the counters, the euro rate, the index state and
  // what the lookups remember.
  void Clear();
  // Archives the file into ARCH2.EXP beside it, then reads it line by line. Reading stops at
  // the first line that cannot be read and passes its error on; the buffer then holds nothing
  // of that file. sort builds the code index at the end.
  void ReadFromFile(const std::string& path, bool sort, int archiveKind);
  // Rewrites path with one PLU line per goods row that was sent, came from the export file and
  // has a PLU number: its number, koldod, code and operation as the export file gave them.
  void ZapiszWynikEksp(const std::string& path);

  void DodajRec(const RGTowRec* rec);
  void DodajRec(const RGKontrRec* rec);
  void CzytajRec(int row, RGTowRec* out) const;
  void CzytajRec(int row, RGKontrRec* out) const;
  // Overwrites the row, nr_buf included, and moves the status counters with the status.
  void ZapiszRec(int row, const RGTowRec* rec);
  // The row's plu_rec and koldod, for a reader that needs no copy of the row. The text is valid
  // until a goods row is next written or added.
  std::string_view PluRec(int row) const;
  int Koldod(int row) const;
  // Copies at most size bytes of the row's plu_rec into out, without a NUL; returns the length
  // of plu_rec, so a result above size tells that the copy was cut.
  size_t CzytajPluRec(int row, char* out, size_t size) const;
  std::string CzytajAnsiPluRec(int row) const;
  stTow CzytajStatus(int row) const;
  stTow PluStatus(int row) const { return CzytajStatus(row); }
  // The status column only; the counters stay.
  void UstawStatus(int row, stTow status);
  void ResetFlags(bool value);
  void SetFlag(int row, bool value);
  bool Flag(int row) const;
  void ResetTrOk(bool value);
  void SetTrOk(int row, bool value);
  bool TrOk(int row) const;
  int CountKontrahents() const { return static_cast<int>(KontrTable.size()); }
  void DodajAsort(const RGAsort* rec);
  void CzytajAsort(int row, RGAsort* out) const;
  int CountAsort() const { return static_cast<int>(AsortTable.size()); }

  int CountKasjer() const { return static_cast<int>(CashierList.size()); }
  // The buffer keeps the object. A position outside the list: "Nieprawidłowy numer kasjera".
  RGKasjer* GetKasjer(int index);
  // The first cashier with that number, null when none has it.
  RGKasjer* GetKasjerByNumer(int numer);
  int CountWaluty() const { return static_cast<int>(CurrencyList.size()); }
  // A position outside the list: "Nieprawidłowy numer waluty".
  RGWaluta* GetWaluta(int index);

  // Rebuilds the index in row order.
  void CreateIndex();
  // A row among the first count goods rows whose code is kod, or -1. The first search indexes
  // all goods rows there are; rows appended after that are never found.
  int FindRec(const std::string& kod, int count);

  // Units are entries "number;precision;name" of UnitList, VAT rates entries of VatList and
  // VatPrecList. Each lookup by value remembers its last hit until the buffer is cleared.
  // The name of the first unit with that number, "szt." when none has it.
  std::string NazwaJedn(int id);
  // Entry i of UnitList: its number (1 when none), precision (0 when none) or name. A position
  // at or past the end: "Indeks jednostki miary poza zakresem".
  int IdxJednId(int i) const;
  int IdxJednPrec(int i) const;
  std::string IdxJednNazwa(int i) const;
  // The 1-based position of the last entry equal to rate, 0 when no entry is.
  int NumerStawki(int rate);
  int NumerStawkiPrec(int rate);

  // ---- register code reconciliation ----
  void AddInPlu(const std::string& kod, const std::string& dodinfo);
  // Codes the register holds against the goods: a code the goods lack becomes a delete row
  // (with the code, its leading zeros dropped when strip is set); goods on the register are
  // updated, goods not on it are added. Then the counters are recounted.
  void AnalizujCancelBufor(bool strip);
  // The same, with a progress counter and CheckIfDeletePLU; its delete rows carry no code, only
  // what DodInfo2TowRec put into them.
  void ComparePLUSets(bool strip);
  // GoodsRowCount, the status counters and PackagingRowCount from the rows.
  void PrzeliczTowary();
  // One goods row per customer, coded with its loyalty card after format, plu pluOffset +
  // KontrId; debug gets the conversion report. Returns the number of rows made.
  int UtworzTowaryZKontrahentow(int pluOffset, const std::string& format, std::string& debug);
  // The export summary lines of the operation: one counter line per goods status, those with
  // a count of 0 only when all is set.
  void PodsumowanieEksportu(RGPostep& action, bool all) const;

  RGPostep* Action;
  // The operation's progress line, or one that shows nothing.
  RGPostep& Postep() { return Action ? *Action : BezPostepu(); }
  std::string SearchKey;
  int GoodsRowCount = 0;
  int DodCount = 0;
  int AktCount = 0;
  int CenCount = 0;
  int UsuCount = 0;
  int PackagingRowCount = 0;
  int CustomerRowCount = 0;
  int CardGoodsRowCount = 0;
  std::vector<std::string> VatList;
  std::vector<std::string> VatPrecList;  // hundredths, one per entry of VatList
  std::vector<std::string> UnitList;     // number;precision;name
  long double EuroRate = 0;

 protected:
  template <typename T>
  struct Entry {
    std::string text;
    std::unique_ptr<T> object;
  };

  // A goods row as the buffer keeps it: the numbers and flags of RGTowRec, and its texts as
  // places in GoodsTexts. Without a string of its own per text a row takes less than half the
  // memory, and reading a file allocates no text per row.
  struct GoodsStored {
    long double cena = 0, cena_hurt = 0, cena_noc = 0, cena_dod = 0, fd_dod_rabat_tow = 0;
    TextPool::Ref kod, nazwa, kod_opakowania, opis1, opis2, opis3, opis4, PKWiU, SWW, nazwa_pelna, plu_rec,
        org_barcode;
    int plu = 0, koldod = 0, stawka = 0, stawka_prec = 0, jedn = 0, precyzja = 0, plu_opakowania = 0, nr_asort = 0;
    int TerminW = 0, poziom_cen = -1, ile_w_kodzie = 1000, ile_jedn = 0, nr_buf = -1, fd_nr_src_buf = 0;
    stTow status = stNIC, org_status = stNIC;
    bool czy_wazony = false, wagowo_ilosciowy = false, opakowanie = false, cena_otwarta = true, tr_ok = false,
         flag = false, add_rec = false, fd_from_ecr = false, fd_tow_z_kontr = false;
  };

  GoodsStored& GoodsRow(int row);
  const GoodsStored& GoodsRow(int row) const;
  // The code of a goods row.
  std::string_view Kod(int row) const { return GoodsTexts[GoodsRow(row).kod]; }
  int* StatusCounter(int status);

  std::vector<GoodsStored> GoodsTable;
  TextPool GoodsTexts;
  std::vector<RGInPluRow> InPluTable;
  std::vector<int> IndexTable;
  std::vector<RGAsort> AsortTable;
  std::vector<RGKontrRec> KontrTable;
  std::vector<Entry<RGKasjer>> CashierList;
  std::vector<Entry<RGWaluta>> CurrencyList;

 private:
  struct Mark;
  Mark Remember() const;
  void Restore(const Mark& mark);
  struct Lines;
  // The first 16 bytes of a code as two big-endian numbers, zeros after a shorter code: they
  // compare as the bytes do.
  struct CodeHead {
    uint64_t part[2];
  };
  static CodeHead HeadOf(std::string_view code);
  // An index entry while SortIndex runs: the head of its row's code, and the row.
  struct SortKey {
    CodeHead head;
    int row;
  };
  // keys, when given, gets the key of every goods row as the row is read.
  void ReadLines(const Lines& lines, std::vector<SortKey>* keys);
  // A goods line read into a new last row.
  void AppendGoodsLine(TZVWordViews& words);
  // The record into a row: its texts are kept anew where they differ from the row's.
  void Store(const RGTowRec& rec, GoodsStored& row);
  void Replace(TextPool::Ref& place, std::string_view text);
  // Keeps the texts still in use in a pool of their own once most of the pool is forgotten.
  void CompactTextsIfWasted();
  // The bookkeeping of a row just appended as the last one.
  void CountGoodsRow(GoodsStored& row);
  void CountCustomerRow(RGKontrRec& row);
  int IndexEntry(int i) const;
  // Builds the index and sorts it over all goods rows. read, when given, holds the keys of the
  // last goods rows, taken as they were read and not changed since; the sort may take them over.
  void SortIndex(std::vector<SortKey>* read = nullptr);
  // The goods row among the first count whose code is the register's code without its leading
  // zeros, or else the code as the register gave it; -1 when neither is there.
  int FindRegisterCode(const std::string& key, const std::string& code, int count);
  // Goods the register does not hold: AKT and CEN become DOD, USU becomes nothing to do.
  void MarkMissingOnRegister(int row);

  // One remembered hit of a lookup by value, for the list at the size it then had.
  struct LookupCache {
    bool valid = false;
    int key = 0;
    size_t listSize = 0;
    std::string name;
    int position = 0;
    bool Hit(int k, size_t size) const { return valid && key == k && listSize == size; }
  };
  LookupCache unitCache_, vatCache_, vatPrecCache_;
};
