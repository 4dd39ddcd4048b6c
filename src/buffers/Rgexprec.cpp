// The line records of the export file and the number rules they read their words with.
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "buffers/Rgexpbuf.h"
#include "runtime/Decimal.h"
#include "runtime/Text.h"

namespace rgexp {

namespace {

// isspace of the C locale: what atold and atol skip.
bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// 10^0 .. 10^27 are exact in the 64-bit mantissa of long double.
long double Pow10(int e) {
  static const long double* table = [] {
    static long double t[28];
    long double v = 1;
    for (long double& x : t) {
      x = v;
      v *= 10;
    }
    return t;
  }();
  return table[e];
}

}  // namespace

void ThrowFormatError() { throw Exception("Nieprawidłowy format pliku eksportowego"); }

namespace {
// Most words are a few plain digits: their value, without the full rule. False for anything else.
bool PlainDigits(std::string_view word, int& v) {
  if (word.empty() || word.size() > 9) return false;
  int whole = 0;
  for (char c : word) {
    if (!IsDigit(c)) return false;
    whole = whole * 10 + (c - '0');
  }
  v = whole;
  return true;
}
}  // namespace

int StrToInt(std::string_view word) {
  int v;
  if (PlainDigits(word, v)) return v;
  if (!txt::TryParseInt(word, v)) throw EConvertError("'" + std::string(word) + "' nie jest poprawną liczbą całkowitą");
  return v;
}

int StrToIntDef(std::string_view word, int d) {
  int v;
  return PlainDigits(word, v) ? v : txt::StrToIntDef(word, d);
}

namespace {
// The number as atold reads it; end gets where it ends, 0 when it has no digit.
long double ReadLD(std::string_view s, size_t& end) {
  // Most words are plain whole numbers of a few digits: exact as they are, as below.
  end = s.size();
  int small;
  if (PlainDigits(s, small)) return small;
  if (!s.empty() && s.size() <= 19) {
    uint64_t whole = 0;
    size_t k = 0;
    while (k < s.size() && IsDigit(s[k])) whole = whole * 10 + unsigned(s[k++] - '0');
    if (k == s.size()) return static_cast<long double>(whole);
  }
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && IsCSpace(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Up to 19 significant digits are kept exactly; later ones only move the decimal exponent.
  uint64_t mantissa = 0;
  int significant = 0;
  long exp10 = 0;
  bool digits = false;
  for (; i < n && IsDigit(s[i]); ++i) {
    digits = true;
    if (significant < 19) {
      if (mantissa != 0 || s[i] != '0') {
        mantissa = mantissa * 10 + unsigned(s[i] - '0');
        ++significant;
      }
    } else if (exp10 < 100000) {
      ++exp10;
    }
  }
  if (i < n && s[i] == '.') {
    for (++i; i < n && IsDigit(s[i]); ++i) {
      digits = true;
      if (significant < 19 && (mantissa != 0 || s[i] != '0')) {
        mantissa = mantissa * 10 + unsigned(s[i] - '0');
        ++significant;
        --exp10;
      } else if (significant < 19) {
        --exp10;  // a leading zero of the fraction
      }
    }
  }
  if (!digits) {
    end = 0;
    return 0;
  }
  // The exponent is taken only when digits follow the "e".
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    size_t k = i + 1;
    bool expNegative = false;
    if (k < n && (s[k] == '+' || s[k] == '-')) expNegative = s[k++] == '-';
    if (k < n && IsDigit(s[k])) {
      long e = 0;
      for (; k < n && IsDigit(s[k]); ++k)
        if (e < 100000) e = e * 10 + (s[k] - '0');
      exp10 += expNegative ? -e : e;
      i = k;
    }
  }
  end = i;
  if (mantissa == 0) return 0;
  long double v = static_cast<long double>(mantissa);
  for (; exp10 > 27 && v <= LDBL_MAX; exp10 -= 27) v *= Pow10(27);
  for (; exp10 < -27 && v != 0; exp10 += 27) v /= Pow10(27);
  if (exp10 > 27) exp10 = 27;  // already past the range
  if (exp10 < -27) exp10 = -27;
  v = exp10 >= 0 ? v * Pow10(int(exp10)) : v / Pow10(int(-exp10));
  if (!(v <= LDBL_MAX)) v = LDBL_MAX;
  if (v == 0) return 0;
  return negative ? -v : v;
}

}  // namespace

long double AtoLD(std::string_view s) {
  size_t end;
  return ReadLD(s, end);
}

bool AtoLDWhole(std::string_view s, long double& value) {
  size_t end;
  const long double v = ReadLD(s, end);
  if (end == 0) return false;
  while (end < s.size() && IsCSpace(s[end])) ++end;
  if (end != s.size()) return false;
  value = v;
  return true;
}

int AtoL(std::string_view s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && IsCSpace(s[i])) ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int64_t v = 0;
  for (; i < n && IsDigit(s[i]); ++i)
    if (v <= int64_t(INT_MAX) + 1) v = v * 10 + (s[i] - '0');
  if (negative) v = -v;
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int TruncToInt(long double v) {
  if (!(v < 2147483648.0L)) return INT_MAX;
  if (!(v > -2147483649.0L)) return INT_MIN;
  return static_cast<int>(v);
}

bool Bool(char c) {
  if (c == 'T' || c == 't') return true;
  if (c == 'F' || c == 'f') return false;
  ThrowFormatError();
}

bool Flag(std::string_view word) {
  if (word.empty()) throw ERangeError("Błąd sprawdzania zakresu");
  return Bool(word[0]);
}

}  // namespace rgexp

