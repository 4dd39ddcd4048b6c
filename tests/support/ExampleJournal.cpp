#include "support/ExampleJournal.h"

#include "register/SalesJournal.h"

std::vector<std::string> ExampleJournal() {
  using sales::F;
  using sales::P;
  using sales::S;
  using sales::T;
  const sales::Moment before{2024, 2, 28, 17, 0};
  const sales::Moment d1a{2024, 3, 4, 8, 0}, d1b{2024, 3, 4, 9, 15}, d1c{2024, 3, 4, 10, 2}, d1f{2024, 3, 4, 12, 0};
  const sales::Moment d2a{2024, 3, 5, 11, 30}, d2b{2024, 3, 5, 18, 45}, d2c{2024, 3, 5, 19, 5};
  const sales::Moment d3a{2024, 3, 6, 7, 59}, d3b{2024, 3, 6, 23, 59};
  return {
      // Served only to a request from before 28 February.
      T(before, 1, 100, 0), S(before, 123, 1000, 450, 450), P(before, 0, 450, 10000, 0, true),
      // Day 1: a pay-in; a receipt with a discount; a return, packaging sold and a cut price paid
      // by card and vouchers; a record of another kind.
      P(d1a, 0, 20000, 10000, 2, false),
      T(d1b, 1, 101, 0), S(d1b, 123, 2000, 500, 450), S(d1b, 4567, 1500, 1990, 1990), P(d1b, 0, 3885, 10000, 0, true),
      T(d1c, 1, 102, 5), S(d1c, 123, -1000, 500, 450), S(d1c, 900001, 2000, 50, 50, 3), S(d1c, 777, 350, 2300, 2100),
      P(d1c, 3, 300, 10000, 0, false), P(d1c, 1, 85, 10000, 0, true),
      F(d1f),
      // Day 2: packaging taken back, a cheque and another form; a pay-out; a foreign currency.
      T(d2a, 2, 103, 0), S(d2a, 4567, 3000, 1990, 1790), S(d2a, 900001, -4000, 50, 50, 3),
      P(d2a, 2, 2000, 10000, 0, false), P(d2a, 7, 3170, 10000, 0, true),
      P(d2b, 0, 15000, 10000, 1, false),
      T(d2c, 2, 104, 5), S(d2c, 123, 1000, 500, 500), P(d2c, 4, 500, 43000, 0, true),
      // Day 3: the first minute and the last one of the day.
      T(d3a, 1, 105, 0), S(d3a, 888, 10000, 199, 199), P(d3a, 0, 1990, 10000, 0, true),
      T(d3b, 1, 106, 17), S(d3b, 123, 1000, 450, 450), P(d3b, 99, 450, 10000, 0, true),
  };
}

std::string ExampleJournalText() {
  std::string text;
  for (const std::string& r : ExampleJournal()) text += r + "\r\n";
  return text;
}

std::string ExampleMoney() {
  using sales::MoneyLine;
  return MoneyLine(0, 123456) + "\r\n" + MoneyLine(1, 5000) + "\r\n" + MoneyLine(2, 2000) + "\r\n" +
         MoneyLine(3, 30000) + "\r\n" + MoneyLine(4, 4500) + "\r\n" + MoneyLine(10, 1000) + "\r\n" +
         MoneyLine(10, 2500) + "\r\n" + MoneyLine(7, 100) + "\r\n";
}
