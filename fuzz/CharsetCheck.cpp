// Run by the fuzz build before any target: the product's own texts, compiled from the
// Windows-1250 copy of the sources, must hold the bytes the host reads. The expected bytes are
// written as escapes, so they do not depend on how this file is converted.
#include <cstdio>
#include <string>

#include "framework/SkxApi.h"
#include "runtime/DateTime.h"

namespace {

int failures = 0;

void Expect(const std::string& got, const std::string& want, const char* what) {
  if (got == want) return;
  ++failures;
  std::fprintf(stderr, "charset_check: %s:", what);
  for (unsigned char c : got) std::fprintf(stderr, " %02X", c);
  std::fprintf(stderr, "\n");
}

}  // namespace

int main() {
  // 2024-03-04 was a Monday.
  Expect(TdtTools(45355).DayOfWeekNamePl(), "poniedzia\xB3" "ek", "the name of Monday");
  // The caption of the euro payment form, as the host's parameter table gets it.
  std::string caption;
  for (int i = 0; i < 100 && caption.empty(); ++i) {
    char name[SKX_TEXT_SIZE] = {}, text[SKX_TEXT_SIZE] = {}, def[SKX_TEXT_SIZE] = {}, lo[SKX_TEXT_SIZE] = {},
         hi[SKX_TEXT_SIZE] = {};
    int flags = 0;
    if (SKXDLLParametr(101, i, name, text, def, lo, hi, &flags) != 0 && std::string(name) == "NorvadoSMFormaEuro")
      caption = text;
  }
  Expect(caption, "Nr formy p\xB3" "atno\x9C" "ci dla \x80", "the caption of NorvadoSMFormaEuro");
  if (failures) return 1;
  std::printf("charset_check: the sources compile to Windows-1250 (\"\xC5\x82\" B3, \"\xE2\x82\xAC\" 80)\n");
  return 0;
}
