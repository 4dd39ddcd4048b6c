#include "buffers/Kartarab.h"

#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "tools/Ztools.h"

namespace {

bool Has(const std::string& s, char c) { return s.find(c) != std::string::npos; }

// Length of the run of either letter that starts at the first small one, or at the first
// capital when there is no small one; 0 when neither occurs.
int RunWidth(const std::string& format, char small, char capital) {
  size_t p = format.find(small);
  if (p == std::string::npos) p = format.find(capital);
  if (p == std::string::npos) return 0;
  size_t e = p;
  while (e < format.size() && (format[e] == small || format[e] == capital)) ++e;
  return static_cast<int>(e - p);
}

std::string Fit(std::string piece, int width, TZTools::e_just cut) {
  return TZTools().StrSize(piece, width, '0', TZTools::just_right, cut);
}

}  // namespace

void TKartaRab::Clear() {
  Przedrostek = 0;
  PoziomRabatu = 0;
  KodKlienta.clear();
}

void TKartaRab::SprawdzFormat(const std::string& format) const {
  if (format.empty()) throw Exception("TKartaRab: jak mam przetwarzać karty klienta, jeśli format nie wprowadzony?");
  if (Has(format, 'y') && Has(format, 'Y'))
    throw Exception("TKartaRab: w formacie nie mogą występować równocześnie y i Y");
  if (Has(format, 'm') && Has(format, 'M'))
    throw Exception("TKartaRab: w formacie nie mogą występować równocześnie m i M");
  if (Has(format, 'd') && Has(format, 'D'))
    throw Exception("TKartaRab: w formacie nie mogą występować równocześnie d i D");
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == 'x') {
      if (i != 12)
        throw Exception(
            "TKartaRab: cyfra kontrolna EAN13 (literka 'x' w formacie karty) może być tylko na 13 miejscu, albo wcale");
    } else if (!(c >= '0' && c <= '9') && !Has("skymdYMDr", c)) {
      throw Exception("TKartaRab: niedopuszczalne znaki w formacie karty - używaj tylko 0-9 oraz skymdYMDrx");
    }
  }
  if (!Has(format, 'k'))
    throw Exception("TKartaRab: format karty musi zawierać sekcję z kodem klienta (\"kkk...\")");
}

std::string TKartaRab::KodKarty(const std::string& format) const {
  SprawdzFormat(format);
  const TdtParts date = TerminWaznosci.Decode();
  // A small letter keeps the last digits of a too long number, a capital the first.
  auto dateCut = [&](char small) { return Has(format, small) ? TZTools::just_right : TZTools::just_left; };
  const std::string prefix = Fit(txt::IntToStr(Przedrostek), RunWidth(format, 's', 's'), TZTools::just_left);
  const std::string code = Fit(KodKlienta, RunWidth(format, 'k', 'k'), TZTools::just_left);
  const std::string level = Fit(txt::IntToStr(PoziomRabatu), RunWidth(format, 'r', 'r'), TZTools::just_left);
  const std::string year = Fit(txt::IntToStr(date.year), RunWidth(format, 'y', 'Y'), dateCut('y'));
  const std::string month = Fit(txt::IntToStr(date.month), RunWidth(format, 'm', 'M'), dateCut('m'));
  const std::string day = Fit(txt::IntToStr(date.day), RunWidth(format, 'd', 'D'), dateCut('d'));

  // Positions count from 1. After a section the walk goes on at the place after the code built
  // so far: the piece is as wide as the section's first run, so the rest of that run is skipped.
  std::string out;
  size_t p = 1;
  while (p <= format.size()) {
    const char c = format[p - 1];
    const std::string* piece = nullptr;
    switch (c) {
      case 's': piece = &prefix; break;
      case 'k': piece = &code; break;
      case 'r': piece = &level; break;
      case 'y': case 'Y': piece = &year; break;
      case 'm': case 'M': piece = &month; break;
      case 'd': case 'D': piece = &day; break;
      default: break;
    }
    if (piece) {
      out += *piece;
      p = out.size() + 1;
    } else {
      if (c != 'x') out += c;
      ++p;
    }
  }
  if (Has(format, 'x')) TZTools().KorygujCyfreKontrolnaEAN13(out);
  return out;
}
