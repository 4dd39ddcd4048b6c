// The receipt import through the export (-4) against the register simulator on the fake clock:
// one receipt by its number (request 4, tr%05d.txt) or one customer's sale lines (the customer
// query), written as paragon.imp and handed to the host with callback 18.
#include <gtest/gtest.h>

#include <functional>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/ExampleJournal.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/Golden.h"
#include "support/NthStepFails.h"
#include "support/RegisterFixture.h"
#include "support/TempDir.h"

namespace {

// Of this moment, just the date reaches the receipts checked here, written as 20240305 with nine
// zeros after it; the 14:20 does not show in them.
const sales::Moment kMoment{2024, 3, 5, 14, 20};

// A sale line of the receipt answer: code in columns 2-7, price in 48-57, quantity in 58-67,
// date in 68-75; whatever lies between is not read.
std::string SaleLine(const std::string& code, const std::string& price, const std::string& quantity,
                     const std::string& date = "20240305") {
  // The 40 filler characters put the price at column 48, since 1 + 6 + 40 = 47 characters stand
  // before it. Nothing is padded or cut here, so callers pass the code 6 wide and the price and
  // quantity 10 wide; a shorter text would shift the fields after it.
  return "S" + code + std::string(40, '#') + price + quantity + date;
}

// Gives the tests a configured host and a running register with the example journal and money.
// Tests that need another state swap sim or its journal after SetUp, and set the host's parameters
// again themselves.
struct ReceiptImport : RegisterFixture {
  void SetUp() override {
    ConfigureExampleImport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    StartRegister();
    sim->journal = ExampleJournal();
    sim->money = ExampleMoney();
  }
  // Both parameters are set on each run, so a number from an earlier run in the same test cannot
  // linger. A customer of "0" stands for no customer, which leaves the receipt number to decide.
  int Run(const std::string& receipt, const std::string& customer = "0") {
    host.params["NorvadoSMNrParagonu"] = receipt;
    host.params["NorvadoSMNrKlienta"] = customer;
    // The qualified name is needed because this struct's own Run hides the one of the base.
    return RegisterFixture::Run(opImportParagonu);
  }
  // The pair of lines that closes a failed import: the operation's name first, then the reason. An
  // import that merely finds the register absent or busy writes a single line instead, without
  // this pair.
  std::vector<std::string> ErrorLines(const std::string& message) const {
    return {"2 Podczas wykonywania operacji 'import paragonu' wystąpił błąd:", "2 " + message};
  }
};

TEST_F(ReceiptImport, OneReceiptOfTheExampleJournal) {
  EXPECT_EQ(Run("102"), 0);
  EXPECT_EQ(host.saves, std::vector<int>{18}) << LinesText();
  // The request holds the number padded to five digits, so 102 goes out as 00102 and the answer
  // comes back in tr00102.txt.
  EXPECT_EQ(sim->seen[4], "00102");
  ExpectGolden(Host("paragon.imp"), "receipt/paragon.imp");
  ExpectGolden(Masked(Host("archpar.imp")), "receipt/archpar.imp");
  ExpectGolden(LinesText(), "receipt/lines.txt");
  // The answer read is kept under the one name of the last answer.
  EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "trxxxxx.arc"}));
  const std::string answer = tmp.Read("kasy\\SP01\\trxxxxx.arc");
  // A sale line is recognised by the line break before its S, so one at the very start of the file
  // would not be counted. The header line comes first, which keeps the count right.
  EXPECT_EQ(Count(answer, "\r\nS"), 3u);
  // The archive holds the answer byte for byte, so the text kept in trxxxxx.arc must be found in
  // it once.
  EXPECT_EQ(Count(Host("archpar.imp"), answer), 1u);
  EXPECT_TRUE(host.imports.empty());
  EXPECT_EQ(tmp.Files("host"), (std::vector<std::string>{"archpar.imp", "paragon.imp"}));

  // The next receipt replaces paragon.imp and trxxxxx.arc; the archive grows.
  const std::string archive = Host("archpar.imp");
  // Drops what the first run recorded, so the saves checked below come from the second run alone.
  host.ClearRecords();
  EXPECT_EQ(Run("00104"), 0);
  EXPECT_EQ(host.saves, std::vector<int>{18});
  EXPECT_EQ(sim->seen[4], "00104");
  // The leading zeros of "00104" are gone in the last field: the parameter is read as a number and
  // padded again just for the request.
  EXPECT_EQ(Host("paragon.imp"), "PAR;000123;;1000;500;0;0;20240305000000000;104;\r\n");
  EXPECT_EQ(Host("archpar.imp").compare(0, archive.size(), archive), 0);
  // Both the answer and paragon.imp are archived under such a heading, so two imports leave 2 * 2
  // = 4.
  EXPECT_EQ(Count(Host("archpar.imp"), "IMPORT WYKONANY DNIA"), 4u);
  EXPECT_EQ(Count(tmp.Read("kasy\\SP01\\trxxxxx.arc"), "\r\nS"), 1u);
  EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "trxxxxx.arc"}));
}

