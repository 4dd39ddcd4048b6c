// The line records of the host's export file: every field of every kind of line, the optional
// tails, the price levels and scaling, the number rules and the format errors.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <iterator>
#include <map>

#include "buffers/Rgexpbuf.h"
#include "runtime/Decimal.h"

namespace {

using Fields = std::map<std::string, std::string>;

// Prints six decimals and then strips the padding, so 99.5 becomes "99.500000" and then "99.5",
// while 350 first shrinks to "350." and loses its point in a second step. The zeros of a whole
// number survive because the loop stops at the point: 1000 stays "1000". A difference smaller than
// the sixth decimal does not show in a dump.
std::string Num(long double v) {
  std::string s = FormatFixed(v, 6);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
std::string B(bool b) { return b ? "T" : "F"; }

// Turns the record into name and text pairs, so one comparison covers all the listed fields and a
// failure prints them by name. A field left out here is checked by none of the tests that compare
// dumps, so a new field of the record needs an entry here and in kBaseFields.
Fields Dump(const RGTowRec& r) {
  return {{"plu", std::to_string(r.plu)},
          {"koldod", std::to_string(r.koldod)},
          {"kod", r.kod},
          {"nazwa", r.nazwa},
          {"cena", Num(r.cena)},
          {"cena_hurt", Num(r.cena_hurt)},
          {"cena_noc", Num(r.cena_noc)},
          {"cena_dod", Num(r.cena_dod)},
          {"stawka", std::to_string(r.stawka)},
          {"stawka_prec", std::to_string(r.stawka_prec)},
          {"jedn", std::to_string(r.jedn)},
          {"czy_wazony", B(r.czy_wazony)},
          {"precyzja", std::to_string(r.precyzja)},
          {"wagowo_ilosciowy", B(r.wagowo_ilosciowy)},
          {"opakowanie", B(r.opakowanie)},
          {"cena_otwarta", B(r.cena_otwarta)},
          {"kod_opakowania", r.kod_opakowania},
          {"plu_opakowania", std::to_string(r.plu_opakowania)},
          {"nr_asort", std::to_string(r.nr_asort)},
          {"status", std::to_string(r.status)},
          {"opis1", r.opis1},
          {"opis2", r.opis2},
          {"opis3", r.opis3},
          {"opis4", r.opis4},
          {"PKWiU", r.PKWiU},
          {"SWW", r.SWW},
          {"TerminW", std::to_string(r.TerminW)},
          {"poziom_cen", std::to_string(r.poziom_cen)},
          {"ile_w_kodzie", std::to_string(r.ile_w_kodzie)},
          {"fd_dod_rabat_tow", Num(r.fd_dod_rabat_tow)},
          {"nazwa_pelna", r.nazwa_pelna},
          {"ile_jedn", std::to_string(r.ile_jedn)},
          {"nr_buf", std::to_string(r.nr_buf)},
          {"plu_rec", r.plu_rec},
          {"tr_ok", B(r.tr_ok)},
          {"flag", B(r.flag)},
          {"add_rec", B(r.add_rec)},
          {"org_barcode", r.org_barcode},
          {"org_status", std::to_string(r.org_status)},
          {"fd_nr_src_buf", std::to_string(r.fd_nr_src_buf)},
          {"fd_from_ecr", B(r.fd_from_ecr)},
          {"fd_tow_z_kontr", B(r.fd_tow_z_kontr)}};
}

// The record of the 20-word line below: every required field and every default of the tail.
const std::string kBase = "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD";
// Some values come from no word of their own. stawka_prec is computed from the rate, 23 * 100 =
// 2300, and org_barcode and org_status repeat the code and the status. The empty 18th word gives
// plu_opakowania 0. The absent tail gives level -1 and scale 1000, which leave the prices as they
// were read.
const Fields kBaseFields = {{"plu", "12"},
                            {"koldod", "0"},
                            {"kod", "123"},
                            {"nazwa", "Mleko"},
                            {"cena", "350"},
                            {"cena_hurt", "300"},
                            {"cena_noc", "320"},
                            {"cena_dod", "310"},
                            {"stawka", "23"},
                            {"stawka_prec", "2300"},
                            {"jedn", "1"},
                            {"czy_wazony", "F"},
                            {"precyzja", "0"},
                            {"wagowo_ilosciowy", "F"},
                            {"opakowanie", "F"},
                            {"cena_otwarta", "T"},
                            {"kod_opakowania", "0"},
                            {"plu_opakowania", "0"},
                            {"nr_asort", "3"},
                            {"status", "0"},
                            {"opis1", ""},
                            {"opis2", ""},
                            {"opis3", ""},
                            {"opis4", ""},
                            {"PKWiU", ""},
                            {"SWW", ""},
                            {"TerminW", "0"},
                            {"poziom_cen", "-1"},
                            {"ile_w_kodzie", "1000"},
                            {"fd_dod_rabat_tow", "0"},
                            {"nazwa_pelna", ""},
                            {"ile_jedn", "0"},
                            {"nr_buf", "-1"},
                            {"plu_rec", ""},
                            {"tr_ok", "F"},
                            {"flag", "F"},
                            {"add_rec", "F"},
                            {"org_barcode", "123"},
                            {"org_status", "0"},
                            {"fd_nr_src_buf", "0"},
                            {"fd_from_ecr", "F"},
                            {"fd_tow_z_kontr", "F"}};

// One accepted line and what it changes. The name also becomes part of the test's name, so it has
// to be unique within its table and made of letters, digits and underscores.
struct GoodsCase {
  const char* name;
  std::string line;
  Fields changed;  // fields that differ from kBaseFields
};

// The tail has to begin with a separator, or its first word would merge with the status "DOD". In
// ";;;;;0;1" the first four words are empty, the fifth, 0, is TerminW and the sixth, 1, is
// poziom_cen.
std::string Base(const std::string& tail) { return kBase + tail; }

const GoodsCase kGoodsCases[] = {
    {"Base", kBase, {}},
    {"TrailingSeparatorAddsNoWord", kBase + ";", {}},
    {"OneDescriptionOnly", Base(";Opis 1"), {{"opis1", "Opis 1"}}},
    {"TailUpToTheTermOfKeeping",
     Base(";o1;o2;10.51.11.0;SWW1;14"),
     {{"opis1", "o1"}, {"opis2", "o2"}, {"PKWiU", "10.51.11.0"}, {"SWW", "SWW1"}, {"TerminW", "14"}}},
    {"PriceLevel1TakesWholesale", Base(";;;;;0;1"), {{"cena", "300"}, {"poziom_cen", "1"}}},
    {"PriceLevel2TakesCenaDod", Base(";;;;;0;2"), {{"cena", "310"}, {"poziom_cen", "2"}}},
    {"PriceLevel3TakesCenaNoc", Base(";;;;;0;3"), {{"cena", "320"}, {"poziom_cen", "3"}}},
    {"PriceLevel4LeavesThePrice", Base(";;;;;0;4"), {{"poziom_cen", "4"}}},
    {"PriceLevelNoNumberIsAbsent", Base(";;;;;0;x"), {}},
    {"HalfAUnitHalvesEveryPrice",
     Base(";;;;;0;-1;500"),
     {{"ile_w_kodzie", "500"}, {"cena", "175"}, {"cena_hurt", "150"}, {"cena_noc", "160"}, {"cena_dod", "155"}}},
    {"LevelFirstThenScaling",
     Base(";;;;;0;2;2000"),
     {{"poziom_cen", "2"},
      {"ile_w_kodzie", "2000"},
      {"cena", "620"},
      {"cena_hurt", "600"},
      {"cena_noc", "640"},
      {"cena_dod", "620"}}},
    {"ScalingRoundsHalfAwayFromZero",
     "PLU;1;0;9;X;35;1;3;-5;23;1;F;0;F;F;T;0;;3;DOD;;;;;0;-1;500",
     {{"plu", "1"},
      {"kod", "9"},
      {"nazwa", "X"},
      {"org_barcode", "9"},
      {"ile_w_kodzie", "500"},
      {"cena", "18"},
      {"cena_hurt", "1"},
      {"cena_noc", "2"},
      {"cena_dod", "-3"}}},
    {"ScalingByZeroClearsThePrices",
     Base(";;;;;0;-1;0"),
     {{"ile_w_kodzie", "0"}, {"cena", "0"}, {"cena_hurt", "0"}, {"cena_noc", "0"}, {"cena_dod", "0"}}},
    {"EmptyScaleIsOneUnit", Base(";;;;;0;-1;"), {}},
    {"ThirtyWordsKeepTheComputedRate",
     Base(";a;b;P;S;1;-1;1000;c;d;7.5"),
     {{"opis1", "a"},
      {"opis2", "b"},
      {"PKWiU", "P"},
      {"SWW", "S"},
      {"TerminW", "1"},
      {"opis3", "c"},
      {"opis4", "d"},
      {"fd_dod_rabat_tow", "7.5"}}},
    {"OneTrailingSeparatorIsNoPreciseRate",
     Base(";a;b;P;S;1;-1;1000;c;d;7.5;"),
     {{"opis1", "a"},
      {"opis2", "b"},
      {"PKWiU", "P"},
      {"SWW", "S"},
      {"TerminW", "1"},
      {"opis3", "c"},
      {"opis4", "d"},
      {"fd_dod_rabat_tow", "7.5"}}},
    {"EmptyPreciseRateIsZero",
     Base(";a;b;P;S;1;-1;1000;c;d;7.5;;"),
     {{"opis1", "a"},
      {"opis2", "b"},
      {"PKWiU", "P"},
      {"SWW", "S"},
      {"TerminW", "1"},
      {"opis3", "c"},
      {"opis4", "d"},
      {"fd_dod_rabat_tow", "7.5"},
      {"stawka_prec", "0"}}},
    {"EveryOptionalWord",
     Base(";a;b;P;S;30;-1;1000;c;d;2.5;2250;Mleko pełne 3,2% 1 l;12.9"),
     {{"opis1", "a"},
      {"opis2", "b"},
      {"PKWiU", "P"},
      {"SWW", "S"},
      {"TerminW", "30"},
      {"opis3", "c"},
      {"opis4", "d"},
      {"fd_dod_rabat_tow", "2.5"},
      {"stawka_prec", "2250"},
      {"nazwa_pelna", "Mleko pełne 3,2% 1 l"},
      {"ile_jedn", "12"}}},
    {"UnitsTruncateTowardZero", Base(";;;;;;;;;;;0;;-3.7"), {{"stawka_prec", "0"}, {"ile_jedn", "-3"}}},
    {"PreciseRateNoNumberIsZero", Base(";;;;;;;;;;;x"), {{"stawka_prec", "0"}}},
    {"ExemptRate",
     "PLU;12;0;123;Mleko;350;300;320;310;-1;1;F;0;F;F;T;0;;3;DOD",
     {{"stawka", "-1"}, {"stawka_prec", "-1"}}},
    {"TermOfKeepingReadsItsLeadingNumber", Base(";;;;;14 dni"), {{"TerminW", "14"}}},
    {"StatusAkt", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;AKT", {{"status", "1"}, {"org_status", "1"}}},
    {"StatusCen", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;CEN", {{"status", "2"}, {"org_status", "2"}}},
    {"StatusUsu", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;USU", {{"status", "3"}, {"org_status", "3"}}},
    {"FlagsByTheirFirstLetter",
     "PLU;12;0;123;Mleko;350;300;320;310;23;1;tak;3;True;t;false;0;;3;DOD",
     {{"czy_wazony", "T"}, {"precyzja", "3"}, {"wagowo_ilosciowy", "T"}, {"opakowanie", "T"}, {"cena_otwarta", "F"}}},
    {"PackageCodeAndPlu",
     "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;5900000000017;77;3;DOD",
     {{"kod_opakowania", "5900000000017"}, {"plu_opakowania", "77"}}},
    {"EmptyPackageCode", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;;;3;DOD", {{"kod_opakowania", ""}}},
    {"PricesReadTheirLeadingNumber",
     "PLU;12;7;123;Mąka żytnia;12,50;abc; 99.5x;1e3;23;1;F;0;F;F;T;0;;3;DOD",
     {{"koldod", "7"},
      {"nazwa", "Mąka żytnia"},
      {"cena", "12"},
      {"cena_hurt", "0"},
      {"cena_noc", "99.5"},
      {"cena_dod", "1000"}}},
    {"NoHexNoInfinityNoNan",
     "PLU;12;0;123;Mleko;0x1A;inf;nan;-infinity;23;1;F;0;F;F;T;0;;3;DOD",
     {{"cena", "0"}, {"cena_hurt", "0"}, {"cena_noc", "0"}, {"cena_dod", "0"}}},
    {"IntegersMayHaveASignAndBlanks",
     "PLU;+12;-4;123;Mleko;350;300;320;310; 23 ;1;F;0;F;F;T;0;;3;DOD",
     {{"koldod", "-4"}}},
};

// GoogleTest finds this overload by the argument's type and uses it to show the parameter, so a
// failure names the case instead of printing the raw contents of the struct.
void PrintTo(const GoodsCase& c, std::ostream* os) { *os << c.name; }

class GoodsLine : public ::testing::TestWithParam<GoodsCase> {};

// Each case is parsed twice, from the raw string and from words split beforehand, and both results
// are held against the same expectation. The two overloads of FromLine therefore cannot drift
// apart unnoticed.
TEST_P(GoodsLine, GivesEveryField) {
  const GoodsCase& c = GetParam();
  Fields expected = kBaseFields;
  for (const auto& [k, v] : c.changed) {
    // A mistyped field name stops the case here and is printed. Without this check operator[]
    // would quietly add a new entry, and the failure would appear only as a puzzling difference
    // between two long maps.
    ASSERT_TRUE(expected.count(k)) << k;
    expected[k] = v;
  }
  RGTowRec r;
  r.FromLine(c.line);
  EXPECT_EQ(Dump(r), expected);
  // The same line split by the caller gives the same record.
  TZVWords w;
  // The separator is set before Parse so that the split runs on semicolons, as in the export file.
  w.Separator = ";";
  w.Parse(c.line);
  // A second, fresh record, so that a field the word overload fails to set cannot be hidden by the
  // value the first parse left behind.
  RGTowRec s;
  s.FromLine(w);
  EXPECT_EQ(Dump(s), expected);
}

// The lambda replaces the default numeric suffix with the case name, so a single line can be
// picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Lines, GoodsLine, ::testing::ValuesIn(kGoodsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The three kinds stand for exception types: Convert for EConvertError, Range for ERangeError, and
// Format for an Exception that is neither of them.
enum class Err { Format, Convert, Range };

// Shared by the goods and the customer tables, whose lines fail with the same three kinds of
// error.
struct BadCase {
  const char* name;
  std::string line;
  Err error;
  std::string message;  // "" when only the kind matters
};

// Compared with the whole message, so the text has to match letter for letter, Polish characters
// included.
const std::string kFormat = "Nieprawidłowy format pliku eksportowego";

// The kind depends on the word that fails: a bad integer gives Convert, an empty flag gives Range,
// and an unknown flag letter or status gives Format. "PLU;12" also lacks its flags and status, yet
// the missing number is what gets reported. The rate 30000000 fits in 32 bits, but its
// hundredfold, 3000000000, does not, and that is a Format error. The NUL is appended as a
// character, because a plain literal would end the string at that point.
const BadCase kBadGoods[] = {
    {"StatusInSmallLetters", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;dod", Err::Format, kFormat},
    {"UnknownStatus", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DEL", Err::Format, kFormat},
    {"NoStatus", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3", Err::Format, kFormat},
    {"FlagN", "PLU;12;0;123;Mleko;350;300;320;310;23;1;N;0;F;F;T;0;;3;DOD", Err::Format, kFormat},
    {"EmptyFlag", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;;T;0;;3;DOD", Err::Range, ""},
    {"PluNoNumber", "PLU;abc;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert,
     "'abc' nie jest poprawną liczbą całkowitą"},
    {"PluEmpty", "PLU;;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PluWithTrailingLetters", "PLU;12ab;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PluHex", "PLU;0x1A;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PluPascalHex", "PLU;$1A;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PluFraction", "PLU;1.0;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PluPast32Bits", "PLU;2147483648;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"RateNoNumber", "PLU;12;0;123;Mleko;350;300;320;310;zw;1;F;0;F;F;T;0;;3;DOD", Err::Convert, ""},
    {"PackagePluNoNumber", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;x;3;DOD", Err::Convert, ""},
    {"AssortmentEmpty", "PLU;12;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;;DOD", Err::Convert, ""},
    {"TooShort", "PLU;12", Err::Convert, ""},
    {"TagOnly", "PLU", Err::Convert, ""},
    {"PreciseRatePast32Bits", "PLU;12;0;123;Mleko;350;300;320;310;30000000;1;F;0;F;F;T;0;;3;DOD", Err::Format, kFormat},
    {"NulInANumber", std::string("PLU;1") + '\0' + "2;0;123;Mleko;350;300;320;310;23;1;F;0;F;F;T;0;;3;DOD",
     Err::Convert, ""},
};

// Runs f and sorts what it throws into one of the three kinds. The handler for the general
// Exception has to stay last, since ahead of the others it would also take the types derived from
// it. An exception of an unrelated type is not caught here and fails the calling test.
void ExpectError(const std::function<void()>& f, Err kind, const std::string& message) {
  try {
    f();
    // Reached only when f returns normally. ADD_FAILURE records the failure without throwing, so
    // none of the handlers below sees it.
    ADD_FAILURE() << "no error";
  } catch (const ERangeError& e) {
    // Only the kind is compared for a range error; a message given by the caller is not looked at
    // in this branch.
    EXPECT_EQ(kind, Err::Range) << e.what();
  } catch (const EConvertError& e) {
    EXPECT_EQ(kind, Err::Convert) << e.what();
    if (!message.empty()) {
      EXPECT_EQ(e.Message(), message);
    }
  } catch (const Exception& e) {
    EXPECT_EQ(kind, Err::Format) << e.what();
    // Guards against a conversion error that carries the class name EConvertError but not its C++
    // type: it would land in this handler and could otherwise pass for a format error.
    EXPECT_FALSE(e.IsClass("EConvertError"));
    if (!message.empty()) {
      EXPECT_EQ(e.Message(), message);
    }
  }
}

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadGoodsLine : public ::testing::TestWithParam<BadCase> {};

// Only the error is checked. What the record holds after a failed parse is left open, so no caller
// should rely on it.
TEST_P(BadGoodsLine, RaisesItsError) {
  RGTowRec r;
  // The lambda postpones the parse until ExpectError is inside its try block; a direct call would
  // throw before the helper had started.
  ExpectError([&] { r.FromLine(GetParam().line); }, GetParam().error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadGoodsLine, ::testing::ValuesIn(kBadGoods),
                         [](const auto& info) { return std::string(info.param.name); });

// A full line cut after each word of its tail, through both splitters: the words it keeps give
// their fields, and every field of a word it lost has its default.
TEST(GoodsRecord, ALineCutAnywhereInItsTailKeepsTheWordsItHas) {
  // The rows follow the order of the words in the line, from the 21st to the 33rd, and must keep
  // it. The level 0 and the scale 1000 are chosen because they leave the prices alone, so each
  // added word changes its own field only. The rate 2250 differs from the computed 2300, which
  // shows whether the word was really used.
  const struct {
    const char* word;
    const char* field;
    const char* value;
  } tail[] = {{"a", "opis1", "a"},          {"b", "opis2", "b"},       {"P", "PKWiU", "P"},
              {"S", "SWW", "S"},            {"30", "TerminW", "30"},   {"0", "poziom_cen", "0"},
              {"1000", "ile_w_kodzie", "1000"}, {"c", "opis3", "c"}, {"d", "opis4", "d"},
              {"2.5", "fd_dod_rabat_tow", "2.5"}, {"2250", "stawka_prec", "2250"},
              {"Pełna nazwa", "nazwa_pelna", "Pełna nazwa"}, {"12.9", "ile_jedn", "12"}};
  // The upper bound is included: 0 tests the bare line of 20 words and 13 the full line of 33,
  // fourteen lengths in all.
  for (size_t kept = 0; kept <= std::size(tail); ++kept) {
    std::string line = kBase;
    Fields expected = kBaseFields;
    for (size_t k = 0; k < kept; ++k) {
      // The separator goes in front of the word, so a cut line ends with a word and not with a
      // trailing separator, which has cases of its own in kGoodsCases.
      line += std::string(";") + tail[k].word;
      expected[tail[k].field] = tail[k].value;
    }
    RGTowRec r;
    r.FromLine(line);
    EXPECT_EQ(Dump(r), expected) << kept;
    TZVWords w;
    w.Separator = ";";
    w.Parse(line);
    RGTowRec s;
    s.FromLine(w);
    EXPECT_EQ(Dump(s), expected) << kept;
    // Checked after the record has read its words: the flag must be true for 0 to 12 kept words
    // and false only with all 13. A further optional word in the record would break the last pass
    // until it gets a row in the table.
    EXPECT_EQ(w.MissingWord, kept < std::size(tail)) << kept;
  }
}

// The first line fills the whole tail and changes the prices as well: level 2 takes 310 and scale
// 500 halves it to 155. The second parse into the same record must bring back 350 and every
// default.
TEST(GoodsRecord, NothingOfOneLineSurvivesIntoTheNext) {
  RGTowRec r;
  r.FromLine(Base(";a;b;P;S;30;2;500;c;d;2.5;2250;Pełna;12"));
  // The next fields come from no word of the line, so they are set by hand to show which of them
  // FromLine resets: nr_buf returns to -1, tr_ok to false and plu_rec to an empty text.
  r.nr_buf = 5;
  r.tr_ok = true;
  r.plu_rec = "x";
  r.fd_nr_src_buf = 9;  // not the record's: kept
  r.FromLine(kBase);
  Fields expected = kBaseFields;
  expected["fd_nr_src_buf"] = "9";
  EXPECT_EQ(Dump(r), expected);
}

// Clear alone does not give a blank record: it zeroes plu but leaves the six other fields set
// below. FromLine resets the first five by itself, as the test above shows, while fd_nr_src_buf
// survives both and belongs to the caller.
TEST(GoodsRecord, ClearKeepsWhatEveryLineSets) {
  RGTowRec r;
  // A newly constructed record already has the neutral level and scale, before any line has been
  // read.
  EXPECT_EQ(Dump(r)["poziom_cen"], "-1");
  EXPECT_EQ(Dump(r)["ile_w_kodzie"], "1000");
  r.PKWiU = "P";
  r.SWW = "S";
  r.TerminW = 3;
  r.poziom_cen = 2;
  r.ile_w_kodzie = 500;
  r.fd_nr_src_buf = 4;
  r.plu = 9;
  r.Clear();
  EXPECT_EQ(r.plu, 0);
  EXPECT_EQ(r.PKWiU, "P");
  EXPECT_EQ(r.SWW, "S");
  EXPECT_EQ(r.TerminW, 3);
  EXPECT_EQ(r.poziom_cen, 2);
  EXPECT_EQ(r.ile_w_kodzie, 500);
  EXPECT_EQ(r.fd_nr_src_buf, 4);
}

// The numbering differs from that of the level in the line. There 2 takes cena_dod and 3 takes
// cena_noc; here 2 gives cena_noc, 320, and 3 gives cena_dod, 310. The two mappings must not be
// merged. Levels 0 and 4 both give cena.
TEST(GoodsRecord, CenaAktHasItsOwnLevels) {
  RGTowRec r;
  r.FromLine(kBase);
  EXPECT_EQ(r.CenaAkt(0), 350);
  EXPECT_EQ(r.CenaAkt(1), 300);
  EXPECT_EQ(r.CenaAkt(2), 320);
  EXPECT_EQ(r.CenaAkt(3), 310);
  EXPECT_EQ(r.CenaAkt(4), 350);
}

// A letter outside the four is an error and not a false, so "N" or "0" in a flag rejects the line
// instead of silently switching the flag off. The NUL character is refused in the same way.
TEST(GoodsRecord, BoolKnowsFourLetters) {
  EXPECT_TRUE(RGTowRec::Bool('T'));
  EXPECT_TRUE(RGTowRec::Bool('t'));
  EXPECT_FALSE(RGTowRec::Bool('F'));
  EXPECT_FALSE(RGTowRec::Bool('f'));
  for (char c : {'N', 'n', '1', '0', 'Y', ' ', '\0'}) ExpectError([&] { RGTowRec::Bool(c); }, Err::Format, kFormat);
}

// ---- customers ----

Fields Dump(const RGKontrRec& r) {
  // The card date is compared as the 17 digits that ToString(13) gives, year down to milliseconds,
  // the same form in which the line carries it. The other fields follow the rules of the goods
  // dump.
  return {{"KontrId", std::to_string(r.KontrId)},
          {"Nazwa", r.Nazwa},
          {"Skrot", r.Skrot},
          {"Ulica", r.Ulica},
          {"Kod", r.Kod},
          {"Miasto", r.Miasto},
          {"Telefon", r.Telefon},
          {"NIP", r.NIP},
          {"KodKarty", r.KodKarty},
          {"TermWaznKarty", r.TermWaznKarty.ToString(13)},
          {"KartaAktywna", B(r.KartaAktywna)},
          {"PoziomRabatu", std::to_string(r.PoziomRabatu)},
          {"RabatOdbiorcy", Num(r.RabatOdbiorcy)},
          {"IloscPunktow", std::to_string(r.IloscPunktow)},
          {"NrBuf", std::to_string(r.NrBuf)}};
}

// The 13 words after the tag; each case puts KON or KONA in front and may add the points behind.
// The quotation marks are ordinary characters of the name and have to come through unchanged. The
// discount 5.5 stands before the discount level 2.
const std::string kCustomer =
    "7;Przedsiębiorstwo Handlowe \"Żuraw\";PH Żuraw;ul. Długa 5;90-001;Łódź;+48 42 123 45 67;7250012345;"
    "2000000000017;20271231235959000;T;5.5;2";
// The last two entries come from no word of kCustomer: without a points word IloscPunktow is 0,
// and NrBuf is -1.
const Fields kCustomerFields = {{"KontrId", "7"},
                                {"Nazwa",
                                 "Przedsię"
                                 "biorstwo Handlowe \"Żuraw\""},
                                {"Skrot", "PH Żuraw"},
                                {"Ulica", "ul. Długa 5"},
                                {"Kod", "90-001"},
                                {"Miasto",
                                 "Łó"
                                 "dź"},
                                {"Telefon", "+48 42 123 45 67"},
                                {"NIP", "7250012345"},
                                {"KodKarty", "2000000000017"},
                                {"TermWaznKarty", "20271231235959000"},
                                {"KartaAktywna", "T"},
                                {"PoziomRabatu", "2"},
                                {"RabatOdbiorcy", "5.5"},
                                {"IloscPunktow", "0"},
                                {"NrBuf", "-1"}};

struct CustomerCase {
  const char* name;
  std::string line;
  Fields changed;
};

// Points are lenient: a word that is no number leaves 0 and raises nothing, unlike the discount
// level. A date that is empty or has only its 8 day digits becomes 30 December 1899 at midnight,
// the zero of the date type, and not an error. The discount is read like a price, so "12,5" stops
// at the comma and gives 12.
const CustomerCase kCustomerCases[] = {
    {"KonWithoutPoints", "KON;" + kCustomer, {}},
    {"KonaWithoutPoints", "KONA;" + kCustomer, {}},
    {"Points", "KON;" + kCustomer + ";120", {{"IloscPunktow", "120"}}},
    {"PointsNoNumber", "KON;" + kCustomer + ";x", {}},
    {"WordsAfterThePointsAreIgnored", "KONA;" + kCustomer + ";15;zbędne", {{"IloscPunktow", "15"}}},
    {"EmptyDateIsTheEmptyDate",
     "KON;7;A;B;C;D;E;F;G;H;;f;12,5;0",
     {{"Nazwa", "A"},
      {"Skrot", "B"},
      {"Ulica", "C"},
      {"Kod", "D"},
      {"Miasto", "E"},
      {"Telefon", "F"},
      {"NIP", "G"},
      {"KodKarty", "H"},
      {"TermWaznKarty", "18991230000000000"},
      {"KartaAktywna", "F"},
      {"RabatOdbiorcy", "12"},
      {"PoziomRabatu", "0"}}},
    {"ShortDateIsTheEmptyDate",
     "KON;7;A;B;C;D;E;F;G;H;20271231;f;0;0",
     {{"Nazwa", "A"},
      {"Skrot", "B"},
      {"Ulica", "C"},
      {"Kod", "D"},
      {"Miasto", "E"},
      {"Telefon", "F"},
      {"NIP", "G"},
      {"KodKarty", "H"},
      {"TermWaznKarty", "18991230000000000"},
      {"KartaAktywna", "F"},
      {"RabatOdbiorcy", "0"},
      {"PoziomRabatu", "0"}}},
};

void PrintTo(const CustomerCase& c, std::ostream* os) { *os << c.name; }

class CustomerLine : public ::testing::TestWithParam<CustomerCase> {};

// Works like the goods test, with kCustomerFields as the baseline, but parses from the string
// only.
TEST_P(CustomerLine, GivesEveryField) {
  Fields expected = kCustomerFields;
  for (const auto& [k, v] : GetParam().changed) {
    ASSERT_TRUE(expected.count(k)) << k;
    expected[k] = v;
  }
  RGKontrRec r;
  r.FromLine(GetParam().line);
  EXPECT_EQ(Dump(r), expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, CustomerLine, ::testing::ValuesIn(kCustomerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The discount level is required: a line that ends before it fails with Convert, as does one with
// "II" in its place. The card flag follows the goods flags, Range when empty and Format for an
// unknown letter.
const BadCase kBadCustomers[] = {
    {"IdNoNumber", "KON;x;A;B;C;D;E;F;G;H;20271231235959000;T;0;0", Err::Convert, ""},
    {"EmptyCardFlag", "KON;1;A;B;C;D;E;F;G;H;20271231235959000;;0;0", Err::Range, ""},
    {"CardFlagN", "KON;1;A;B;C;D;E;F;G;H;20271231235959000;N;0;0", Err::Format, kFormat},
    {"NoDiscountLevel", "KON;1;A;B;C;D;E;F;G;H;20271231235959000;T;0", Err::Convert, ""},
    {"DiscountLevelNoNumber", "KONA;1;A;B;C;D;E;F;G;H;20271231235959000;T;0;II", Err::Convert, ""},
    {"TagOnly", "KON", Err::Convert, ""},
};

class BadCustomerLine : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadCustomerLine, RaisesItsError) {
  RGKontrRec r;
  ExpectError([&] { r.FromLine(GetParam().line); }, GetParam().error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(Lines, BadCustomerLine, ::testing::ValuesIn(kBadCustomers),
                         [](const auto& info) { return std::string(info.param.name); });

// A line with an empty date must not keep the card date of the line before it.
TEST(CustomerRecord, ADateIsNeverTakenFromThePreviousLine) {
  RGKontrRec r;
  r.FromLine("KON;" + kCustomer + ";5");
  // An ASSERT, because the rest of the test would prove nothing if the first line had not really
  // stored a date.
  ASSERT_EQ(r.TermWaznKarty.ToString(13), "20271231235959000");
  r.FromLine("KON;8;A;B;C;D;E;F;G;H;;T;0;0");
  EXPECT_EQ(r.TermWaznKarty.ToString(13), "18991230000000000");
  // The 5 points of the first line must go too, although the second line has no word for them.
  EXPECT_EQ(r.IloscPunktow, 0);
  EXPECT_EQ(r.KontrId, 8);
}

// ---- assortments, cashiers, currencies ----

TEST(AssortmentRecord, NumberAndName) {
  // One record is used throughout, so "ASS;5" also shows that a missing name clears "Nabiał"
  // instead of keeping it. Words after the name are ignored, and the number is required.
  RGAsort a;
  a.FromLine("ASS;3;Nabiał;zbędne");
  EXPECT_EQ(a.as_asno, 3);
  EXPECT_EQ(a.as_name, "Nabiał");
  a.FromLine("ASS;5");
  EXPECT_EQ(a.as_asno, 5);
  EXPECT_EQ(a.as_name, "");
  ExpectError([&] { a.FromLine("ASS;x;Nabiał"); }, Err::Convert, "");
  ExpectError([&] { a.FromLine("ASS;;Nabiał"); }, Err::Convert, "");
  ExpectError([&] { a.FromLine("ASS"); }, Err::Convert, "");
}

TEST(CashierRecord, AnswersFromItsWords) {
  // The line of a cashier has no tag: its first word is already the number.
  RGKasjer k("3;Nowak Zdzisław;2;K03;2900000000031");
  EXPECT_EQ(k.GetNumer(), 3);
  EXPECT_EQ(k.GetNazwisko(),
            "Nowak Zdzisł"
            "aw");
  EXPECT_EQ(k.GetPoziomUprawnien(), 2);
  EXPECT_EQ(k.GetIdentyfikator(), "K03");
  EXPECT_EQ(k.GetKodKarty(), "2900000000031");

  // The second constructor takes the values themselves, and the getters must answer just as they
  // do after a split line.
  RGKasjer m(14, "Wiśniewska", 1, "", "77");
  EXPECT_EQ(m.GetNumer(), 14);
  EXPECT_EQ(m.GetNazwisko(), "Wiśniewska");
  EXPECT_EQ(m.GetPoziomUprawnien(), 1);
  EXPECT_EQ(m.GetIdentyfikator(), "");
  EXPECT_EQ(m.GetKodKarty(), "77");

  // Construction accepts bad numbers; the error comes only when the getter for that number is
  // called. The other words stay readable, and missing ones give an empty text.
  RGKasjer bad("x;Nowak;admin");
  EXPECT_EQ(bad.GetNazwisko(), "Nowak");
  EXPECT_EQ(bad.GetKodKarty(), "");
  // Expecting Format means that the getter raises its own message as a general Exception; an
  // EConvertError passed on unchanged would fail here.
  ExpectError([&] { bad.GetNumer(); }, Err::Format,
              "Błą"
              "d odczytu numeru kasjera");
  ExpectError([&] { bad.GetPoziomUprawnien(); }, Err::Format,
              "Błą"
              "d odczytu poziomu uprawnień kasjera");
}

// These flags have a rule of their own: only a capital "T" is true, while "t" and "N" are false
// without an error. RGTowRec::Bool would take "t" as true and refuse "N".
TEST(CurrencyRecord, FlagsAreExactlyT) {
  RGWaluta w("EUR;Euro;43215;T;t");
  EXPECT_EQ(w.GetKod(), "EUR");
  EXPECT_EQ(w.GetNazwa(), "Euro");
  EXPECT_EQ(w.GetKurs(), 43215);
  EXPECT_TRUE(w.GetCzyDomyslna());
  EXPECT_FALSE(w.GetCzyMoznaWydawacReszte());
  RGWaluta u("USD;Dolar;x;N;T");
  EXPECT_FALSE(u.GetCzyDomyslna());
  EXPECT_TRUE(u.GetCzyMoznaWydawacReszte());
  ExpectError([&] { u.GetKurs(); }, Err::Format,
              "Błą"
              "d odczytu kursu waluty");
  // An empty line still makes a usable object with empty texts and false flags; only the rate
  // raises an error.
  RGWaluta empty("");
  EXPECT_EQ(empty.GetKod(), "");
  EXPECT_FALSE(empty.GetCzyDomyslna());
  ExpectError([&] { empty.GetKurs(); }, Err::Format,
              "Błą"
              "d odczytu kursu waluty");
}

// ---- the number rules ----

TEST(ExportNumbers, FloatReadsItsLeadingNumber) {
  // Reading stops at the first character that cannot continue the number, so "12,50" gives 12 and
  // "1 000" gives 1. An exponent without digits is dropped: "1e" is 1. The suffix L matters for
  // 0.02, because a double constant widened to long double would miss the exact comparison where
  // long double is the more precise type.
  const std::pair<const char*, long double> cases[] = {
      {"350", 350},  {"12.50", 12.5}, {"12,50", 12},  {"abc", 0},      {"", 0},      {"  -7.25x", -7.25L}, {"\t+3", 3},
      {".5", 0.5},   {"5.", 5},       {"-.5", -0.5L}, {".", 0},        {"-", 0},     {"1e3", 1000},        {"1e", 1},
      {"1e+2", 100}, {"2E-2", 0.02L}, {"1.5e1x", 15}, {"0x10", 0},     {"inf", 0},   {"-INF", 0},          {"nan", 0},
      {"NAN(1)", 0}, {"-0", 0},       {"00042", 42},  {"1e-99999", 0}, {"0.000", 0}, {"1 000", 1},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(rgexp::AtoLD(text), value) << text;
  // Overflow stops at the largest finite value with the right sign and never yields an infinity,
  // whether it comes from the exponent or from sheer length, as with the 6000 nines.
  EXPECT_EQ(rgexp::AtoLD("1e99999"), LDBL_MAX);
  EXPECT_EQ(rgexp::AtoLD("-1e99999"), -LDBL_MAX);
  EXPECT_EQ(rgexp::AtoLD(std::string(6000, '9')), LDBL_MAX);
  // Digits past the 19th only move the point.
  EXPECT_NEAR(static_cast<double>(rgexp::AtoLD("123456789012345678901234567890") / 1e29L), 1.2345678901234567, 1e-15);
  // Zeros in front of the first significant digit must not use up the 19 digits, or the 12 at the
  // end would be lost and the result would be 0.
  EXPECT_NEAR(static_cast<double>(rgexp::AtoLD("0.0000000000000000000000000000012") * 1e30L), 1.2, 1e-15);
  EXPECT_EQ(rgexp::AtoLD("0.1"), 0.1L);  // one rounding: the nearest long double
}

// The lenient reader: it takes leading digits after blanks and a sign, gives 0 when there are
// none, and stops at the int limits instead of wrapping round, so 99999999999 becomes INT_MAX.
TEST(ExportNumbers, WholeNumberReadsItsLeadingDigits) {
  const std::pair<const char*, int> cases[] = {{"14", 14},
                                               {" -3x", -3},
                                               {"abc", 0},
                                               {"", 0},
                                               {"12.9", 12},
                                               {"0x10", 0},
                                               {"+7", 7},
                                               {"2147483647", INT_MAX},
                                               {"99999999999", INT_MAX},
                                               {"-99999999999", INT_MIN}};
  for (const auto& [text, value] : cases) EXPECT_EQ(rgexp::AtoL(text), value) << text;
}

// The strict reader: the whole word has to be a decimal number within int. Blanks around it are
// allowed, but not between sign and digits. "12ab" and "2147483648" raise an error here, where
// AtoL would give 12 and INT_MAX.
TEST(ExportNumbers, IntegerIsStrict) {
  for (const auto& [text, value] : std::initializer_list<std::pair<const char*, int>>{
           {"12", 12}, {"-5", -5}, {"+7", 7}, {" 8 ", 8}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}})
    EXPECT_EQ(rgexp::StrToInt(text), value) << text;
  for (const char* text : {"", " ", "abc", "12ab", "0x1A", "$1A", "1e3", "1.0", "2147483648", "- 5", "ą"})
    EXPECT_THROW(rgexp::StrToInt(text), EConvertError) << text;
  // The default replaces the error for a word that is empty or no number. A valid number always
  // wins, as 500 does over 1000.
  EXPECT_EQ(rgexp::StrToIntDef("x", -1), -1);
  EXPECT_EQ(rgexp::StrToIntDef("", 1000), 1000);
  EXPECT_EQ(rgexp::StrToIntDef("500", 1000), 500);
}

// Only the first letter counts, so "Tak" is true. An empty word has no such letter and raises
// ERangeError, which callers can tell from the format error of an unknown letter.
TEST(ExportNumbers, FlagOfAnEmptyWordIsARangeError) {
  EXPECT_THROW(rgexp::Flag(""), ERangeError);
  EXPECT_TRUE(rgexp::Flag("Tak"));
  EXPECT_FALSE(rgexp::Flag("f"));
}

}  // namespace
