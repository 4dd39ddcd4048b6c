/*
 * Builds fixed-width text lines by joining columns that are each padded to their own width.
 * Numbers become digits without printf, and Fit refuses a text that is too wide, so one bad value
 * cannot shift the columns after it. The builders that start with Head end in Checked, which
 * guards the layout itself: a wrong total length is a logic_error, a value too wide an
 * invalid_argument. CustomerRecord and MoneyLine have lengths of their own and bypass that check.
 */
#include "register/SalesJournal.h"

#include <stdexcept>

namespace sales {
namespace {

constexpr size_t kRecordLength = 67;

std::string Digits(unsigned long long m) {
  std::string d;
  // The body runs once even for 0, which gives "0" instead of an empty text.
  do {
    d.insert(d.begin(), char('0' + m % 10));
    m /= 10;
  } while (m != 0);
  return d;
}

// The magnitude of v without the overflow of -LLONG_MIN.
unsigned long long Magnitude(long long v) {
  return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

std::string Fit(std::string text, size_t width, char fill) {
  // Tested before the subtraction below, which would otherwise wrap to a huge size_t.
  if (text.size() > width) throw std::invalid_argument("\"" + text + "\" does not fit " + std::to_string(width) + " columns");
  return std::string(width - text.size(), fill) + text;
}

// printf's "%Nd" and "%0Nd".
std::string Int(long long v, size_t width, bool zeros = false) {
  std::string d = Digits(Magnitude(v));
  if (!zeros) return Fit((v < 0 ? "-" : "") + d, width, ' ');
  // The sign goes before the zeros and takes one column: -5 in width 4 gives "-005".
  if (v < 0) return "-" + Fit(d, width > 0 ? width - 1 : 0, '0');
  return Fit(d, width, '0');
}

// v units of 10^-scale written with `decimals` decimals (decimals >= scale), right-aligned.
std::string Fixed(long long v, int scale, int decimals, size_t width) {
  unsigned long long unit = 1;
  for (int i = 0; i < scale; ++i) unit *= 10;
  unsigned long long m = Magnitude(v);
  // The sign comes from v, not from the quotient, so -5 with scale 2 still reads "-0.05".
  std::string text = (v < 0 ? "-" : "") + Digits(m / unit);
  if (decimals > 0) {
    std::string frac = scale > 0 ? Digits(m % unit) : "";
    // Zeros on the left restore the places Digits drops, zeros on the right fill up to the wanted
    // decimals: 1205 with scale 2 and 3 decimals has the remainder 5, which becomes "05" and then
    // "050", giving "12.050".
    frac = std::string(scale - frac.size(), '0') + frac + std::string(decimals - scale, '0');
    text += "." + frac;
  }
  return Fit(text, width, ' ');
}

std::string Digit(int v) {
  if (v < 0 || v > 9) throw std::invalid_argument(std::to_string(v) + " is not one digit");
  return std::string(1, char('0' + v));
}

std::string Head(char type, const Moment& m) {
  return std::string(1, type) + Int(m.year, 4, true) + Int(m.month, 2, true) + Int(m.day, 2, true) +
         Int(m.hour, 2, true) + Int(m.minute, 2, true);
}

std::string Checked(std::string r) {
  if (r.size() != kRecordLength) throw std::logic_error("a record of " + std::to_string(r.size()) + " characters");
  return r;
}

}  // namespace

std::string T(Moment m, int nr1, int receipt, int customer, int nr5, int nr6, int nr8) {
  return Checked(Head('T', m) + Int(nr5, 3) + Int(nr6, 2) + Int(nr1, 6) + Int(receipt, 10) + Int(0, 10) +
                 Int(customer, 10) + "0000" + Int(nr8, 2, true) + "0000000");
}

std::string S(Moment m, long long code, long long quantity, long long priceA, long long priceB, int packaging) {
  return Checked(Head('S', m) + "  0 0" + Int(code, 6, true) + Fixed(quantity, 3, 3, 10) + Fixed(priceA, 2, 2, 10) +
                 Fixed(priceB, 2, 2, 10) + "000" + Digit(packaging) + "000000000");
}

std::string P(Moment m, int form, long long amount, long long factor, int kind, bool last) {
  return Checked(Head('P', m) + "  0 0" + Int(form, 6, true) + Fixed(amount, 2, 3, 10) + Fixed(factor, 4, 4, 10) +
                 Int(0, 10) + "0" + Digit(kind) + (last ? "1" : "0") + "0000000000");
}

std::string F(Moment m) {
  std::string r = Head('F', m);
  return Checked(r + std::string(kRecordLength - r.size(), ' '));
}

std::string CustomerRecord(int number, const std::string& card) {
  std::string r(650, ' ');
  r.replace(0, 6, Int(number, 6));
  // Overwrites as many blanks as the card has characters, so the record stays 650 long for cards
  // of up to 386 characters.
  r.replace(264, card.size(), card);
  return r + "\r\n";
}

std::string MoneyLine(int code, long long amount) { return Int(code, 2, true) + Fixed(amount, 2, 2, 11); }

}  // namespace sales