TEST_F(ReceiptImport, OneCustomersTransactions) {
  EXPECT_EQ(Run("0", "5"), 0);
  EXPECT_EQ(host.saves, std::vector<int>{18}) << LinesText();
  // The customer query goes through requests 0 and 2 instead of 4. Request 0 names the customer in
  // its last line, and request 2 is an empty file.
  EXPECT_EQ(sim->seen[0], "CURRENT\nCURRENT\nFIELD S\nINFO\nCUSTOMER 5");
  EXPECT_EQ(sim->seen[2], "");
  // Indexing with seen[4] would create the very entry that must be absent, so the test asks with
  // count.
  EXPECT_EQ(sim->seen.count(4), 0u);
  ExpectGolden(Host("paragon.imp"), "receipt/customer.imp");
  ExpectGolden(Masked(Host("archpar.imp")), "receipt/customer-archpar.imp");
  ExpectGolden(Masked(Host("arch_s.imp")), "receipt/customer-arch_s.imp");
  ExpectGolden(LinesText(), "receipt/customer-lines.txt");
  // sales2.txt is archived and gone; a later import cannot read it again.
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\sales2.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request0.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request2.txt"));

  const std::string salesArchive = Host("arch_s.imp");
  host.ClearRecords();
  // A negative receipt number counts as none, just as "0" does, so the customer number decides
  // again.
  EXPECT_EQ(Run("-1", "5"), 0);
  EXPECT_EQ(host.saves, std::vector<int>{18});
  // arch_s.imp grows: the first run's content stays at its start.
  const std::string grown = Host("arch_s.imp");
  // The second run adds exactly as many bytes as the first. A sales file left over from the first
  // run and archived again would make the archive longer than twice its size.
  EXPECT_EQ(grown.size(), 2 * salesArchive.size());
  EXPECT_EQ(grown.compare(0, salesArchive.size(), salesArchive), 0);
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\sales2.txt"));
  EXPECT_EQ(Count(Host("archpar.imp"), "IMPORT WYKONANY DNIA"), 4u);
}

TEST_F(ReceiptImport, ReceiptNumbersAndTheRequestsTheyWrite) {
  // A receipt number of more than five digits goes whole, and so does its answer's name.
  sim->journal = {sales::T(kMoment, 1, 123456, 0), sales::S(kMoment, 42, 1500, 1990, 1990),
                  sales::P(kMoment, 0, 2985, 10000, 0, true), sales::T(kMoment, 1, 42, 0),
                  sales::S(kMoment, 7, 2000, 100, 100)};
  struct Case {
    const char* receipt;
    const char* seen;
    // The quantity is in thousandths and the value in grosze. For receipt 123456 that is 1500 *
    // 1990 / 1000 = 2985, and for receipt 42 it is 2000 * 100 / 1000 = 200. The receipt number
    // closes the record without leading zeros.
    std::string paragon;
  } cases[] = {
      {"123456", "123456", "PAR;000042;;1500;2985;0;0;20240305000000000;123456;\r\n"},
      {"42", "00042", "PAR;000007;;2000;200;0;0;20240305000000000;42;\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receipt);
    host.ClearRecords();
    EXPECT_EQ(Run(c.receipt), 0);
    EXPECT_EQ(sim->seen[4], c.seen);
    EXPECT_EQ(Host("paragon.imp"), c.paragon) << LinesText();
    EXPECT_EQ(host.saves, std::vector<int>{18});
    EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "trxxxxx.arc"}));
  }
}

TEST_F(ReceiptImport, NoNumberStopsBeforeAnyFileIsTouched) {
  // A receipt left by an earlier import; it must survive, which shows that the numbers are checked
  // before the old file is replaced.
  tmp.Write("host\\paragon.imp", "stary\r\n");
  // Text that is no number, and empty text, are treated like zero and negative numbers. The import
  // stops when neither parameter gives a positive number.
  const std::pair<const char*, const char*> cases[] = {{"0", "0"}, {"-3", "0"}, {"abc", "-5"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.first) + "/" + c.second);
    host.ClearRecords();
    // The export returns 0 for a failed import too. The failure shows in the lines and in the
    // absence of a save, so a test that looked at the result alone would miss it.
    EXPECT_EQ(Run(c.first, c.second), 0);
    EXPECT_EQ(Lines(), ErrorLines("Nieprawidłowy numer paragonu"));
    EXPECT_TRUE(sim->seen.empty());
    EXPECT_EQ(tmp.Files("kasy\\SP01"), std::vector<std::string>{"online2"});
    EXPECT_EQ(tmp.Files("host"), std::vector<std::string>{"paragon.imp"});
    EXPECT_EQ(Host("paragon.imp"), "stary\r\n");
    EXPECT_TRUE(host.saves.empty());
  }
}

