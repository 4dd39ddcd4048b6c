// The export buffer: reading kasa.exp into typed tables and writing wynik.exp.
#include "buffers/Rgexpbuf.h"

#include <cstring>

#include "buffers/Kartarab.h"
#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"
#include "tools/Bytes.h"
#include "tools/Ztools.h"

namespace {

constexpr double kMsPerDay = 86400000.0;
// About once a second of reading the progress is shown and the host's thread given a breath.
constexpr double kReadReportMs = 0.0000116 * kMsPerDay;
constexpr unsigned kReadPauseMs = 20;
constexpr double kWriteReportMs = 0.00001 * kMsPerDay;

[[noreturn]] void ThrowBadRow(int row) { throw Exception("Nieprawidłowy numer wiersza: " + txt::IntToStr(row)); }

template <typename T>
const T& At(const std::vector<T>& table, int row) {
  if (row < 0 || static_cast<size_t>(row) >= table.size()) ThrowBadRow(row);
  return table[static_cast<size_t>(row)];
}

template <typename T>
T& At(std::vector<T>& table, int row) {
  if (row < 0 || static_cast<size_t>(row) >= table.size()) ThrowBadRow(row);
  return table[static_cast<size_t>(row)];
}

template <typename T>
T& Required(T* p) {
  if (!p) throw Exception("Brak rekordu bufora eksportu");
  return *p;
}

// Blanks and control characters off both ends.
std::string_view Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

std::string JoinWords(TZVWordViews& w, int first, int last) {
  std::string t(w.GetWord(first));
  for (int k = first + 1; k <= last; ++k) t.append(";").append(w.GetWord(k));
  return t;
}

const char* OperationWord(int status) {
  static const char* const kWords[] = {"DOD", "AKT", "CEN", "USU"};
  return status >= 0 && status <= 3 ? kWords[status] : nullptr;
}

// A progress call on an error path must not hide the error being passed on.
template <typename F>
void Quietly(F f) {
  try {
    f();
  } catch (...) {
  }
}

}  // namespace

// The whole file in one block, read with as few reads as its size allows, and what the
// reading needs to know of its lines before it analyses them. The block is left uninitialised:
// the read writes it, and zeroing 13 MB first would touch every page twice.
struct RGExpBuf::Lines {
  std::unique_ptr<char[]> bytes;
  size_t size = 0;
  std::vector<size_t> ends;  // of every line, past its "\n" or at the end: split once
  size_t goods = 0, customers = 0;
  std::string_view Text() const { return std::string_view(bytes.get(), size); }
  size_t Count() const { return ends.size(); }
  std::string_view operator[](size_t i) const { return LineBetween(Text(), i == 0 ? 0 : ends[i - 1], ends[i]); }
  void Read(const std::string& path) {
    // The messages are those of TMFile, which read this file before.
    auto fail = [&](const char* what) { throw Exception(std::string(what) + " \"" + path + "\""); };
    platform::File file;
    if (path.empty() || !file.Open(path, platform::File::OpenRead)) fail("Nie można otworzyć pliku");
    const int64_t known = file.Size();
    if (known < 0) fail("Błąd odczytu rozmiaru pliku");
    // One byte more than the file holds, so that the read after it finds the end without a
    // second block; a file that grew meanwhile is read to its new end all the same.
    size_t capacity = static_cast<size_t>(known) + 1;
    bytes.reset(new char[capacity]);
    size = 0;
    for (;;) {
      if (size == capacity) {
        std::unique_ptr<char[]> larger(new char[2 * capacity]);
        std::memcpy(larger.get(), bytes.get(), size);
        bytes = std::move(larger);
        capacity *= 2;
      }
      const long long n = file.Read(bytes.get() + size, capacity - size);
      if (n < 0) fail("Błąd odczytu pliku");
      if (n == 0) break;
      size += static_cast<size_t>(n);
    }
    if (!file.Close()) fail("Błąd zamknięcia pliku");
    goods = customers = 0;
    ends.clear();
    std::string_view line;
    for (size_t pos = 0; NextLine(Text(), pos, line);) {
      ends.push_back(pos);
      const std::string_view head = Trimmed(line).substr(0, 5);
      if (head.substr(0, 4) == "PLU;")
        ++goods;
      else if (head.substr(0, 4) == "KON;" || head == "KONA;")
        ++customers;
    }
  }
};

// What a reading may add to, so that a failed reading can take it all back.
struct RGExpBuf::Mark {
  TextPool::Mark texts;
  size_t goods, customers, assortments, cashiers, currencies, vat, vatPrec, units;
  int counters[8];
  long double euroRate;
  bool sorted;
};

