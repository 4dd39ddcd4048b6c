// The loyalty-card customers of the export: the register's customer file brought in line with
// the host's customers and handed back as cust2.txt.
#include <gtest/gtest.h>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/RegisterFixture.h"
#include "support/TempDir.h"

namespace {

// A record as the register keeps it: number, card code in columns 265-284, and marks elsewhere.
std::string RegisterRecord(int number, const std::string& card) {
  // The dots act as marks: a test that finds them again in cust2.txt knows the export left those
  // columns as the register had them.
  std::string r(650, '.');
  std::string n = std::to_string(number);
  // The number is right-aligned in columns 1-6, so it may have at most six characters, a minus
  // sign included: -3 becomes "    -3".
  r.replace(0, 6, std::string(6 - n.size(), ' ') + n);
  r.replace(264, 20, card + std::string(20 - card.size(), ' '));
  // Columns 598-610 hold points and level in one run: eleven columns "     12.500", then two
  // columns " 7". They differ from Kon's 120 and 2, so a check can tell a refreshed value from a
  // kept one.
  r.replace(597, 13, "     12.500 7");
  return r + "\r\n";
}

// A host customer as its KON line gives it.
struct Kon {
  int id = 1;
  std::string card = "1";
  bool active = true;
  std::string name = "Jan Nowak", shortName = "Nowak", street = "ul. Długa 5", postal = "00-950", city = "Warszawa",
              phone = "221234567", nip = "5260001234";
  int level = 2;
  long long points = 120;
  // number, name, short name, street, postal code, city, phone, tax number, card, valid until,
  // active, discount, level, points.
  std::string Line() const {
    // The fields go out in the order listed above, with the discount fixed at 5. Of the date and
    // time, the tests expect the first eight digits, 20271231, in columns 345-352.
    return "KON;" + std::to_string(id) + ";" + name + ";" + shortName + ";" + street + ";" + postal + ";" + city + ";" +
           phone + ";" + nip + ";" + card + ";20271231000000000;" + (active ? "T" : "F") + ";5;" +
           std::to_string(level) + ";" + std::to_string(points) + "\r\n";
  }
};

// The other fields keep Kon's defaults, so these customers share the name, 120 points and level 2.
std::string Customer(int id, const std::string& card, bool active = true) {
  Kon k;
  k.id = id;
  k.card = card;
  k.active = active;
  return k.Line();
}

// Takes columns counted from 1, both ends included: 598 to 610 becomes substr(597, 13). Plain
// substr calls elsewhere in these tests count from 0, so their offsets are one lower.
std::string Cols(const std::string& r, size_t from, size_t to) { return r.substr(from - 1, to - from + 1); }

// Gives each test an example export with the customer settings switched on and a simulated
// register. A test fills sim->customers with what the register knows, calls Export, then reads
// Cust2 and the screen.
struct Customers : RegisterFixture {
  void SetUp() override {
    ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    host.params["NorvadoSMCzyEuro"] = "0";
    host.params["NorvadoSMKontrahenci"] = "1";
    StartRegister();
  }
  // Puts a VAT rate and a unit of measure before the given lines, then runs the host operation. A
  // test that exports more than once removes cust2.txt and clears the host's records in between,
  // so that its checks see the latest run alone.
  void Export(const std::string& customers) {
    tmp.Write("host\\kasa.exp", "VAT;23\r\nJM;1;0;szt.\r\n" + customers);
    host.Operation(-2);
  }
  // Splits the file at CR LF and drops the line ends, so a full record is 650 characters long. The
  // loop relies on every record, the last one too, ending with CR LF. An empty file gives no
  // records.
  std::vector<std::string> Cust2() const {
    std::vector<std::string> records;
    std::string all = tmp.Read("kasy\\SP01\\cust2.txt");
    for (size_t at = 0; at < all.size();) {
      size_t end = all.find("\r\n", at);
      records.push_back(all.substr(at, end - at));
      at = end + 2;
    }
    return records;
  }
  // The lines after the customer step's last line, up to the goods.
  std::vector<HostLine> AfterTheStep() const {
    std::vector<HostLine> screen = host.Screen(), after;
    size_t i = 0;
    while (i < screen.size() && screen[i].Text().rfind("Eksport kart st. klienta", 0) != 0) ++i;
    // Starts after the step's own line. If that line was never shown, i is already past the end
    // and the result is empty, so an empty result alone does not prove that the step ran.
    for (++i; i < screen.size() && screen[i].Text() != "Transmisja towarów:"; ++i) after.push_back(screen[i]);
    return after;
  }
  std::string Screen() const {
    std::string r;
    for (const std::string& l : host.ScreenLines()) r += l + "\n";
    return r;
  }
};

TEST_F(Customers, ANewCustomerRecordColumnByColumn) {
  // The host's number 7 must not turn up as the register's number. The short name has 17
  // characters for a field of ten.
  Export("KON;7;Jan Nowak;Nowaczek-Kowalski;ul. Długa 5;00-950;Warszawa;221234567;5260001234;1234;"
         "20271231000000000;T;5;2;120\r\n");
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 1u) << Screen();
  const std::string& r = records[0];
  ASSERT_EQ(r.size(), 650u);
  auto cols = [&](size_t from, size_t to) { return r.substr(from - 1, to - from + 1); };
  // The register knows nobody, so the highest number is 0 and the first row gets 0 + 1 + 0 = 1.
  EXPECT_EQ(cols(1, 6), "     1");
  EXPECT_EQ(cols(7, 82), "Jan Nowak" + std::string(67, ' '));
  EXPECT_EQ(cols(83, 158), "00-950 Warszawa" + std::string(61, ' '));
  EXPECT_EQ(cols(159, 234), "ul. D\x88uga 5" + std::string(65, ' '));  // ł in the register's letters
  // A long short name keeps its first ten characters.
  EXPECT_EQ(cols(235, 244), "Nowaczek-K");
  EXPECT_EQ(cols(245, 264), "5260001234" + std::string(10, ' '));
  // Twenty columns of card code, then sixty blank ones. An invalidated card has its mark in
  // columns 285-298 of this range.
  EXPECT_EQ(cols(265, 344), "1234" + std::string(76, ' '));
  EXPECT_EQ(cols(345, 352), "20271231");
  EXPECT_EQ(cols(353, 457), std::string(105, ' '));
  EXPECT_EQ(cols(458, 492), "221234567" + std::string(26, ' '));
  EXPECT_EQ(cols(493, 597), std::string(105, ' '));
  EXPECT_EQ(cols(598, 610), "    120.000 2");
  // With this the checks have covered columns 1 to 650 without a gap, and the discount of 5 has no
  // place among them.
  EXPECT_EQ(cols(611, 650), "00000000" + std::string(32, ' '));
  // Neither the register's answer nor the request for it may outlive a finished export.
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\customer.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request1.txt"));
  EXPECT_EQ(host.saves, std::vector<int>{16});
}

