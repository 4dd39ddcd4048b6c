// The loyalty-card customers of the export: the register's customer file brought in line with
// the host's customers and handed back as cust2.txt.
#include <gtest/gtest.h>

#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "support/ExampleStore.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

namespace {

// A record as the register keeps it: number, card code in columns 265-284, and marks elsewhere.
std::string RegisterRecord(int number, const std::string& card) {
  std::string r(650, '.');
  std::string n = std::to_string(number);
  r.replace(0, 6, std::string(6 - n.size(), ' ') + n);
  r.replace(264, 20, card + std::string(20 - card.size(), ' '));
  r.replace(597, 13, "     12.500 7");
  return r + "\r\n";
}

// KON line: number, name, short name, street, postal code, city, phone, tax number, card,
// valid until, active, discount, level, points.
std::string Customer(int id, const std::string& card, bool active = true, const std::string& name = "Jan Nowak") {
  return "KON;" + std::to_string(id) + ";" + name + ";Nowak;ul. D\xB3uga 5;00-950;Warszawa;221234567;5260001234;" +
         card + ";20271231000000000;" + (active ? "T" : "F") + ";5;2;120\r\n";
}

struct Customers : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  std::unique_ptr<RegisterSim> sim;
  void SetUp() override {
    ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    host.params["NorvadoSMCzyEuro"] = "0";
    host.params["NorvadoSMKontrahenci"] = "1";
    host.Register();
    platform::ForceDirectories(tmp.Path("host"));
    platform::ForceDirectories(tmp.Path("kasy\\SP01"));
    sim = std::make_unique<RegisterSim>(tmp.Path("kasy\\SP01"));
    sim->Poll();
    clock.onSleep = [this] { sim->Poll(); };
  }
  void Export(const std::string& customers) {
    tmp.Write("host\\kasa.exp", "VAT;23\r\nJM;1;0;szt.\r\n" + customers);
    host.Operation(-2);
  }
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
  std::string Screen() const {
    std::string r;
    for (const HostLine& l : host.Screen()) r += std::to_string(l.kind) + " " + l.text + "\n";
    return r;
  }
};

TEST_F(Customers, ANewCustomerRecordColumnByColumn) {
  Export("KON;7;Jan Nowak;Nowaczek-Kowalski;ul. D\xB3uga 5;00-950;Warszawa;221234567;5260001234;1234;"
         "20271231000000000;T;5;2;120\r\n");
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 1u) << Screen();
  const std::string& r = records[0];
  ASSERT_EQ(r.size(), 650u);
  auto cols = [&](size_t from, size_t to) { return r.substr(from - 1, to - from + 1); };
  EXPECT_EQ(cols(1, 6), "     1");
  EXPECT_EQ(cols(7, 82), "Jan Nowak" + std::string(67, ' '));
  EXPECT_EQ(cols(83, 158), "00-950 Warszawa" + std::string(61, ' '));
  EXPECT_EQ(cols(159, 234), "ul. D\x88uga 5" + std::string(65, ' '));  // ł in the register's letters
  EXPECT_EQ(cols(235, 244), "Nowaczek-K");
  EXPECT_EQ(cols(245, 264), "5260001234" + std::string(10, ' '));
  EXPECT_EQ(cols(265, 344), "1234" + std::string(76, ' '));
  EXPECT_EQ(cols(345, 352), "20271231");
  EXPECT_EQ(cols(353, 457), std::string(105, ' '));
  EXPECT_EQ(cols(458, 492), "221234567" + std::string(26, ' '));
  EXPECT_EQ(cols(493, 597), std::string(105, ' '));
  EXPECT_EQ(cols(598, 610), "    120.000 2");
  EXPECT_EQ(cols(611, 650), "00000000" + std::string(32, ' '));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\customer.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\request1.txt"));
  EXPECT_EQ(host.saves, std::vector<int>{16});
}