RGExpBuf::RGExpBuf(RGPostep* action) : Action(action) {}

RGExpBuf::~RGExpBuf() { Clear(); }

// ---- index ----------------------------------------------------------------------------------

int RGExpBuf::IndexEntry(int i) const { return At(IndexTable, i); }

int RGExpBuf::SortCompare(int i, int j) { return Kod(IndexEntry(i)).compare(Kod(IndexEntry(j))); }

void RGExpBuf::ExChange(int i, int j) { std::swap(At(IndexTable, i), At(IndexTable, j)); }

RGExpBuf::CodeHead RGExpBuf::HeadOf(std::string_view code) {
  unsigned char bytes[16] = {};
  if (!code.empty()) std::memcpy(bytes, code.data(), code.size() < 16 ? code.size() : 16);
  CodeHead head{};
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < 8; ++b) head.part[k] = head.part[k] << 8 | bytes[8 * k + b];
  return head;
}

void RGExpBuf::SortIndex(std::vector<SortKey>* read) {
  // The sort compares within a small array instead of reaching into rows all over the table:
  // the heads of the codes side by side with their rows; codes that tie on them are compared
  // whole. Keys taken while the rows were read spare a pass over rows no longer in the cache.
  const size_t n = GoodsTable.size();
  const size_t first = read ? n - read->size() : n;
  std::vector<SortKey> keys;
  if (read && first == 0) {
    keys = std::move(*read);
  } else {
    keys.resize(n);
    for (size_t k = 0; k < n; ++k)
      keys[k] = k < first ? SortKey{HeadOf(GoodsTexts[GoodsTable[k].kod]), static_cast<int>(k)} : (*read)[k - first];
  }
  // Positions stay within the sorted range.
  auto compare = [&](int i, int j) {
    // The sort compares the pivot with itself once per range; that needs no look at the codes.
    if (i == j) return 0;
    const SortKey& a = keys[static_cast<size_t>(i)];
    const SortKey& b = keys[static_cast<size_t>(j)];
    for (int k = 0; k < 2; ++k)
      if (a.head.part[k] != b.head.part[k]) return a.head.part[k] < b.head.part[k] ? -1 : 1;
    return GoodsTexts[GoodsTable[static_cast<size_t>(a.row)].kod].compare(
        GoodsTexts[GoodsTable[static_cast<size_t>(b.row)].kod]);
  };
  auto exchange = [&](int i, int j) { std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(j)]); };
  auto done = [this](int upper) { SetNumDone(upper); };
  QuickSortRange(0, static_cast<int>(n) - 1, compare, exchange, done);
  IndexTable.resize(n);
  for (size_t k = 0; k < n; ++k) IndexTable[k] = keys[k].row;
}

int RGExpBuf::FindCompare(int i) { return SearchKey.compare(Kod(IndexEntry(i))); }

void RGExpBuf::CreateIndex() {
  IndexTable.resize(GoodsTable.size());
  for (size_t k = 0; k < IndexTable.size(); ++k) IndexTable[k] = static_cast<int>(k);
}

int RGExpBuf::FindRec(const std::string& kod, int count) {
  if (count <= 0) return -1;
  SearchKey = kod;
  if (!Sorted) {
    SortIndex();
    Sorted = true;
  }
  const int indexed = static_cast<int>(IndexTable.size());
  const int p = Find(0, indexed - 1);
  if (p < 0) return -1;
  const int row = IndexEntry(p);
  if (row < count) return row;
  // Equal codes lie side by side in the index; one of them may be among the first count rows.
  for (int q = p - 1; q >= 0 && FindCompare(q) == 0; --q)
    if (IndexEntry(q) < count) return IndexEntry(q);
  for (int q = p + 1; q < indexed && FindCompare(q) == 0; ++q)
    if (IndexEntry(q) < count) return IndexEntry(q);
  return -1;
}

// ---- units and VAT rates --------------------------------------------------------------------

namespace {

// Word k of a list entry, the words separated by single ";"; "" past the last.
std::string_view EntryWord(std::string_view entry, int k) { return TZVWords::Word(entry, k); }

// The 1-based position of the last entry equal to rate, 0 when none is; an entry that is no
// integer is a conversion error.
int LastPosition(const std::vector<std::string>& list, int rate) {
  int found = 0;
  for (size_t k = 0; k < list.size(); ++k)
    if (rgexp::StrToInt(list[k]) == rate) found = static_cast<int>(k) + 1;
  return found;
}

}  // namespace

