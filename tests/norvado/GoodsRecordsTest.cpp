// The records of the register's goods file, column by column.
#include <gtest/gtest.h>

#include <functional>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "support/FakeClock.h"

namespace {

// Builds fixed-width text records from an RGTowRec and compares them slice by slice with the
// expected columns. SetUp registers the test host and loads the rate, group and unit maps into a
// new action for each test; Rec() supplies an item that resolves in all three, and a test then
// changes the fields it is about. RekordPlu and RekordBarkodu write their text into plu_rec and
// may change status. The action keeps its sequence number, warnings and modes from one record to
// the next, so the order of calls within a test matters.
struct Goods : ::testing::Test {
  FakeClock clock;
  TestHost host;
  std::unique_ptr<RGNorvadoAction> a;
  void SetUp() override {
    host.Register();
    a = std::make_unique<RGNorvadoAction>(static_cast<TRGLibrary*>(host.Library()), host.regId);
    a->MapaStawek = {"23=0", "8=1", "-1=4"};
    // The values sit on both sides of a limit: 255 and 99 are the last that go into a record, 256
    // and 100 the first that do not.
    a->MapaGrup = {"1=0", "2=255", "3=256"};
    a->MapaJednostek = {"1=7", "2=99", "3=100"};
  }
  static RGTowRec Rec() {
    RGTowRec r;
    r.plu = 123;
    r.koldod = 0;
    r.kod = "5900000000012";
    r.nazwa = "Chleb";
    // Prices are whole hundredths and come out with four decimals: 1234 becomes 12.3400 and 99
    // becomes 0.9900.
    r.cena = 1234;
    r.cena_hurt = 0;
    r.cena_noc = 99;
    r.cena_dod = 100000;
    r.stawka = 23;
    r.jedn = 1;
    r.nr_asort = 1;
    r.czy_wazony = false;
    r.opakowanie = false;
    r.cena_otwarta = false;
    r.plu_opakowania = 0;
    r.SWW = "";
    r.PKWiU = "10.71.11";
    r.opis4 = "";
    r.status = stDOD;
    return r;
  }
  // The record is taken by value, so the caller never sees a changed status; tests that check it
  // call RekordPlu directly.
  std::string Build(RGTowRec r) {
    a->RekordPlu(r);
    return r.plu_rec;
  }
  // Columns counted from 1, as the register documents them.
  static std::string Cols(const std::string& rec, size_t from, size_t to) { return rec.substr(from - 1, to - from + 1); }
};

TEST_F(Goods, AGoodsRecordColumnByColumn) {
  RGTowRec r = Rec();
  r.opakowanie = true;
  r.cena_otwarta = true;
  r.plu_opakowania = 42;
  r.SWW = "SWW12345678901234";
  std::string rec = Build(r);
  // 220 columns and the closing CR LF.
  ASSERT_EQ(rec.size(), 222u);
  EXPECT_EQ(rec.substr(220), "\r\n");
  EXPECT_EQ(Cols(rec, 1, 4), "0000");
  EXPECT_EQ(Cols(rec, 5, 10), "000123");
  EXPECT_EQ(Cols(rec, 11, 37), "Chleb" + std::string(22, ' '));
  EXPECT_EQ(Cols(rec, 38, 38), "0");
  EXPECT_EQ(Cols(rec, 39, 58), "123" + std::string(17, ' '));
  EXPECT_EQ(Cols(rec, 59, 69), "    12.3400");
  EXPECT_EQ(Cols(rec, 70, 80), "     0.0000");
  EXPECT_EQ(Cols(rec, 81, 82), " 7");
  // The 17 characters given are cut to the 13 columns of the field, without a warning.
  EXPECT_EQ(Cols(rec, 83, 95), "SWW1234567890");
  EXPECT_EQ(Cols(rec, 96, 98), "000");
  EXPECT_EQ(Cols(rec, 99, 99), "3");
  EXPECT_EQ(Cols(rec, 100, 104), "00000");
  EXPECT_EQ(Cols(rec, 105, 105), "0");
  EXPECT_EQ(Cols(rec, 106, 118), "5900000000012");
  EXPECT_EQ(Cols(rec, 119, 121), "0NT");
  EXPECT_EQ(Cols(rec, 122, 139), "    0.000    0.000");
  EXPECT_EQ(Cols(rec, 140, 140), "N");
  EXPECT_EQ(Cols(rec, 141, 146), "    42");
  EXPECT_EQ(Cols(rec, 147, 166), std::string(20, ' '));
  EXPECT_EQ(Cols(rec, 167, 177), "00000.00010");
  EXPECT_EQ(Cols(rec, 178, 188), "     0.9900");
  EXPECT_EQ(Cols(rec, 189, 199), "  1000.0000");
  EXPECT_EQ(Cols(rec, 200, 219), "10.71.11" + std::string(12, ' '));
  EXPECT_EQ(Cols(rec, 220, 220), "0");
  EXPECT_EQ(a->NumerKolejny, 1);
}

TEST_F(Goods, FieldEdgeCases) {
  struct Case {
    const char* what;
    std::function<void(RGTowRec&)> change;
    size_t from, to;
    std::string expected;
  } cases[] = {
      {"long name", [](RGTowRec& r) { r.nazwa = std::string(30, 'x'); }, 11, 37, std::string(27, 'x')},
      {"short name", [](RGTowRec& r) { r.nazwa = "abc"; }, 11, 37, "abc" + std::string(24, ' ')},
      {"group 255", [](RGTowRec& r) { r.nr_asort = 2; }, 96, 98, "255"},
      {"group 256", [](RGTowRec& r) { r.nr_asort = 3; }, 96, 98, "000"},
      {"unit 99", [](RGTowRec& r) { r.jedn = 2; }, 81, 82, "99"},
      {"unit 100", [](RGTowRec& r) { r.jedn = 3; }, 81, 82, " 0"},
      {"weighed", [](RGTowRec& r) { r.czy_wazony = true; r.kod = "2?????1"; }, 106, 119, "      20000011"},
      {"not weighed", [](RGTowRec& r) { r.kod = "2?????1"; }, 106, 119, "      2?????10"},
      {"price 0", [](RGTowRec& r) { r.cena = 0; }, 59, 69, "     0.0000"},
      {"VAT slot", [](RGTowRec& r) { r.stawka = 8; }, 38, 38, "1"},
      {"exempt", [](RGTowRec& r) { r.stawka = -1; }, 38, 38, "4"},
      {"kitchen off", [](RGTowRec& r) { r.opis4 = "7"; }, 105, 105, "0"},
      {"name with command byte", [](RGTowRec& r) { r.nazwa = "\xFB" "CLEAR ALL PLU"; }, 11, 24, " CLEAR ALL PLU"},
  };
  for (const Case& c : cases) {
    RGTowRec r = Rec();
    c.change(r);
    EXPECT_EQ(Cols(Build(r), c.from, c.to), c.expected) << c.what;
  }
  // The warnings of all the cases pile up in one action, so this also proves that group 255 and
  // unit 99 give none.
  EXPECT_EQ(a->Ostrzezenia, (std::vector<std::string>{
                                "Towar o kodzie 123 ma przypisany asortymet spoza limitu 256 asortymentów!",
                                "Towar o kodzie 123 ma przypisaną jednostkę spoza limitu 100 jednostek!"}));
}

// The digit is the first character of a numeric opis4, even a minus sign; empty or non-numeric
// text gives 0.
TEST_F(Goods, KitchenPrinterDigitAndIdentifierModes) {
  a->EksportDrukKuchni = true;
  struct Case {
    const char* opis4;
    char digit;
  } cases[] = {{"12", '1'}, {"-5", '-'}, {"", '0'}, {"abc", '0'}, {"3", '3'}};
  for (const Case& c : cases) {
    RGTowRec r = Rec();
    r.opis4 = c.opis4;
    EXPECT_EQ(Build(r)[104], c.digit) << c.opis4;
  }
  // Mode 1 puts the barcode in the identifier columns and mode 2 leaves them blank; the default
  // used before put the item number there.
  a->TrybIdTowaru = 1;
  EXPECT_EQ(Cols(Build(Rec()), 39, 58), "5900000000012       ");
  a->TrybIdTowaru = 2;
  EXPECT_EQ(Cols(Build(Rec()), 39, 58), std::string(20, ' '));
}

// Unlike a name, an identifier, barcode or number is never cut: the whole record is dropped. The
// limits are 20 columns for the identifier, 13 for the barcode and six digits for each number. The
// second case sets the mode back to 0, which the later ones rely on.
TEST_F(Goods, WhatCannotBeExpressedIsNotSent) {
  struct Case {
    const char* what;
    std::function<void(RGTowRec&)> change;
  } cases[] = {
      {"identifier of 24", [this](RGTowRec& r) { a->TrybIdTowaru = 1; r.kod = std::string(24, '1'); }},
      {"barcode of 14", [this](RGTowRec& r) { a->TrybIdTowaru = 0; r.kod = std::string(14, '1'); }},
      {"number of 7 digits", [](RGTowRec& r) { r.plu = 1000000; }},
      {"packaging number of 7 digits", [](RGTowRec& r) { r.plu_opakowania = 1234567; }},
  };
  for (const Case& c : cases) {
    a->Ostrzezenia.clear();
    RGTowRec r = Rec();
    c.change(r);
    // A dropped record must not use up a sequence number.
    int before = a->NumerKolejny;
    a->RekordPlu(r);
    EXPECT_EQ(r.status, stNIC) << c.what;
    EXPECT_EQ(r.plu_rec, "") << c.what;
    EXPECT_EQ(a->NumerKolejny, before) << c.what;
    ASSERT_EQ(a->Ostrzezenia.size(), 1u) << c.what;
    EXPECT_EQ(a->Ostrzezenia[0], "Towar o kodzie " + std::to_string(r.plu) +
                                     " nie mieś\x63i się w rekordzie kasy i nie został wysł\x61ny!");
  }
}

// The same 24-character code in mode 1 stops an added item, but a delete record does not carry it.
// A barcode record does need its code to fit, even though it is short on everything else.
TEST_F(Goods, ADeleteRecordNeedsOnlyItsNumberToFit) {
  RGTowRec r = Rec();
  r.status = stUSU;
  r.kod = std::string(24, '7');
  a->TrybIdTowaru = 1;
  a->RekordPlu(r);
  EXPECT_EQ(r.status, stUSU);
  EXPECT_EQ(r.plu_rec.substr(0, 10), "0000000123");
  EXPECT_TRUE(a->Ostrzezenia.empty());
  RGTowRec b = Rec();
  b.koldod = 1;
  b.kod = std::string(14, '5');
  a->RekordBarkodu(b);
  EXPECT_EQ(b.status, stNIC);
  EXPECT_EQ(b.plu_rec, "");
  // The delete left no warning, so this one belongs to the barcode.
  EXPECT_EQ(a->Ostrzezenia.size(), 1u);
}

TEST_F(Goods, DeleteClearAllAndBarcodeRecords) {
  RGTowRec r = Rec();
  r.status = stUSU;
  std::string del = Build(r);
  EXPECT_EQ(del, "0000000123" + std::string(27, ' ') + "0" + std::string(20, ' ') + "000000.0000000000.0000" +
                     std::string(41, '0') + "\r\n");
  EXPECT_EQ(del.size(), 123u);
  std::string all = RGNorvadoAction::RekordCzyscPlu();
  EXPECT_EQ(all.size(), 123u);
  // The literal is split after FB because C is itself a hex digit and would be read as part of the
  // escape; the same goes for the A of ADD.
  EXPECT_EQ(all.substr(0, 37), "0000000001\xFB" "CLEAR ALL PLU" + std::string(13, ' '));
  EXPECT_EQ(all.substr(37), "0" + std::string(20, ' ') + std::string(63, '0') + "\r\n");

  RGTowRec b = Rec();
  b.koldod = 1;
  b.kod = "5901234123457";
  // Quantities are in thousandths: 1000 is written as 1.000 and 6000 as 6.000.
  b.ile_w_kodzie = 1000;
  a->RekordBarkodu(b);
  ASSERT_EQ(b.plu_rec.size(), 141u);
  EXPECT_EQ(Cols(b.plu_rec, 1, 37), "0000000123\xFB" "ADD BARCODE" + std::string(15, ' '));
  EXPECT_EQ(Cols(b.plu_rec, 38, 105), "0" + std::string(20, ' ') + std::string(47, '0'));
  EXPECT_EQ(Cols(b.plu_rec, 106, 118), "5901234123457");
  EXPECT_EQ(Cols(b.plu_rec, 119, 139), "000    0.000    1.000");
  b.status = stUSU;
  b.ile_w_kodzie = 6000;
  a->RekordBarkodu(b);
  EXPECT_EQ(Cols(b.plu_rec, 12, 37), "CLEAR BARCODE" + std::string(13, ' '));
  EXPECT_EQ(Cols(b.plu_rec, 131, 139), "    6.000");
  // Only stUSU turns the command into CLEAR here; both stDOD and stNIC give ADD.
  b.status = stNIC;
  a->RekordBarkodu(b);
  EXPECT_EQ(Cols(b.plu_rec, 12, 22), "ADD BARCODE");
  EXPECT_EQ(a->NumerKolejny, 1);  // only the delete record took a number
}

// Rate 5 is not in MapaStawek, and that drops even a delete.
TEST_F(Goods, ARateWithoutSlotGivesNoRecordAndTheSequenceWraps) {
  RGTowRec r = Rec();
  r.stawka = 5;
  r.status = stUSU;
  a->RekordPlu(r);
  EXPECT_EQ(r.status, stNIC);
  EXPECT_EQ(r.plu_rec, "");
  // The number is written first and then advanced, within four digits: 9999 is still used and the
  // next record gets 0000.
  a->NumerKolejny = 9999;
  EXPECT_EQ(Build(Rec()).substr(0, 4), "9999");
  EXPECT_EQ(Build(Rec()).substr(0, 4), "0000");
}

// A group or unit absent from its map throws, whereas an unmapped rate only drops the record. The
// item is rebuilt in between so that the second throw comes from the unit alone.
TEST_F(Goods, AMissingMapEntryFailsTheRecord) {
  RGTowRec r = Rec();
  r.nr_asort = 77;
  EXPECT_THROW(a->RekordPlu(r), EConvertError);
  r = Rec();
  r.jedn = 77;
  EXPECT_THROW(a->RekordPlu(r), EConvertError);
}

}  // namespace
