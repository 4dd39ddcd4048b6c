// The progress line of long runs, kept between positions: every position still reaches the host
// with the line its text, mode and number make.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/Text.h"
#include "support/ActionFixture.h"

namespace {

struct ProgressLine : ActionFixture<> {
  int calls = 0;
  // The line UstawPostep sends, made from nothing it kept.
  static std::string Expected(const TRGActionBase& a) {
    // The byte 1 divides the text from the status part of the line.
    std::string line = a.PostepTekst + ":\x01";
    if (a.PostepTryb == ptProcent) {
      // The product needs the wider type: 2000000000 * 100 does not fit in an int. The division
      // cuts off the fraction, so 25 of 200 gives 12 %.
      line += txt::IntToStr(static_cast<long long>(a.PostepPozycja) * 100 / a.PostepMaks) + " %";
    } else {
      line += txt::IntToStr(a.PostepPozycja);
    }
    return line;
  }
  // One call must send exactly one line, replacing the last one. The host gets it trimmed, while
  // OstatniaLinia keeps the blanks in front.
  void Position(TRGActionBase& a, int position) {
    const size_t before = host.lines.size();
    a.UstawPostep(position);
    ASSERT_EQ(host.lines.size(), before + 1) << position;
    const std::string expected = Expected(a);
    EXPECT_EQ(host.lines.back().text, txt::Trim(expected)) << position;
    EXPECT_TRUE(host.lines.back().replace);
    EXPECT_EQ(host.lines.back().kind, 0);
    EXPECT_EQ(a.OstatniaLinia, expected) << position;
  }
};

TEST_F(ProgressLine, EveryPositionGetsTheLineOfItsTextModeAndNumber) {
  ScriptedAction& a = Make();
  // A step changes one input of the line, or lets another line come between; a kept piece that is
  // not renewed then shows up in the next position.
  struct Step {
    const char* what;
    std::function<void()> change;
  } const steps[] = {
      {"a text with blanks in front", [&] { a.RozpocznijPostep(" - przygotowanie rekordów...", ptProcent, 300); }},
      {"another text of the same length", [&] { a.PostepTekst = " - przygotowanie rekordów,,,"; }},
      {"a shorter text with the same start", [&] { a.PostepTekst = " - przygotowanie"; }},
      {"a line of someone else between", [&] { a.DodajKomunikat(0, "inna linia"); }},
      {"the counting mode at the same number", [&] { a.UstawStanPostepu(ptLicznik); }},
      {"a new line of the same text", [&] { a.RozpocznijPostep(" - przygotowanie", ptProcent, 7); }},
      {"an empty text", [&] { a.RozpocznijPostep("x", ptLicznik, 10); a.PostepTekst.clear(); }},
  };
  // Runs on through the steps without going back, so the later ones also pass their maximum.
  int position = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    // Positions that keep the percentage and positions that change it.
    for (int k = 0; k < 7; ++k) Position(a, ++position);
    Position(a, position += 50);
  }
}

TEST_F(ProgressLine, TheSameNumberInTheOtherModeIsAnotherLine) {
  ScriptedAction& a = Make();
  a.RozpocznijPostep("Eksport", ptProcent, 200);
  Position(a, 100);  // 50 %
  a.UstawStanPostepu(ptLicznik);
  Position(a, 50);
  a.UstawStanPostepu(ptProcent);
  Position(a, 25);  // 12 %
  a.PostepMaks = 50;
  // 6 of 50 is 12 % again, though both position and maximum differ.
  Position(a, 6);  // 12 % again
  // The literal is split because a hex escape takes in every hex digit that follows; unsplit, the
  // 1 and 2 would join it.
  EXPECT_EQ(host.lines.back().text, "Eksport:\x01" "12 %");
}

TEST_F(ProgressLine, PercentagesOfEveryPositionAndMaximum) {
  ScriptedAction& a = Make();
  for (int maximum : {1, 3, 7, 99, 100, 101, 300, 1000003, 2000000000}) {
    SCOPED_TRACE(maximum);
    a.RozpocznijPostep("Eksport towarów:", ptProcent, maximum);
    // Forwards over every border of the small ones, back, below zero and past the maximum.
    for (int p = 1; p <= 700; ++p) Position(a, p);
    // A value equal to the current position is skipped. With a maximum of 1, maximum / 2 and
    // maximum - 1 are both 0, one after the other.
    for (int p : {maximum / 100 - 1, maximum / 100, maximum / 100 + 1, maximum / 2, maximum - 1, maximum, 5, -1,
                  -maximum / 100, -150, 0, maximum / 3, maximum / 3 + 1, 2147483647, -2147483647 - 1})
      if (p != a.PostepPozycja) Position(a, p);
  }
  a.RozpocznijPostep("x", ptProcent, 1000);
  Position(a, 15);  // 1 %
  a.PostepMaks = 10;
  // 14 of 1000 would still be 1 %, but 14 of 10 is 140 %, so a new maximum must void the kept
  // range.
  Position(a, 14);  // a position of the last percentage, of another maximum
}

TEST_F(ProgressLine, BlanksAtTheEndAreStillTrimmed) {
  ScriptedAction& a = Make();
  a.RozpocznijPostep("\t tekst", ptLicznik, 10);
  a.UstawPostep(4);
  EXPECT_EQ(host.lines.back().text, "tekst:\x01" "4");
  a.DodajKomunikat(1, "  \t ");
  a.DodajKomunikat(1, " a \r");
  a.ZmienOstatniKomunikat(2, "   b");
  // "A" marks an added line and "R" a replaced one. A message of blanks only is still sent, as an
  // empty line.
  EXPECT_EQ(host.CallLines(), (std::vector<std::string>{"A0 tekst:\x01" "0", "R0 tekst:\x01" "4", "A1 ", "A1 a", "R2 b"}));
}

}  // namespace