TEST_F(ReceiptImport, AnAbsentRegisterOrAnUntakenRequestTouchNothing) {
  struct Case {
    const char* what;
    // The lambdas reach sim through the fixture, so they act on the simulator that is current when
    // they run, not on the one that existed when this table was built.
    std::function<void()> arrange;
    std::string line;
    std::vector<std::string> left;
  } cases[] = {
      {"no online2", [&] { sim->online = false; },
       "2 Kasa wyłączona lub brak łączności!",
       {"tr00102.txt"}},
      {"an earlier request 4 still there",
       [&] {
         // With answers off the simulator leaves request4.txt where it is. Otherwise the poll
         // before the run would take it, and the import would find the way clear.
         sim->answers = false;
         tmp.Write("kasy\\SP01\\request4.txt", "00077");
       },
       "2 Kasa nie odpowiada", {"online2", "request4.txt", "tr00102.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    sim->Poll();
    tmp.Write("kasy\\SP01\\tr00102.txt", "stary\r\n");
    host.ClearRecords();
    c.arrange();
    // Lets the simulator act on the flags just set: with online false, online2 has to be gone from
    // the directory before the import looks for it.
    sim->Poll();
    // With receipt number 102 given, a customer number beside it changes nothing in the outcome.
    for (const char* customer : {"0", "5"}) {
      host.ClearRecords();
      EXPECT_EQ(Run("102", customer), 0);
      // Not a failure: one line of its own and nothing else.
      EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
      EXPECT_EQ(tmp.Files("kasy\\SP01"), c.left);
      // The old answer is still whole, because the import stops before it clears the way for a new
      // one. Once a request is really sent, an old answer of that name is removed first.
      EXPECT_EQ(tmp.Read("kasy\\SP01\\tr00102.txt"), "stary\r\n");
      EXPECT_TRUE(sim->seen.empty());
      EXPECT_TRUE(tmp.Files("host").empty());
      EXPECT_TRUE(host.saves.empty());
    }
    if (tmp.Exists("kasy\\SP01\\request4.txt")) {
      // The earlier request keeps its own number, 00077: it was neither overwritten with 00102 nor
      // deleted.
      EXPECT_EQ(tmp.Read("kasy\\SP01\\request4.txt"), "00077");
      platform::RemoveFile(tmp.Path("kasy\\SP01\\request4.txt"));
    }
  }
  // Without the presence test an absent register is asked all the same.
  sim = std::make_unique<RegisterSim>(SP());
  sim->journal = ExampleJournal();
  // The flag governs the presence file alone; the simulator still takes requests and answers them,
  // so the import succeeds once the presence test is off.
  sim->online = false;
  host.params["NorvadoSMTestOnline"] = "0";
  host.ClearRecords();
  Run("102");
  EXPECT_EQ(sim->seen[4], "00102");
  EXPECT_EQ(host.saves, std::vector<int>{18});
}

TEST_F(ReceiptImport, ARegisterThatDoesNotTakeTheRequestOrACancel) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"time-out", [&] { sim->answers = false; }},
      {"cancel", [&] { host.cancelAfter = 0; sim->answers = false; }},
      {"cancel while the register waits", [&] { host.cancelAfter = 2; sim->delayPolls = 50; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case leaves its request behind. With it still there, the next import would stop
    // at once with "Kasa nie odpowiada" and never reach the wait.
    platform::RemoveFile(tmp.Path("kasy\\SP01\\request4.txt"));
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    sim->Poll();
    host.params["NorvadoSMTimeout"] = "3";
    // The host is not rebuilt between cases as the simulator is, so a cancel arranged earlier has
    // to be switched off here, before arrange sets the next one.
    host.cancelAfter = -1;
    host.ClearRecords();
    c.arrange();
    const int64_t start = clock.ms;
    EXPECT_EQ(Run("102"), 0);
    std::vector<std::string> lines = Lines();
    // An ASSERT, since the lines are indexed right after it and a shorter list would be read past
    // its end.
    ASSERT_EQ(lines.size(), 4u) << LinesText();
    EXPECT_EQ(lines[0], "0 Wysył\x61m zlecenie do kasy...\x01OK");
    EXPECT_EQ(lines[1], "2 Czekam na odpowiedź kasy...");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              ErrorLines("Kasa nie odpowiada lub przerwano import"));
    // The request stays for the register; nothing was read or written.
    EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "request4.txt"}));
    EXPECT_EQ(tmp.Read("kasy\\SP01\\request4.txt"), "00102");
    EXPECT_TRUE(tmp.Files("host").empty());
    EXPECT_TRUE(host.saves.empty());
    if (std::string(c.what) == "time-out") {
      // The parameter counts seconds: 3 means that at least 3000 ms pass on the fake clock. The
      // cancelled cases may end sooner, so they are not held to this.
      EXPECT_GE(clock.ms - start, 3000);
    }
  }
}

