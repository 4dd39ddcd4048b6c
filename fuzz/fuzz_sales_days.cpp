// The sales import over several runs, every record exactly once: a journal made from the input
// (days in and out of date order, receipts across midnight, payments after midnight, split in
// two, or stamped before their sale and on the date before, receipts without sale lines paid by
// form, pay-ins and pay-outs, a date that comes back, a clock set back) is served by the register
// simulator, and up to three imports run with the host refusing a day in all but the last. Over
// the days the host took, every goods quantity and value, every pay-in and pay-out, every payment
// total by form and every detailed receipt must be there exactly once, as the journal's own
// records add them up. A run with a refused day ends with an error line, and no run leaves a
// request, an answer or a temporary file behind.
//
// The register answers from a minute. So a receipt whose header lies in an earlier minute than its
// first sale line, and not after the latest record of the day handed before its own, cannot come
// again once its day is refused: the next import asks from after that record's minute
// (HeaderMayBeLost). Its detailed receipt and its basket may then be missing; nothing else may
// be, and nothing may come twice. A receipt the register serves without a payment stamped before
// the minute asked from comes without it (AsRead); the payment is in the day taken before.
//
// Journals that admit no cut-off are passed over (DaysApart), as their sales days, told from the
// journal's own records and moments, show: two days of a date whose records interleave in time or
// share a minute, whole or in a part a next import may be served, and a part in which a receipt
// served without its last payment runs on into another receipt's records. A journal in time
// order is never passed over. Input: SalesDays.h.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SalesDays.h"
#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "register/RegisterSim.h"
#include "register/SalesJournal.h"
#include "support/HostTaken.h"

namespace {

const char kDateKey[] = "RG_NorvadoSM_NorvadoSMDataImportu";
const char kFirstDate[] = "20240301 0000";
constexpr size_t kMaxRecords = 400;

// ---- moments: minutes since 2024-01-01 00:00 -----------------------------------------------------

int DaysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const int era = y / 400, yoe = y - era * 400;
  const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}
const int kEpoch = DaysFromCivil(2024, 1, 1);
int MinuteOf(int y, int m, int d, int h, int n) { return (DaysFromCivil(y, m, d) - kEpoch) * 1440 + h * 60 + n; }

sales::Moment MomentOf(int at) {
  int z = at / 1440 + kEpoch + 719468;
  const int era = z / 146097, doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1, m = mp + (mp < 10 ? 3 : -9);
  return {yoe + era * 400 + (m <= 2), m, d, at % 1440 / 60, at % 60};
}
std::string Stamp(int at) {
  const sales::Moment m = MomentOf(at);
  char s[16];
  std::snprintf(s, sizeof s, "%04d%02d%02d%02d%02d", m.year, m.month, m.day, m.hour, m.minute);
  return s;
}
int DateOf(int at) { return at / 1440; }
// The minute of a date of the last import, "yyyymmdd hhnn"; before any record when it is none.
int MinuteOfText(const std::string& t) {
  int y = 0, m = 0, d = 0, h = 0, n = 0;
  if (t.size() != 13 || std::sscanf(t.c_str(), "%4d%2d%2d %2d%2d", &y, &m, &d, &h, &n) != 5) return INT_MIN;
  return MinuteOf(y, m, d, h, n);
}

const int kFloor = MinuteOf(2024, 3, 2, 0, 0);     // after the first stored date
const int kCeiling = MinuteOf(2024, 12, 31, 12, 0);
const int kStart = MinuteOf(2024, 3, 10, 9, 0);

// ---- the journal and its records as the generator made them ------------------------------------

struct Record {
  char type = 'T';  // 'T', 'S' or 'P'
  int at = 0;       // its minute
  int receipt = -1; // its receipt, -1 for a pay-in or pay-out
  long long code = 0, quantity = 0, priceA = 0, priceB = 0;  // S
  int packaging = 0;
  int form = 0, kind = 0;  // P: the payment form, 0 a payment by form, 1 a pay-out, 2 a pay-in
  long long amount = 0, factor = 10000;
  bool last = false;
  std::string line;
  static Record Of(char type, int at, int receipt) {
    Record r;
    r.type = type;
    r.at = at;
    r.receipt = receipt;
    return r;
  }
  long long Value() const { return quantity * priceB / 1000; }
  long long Discount() const { return quantity * (priceA - priceB) / 1000; }
};

constexpr size_t kNoHeader = SIZE_MAX;