TEST_F(Customers, TheRegistersRecordsAreKeptRefreshedOrDropped) {
  // Card codes from the host are filled with zeros to eight characters before they are compared,
  // so "1234" matches the register's "00001234".
  host.params["NorvadoSMDlugUzuKsk"] = "8";
  // Register numbers 5, 17 and 9: the host's first card is known, the second is new, the third
  // is known only without its zeros and so is new too.
  sim->customers = RegisterRecord(5, "00001234") + RegisterRecord(17, "99999999") + RegisterRecord(9, "5678") +
                   RegisterRecord(-3, "00001234") + RegisterRecord(4, "");
  // Only register record 5 survives. Card 99999999 is not among the host's, "5678" differs from
  // "00005678", -3 is no usable number even though its card is known, and the last record has no
  // card.
  Export(Customer(1, "1234") + Customer(2, "777") + Customer(3, "5678"));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 3u) << Screen();
  // The known card: refreshed in place, everything else of the register's record kept.
  EXPECT_EQ(records[0].substr(0, 6), "     5");
  // The blanks after the code reach over columns 285-298, where the register's record had dots:
  // refreshing an active card also clears the place of the invalidation mark.
  EXPECT_EQ(records[0].substr(264, 34), "00001234" + std::string(26, ' '));
  EXPECT_EQ(records[0].substr(344, 8), "20271231");
  EXPECT_EQ(records[0].substr(597, 13), "    120.000 2");
  // The name columns still hold the dots, so a known card does not get the host's name.
  EXPECT_EQ(records[0].substr(6, 20), std::string(20, '.'));
  // The new ones are numbered by their row after the highest number: 17 + 1 + row.
  EXPECT_EQ(records[1].substr(0, 6), "    19");
  // The highest number, 17, counts although its own record was dropped. The second customer is row
  // 1, counted from 0, hence 17 + 1 + 1 = 19.
  EXPECT_EQ(records[1].substr(264, 8), "00000777");
  EXPECT_EQ(records[2].substr(0, 6), "    20");
  EXPECT_EQ(records[2].substr(264, 8), "00005678");
}

