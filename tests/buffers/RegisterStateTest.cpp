// The register-state block of the import buffer and the KAS_ lines it makes.
#include <gtest/gtest.h>

#include "buffers/Rgimpbuf.h"

namespace {

// Like the lines it is compared with, the moment is exact to the millisecond, here fixed at 0,
// hence the 000 at the end of the expected texts.
TdtTools Moment(int y, int mo, int d, int h, int mi, int s = 0) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{y, mo, d, h, mi, s, 0}, t));
  return t;
}

// The number is not set here and stays 0. That suppresses the name, amounts and currencies that
// were filled in, and making the text also replaces the free line added before it.
TEST(RegisterState, NumberZeroGivesTheNumberLineAlone) {
  RGImpBuf b;
  b.Kas_ActiveKasjerSection();
  b.Kas_SetNazwisko("X");
  b.Kas_SetStankasy(5);
  b.Kas_AddWaluta("EUR", 1, 2, 3);
  b.AddLinieStanuKasy("wolna linia");
  b.MakeStanKasyStr();
  EXPECT_EQ(b.StanKasy, "KAS_NUMER;0\r\n");
}

// The start of the shift was not set, so there is no KAS_ZMSTART line at all, not one with an
// empty date.
TEST(RegisterState, OnlyPresentValuesAreWritten) {
  RGImpBuf b;
  b.Kas_SetNumer(1);
  b.Kas_SetBiez(Moment(2024, 3, 5, 14, 7));
  b.Kas_SetNazwisko("razem wszyscy kasjerzy");
  b.MakeStanKasyStr();
  EXPECT_EQ(b.StanKasy,
            "KAS_NUMER;1\r\n"
            "KAS_NAZWISKO;razem wszyscy kasjerzy\r\n"
            "KAS_BIEZ;20240305140700000\r\n");
}

// Only number 0 silences the block; -2 is written with all its values. Currencies follow in the
// order they were added, numbered from 1, and their zero rate or balance is written too.
TEST(RegisterState, EveryValueInItsOrderThenTheCurrencies) {
  RGImpBuf b;
  b.Kas_SetNumer(-2);
  // Set in reverse order: the lines keep the fixed order.
  b.Kas_SetWartStorno(17);
  b.Kas_SetIlStorno(16);
  b.Kas_SetWartParAnulowanych(15);
  b.Kas_SetIlParAnulowanych(14);
  b.Kas_SetParagonow(13);
  b.Kas_SetInnefplat(12);
  b.Kas_SetDodfplat(11);
  b.Kas_SetPrzelewy(10);
  b.Kas_SetCzeki(9);
  b.Kas_SetBony(8);
  b.Kas_SetKarty(-7);
  // The line shows 7: the half is rounded up, where rounding to the even neighbour would give 6.
  b.Kas_SetStankasy(6.5L);
  b.Kas_SetBiez(Moment(2024, 12, 31, 23, 59, 58));
  b.Kas_SetZmstart(Moment(2024, 1, 2, 3, 4, 5));
  b.Kas_SetUprawn(3);
  b.Kas_SetNazwisko("Kowalska Łucja");
  b.Kas_SetNrKasjera(1);
  b.Kas_AddWaluta("EUR", 432, 1000, -50);
  b.Kas_AddWaluta("USD", 0, 7, 0);
  b.MakeStanKasyStr();
  EXPECT_EQ(b.StanKasy,
            "KAS_NUMER;-2\r\n"
            "KAS_NR_KASJERA;1\r\n"
            "KAS_NAZWISKO;Kowalska Łucja\r\n"
            "KAS_UPRAWN;3\r\n"
            "KAS_ZMSTART;20240102030405000\r\n"
            "KAS_BIEZ;20241231235958000\r\n"
            "KAS_STANKASY;7\r\n"
            "KAS_KARTY;-7\r\n"
            "KAS_BONY;8\r\n"
            "KAS_CZEKI;9\r\n"
            "KAS_PRZELEWY;10\r\n"
            "KAS_DODFPLAT;11\r\n"
            "KAS_INNEFPLAT;12\r\n"
            "KAS_PARAGONOW;13\r\n"
            "KAS_IL_PAR_ANULOWANYCH;14\r\n"
            "KAS_WART_PAR_ANULOWANYCH;15\r\n"
            "KAS_IL_STORNO;16\r\n"
            "KAS_WART_STORNO;17\r\n"
            "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;432\r\nKAS_WAL1_STAN;1000\r\nKAS_WAL1_BILANS;-50\r\n"
            "KAS_WAL2_NAZWA;USD\r\nKAS_WAL2_KURS;0\r\nKAS_WAL2_STAN;7\r\nKAS_WAL2_BILANS;0\r\n");
}