struct Receipt {
  int number = 0, customer = 0;
  size_t header = kNoHeader;  // none in a part of the journal that begins after it
  std::vector<size_t> sales, payments;
};

struct Journal {
  std::vector<Record> records;
  std::vector<Receipt> receipts;
};

// What the register serves from a minute on: the records at or after it, in the journal's
// order; each receipt keeps its place, with the records of it that are served.
Journal Served(const Journal& j, int from) {
  Journal part;
  part.receipts = j.receipts;
  std::vector<size_t> at(j.records.size(), SIZE_MAX);
  for (size_t i = 0; i < j.records.size(); ++i)
    if (j.records[i].at >= from) {
      at[i] = part.records.size();
      part.records.push_back(j.records[i]);
    }
  const auto keep = [&at](std::vector<size_t>& v) {
    std::vector<size_t> kept;
    for (const size_t i : v)
      if (at[i] != SIZE_MAX) kept.push_back(at[i]);
    v = kept;
  };
  for (Receipt& r : part.receipts) {
    r.header = r.header == kNoHeader ? kNoHeader : at[r.header];
    keep(r.sales);
    keep(r.payments);
  }
  return part;
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

struct Settings {
  int receiptsMode = 0;  // NorvadoSMParagony
  bool newer = false;
  bool forward = false;  // the clock never goes back
  int dateSource = 0;    // 0 nv2imptm.dat, 1 the host keeps the date of the days it takes, 2 none
  bool automatic = false;
  std::vector<int> taken;  // per import but the last: the days taken before the refused one
};

Settings ReadSettings(Input& in) {
  Settings s;
  const uint8_t b = in.Next();
  static const int modes[4] = {0, 1, 2, 2};
  s.receiptsMode = modes[b & 3];
  s.newer = (b & 4) != 0;
  s.dateSource = (b >> 3) & 3;
  if (s.dateSource == 3) s.dateSource = 0;
  s.automatic = (b & 32) != 0;
  s.forward = (b & 64) != 0;
  const int imports = 1 + in.Next() % 3;
  const uint8_t t1 = in.Next(), t2 = in.Next();
  if (imports > 1) s.taken.push_back(t1 % 8);
  if (imports > 2) s.taken.push_back(t2 % 8);
  return s;
}

// The register's clerk: receipts at the clock's minute, the clock moved now and then.
class Generator {
 public:
  Generator(Journal& j, bool forward) : j_(j), forward_(forward) {}

  void Run(Input& in) {
    while (!in.Done() && j_.records.size() < kMaxRecords) {
      switch (days::OpOf(in.Next())) {
        case days::Op::Receipt: Receipt(in); break;
        case days::Op::NoSale: NoSale(in.Next()); break;
        case days::Op::PayInOut: {
          const uint8_t b = in.Next();
          Record r = Record::Of('P', now_, -1);
          r.kind = b % 2 ? 1 : 2;
          r.amount = 100 * (1 + b / 2);
          Add(r);
          break;
        }
        case days::Op::Later: Move(now_ + 1 + in.Next()); break;
        case days::Op::LateEvening: Move(DateOf(now_) * 1440 + 1439 - in.Next() % 3); break;
        case days::Op::NextDays: {
          const int n = 1 + in.Next() % 3;
          Move((DateOf(now_) + n) * 1440 + (6 + in.Next() % 16) * 60);
          break;
        }
        case days::Op::DateBack: DateBack(in); break;
        case days::Op::SetBack: Move(now_ - 1 - in.Next()); break;
      }
    }
  }

 private:
  void Move(int at) { now_ = std::clamp(forward_ ? std::max(at, now_) : at, kFloor, kCeiling); }

  size_t Add(Record r) {
    r.at = std::clamp(r.at, kFloor, kCeiling);
    const sales::Moment m = MomentOf(r.at);
    if (r.type == 'T') r.line = sales::T(m, 1, j_.receipts[static_cast<size_t>(r.receipt)].number,
                                         j_.receipts[static_cast<size_t>(r.receipt)].customer);
    if (r.type == 'S') r.line = sales::S(m, r.code, r.quantity, r.priceA, r.priceB, r.packaging);
    if (r.type == 'P') r.line = sales::P(m, r.form, r.amount, r.factor, r.kind, r.last);
    now_ = r.at;
    j_.records.push_back(r);
    return j_.records.size() - 1;
  }

  int NewReceipt(int customer) {
    j_.receipts.push_back({});
    j_.receipts.back().number = ++number_;
    j_.receipts.back().customer = customer;
    return static_cast<int>(j_.receipts.size() - 1);
  }

  void Receipt(Input& in) {
    const uint8_t shape = in.Next();
    const int lines = 1 + shape % 3, payments = 1 + (shape / 3) % 2;
    const int r = NewReceipt((shape / 6) % 2 ? 5 : 0);
    const bool headerBefore = (shape / 12) % 2 != 0;
    const size_t header = Add(Record::Of('T', now_, r));
    std::vector<size_t> sold;
    long long total = 0;
    for (int i = 0; i < lines; ++i) {
      const uint8_t code = in.Next(), quantity = in.Next(), extra = in.Next();
      const bool later = i == 0 ? headerBefore : (extra / 16) % 2 != 0;
      Record s = Record::Of('S', now_ + (later ? 1 : 0), r);
      s.code = 1 + code % 30;
      const int quarters = quantity % 29 - 8;
      s.quantity = 250LL * (quarters == 0 ? 1 : quarters);
      s.priceB = days::PriceOf(s.code);
      s.priceA = s.priceB + 4LL * (extra % 4);
      s.packaging = (extra / 4) % 4 == 3 ? 3 : 0;
      total += s.Value();
      sold.push_back(Add(s));
    }
    std::vector<size_t> paid;
    for (int i = 0; i < payments; ++i) {
      const uint8_t b = in.Next();
      Record p = Record::Of('P', b / 128 && !forward_ ? now_ - 1 - 180 * ((b / 8) % 8) : now_ + (b / 8) % 8, r);
      p.form = days::FormOf(b);
      p.amount = payments == 1 ? total : i == 0 ? total / 2 : total - total / 2;
      if ((b / 64) % 2 && p.amount % 2 == 0) {
        p.amount /= 2;
        p.factor = 20000;
      }
      p.last = i == payments - 1;
      paid.push_back(Add(p));
    }
    j_.receipts[static_cast<size_t>(r)].header = header;
    j_.receipts[static_cast<size_t>(r)].sales = sold;
    j_.receipts[static_cast<size_t>(r)].payments = paid;
  }

  // A receipt without a sale line: its header and one payment by form.
  void NoSale(uint8_t b) {
    const int r = NewReceipt(0);
    j_.receipts[static_cast<size_t>(r)].header = Add(Record::Of('T', now_, r));
    Record p = Record::Of('P', now_ + (b / 64) % 4, r);
    p.form = days::FormOf(b);
    p.amount = 1000 * ((b / 8) % 8);
    p.last = true;
    j_.receipts[static_cast<size_t>(r)].payments = {Add(p)};
  }

  void DateBack(Input& in) {
    const int date = DateOf(now_) - 1 - in.Next() % 3;
    const uint8_t where = in.Next();
    int earliest = INT_MAX, latest = INT_MIN;
    for (const Record& r : j_.records)
      if (DateOf(r.at) == date) {
        earliest = std::min(earliest, r.at);
        latest = std::max(latest, r.at);
      }
    const int m = where / 2;
    if (earliest == INT_MAX)
      Move(date * 1440 + (6 + m % 16) * 60);
    else if (where % 2 == 0)
      Move(latest + 1 + m % 30);
    else
      Move(earliest - 1 - m % 60);
  }

  Journal& j_;
  const bool forward_;
  int now_ = kStart;
  int number_ = 0;
};

// ---- what the journal adds up to ---------------------------------------------------------------

std::string Date17(int at) { return Stamp(at) + "00000"; }

// A detailed receipt as the host finds it in kasa.imp, in HostTaken's form.
std::string ReceiptText(const Journal& j, const Receipt& r, int mode, bool newer) {
  const Record& t = j.records[r.header];
  const std::string card = !newer && r.customer == 5 ? "1234" : "";
  std::string out = "[Paragon nr " + std::to_string(r.number) + "]\n" + (mode == 1 ? "KSK;" : "TRN;") + "1;" +
                    std::to_string(r.number) + ";" + std::to_string(r.sales.size()) + ";" +
                    std::to_string(r.payments.size()) + ";1;1;" + card + ";0;" + Date17(t.at) +
                    (mode == 1 ? ";0" : "") + "\n";
  if (mode != 1)
    for (const size_t i : r.sales) {
      const Record& s = j.records[i];
      out += "ZAW;" + std::to_string(s.code) + ";;" + std::to_string(s.quantity) + ";" + std::to_string(s.Value()) +
             ";" + std::to_string(s.Discount()) + ";" + std::to_string(r.number) + ";" + Date17(s.at) + "\n";
    }
  for (const size_t i : r.payments) {
    const Record& p = j.records[i];
    out += "PMT;" + std::to_string(p.form) + ";" + std::to_string(p.amount) + ";" + std::to_string(p.factor / 100) +
           ";0;0;" + std::to_string(p.kind) + ";" + (p.last ? "1" : "0") + ";0;0;" + Date17(p.at) + "\n";
  }
  return out;
}

const char* FormKey(int form) {
  switch (form < 4 ? form : 4) {
    case 1: return "FPLATN_BON";
    case 2: return "FPLATN_CZEK";
    case 3: return "FPLATN_KARTA";
    case 4: return "FPLATN_INNE";
  }
  return nullptr;
}

// Every record once, as the host should have taken it over all the runs.
HostTaken Expected(const Journal& j, const Settings& s) {
  HostTaken e;
  for (const Record& r : j.records) {
    if (r.type == 'S') {
      const std::string code = std::to_string(r.code);
      e.quantity[code] += r.quantity;
      e.value[code] += r.Value();
      e.finances["IL_LINII_PAR"] += 1;
      if (r.Discount() != 0) e.finances["RABATY"] += std::llabs(r.Discount());
      if (r.packaging == 3) e.finances[r.quantity > 0 ? "SPRZEDAZ_OPAKOWAN" : "ZWROT_OPAKOWAN"] += std::llabs(r.Value());
    } else if (r.type == 'P' && r.kind == 0) {
      if (const char* key = FormKey(r.form)) e.finances[key] += r.amount * r.factor / 10000;
    } else if (r.type == 'P') {
      e.finances[r.kind == 2 ? "WPLATY" : "WYPLATY"] += r.kind == 2 ? r.amount : -r.amount;
    }
  }
  for (const Receipt& r : j.receipts) {
    if (!r.sales.empty()) e.finances["IL_KOSZYKOW"] += 1;
    if (s.receiptsMode > 0) e.receipts.insert(ReceiptText(j, r, s.receiptsMode, s.newer));
  }
  return e;
}

// ---- the days, from the journal's own records and moments ---------------------------------------

// A sales day is a run of sale lines of one date in the journal's order. A receipt's header is
// the day of its first sale line; a payment by form at or after the latest sale line of its
// receipt before it is the money of the day of the last one and takes no moment of it (after
// midnight too); every other record goes by its own date and moment: a pay-in, a pay-out, a
// payment by form stamped before its receipt's latest sale line, and a receipt without sale lines
// with its payments as one. Such a record is the last day of its date begun at or before it, or
// else the first of its date, or else a day of that date of its own. A payment of a receipt whose
// header and sale lines lie before the part of the journal served is the money of a day taken
// before, and so a receipt without sale lines needs no cut-off above its header: its payments
// after it, served without it, are passed over. Used only to tell which journals a cut-off can
// part and which headers the next import may miss.
struct Day {
  int date = 0;
  int earliest = INT_MAX, latest = INT_MIN, earliestNotHeader = INT_MAX;
  int sortedAt = -1;
  // cuts: the day's cut-off must pass it.
  void Hold(int at, bool header, bool cuts = true) {
    earliest = std::min(earliest, at);
    if (cuts) latest = std::max(latest, at);
    if (!header) earliestNotHeader = std::min(earliestNotHeader, at);
  }
};

struct DayModel {
  std::vector<Day> days;          // in the order they are handed over
  std::vector<int> dayOfReceipt;  // the day of each receipt's header, -1 without one
};

// Why a journal admits no cut-off, for the statistics of passed-over inputs.
enum class NoCutOff { kNone, kSaleLines, kHeaders, kOwnMoments, kPart, kRunIn };

NoCutOff MakeDays(const Journal& j, DayModel& model) {
  std::vector<Day> days;
  std::vector<int> holder(j.records.size(), -1);
  int lastDate = INT_MIN;
  for (size_t i = 0; i < j.records.size(); ++i) {
    const Record& r = j.records[i];
    if (r.type != 'S') continue;
    if (DateOf(r.at) != lastDate) {
      lastDate = DateOf(r.at);
      days.push_back({lastDate});
    }
    holder[i] = static_cast<int>(days.size() - 1);
  }
  std::vector<Day> sales = days;  // their sale lines only
  for (size_t i = 0; i < j.records.size(); ++i)
    if (holder[i] >= 0) sales[static_cast<size_t>(holder[i])].Hold(j.records[i].at, false);

  // What goes by its own moments: the records of it, in the journal's order of its first one.
  struct Own {
    size_t first;
    std::vector<size_t> records;
    int receipt = -1;
  };
  std::vector<Own> own;
  model.dayOfReceipt.assign(j.receipts.size(), -1);
  for (size_t n = 0; n < j.receipts.size(); ++n) {
    const Receipt& r = j.receipts[n];
    if (r.sales.empty()) {
      // Without sale lines: with its payments as one, when its header is there.
      if (r.header == kNoHeader || r.payments.empty()) continue;
      Own o{r.header, {r.header}, static_cast<int>(n)};
      o.records.insert(o.records.end(), r.payments.begin(), r.payments.end());
      own.push_back(o);
      continue;
    }
    if (r.header != kNoHeader) {
      holder[r.header] = holder[r.sales.front()];
      model.dayOfReceipt[n] = holder[r.header];
    }
    for (const size_t p : r.payments) {
      int latest = INT_MIN;
      size_t last = kNoHeader;
      for (const size_t s : r.sales)
        if (s < p) {
          latest = std::max(latest, j.records[s].at);
          last = s;
        }
      if (last == kNoHeader) continue;  // the money of a day taken before
      if (j.records[p].at < latest) own.push_back({p, {p}});  // else money only
    }
  }
  for (size_t i = 0; i < j.records.size(); ++i)
    if (j.records[i].type == 'P' && j.records[i].kind != 0) own.push_back({i, {i}});
  std::sort(own.begin(), own.end(), [](const Own& a, const Own& b) { return a.first < b.first; });

  for (size_t i = 0; i < j.records.size(); ++i)
    if (holder[i] >= 0) days[static_cast<size_t>(holder[i])].Hold(j.records[i].at, j.records[i].type == 'T');
  std::vector<bool> ownMade(days.size(), false);
  for (const Own& o : own) {
    int from = INT_MAX;
    for (const size_t i : o.records) from = std::min(from, j.records[i].at);
    int d = -1, first = -1;
    for (size_t k = 0; k < days.size(); ++k) {
      if (days[k].date != DateOf(from)) continue;
      if (first < 0 || days[k].earliest < days[static_cast<size_t>(first)].earliest) first = static_cast<int>(k);
      if (days[k].earliest <= from && (d < 0 || days[k].earliest >= days[static_cast<size_t>(d)].earliest))
        d = static_cast<int>(k);
    }
    if (d < 0) d = first;
    if (d < 0) {
      days.push_back({DateOf(from)});
      sales.push_back({DateOf(from)});
      ownMade.push_back(true);
      d = static_cast<int>(days.size() - 1);
    }
    // A receipt without sale lines: up to its header, which no cut-off below it may leave behind.
    for (const size_t i : o.records)
      days[static_cast<size_t>(d)].Hold(j.records[i].at, false, o.receipt < 0 || i == o.first);
    if (o.receipt >= 0) model.dayOfReceipt[static_cast<size_t>(o.receipt)] = d;
  }

  // Days in date order, those of one date in the order of their earliest record.
  std::vector<int> order(days.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&days](int a, int b) {
    const Day &x = days[static_cast<size_t>(a)], &y = days[static_cast<size_t>(b)];
    return x.date != y.date ? x.date < y.date : x.earliest < y.earliest;
  });
  for (size_t k = 0; k < order.size(); ++k) {
    Day& d = days[static_cast<size_t>(order[k])];
    d.sortedAt = static_cast<int>(k);
    if (k == 0) continue;
    const Day& before = days[static_cast<size_t>(order[k - 1])];
    // Only a header may lie in the minutes of the day before: a cut-off parts the rest.
    if ((before.date == d.date && before.earliest == d.earliest) || d.earliestNotHeader <= before.latest) {
      const Day &s = sales[static_cast<size_t>(order[k])], &sb = sales[static_cast<size_t>(order[k - 1])];
      if (!ownMade[static_cast<size_t>(order[k])] && !ownMade[static_cast<size_t>(order[k - 1])] &&
          s.date == sb.date && s.earliest <= sb.latest)
        return NoCutOff::kSaleLines;
      return d.earliestNotHeader > before.latest ? NoCutOff::kHeaders : NoCutOff::kOwnMoments;
    }
  }
  model.days.clear();
  for (const int i : order) model.days.push_back(days[static_cast<size_t>(i)]);
  for (int& d : model.dayOfReceipt)
    if (d >= 0) d = days[static_cast<size_t>(d)].sortedAt;
  return NoCutOff::kNone;
}

