// Text helpers over Windows-1250 byte strings. Every byte test works on unsigned char and knows
// the Polish letters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace txt {

// Trims bytes up to 0x20 (blanks and control characters) at both ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Windows-1250 case mapping, Polish letters included; independent of any locale.
unsigned char UpperChar(unsigned char c);
unsigned char LowerChar(unsigned char c);
std::string Upper(std::string_view s);
std::string Lower(std::string_view s);

// Strict decimal integers: optional blanks around, optional sign, digits only, in range.
bool TryParseInt(std::string_view s, int& out);
bool TryParseInt64(std::string_view s, int64_t& out);
int StrToIntDef(std::string_view s, int def);
std::string IntToStr(long long v);
// v appended as printf writes it with "%0*lld" (fill '0') or "%*lld" (fill ' '): at least width
// columns, a sign before the zeros or after the blanks; width 0 is IntToStr.
void AppendInt(std::string& out, long long v, size_t width = 0, char fill = ' ');

// The digits of u written backwards, ending at end: two at a time, in 32 bits when u fits them
// (the 32-bit build divides 64-bit numbers by a call).
template <typename U>
inline void WriteDigitsBackwards(char* end, U u) {
  static constexpr char kPairs[201] =
      "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
      "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
  for (; u >= 100; u /= 100) {
    end -= 2;
    end[0] = kPairs[2 * (u % 100)];
    end[1] = kPairs[2 * (u % 100) + 1];
  }
  if (u >= 10) {
    end[-2] = kPairs[2 * u];
    end[-1] = kPairs[2 * u + 1];
  } else {
    end[-1] = static_cast<char>('0' + u);
  }
}

// v as IntToStr writes it, at p, which has room for 20 characters; gives the end of it. Inline:
// the writers of long files call it for most fields.
inline char* WriteInt(char* p, long long v) {
  const unsigned long long u =
      v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  if (v < 0) *p++ = '-';
  if (u <= 0xFFFFFFFFu) {
    const uint32_t w = static_cast<uint32_t>(u);
    int n = 1;
    for (uint32_t bound = 10; n < 10 && w >= bound; bound *= 10) ++n;
    WriteDigitsBackwards(p + n, w);
    return p + n;
  }
  int n = 1;
  for (unsigned long long bound = 10; n < 20 && u >= bound; bound *= 10) ++n;
  WriteDigitsBackwards(p + n, u);
  return p + n;
}

// What AppendInt(out, v, width, fill) appends, written at p, which has room for 20 characters
// or width, the larger; gives the end of it.
char* WriteInt(char* p, long long v, size_t width, char fill);

// Lines at CR LF, CR or LF: a break at the very end adds no line, "" gives no lines.
std::vector<std::string> SplitLines(std::string_view s);

// Paths as Windows texts. The directory part with its closing separator (up to the last "\\",
// "/" or ":"), "" without one; and a directory text with a closing backslash added when it has
// none (so "" gives "\\").
std::string DirectoryOf(std::string_view path);
std::string WithBackslash(std::string_view dir);

// Columns from..from+n-1 of a fixed-width line (from 1); a line too short gives what it has,
// maybe nothing.
std::string Columns(std::string_view line, size_t from, size_t n);
// The text without its first "." (the register's decimals, read as whole minor units).
std::string WithoutFirstPoint(std::string_view s);

// printf-style formatting into a string. Host and register texts are arguments, never formats.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The first n bytes of a buffer that may lack its NUL.
std::string FromBuffer(const char* buf, size_t n);
// Copies s into a host buffer of size bytes: at most size-1 bytes, NUL-padded, last byte NUL.
void ToBuffer(char* buf, size_t size, std::string_view s);

}  // namespace txt