TEST_F(ReceiptImport, AnswersThatGiveNothingToTheHost) {
  tmp.Write("host\\paragon.imp", "stary\r\n");
  struct Case {
    const char* what;
    std::string receipt, customer;
    std::function<void()> arrange;
    std::string error;
  } cases[] = {
      {"a receipt with no sale lines", "77", "0",
       [&] {
         // A receipt made of a header and a payment with no sale between them. The register does
         // answer, but there is nothing to hand on, so the message is the same as for an unknown
         // receipt.
         sim->journal.push_back(sales::T(kMoment, 1, 77, 0));
         sim->journal.push_back(sales::P(kMoment, 0, 0, 10000, 0, true));
       },
       "Brak takiego paragonu na kasie !"},
      {"a receipt not in the journal", "42", "0", [] {}, "Brak takiego paragonu na kasie !"},
      {"no answer file", "102", "0", [&] { sim->fault = RegisterSim::Fault::MissingAnswer; },
       "Brak odpowiedzi kasy: nie ma pliku " + tmp.Path("kasy\\SP01\\tr00102.txt")},
      {"an old answer is never read", "102", "0",
       [&] {
         // This old answer is well formed and bears the right name, so reading it would give a
         // receipt. The simulator writes none of its own, and the expected error proves that the
         // old file was removed before the wait.
         tmp.Write("kasy\\SP01\\tr00102.txt", SaleLine("000001", "      1.00", "     1.000") + "\r\n");
         sim->fault = RegisterSim::Fault::MissingAnswer;
       },
       "Brak odpowiedzi kasy: nie ma pliku " + tmp.Path("kasy\\SP01\\tr00102.txt")},
      {"a customer without transactions", "0", "99", [] {}, "Brak transakcji tego klienta na kasie !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim = std::make_unique<RegisterSim>(SP());
    sim->journal = ExampleJournal();
    sim->Poll();
    host.ClearRecords();
    c.arrange();
    Run(c.receipt, c.customer);
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()), ErrorLines(c.error)) << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(Host("paragon.imp"), "stary\r\n");
    EXPECT_FALSE(tmp.Exists("host\\archpar.imp"));
    // The answer gets its lasting name only after a successful import, so a failed one must not
    // leave trxxxxx.arc.
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\trxxxxx.arc"));
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request4.txt"));
    // A customer's sales file is in arch_s.imp and leaves the exchange directory all the same.
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\sales2.txt"));
    // A receipt takes one request, number 4; a customer takes two, numbers 0 and 2.
    EXPECT_EQ(sim->taken.size(), c.customer == "0" ? 1u : 2u);
    // Here online2 goes as well; the first poll of the next case's new simulator puts it back.
    for (const std::string& f : tmp.Files("kasy\\SP01")) platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
  }
}

