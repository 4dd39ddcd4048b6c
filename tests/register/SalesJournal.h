// Builders of the register's sales records (the lines of sales2.txt) and of the lines of
// money2.txt, for the tests and the demo. Every record is exactly 67 characters without its line
// end; a value that does not fit its columns throws std::invalid_argument instead of widening it.
// Numbers with decimals are written with integer arithmetic, so no value is ever rounded.
#pragma once

#include <string>

namespace sales {

// Columns 2-13 of every record: year "%04d", month, day, hour and minute "%02d".
struct Moment {
  int year, month, day, hour, minute;
};

// A receipt header: columns 14-16 nr5 (%3d), 17-18 nr6 (%2d), 19-24 nr1 (%6d), 25-34 the receipt
// number (%10d), 35-44 zero, 45-54 the customer number (%10d), 55-58 "0000", 59-60 nr8 (%02d),
// 61-67 "0000000".
std::string T(Moment m, int nr1, int receipt, int customer, int nr5 = 1, int nr6 = 1, int nr8 = 0);

// A sale line: 14-18 "  0 0", 19-24 the goods code (%06d), 25-34 the quantity in thousandths with
// 3 decimals (-1000 -> "    -1.000"), 35-44 price A and 45-54 price B in grosze with 2 decimals
// (1250 -> "     12.50"), 55-57 "000", 58 the packaging digit (3 returnable packaging, 0 ordinary),
// 59-67 "000000000".
std::string S(Moment m, long long code, long long quantity, long long priceA, long long priceB, int packaging = 0);

// A payment (kind 0, by form), a pay-out (kind 1) or a pay-in (kind 2): 14-18 "  0 0", 19-24 the
// payment form (%06d), 25-34 the amount in grosze with 3 decimals (10000 -> "   100.000"), 35-44 the
// conversion factor in ten-thousandths with 4 decimals (10000 -> "    1.0000"), 45-54 zero, 55 '0',
// 56 the kind, 57 '1' for the last payment of a receipt, 58-67 "0000000000".
std::string P(Moment m, int form, long long amount, long long factor, int kind, bool last);

// A record the driver skips: 'F', the date columns, then blanks.
std::string F(Moment m);

// A record of customer.txt with its line end: 650 characters, the customer number right-aligned
// in columns 1-6, the card code from column 265, blanks elsewhere.
std::string CustomerRecord(int number, const std::string& card);

// A line of money2.txt without its line end: the code "%02d", then the amount in grosze as
// "%11.2f" (code 0, 123456 -> "00    1234.56").
std::string MoneyLine(int code, long long amount);

}  // namespace sales