std::string RGExpBuf::NazwaJedn(int id) {
  if (unitCache_.Hit(id, UnitList.size())) return unitCache_.name;
  for (const std::string& entry : UnitList) {
    if (rgexp::StrToInt(EntryWord(entry, 0)) != id) continue;
    unitCache_.valid = true;
    unitCache_.key = id;
    unitCache_.listSize = UnitList.size();
    unitCache_.name = std::string(EntryWord(entry, 2));
    return unitCache_.name;
  }
  return "szt.";
}

namespace {
const std::string& UnitEntry(const std::vector<std::string>& units, int i) {
  if (i < 0 || static_cast<size_t>(i) >= units.size()) throw ERangeError("Indeks jednostki miary poza zakresem");
  return units[static_cast<size_t>(i)];
}
}  // namespace

int RGExpBuf::IdxJednId(int i) const { return rgexp::StrToIntDef(EntryWord(UnitEntry(UnitList, i), 0), 1); }

int RGExpBuf::IdxJednPrec(int i) const { return rgexp::StrToIntDef(EntryWord(UnitEntry(UnitList, i), 1), 0); }

std::string RGExpBuf::IdxJednNazwa(int i) const { return std::string(EntryWord(UnitEntry(UnitList, i), 2)); }

int RGExpBuf::NumerStawki(int rate) {
  if (vatCache_.Hit(rate, VatList.size())) return vatCache_.position;
  const int position = LastPosition(VatList, rate);
  // A rate that is not there is not remembered: it may be the next list's.
  if (position > 0) vatCache_ = LookupCache{true, rate, VatList.size(), {}, position};
  return position;
}

int RGExpBuf::NumerStawkiPrec(int rate) {
  if (vatPrecCache_.Hit(rate, VatPrecList.size())) return vatPrecCache_.position;
  const int position = LastPosition(VatPrecList, rate);
  if (position > 0) vatPrecCache_ = LookupCache{true, rate, VatPrecList.size(), {}, position};
  return position;
}

// ---- hooks ----------------------------------------------------------------------------------

void RGExpBuf::DodInfo2TowRec(const std::string&, RGTowRec*) {}

void RGExpBuf::ModifyPLUStatus(RGTowRec& goods, RGTowRec&) {
  if (goods.status == stDOD || goods.status == stCEN) goods.status = stAKT;
}

bool RGExpBuf::CheckIfDeletePLU(RGTowRec&, RGTowRec&) { return false; }

// ---- whole buffer ---------------------------------------------------------------------------

void RGExpBuf::Clear() {
  GoodsTable.clear();
  GoodsTexts.Clear();
  InPluTable.clear();
  IndexTable.clear();
  AsortTable.clear();
  KontrTable.clear();
  CashierList.clear();
  CurrencyList.clear();
  VatList.clear();
  VatPrecList.clear();
  UnitList.clear();
  GoodsRowCount = DodCount = AktCount = CenCount = UsuCount = 0;
  PackagingRowCount = CustomerRowCount = CardGoodsRowCount = 0;
  EuroRate = 0;
  // An index of rows that are gone must be built anew before the next search.
  Sorted = false;
  InsertPlace = 0;
  SearchKey.clear();
  unitCache_ = vatCache_ = vatPrecCache_ = LookupCache();
}

RGExpBuf::Mark RGExpBuf::Remember() const {
  return Mark{
      GoodsTexts.Remember(),
      GoodsTable.size(),
      KontrTable.size(),
      AsortTable.size(),
      CashierList.size(),
      CurrencyList.size(),
      VatList.size(),
      VatPrecList.size(),
      UnitList.size(),
      {GoodsRowCount, DodCount, AktCount, CenCount, UsuCount, PackagingRowCount, CustomerRowCount, CardGoodsRowCount},
      EuroRate,
      Sorted};
}

void RGExpBuf::Restore(const Mark& m) {
  GoodsTable.erase(GoodsTable.begin() + static_cast<std::ptrdiff_t>(m.goods), GoodsTable.end());
  GoodsTexts.Restore(m.texts);
  KontrTable.erase(KontrTable.begin() + static_cast<std::ptrdiff_t>(m.customers), KontrTable.end());
  AsortTable.erase(AsortTable.begin() + static_cast<std::ptrdiff_t>(m.assortments), AsortTable.end());
  CashierList.erase(CashierList.begin() + static_cast<std::ptrdiff_t>(m.cashiers), CashierList.end());
  CurrencyList.erase(CurrencyList.begin() + static_cast<std::ptrdiff_t>(m.currencies), CurrencyList.end());
  VatList.resize(m.vat);
  VatPrecList.resize(m.vatPrec);
  UnitList.resize(m.units);
  int* counters[8] = {&GoodsRowCount, &DodCount,          &AktCount,         &CenCount,
                      &UsuCount,      &PackagingRowCount, &CustomerRowCount, &CardGoodsRowCount};
  for (int k = 0; k < 8; ++k) *counters[k] = m.counters[k];
  EuroRate = m.euroRate;
  // The index is only rebuilt at the end of a reading; one cut short there is not trusted.
  if (Sorted && !m.sorted) {
    Sorted = false;
    IndexTable.clear();
  }
}