TEST_F(ReceiptImport, ASaleLineTooShortForItsDateStopsTheImport) {
  const std::string whole = SaleLine("000123", "     19.90", "     1.500");
  // The cuts in the cases rest on this length: 74 characters leave the date one short, and 67 end
  // right after the quantity, with no date at all.
  ASSERT_EQ(whole.size(), 75u);
  const std::string answer = tmp.Path("kasy\\SP01\\tr00042.txt");
  struct Case {
    std::string line;
    std::string error;  // "" when the line is read
  } cases[] = {
      {whole, ""},
      {whole + "reszta", ""},
      {whole.substr(0, 74), "Brak daty sprzedaży w linii 4 pliku " + answer},
      {whole.substr(0, 67), "Brak daty sprzedaży w linii 4 pliku " + answer},
      {"S", "Brak daty sprzedaży w linii 4 pliku " + answer},
      {whole.substr(0, 67) + "2024x305", "Nieprawidłowa data sprzedaży w linii 4 pliku " + answer + ": \"2024x305\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The presence file stays, or the import would stop at an absent register before it asked for
    // the answer.
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    for (const std::string& f : tmp.Files("host")) platform::RemoveFile(tmp.Path("host\\" + f));
    // Keeps the simulator from writing an answer of its own, so the file that onTake writes is the
    // one the import reads.
    sim->fault = RegisterSim::Fault::MissingAnswer;
    // The register's answer: a header, a good sale line, a blank line and the line of the case.
    sim->onTake = [&](int, const std::string&) {
      tmp.Write("kasy\\SP01\\tr00042.txt", "T\r\n" + SaleLine("000007", "      1.00", "     2.000") + "\r\n\r\n" +
                                               c.line + "\r\nP\r\n");
    };
    host.ClearRecords();
    Run("42");
    if (c.error.empty()) {
      EXPECT_EQ(Host("paragon.imp"), "PAR;000007;;2000;200;0;0;20240305000000000;42;\r\n"
                                     "PAR;000123;;1500;2985;0;0;20240305000000000;42;\r\n")
          << LinesText();
      EXPECT_EQ(host.saves, std::vector<int>{18});
      continue;
    }
    EXPECT_EQ(Lines().back(), "2 " + c.error);
    EXPECT_TRUE(host.saves.empty());
    // The second line was good, yet no receipt is written from it: one bad line holds back the
    // whole answer.
    EXPECT_FALSE(tmp.Exists("host\\paragon.imp"));
    EXPECT_FALSE(tmp.Exists("host\\archpar.imp"));
    EXPECT_TRUE(tmp.Exists("kasy\\SP01\\tr00042.txt"));
  }
}

TEST_F(ReceiptImport, ANumberPastTheRangeStopsTheImport) {
  // atold reads an exponent; a value past the range would reach the host as "inf".
  for (const auto& [price, quantity] : {std::pair<std::string, std::string>{"     19.90", "    1e9999"},
                                        {"     19.90", "   -1e9999"},
                                        {"    1e9999", "  1000.000"}}) {
    // The ten columns leave room for an exponent, and 1e9999 is beyond even an extended long
    // double, whose largest value is about 1.19e4932. Price and quantity are tried separately, and
    // so is a negative overflow.
    SCOPED_TRACE(price + "|" + quantity);
    for (const std::string& f : tmp.Files("host")) platform::RemoveFile(tmp.Path("host\\" + f));
    sim->fault = RegisterSim::Fault::MissingAnswer;
    sim->onTake = [&](int, const std::string&) {
      tmp.Write("kasy\\SP01\\tr00042.txt", "T\r\n" + SaleLine("000007", "      1.00", "     2.000") + "\r\n" +
                                                 SaleLine("000123", price, quantity) + "\r\nP\r\n");
    };
    host.ClearRecords();
    Run("42");
    EXPECT_EQ(Lines().back(), "2 Nieprawidłowa ilość lub cena w linii 3 pliku " + tmp.Path("kasy\\SP01\\tr00042.txt"));
    EXPECT_TRUE(host.saves.empty());
    EXPECT_FALSE(tmp.Exists("host\\paragon.imp"));
  }
}

// What the register never writes: a CR that ends no line, a NUL (a file cut by a power loss ends
// in NULs), a number that is no number to its end or does not fit its ten columns, a sale date
// that is no day. Each stops the import at its line; the host gets nothing.
TEST_F(ReceiptImport, AnAnswerTheRegisterDoesNotWriteStopsTheImportAtItsLine) {
  const std::string s1 = SaleLine("000007", "      1.00", "     2.000");
  const std::string s2 = SaleLine("000123", "     19.90", "     1.500");
  const std::string s3 = SaleLine("000042", "      4.50", "    -1.000");
  const std::string head = "T\r\n" + s1 + "\r\n";  // lines 1 and 2; the case's line is the third
  const auto line3 = [&](const std::string& price, const std::string& quantity, const std::string& date = "20240305") {
    return head + SaleLine("000123", price, quantity, date) + "\r\nP\r\n";
  };
  const std::string cr = "Nieprawidłowy znak (CR bez LF) w linii ", nul = "Nieprawidłowy znak (NUL) w linii ",
                    number = "Nieprawidłowa ilość lub cena w linii ", date = "Nieprawidłowa data sprzedaży w linii ";
  struct Case {
    const char* what;
    // A std::string, because some answers contain NULs; a plain C string would end at the first of
    // them.
    std::string answer;
    std::string error;  // up to the line number
    int line;
    // Filled for bad dates alone, whose message quotes the eight characters found.
    std::string tail;   // after the file's path
  } cases[] = {
      {"CR-only line ends", s1 + "\r" + s2 + "\r" + s3 + "\r", cr, 1, ""},
      {"a CR inside a line", head + s2 + "\r" + s3 + "\r\nP\r\n", cr, 3, ""},
      {"a last line cut after its CR", head + s2 + "\r", cr, 3, ""},
      {"a NUL tail", head + s2 + "\r\n" + std::string(700, '\0'), nul, 4, ""},
      {"a sale line cut into NULs", head + s2.substr(0, 50) + std::string(700, '\0'), nul, 3, ""},
      {"a NUL among the columns not read", head + s2.substr(0, 20) + '\0' + s2.substr(21) + "\r\n", nul, 3, ""},
      {"a quantity of letters", line3("     19.90", "abc       "), number, 3, ""},
      {"a blank price", line3("          ", "     1.500"), number, 3, ""},
      {"a blank quantity", line3("     19.90", "          "), number, 3, ""},
      {"a decimal comma", line3("     19.90", "     1,500"), number, 3, ""},
      {"a quantity past ten columns, at price 0", line3("      0.00", "    1e3000"), number, 3, ""},
      {"a price of 10^10", line3("      1e10", "     1.000"), number, 3, ""},
      {"a third point", line3("1.2.3.4   ", "     1.000"), number, 3, ""},
      {"a hexadecimal price", line3("0x10      ", "     1.000"), number, 3, ""},
      {"an exponent without digits", line3("     19.90", "     1.5e "), number, 3, ""},
      {"a blank date", line3("     19.90", "     1.500", "        "), date, 3, ": \"        \""},
      {"a thirteenth month", line3("     19.90", "     1.500", "20241305"), date, 3, ": \"20241305\""},
      {"the 30th of February", line3("     19.90", "     1.500", "20240230"), date, 3, ": \"20240230\""},
      {"a letter in the date", line3("     19.90", "     1.500", "2024x305"), date, 3, ": \"2024x305\""},
  };
  const std::string answer = tmp.Path("kasy\\SP01\\tr00042.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& f : tmp.Files("kasy\\SP01"))
      if (f != "online2") platform::RemoveFile(tmp.Path("kasy\\SP01\\" + f));
    // Written anew for each case, so its survival is a check on that case and not on an earlier
    // one.
    tmp.Write("host\\paragon.imp", "stary\r\n");
    platform::RemoveFile(tmp.Path("host\\archpar.imp"));
    sim->fault = RegisterSim::Fault::MissingAnswer;
    sim->onTake = [&](int, const std::string&) { tmp.Write("kasy\\SP01\\tr00042.txt", c.answer); };
    host.ClearRecords();
    EXPECT_EQ(Run("42"), 0);
    EXPECT_EQ(Lines().back(), "2 " + c.error + std::to_string(c.line) + " pliku " + answer + c.tail) << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(Host("paragon.imp"), "stary\r\n");
    EXPECT_FALSE(tmp.Exists("host\\archpar.imp"));
    // The answer stays for a look, not renamed as one read.
    EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "tr00042.txt"}));
    if (tmp.Exists("kasy\\SP01\\tr00042.txt")) {
      EXPECT_EQ(tmp.Read("kasy\\SP01\\tr00042.txt"), c.answer);
    }
  }
}