// Whether a part of the journal holds a receipt without its last payment, stamped before the
// moment the part is served from, whose records run on into a sale line or a payment by form of
// another receipt before the next header. The import can only take that record for the receipt's
// own, as one stamped before its sale would be, and tell it from no payment it must drop.
bool RunsIn(const Journal& part) {
  std::vector<size_t> first(part.receipts.size(), SIZE_MAX);
  std::vector<bool> ended(part.receipts.size(), false);
  for (size_t i = 0; i < part.records.size(); ++i) {
    const Record& x = part.records[i];
    if (x.receipt < 0) continue;
    const size_t n = static_cast<size_t>(x.receipt);
    first[n] = std::min(first[n], i);
    if (x.type == 'P' && x.last) ended[n] = true;
  }
  for (size_t n = 0; n < part.receipts.size(); ++n) {
    if (first[n] == SIZE_MAX || ended[n]) continue;
    for (size_t i = first[n] + 1; i < part.records.size() && part.records[i].type != 'T'; ++i) {
      const Record& x = part.records[i];
      if (x.receipt != static_cast<int>(n) && (x.type == 'S' || (x.type == 'P' && x.kind == 0))) return true;
    }
  }
  return false;
}

// The same for the journal and for every part of it a next import may be served: from a minute
// after the latest record of a day. Such a part may join two days of one date, once the days
// between them in the journal are cut away.
NoCutOff DaysApart(const Journal& j, DayModel& model) {
  if (const NoCutOff why = MakeDays(j, model); why != NoCutOff::kNone) return why;
  std::set<int> froms;
  for (const Day& d : model.days) froms.insert(d.latest + 1);
  for (const int from : froms) {
    const Journal served = Served(j, from);
    DayModel part;
    if (MakeDays(served, part) != NoCutOff::kNone) return NoCutOff::kPart;
    if (RunsIn(served)) return NoCutOff::kRunIn;
  }
  return NoCutOff::kNone;
}