TEST_F(Customers, AnInactiveCardIsInvalidatedOnTheRegister) {
  sim->customers = RegisterRecord(3, "42");
  Export(Customer(1, "42", false));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 1u) << Screen();
  EXPECT_EQ(records[0].substr(344, 8), "20261217");  // yesterday
  // The mark is 14 characters, with its leading blank, and fills columns 285-298. \xBE is a single
  // byte here, as the n after it is no hexadecimal digit.
  EXPECT_EQ(records[0].substr(284, 14), " uniewa\xBEniona!");
  EXPECT_EQ(records[0].substr(597, 13), "      0.000 7");  // points 0, the level kept
}

TEST_F(Customers, AnEmptyRegisterFileNumbersByRowAndCardlessCustomersAreSentAgain) {
  Export(Customer(1, "") + Customer(2, "11") + Customer(3, "12"));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 3u) << Screen();
  EXPECT_EQ(records[0].substr(0, 6), "     1");
  EXPECT_EQ(records[2].substr(0, 6), "     3");
  // The register took cust2.txt and now knows them all; the cardless one comes again.
  std::string known;
  // Cust2 took the line ends off, and the register's file needs them back.
  for (const std::string& r : records) known += r + "\r\n";
  sim->customers = known;
  // Without this the second read could find the first export's file and pass on it.
  platform::RemoveFile(tmp.Path("kasy\\SP01\\cust2.txt"));
  host.ClearRecords();
  Export(Customer(1, "") + Customer(2, "11") + Customer(3, "12"));
  records = Cust2();
  ASSERT_EQ(records.size(), 3u) << Screen();
  // Cards 11 and 12 are kept first with numbers 2 and 3. The cardless customer matches no register
  // record, so it is new again and follows them as 3 + 1 + row 0 = 4.
  EXPECT_EQ(records[2].substr(0, 6), "     4");
  EXPECT_EQ(records[2].substr(6, 9), "Jan Nowak");
}

TEST_F(Customers, ARequestLeftOverFailsTheExport) {
  tmp.Write("kasy\\SP01\\request1.txt", "");
  // The simulated register must stay silent, or it could take the request away before the export
  // meets it.
  sim->answers = false;
  Export(Customer(1, "1"));
  std::vector<HostLine> screen = host.Screen();
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[screen.size() - 3].text, "Kasa nie odpowiada");
  // The text is compared letter for letter, its spelling of the program's name included.
  EXPECT_EQ(screen.back().text, "Norpvado SM powinien usunąć plik " + tmp.Path("kasy\\SP01\\request1.txt"));
  EXPECT_TRUE(host.saves.empty());
}