TEST_F(Customers, TheRegistersRecordsAreKeptRefreshedOrDropped) {
  host.params["NorvadoSMDlugUzuKsk"] = "8";
  // Register numbers 5, 17 and 9: the host's first card is known, the second is new, the third
  // is known only without its zeros and so is new too.
  sim->customers = RegisterRecord(5, "00001234") + RegisterRecord(17, "99999999") + RegisterRecord(9, "5678") +
                   RegisterRecord(-3, "00001234") + RegisterRecord(4, "");
  Export(Customer(1, "1234") + Customer(2, "777") + Customer(3, "5678"));
  std::vector<std::string> records = Cust2();
  ASSERT_EQ(records.size(), 3u) << Screen();
  // The known card: refreshed in place, everything else of the register's record kept.
  EXPECT_EQ(records[0].substr(0, 6), "     5");
  EXPECT_EQ(records[0].substr(264, 34), "00001234" + std::string(26, ' '));
  EXPECT_EQ(records[0].substr(344, 8), "20271231");
  EXPECT_EQ(records[0].substr(597, 13), "    120.000 2");
  EXPECT_EQ(records[0].substr(6, 20), std::string(20, '.'));
  // The new ones are numbered by their row after the highest number: 17 + 1 + row.
  EXPECT_EQ(records[1].substr(0, 6), "    19");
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
  for (const std::string& r : records) known += r + "\r\n";
  sim->customers = known;
  platform::RemoveFile(tmp.Path("kasy\\SP01\\cust2.txt"));
  host.ClearRecords();
  Export(Customer(1, "") + Customer(2, "11") + Customer(3, "12"));
  records = Cust2();
  ASSERT_EQ(records.size(), 3u) << Screen();
  EXPECT_EQ(records[2].substr(0, 6), "     4");
  EXPECT_EQ(records[2].substr(6, 9), "Jan Nowak");
}

TEST_F(Customers, ARequestLeftOverFailsTheExport) {
  tmp.Write("kasy\\SP01\\request1.txt", "");
  sim->answers = false;
  Export(Customer(1, "1"));
  std::vector<HostLine> screen = host.Screen();
  ASSERT_GE(screen.size(), 3u);
  EXPECT_EQ(screen[screen.size() - 3].text, "Kasa nie odpowiada");
  EXPECT_EQ(screen.back().text, "Norpvado SM powinien usun\xB9\xE6 plik " + tmp.Path("kasy\\SP01\\request1.txt"));
  EXPECT_TRUE(host.saves.empty());
}

TEST_F(Customers, ARegisterThatDoesNotAnswerEndsOnlyTheStep) {
  sim->answers = false;
  host.params["NorvadoSMTimeout"] = "2";
  Export("ASS;1;A\r\n" + Customer(1, "1") + "PLU;1;0;123;A;100;0;0;0;23;1;F;0;F;F;F;0;;1;DOD\r\n");
  EXPECT_NE(Screen().find("2 - Czekam na odpowied\x9F kasy...\n"), std::string::npos) << Screen();
  EXPECT_TRUE(tmp.Exists("kasy\\SP01\\item2.txt"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  EXPECT_EQ(host.saves, std::vector<int>{16});
}

TEST_F(Customers, OnlyTheOlderRegisterSoftwareGetsThem) {
  host.params["NorvadoSMWersja"] = "1";
  Export(Customer(1, "1"));
  EXPECT_FALSE(tmp.Exists("kasy\\SP01\\cust2.txt"));
  EXPECT_TRUE(sim->taken.empty());
}

TEST(CardCodes, FilledAndCut) {
  TestHost host;
  host.Register();
  RGNorvadoAction a(static_cast<TRGLibrary*>(host.Library()), host.regId);
  struct Case {
    int length;
    const char *code, *filled;
  } cases[] = {{8, "1234", "00001234"}, {0, " 1234 ", "1234"}, {3, "12345", "12345"}, {25, "1", "00000000000000000001"}};
  for (const Case& c : cases) {
    a.DlugoscKoduKarty = c.length;
    EXPECT_EQ(a.UzupelnijKodKarty(c.code), c.filled) << c.code;
  }
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("000123"), "123");
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("000"), "");
  EXPECT_EQ(RGNorvadoAction::ObetnijZeraKodu("  0045 "), "45");
}

}  // namespace
