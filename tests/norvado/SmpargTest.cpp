// The register's records as the detailed receipts read and write them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "norvado/Smparg.h"
#include "register/SalesJournal.h"
#include "runtime/Exceptions.h"
#include "support/TempDir.h"

// The moment of a receipt line as its 17 digits, also for fields no real moment has.
TEST(SMMoment, TextAsPrintfWritesItsFields) {
  // Widths in %04d and %02d are minimums: -1 becomes -001 and 10000 keeps its five digits, so some
  // of these texts are longer than 17 characters. The smallest int is written -2147483647 - 1
  // because 2147483648 does not fit an int.
  const SMMoment cases[] = {{2024, 3, 1, 8, 5},  {0, 0, 0, 0, 0},     {9999, 99, 99, 99, 99}, {10000, 1, 1, 0, 0},
                            {-1, 3, 1, 8, 5},    {2024, -3, 1, 8, 5}, {2024, 3, 1, 8, 100},   {-2147483647 - 1, 0, 0, 0, 0},
                            {12, 3, 4, 5, 6}};
  for (const SMMoment& m : cases) {
    char expected[80];
    std::snprintf(expected, sizeof expected, "%04d%02d%02d%02d%02d00000", m.rok, m.miesiac, m.dzien, m.godzina,
                  m.minuta);
    EXPECT_EQ(m.Tekst(), expected);
    std::string appended = "x";
    m.Dopisz(appended);
    EXPECT_EQ(appended, std::string("x") + expected);
  }
}

// Each field of a whole record read straight from the line gives what the extraction gives.
TEST(CFLFSales2, FieldsOfAWholeRecordAsTheExtractionsReadThem) {
  std::string odd(67, ' ');
  // The three replacements are 24, 30 and 13 characters long and overwrite as many, so the record
  // keeps its 67 and the fields stay in their columns.
  odd.replace(0, 24, "S2024x3 1+8\t9-1  7abc 12");
  odd.replace(24, 30, "  -12.500 99999999999    1.2.3");
  odd.replace(54, 13, "1Tt0 x-5+99 T");
  const std::string lines[] = {sales::T({2024, 3, 1, 8, 5}, 1, 101, 7), sales::S({2024, 3, 1, 8, 5}, 590, -1000, 1250, 1100, 3),
                               sales::P({2024, 12, 31, 23, 59}, 2, 10000, 10000, 0, true), odd};
  TempDir tmp;
  std::string file;
  for (const std::string& l : lines) file += l + "\r\n";
  tmp.Write("sales2.txt", file);
  // The extraction goes on from field to field while Pole and Dziesietne take a field number, so
  // each kind needs a fresh reader and the n-th extraction must meet field n.
  for (int kind = 0; kind < 3; ++kind) {
    CFLFSales2 r;
    r.open(tmp.Path("sales2.txt"));
    for (const std::string& l : lines) {
      SCOPED_TRACE(l + " " + std::to_string(kind));
      bool full = false;
      ASSERT_EQ(r.NastepnyRekord(full), static_cast<unsigned char>(l[0]));
      ASSERT_TRUE(full);
      for (int n = 1; n < 20; ++n) {
        if (kind == 0) {
          // Equal starting values: a field that the extraction leaves untouched must be left
          // untouched by Pole too.
          int extracted = -7, direct = -7;
          r >> extracted;
          r.Pole(n, direct);
          EXPECT_EQ(direct, extracted) << n;
        } else if (kind == 1) {
          // Opposite starting values, so if both left their variable alone the comparison would
          // fail.
          bool extracted = false, direct = true;
          r >> extracted;
          r.Pole(n, direct);
          EXPECT_EQ(direct, extracted) << n;
        } else {
          std::string extracted, direct;
          // The error's text stands in for the value, so a failure on one side alone, or with
          // another message, shows as a difference.
          try {
            TxfTools v;
            r >> v;
            extracted = std::to_string(static_cast<double>(v.Value()));
          } catch (const EConvertError& e) {
            extracted = e.what();
          }
          try {
            direct = std::to_string(static_cast<double>(r.Dziesietne(n)));
          } catch (const EConvertError& e) {
            direct = e.what();
          }
          EXPECT_EQ(direct, extracted) << n;
        }
      }
    }
  }
}