// The customer's answer is the sales file: the same for its lines.
TEST_F(ReceiptImport, ACustomersAnswerTheRegisterDoesNotWriteStopsTheImportAtItsLine) {
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
    std::string error;
    int line;
  } cases[] = {
      {"CR-only line ends",
       [](std::string& s) {
         for (size_t at; (at = s.find("\r\n")) != std::string::npos;) s.erase(at + 1, 1);
       },
       "Nieprawidłowy znak (CR bez LF) w linii ", 1},
      {"a CR inside a line", [](std::string& s) { s.erase(s.find("\r\n", s.find("\r\n") + 2) + 1, 1); },
       "Nieprawidłowy znak (CR bez LF) w linii ", 2},
      {"a NUL tail", [](std::string& s) { s += std::string(300, '\0'); }, "Nieprawidłowy znak (NUL) w linii ", 5},
      {"a NUL in a record", [](std::string& s) { s[s.find("\r\n") + 2 + 30] = '\0'; },
       "Nieprawidłowy znak (NUL) w linii ", 2},
  };
  const std::string sales2 = tmp.Path("kasy\\SP01\\sales2.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tmp.Write("host\\paragon.imp", "stary\r\n");
    platform::RemoveFile(tmp.Path("host\\archpar.imp"));
    // The sales file is there when request 2 is taken, and read after it.
    sim->onTake = [&](int request, const std::string&) {
      // The hook also runs for request 0, which comes before the sales file is to be spoiled, so
      // it passes over that one.
      if (request != 2) return;
      std::string bytes = tmp.Read("kasy\\SP01\\sales2.txt");
      ASSERT_EQ(Count(bytes, "\r\n"), 4u);
      c.spoil(bytes);
      tmp.Write("kasy\\SP01\\sales2.txt", bytes);
    };
    host.ClearRecords();
    EXPECT_EQ(Run("0", "5"), 0);
    EXPECT_EQ(Lines().back(), "2 " + c.error + std::to_string(c.line) + " pliku " + sales2) << LinesText();
    EXPECT_TRUE(host.saves.empty());
    EXPECT_EQ(Host("paragon.imp"), "stary\r\n");
    EXPECT_FALSE(tmp.Exists("host\\archpar.imp"));
    // In arch_s.imp already, it leaves the exchange directory all the same.
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\sales2.txt"));
  }
}

