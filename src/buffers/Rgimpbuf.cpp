/*
 * Gathers the sales, payments, tax sums and register state of one import in memory and writes them
 * out as one sectioned text file. Sales rows stay in PluTable in appending order; AddToPlu finds
 * the row to add into through a hash index that is built when a search first needs it, extended as
 * rows are appended and dropped when a row is overwritten. Receipts passed to AddReceipt can feed
 * the same sums through the operator+ overloads. WriteToFile turns everything into lines and uses
 * up the receipts. Flags such as AccumulateReceipts are read when a call runs, so they must be set
 * beforehand.
 */
#include "buffers/Rgimpbuf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/NameValue.h"
#include "runtime/Text.h"
#include "tools/Ztools.h"

namespace {

// Reduces a comparison to -1, 0 or 1, since std::string::compare promises only the sign of its
// result.
int Sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// Words of a text in which every run of ";", CR and LF is one separator.
std::vector<std::string> StateWords(const std::string& text) {
  // "A;5", CR, LF, "B;7" gives the words A, 5, B, 7. An empty field yields no word, so fixed word
  // positions hold only while no field is empty.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ';' || text[i] == '\r' || text[i] == '\n')) ++i;
    // Separators at the end of the text lead here, so no empty last word is pushed.
    if (i >= text.size()) break;
    const size_t start = i;
    while (i < text.size() && text[i] != ';' && text[i] != '\r' && text[i] != '\n') ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string CurrencyBlock(int n, const std::string& name, long double rate, long double state,
                          long double balance) {
  // Kas_AddWaluta reads this block back by word position: name at 1, rate at 3, state at 5,
  // balance at 7. The order of the four lines and those indexes must change together.
  return txt::Format("KAS_WAL%d_NAZWA;", n) + name + "\r\n" + txt::Format("KAS_WAL%d_KURS;", n) +
         FormatAmount(rate) + "\r\n" + txt::Format("KAS_WAL%d_STAN;", n) + FormatAmount(state) + "\r\n" +
         txt::Format("KAS_WAL%d_BILANS;", n) + FormatAmount(balance) + "\r\n";
}

int HourOf(double dateTime) { return TdtTools(dateTime).Decode().hour; }

// Rows visited in the first tenth of a second set the period of the 20 ms pauses.
constexpr double kPacingDays = 1.16e-06;

}  // namespace

// ---- RGImpTowRec, RGWymiany -------------------------------------------------------------------

void RGImpTowRec::Clear() {
  plu.clear();
  quantity = 0;
  value = 0;
  save = true;
}

void RGWymiany::Dodaj(const RGWymiana& item) {
  // Text "EUR" and number 3 with the amounts 500 and 200 leave the single entry "EUR;3=700". A
  // stored value that does not parse counts as 0, so the sum then starts from this amount.
  const std::string key = item.text + ";" + txt::IntToStr(item.number);
  const int i = nv::IndexOfName(entries_, key, true);
  int64_t old = 0;
  if (i >= 0) {
    const std::string& e = entries_[static_cast<size_t>(i)];
    if (!txt::TryParseInt64(nv::Value(e), old)) old = 0;
  }
  // 64 bits: a sum of many 32-bit amounts must not wrap.
  nv::SetValue(entries_, key, txt::IntToStr(old + item.amount), true);
}

std::string RGWymiany::Linia(int i) const {
  if (i < 0 || i >= Count()) throw ERangeError(txt::Format("List index out of bounds (%d)", i));
  // Works on a copy: "EUR;3=700" is returned as "EUR;3;700", while the entry keeps its '=' and can
  // still be found by its key.
  std::string s = entries_[static_cast<size_t>(i)];
  const size_t eq = s.find('=');
  if (eq != std::string::npos) s[eq] = ';';
  return s;
}

// ---- construction -----------------------------------------------------------------------------

RGImpBuf::RGImpBuf() { Clear(); }

RGImpBuf::~RGImpBuf() = default;

RGImpBuf::PluRow& RGImpBuf::Row(int row) {
  if (row < 0 || row >= CountPlu()) throw ERangeError(txt::Format("Nieprawidłowy numer wiersza (%d)", row));
  return PluTable[static_cast<size_t>(row)];
}

// Reuses the range check of the other overload. The const_cast is sound because that overload
// changes nothing itself and its result is const again here.
const RGImpBuf::PluRow& RGImpBuf::Row(int row) const { return const_cast<RGImpBuf*>(this)->Row(row); }

void RGImpBuf::Clear() {
  PluTable.clear();
  TaxTable.clear();
  IndexTable.clear();
  slots_.clear();
  slotHash_.clear();
  nextKind_.clear();
  codes_ = 0;
  // Slots and chains hold row numbers, so they go together with the rows; an index still marked
  // valid would be searched with no slots in it.
  codeIndexValid_ = false;
  Sorted = false;
  PayIn = PayOut = Discount = BottlesTurned = BottlesSaled = 0;
  Bony = Czeki = Karty = Inne = 0;
  Koszyki = LiniePar = 0;
  HourValue.fill(0);
  HourReceipts.fill(0);
  HourPositions.fill(0);
  ParText.clear();
  Kas_Clear();
}

// ---- index and search -------------------------------------------------------------------------

int RGImpBuf::SortCompare(int i, int j) {
  // Compares through IndexTable, and ExChange swaps only there, so sorting never moves a row and
  // the row numbers in the code index stay right. An entry outside IndexTable makes at() throw, so
  // CreateIndex has to come first.
  return Sign(Row(IndexTable.at(static_cast<size_t>(i))).plu.compare(Row(IndexTable.at(static_cast<size_t>(j))).plu));
}

void RGImpBuf::ExChange(int i, int j) {
  std::swap(IndexTable.at(static_cast<size_t>(i)), IndexTable.at(static_cast<size_t>(j)));
}

// The sign is that of the key against the row: 1 when SearchKey sorts after the code at entry i.
// Exchanging the operands would reverse it.
int RGImpBuf::FindCompare(int i) { return Sign(SearchKey.compare(Row(IndexTable.at(static_cast<size_t>(i))).plu)); }

void RGImpBuf::CreateIndex() {
  IndexTable.resize(PluTable.size());
  for (size_t i = 0; i < IndexTable.size(); ++i) IndexTable[i] = static_cast<int>(i);
  Sorted = false;
}

void RGImpBuf::ZwolnijIndeks() {
  // Swapping with an empty temporary lets the storage go, where clear() would keep the capacity.
  // IndexTable is emptied as well, so the inherited searches need CreateIndex again.
  std::vector<int32_t>().swap(slots_);
  std::vector<uint32_t>().swap(slotHash_);
  std::vector<int32_t>().swap(nextKind_);
  codes_ = 0;
  codeIndexValid_ = false;
  std::vector<int>().swap(IndexTable);
  Sorted = false;
}

namespace {
// A hash of a goods code, cheap for the short ones: eight bytes at a time, mixed by one
// multiplication each. Its order is never seen anywhere.
uint32_t CodeHash(std::string_view code) {
  // The length goes into the seed because the tail loop packs bytes without marking how many there
  // were: a tail with a leading zero byte would otherwise equal the shorter tail without it.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ code.size();
  size_t i = 0;
  for (; i + 8 <= code.size(); i += 8) {
    uint64_t w;
    // memcpy reads the eight bytes whatever their alignment. The value depends on the machine's
    // byte order, so the hash is fit for use in memory only.
    std::memcpy(&w, code.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 31;
  }
  uint64_t w = 0;
  for (; i < code.size(); ++i) w = w << 8 | static_cast<unsigned char>(code[i]);
  h = (h ^ w) * 0xFF51AFD7ED558CCDull;
  // The upper half is taken because multiplication carries bits upwards: the low bits of the
  // product depend only on low input bits, and Slot picks its start by masking the low bits of
  // this result.
  return static_cast<uint32_t>(h >> 32);
}
}  // namespace

size_t RGImpBuf::Slot(std::string_view code, uint32_t hash) const {
  // Needs a slot count that is a power of two and at least one slot at -1; otherwise the mask is
  // wrong or the probe for a missing code never ends. RebuildCodeIndex and RoomForCode provide
  // both. Probing wraps round: with 64 slots, 63 is followed by 0.
  const size_t mask = slots_.size() - 1;
  size_t s = hash & mask;
  // The hash kept beside each slot spares most looks at rows of other codes.
  while (slots_[s] >= 0 && (slotHash_[s] != hash || PluTable[static_cast<size_t>(slots_[s])].plu != code))
    s = (s + 1) & mask;
  return s;
}

void RGImpBuf::RoomForCode() {
  // With 64 slots the 32nd code still fits, as 32 * 2 = 64; asking for room for a 33rd doubles
  // them to 128. The empty half keeps probe runs short and gives each search for a missing code a
  // place to stop.
  if ((codes_ + 1) * 2 <= slots_.size()) return;
  const size_t n = std::max<size_t>(64, slots_.size() * 2), mask = n - 1;
  // Both new tables are allocated before either swap, so a failed allocation leaves the present
  // index as it was.
  std::vector<int32_t> old(n, -1);
  std::vector<uint32_t> oldHash(n, 0);
  old.swap(slots_);
  oldHash.swap(slotHash_);
  // The codes are all different: each goes to the first free slot from its hash, without a look
  // at its row.
  for (size_t i = 0; i < old.size(); ++i) {
    if (old[i] < 0) continue;
    size_t s = oldHash[i] & mask;
    while (slots_[s] >= 0) s = (s + 1) & mask;
    slots_[s] = old[i];
    slotHash_[s] = oldHash[i];
  }
}

void RGImpBuf::IndexRow(int row) {
  const PluRow& r = PluTable[static_cast<size_t>(row)];
  // Gives a newly appended row its chain link. During a rebuild the table already has its full
  // length and this does nothing.
  nextKind_.resize(PluTable.size(), -1);
  RoomForCode();
  const uint32_t hash = CodeHash(r.plu);
  const size_t s = Slot(r.plu, hash);
  if (slots_[s] < 0) {
    slots_[s] = row;
    slotHash_[s] = hash;
    ++codes_;
    return;
  }
  // Rows 0, 1 and 2 of one code with the identifiers 1, 2 and 1: the slot holds row 0, row 0 leads
  // to row 1, and row 2 is left out because row 0 already stands for identifier 1.
  for (int32_t k = slots_[s];; k = nextKind_[static_cast<size_t>(k)]) {
    if (PluTable[static_cast<size_t>(k)].identifier == r.identifier) return;  // an earlier row of this kind stays
    if (nextKind_[static_cast<size_t>(k)] < 0) {
      nextKind_[static_cast<size_t>(k)] = row;
      return;
    }
  }
}

void RGImpBuf::RebuildCodeIndex() {
  // Twice the row count suffices even when all codes differ, so RoomForCode need not grow the
  // slots during the pass: 100 rows give 256. Rows go in by ascending number, which is what leaves
  // the first row of a code in its slot.
  size_t n = 64;
  while (n < PluTable.size() * 2) n *= 2;
  slots_.assign(n, -1);
  slotHash_.assign(n, 0);
  nextKind_.assign(PluTable.size(), -1);
  codes_ = 0;
  for (int i = 0; i < CountPlu(); ++i) IndexRow(i);
  // Set last: if an allocation above throws, the flag stays false and the next search starts over.
  codeIndexValid_ = true;
}

int RGImpBuf::FindRec(const std::string& code) {
  if (PluTable.empty()) return -1;
  SearchKey = code;
  if (!codeIndexValid_) RebuildCodeIndex();
  // An empty slot holds -1, which is also the answer for an unknown code.
  return slots_[Slot(code, CodeHash(code))];
}

// ---- rows -------------------------------------------------------------------------------------

void RGImpBuf::AddPlu(const std::string& code, long double quantity, long double value, e_identifier identifier) {
  // Appends without looking for an equal row, so a code and identifier may occur twice; AddToPlu
  // then adds into the earlier row.
  PluTable.push_back(PluRow{code, quantity, value, 1, identifier});
  const int p = CountPlu() - 1;
  if (codeIndexValid_) IndexRow(p);
  // An index of the inherited searches covers the new row too; its order is made again.
  if (!IndexTable.empty()) IndexTable.push_back(p);
  Sorted = false;
}

void RGImpBuf::AddToPlu(const std::string& code, long double quantity, long double value, e_identifier identifier) {
  if (PluTable.empty()) {
    AddPlu(code, quantity, value, identifier);
    return;
  }
  // As FindRec and then AddPlu, with one look into the code index for both.
  SearchKey = code;
  if (!codeIndexValid_) RebuildCodeIndex();
  // Must come before Slot: growing redistributes the codes, and a slot number found earlier would
  // then point to the wrong place when the new row is entered below.
  RoomForCode();
  const uint32_t hash = CodeHash(code);
  const size_t s = Slot(code, hash);
  // Ends as the last row of the chain, where a row with a new identifier is linked, or as -1 for a
  // new code. id_default is a kind of its own here: such a row does not merge with an id_plu row
  // of the same code, even if both are later written alike.
  int32_t last = -1;
  for (int32_t k = slots_[s]; k >= 0; k = nextKind_[static_cast<size_t>(k)]) {
    PluRow& r = PluTable[static_cast<size_t>(k)];
    if (r.identifier == identifier) {
      r.quantity += quantity;
      r.value += value;
      return;
    }
    last = k;
  }
  PluTable.push_back(PluRow{code, quantity, value, 1, identifier});
  const int p = CountPlu() - 1;
  try {
    nextKind_.push_back(-1);
  } catch (...) {
    codeIndexValid_ = false;  // the next search builds it again from the rows
    throw;
  }
  if (last < 0) {
    slots_[s] = p;
    slotHash_[s] = hash;
    ++codes_;
  } else {
    nextKind_[static_cast<size_t>(last)] = p;
  }
  if (!IndexTable.empty()) IndexTable.push_back(p);
  Sorted = false;
}

void RGImpBuf::ExclAddToPlu(const std::string& code, long double quantity, long double value) {
  const int r = FindRec(code);
  if (r < 0) return;
  PluTable[static_cast<size_t>(r)].quantity += quantity;
  PluTable[static_cast<size_t>(r)].value += value;
}

void RGImpBuf::GetPlu(int row, RGImpTowRec& out) const {
  const PluRow& r = Row(row);
  out.plu = r.plu;
  out.quantity = r.quantity;
  out.value = r.value;
  out.save = r.save != 0;
  out.identifier = static_cast<e_identifier>(r.identifier);
}

void RGImpBuf::PutPlu(int row, const RGImpTowRec& in) {
  PluRow& r = Row(row);
  r.plu = in.plu;
  r.quantity = in.quantity;
  r.value = in.value;
  r.save = in.save ? 1 : 0;
  r.identifier = in.identifier;
  Sorted = false;
  // The new code or identifier may belong to another slot or chain, and the index has no way to
  // take out a single row, so all of it is given up.
  codeIndexValid_ = false;
}

void RGImpBuf::SetSaveFlag(int row, bool save) { Row(row).save = save ? 1 : 0; }

// ---- sums and counters ------------------------------------------------------------------------

namespace {
// The reference holds only until the table grows again, so callers use it at once. New rates are
// appended, which sets the order of the VAT lines in the file.
RGImpBuf::TaxRow& TaxRowOf(std::vector<RGImpBuf::TaxRow>& table, int taxno) {
  for (auto& r : table)
    if (r.taxno == taxno) return r;
  table.push_back(RGImpBuf::TaxRow{taxno, 0, 0, 0});
  return table.back();
}
}  // namespace

void RGImpBuf::AddNetTax(int taxno, long double amount) { TaxRowOf(TaxTable, taxno).netto += amount; }
void RGImpBuf::AddVatTax(int taxno, long double amount) { TaxRowOf(TaxTable, taxno).vat += amount; }
void RGImpBuf::AddBruTax(int taxno, long double amount) { TaxRowOf(TaxTable, taxno).brutto += amount; }

void RGImpBuf::AddDiscount(long double amount, bool absolute) { Discount += absolute ? std::fabs(amount) : amount; }
void RGImpBuf::AddBottlesTurned(long double amount) { BottlesTurned += std::fabs(amount); }
void RGImpBuf::AddBottlesSaled(long double amount) { BottlesSaled += std::fabs(amount); }

void RGImpBuf::AddGodzinowy(int hour, long double value, int receipts, int positions) {
  if (hour < 0 || hour > 23) return;
  HourValue[static_cast<size_t>(hour)] += value;
  HourReceipts[static_cast<size_t>(hour)] += receipts;
  HourPositions[static_cast<size_t>(hour)] += positions;
}

long double RGImpBuf::GetTotalValue() const {
  long double sum = 0;
  if (FiskZPlu) {
    for (const auto& r : PluTable)
      if (r.save != 0) sum += r.value;
  } else {
    for (const auto& r : TaxTable) sum += r.brutto;
  }
  return sum;
}

// ---- texts ------------------------------------------------------------------------------------

void RGImpBuf::AddLiniaParEx(const std::string& code, long double quantity, long double value, long double third,
                             const std::string& freeText, const TdtTools& dateTime, int first, int second,
                             e_identifier identifier) {
  // Settled here for good, whereas a sales row keeps id_default until WriteToFile; a later change
  // of BarcodeDefault affects those rows but not this line.
  int id = identifier;
  if (id == id_default) id = BarcodeDefault ? id_barcode : id_plu;
  if (id != id_plu && id != id_barcode) throw Exception("RGExpBuf::AddLiniaParEx() - nieprawidłowy _ident");
  std::string line = "PAR;";
  // The two kinds of code have a field each and one stays empty: "12" as id_plu begins "PAR;12;;",
  // as id_barcode "PAR;;12;".
  line += (id == id_plu ? code : std::string()) + ";";
  line += (id == id_barcode ? code : std::string()) + ";";
  line += FormatAmount(quantity) + ";" + FormatAmount(value) + ";" + FormatAmount(third) + ";";
  line += freeText + ";" + dateTime.ToString(13) + ";";
  // A negative number leaves its field empty, but the separator is still written, so the field
  // after it keeps its place.
  if (first >= 0) line += txt::IntToStr(first);
  line += ";";
  if (second >= 0) line += txt::IntToStr(second);
  line += "\r\n";
  ParText += line;
}

void RGImpBuf::AddLinieStanuKasy(const std::string& line) { StanKasy += line + "\r\n"; }

void RGImpBuf::AddParameter(const std::string& name, const std::string& value) {
  nv::SetValue(Parameters, name, value, true);
}

RGImpBuf& RGImpBuf::operator+(const RGWymiana& item) {
  Wymiany.Dodaj(item);
  return *this;
}

std::string WartoscSprzedazyText(const RGImpBuf& buffer) {
  return " ------ WARTOŚĆ SPRZEDAŻY:     " + FormatFixed(buffer.GetTotalValue() / 100, 2) + " zł. " +
         (buffer.FiskZPlu ? "(w/g PLU)" : "(w/g finans.)") + " ------";
}

void PokazWartoscSprzedazy(RGPostep& action, const RGImpBuf& buffer) {
  action.RozpocznijPostep(WartoscSprzedazyText(buffer), ptLinia, 100);
}

// ---- detailed receipts ------------------------------------------------------------------------

void RGImpBuf::AddReceipt(SKXParagon* receipt) {
  if (!receipt) return;
  // Held before OnAddReceipt runs, so an exception there or in the summing still frees the record.
  std::unique_ptr<SKXParagon> owned(receipt);
  owned->OnAddReceipt();
  if (AccumulateReceipts) {
    for (const auto& p : owned->pozycje) *this + *p;
    for (const auto& p : owned->platnosci) *this + *p;
    // The receipt brings only its count and number of positions. Its value is 0 here because each
    // position has already added its own under the hour of that position; a value here would count
    // the sales twice.
    AddGodzinowy(HourOf(owned->dataCzas), 0, 1, owned->PositionCount());
    AddDiscount(owned->rabat, true);
  }
  Receipts.push_back(std::move(owned));
}

void RGImpBuf::AddReceiptOtherInfo(SKXOther* other) {
  if (!other) return;
  std::unique_ptr<SKXOther> owned(other);
  OtherOps.push_back(std::move(owned));
}

RGImpBuf& RGImpBuf::operator+(const SKXPosition& position) {
  // A code of blanks only counts as none, and the position is then booked under its plu number.
  const std::string code = txt::Trim(position.kod);
  if (!code.empty())
    AddToPlu(code, position.ilosc, static_cast<long double>(position.wartosc), id_barcode);
  else
    AddToPlu(txt::IntToStr(position.plu), position.ilosc, static_cast<long double>(position.wartosc), id_plu);
  AddGodzinowy(HourOf(position.dataCzas), static_cast<long double>(position.wartosc), 0, 0);
  if (position.opakowanie == 1)
    AddBottlesSaled(static_cast<long double>(position.wartosc));
  else if (position.opakowanie == 2)
    AddBottlesTurned(static_cast<long double>(position.wartosc));
  return *this;
}

RGImpBuf& RGImpBuf::operator+(const SKXPayment& payment) {
  // kwota * kurs / 100 truncated toward zero, split so that no 64-bit product can overflow:
  // q * kurs is exact in long double, and r * kurs / 100 keeps the sign of the whole.
  const int64_t q = payment.kwota / 100, r = payment.kwota % 100;
  // For kwota 155 and kurs 433, q is 1 and r is 55: 433 + 23815 / 100 = 433 + 238 = 671, the same
  // as 67115 / 100 truncated. For kwota -155 both parts are negative and give -671.
  const long double amount =
      static_cast<long double>(q) * payment.kurs + static_cast<long double>(r * payment.kurs / 100);
  switch (payment.forma) {
    case 1: AddBony(amount); break;
    case 2: AddCzeki(amount); break;
    case 3: AddKarty(amount); break;
    case 4: AddInne(amount); break;
    default: break;
  }
  return *this;
}

SKXParagon* RGImpBuf::GetReceipts(int i) const {
  if (i < 0 || i >= GetReceiptsCount()) throw ERangeError(txt::Format("List index out of bounds (%d)", i));
  return Receipts[static_cast<size_t>(i)].get();
}

SKXOther* RGImpBuf::GetReceiptsOther(int i) const {
  if (i < 0 || i >= GetReceiptsOtherCount()) throw ERangeError(txt::Format("List index out of bounds (%d)", i));
  return OtherOps[static_cast<size_t>(i)].get();
}

// ---- register-state block ---------------------------------------------------------------------

void RGImpBuf::Kas_Clear() {
  KasActive = false;
  KasNumer = 0;
  // An empty optional means "not set" and writes no line, while a value set to 0 does write one;
  // resetting is therefore not the same as storing 0.
  KasNrKasjera.reset();
  KasNazwisko.reset();
  KasUprawn.reset();
  KasZmstartSet = false;  // the two moments keep their values
  KasBiezSet = false;
  for (auto* v : {&KasStankasy, &KasKarty, &KasBony, &KasCzeki, &KasPrzelewy, &KasDodfplat, &KasInnefplat,
                  &KasWartParAnulowanych, &KasWartStorno})
    v->reset();
  for (auto* v : {&KasParagonow, &KasIlParAnulowanych, &KasIlStorno}) v->reset();
  KasWaluty.clear();
}

void RGImpBuf::Kas_AddWaluta(const std::string& name, long double rate, long double state, long double balance) {
  for (size_t i = 0; i < KasWaluty.size(); ++i) {
    const int n = static_cast<int>(i) + 1;
    // The running sums of a currency exist only as the text of its block, so they are parsed,
    // increased and formatted again. The number in the block is its position plus 1, which is why
    // it is checked along with the name.
    const std::vector<std::string> w = StateWords(KasWaluty[i]);
    if (w.size() < 8 || w[0] != txt::Format("KAS_WAL%d_NAZWA", n) || w[1] != name) continue;
    const long double oldRate = TxfTools().FromString(w[3]).Value();
    const long double oldState = TxfTools().FromString(w[5]).Value();
    const long double oldBalance = TxfTools().FromString(w[7]).Value();
    // A block with rate 430, state 1000 and balance 200, given rate 0, state 50 and balance -20,
    // becomes 430, 1050 and 180.
    KasWaluty[i] = CurrencyBlock(n, name, rate > 0 ? rate : oldRate, oldState + state, oldBalance + balance);
    return;
  }
  KasWaluty.push_back(CurrencyBlock(static_cast<int>(KasWaluty.size()) + 1, name, rate, state, balance));
}

void RGImpBuf::MakeStanKasyStr() {
  // Replaces StanKasy rather than adding to it, so lines gathered by AddLinieStanuKasy are
  // dropped.
  StanKasy = txt::Format("KAS_NUMER;%d\r\n", KasNumer);
  // With number 0 the block is this one line; fields and currencies that were set are not written.
  if (KasNumer == 0) return;
  auto line = [this](const char* key, const std::string& value) { StanKasy += key + value + "\r\n"; };
  if (KasNrKasjera) line("KAS_NR_KASJERA;", txt::IntToStr(*KasNrKasjera));
  if (KasNazwisko) line("KAS_NAZWISKO;", *KasNazwisko);
  if (KasUprawn) line("KAS_UPRAWN;", txt::IntToStr(*KasUprawn));
  if (KasZmstartSet) line("KAS_ZMSTART;", KasZmstart.ToString(13));
  if (KasBiezSet) line("KAS_BIEZ;", KasBiez.ToString(13));
  if (KasStankasy) line("KAS_STANKASY;", FormatAmount(*KasStankasy));
  if (KasKarty) line("KAS_KARTY;", FormatAmount(*KasKarty));
  if (KasBony) line("KAS_BONY;", FormatAmount(*KasBony));
  if (KasCzeki) line("KAS_CZEKI;", FormatAmount(*KasCzeki));
  if (KasPrzelewy) line("KAS_PRZELEWY;", FormatAmount(*KasPrzelewy));
  if (KasDodfplat) line("KAS_DODFPLAT;", FormatAmount(*KasDodfplat));
  if (KasInnefplat) line("KAS_INNEFPLAT;", FormatAmount(*KasInnefplat));
  if (KasParagonow) line("KAS_PARAGONOW;", txt::IntToStr(*KasParagonow));
  if (KasIlParAnulowanych) line("KAS_IL_PAR_ANULOWANYCH;", txt::IntToStr(*KasIlParAnulowanych));
  if (KasWartParAnulowanych) line("KAS_WART_PAR_ANULOWANYCH;", FormatAmount(*KasWartParAnulowanych));
  if (KasIlStorno) line("KAS_IL_STORNO;", txt::IntToStr(*KasIlStorno));
  if (KasWartStorno) line("KAS_WART_STORNO;", FormatAmount(*KasWartStorno));
  for (const auto& block : KasWaluty) StanKasy += block;
}

// ---- files ------------------------------------------------------------------------------------

void RGImpBuf::Save(const std::string& path, bool stripZeros) {
  // The host reads the file by its name: it never finds a part of it there.
  TPlikTymczasowy temp(path + ".tmp");
  // If this throws, Publikuj is not reached and nothing is renamed onto path.
  WriteToFile(temp.Plik(), stripZeros);
  temp.Publikuj([&](const std::string& name) { TZTools().RenFile(name, path); });
}

void RGImpBuf::SaveOneParag(const std::string& path) { TZTools().BufToFileEx(ParText, path, path + ".tmp", false); }

void RGImpBuf::WriteToFile(TMFile& file, bool stripZeros) {
  auto line = [&file](const std::string& text) { file.WriteLine(text, "\r\n"); };
  auto section = [&file](const char* header) {
    file.Write("\r\n");
    file.WriteLine(header, "\r\n");
  };

  platform::Clock& clock = platform::GetClock();
  const int64_t start = clock.MonotonicMs();
  line("[TOWAROWE]");
  int visited = 0, period = 0;
  std::string plu;  // one line after another in the same room
  for (const PluRow& r : PluTable) {
    // Rows without the save flag or with quantity 0 write nothing, and their identifier is not
    // checked either.
    if (r.save != 0 && r.quantity != 0) {
      int id = r.identifier;
      if (id == id_default) id = BarcodeDefault ? id_barcode : id_plu;
      plu.assign("PLU;");
      if (id == id_plu) {
        plu += r.plu;
        plu += ';';
      } else if (id == id_barcode) {
        plu += ';';
        // Zeros are stripped from barcodes only: "0012" becomes "12", and a code made up of zeros
        // leaves the field empty.
        const size_t first = stripZeros ? r.plu.find_first_not_of('0') : 0;
        if (first != std::string::npos) plu.append(r.plu, first);
      } else {
        throw Exception("RGExpBuf::WriteToFile() - nieprawidłowy ident");
      }
      // The two amounts and the line end straight into room made once, when both are whole.
      char amounts[48];
      // The array has to hold two separators, both amounts, CR and LF. Check its size if
      // WriteWholeAmount ever produces longer text.
      char* p = amounts;
      *p++ = ';';
      if (char* q = WriteWholeAmount(p, r.quantity)) {
        p = q;
        *p++ = ';';
        p = WriteWholeAmount(p, r.value);
      } else {
        // Null marks that one of the amounts was not written. Nothing from the array has reached
        // plu yet, so the slower branch below can start again with the quantity.
        p = nullptr;
      }
      if (p) {
        *p++ = '\r';
        *p++ = '\n';
        plu.append(amounts, static_cast<size_t>(p - amounts));
        file.Write(plu);
      } else {
        plu += ';';
        AppendFixed(plu, r.quantity, 0);
        plu += ';';
        AppendFixed(plu, r.value, 0);
        line(plu);
      }
    }
    ++visited;
    if (period == 0) {
      // The period is the number of rows, skipped ones included, visited when 101 ms have passed.
      // If that is 5000, the loop sleeps at rows 10000, 15000 and so on; a table finished sooner
      // never pauses.
      if (static_cast<double>(clock.MonotonicMs() - start) / 86400000.0 > kPacingDays) period = visited;
    } else if (visited % period == 0) {
      clock.Sleep(20);
    }
  }

  section("[OPERACJE]");
  // Takes each entry by value, because '=' is turned into ';' for the file while Parameters must
  // keep its name=value form.
  for (std::string e : Parameters) {
    for (char& c : e)
      if (c == '=') c = ';';
    line("KASPAR;" + e);
  }

  section("[RAPORT_GODZINOWY]");
  for (int h = 0; h < 24; ++h) {
    const size_t i = static_cast<size_t>(h);
    // The value alone decides: an hour whose value is 0 gets no line, whatever its counters hold.
    if (HourValue[i] != 0)
      line(txt::Format("GODZ;%d;", h) + FormatAmount(HourValue[i]) +
           txt::Format(";%d;%d", HourReceipts[i], HourPositions[i]));
  }

  section("[RAPORT_WALUTOWY]");
  for (int i = 0; i < Wymiany.Count(); ++i) line("WALUTA;" + Wymiany.Linia(i));

  section("[FINANSOWE]");
  // With FiskZPlu the VAT lines are left out, in step with GetTotalValue, which then sums the rows
  // instead of the tax table.
  if (!FiskZPlu)
    for (const TaxRow& t : TaxTable)
      line(txt::Format("VAT;%d;", t.taxno) + FormatAmount(t.netto) + ";" + FormatAmount(t.vat) + ";" +
           FormatAmount(t.brutto));
  line("WPLATY;" + FormatAmount(PayIn));
  line("WYPLATY;" + FormatAmount(PayOut));
  line("RABATY;" + FormatAmount(Discount));
  line("ZWROT_OPAKOWAN;" + FormatAmount(BottlesTurned));
  line("SPRZEDAZ_OPAKOWAN;" + FormatAmount(BottlesSaled));
  line("FPLATN_BON;" + FormatAmount(Bony));
  line("FPLATN_CZEK;" + FormatAmount(Czeki));
  line("FPLATN_KARTA;" + FormatAmount(Karty));
  line("FPLATN_INNE;" + FormatAmount(Inne));
  line(txt::Format("IL_KOSZYKOW;%d", Koszyki));
  line(txt::Format("IL_LINII_PAR;%d", LiniePar));

  // Has to run before the test below, since it is what fills StanKasy when the block is active.
  if (KasActive) MakeStanKasyStr();
  if (!StanKasy.empty()) {
    section("[STAN_KASY]");
    while (!StanKasy.empty() && (StanKasy.back() == '\r' || StanKasy.back() == '\n')) StanKasy.pop_back();
    // Goes out as one string with its inner line ends; the trailing ones were removed above so
    // that exactly one closes the section.
    line(StanKasy);
  }

  section("[FLAGI]");
  line("DATA_SPRZEDAZY;" + DataSprzedazy.ToString(13));
  auto flag = [&line](const char* key, bool on) { line(std::string(key) + (on ? "T" : "N")); };
  flag("FISK_Z_PLU;", FiskZPlu);
  flag("NADPISZ_FISK;", NadpiszFisk);
  flag("NADPISZ_OPAK;", NadpiszOpak);
  flag("PODSUMUJ_OPAK;", PodsumujOpak);
  flag("NADPISZ_PLU;", NadpiszPlu);
  flag("DOKLEJ_PLU;", DoklejPlu);

  // Each record leaves its place before it is written, so it is destroyed after its turn even
  // when writing it fails.
  for (auto& place : Receipts) {
    // The list keeps its length with a null in this place, so a second write passes over it. With
    // WriteReceipts off the record is destroyed all the same.
    std::unique_ptr<SKXParagon> receipt = std::move(place);
    if (receipt && WriteReceipts) file << *receipt;
  }
  for (auto& place : OtherOps) {
    std::unique_ptr<SKXOther> other = std::move(place);
    if (other && WriteReceipts) other->WriteTo(file);
  }
}
