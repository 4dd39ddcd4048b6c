// Loyalty-card codes from a card format.
#include <gtest/gtest.h>

#include "buffers/Kartarab.h"
#include "runtime/Exceptions.h"

namespace {

TdtTools Day(int y, int m, int d) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode(TdtParts{y, m, d}, t));
  return t;
}

struct CodeCase {
  const char* format;
  int prefix;
  const char* customer;
  int level;
  TdtParts expiry;  // year 0: no expiry date
  const char* code;
};

TdtTools Expiry(const TdtParts& p) { return p.year ? Day(p.year, p.month, p.day) : TdtTools(); }

const CodeCase kCodes[] = {
    // Prefix digits, the code filled to ten places, the check digit of the twelve.
    {"29kkkkkkkkkkx", 0, "12345", 0, {2025, 7, 5}, "2900000123458"},
    {"kkkkkrYYYYMMDD", 0, "42", 3, {2025, 7, 5}, "00042320250705"},
    {"kkyy", 0, "42", 0, {2025, 7, 5}, "4225"},
    {"kkYY", 0, "42", 0, {2025, 7, 5}, "4220"},
    {"kkkk", 0, "123456", 0, {2025, 7, 5}, "1234"},
    // Small letters keep the last digit of 10 and of 12; a capital month the first.
    {"kkmd", 0, "42", 0, {2025, 10, 12}, "4202"},
    {"kkMd", 0, "42", 0, {2025, 10, 12}, "4212"},
    {"kyyyyyDD", 0, "1", 0, {2025, 10, 5}, "10202505"},
    // Letters of the customer's code stay unless there is a check digit.
    {"kkkk", 0, "AB", 0, {2025, 7, 5}, "00AB"},
    {"kkkkkkkkkkkkx", 0, "A1B2", 0, {2025, 7, 5}, "0000000012003"},
    // x at place 13 of 14: the places after it are cut off with the letters.
    {"kkkkkkkkkkkkx1", 0, "5", 0, {2025, 7, 5}, "0000000000055"},
    // Prefix and level as decimal numbers; a too long one keeps its first digits.
    {"ssskkk", -5, "1", 0, {2025, 7, 5}, "0-5001"},
    {"sskr", 12345, "9", 47, {2025, 7, 5}, "1294"},
    // Every later run takes the same text as the first one; a shorter run pushes the walk past
    // the characters after it.
    {"kkk1k2", 0, "ABC", 0, {2025, 7, 5}, "ABC1ABC"},
    {"k0yy0k", 0, "7", 0, {2025, 7, 5}, "702507"},
    // No expiry date: the day the empty date decodes to.
    {"kYYYYMMDD", 0, "3", 0, {0, 0, 0}, "318991230"},
};

class CardCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(CardCodes, FollowTheFormat) {
  const CodeCase& c = GetParam();
  TKartaRab card;
  card.Przedrostek = c.prefix;
  card.KodKlienta = c.customer;
  card.PoziomRabatu = c.level;
  card.TerminWaznosci = Expiry(c.expiry);
  EXPECT_EQ(card.KodKarty(c.format), c.code);
  EXPECT_EQ(card.KodKlienta, c.customer);
}

INSTANTIATE_TEST_SUITE_P(Formats, CardCodes, ::testing::ValuesIn(kCodes));

const char kEmpty[] = "TKartaRab: jak mam przetwarzać karty klienta, jeśli format nie wprowadzony?";
const char kYY[] = "TKartaRab: w formacie nie mogą występować równocześnie y i Y";
const char kMM[] = "TKartaRab: w formacie nie mogą występować równocześnie m i M";
const char kDD[] = "TKartaRab: w formacie nie mogą występować równocześnie d i D";
const char kEan[] =
    "TKartaRab: cyfra kontrolna EAN13 (literka 'x' w formacie karty) może być tylko na 13 miejscu, albo wcale";
const char kChars[] = "TKartaRab: niedopuszczalne znaki w formacie karty - używaj tylko 0-9 oraz skymdYMDrx";
const char kNoK[] = "TKartaRab: format karty musi zawierać sekcję z kodem klienta (\"kkk...\")";

struct BadFormat {
  const char* format;
  const char* message;
};

const BadFormat kBad[] = {
    {"", kEmpty},
    {"12yY", kYY},  // before any character is looked at
    {"kYy#", kYY},
    {"kmM", kMM},
    {"kdD", kDD},
    {"kkkkkkkkkkkx", kEan},     // x at place 12
    {"kkkkkkkkkkkkkx", kEan},   // x at place 14
    {"kk kk", kChars},
    {"kkkkkkkkkkkkł", kChars},
    {"kkkkkkkkkkx#", kEan},     // the first offending character decides
    {"k#kkkkkkkkkx", kChars},
    {"KKKK", kChars},
    {"12yymmdd", kNoK},
    {"x", kEan},
};

class BadFormats : public ::testing::TestWithParam<BadFormat> {};

TEST_P(BadFormats, AreRefusedWithTheirFault) {
  TKartaRab card;
  card.KodKlienta = "1";
  for (int pass = 0; pass < 2; ++pass) {
    try {
      pass == 0 ? card.SprawdzFormat(GetParam().format) : static_cast<void>(card.KodKarty(GetParam().format));
      ADD_FAILURE() << "accepted: " << GetParam().format;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), GetParam().message);
      EXPECT_TRUE(e.IsClass("Exception"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, BadFormats, ::testing::ValuesIn(kBad));

TEST(Kartarab, ClearKeepsTheExpiryDate) {
  TKartaRab card;
  EXPECT_EQ(card.Przedrostek, 0);
  EXPECT_EQ(card.PoziomRabatu, 0);
  EXPECT_EQ(card.KodKlienta, "");
  card.Przedrostek = 7;
  card.PoziomRabatu = 3;
  card.KodKlienta = "55";
  card.TerminWaznosci = Day(2031, 2, 3);
  card.Clear();
  EXPECT_EQ(card.KodKarty("skkryyyymmdd"), "000020310203");
  card.SprawdzFormat("skymdr012345x");  // every character allowed, x at place 13
}

}  // namespace