void RGExpBuf::ReadFromFile(const std::string& path, bool sort, int archiveKind) {
  Postep().RozpocznijPostep("Wczytywanie listy towarów", ptLinia, 100);
  const Mark mark = Remember();
  try {
    TZTools().ArchiveFile(path, txt::DirectoryOf(path) + "ARCH2.EXP", true, archiveKind, true, "");
    const bool sorting = sort && !Sorted;
    std::vector<SortKey> keys;
    {
      // The file's bytes go before the index is built: the rows hold all that is kept of them.
      Lines lines;
      lines.Read(path);
      Postep().UstawStanPostepu(ptGotowe);
      Postep().RozpocznijPostep("Analiza listy towarów", ptProcent, static_cast<int>(lines.Count()));
      if (sorting) keys.reserve(lines.goods);
      ReadLines(lines, sorting ? &keys : nullptr);
      Postep().UstawPostep(static_cast<int>(lines.Count()));
    }
    if (sorting && !GoodsTable.empty()) {
      SortIndex(&keys);
      Sorted = true;
    }
  } catch (...) {
    Restore(mark);
    Quietly([&] { Postep().UstawStanPostepu(ptBlad); });
    throw;
  }
  Postep().UstawStanPostepu(ptGotowe);
}

void RGExpBuf::ReadLines(const Lines& lines, std::vector<SortKey>* keys) {
  platform::Clock& clock = platform::GetClock();
  int64_t last = clock.MonotonicMs();
  TZVWordViews words;
  RGAsort assortment;
  // Sized once for the goods and customers of the file, so that no row moves while reading; a
  // line is read straight into its new row.
  GoodsTable.reserve(GoodsTable.size() + lines.goods);
  KontrTable.reserve(KontrTable.size() + lines.customers);
  for (size_t i = 0; i < lines.Count(); ++i) {
    const int64_t now = clock.MonotonicMs();
    if (static_cast<double>(now - last) > kReadReportMs) {
      last = now;
      Postep().UstawPostep(static_cast<int>(i));
      clock.Sleep(kReadPauseMs);
    }
    const std::string_view line = Trimmed(lines[i]);
    if (line.empty() || line[0] == '#' || line[0] == '[') continue;
    words.Parse(line);
    const std::string_view tag = words.GetWord(0);
    if (tag == "PLU") {
      AppendGoodsLine(words);
      CountGoodsRow(GoodsTable.back());
      const int row = static_cast<int>(GoodsTable.size()) - 1;
      if (keys) keys->push_back({HeadOf(Kod(row)), row});
    } else if (tag == "KON" || tag == "KONA") {
      KontrTable.emplace_back().FromLine(words);
      CountCustomerRow(KontrTable.back());
    } else if (tag == "VAT") {
      const std::string_view rate = words.GetWord(1);
      VatList.emplace_back(rate);
      if (words.Count() > 2) {
        VatPrecList.emplace_back(words.GetWord(2));
      } else {
        const int v = rgexp::StrToIntDef(rate, 0);
        VatPrecList.push_back(v < 0 ? std::string("-1") : txt::IntToStr(100LL * v));
      }
    } else if (tag == "JM") {
      UnitList.push_back(JoinWords(words, 1, 3));
    } else if (tag == "OPER") {
      std::string t = JoinWords(words, 1, 5);
      auto cashier = std::make_unique<RGKasjer>(t);
      CashierList.push_back({std::move(t), std::move(cashier)});
    } else if (tag == "WAL") {
      std::string t = JoinWords(words, 1, 5);
      auto currency = std::make_unique<RGWaluta>(t);
      CurrencyList.push_back({std::move(t), std::move(currency)});
    } else if (tag == "ASS") {
      assortment.FromLine(words);
      DodajAsort(&assortment);
    } else if (tag.substr(0, 3) == "EUR") {
      EuroRate = TxfTools().FromString(words.GetWord(1)).Value() * 0.0001L;
    }
    // Any other tag is not ours.
  }
}