using rgexp::AtoLD;
using rgexp::Flag;
using rgexp::StrToInt;
using rgexp::StrToIntDef;

// ---- goods ----------------------------------------------------------------------------------

void RGTowRec::Clear() {
  plu = 0;
  koldod = 0;
  kod.clear();
  nazwa.clear();
  cena = cena_hurt = cena_noc = cena_dod = 0;
  stawka = 0;
  stawka_prec = 0;
  jedn = 0;
  czy_wazony = false;
  precyzja = 0;
  wagowo_ilosciowy = false;
  opakowanie = false;
  cena_otwarta = true;
  kod_opakowania.assign(1, '0');  // (= "0" draws a false -Wrestrict from GCC 12)
  plu_opakowania = 0;
  nr_asort = 0;
  status = stNIC;
  opis1.clear();
  opis2.clear();
  opis3.clear();
  opis4.clear();
  fd_dod_rabat_tow = 0;
  nazwa_pelna.clear();
  ile_jedn = 0;
  nr_buf = -1;
  plu_rec.clear();
  tr_ok = false;
  flag = false;
  add_rec = false;
  org_barcode.clear();
  org_status = stNIC;
  fd_from_ecr = false;
  fd_tow_z_kontr = false;
}

namespace {

// The number rules with the commonest words of a goods line taken here, without a call: a
// line has a dozen numbers and flags.
inline int Int(std::string_view word) {
  int v;
  return rgexp::PlainDigits(word, v) ? v : StrToInt(word);
}
inline long double Amount(std::string_view word) {
  int v;
  if (rgexp::PlainDigits(word, v)) return v;
  return word.empty() ? 0 : AtoLD(word);
}
inline bool Letter(std::string_view word) {
  if (!word.empty() && (word[0] == 'F' || word[0] == 'f')) return false;
  if (!word.empty() && (word[0] == 'T' || word[0] == 't')) return true;
  return Flag(word);
}

// An empty word into an empty field, as most of the tail is, needs no call.
inline void Set(std::string& field, std::string_view word) {
  if (!word.empty() || !field.empty()) field.assign(word);
}
struct SetString {
  void operator()(std::string& field, std::string_view word) const { Set(field, word); }
};

// The words a goods line is read from: its first ones, and "" for any the line lacks, which is
// each optional field's default.
constexpr int kGoodsWords = 33;

// One reading for the words of either splitter, into a record or a row of the buffer: a word is
// taken as a view and kept only by the field that keeps it, through set. count is the number of
// words of the line. The record or row holds its defaults.
template <typename Row, typename SetText>
void ReadGoods(Row& r, const std::string_view* word, int count, SetText set) {
  r.plu = Int(word[1]);
  r.koldod = Int(word[2]);
  set(r.kod, word[3]);
  set(r.nazwa, word[4]);
  r.cena = Amount(word[5]);
  r.cena_hurt = Amount(word[6]);
  r.cena_noc = Amount(word[7]);
  r.cena_dod = Amount(word[8]);
  r.stawka = Int(word[9]);
  r.jedn = Int(word[10]);
  r.czy_wazony = Letter(word[11]);
  r.precyzja = Int(word[12]);
  r.wagowo_ilosciowy = Letter(word[13]);
  r.opakowanie = Letter(word[14]);
  r.cena_otwarta = Letter(word[15]);
  set(r.kod_opakowania, word[16]);
  if (!word[17].empty()) r.plu_opakowania = Int(word[17]);
  r.nr_asort = Int(word[18]);
  const std::string_view st = word[19];
  if (st == "DOD")
    r.status = stDOD;
  else if (st == "AKT")
    r.status = stAKT;
  else if (st == "CEN")
    r.status = stCEN;
  else if (st == "USU")
    r.status = stUSU;
  else
    rgexp::ThrowFormatError();
  r.org_barcode = r.kod;
  r.org_status = r.status;

  // The optional tail: a word the line lacks reads as "", and "" reads as each field's default.
  set(r.opis1, word[20]);
  set(r.opis2, word[21]);
  set(r.PKWiU, word[22]);
  set(r.SWW, word[23]);
  r.TerminW = rgexp::AtoL(word[24]);
  r.poziom_cen = StrToIntDef(word[25], -1);
  r.ile_w_kodzie = StrToIntDef(word[26], 1000);
  // Price level. Level 2 takes cena_dod and level 3 cena_noc here, the other way round from
  // CenaAkt; each keeps the assignment the host expects of it.
  if (r.poziom_cen == 1)
    r.cena = r.cena_hurt;
  else if (r.poziom_cen == 2)
    r.cena = r.cena_dod;
  else if (r.poziom_cen == 3)
    r.cena = r.cena_noc;
  // One code standing for another quantity than one unit scales all four prices.
  if (r.ile_w_kodzie != 1000) {
    const long double f = r.ile_w_kodzie * 0.001L;
    r.cena = TxfTools(r.cena * f).Round(0);
    r.cena_hurt = TxfTools(r.cena_hurt * f).Round(0);
    r.cena_noc = TxfTools(r.cena_noc * f).Round(0);
    r.cena_dod = TxfTools(r.cena_dod * f).Round(0);
  }
  set(r.opis3, word[27]);
  set(r.opis4, word[28]);
  r.fd_dod_rabat_tow = Amount(word[29]);
  if (count >= 31) {
    r.stawka_prec = StrToIntDef(word[30], 0);
  } else {
    const long long p = r.stawka < 0 ? -1 : 100LL * r.stawka;
    if (p > INT_MAX) rgexp::ThrowFormatError();  // no rate of the host comes near
    r.stawka_prec = static_cast<int>(p);
  }
  set(r.nazwa_pelna, word[31]);
  r.ile_jedn = rgexp::TruncToInt(Amount(word[32]));
}

}  // namespace