// A value is written once it has been set or added to, even if it is 0. The first add counts from
// zero, and a later one builds on what is there: 5 set and -6 added give -1. The lambdas capture
// nothing, so they convert to the plain function pointer in fill.
TEST(RegisterState, PresenceNotValueDecidesAndAddersSum) {
  struct Case {
    void (*fill)(RGImpBuf&);
    const char* line;
  } cases[] = {
      {[](RGImpBuf& b) { b.Kas_SetStankasy(0); }, "KAS_STANKASY;0\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddStankasy(100); b.Kas_AddStankasy(100); }, "KAS_STANKASY;200\r\n"},
      {[](RGImpBuf& b) { b.Kas_SetKarty(5); b.Kas_AddKarty(-6); }, "KAS_KARTY;-1\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddBony(3); }, "KAS_BONY;3\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddCzeki(4); }, "KAS_CZEKI;4\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddPrzelewy(5); }, "KAS_PRZELEWY;5\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddDodfplat(6); }, "KAS_DODFPLAT;6\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddInnefplat(7); }, "KAS_INNEFPLAT;7\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddParagonow(2); b.Kas_AddParagonow(2); }, "KAS_PARAGONOW;4\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddIlParAnulowanych(1); }, "KAS_IL_PAR_ANULOWANYCH;1\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddWartParAnulowanych(9); }, "KAS_WART_PAR_ANULOWANYCH;9\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddIlStorno(0); }, "KAS_IL_STORNO;0\r\n"},
      {[](RGImpBuf& b) { b.Kas_AddWartStorno(-2); }, "KAS_WART_STORNO;-2\r\n"},
  };
  for (const Case& c : cases) {
    RGImpBuf b;
    b.Kas_SetNumer(1);
    c.fill(b);
    b.MakeStanKasyStr();
    EXPECT_EQ(b.StanKasy, std::string("KAS_NUMER;1\r\n") + c.line);
  }
}

// Each entry of KasWaluty is the finished text of one currency. A repeated name adds to the state
// and balance, while the rate is replaced: 432 takes the place of 0, but a later 0 or -1 leaves it
// standing. The state of EUR goes 1000, 1500, 1500, 0 and finally 1.
TEST(RegisterState, CurrencyBlocksAccumulateByName) {
  RGImpBuf b;
  b.Kas_AddWaluta("EUR", 0, 1000, 0);
  b.Kas_AddWaluta("EUR", 0, 500, 0);
  ASSERT_EQ(b.KasWaluty.size(), 1u);
  EXPECT_EQ(b.KasWaluty[0], "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;0\r\nKAS_WAL1_STAN;1500\r\nKAS_WAL1_BILANS;0\r\n");
  b.Kas_AddWaluta("EUR", 432, 0, 10);
  EXPECT_EQ(b.KasWaluty[0], "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;432\r\nKAS_WAL1_STAN;1500\r\nKAS_WAL1_BILANS;10\r\n");
  b.Kas_AddWaluta("EUR", -1, -1500, 0);
  EXPECT_EQ(b.KasWaluty[0], "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;432\r\nKAS_WAL1_STAN;0\r\nKAS_WAL1_BILANS;10\r\n");
  b.Kas_AddWaluta("eur", 1, 1, 1);  // names are compared with letter case
  // EUR must still find the first block although another now follows it, so its state rises from 0
  // to 1 and no third block appears.
  b.Kas_AddWaluta("EUR", 0, 1, 0);
  ASSERT_EQ(b.KasWaluty.size(), 2u);
  EXPECT_EQ(b.KasWaluty[1], "KAS_WAL2_NAZWA;eur\r\nKAS_WAL2_KURS;1\r\nKAS_WAL2_STAN;1\r\nKAS_WAL2_BILANS;1\r\n");
  EXPECT_EQ(b.KasWaluty[0], "KAS_WAL1_NAZWA;EUR\r\nKAS_WAL1_KURS;432\r\nKAS_WAL1_STAN;1\r\nKAS_WAL1_BILANS;10\r\n");
}

// A name that is empty or holds a semicolon or a line feed is not found again, so the second call
// appends a block instead of adding to the first. The first 15 characters are the key with its
// semicolon, which shows that the new block got number 2.
TEST(RegisterState, NamesThatSplitNeverMatchTheirBlock) {
  for (const char* name : {"E;R", "E\r\nR", "", "E\nR"}) {
    RGImpBuf b;
    b.Kas_AddWaluta(name, 1, 1, 1);
    b.Kas_AddWaluta(name, 1, 1, 1);
    ASSERT_EQ(b.KasWaluty.size(), 2u) << name;
    EXPECT_EQ(b.KasWaluty[1].substr(0, 15), "KAS_WAL2_NAZWA;");
  }
}

// Clearing empties the values, the currency list and the section flag, but leaves StanKasy as it
// was. The two moments keep their values yet lose their presence: the text made afterwards has no
// KAS_ZMSTART or KAS_BIEZ line.
TEST(RegisterState, ClearResetsTheBlockAndKeepsTheMoments) {
  RGImpBuf b;
  b.Kas_ActiveKasjerSection();
  EXPECT_TRUE(b.Kas_IsActiveKasjerSection());
  b.Kas_SetNumer(1);
  b.Kas_SetNazwisko("A");
  b.Kas_SetZmstart(TdtTools(45000.25));
  b.Kas_SetBiez(TdtTools(45001.5));
  b.Kas_AddStankasy(5);
  b.Kas_SetNrKasjera(4);
  b.Kas_AddWaluta("EUR", 1, 1, 1);
  b.AddLinieStanuKasy("wolna");
  b.Kas_Clear();
  EXPECT_FALSE(b.Kas_IsActiveKasjerSection());
  EXPECT_TRUE(b.KasWaluty.empty());
  EXPECT_FALSE(b.KasNazwisko);
  EXPECT_FALSE(b.KasStankasy);
  EXPECT_EQ(b.KasZmstart.Value(), 45000.25);
  EXPECT_EQ(b.KasBiez.Value(), 45001.5);
  EXPECT_EQ(b.StanKasy, "wolna\r\n");
  b.Kas_SetNumer(1);
  // The earlier 5 is gone, so this add starts from zero and the line shows 1, not 6.
  b.Kas_AddStankasy(1);
  b.MakeStanKasyStr();  // the free line is replaced
  EXPECT_EQ(b.StanKasy, "KAS_NUMER;1\r\nKAS_STANKASY;1\r\n");
}

}  // namespace