void RGExpBuf::ZapiszWynikEksp(const std::string& path) {
  const int n = static_cast<int>(GoodsTable.size());
  Postep().RozpocznijPostep("Zapis wyniku eksportu:", ptProcent, n);
  try {
    // The host reads the result by its name: it must never find a half of it there.
    TPlikTymczasowy temp(path + ".tmp");
    TMFile& file = temp.Plik();
    platform::Clock& clock = platform::GetClock();
    int64_t last = clock.MonotonicMs();
    std::string out;
    for (int i = 0; i < n; ++i) {
      const int64_t now = clock.MonotonicMs();
      if (static_cast<double>(now - last) > kWriteReportMs) {
        last = now;
        Postep().UstawPostep(i + 1);
      }
      const GoodsStored& r = GoodsTable[static_cast<size_t>(i)];
      const char* op = OperationWord(r.org_status);
      if (!r.tr_ok || r.add_rec || r.plu == 0 || !op) continue;
      out.append("PLU;").append(txt::IntToStr(r.plu)).append(";").append(txt::IntToStr(r.koldod));
      out.append(";").append(GoodsTexts[r.org_barcode]).append(";").append(op).append("\r\n");
      if (out.size() >= 64 * 1024) {
        file.Write(out);
        out.clear();
      }
    }
    file.Write(out);
    Postep().UstawPostep(n);
    // Published before the line says OK: the last bytes reach the disk only here.
    temp.Publikuj([&](const std::string& name) { TZTools().RenFile(name, path); });
  } catch (...) {
    Quietly([&] { Postep().UstawStanPostepu(ptBlad); });
    throw;
  }
  Postep().UstawStanPostepu(ptGotowe);
}

// ---- rows -----------------------------------------------------------------------------------

namespace {

// The numbers and flags of a goods record, between a record and a row of the buffer.
template <typename From, typename To>
void CopyNumbers(const From& f, To& t) {
  t.plu = f.plu;
  t.koldod = f.koldod;
  t.cena = f.cena;
  t.cena_hurt = f.cena_hurt;
  t.cena_noc = f.cena_noc;
  t.cena_dod = f.cena_dod;
  t.stawka = f.stawka;
  t.stawka_prec = f.stawka_prec;
  t.jedn = f.jedn;
  t.czy_wazony = f.czy_wazony;
  t.precyzja = f.precyzja;
  t.wagowo_ilosciowy = f.wagowo_ilosciowy;
  t.opakowanie = f.opakowanie;
  t.cena_otwarta = f.cena_otwarta;
  t.plu_opakowania = f.plu_opakowania;
  t.nr_asort = f.nr_asort;
  t.status = f.status;
  t.TerminW = f.TerminW;
  t.poziom_cen = f.poziom_cen;
  t.ile_w_kodzie = f.ile_w_kodzie;
  t.fd_dod_rabat_tow = f.fd_dod_rabat_tow;
  t.ile_jedn = f.ile_jedn;
  t.nr_buf = f.nr_buf;
  t.tr_ok = f.tr_ok;
  t.flag = f.flag;
  t.add_rec = f.add_rec;
  t.org_status = f.org_status;
  t.fd_nr_src_buf = f.fd_nr_src_buf;
  t.fd_from_ecr = f.fd_from_ecr;
  t.fd_tow_z_kontr = f.fd_tow_z_kontr;
}

// f(text of the record, place of the row) for every text of a goods record; a row given as the
// record too walks its own places.
constexpr size_t kGoodsTexts = 12;
template <typename Rec, typename Row, typename F>
void EachText(Rec& rec, Row& row, F f) {
  f(rec.kod, row.kod);
  f(rec.nazwa, row.nazwa);
  f(rec.kod_opakowania, row.kod_opakowania);
  f(rec.opis1, row.opis1);
  f(rec.opis2, row.opis2);
  f(rec.opis3, row.opis3);
  f(rec.opis4, row.opis4);
  f(rec.PKWiU, row.PKWiU);
  f(rec.SWW, row.SWW);
  f(rec.nazwa_pelna, row.nazwa_pelna);
  f(rec.plu_rec, row.plu_rec);
  f(rec.org_barcode, row.org_barcode);
}

}  // namespace

void RGExpBuf::CzytajRec(int row, RGTowRec* out) const {
  RGTowRec& rec = Required(out);
  const GoodsStored& r = GoodsRow(row);
  CopyNumbers(r, rec);
  EachText(rec, r, [this](std::string& text, TextPool::Ref place) {
    // A record read row after row mostly holds texts of the same length as the next row's, or
    // none: those go without a call.
    if (place.size == 0)
      text.clear();
    else if (text.size() == place.size)
      CopyBytes(text.data(), GoodsTexts[place].data(), place.size);
    else
      text.assign(GoodsTexts[place]);
  });
}