void RGTowRec::FromLine(std::string_view line) {
  TZVWordViews words;
  words.Parse(line);
  FromLine(words);
}

void RGTowRec::FromLine(TZVWords& words) {
  std::string_view word[kGoodsWords];
  for (int k = 1; k < kGoodsWords; ++k) word[k] = words.GetWord(k);
  Clear();
  ReadGoods(*this, word, words.Count(), SetString());
}

void RGTowRec::FromLine(TZVWordViews& words) {
  Clear();
  ReadGoods(*this, words.Padded(kGoodsWords), words.Count(), SetString());
}

RGTowRec::RGTowRec(TZVWordViews& words) : RGTowRec() {
  ReadGoods(*this, words.Padded(kGoodsWords), words.Count(), SetString());
}

long double RGTowRec::CenaAkt(int level) const {
  switch (level) {
    case 1:
      return cena_hurt;
    case 2:
      return cena_noc;
    case 3:
      return cena_dod;
    default:
      return cena;
  }
}

// ---- goods rows of the export buffer -------------------------------------------------------

void RGExpBuf::AppendGoodsLine(TZVWordViews& words) {
  // Read in place; a line that fails takes its row back. Its texts stay in the pool until the
  // reading that failed is taken back.
  GoodsStored& row = GoodsTable.emplace_back();
  try {
    ReadGoods(row, words.Padded(kGoodsWords), words.Count(),
              [this](TextPool::Ref& field, std::string_view word) { field = GoodsTexts.Add(word); });
  } catch (...) {
    GoodsTable.pop_back();
    throw;
  }
}

// ---- customers ------------------------------------------------------------------------------

void RGKontrRec::Clear() {
  KontrId = 0;
  Nazwa.clear();
  Skrot.clear();
  Ulica.clear();
  Kod.clear();
  Miasto.clear();
  Telefon.clear();
  NIP.clear();
  KodKarty.clear();
  KartaAktywna = false;
  PoziomRabatu = 0;
  IloscPunktow = 0;
  NrBuf = -1;
}

