// The PLU lines of kasa.imp written with their amounts in place, against the amount text of the
// general rule, for whole amounts and for every kind the short way leaves to it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "buffers/Rgimpbuf.h"
#include "runtime/Decimal.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

TEST(ImpPluLines, AmountsAsTheGeneralRuleWritesThem) {
  const long double amounts[] = {1000,   -1000, 0.5L,    -0.5L,   2.5L,  1234.4999L, 0x1p52L, -0x1p52L - 2,
                                 1e20L, -3e30L, 0x1p63L, 1e-9L,   7,     -2399};
  FakeClock clock;
  RGImpBuf b;
  std::string want = "[TOWAROWE]\r\n";
  int code = 0;
  for (const long double q : amounts) {
    for (const long double v : amounts) {
      const std::string c = std::to_string(++code);
      b.AddPlu(c, q, v, code % 2 ? id_plu : id_barcode);
      want += code % 2 ? "PLU;" + c + ";;" : "PLU;;" + c + ";";
      want += FormatAmount(q) + ";" + FormatAmount(v) + "\r\n";
    }
  }
  TempDir dir;
  b.Save(dir.Path("kasa.imp"), true);
  const std::string got = dir.Read("kasa.imp");
  ASSERT_GE(got.size(), want.size());
  EXPECT_EQ(got.substr(0, want.size()), want);
  EXPECT_EQ(got.compare(want.size(), 14, "\r\n[OPERACJE]\r\n"), 0);
}

}  // namespace