void RGExpBuf::Store(const RGTowRec& rec, GoodsStored& row) {
  CopyNumbers(rec, row);
  EachText(rec, row, [this](const std::string& text, TextPool::Ref& place) {
    // Written back after a change of one or two of its texts, a row keeps the others.
    if (text.size() == place.size && (place.size == 0 || SameBytes(text.data(), GoodsTexts[place].data(), place.size)))
      return;
    Replace(place, text);
  });
}

void RGExpBuf::Replace(TextPool::Ref& place, std::string_view text) {
  GoodsTexts.Forget(place);
  place = GoodsTexts.Add(text);
}

void RGExpBuf::CompactTextsIfWasted() {
  // Rewriting what is left costs about as much as what was forgotten took to write.
  const size_t forgotten = GoodsTexts.Forgotten();
  if (forgotten < TextPool::kBlock || forgotten < GoodsTexts.Bytes() / 2) return;
  // The rows are pointed at the new pool only once it holds everything: a failure on the way
  // leaves them as they were.
  TextPool kept;
  std::vector<TextPool::Ref> places;
  places.reserve(kGoodsTexts * GoodsTable.size());
  for (GoodsStored& r : GoodsTable)
    EachText(r, r, [&](const TextPool::Ref&, TextPool::Ref& place) { places.push_back(kept.Add(GoodsTexts[place])); });
  size_t k = 0;
  for (GoodsStored& r : GoodsTable)
    EachText(r, r, [&](const TextPool::Ref&, TextPool::Ref& place) { place = places[k++]; });
  GoodsTexts.swap(kept);
}

RGExpBuf::GoodsStored& RGExpBuf::GoodsRow(int row) { return At(GoodsTable, row); }
const RGExpBuf::GoodsStored& RGExpBuf::GoodsRow(int row) const { return At(GoodsTable, row); }

int* RGExpBuf::StatusCounter(int status) {
  switch (status) {
    case stDOD:
      return &DodCount;
    case stAKT:
      return &AktCount;
    case stCEN:
      return &CenCount;
    case stUSU:
      return &UsuCount;
    default:
      return nullptr;
  }
}

void RGExpBuf::DodajRec(const RGTowRec* rec) {
  const RGTowRec& r = Required(rec);
  GoodsStored row;
  Store(r, row);
  GoodsTable.push_back(row);
  CountGoodsRow(GoodsTable.back());
}

void RGExpBuf::CountGoodsRow(GoodsStored& r) {
  r.nr_buf = static_cast<int>(GoodsTable.size()) - 1;
  ++GoodsRowCount;
  if (int* c = StatusCounter(r.status)) ++*c;
  if (r.opakowanie) ++PackagingRowCount;
  if (r.fd_tow_z_kontr) ++CardGoodsRowCount;
}

void RGExpBuf::DodajRec(const RGKontrRec* rec) {
  KontrTable.push_back(Required(rec));
  CountCustomerRow(KontrTable.back());
}

void RGExpBuf::CountCustomerRow(RGKontrRec& r) {
  r.NrBuf = static_cast<int>(KontrTable.size()) - 1;
  ++CustomerRowCount;
}

void RGExpBuf::CzytajRec(int row, RGKontrRec* out) const { Required(out) = At(KontrTable, row); }

void RGExpBuf::ZapiszRec(int row, const RGTowRec* rec) {
  const RGTowRec& r = Required(rec);
  GoodsStored& target = GoodsRow(row);
  const int before = target.status;
  Store(r, target);
  if (int* c = StatusCounter(before)) --*c;
  if (int* c = StatusCounter(r.status)) ++*c;
  CompactTextsIfWasted();
}

std::string_view RGExpBuf::PluRec(int row) const { return GoodsTexts[GoodsRow(row).plu_rec]; }

int RGExpBuf::Koldod(int row) const { return GoodsRow(row).koldod; }

size_t RGExpBuf::CzytajPluRec(int row, char* out, size_t size) const {
  const std::string_view s = PluRec(row);
  if (out) s.copy(out, s.size() < size ? s.size() : size);
  return s.size();
}

std::string RGExpBuf::CzytajAnsiPluRec(int row) const { return std::string(PluRec(row)); }

stTow RGExpBuf::CzytajStatus(int row) const { return GoodsRow(row).status; }

void RGExpBuf::UstawStatus(int row, stTow status) { GoodsRow(row).status = status; }