TEST_F(Customers, ARegisterThatDoesNotAnswerEndsOnlyTheStep) {
  sim->answers = false;
  host.params["NorvadoSMTimeout"] = "2";
  // The goods lines around the customer show whether the export goes on after the customer step
  // has given up.
  Export("ASS;1;A\r\n" + Customer(1, "1") + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  EXPECT_NE(Screen().find("2 - Czekam na odpowiedź kasy...\n"), std::string::npos) << Screen();
  EXPECT_TRUE(tmp.Exists("kasy\\SP01\\item2.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  // The save still happens, unlike after a request left over from before, which fails the export
  // as a whole.
  EXPECT_EQ(host.saves, std::vector<int>{16});
}

TEST_F(Customers, OnlyTheOlderRegisterSoftwareGetsThem) {
  host.params["NorvadoSMWersja"] = "1";
  Export(Customer(1, "1"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  // The customer file was not even asked for: the register took no request.
  EXPECT_TRUE(sim->taken.empty());
}

TEST_F(Customers, AnInactiveCardIsSentOnlyToInvalidateWhatTheRegisterKnows) {
  sim->customers = RegisterRecord(3, "42");
  // Only the first and the last customer yield a record. Card 43 is unknown to the register and
  // the third customer has no card, so there is nothing to invalidate for either.
  Export(Customer(1, "42", false) + Customer(2, "43", false) + Customer(3, "", false) + Customer(4, "44"));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 2u) << Screen();
  EXPECT_EQ(Cols(records[0], 265, 298), "42" + std::string(18, ' ') + " uniewa\xBEniona!");
  // The rows of the cards not sent still count in the numbering: 3 + 1 + row 3.
  EXPECT_EQ(Cols(records[1], 1, 6), "     7");
  EXPECT_EQ(Cols(records[1], 265, 266), "44");
  // Leaving out an inactive customer is normal and gives no warning.
  EXPECT_TRUE(AfterTheStep().empty()) << Screen();
}

// who: "o karcie 12", or "nr 7 bez karty" for a customer without one.
std::string NotSent(const std::string& who) {
  return "Klient " + who + " nie mieści się w rekordzie kasy i nie został wysłany!";
}

TEST_F(Customers, ANewCustomerWhoseValuesAreWiderThanTheirColumnsIsNotSent) {
  // Points must fit eleven columns with their three decimals and the level must fit two. So
  // 9999999 fits but 10000000 does not, -999999 fits but -1000000 does not, and levels run from -9
  // to 99.
  struct Case {
    const char* card;
    long long points;
    int level;
    const char* columns598to610;  // nullptr: not sent
  } cases[] = {
      {"11", 9999999, 99, "9999999.00099"},   {"12", 10000000, 2, nullptr},       {"13", -999999, 0, "-999999.000 0"},
      {"14", -1000000, 0, nullptr},           {"15", 2147483647, 1, nullptr},     {"16", 5, 123, nullptr},
      {"17", 5, 100, nullptr},                {"18", 5, -10, nullptr},            {"19", 5, -9, "      5.000-9"},
      {"", 5, 123, nullptr},                  {"", 5, 99, "      5.00099"},
  };
  std::string customers;
  int row = 0;
  for (const Case& c : cases) {
    Kon k;
    k.id = ++row;
    k.card = c.card;
    k.points = c.points;
    k.level = c.level;
    customers += k.Line();
  }
  Export(customers);
  std::vector<std::string> records = Cust2();
  std::vector<std::string> warnings;
  size_t next = 0;
  row = 0;
  for (const Case& c : cases) {
    ++row;
    if (!c.columns598to610) {
      // A customer without a card is named by the host's number, which here equals the row counted
      // from 1.
      const std::string who = *c.card ? std::string("o karcie ") + c.card : "nr " + std::to_string(row) + " bez karty";
      warnings.push_back(NotSent(who));
      continue;
    }
    // Stops the test before it reads past the last record when too few were sent.
    ASSERT_LT(next, records.size()) << c.card << "\n" << Screen();
    const std::string& r = records[next++];
    ASSERT_EQ(r.size(), 650u) << c.card;
    // A customer not sent still uses up its number: card 12 is left out, yet card 13 gets number
    // 3, not 2.
    const std::string number = std::to_string(row);
    EXPECT_EQ(Cols(r, 1, 6), std::string(6 - number.size(), ' ') + number) << c.card;
    EXPECT_EQ(Cols(r, 265, 266), (c.card + std::string(2, ' ')).substr(0, 2));
    EXPECT_EQ(Cols(r, 598, 610), c.columns598to610) << c.card;
    EXPECT_EQ(Cols(r, 611, 650), "00000000" + std::string(32, ' ')) << c.card;
  }
  // Catches records sent beyond the expected ones.
  EXPECT_EQ(next, records.size());
  std::vector<std::string> shown;
  for (const HostLine& l : AfterTheStep()) {
    // These are plain lines of kind 0; the tests of failed steps look for kind 2.
    EXPECT_EQ(l.kind, 0) << l.text;
    shown.push_back(l.Text());
  }
  EXPECT_EQ(shown, warnings) << Screen();
}

TEST_F(Customers, AKeptRecordWhoseValuesDoNotFitStaysAsTheRegisterHadIt) {
  // The fourth is inactive and short of its level's columns, which the customer's level would
  // fill; the fifth is inactive and keeps the register's level, so its own does not matter.
  const std::string shortOfLevel = RegisterRecord(7, "24").substr(0, 600) + "\r\n";
  sim->customers = RegisterRecord(4, "21") + RegisterRecord(5, "22") + RegisterRecord(6, "23") + shortOfLevel +
                   RegisterRecord(8, "25");
  Kon points, level, fits, inactive, invalidated;
  points.card = "21";
  points.points = 10000000;
  level.id = 2;
  level.card = "22";
  level.level = 100;
  fits.id = 3;
  fits.card = "23";
  inactive.id = 4;
  inactive.card = "24";
  inactive.active = false;
  // Level -10 needs three columns, so it cannot fill the missing two and the record is left alone.
  inactive.level = -10;
  invalidated.id = 5;
  invalidated.card = "25";
  invalidated.active = false;
  invalidated.level = 123;
  Export(points.Line() + level.Line() + fits.Line() + inactive.Line() + invalidated.Line());
  std::vector<std::string> records = Cust2();
  // The cards stay the register's: no new record for them either.
  ASSERT_EQ(records.size(), 5u) << Screen();
  // The whole record is compared: when one value does not fit, the date and the mark are not
  // refreshed either.
  EXPECT_EQ(records[0] + "\r\n", RegisterRecord(4, "21"));
  EXPECT_EQ(records[1] + "\r\n", RegisterRecord(5, "22"));
  EXPECT_EQ(Cols(records[2], 598, 610), "    120.000 2");
  EXPECT_EQ(records[3] + "\r\n", shortOfLevel);
  EXPECT_EQ(Cols(records[4], 285, 298), " uniewa\xBEniona!");
  // The level 7 comes from the register. The customer's 123 is never written, so it causes no
  // warning.
  EXPECT_EQ(Cols(records[4], 598, 610), "      0.000 7");
  std::vector<std::string> shown;
  for (const HostLine& l : AfterTheStep()) shown.push_back(l.Text());
  EXPECT_EQ(shown, (std::vector<std::string>{NotSent("o karcie 21"), NotSent("o karcie 22"), NotSent("o karcie 24")}))
      << Screen();
}

TEST_F(Customers, CustomersBeyondTheLastNumberAreCountedInOneWarning) {
  // The known card is row 0, so the first new customer gets highest + 2. From 999997 that is
  // 999999, which just fits, and a second one would need 1000000. From 999990 twelve new customers
  // would take 999992 to 1000003, so eight fit and four do not.
  struct Case {
    int highest, newCustomers;
    const char* warning;  // nullptr: none
  } cases[] = {
      {999997, 1, nullptr},
      {999997, 2, "Nie wysłano 1 klienta: numer klienta na kasie przekroczyłby 999999"},
      {999990, 12, "Nie wysłano 4 klientów: numer klienta na kasie przekroczyłby 999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newCustomers);
    // The known card and the inactive one use numbers too, but neither is counted as not sent.
    sim->customers = RegisterRecord(c.highest, "1");
    std::string customers = Customer(1, "1");
    for (int i = 0; i < c.newCustomers; ++i) customers += Customer(2 + i, std::to_string(100 + i));
    customers += Customer(99, "900", false);
    platform::RemoveFile(tmp.Path("kasy\\SP01\\cust2.txt"));
    host.ClearRecords();
    Export(customers);
    std::vector<std::string> records = Cust2();
    // One known card plus the new ones numbered from highest + 2 to 999999: for 999990 that is 1 +
    // 8 = 9 records.
    ASSERT_EQ(records.size(), static_cast<size_t>(1 + 999998 - c.highest)) << Screen();
    EXPECT_EQ(Cols(records.back(), 1, 6), "999999");
    std::vector<HostLine> after = AfterTheStep();
    if (!c.warning) {
      EXPECT_TRUE(after.empty()) << Screen();
      continue;
    }
    ASSERT_EQ(after.size(), 1u) << Screen();
    EXPECT_EQ(after[0].Text(), c.warning);
  }
}

TEST_F(Customers, AShortRegisterRecordIsFilledAsANewRecordWouldBe) {
  // What a new record of the customer holds from its card on.
  const std::string tail = "42" + std::string(78, ' ') + "20271231" + std::string(105, ' ') + "221234567" +
                           std::string(26, ' ') + std::string(105, ' ') + "    120.00" + "0" + " 2" + "00000000" +
                           std::string(32, ' ');
  // Guards the expected text itself: a wrong width in one piece would shift the columns after it.
  ASSERT_EQ(tail.size(), 650u - 264);
  // The lengths end inside the card columns, after the date, inside the points, between the two
  // level columns, right after the level and one column short of a full record.
  for (size_t length : {270u, 400u, 600u, 609u, 610u, 649u}) {
    for (bool active : {true, false}) {
      SCOPED_TRACE(std::to_string(length) + (active ? " active" : " inactive"));
      std::string full = RegisterRecord(8, "42");
      sim->customers = full.substr(0, length) + "\r\n";
      platform::RemoveFile(tmp.Path("kasy\\SP01\\cust2.txt"));
      host.ClearRecords();
      Export(Customer(1, "42", active));
      std::vector<std::string> records = Cust2();
      ASSERT_EQ(records.size(), 1u) << Screen();
      std::string expected = full.substr(0, length);
      // The question marks only line the tail up with column 265. They never reach the result,
      // since every length is above 264. At 609 the register's blank and the customer's "2"
      // together make the level.
      expected += (std::string(264, '?') + tail).substr(length);
      if (active) {
        // An active card has mark, date, points and level rewritten, whatever the register's part
        // held. Column 608 is left out, being "0" in both the register's record and the tail.
        expected.replace(284, 14, std::string(14, ' '));
        expected.replace(344, 8, "20271231");
        expected.replace(597, 10, "    120.00");
        expected.replace(608, 2, " 2");
      } else {
        // An inactive card does not have its level rewritten: at length 610 the register's 7
        // stays, while at 600 the fill has put in the customer's 2.
        expected.replace(284, 14, " uniewa\xBEniona!");
        expected.replace(344, 8, "20261217");
        expected.replace(597, 10, "      0.00");
      }
      EXPECT_EQ(records[0], expected);
    }
  }
}

TEST_F(Customers, AStaleTemporaryFileLeavesNothingBehind) {
  // Three stale records are longer than the single one to be written, so remains of the old
  // content would show up as extra records.
  tmp.Write("kasy\\SP01\\tcust.tmp", RegisterRecord(77, "77") + RegisterRecord(78, "78") + RegisterRecord(79, "79"));
  sim->customers = RegisterRecord(3, "42");
  Export(Customer(1, "42"));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 1u) << Screen();
  EXPECT_EQ(Cols(records[0], 1, 6), "     3");
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\tcust.tmp"));
}

TEST_F(Customers, ACustomerFileMissingAfterTheAnswerFailsTheExport) {
  sim->fault = RegisterSim::Fault::MissingAnswer;
  Export("ASS;1;A\r\n" + Customer(1, "1") + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  // The register did take the request, so this is not the silent register of the time-out: the
  // answer is missing, and the whole export fails, goods and save included.
  EXPECT_EQ(sim->taken, std::vector<int>{1});
  std::vector<HostLine> screen = host.Screen();
  ASSERT_FALSE(screen.empty());
  EXPECT_EQ(screen.back().kind, 2) << Screen();
  EXPECT_NE(screen.back().text.find("customer.txt"), std::string::npos) << Screen();
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\item2.txt"));
  EXPECT_TRUE(host.saves.empty());
}

TEST_F(Customers, ARequestLeftByATimeOutFailsTheNextExportUntilTheRegisterTakesIt) {
  const std::string goods = "ASS;1;A\r\n" + Customer(1, "1") + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n";
  sim->answers = false;
  host.params["NorvadoSMTimeout"] = "2";
  Export(goods);
  ASSERT_TRUE(tmp.Exists("kasy\\SP01\\item2.txt")) << Screen();
  EXPECT_TRUE(tmp.Exists("kasy\\SP01\\request1.txt"));
  // Removed so that the check after the second export cannot be met by the first one's goods.
  platform::RemoveFile(tmp.Path("kasy\\SP01\\item2.txt"));

  // The first export's screen and saves must be gone before the checks below.
  host.ClearRecords();
  Export(goods);
  EXPECT_EQ(host.Screen().back().text, "Norpvado SM powinien usunąć plik " + tmp.Path("kasy\\SP01\\request1.txt"))
      << Screen();
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\item2.txt"));
  EXPECT_TRUE(host.saves.empty());

  sim->answers = true;
  // Lets the register take the waiting request now, before the next export looks for one left
  // over.
  sim->Poll();
  host.ClearRecords();
  Export(goods);
  EXPECT_EQ(Cust2().size(), 1u) << Screen();
  EXPECT_TRUE(tmp.Exists("kasy\\SP01\\item2.txt"));
}

TEST_F(Customers, ACancelDuringTheWaitSendsNothing) {
  sim->answers = false;
  // Runs at each sleep of the export. Once the request is written, it sets the cancel limit to the
  // number of checks made so far, so the cancel falls into the wait and not before it. The test
  // for a negative limit makes sure it is set only once.
  clock.onSleep = [this] {
    sim->Poll();
    if (host.cancelAfter < 0 && tmp.Exists("kasy\\SP01\\request1.txt")) host.cancelAfter = host.cancelChecks;
  };
  Export("ASS;1;A\r\n" + Customer(1, "1") + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  // Proves the hook got as far as setting the cancel; without it the checks below might pass for
  // another reason.
  ASSERT_GE(host.cancelAfter, 0) << Screen();
  bool waitFailed = false;
  for (const HostLine& l : host.Screen())
    if (l.Text() == "- Czekam na odpowiedź kasy...") waitFailed = l.kind == 2;
  EXPECT_TRUE(waitFailed) << Screen();
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  // A cancel stops the goods too, whereas a time-out lets them through.
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\item2.txt"));
}

TEST_F(Customers, TheFirstHostCustomerOfACardWins) {
  // The first customer has 300 points and level 3, the second 900 and 9, and no 900 may appear.
  // When the first is inactive the card is invalidated with 0 points and the register's level 7,
  // even though the second is active.
  struct Case {
    bool firstActive, secondActive;
    const char* columns598to610;
  } cases[] = {{true, true, "    300.000 3"}, {false, true, "      0.000 7"}, {true, false, "    300.000 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.firstActive) + std::to_string(c.secondActive));
    sim->customers = RegisterRecord(3, "42");
    Kon first, second;
    first.card = second.card = "42";
    first.active = c.firstActive;
    first.points = 300;
    first.level = 3;
    second.id = 2;
    second.active = c.secondActive;
    second.points = 900;
    second.level = 9;
    platform::RemoveFile(tmp.Path("kasy\\SP01\\cust2.txt"));
    host.ClearRecords();
    Export(first.Line() + second.Line());
    std::vector<std::string> records = Cust2();
    ASSERT_EQ(records.size(), 1u) << Screen();
    EXPECT_EQ(Cols(records[0], 598, 610), c.columns598to610);
  }
}

TEST_F(Customers, PostalCodeAndCityShareTheirColumns) {
  // Both parts are trimmed and joined with one blank. A postal code that is empty or only blanks
  // drops out together with that blank, so the city starts at column 83.
  struct Case {
    const char *postal, *city, *columns;
  } cases[] = {{"", "Warszawa", "Warszawa"}, {"  ", " Warszawa ", "Warszawa"}, {"00-950", "", "00-950 "},
               {" 00-950 ", " Warszawa", "00-950 Warszawa"}};
  std::string customers;
  int row = 0;
  for (const Case& c : cases) {
    Kon k;
    k.id = ++row;
    k.card = std::to_string(row);
    k.postal = c.postal;
    k.city = c.city;
    customers += k.Line();
  }
  Export(customers);
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), std::size(cases)) << Screen();
  for (size_t i = 0; i < records.size(); ++i) {
    std::string columns = cases[i].columns;
    EXPECT_EQ(Cols(records[i], 83, 158), columns + std::string(76 - columns.size(), ' ')) << i;
  }
}

TEST_F(Customers, LongTextsAreCutToTheirColumns) {
  Kon k;
  k.card = "55";
  // The name columns take 76 characters: 70 and "KONIEC" fill them exactly and "ZA" is cut.
  k.name = std::string(70, 'N') + "KONIEC" + "ZA";
  k.postal = "00-950";
  // The postal code and its blank take 7 of the 76 columns, which leaves 69 for the city, so "XY"
  // is cut.
  k.city = std::string(69, 'M') + "XY";
  k.street = std::string(76, 'U') + "zbyt";
  k.nip = "PL" + std::string(18, '1') + "2345";
  k.phone = std::string(35, '9') + "12345";
  Export(k.Line());
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 1u) << Screen();
  const std::string& r = records[0];
  ASSERT_EQ(r.size(), 650u);
  EXPECT_EQ(Cols(r, 7, 82), std::string(70, 'N') + "KONIEC");
  EXPECT_EQ(Cols(r, 83, 158), "00-950 " + std::string(69, 'M'));
  EXPECT_EQ(Cols(r, 159, 234), std::string(76, 'U'));
  // A short name below ten characters is right-aligned, unlike the other texts, which are filled
  // with blanks on the right.
  EXPECT_EQ(Cols(r, 235, 244), "     Nowak");
  EXPECT_EQ(Cols(r, 245, 264), "PL" + std::string(18, '1'));
  EXPECT_EQ(Cols(r, 265, 352), "55" + std::string(78, ' ') + "20271231");
  EXPECT_EQ(Cols(r, 458, 492), std::string(35, '9'));
  // The columns after the cut texts hold their usual values, so nothing has spilled over.
  EXPECT_EQ(Cols(r, 493, 610), std::string(105, ' ') + "    120.000 2");
}

TEST(CardCodes, FilledAndCut) {
  TestHost host;
  host.Register();
  RGNorvadoAction a(static_cast<TRGLibrary*>(host.Library()), host.regId);
  // A length of 0 only trims the code. A code longer than the length is kept whole, and the
  // filling stops at 20 characters, the width of the card columns, even when 25 are asked for.
  struct Case {
    int length;
    const char *code, *filled;
  } cases[] = {{8, "1234", "00001234"}, {0, " 1234 ", "1234"}, {3, "12345", "12345"}, {25, "1", "00000000000000000001"}};
  for (const Case& c : cases) {
    a.DlugoscKoduKarty = c.length;
    EXPECT_EQ(a.UzupelnijKodKarty(c.code), c.filled) << c.code;
  }
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("000123"), "123");
  // A code of zeros alone loses them all and ends up empty.
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("000"), "");
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("  0045 "), "45");
}

}  // namespace