TEST_F(ReceiptImport, TheHostRefusingTheReceiptComesAfterEverythingIsWritten) {
  // A 0 for callback 18 makes the host refuse the receipt. All the steps before it still run, so
  // the files must match those of a successful import.
  host.saveAnswers[18] = 0;
  for (const char* customer : {"0", "5"}) {
    SCOPED_TRACE(customer);
    host.ClearRecords();
    Run(customer[0] == '0' ? "102" : "0", customer);
    EXPECT_EQ(host.saves, std::vector<int>{18});
    std::vector<std::string> lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "0 Zapis...");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              ErrorLines("Błąd zapisu pojedynczego paragonu do bazy danych"));
    EXPECT_TRUE(Host("paragon.imp") ==
                ReadSource(customer[0] == '0' ? "tests/norvado/golden/receipt/paragon.imp"
                                              : "tests/norvado/golden/receipt/customer.imp"));
    // The archive is written before the host is asked, so it holds even a receipt that the host
    // then refused.
    EXPECT_NE(Host("archpar.imp").find(Host("paragon.imp")), std::string::npos);
    EXPECT_FALSE(tmp.Exists("kasy\\SP01\\sales2.txt"));
  }
  // The customer query's money file is archived and gone: a sales import must not read it.
  EXPECT_EQ(tmp.Files("kasy\\SP01"), (std::vector<std::string>{"online2", "trxxxxx.arc"}));
  EXPECT_EQ(Count(Host("archpar.imp"), "IMPORT WYKONANY DNIA"), 4u);
}

// The looks at the answer and at the receipt made of it as both are archived: taken for absent,
// either would be missing from the archive while the host gets the receipt.
TEST_F(ReceiptImport, AFileTheArchiveCannotTellOfIsAnError) {
  const std::string old = "stare wpisy\r\n";
  struct Case {
    const char* receipt;
    const char* customer;
    std::string file;
  } cases[] = {
      {"102", "0", tmp.Path("kasy\\SP01\\tr00102.txt")},
      {"102", "0", tmp.Path("host\\paragon.imp")},
      {"0", "5", tmp.Path("kasy\\SP01\\sales2.txt")},
      {"0", "5", tmp.Path("host\\paragon.imp")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.receipt) + " " + c.file);
    host.ClearRecords();
    // Resets the archive for each case; finding just this text afterwards shows that nothing was
    // appended before the look failed.
    tmp.Write("host\\archpar.imp", old);
    // The first look after paragon.imp is written: the archive's.
    LookFailsAfter faults(c.file.substr(c.file.find_last_of('\\') + 1), "paragon.imp");
    // The simulator looks at files too while the import sleeps. The fault is paused meanwhile, so
    // that it strikes the import's own look and not the simulator's.
    clock.onSleep = [&] {
      faults.paused = true;
      sim->Poll();
      faults.paused = false;
    };
    Run(c.receipt, c.customer);
    // From here on the test itself looks at files, and the fault must not touch those looks.
    faults.paused = true;
    EXPECT_TRUE(faults.failed);
    EXPECT_EQ(Lines().back(), "2 Nie można sprawdzić, czy istnieje plik \"" + c.file + "\"") << LinesText();
    EXPECT_EQ(Host("archpar.imp"), old);
    EXPECT_TRUE(host.saves.empty());
  }
}

