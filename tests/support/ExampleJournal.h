// The example register's sales journal of three days and its money state, as the tests, the
// simulator program and the demo serve them (examples/journal.txt and examples/money2.txt).
#pragma once

#include <string>
#include <vector>

// Records of 67 characters: a day before the range, then 4, 5 and 6 March 2024 with returns,
// returnable packaging sold and taken back, discounts, payments by every form, a pay-in, a
// pay-out and records the driver skips.
std::vector<std::string> ExampleJournal();
// The journal as the simulator program reads it: each record and CR LF.
std::string ExampleJournalText();
std::string ExampleMoney();
