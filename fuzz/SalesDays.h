// The input of fuzz_sales_days, read by the target and written by the seeds: the settings of the
// run, the plan of the imports and the journal as a list of steps of the register's clerk.
//
//   byte 0  settings: bits 0-1 the detailed receipts (NorvadoSMParagony 0, 1, 2, 2), bit 2 the
//           newer register software (NorvadoSMWersja 1, no cards), bits 3-4 where the date of the
//           last import is kept (0 and 3 nv2imptm.dat, 1 the host from the days it takes, 2
//           nowhere: a first import), bit 5 the automatic import (-6), bit 6 the clock never goes
//           back (the moves back are passed over and no payment is stamped before the record
//           before it): a journal in time order
//   byte 1  the imports: 1 + b % 3
//   bytes 2, 3  the days the host takes in the first and the second import before it refuses one
//           (b % 8); the last import takes every day
//   then steps, each an op byte (b % 10, see OpOf) and its arguments; missing bytes read as 0.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace days {

enum class Op { Receipt, NoSale, PayInOut, Later, LateEvening, NextDays, DateBack, SetBack };

// Receipts come more often than the clock's moves.
inline Op OpOf(uint8_t b) {
  static const Op ops[10] = {Op::Receipt,  Op::Receipt,     Op::Receipt,  Op::NoSale,   Op::PayInOut,
                             Op::Later,    Op::LateEvening, Op::NextDays, Op::DateBack, Op::SetBack};
  return ops[b % 10];
}
inline uint8_t OpByte(Op op) {
  for (uint8_t b = 0; b < 10; ++b)
    if (OpOf(b) == op) return b;
  return 0;
}

// Payment forms by the low three bits of a payment's byte: cash, vouchers, cheques, cards, and
// two numbers the driver counts as other forms.
inline int FormOf(uint8_t b) {
  static const int forms[8] = {0, 1, 2, 3, 4, 7, 0, 3};
  return forms[b % 8];
}

// The arguments of the steps, as the seeds write them.
// Each goods code has one price: the host's file leaves out a goods row whose quantities add up to
// nothing, whatever its value, so a sale and a return at two prices would lose money the journal
// holds.
inline long long PriceOf(long long code) { return 4 * (1 + (code * 41) % 250); }

struct Line {           // one sale line
  uint8_t code = 0;     // goods code 1 + b % 30, price B PriceOf(code)
  uint8_t quantity = 9; // (b % 29 - 8) quarters of a unit, 0 read as 1: 9 is one unit, 0-7 returns
  uint8_t extra = 0;    // discount 4 * (b % 4) grosze on top of price B as price A; returnable
                        // packaging when (b / 4) % 4 == 3; a minute after the line before when
                        // (b / 16) % 2
};
struct Payment {
  uint8_t form = 0;     // FormOf(b); (b / 8) % 8 minutes after the record before, or, when b / 128
                        // (the clock set back inside the receipt), 1 + 180 * ((b / 8) % 8) minutes
                        // before it, on the date before too; the factor 2.0000 when (b / 64) % 2
                        // and the amount halves evenly, else 1.0000
};

// The shape byte of a receipt: 1 + b % 3 sale lines, 1 + (b / 3) % 2 payments, customer 5 when
// (b / 6) % 2, the header a minute before the first sale line when (b / 12) % 2.
inline uint8_t ReceiptShape(int lines, int payments, bool customer5, bool headerBefore) {
  return static_cast<uint8_t>((lines - 1) + 3 * (payments - 1) + 6 * (customer5 ? 1 : 0) + 12 * (headerBefore ? 1 : 0));
}

struct Writer {
  std::string bytes;

  Writer(int receiptsMode, bool newer, int dateSource, bool automatic, int imports, int taken1, int taken2) {
    bytes += static_cast<char>(receiptsMode | (newer ? 4 : 0) | (dateSource << 3) | (automatic ? 32 : 0));
    bytes += static_cast<char>(imports - 1);
    bytes += static_cast<char>(taken1);
    bytes += static_cast<char>(taken2);
  }
  Writer& InTimeOrder() {
    bytes[0] = static_cast<char>(bytes[0] | 64);
    return *this;
  }
  Writer& Put(Op op) {
    bytes += static_cast<char>(OpByte(op));
    return *this;
  }
  Writer& Byte(int b) {
    bytes += static_cast<char>(b);
    return *this;
  }
  Writer& Receipt(const std::initializer_list<Line>& lines, const std::initializer_list<Payment>& payments,
                  bool headerBefore = false, bool customer5 = false) {
    Put(Op::Receipt).Byte(ReceiptShape(static_cast<int>(lines.size()), static_cast<int>(payments.size()), customer5,
                                       headerBefore));
    for (const Line& l : lines) Byte(l.code).Byte(l.quantity).Byte(l.extra);
    for (const Payment& p : payments) Byte(p.form);
    return *this;
  }
  // A receipt without a sale line, its one payment by form FormOf(b) of 1000 * ((b / 8) % 8) grosze
  // (b / 64) % 4 minutes after its header.
  Writer& NoSale(int b = 0) { return Put(Op::NoSale).Byte(b); }
  // 100 * (1 + b / 2) grosze; a pay-out when b is odd.
  Writer& PayInOut(int b) { return Put(Op::PayInOut).Byte(b); }
  Writer& Later(int minutes) { return Put(Op::Later).Byte(minutes - 1); }
  Writer& LateEvening() { return Put(Op::LateEvening).Byte(0); }
  Writer& NextDays(int n, int hour) { return Put(Op::NextDays).Byte(n - 1).Byte(hour - 6); }
  // n days back, after the latest record of that date (+1 + m minutes) or before its earliest
  // (-1 - m minutes); at hour 6 + m when the date has none.
  Writer& DateBack(int n, bool after, int m) { return Put(Op::DateBack).Byte(n - 1).Byte((after ? 0 : 1) + 2 * m); }
  Writer& SetBack(int minutes) { return Put(Op::SetBack).Byte(minutes - 1); }
};

}  // namespace days
