// Writes the seed corpus of every fuzz target into <dir>/<target>/ from the fixtures of the tree:
// the example store's kasa.exp and the buffers' one, the example journal and money state, the
// simulator's answers to the requests (sales, receipts, payment forms), the stored parameters the
// scenario tests use. Nothing is copied into git; the build makes this every time it changes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SalesDays.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/ExampleJournal.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

fs::path g_root;
int g_count = 0;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const fs::path dir = g_root / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
  ++g_count;
}

std::string Source(const std::string& relative) {
  const std::string s = fz::ReadSource(relative);
  if (s.empty()) {
    std::fprintf(stderr, "cannot read %s\n", relative.c_str());
    std::exit(1);
  }
  return s;
}

// What the simulator answers to request n with that content: the bytes of the named file.
std::string Answer(int n, const std::string& content, const std::string& file, const std::string& customers = "") {
  TempDir tmp;
  RegisterSim sim(tmp.Win());
  sim.journal = ExampleJournal();
  sim.money = ExampleMoney();
  sim.customers = customers;
  tmp.Write("request" + std::to_string(n) + ".txt", content);
  sim.Poll();
  return tmp.Exists(file) ? tmp.Read(file) : std::string();
}

// The answer as a register with CR-only line ends writes it, and as a power loss leaves it: its
// bytes and then a block of NULs.
std::string CrOnly(std::string bytes) {
  for (size_t at; (at = bytes.find("\r\n")) != std::string::npos;) bytes.erase(at + 1, 1);
  return bytes;
}
std::string NulTail(const std::string& bytes) { return bytes + std::string(4096, '\0'); }

// A register customer record with its card code in columns 265-284 and its points and level.
std::string RegisterRecord(int number, const std::string& card) {
  std::string r(650, ' ');
  const std::string n = std::to_string(number);
  r.replace(0, 6, std::string(6 - n.size(), ' ') + n);
  r.replace(264, card.size(), card);
  r.replace(597, 13, "     12.500 7");
  return r + "\r\n";
}

// The card codes of the KON lines of an export file.
std::vector<std::string> Cards(const std::string& kasa) {
  std::vector<std::string> cards;
  size_t at = 0;
  while ((at = kasa.find("\nKON;", at)) != std::string::npos) {
    ++at;
    const size_t end = kasa.find('\n', at);
    const std::string line = kasa.substr(at, end - at);
    size_t from = 0;
    for (int k = 0; k < 9 && from != std::string::npos; ++k) from = line.find(';', from + 1);
    if (from == std::string::npos) continue;
    cards.push_back(line.substr(from + 1, line.find(';', from + 1) - from - 1));
  }
  return cards;
}

// The records and lines of an export file, a few of each tag.
std::string Sample(const std::string& kasa, size_t perTag) {
  std::map<std::string, size_t> seen;
  std::string out;
  size_t at = 0;
  while (at < kasa.size()) {
    size_t end = kasa.find('\n', at);
    if (end == std::string::npos) end = kasa.size() - 1;
    const std::string line = kasa.substr(at, end + 1 - at);
    at = end + 1;
    const std::string tag = line.substr(0, line.find(';'));
    if (seen[tag]++ < perTag) out += line;
  }
  return out;
}

void KasaExp(const std::string& example, const std::string& buffers) {
  Seed("kasa_exp", "example", example);
  Seed("kasa_exp", "buffers", buffers);
  Seed("kasa_exp", "sample", Sample(buffers, 3));
  Seed("kasa_exp", "long", "#*\r\n" + Sample(buffers, 2));
  Seed("kasa_exp", "tags", "VAT;23\r\nVAT;8;800\r\nJM;1;0;szt.\r\nOPER;1;Kowalska;2;KK;123\r\nWAL;EUR;Euro;43000;T;F\r\n"
                           "ASS;10;Napoje\r\nEUR;43000\r\n# komentarz\r\n[sekcja]\r\n");
}

