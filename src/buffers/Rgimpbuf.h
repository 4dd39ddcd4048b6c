// The import buffer: everything one import from a register hands to the host (PLU sales rows,
// sums per VAT rate, payment totals, the hourly and currency reports, parameters, the register
// state, the flags and the detailed receipts), written as the host import file kasa.imp, and the
// PAR lines of the single-receipt file paragon.imp.
//
// Amounts and quantities are long double in whole minor units as the caller gives them; the
// buffer never scales or rounds them. Rows are numbered from 0 in appending order and never move;
// a row number outside the table throws ERangeError.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buffers/Skxparag.h"
#include "runtime/DateTime.h"
#include "runtime/Progress.h"
#include "runtime/TextFile.h"
#include "tools/QuickSort.h"

// The kind of a goods code. 0 is resolved through BarcodeDefault only when a line is written.
enum e_identifier : int32_t { id_default = 0, id_plu = 1, id_barcode = 2 };

// One PLU sales row.
class RGImpTowRec {
 public:
  RGImpTowRec() = default;
  // The identifier stays.
  void Clear();

  std::string plu;
  long double quantity = 0;
  long double value = 0;
  bool save = true;
  e_identifier identifier = id_default;
};

// One currency-exchange item; text and number are the key of its report entry.
struct RGWymiana {
  std::string text;
  int32_t number;
  int32_t amount;
};

// The currency report: "text;number=sum" entries in the order of their first addition.
class RGWymiany {
 public:
  void Dodaj(const RGWymiana& item);
  int Count() const { return static_cast<int>(entries_.size()); }
  // "text;number;sum"; an index outside the report throws ERangeError.
  std::string Linia(int i) const;

 private:
  std::vector<std::string> entries_;
};

class RGImpBuf : public TZQuickSort {
 public:
  RGImpBuf();
  ~RGImpBuf() override;
  RGImpBuf(const RGImpBuf&) = delete;
  RGImpBuf& operator=(const RGImpBuf&) = delete;

  // Over the entries of IndexTable, by the codes of their rows, byte by byte.
  int SortCompare(int i, int j) override;
  void ExChange(int i, int j) override;
  int FindCompare(int i) override;

  // ---- PLU sales rows ----
  void AddPlu(const std::string& code, long double quantity, long double value, e_identifier identifier);
  // Adds into the row of the same code and identifier, or appends one.
  void AddToPlu(const std::string& code, long double quantity, long double value, e_identifier identifier);
  // Adds into a row of the code, whatever its identifier; nothing when there is none.
  void ExclAddToPlu(const std::string& code, long double quantity, long double value);
  void GetPlu(int row, RGImpTowRec& out) const;
  // Overwrites the row; the code index is rebuilt at the next search.
  void PutPlu(int row, const RGImpTowRec& in);
  void SetSaveFlag(int row, bool save);
  int CountPlu() const { return static_cast<int>(PluTable.size()); }
  // A row with that code, -1 when none; with several rows of one code the first. It searches a
  // code index of its own and leaves IndexTable and Sorted to the inherited searches.
  int FindRec(const std::string& code);
  // IndexTable := 0 .. CountPlu()-1, in row order, so not Sorted.
  void CreateIndex();
  // Gives back the memory of the code index; the next search builds it again.
  void ZwolnijIndeks();

  // ---- sums and counters ----
  void AddNetTax(int taxno, long double amount);
  void AddVatTax(int taxno, long double amount);
  void AddBruTax(int taxno, long double amount);
  void AddDiscount(long double amount, bool absolute);
  void AddPayIn(long double amount) { PayIn += amount; }
  void AddPayOut(long double amount) { PayOut += amount; }
  void AddBottlesTurned(long double amount);
  void AddBottlesSaled(long double amount);
  void AddBony(long double amount) { Bony += amount; }
  void AddCzeki(long double amount) { Czeki += amount; }
  void AddKarty(long double amount) { Karty += amount; }
  void AddInne(long double amount) { Inne += amount; }
  void AddKoszyk(int n) { Koszyki += n; }
  void AddLiniaPar(int n) { LiniePar += n; }
  // Hours outside 0..23 are ignored.
  void AddGodzinowy(int hour, long double value, int receipts, int positions);

  // ---- texts ----
  // Appends one PAR line to ParText. An identifier other than 0, 1 or 2 throws Exception and
  // appends nothing.
  void AddLiniaParEx(const std::string& code, long double quantity, long double value, long double third,
                     const std::string& freeText, const TdtTools& dateTime, int first, int second,
                     e_identifier identifier);
  void AddLinieStanuKasy(const std::string& line);
  // name=value; names match regardless of letter case; an empty value removes the name.
  void AddParameter(const std::string& name, const std::string& value);
  RGImpBuf& operator+(const RGWymiana& item);