// The one receipt the next import may miss after a refused day: its header lies in an earlier
// minute than its first sale line and not after the latest record of the day handed before its
// own. No cut-off can then part the header from that day: the next import asks from after it.
bool HeaderMayBeLost(const Journal& j, const DayModel& model, size_t receipt) {
  const Receipt& r = j.receipts[receipt];
  const int day = model.dayOfReceipt[receipt];
  if (r.sales.empty() || r.header == kNoHeader || day <= 0) return false;
  const int header = j.records[r.header].at;
  return header < j.records[r.sales.front()].at && header <= model.days[static_cast<size_t>(day - 1)].latest;
}

// A receipt as the import reads it from a part of the journal: its header and the records after
// it up to its last payment, the next header or a pay-in or pay-out. A part served from after a
// payment stamped before its sale brings the receipt without it.
Receipt AsRead(const Journal& part, const Receipt& r) {
  Receipt read = r;
  read.sales.clear();
  read.payments.clear();
  for (size_t i = r.header + 1; i < part.records.size() && part.records[i].type != 'T'; ++i) {
    if (part.records[i].type == 'S') read.sales.push_back(i);
    if (part.records[i].type != 'P') continue;
    if (part.records[i].kind != 0) break;  // a pay-in or pay-out stands outside any receipt
    read.payments.push_back(i);
    if (part.records[i].last) break;
  }
  return read;
}