void Constflf(const std::string& journal) {
  // The layout of sales2.txt as the generic reader's fields, each type once.
  static const int kPola[20][2] = {{0, 1},   {1, 4},   {5, 2},   {7, 2},   {9, 2},  {11, 2}, {13, 3},
                                   {16, 2},  {18, 6},  {24, 10}, {34, 10}, {44, 10}, {54, 1}, {55, 1},
                                   {56, 1},  {57, 1},  {58, 2},  {60, 2},  {62, 4},  {66, 1}};
  std::string layout;
  layout += static_cast<char>(20);
  for (int i = 0; i < 20; ++i) {
    const int type = i == 0 ? 1 : i >= 9 && i <= 11 ? 3 : i >= 12 && i <= 15 ? 2 : 0;
    layout += static_cast<char>(kPola[i][0]);
    layout += '\0';
    layout += static_cast<char>(kPola[i][1]);
    layout += '\0';
    layout += static_cast<char>(type);
  }
  Seed("constflf", "fields", std::string(1, '\0') + layout + journal);
  Seed("constflf", "fields-short", std::string(1, '\1') + layout + journal.substr(0, 300) + "S2024\nT\r\n");
  Seed("constflf", "receipts", std::string("\2\0", 2) + journal);
  Seed("constflf", "receipts-totals", std::string("\6\0", 2) + journal);
  Seed("constflf", "receipts-long", std::string("\12\0", 2) + journal);
  Seed("constflf", "fields-long", std::string(1, '\10') + layout + journal.substr(0, 777));
  Seed("constflf", "wide", std::string("\0\3", 2) + std::string("\0\0\xFF\x03\0\xF0\x03\x10\0\3\xFF\xFF\1\0\2", 15) +
                               std::string(1100, '7') + "\n" + journal.substr(0, 200));
}

void SalesImport(const std::string& journal, const std::string& money, const std::string& customers) {
  const auto seed = [&](const std::string& name, const std::map<std::string, std::string>& params,
                        const std::string& sales, const std::string& dat = "") {
    Seed("sales_import", name, fz::Join({fz::JoinParams(params), sales, money, customers, dat}));
  };
  seed("full", {}, journal);
  seed("totals", {{"NorvadoSMParagony", "1"}}, journal);
  seed("newer", {{"NorvadoSMWersja", "1"}, {"NorvadoSMParagony", "0"}}, journal);
  seed("automatic", {{"@op", "-6"}}, journal);
  seed("long", {{"@repeat", ""}, {"NorvadoSMParagony", "1"}}, journal);
  seed("date-file", {{"RG_NorvadoSM_NorvadoSMDataImportu", ""}}, journal, "20240301 0000\r\n");
  seed("no-date", {{"RG_NorvadoSM_NorvadoSMDataImportu", ""}}, journal);
  seed("host-file", {{"NorvadoSMKasaImp", "1"}}, "");
  seed("short", {}, journal.substr(0, 500) + "\r\n\r\nS2024030");
  seed("cr-only", {}, CrOnly(journal));
  seed("nul-tail", {}, NulTail(journal));
  seed("cut-into-nuls", {{"NorvadoSMParagony", "0"}}, NulTail(journal.substr(0, 700)));
  Seed("sales_import", "money-cr-only", fz::Join({"", journal, CrOnly(money), customers, ""}));
  Seed("sales_import", "money-nul-tail", fz::Join({"", journal, NulTail(money), customers, ""}));
}