  // Sum of the saved rows' values with FiskZPlu, else the sum of the gross VAT amounts.
  long double GetTotalValue() const;
  // Empties rows, sums, counters, the hourly report, ParText and the register-state block; keeps
  // the receipts, Parameters, the currency report, StanKasy, DataSprzedazy and the flags.
  void Clear();

  // ---- detailed receipts ----
  // The buffer owns the record from the call on, also when the call throws; null is ignored.
  void AddReceipt(SKXParagon* receipt);
  void AddReceiptOtherInfo(SKXOther* other);
  // Fold one position or payment into the totals; null folds nothing.
  RGImpBuf& operator+(const SKXPosition& position);
  RGImpBuf& operator+(const SKXPosition* position) { return position ? *this + *position : *this; }
  RGImpBuf& operator+(const SKXPayment& payment);
  RGImpBuf& operator+(const SKXPayment* payment) { return payment ? *this + *payment : *this; }
  // Null after the import file was written; an index outside the list throws ERangeError.
  SKXParagon* GetReceipts(int i) const;
  SKXOther* GetReceiptsOther(int i) const;
  int GetReceiptsCount() const { return static_cast<int>(Receipts.size()); }
  int GetReceiptsOtherCount() const { return static_cast<int>(OtherOps.size()); }

  // ---- register-state block ----
  void Kas_Clear();
  void Kas_ActiveKasjerSection() { KasActive = true; }
  bool Kas_IsActiveKasjerSection() const { return KasActive; }
  void Kas_SetNumer(int value) { KasNumer = value; }
  void Kas_SetNrKasjera(int v) { KasNrKasjera = v; }
  void Kas_SetNazwisko(const std::string& v) { KasNazwisko = v; }
  void Kas_SetUprawn(int v) { KasUprawn = v; }
  void Kas_SetZmstart(const TdtTools& v) { KasZmstart = v; KasZmstartSet = true; }
  void Kas_SetBiez(const TdtTools& v) { KasBiez = v; KasBiezSet = true; }
  void Kas_SetStankasy(long double v) { KasStankasy = v; }
  void Kas_AddStankasy(long double v) { KasStankasy = KasStankasy.value_or(0) + v; }
  void Kas_SetKarty(long double v) { KasKarty = v; }
  void Kas_AddKarty(long double v) { KasKarty = KasKarty.value_or(0) + v; }
  void Kas_SetBony(long double v) { KasBony = v; }
  void Kas_AddBony(long double v) { KasBony = KasBony.value_or(0) + v; }
  void Kas_SetCzeki(long double v) { KasCzeki = v; }
  void Kas_AddCzeki(long double v) { KasCzeki = KasCzeki.value_or(0) + v; }
  void Kas_SetPrzelewy(long double v) { KasPrzelewy = v; }
  void Kas_AddPrzelewy(long double v) { KasPrzelewy = KasPrzelewy.value_or(0) + v; }
  void Kas_SetDodfplat(long double v) { KasDodfplat = v; }
  void Kas_AddDodfplat(long double v) { KasDodfplat = KasDodfplat.value_or(0) + v; }
  void Kas_SetInnefplat(long double v) { KasInnefplat = v; }
  void Kas_AddInnefplat(long double v) { KasInnefplat = KasInnefplat.value_or(0) + v; }
  void Kas_SetParagonow(int v) { KasParagonow = v; }
  void Kas_AddParagonow(int v) { KasParagonow = KasParagonow.value_or(0) + v; }
  void Kas_SetIlParAnulowanych(int v) { KasIlParAnulowanych = v; }
  void Kas_AddIlParAnulowanych(int v) { KasIlParAnulowanych = KasIlParAnulowanych.value_or(0) + v; }
  void Kas_SetWartParAnulowanych(long double v) { KasWartParAnulowanych = v; }
  void Kas_AddWartParAnulowanych(long double v) { KasWartParAnulowanych = KasWartParAnulowanych.value_or(0) + v; }
  void Kas_SetIlStorno(int v) { KasIlStorno = v; }
  void Kas_AddIlStorno(int v) { KasIlStorno = KasIlStorno.value_or(0) + v; }
  void Kas_SetWartStorno(long double v) { KasWartStorno = v; }
  void Kas_AddWartStorno(long double v) { KasWartStorno = KasWartStorno.value_or(0) + v; }
  // Adds into the block of that name (a rate above 0 replaces the old one) or appends a block.
  void Kas_AddWaluta(const std::string& name, long double rate, long double state, long double balance);
  // StanKasy := the block's lines.
  void MakeStanKasyStr();