// ---- the runs ------------------------------------------------------------------------------------

std::string Field(const std::string& day, const std::string& key, size_t n) {
  const size_t at = day.find(key);
  return at == std::string::npos ? "-" : day.substr(at + key.size(), n);
}

struct Account {
  std::string text;
  void Add(const std::string& s) { text += s + "\n"; }
};

[[noreturn]] void Fail(const Account& a, const std::string& what) {
  std::fprintf(stderr, "%s\nfuzz: %s\n", a.text.c_str(), what.c_str());
  std::abort();
}

// What a run must not leave: a request, an answer or a temporary file.
std::string LeftBehind(const fz::World& world) {
  namespace fs = std::filesystem;
  std::string left;
  for (const std::string& dir : {world.SP(), world.HostDir()})
    for (const auto& e : fs::directory_iterator(fs::path(platform::NativePath(dir)))) {
      const std::string name = e.path().filename().string();
      const bool exchange = dir == world.SP();
      if ((exchange && name != "online2") || name.find(".tmp") != std::string::npos) left += name + " ";
    }
  return left;
}

// Whether each record's moment is at or after the one before it in the journal.
bool InTimeOrder(const Journal& j) {
  for (size_t i = 1; i < j.records.size(); ++i)
    if (j.records[i].at < j.records[i - 1].at) return false;
  return true;
}