void RGExpBuf::ResetFlags(bool value) {
  for (GoodsStored& r : GoodsTable) r.flag = value;
}

void RGExpBuf::SetFlag(int row, bool value) { GoodsRow(row).flag = value; }

bool RGExpBuf::Flag(int row) const { return GoodsRow(row).flag; }

void RGExpBuf::ResetTrOk(bool value) {
  for (GoodsStored& r : GoodsTable) r.tr_ok = value;
}

void RGExpBuf::SetTrOk(int row, bool value) { GoodsRow(row).tr_ok = value; }

bool RGExpBuf::TrOk(int row) const { return GoodsRow(row).tr_ok; }

void RGExpBuf::DodajAsort(const RGAsort* rec) { AsortTable.push_back(Required(rec)); }

void RGExpBuf::CzytajAsort(int row, RGAsort* out) const { Required(out) = At(AsortTable, row); }

// ---- cashiers and currencies ----------------------------------------------------------------

RGKasjer* RGExpBuf::GetKasjer(int index) {
  if (index < 0 || index >= CountKasjer()) throw Exception("Nieprawidłowy numer kasjera");
  return CashierList[static_cast<size_t>(index)].object.get();
}

RGKasjer* RGExpBuf::GetKasjerByNumer(int numer) {
  for (Entry<RGKasjer>& e : CashierList)
    if (e.object->GetNumer() == numer) return e.object.get();
  return nullptr;
}

RGWaluta* RGExpBuf::GetWaluta(int index) {
  if (index < 0 || index >= CountWaluty()) throw Exception("Nieprawidłowy numer waluty");
  return CurrencyList[static_cast<size_t>(index)].object.get();
}

// ---- summary --------------------------------------------------------------------------------

void RGExpBuf::PodsumowanieEksportu(RGPostep& action, bool all) const {
  const std::pair<const char*, int> rows[] = {{" - do dodania", DodCount},
                                              {" - do zmiany nazwy/stawki", AktCount},
                                              {" - do zmiany ceny", CenCount},
                                              {" - do usunięcia", UsuCount}};
  for (const auto& [label, count] : rows) {
    if (!all && count == 0) continue;
    action.RozpocznijPostep(label, ptLicznik, 100);
    action.UstawPostep(count);
  }
}

// ---- register code reconciliation -----------------------------------------------------------

void RGExpBuf::AddInPlu(const std::string& kod, const std::string& dodinfo) { InPluTable.push_back({kod, dodinfo}); }

namespace {
// Registers pad their codes with zeros on the left.
std::string WithoutLeadingZeros(const std::string& code) {
  const size_t first = code.find_first_not_of('0');
  return first == std::string::npos ? std::string() : code.substr(first);
}
}  // namespace

int RGExpBuf::FindRegisterCode(const std::string& key, const std::string& code, int count) {
  const int row = FindRec(key, count);
  // A goods code kept with its zeros is the same item as the register's code with them.
  if (row < 0 && code != key) return FindRec(code, count);
  return row;
}

void RGExpBuf::MarkMissingOnRegister(int row) {
  RGTowRec goods;
  CzytajRec(row, &goods);
  if (goods.flag) return;
  if (goods.status == stAKT || goods.status == stCEN)
    goods.status = stDOD;
  else if (goods.status == stUSU)
    goods.status = stNIC;
  else
    return;
  ZapiszRec(row, &goods);
}

void RGExpBuf::AnalizujCancelBufor(bool strip) {
  const int n = static_cast<int>(GoodsTable.size());
  ResetFlags(false);
  for (size_t k = 0; k < InPluTable.size(); ++k) {
    // Copied: the hooks may add codes.
    const RGInPluRow in = InPluTable[k];
    const std::string key = WithoutLeadingZeros(in.kod);
    if (key.empty()) continue;
    const int r = FindRegisterCode(key, in.kod, n);
    if (r < 0) {
      RGTowRec gone;
      gone.kod = strip ? key : in.kod;
      gone.status = stUSU;
      gone.fd_from_ecr = true;
      gone.flag = true;
      DodInfo2TowRec(in.dodinfo, &gone);
      DodajRec(&gone);
    } else {
      RGTowRec goods;
      CzytajRec(r, &goods);
      // A fresh record per code: nothing the hook set for one code reaches the next.
      RGTowRec onRegister;
      onRegister.kod = goods.kod;
      DodInfo2TowRec(in.dodinfo, &onRegister);
      ModifyPLUStatus(goods, onRegister);
      goods.flag = true;
      ZapiszRec(r, &goods);
    }
  }
  for (int i = 0; i < n; ++i) MarkMissingOnRegister(i);
  PrzeliczTowary();
}

