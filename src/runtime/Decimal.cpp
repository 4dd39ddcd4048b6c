#include "runtime/Decimal.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/Exceptions.h"
#include "runtime/Text.h"

namespace {

constexpr int kMaxDecimals = 18;
// 10^0 .. 10^27 are exact in a 64-bit mantissa (5^27 < 2^63), so one multiplication or division
// by them rounds only once.
constexpr int kMaxExactPower = 27;
constexpr std::array<long double, kMaxExactPower + 1> kPow10 = [] {
  std::array<long double, kMaxExactPower + 1> p{};
  long double v = 1;
  for (auto& x : p) {
    x = v;
    v *= 10;
  }
  return p;
}();

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

[[noreturn]] void ThrowNotANumber(std::string_view text) {
  throw EConvertError("'" + std::string(text) + "' nie jest poprawną liczbą");
}

void CheckDecimals(int decimals) {
  if (decimals < 0 || decimals > kMaxDecimals)
    throw Exception("Niepoprawna liczba miejsc dziesiętnych: " + std::to_string(decimals));
}

// mantissa * 10^exp10, with a single rounding whenever |exp10| <= 27.
long double Scale(long double v, int exp10) {
  for (; exp10 > kMaxExactPower; exp10 -= kMaxExactPower) v *= kPow10[kMaxExactPower];
  for (; exp10 < -kMaxExactPower; exp10 += kMaxExactPower) v /= kPow10[kMaxExactPower];
  return exp10 >= 0 ? v * kPow10[exp10] : v / kPow10[-exp10];
}

// The 80-bit extended format of both builds: a 64-bit mantissa with its integer bit, then the
// sign and a 15-bit exponent. Whole numbers are told by its bits, with no conversion and no
// change of the FPU's control word.
static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "long double is the x87 extended format");

// The whole part of 0 <= v < 2^63, or -1 when v is not whole and exact is asked for.
int64_t WholePart(long double v, bool exact) {
  uint64_t mantissa;
  uint16_t signExponent;
  std::memcpy(&mantissa, &v, sizeof mantissa);
  std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&v) + 8, sizeof signExponent);
  const int e = (signExponent & 0x7FFF) - 16383;
  if (mantissa == 0 || e < 0) return exact && mantissa != 0 ? -1 : 0;
  const int drop = 63 - e;  // bits below the point; v < 2^63 keeps at least one
  const uint64_t fraction = mantissa & ((uint64_t(1) << drop) - 1);
  if (exact && fraction != 0) return -1;
  return static_cast<int64_t>(mantissa >> drop);
}

// floor of 0 <= r < 2^63.
long double Floor(long double r) { return static_cast<long double>(WholePart(r, false)); }

// The one rounding rule: x * 10^decimals to a whole number, half away from zero.
//
// A decimal text such as "1.005" has no exact binary value; its nearest long double may lie a
// hair below the tie, and so may a product like quantity * 0.001 * price. Rounding the scaled
// value naively would then go down. We count a fraction within 16 units in the last place of
// the scaled value (relative to its magnitude) below one half as a tie. That is finer than the
// step of any decimal text of up to 17 significant digits, so such a text that is genuinely off
// the tie is never moved. The result is an integral long double, +0 for 0.
long double RoundScaled(long double x, int decimals) {
  const long double r = std::fabs(x) * kPow10[decimals];
  // From 2^63 up the scaled value has no fraction bits left.
  if (!(r < 0x1p63L)) return x < 0 ? -r : r;
  static constexpr long double kTieTolerance = 16 * std::numeric_limits<long double>::epsilon();
  long double whole = Floor(r);
  if (r - whole >= 0.5L - r * kTieTolerance) whole += 1;
  return x < 0 && whole != 0 ? -whole : whole;
}

// |v| when v is a whole number below 2^52, where the tie tolerance of RoundScaled stays far below
// one half and rounding to 0 decimals gives the number itself; -1 otherwise.
long long SmallWhole(long double v) {
  const long double m = std::fabs(v);
  if (!(m < 0x1p52L)) return -1;
  return WholePart(m, true);
}

// The decimal digits of a non-negative whole long double, exactly, without the C library's
// long double printf.
std::string WholeDigits(long double w) {
  if (w < 0x1p64L) return std::to_string(static_cast<unsigned long long>(w));
  int exp = 0;
  const long double m = std::frexp(w, &exp);
  const auto mant = static_cast<uint64_t>(std::ldexp(m, 64));  // w = mant * 2^(exp - 64)
  exp -= 64;
  std::vector<uint32_t> limbs;  // base 10^9, least significant first
  for (uint64_t v = mant; v != 0; v /= 1000000000) limbs.push_back(static_cast<uint32_t>(v % 1000000000));
  while (exp > 0) {
    const int k = exp < 32 ? exp : 32;
    exp -= k;
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t t = (uint64_t(limb) << k) + carry;
      limb = static_cast<uint32_t>(t % 1000000000);
      carry = t / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000) limbs.push_back(static_cast<uint32_t>(carry % 1000000000));
  }
  std::string s = std::to_string(limbs.back());
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    s.append(9 - part.size(), '0').append(part);
  }
  return s;
}

}  // namespace