// With RG_SALES_DAYS_STATS set, how many inputs were passed over and why, at the end of a run,
// and how many journals in time order were judged, passed over, and found by the days to admit
// no cut-off (judged all the same).
struct Counts {
  long long n[6] = {};  // passed over, by NoCutOff; n[0] judged
  long long inOrder = 0, inOrderPassed = 0, inOrderNoCutOff = 0;
  ~Counts() {
    if (!std::getenv("RG_SALES_DAYS_STATS")) return;
    const long long all = n[0] + n[1] + n[2] + n[3] + n[4] + n[5];
    std::fprintf(stderr,
                 "sales_days: %lld inputs, passed over: %lld sale lines of two days of a date interleaved, %lld "
                 "headers, %lld records by their own moments, %lld only in a part a next import is served, %lld "
                 "a receipt cut in such a part running into another's records; in time order: %lld journals, "
                 "passed over %lld, found by the days to admit no cut-off %lld\n",
                 all, n[1], n[2], n[3], n[4], n[5], inOrder, inOrderPassed, inOrderNoCutOff);
  }
} g_counts;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  world.Reset();
  Input in(data, size);
  const Settings s = ReadSettings(in);
  Journal j;
  Generator(j, s.forward).Run(in);
  DayModel model;
  const NoCutOff why = DaysApart(j, model);
  // A journal in time order always admits a cut-off: it is judged whatever the days say of it.
  const bool inOrder = InTimeOrder(j);
  const bool passOver = why != NoCutOff::kNone && !inOrder;
  g_counts.inOrder += inOrder ? 1 : 0;
  g_counts.inOrderNoCutOff += inOrder && why != NoCutOff::kNone ? 1 : 0;
  g_counts.inOrderPassed += inOrder && passOver ? 1 : 0;
  ++g_counts.n[passOver ? static_cast<int>(why) : 0];
  if (passOver) return 0;

  Account a;
  a.Add(std::string("receipts ") + std::to_string(s.receiptsMode) + (s.newer ? ", newer software" : ", cards") +
        ", date " + (s.dateSource == 0 ? "in nv2imptm.dat" : s.dateSource == 1 ? "kept by the host" : "none") +
        (s.automatic ? ", automatic" : ""));
  for (const Record& r : j.records) a.Add("  " + r.line);

  RegisterSim sim(world.SP());
  for (const Record& r : j.records) sim.journal.push_back(r.line);
  sim.customers = sales::CustomerRecord(5, "00001234") + sales::CustomerRecord(9, "777");
  world.otherRegister = [&sim] { sim.Poll(); };
  struct Unhook {
    fz::World& w;
    ~Unhook() { w.otherRegister = nullptr; }
  } unhook{world};

  std::map<std::string, std::string> params = {
      {"NorvadoSMTimeout", "45"},     {"NorvadoSMTestOnline", "1"},
      {"NorvadoSMKasaImp", "0"},      {"NorvadoSMParagony", std::to_string(s.receiptsMode)},
      {"NorvadoSMDoklPlu", "0"},      {"NorvadoSMWersja", s.newer ? "1" : "0"},
      {"NorvadoSMOdDaty", "CURRENT"}, {"NorvadoSMDoDaty", "CURRENT"},
      {kDateKey, s.dateSource == 1 ? kFirstDate : ""},
  };
  if (s.dateSource == 0) world.Write("host\\nv2imptm.dat", std::string(kFirstDate) + "\r\n");
  TestHost host;
  fz::Configure(host, world, params);
  host.keepImports = true;
  host.Register();

  HostTaken taken;
  std::set<size_t> mayLoseHeader;  // receipts
  // Per receipt, each text it may come with: as each import read it from what it was served.
  std::vector<std::set<std::string>> asRead(j.receipts.size());
  const size_t imports = s.taken.size() + 1;
  for (size_t run = 0; run < imports; ++run) {
    host.ClearRecords();
    host.salesAnswers.clear();
    if (run < s.taken.size()) {
      host.salesAnswers.assign(static_cast<size_t>(s.taken[run]), 1);
      host.salesAnswers.push_back(0);
    }
    std::string text = "t";
    host.Operation(s.automatic ? opImportAutomatyczny : opImportSprzedazy, 0, 0, &text);
    if (text != "t") Fail(a, "the host's text did not come back as it was");
    // The host refused a day when it gave its last answer; otherwise it took every day.
    const bool refused = run < s.taken.size() && host.salesAnswers.empty();
    const Journal part = Served(j, MinuteOfText(sim.seen[0]));
    for (size_t r = 0; r < part.receipts.size(); ++r)
      if (part.receipts[r].header != kNoHeader && s.receiptsMode > 0)
        asRead[r].insert(ReceiptText(part, AsRead(part, part.receipts[r]), s.receiptsMode, s.newer));
    if (refused) {
      // Which headers the day refused, or one after it, may leave behind: the days as this
      // import was served them.
      DayModel days;
      if (MakeDays(part, days) == NoCutOff::kNone)
        for (size_t r = 0; r < part.receipts.size(); ++r)
          if (HeaderMayBeLost(part, days, r)) mayLoseHeader.insert(r);
    }
    const size_t took = host.imports.size() - (refused ? 1 : 0);
    a.Add("import " + std::to_string(run + 1) + " from \"" + sim.seen[0] + "\", days handed over: " +
          std::to_string(host.imports.size()) + (refused ? ", the last refused" : ""));
    for (const std::string& day : host.imports)
      a.Add("  day " + Field(day, "DATA_SPRZEDAZY;", 8) + " to " + Field(day, std::string("KASPAR;") + kDateKey + ";", 13));
    for (size_t d = 0; d < took; ++d) taken.Add(host.imports[d]);
    bool error = false;
    for (const HostLine& l : host.lines) error = error || l.kind == 2;
    if (error != refused)
      Fail(a, refused ? "a refused day without an error line" : "an error line without a refused day:\n" + host.ScreenText());
    if (const std::string left = LeftBehind(world); !left.empty()) Fail(a, "left behind: " + left);
    // The host keeps the date of the last day it took.
    if (s.dateSource == 1 && took > 0) {
      const std::string date = Field(host.imports[took - 1], std::string("KASPAR;") + kDateKey + ";", 13);
      if (date != "-") host.params[kDateKey] = date;
    }
  }

  HostTaken want = Expected(j, s);
  // Baskets as far as a header may be lost; all the rest exactly once.
  const long long baskets = static_cast<long long>(mayLoseHeader.size());
  std::string wrong;
  const long long wantBaskets = want.Finance("IL_KOSZYKOW"), gotBaskets = taken.Finance("IL_KOSZYKOW");
  if (gotBaskets > wantBaskets || gotBaskets < wantBaskets - baskets)
    wrong += "IL_KOSZYKOW " + std::to_string(gotBaskets) + " for " + std::to_string(wantBaskets) +
             (baskets ? " (" + std::to_string(baskets) + " may be missing)" : "") + "; ";
  for (HostTaken* t : {&want, &taken}) t->finances.erase("IL_KOSZYKOW");
  // Every receipt once, as one import read it, or not at all when its header may be lost.
  std::map<std::string, std::vector<std::string>> byNumber;
  for (const std::string& r : taken.receipts) byNumber[r.substr(0, r.find('\n'))].push_back(r);
  for (size_t n = 0; n < j.receipts.size() && s.receiptsMode > 0; ++n) {
    const std::string head = "[Paragon nr " + std::to_string(j.receipts[n].number) + "]";
    const std::vector<std::string> got = byNumber[head];
    byNumber.erase(head);
    if (got.size() == 1 && asRead[n].count(got[0])) continue;
    if (got.empty() && mayLoseHeader.count(n)) continue;
    wrong += "receipt " + head + " " + std::to_string(got.size()) + " times" +
             (got.size() == 1 ? ", not as the journal holds it:\n" + got[0] : std::string()) + "; ";
  }
  for (const auto& [head, got] : byNumber) wrong += "receipt not in the journal: " + head + "; ";
  want.receipts.clear();
  taken.receipts.clear();
  wrong += taken.Diff(want);
  if (!wrong.empty()) Fail(a, "over the days the host took: " + wrong);
  return 0;
}