void RGExpBuf::ComparePLUSets(bool) {
  const int n = static_cast<int>(GoodsTable.size());
  ResetFlags(false);
  platform::Clock& clock = platform::GetClock();
  int64_t last = clock.MonotonicMs();
  int counter = 1;
  auto step = [&] {
    const int64_t now = clock.MonotonicMs();
    if (static_cast<double>(now - last) > kWriteReportMs) {
      last = now;
      Postep().UstawPostep(counter);
    }
    ++counter;
  };
  for (size_t k = 0; k < InPluTable.size(); ++k) {
    step();
    const RGInPluRow in = InPluTable[k];
    const std::string key = WithoutLeadingZeros(in.kod);
    if (key.empty()) continue;
    RGTowRec gone;
    gone.flag = true;
    gone.status = stUSU;
    gone.fd_from_ecr = true;
    DodInfo2TowRec(in.dodinfo, &gone);
    const int r = FindRegisterCode(key, in.kod, n);
    if (r < 0) {
      DodajRec(&gone);
    } else {
      RGTowRec goods;
      CzytajRec(r, &goods);
      ModifyPLUStatus(goods, gone);
      if (CheckIfDeletePLU(goods, gone)) DodajRec(&gone);
      goods.flag = true;
      ZapiszRec(r, &goods);
    }
  }
  for (int i = 0; i < n; ++i) {
    step();
    MarkMissingOnRegister(i);
  }
  PrzeliczTowary();
}

void RGExpBuf::PrzeliczTowary() {
  GoodsRowCount = static_cast<int>(GoodsTable.size());
  DodCount = AktCount = CenCount = UsuCount = PackagingRowCount = 0;
  for (const GoodsStored& r : GoodsTable) {
    if (int* c = StatusCounter(r.status)) ++*c;
    if (r.opakowanie) ++PackagingRowCount;
  }
}

// ---- card goods from customers --------------------------------------------------------------

int RGExpBuf::UtworzTowaryZKontrahentow(int pluOffset, const std::string& format, std::string& debug) {
  constexpr int kReportedCustomers = 3000;
  Postep().RozpocznijPostep("Przygotowanie kart stałego klienta...", ptLicznik, 100);
  try {
    debug = "----------- [DEBUG KONWERSJI DANYCH KONTRAHENTA NA KOD KARTY RABATOWEJ] ------------\r\n";
    CardGoodsRowCount = 0;
    RGKontrRec customer;
    RGTowRec goods;
    TKartaRab card;
    const int customers = CustomerRowCount;
    for (int i = 0; i < customers; ++i) {
      if (i % 100 == 0) Postep().UstawPostep(i);
      CzytajRec(i, &customer);
      goods = RGTowRec();
      card.Clear();
      goods.nazwa = customer.Nazwa;
      card.TerminWaznosci = customer.TermWaznKarty;
      card.PoziomRabatu = customer.PoziomRabatu;
      card.KodKlienta = customer.KodKarty;
      goods.kod = card.KodKarty(format);
      if (i < kReportedCustomers) {
        debug += txt::Format(
            "%2d(przedrostek) + %10s(termin ważn.) + %1d(poziom rab.) + %13s(kod karty) ---> %13s (format)\r\n"
            "%92s%13s (kod po konwersji)\r\n",
            card.Przedrostek, card.TerminWaznosci.ToString(1).c_str(), card.PoziomRabatu, card.KodKlienta.c_str(),
            format.c_str(), "", goods.kod.c_str());
      } else if (i == kReportedCustomers) {
        debug += "itd...\r\n";
      }
      // Wraps as 32-bit numbers do, instead of overflowing.
      goods.plu = static_cast<int>(static_cast<uint32_t>(pluOffset) + static_cast<uint32_t>(customer.KontrId));
      const long double points = static_cast<long double>(customer.IloscPunktow) * 100;
      goods.cena = goods.cena_hurt = goods.cena_noc = goods.cena_dod = points;
      goods.status = stDOD;
      goods.fd_tow_z_kontr = true;
      goods.jedn = IdxJednId(0);
      if (VatList.empty()) throw Exception("Konwersja kontrahentów na towary - błąd stawki VAT");
      goods.stawka = rgexp::StrToIntDef(VatList.front(), 0);
      DodajRec(&goods);
    }
  } catch (...) {
    Quietly([&] { Postep().UstawStanPostepu(ptBlad); });
    throw;
  }
  Postep().UstawStanPostepu(ptGotowe);
  return CardGoodsRowCount;
}