// The journals of fuzz_sales_days: days in date order, and each shape that once brought a record
// twice or lost one when the host refused a day.
void SalesDays() {
  using days::Line;
  using days::Payment;
  using days::Writer;
  const auto seed = [](const std::string& name, const Writer& w) { Seed("sales_days", name, w.bytes); };
  const Line one{3, 9, 0}, returned{7, 4, 1}, bottle{12, 13, 12}, later{5, 10, 16};
  const Payment cash{0}, card{3}, voucher{1}, cheque{2}, other{4}, cardLater{3 + 8 * 6}, halfFactor{1 + 64};
  // Three days in date order, a pay-in before the first sale and a pay-out, every form.
  const auto threeDays = [&](Writer w) {
    w.PayInOut(38).Later(10).Receipt({one, returned}, {card, voucher}).Later(30).Receipt({bottle}, {cash});
    w.NextDays(1, 8).Receipt({one, later, bottle}, {cheque}).PayInOut(9).Later(45).Receipt({returned}, {other, halfFactor});
    w.NextDays(1, 7).Receipt({one}, {card}, false, true).Later(3).NoSale().Later(2).Receipt({later}, {cash});
    return w;
  };
  seed("in-order", threeDays(Writer(2, false, 0, false, 1, 0, 0)));
  seed("in-order-totals", threeDays(Writer(1, true, 1, false, 1, 0, 0)));
  seed("in-order-first-import", threeDays(Writer(0, false, 2, true, 1, 0, 0)));
  for (int k = 0; k < 3; ++k) seed("refused-" + std::to_string(k + 1), threeDays(Writer(2, false, k % 2, false, 2, k, 0)));
  seed("refused-twice", threeDays(Writer(2, true, 1, false, 3, 1, 1)));

  // A card payment after midnight, the next day's receipt before it in the journal.
  for (const bool split : {false, true}) {
    Writer w(2, false, 0, false, 2, 2, 0);
    w.NextDays(2, 9).Receipt({one}, {cash}).NextDays(1, 10).Receipt({later}, {card});
    w.DateBack(1, true, 0).LateEvening();
    if (split)
      w.Receipt({one, one}, {card, cardLater});
    else
      w.Receipt({one}, {cardLater});
    seed(split ? "split-payment-after-midnight" : "payment-after-midnight", w);
  }
  // A receipt without a sale line on a date of its own, between two days.
  seed("no-sale-between",
       Writer(2, false, 0, false, 2, 1, 0).NextDays(2, 9).Receipt({one}, {cash}).NextDays(1, 9).NoSale().NextDays(1, 9).Receipt({one}, {card}));
  // A pay-in after the second run of a date that comes back.
  seed("pay-in-after-date-back", Writer(2, false, 0, false, 2, 1, 0)
                                     .NextDays(5, 10).Receipt({one}, {cash}).NextDays(1, 10).Receipt({later}, {cash})
                                     .DateBack(1, true, 59).Receipt({one}, {card}).Later(30).PayInOut(178));
  // The clock set back below the first run of a date.
  seed("clock-set-back", Writer(2, false, 0, false, 2, 1, 0)
                             .NextDays(5, 9).Later(15).Receipt({one}, {cash}).NextDays(1, 10).Receipt({later}, {card})
                             .DateBack(1, false, 59).Receipt({returned}, {cash}));
  // A receipt without a sale line stands in the journal before the line after midnight of a
  // receipt begun the day before: when the next import asks from midnight, its basket must not
  // go to that line.
  seed("no-sale-before-a-line-after-midnight",
       Writer(0, false, 0, false, 2, 1, 0).NextDays(3, 6).Receipt({one}, {cash}).NoSale().DateBack(1, true, 0).LateEvening().Receipt({one, later}, {card}));
  // A receipt without a sale line stands first in the journal; later, a receipt begun at 23:59
  // in the minute of the day before and sold after midnight: when the import after a refused day
  // no longer brings that header, the header without a sale line must not go with its sale line.
  seed("no-sale-before-a-lost-header", Writer(2, false, 0, false, 3, 1, 1)
                                           .NextDays(3, 9).NextDays(1, 9).NoSale().DateBack(2, true, 0).LateEvening()
                                           .Receipt({one}, {card}).Receipt({later}, {cash}, true).NextDays(1, 8).Receipt({bottle}, {cash}));
  // Payments by form on another date than the sale line before them: a receipt without a sale line
  // paid by card after a clock set back, between two runs of its date, on a date of no day, and
  // a card payment stamped on the date before its sale.
  const int noSaleCard = 3 + 8 * 3;
  seed("no-sale-paid-after-a-clock-set-back", Writer(2, false, 0, false, 2, 1, 0)
                                                  .NextDays(6, 10).Receipt({one}, {card}).DateBack(1, false, 4)
                                                  .Receipt({later}, {card}).NextDays(1, 12).NoSale(noSaleCard));
  seed("no-sale-paid-between-runs-of-a-date", Writer(2, false, 0, false, 2, 2, 0)
                                                  .NextDays(5, 10).Receipt({one}, {cash}).NextDays(1, 10)
                                                  .Receipt({later}, {cash}).DateBack(1, true, 29).NoSale(noSaleCard)
                                                  .Later(30).Receipt({one}, {card}));
  seed("no-sale-paid-on-a-date-of-no-day", Writer(2, false, 0, false, 2, 2, 0)
                                               .NextDays(2, 10).Receipt({one}, {cash}).NextDays(3, 10)
                                               .Receipt({later}, {cash}).DateBack(2, false, 6).NoSale(noSaleCard)
                                               .NextDays(1, 10).Receipt({one}, {card}));
  seed("payment-stamped-the-date-before", Writer(2, false, 0, false, 2, 2, 0)
                                              .NextDays(2, 10).Receipt({one}, {cash}).NextDays(1, 10)
                                              .Receipt({later}, {Payment{3 + 8 * 7 + 128}}).Later(1)
                                              .Receipt({one}, {card}));
  // In time order: a void receipt begun at 23:59 and closed at 00:00, then a receipt or a pay-in
  // in that minute; a receipt without sale lines paid by card after midnight, then a receipt in
  // that minute, or one without sale lines paid by voucher; the host refuses the next day.
  const int voidAfterMidnight = 64, cardTwoMinutesLater = 3 + 8 * 1 + 64 * 2, cardAfterMidnight = 3 + 8 * 1 + 64;
  seed("void-receipt-across-midnight", Writer(2, false, 0, false, 2, 1, 0).InTimeOrder()
                                           .Receipt({one}, {cash}).LateEvening().NoSale(voidAfterMidnight)
                                           .Receipt({one}, {card}).Later(200).Receipt({later}, {cash}));
  seed("void-receipt-across-midnight-pay-in", Writer(2, false, 0, false, 2, 1, 0).InTimeOrder()
                                                  .Receipt({one}, {cash}).LateEvening().NoSale(voidAfterMidnight)
                                                  .PayInOut(198).Later(200).Receipt({later}, {cash}));
  seed("no-sale-paid-after-midnight", Writer(2, false, 0, false, 2, 1, 0).InTimeOrder()
                                          .Receipt({one}, {cash}).LateEvening().NoSale(cardTwoMinutesLater)
                                          .Receipt({one}, {card}));
  seed("no-sale-paid-after-midnight-then-no-sale", Writer(1, false, 0, false, 2, 1, 0).InTimeOrder()
                                                       .Receipt({one}, {cash}).LateEvening().NoSale(cardAfterMidnight)
                                                       .NoSale(1 + 8 * 1));
  // The same stamped payment, a pay-in after its receipt: served without its payment, the
  // receipt ends there.
  seed("payment-stamped-the-date-before-pay-in", Writer(2, false, 0, false, 2, 2, 0)
                                                     .NextDays(2, 10).Receipt({one}, {cash}).NextDays(1, 10)
                                                     .Receipt({later}, {Payment{3 + 8 * 7 + 128}})
                                                     .Later(256).Later(256).Later(256).Later(256).Later(256).PayInOut(40)
                                                     .SetBack(256).SetBack(256).SetBack(256).SetBack(256).SetBack(256)
                                                     .Later(1).Receipt({one}, {card}));
  // Two days in one minute: a receipt wholly at 23:59, the next begun then and sold after midnight.
  seed("two-days-one-minute", Writer(2, false, 0, false, 2, 1, 0)
                                  .NextDays(2, 9).LateEvening().Receipt({one}, {card}).Receipt({later}, {cash}, true));
  seed("two-days-one-minute-date-kept", Writer(0, true, 1, false, 3, 1, 0)
                                            .NextDays(2, 9).LateEvening().Receipt({one}, {card}).Receipt({later}, {cash}, true)
                                            .Later(5).Receipt({one}, {voucher}).NextDays(1, 9).Receipt({bottle}, {cash}));
}