  // ---- files ----
  // The file at path holds the buffer afterwards; on a failure the file is closed, keeps what
  // was written so far, and the exception passes on.
  void Save(const std::string& path, bool stripZeros);
  // All sections and then the receipts, at the file's current position. The receipts are
  // destroyed, written or not.
  void WriteToFile(TMFile& file, bool stripZeros);
  // The file holds exactly ParText afterwards. The host reads it by its name: it is written under
  // path + ".tmp" and moved whole onto path, and a failure leaves the old file.
  void SaveOneParag(const std::string& path);

  // ---- the data ----
  struct PluRow {
    std::string plu;
    long double quantity = 0;
    long double value = 0;
    int32_t save = 1;
    int32_t identifier = 0;
  };
  struct TaxRow {
    int32_t taxno = 0;
    long double netto = 0, vat = 0, brutto = 0;
  };

  std::vector<PluRow> PluTable;
  std::vector<TaxRow> TaxTable;
  std::vector<int> IndexTable;
  std::vector<std::unique_ptr<SKXParagon>> Receipts;
  std::vector<std::unique_ptr<SKXOther>> OtherOps;
  long double Discount = 0;
  long double Bony = 0, Czeki = 0, Karty = 0, Inne = 0;
  int32_t Koszyki = 0;
  int32_t LiniePar = 0;
  std::array<long double, 24> HourValue{};
  std::array<int32_t, 24> HourReceipts{};
  std::array<int32_t, 24> HourPositions{};
  std::string ParText;
  RGWymiany Wymiany;
  std::vector<std::string> Parameters;  // name=value
  std::string StanKasy;
  std::string SearchKey;
  TdtTools DataSprzedazy;
  bool FiskZPlu = false;
  bool NadpiszFisk = false;
  bool NadpiszOpak = true;
  bool PodsumujOpak = false;
  bool NadpiszPlu = false;
  bool DoklejPlu = false;
  bool BarcodeDefault = false;
  bool AccumulateReceipts = false;
  bool WriteReceipts = false;
  long double PayIn = 0, PayOut = 0;
  long double BottlesTurned = 0, BottlesSaled = 0;

  bool KasActive = false;
  int32_t KasNumer = 0;
  std::optional<int32_t> KasNrKasjera;
  std::optional<std::string> KasNazwisko;
  std::optional<int32_t> KasUprawn;
  // The two moments keep their values when the block is cleared, so they have flags of their own.
  TdtTools KasZmstart;
  bool KasZmstartSet = false;
  TdtTools KasBiez;
  bool KasBiezSet = false;
  std::optional<long double> KasStankasy;
  std::optional<long double> KasKarty;
  std::optional<long double> KasBony;
  std::optional<long double> KasCzeki;
  std::optional<long double> KasPrzelewy;
  std::optional<long double> KasDodfplat;
  std::optional<long double> KasInnefplat;
  std::optional<int32_t> KasParagonow;
  std::optional<int32_t> KasIlParAnulowanych;
  std::optional<long double> KasWartParAnulowanych;
  std::optional<int32_t> KasIlStorno;
  std::optional<long double> KasWartStorno;
  std::vector<std::string> KasWaluty;  // one whole four-line block per currency

 private:
  PluRow& Row(int row);
  const PluRow& Row(int row) const;
  // The code index: for each code, the first row of each identifier it has, in row order. A slot
  // per code holds its first row; nextKind_ leads from there to the first row of each further
  // identifier. It holds every row while codeIndexValid_ is true and is rebuilt in one pass
  // otherwise.
  // The slot of the code: the one holding a row of it, or the empty one where it belongs.
  size_t Slot(std::string_view code, uint32_t hash) const;
  // Room for one more code, the slots at most half full.
  void RoomForCode();
  void IndexRow(int row);
  void RebuildCodeIndex();
  std::vector<int32_t> slots_;     // a row, or -1; a power of two of them
  std::vector<uint32_t> slotHash_;  // the hash of the code of each slot's row
  std::vector<int32_t> nextKind_;  // per row, -1 for none
  size_t codes_ = 0;
  bool codeIndexValid_ = false;
};

// The sales value line of an import buffer: " ------ WARTOŚĆ SPRZEDAŻY: ..." with the value in
// złoty and the source of the total.
std::string WartoscSprzedazyText(const RGImpBuf& buffer);
// Shows that line as one plain progress line of the operation.
void PokazWartoscSprzedazy(RGPostep& action, const RGImpBuf& buffer);
