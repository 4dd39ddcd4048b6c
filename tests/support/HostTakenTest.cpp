#include "support/HostTaken.h"

#include <gtest/gtest.h>


TEST(HostTaken, SumsGoodsFinancesAndReceiptsOverDays) {
  const std::string day =
      "[TOWAROWE]\r\nPLU;123;;1000;450\r\nPLU;77;590;-2000;-300\r\n\r\n[OPERACJE]\r\nKASPAR;X;20240304 1003\r\n\r\n"
      "[RAPORT_GODZINOWY]\r\nGODZ;9;3785;1;2\r\n\r\n[FINANSOWE]\r\nWPLATY;20000\r\nFPLATN_KARTA;300\r\n\r\n"
      "[FLAGI]\r\nDATA_SPRZEDAZY;20240304000000000\r\n\r\n"
      "[Paragon nr 101]\r\nTRN;1;101\r\nPMT;3;300\r\n\r\n[Paragon nr 102]\r\nKSK;1;102\r\n";
  HostTaken t;
  t.Add(day);
  t.Add(day);
  EXPECT_EQ(t.quantity.at("123"), 2000);
  EXPECT_EQ(t.value.at("77"), -600);
  EXPECT_EQ(t.Finance("WPLATY"), 40000);
  EXPECT_EQ(t.Finance("FPLATN_KARTA"), 600);
  EXPECT_EQ(t.Finance("GODZ"), 0);  // the hourly report is no finance line
  EXPECT_EQ(t.receipts.count("[Paragon nr 101]\nTRN;1;101\nPMT;3;300\n"), 2u);
  EXPECT_EQ(t.receipts.count("[Paragon nr 102]\nKSK;1;102\n"), 2u);
  HostTaken once;
  once.Add(day);
  EXPECT_FALSE(t == once);
  EXPECT_NE(t.Diff(once).find("finance WPLATY: 40000 for 20000"), std::string::npos) << t.Diff(once);
  EXPECT_NE(t.Diff(once).find("receipt [Paragon nr 101] 2 times for 1"), std::string::npos) << t.Diff(once);
}

TEST(HostTaken, AMalformedNumberIsAnErrorNotAZero) {
  HostTaken t;
  EXPECT_THROW(t.Add("[FINANSOWE]\r\nWPLATY;12x\r\n"), std::runtime_error);
  EXPECT_THROW(t.Add("[TOWAROWE]\r\nPLU;1;;5\r\n"), std::runtime_error);
}