void RGKontrRec::FromLine(std::string_view line) {
  TZVWordViews w;
  w.Parse(line);
  FromLine(w);
}

void RGKontrRec::FromLine(TZVWordViews& w) {
  Clear();
  KontrId = StrToInt(w.GetWord(1));
  Nazwa.assign(w.GetWord(2));
  Skrot.assign(w.GetWord(3));
  Ulica.assign(w.GetWord(4));
  Kod.assign(w.GetWord(5));
  Miasto.assign(w.GetWord(6));
  Telefon.assign(w.GetWord(7));
  NIP.assign(w.GetWord(8));
  KodKarty.assign(w.GetWord(9));
  // A date that is no 17-digit moment gives the empty date, never the previous customer's.
  TermWaznKarty = TdtTools();
  TermWaznKarty.FromString(w.GetWord(10), 13);
  KartaAktywna = Flag(w.GetWord(11));
  RabatOdbiorcy = AtoLD(w.GetWord(12));
  PoziomRabatu = StrToInt(w.GetWord(13));
  if (!w.MissingWord) IloscPunktow = StrToIntDef(w.GetWord(14), 0);
}

// ---- assortments ----------------------------------------------------------------------------

void RGAsort::Clear() {
  as_asno = 0;
  as_name.clear();
}

void RGAsort::FromLine(std::string_view line) {
  TZVWordViews w;
  w.Parse(line);
  FromLine(w);
}

void RGAsort::FromLine(TZVWordViews& w) {
  Clear();
  as_asno = StrToInt(w.GetWord(1));
  as_name.assign(w.GetWord(2));
}

// ---- cashiers and currencies ----------------------------------------------------------------

namespace {

// Any failure of the run-time becomes a plain exception with the getter's own message.
template <typename F>
auto Reading(const char* message, F f) -> decltype(f()) {
  try {
    return f();
  } catch (const Exception&) {
    throw Exception(message);
  }
}

}  // namespace

RGKasjer::RGKasjer(const std::string& line) {
  words_.Separator.assign(1, ';');  // as kod_opakowania in Clear
  words_.Parse(line);
}

RGKasjer::RGKasjer(int numer, const std::string& nazwisko, int poziom, const std::string& identyfikator,
                   const std::string& kodKarty)
    : RGKasjer(txt::IntToStr(numer) + ";" + nazwisko + ";" + txt::IntToStr(poziom) + ";" + identyfikator + ";" +
               kodKarty) {}

int RGKasjer::GetNumer() {
  return Reading("Błąd odczytu numeru kasjera", [&] { return StrToInt(words_.GetWord(0)); });
}
std::string RGKasjer::GetNazwisko() {
  return Reading("Błąd odczytu nazwiska kasjera", [&] { return words_.GetWord(1); });
}
int RGKasjer::GetPoziomUprawnien() {
  return Reading("Błąd odczytu poziomu uprawnień kasjera", [&] { return StrToInt(words_.GetWord(2)); });
}
std::string RGKasjer::GetIdentyfikator() {
  return Reading("Błąd odczytu identyfikatora kasjera", [&] { return words_.GetWord(3); });
}
std::string RGKasjer::GetKodKarty() {
  return Reading("Błąd odczytu kodu karty kasjera", [&] { return words_.GetWord(4); });
}

RGWaluta::RGWaluta(const std::string& line) {
  words_.Separator.assign(1, ';');
  words_.Parse(line);
}

std::string RGWaluta::GetKod() {
  return Reading("Błąd odczytu kodu waluty", [&] { return words_.GetWord(0); });
}
std::string RGWaluta::GetNazwa() {
  return Reading("Błąd odczytu nazwy waluty", [&] { return words_.GetWord(1); });
}
int RGWaluta::GetKurs() {
  return Reading("Błąd odczytu kursu waluty", [&] { return StrToInt(words_.GetWord(2)); });
}
bool RGWaluta::GetCzyDomyslna() {
  return Reading("Błąd odczytu statusu \"domyślna\" waluty", [&] { return words_.GetWord(3) == "T"; });
}
bool RGWaluta::GetCzyMoznaWydawacReszte() {
  return Reading("Błąd odczytu statusu \"czy można wydawać resztę\" waluty", [&] { return words_.GetWord(4) == "T"; });
}