TEST_F(ReceiptImport, TheImportBufferLivesOnlyWhileTheAnswerIsRead) {
  host.params["NorvadoSMNrKlienta"] = "0";
  // The action is made directly instead of through the export, so its exceptions reach the test
  // and its buffer can be inspected afterwards.
  RGNorvadoAction a(static_cast<TRGLibrary*>(host.Library()), host.regId);
  // Without the buffer that ImportParagonu sets up there is nothing to write, and the call throws
  // before it creates paragon.imp.
  EXPECT_THROW(a.ZapiszParagon(102), Exception);
  EXPECT_FALSE(tmp.Exists("host\\paragon.imp"));
  const std::pair<const char*, bool> cases[] = {{"102", true}, {"42", false}, {"0", false}};
  for (const auto& [receipt, succeeds] : cases) {
    SCOPED_TRACE(receipt);
    host.params["NorvadoSMNrParagonu"] = receipt;
    if (succeeds) {
      a.ImportParagonu();
    } else {
      EXPECT_THROW(a.ImportParagonu(), Exception);
    }
    // The buffer must be gone after a throw as well as after success, whether the number was
    // unknown to the register (42) or no number at all (0).
    EXPECT_EQ(a.BuforImportu, nullptr);
  }
  EXPECT_EQ(host.saves, std::vector<int>{18});
}

TEST(ReceiptRecord, FieldsOfASaleLine) {
  constexpr bool kNoNumber = false;
  struct Case {
    std::string code, price, quantity;
    // The code loses its surrounding blanks but keeps its zeros, so "  0042" gives "0042". A blank
    // code gives empty text, and the line still counts as read.
    std::string kod;
    // Quantity in thousandths and value in grosze, the value rounded to whole ones: 1990 * 1500 /
    // 1000 = 2985, while 5 * 500 / 1000 = 2.5 becomes 3. The price loses its first point before it
    // is read, so "1.2.3" becomes 12.3 grosze and, times 10, gives 123.
    long double ilosc, wartosc;
    bool read = true;
  } cases[] = {
      {"000123", "     19.90", "     1.500", "000123", 1500, 2985},
      {"  0042", "      4.50", "    -1.000", "0042", -1000, -450},
      {" 777  ", "     21.00", "     0.350", "777", 350, 735},
      {"000001", "      0.05", "     0.500", "000001", 500, 3},    // a half goes away from zero
      {"000001", "      0.05", "    -0.500", "000001", -500, -3},
      {"000001", "     +1.00", "  +1.000  ", "000001", 1000, 100},
      {"000001", "  12.5    ", "     2.000", "000001", 2000, 250},  // the point only goes: 125 grosze
      {"000001", "1.2.3     ", "    10.000", "000001", 10000, 123},  // the second point is read
      {"000001", "   1.5e1  ", "     1.000", "000001", 1000, 150},   // an exponent as atold reads it
      {"000001", "9999999998", "     -.500", "000001", -500, -4999999999},  // ten columns of digits fit
      {"      ", "      1.00", "     1.000", "", 1000, 100},
      // What the register never writes: the line is not read.
      {"000001", "     12,50", "     1.000", "000001", 0, 0, kNoNumber},  // no decimal comma
      {"000001", "          ", "     1.000", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "          ", "000001", 0, 0, kNoNumber},
      {"000001", "abc       ", "     1.000", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "xyz       ", "000001", 0, 0, kNoNumber},
      {"000001", "0x10      ", "     1.000", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "inf       ", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "       nan", "000001", 0, 0, kNoNumber},
      {"000001", "1.2.3.4   ", "     1.000", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "    1.5e  ", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "      -   ", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "    1 000 ", "000001", 0, 0, kNoNumber},
      {"000001", "      0.00", "    1e3000", "000001", 0, 0, kNoNumber},  // in range of long double
      {"000001", "      1e10", "     1.000", "000001", 0, 0, kNoNumber},
      {"000001", "      1.00", "   -1.0e10", "000001", 0, 0, kNoNumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + "|" + c.price + "|" + c.quantity);
    const std::string line = SaleLine(c.code, c.price, c.quantity);
    ASSERT_EQ(line.size(), 75u);
    std::string kod = "x";
    // Presets that no case expects, so a field the reader leaves unwritten shows up as a mismatch.
    long double ilosc = -7, wartosc = -7;
    EXPECT_EQ(RGNorvadoAction::CzytajRekordParagonu(line, kod, ilosc, wartosc), c.read);
    // For a rejected line only the result counts; what the three outputs then hold is not checked.
    if (!c.read) continue;
    EXPECT_EQ(kod, c.kod);
    EXPECT_EQ(ilosc, c.ilosc);
    EXPECT_EQ(wartosc, c.wartosc);
  }
}

}  // namespace