void ReceiptImport(const std::string& receipt, const std::string& customerSales) {
  Seed("receipt_import", "receipt", fz::Join({"", receipt, ""}));
  Seed("receipt_import", "customer",
       fz::Join({fz::JoinParams({{"NorvadoSMNrParagonu", "0"}, {"NorvadoSMNrKlienta", "5"}}), "", customerSales}));
  Seed("receipt_import", "missing", fz::Join({fz::JoinParams({{"NorvadoSMNrParagonu", "99"}}), "", ""}));
  Seed("receipt_import", "receipt-cr-only", fz::Join({"", CrOnly(receipt), ""}));
  Seed("receipt_import", "receipt-nul-tail", fz::Join({"", NulTail(receipt), ""}));
  Seed("receipt_import", "receipt-cut-into-nuls", fz::Join({"", NulTail(receipt.substr(0, receipt.size() / 2)), ""}));
  const std::string customer = fz::JoinParams({{"NorvadoSMNrParagonu", "0"}, {"NorvadoSMNrKlienta", "5"}});
  Seed("receipt_import", "customer-cr-only", fz::Join({customer, "", CrOnly(customerSales)}));
  Seed("receipt_import", "customer-nul-tail", fz::Join({customer, "", NulTail(customerSales)}));
}

void Export(const std::string& example, const std::string& buffers) {
  const std::string forms = RegisterSim::DefaultPaymentForms();
  const std::vector<std::string> cards = Cards(example);
  std::string customers;
  for (size_t i = 0; i < cards.size(); ++i) customers += RegisterRecord(static_cast<int>(i) + 3, cards[i]);
  customers += RegisterRecord(40, "99999999") + "    41 krotki\r\n";
  Seed("export", "example", fz::Join({"", Sample(example, 6), forms, customers}));
  Seed("export", "sample", fz::Join({"", Sample(buffers, 4), forms, customers}));
  Seed("export", "long", fz::Join({fz::JoinParams({{"@repeat", ""}}), Sample(buffers, 3), forms, customers}));
  Seed("export", "incremental",
       fz::Join({fz::JoinParams({{"RodzajTransmisji", "1"}, {"NorvadoSMKontrahenci", "0"}}), Sample(buffers, 8), forms, ""}));
  Seed("export", "maps",
       fz::Join({fz::JoinParams({{"RG_NorvadoSM_NorvadoSMAsortymenty1", "1=0\r\nabc=3\r\n=4\r\n2=1"},
                                 {"RG_NorvadoSM_NorvadoSMJednostki1", "2=5\r\n1=100\r\n"},
                                 {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n-999\r\n-999\r\n-999\r\n-1"},
                                 {"@op", "-5"}}),
                 Sample(buffers, 2), forms, customers}));
}

void OwnParams() {
  Seed("own_params", "maps", fz::Join({"10=0\r\n20=1\r\n", "10\r\n20\r\n30\r\n", "23\r\n8\r\n5\r\n0\r\n-1",
                                       "20240301 0000", "2kkkkkkkkkkkx", "123", "\x01\x02\x10\x27"}));
  Seed("own_params", "gaps", fz::Join({"5=7\r\n3=2\r\n9=0", "9\r\n4\r\n010\r\n10", "x\r\n23", "19801230 0000",
                                       "sskkkkkyymmdr", "0042", "\x05\x09\xff\x7f"}));
  Seed("own_params", "capitals", fz::Join({"1=2147483647", "1\r\n2", "", "99991231 2359", "kkkkYYYYMMDD", "", ""}));
}

void Texts() {
  int i = 0;
  for (const char* t : {"12.50", "-1.000", "   100.000 ", "5.", ".5", "1e5", "0x10", "-0", "2147483648", "-2147483649",
                        "99999999999999999999999999", "20240304100300000", "20241231235959999", "20240230000000000",
                        "T", "f", "nan", "inf", "1.7976931348623157e308", "0.0000000000000000001"})
    Seed("texts", "t" + std::to_string(i++), t);
}

void Exports() {
  // The provider reads numbers from the end and texts from the front: patterns of each.
  uint32_t x = 12345;
  for (int n = 0; n < 16; ++n) {
    std::string s;
    for (int k = 0; k < 64 + n * 48; ++k) {
      x = x * 1103515245u + 12345u;
      s += static_cast<char>(x >> 16);
    }
    Seed("exports", "r" + std::to_string(n), s);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
    return 2;
  }
  g_root = argv[1];
  fs::remove_all(g_root);
  const std::string example = Source("examples/kasa.exp");
  const std::string buffers = Source("tests/buffers/data/kasa.exp");
  const std::string journal = ExampleJournalText();
  const std::vector<std::string> cards = Cards(example);
  std::string customers;
  for (size_t i = 0; i < cards.size(); ++i) customers += RegisterRecord(static_cast<int>(i) + 5, cards[i]);

  KasaExp(example, buffers);
  Constflf(journal);
  SalesImport(Answer(0, "19801230 0000", "sales2.txt"), ExampleMoney(), customers);
  SalesDays();
  ReceiptImport(Answer(4, "00102", "tr00102.txt"),
                Answer(0, "CURRENT\nCURRENT\nFIELD S\nINFO\nCUSTOMER 5", "sales2.txt"));
  Export(example, buffers);
  OwnParams();
  Texts();
  Exports();
  std::printf("%d seeds in %s\n", g_count, g_root.c_str());
  return 0;
}