TxfTools& TxfTools::FromString(std::string_view text) {
  size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  const bool negative = i < end && text[i] == '-';
  if (negative) ++i;

  // Up to 19 significant digits fit a uint64_t exactly; later integer digits only shift the
  // magnitude and later fraction digits are below the precision of the result.
  uint64_t mantissa = 0;
  int significant = 0, exp10 = 0;
  bool digits = false, point = false;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') ThrowNotANumber(text);
    digits = true;
    if (significant < 19) {
      if (mantissa != 0 || c != '0') {
        mantissa = mantissa * 10 + unsigned(c - '0');
        ++significant;
      }
      if (point) --exp10;
    } else if (!point) {
      ++exp10;
    }
  }
  if (!digits) ThrowNotANumber(text);
  long double v = mantissa == 0 ? 0.0L : Scale(static_cast<long double>(mantissa), exp10);
  if (std::isinf(v)) ThrowNotANumber(text);
  value_ = negative && v != 0 ? -v : v;
  return *this;
}

long double TxfTools::Round(int decimals) const {
  CheckDecimals(decimals);
  // Amounts are mostly whole already.
  if (decimals == 0 && SmallWhole(value_) >= 0) return value_ == 0 ? 0.0L : value_;
  if (!std::isfinite(value_)) return value_;
  if (!(std::fabs(value_) * kPow10[decimals] < 0x1p63L)) return value_;
  return RoundScaled(value_, decimals) / kPow10[decimals];
}

std::string FormatAmount(long double v) { return FormatFixed(v, 0); }

namespace {

// The digits of a whole number with the point put before the last decimals of them, written at
// p (room for the digits, or decimals + 1, and a sign and a point); gives the end.
char* WriteWithPoint(char* p, bool negative, std::string_view digits, int decimals) {
  const size_t k = static_cast<size_t>(decimals), n = digits.size();
  if (negative) *p++ = '-';
  if (k == 0) {
    std::memcpy(p, digits.data(), n);
    return p + n;
  }
  if (n > k) {
    const size_t whole = n - k;
    std::memcpy(p, digits.data(), whole);
    p[whole] = '.';
    std::memcpy(p + whole + 1, digits.data() + whole, k);
    return p + n + 1;
  }
  // A lone 0 before the point of a value below 1, and zeros up to its digits.
  std::memset(p, '0', 2 + k - n);
  p[1] = '.';
  std::memcpy(p + 2 + (k - n), digits.data(), n);
  return p + 2 + k;
}

void AppendWithPoint(std::string& out, bool negative, std::string_view digits, int decimals) {
  const size_t k = static_cast<size_t>(decimals), n = digits.size();
  const size_t at = out.size();
  out.resize(at + 3 + (n > k ? n : k + 1));
  out.resize(static_cast<size_t>(WriteWithPoint(out.data() + at, negative, digits, decimals) - out.data()));
}

}  // namespace

std::string FormatFixed(long double v, int decimals) {
  std::string s;
  AppendFixed(s, v, decimals);
  return s;
}

void AppendFixed(std::string& out, long double v, int decimals) {
  if (decimals == 0) {
    // A whole amount: its digits straight away.
    char digits[20];
    if (const char* end = WriteWholeAmount(digits, v)) {
      out.append(digits, static_cast<size_t>(end - digits));
      return;
    }
  }
  CheckDecimals(decimals);
  if (std::isnan(v)) {
    out += "nan";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
    return;
  }
  if (!std::isfinite(std::fabs(v) * kPow10[decimals])) {
    // So large that scaling leaves the range: it has no fraction bits, only its digits and zeros.
    if (v < 0) out += '-';
    out += WholeDigits(std::fabs(v));
    if (decimals > 0) out.append(1, '.').append(size_t(decimals), '0');
    return;
  }
  const long double whole = RoundScaled(v, decimals);
  const long double magnitude = std::fabs(whole);
  if (magnitude < 0x1p64L) {
    // Amounts: the digits of a 64-bit number, without a text of their own.
    char digits[20];
    size_t n = sizeof digits;
    for (uint64_t u = static_cast<uint64_t>(magnitude);; u /= 10) {
      digits[--n] = static_cast<char>('0' + u % 10);
      if (u < 10) break;
    }
    AppendWithPoint(out, whole < 0, std::string_view(digits + n, sizeof digits - n), decimals);
    return;
  }
  AppendWithPoint(out, whole < 0, WholeDigits(magnitude), decimals);
}

char* WriteFixedUnits(char* p, long long units, int decimals) {
  CheckDecimals(decimals);
  char digits[20];
  const size_t sign = units < 0 ? 1 : 0;
  const char* end = txt::WriteInt(digits, units);
  return WriteWithPoint(p, sign != 0, std::string_view(digits + sign, static_cast<size_t>(end - digits) - sign), decimals);
}

char* WriteWholeAmount(char* p, long double v) {
  const long long k = SmallWhole(v);
  if (k < 0) return nullptr;
  return txt::WriteInt(p, v < 0 ? -k : k);
}
