/*
 * Plays the register's side of an exchange of files in one directory. Poll keeps online2 up to
 * date, then goes through requests 0 to 5, and for one it takes reads the content, notes it in
 * seen and hands it to Answer. Answer gets the reply from Sales, Receipt, a fixed text or a public
 * member, and WriteWhole puts it in place before the request is deleted and its number goes into
 * taken. Sales and Receipt cut their fields from the journal's lines at fixed offsets, so they
 * depend on the column layout of those lines.
 */
#include "register/RegisterSim.h"

#include <cstdio>

#include "platform/Platform.h"
#include "runtime/Text.h"

namespace {

bool IsDigits(const std::string& s, size_t from, size_t n) {
  if (s.size() < from + n) return false;
  for (size_t i = from; i < from + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A date "yyyymmdd hhnn" as the 12 digits of a record's columns 2-13; empty when it is none.
std::string MinuteOf(const std::string& date) {
  // The length must be exactly 13: "20261218 1200" becomes 202612181200, but with a CR or LF
  // behind it the text counts as no date.
  if (date.size() != 13 || date[8] != ' ' || !IsDigits(date, 0, 8) || !IsDigits(date, 9, 4)) return "";
  return date.substr(0, 8) + date.substr(9);
}

// Columns 2-13 of a record; empty when they are not 12 digits.
std::string RecordMinute(const std::string& record) {
  return IsDigits(record, 1, 12) ? record.substr(1, 12) : "";
}

// A decimal integer between blanks.
bool ReadNumber(const std::string& text, long long& value) {
  size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  size_t e = text.find_last_not_of(' ') + 1;
  bool negative = text[b] == '-';
  if (negative) ++b;
  // At most 18 digits fit a long long whatever they are, so the loop below cannot overflow. A lone
  // minus stops here with b == e, and value is not touched when the result is false.
  if (b == e || e - b > 18 || !IsDigits(text, b, e - b)) return false;
  value = 0;
  for (size_t i = b; i < e; ++i) value = value * 10 + (text[i] - '0');
  if (negative) value = -value;
  return true;
}

bool Knows(int request) { return request >= 0 && request <= 5; }

}  // namespace

RegisterSim::RegisterSim(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty()) dir_ = txt::WithBackslash(dir_);
}

std::string RegisterSim::Path(const std::string& name) const { return dir_ + name; }

bool RegisterSim::WriteWhole(const std::string& name, const std::string& bytes) const {
  // Written under a name of our own, then moved: the driver never sees half an answer.
  std::string part = Path(name + ".sim~");
  platform::File f;
  if (!f.Open(part, platform::File::CreateTruncate)) return false;
  bool written = f.Write(bytes.data(), bytes.size());
  f.Close();
  if (written && platform::RenameReplace(part, Path(name))) return true;
  platform::RemoveFile(part);
  return false;
}

std::string RegisterSim::PaymentFormLine(int number, const std::string& code, const std::string& name,
                                         const std::string& rate) {
  auto pad = [](std::string t, size_t w, bool right) {
    if (t.size() < w) t = right ? std::string(w - t.size(), ' ') + t : t + std::string(w - t.size(), ' ');
    return t;
  };
  // 79 padded characters and five T make 84; with 2 + 12 + 40 + 8 before them the line has 146.
  // pad never cuts, so a longer code, name or rate would push the later columns to the right.
  std::string flags = pad("TT 0 0 0 0   0 0 0", 79, false) + "TTTTT";
  flags = flags.substr(0, 84);
  std::string n = std::to_string(number);
  return std::string(n.size() < 2 ? 2 - n.size() : 0, '0') + n + pad(code, 12, false) + pad(name, 40, false) +
         pad(rate, 8, true) + flags;
}

std::string RegisterSim::DefaultPaymentForms() {
  return PaymentFormLine(0, "GOT", "Gotowka", "1.0000") + "\r\n" + PaymentFormLine(1, "KAR", "Karta platnicza", "1.0000") +
         "\r\n" + PaymentFormLine(2, "BON", "Bon towarowy", "1.0000") + "\r\n" +
         PaymentFormLine(5, "WAL", "Waluta", "0.0000") + "\r\n" + PaymentFormLine(9, "CZE", "Czek", "1.0000") + "\r\n";
}

std::vector<std::string> RegisterSim::JournalFromFile(const std::string& bytes) {
  std::vector<std::string> records;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    records.push_back(bytes.substr(start, end - start));
    // A last line without LF leaves the loop before the CR is looked at, so "a\rb\r" stays whole.
    if (lf == std::string::npos) break;
    if (!records.back().empty() && records.back().back() == '\r') records.back().pop_back();
    start = lf + 1;
  }
  return records;
}

std::string RegisterSim::Sales(const std::string& request) const {
  std::vector<std::string> lines;
  for (size_t start = 0;;) {
    size_t lf = request.find('\n', start);
    lines.push_back(request.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
  // The pointer goes into lines, which is complete by now; were it still growing, the pointer
  // could dangle. The last CUSTOMER line wins.
  const std::string* customerLine = nullptr;
  for (const std::string& l : lines)
    if (l.compare(0, 9, "CUSTOMER ") == 0) customerLine = &l;

  std::string out;
  if (!customerLine) {
    const std::string from = MinuteOf(request);
    size_t size = 2;
    for (const std::string& r : journal) size += r.size() + 2;
    out.reserve(size);
    for (const std::string& r : journal) {
      // Columns 2-13 compared in place: the benchmark's journals are long.
      if (from.empty() || !IsDigits(r, 1, 12) || r.compare(1, 12, from) >= 0) out.append(r).append("\r\n");
    }
  } else {
    long long customer = 0;
    // Without known, a number that cannot be read would leave customer at 0 and match the receipts
    // that carry 0.
    const bool known = ReadNumber(customerLine->substr(9), customer);
    const std::string from = MinuteOf(lines[0]);
    const std::string to = lines.size() > 1 ? MinuteOf(lines[1]) : "";
    bool ofCustomer = false;  // inside a receipt of the customer
    for (const std::string& r : journal) {
      if (!r.empty() && r[0] == 'T') {
        long long c = 0;
        ofCustomer = known && r.size() >= 54 && ReadNumber(r.substr(44, 10), c) && c == customer;
        continue;
      }
      if (!ofCustomer || r.empty() || r[0] != 'S') continue;
      const std::string at = RecordMinute(r);
      // Both bounds count as inside, and a record whose minute cannot be read passes them.
      if (!at.empty() && ((!from.empty() && at < from) || (!to.empty() && at > to))) continue;
      out += r + "\r\n";
    }
  }
  // Added before the final line end is cut, so with both flags set the two cancel out.
  if (trailingEmptyLine) out += "\r\n";
  if (noFinalLineEnd && out.size() >= 2 && out.compare(out.size() - 2, 2, "\r\n") == 0) out.resize(out.size() - 2);
  return out;
}

std::string RegisterSim::Receipt(long long number) const {
  std::string out;
  bool inReceipt = false;
  for (const std::string& r : journal) {
    if (r.empty()) continue;
    if (r[0] == 'T') {
      // The next T record ends the receipt, so a number that comes again later is not answered
      // twice.
      if (inReceipt) break;
      long long n = 0;
      inReceipt = r.size() >= 34 && ReadNumber(r.substr(24, 10), n) && n == number;
      if (inReceipt) out += r + "\r\n";
      continue;
    }
    if (!inReceipt) continue;
    if (r[0] == 'P') out += r + "\r\n";
    // Columns 45-54 are the last ones needed; the line built from them comes to 1 + 6 + 40 + 10 +
    // 10 + 8 = 75 characters.
    if (r[0] != 'S' || r.size() < 54) continue;
    // The driver reads the code, the price, the quantity and the date; the rest is blank here.
    out += "S" + r.substr(18, 6) + std::string(40, ' ') + r.substr(44, 10) + r.substr(24, 10) + r.substr(1, 8) + "\r\n";
  }
  return out;
}

void RegisterSim::Answer(int request, const std::string& content) {
  std::string name, answer;
  switch (request) {
    case 4: {
      long long number = 0;
      if (!ReadNumber(content, number) || number < 0) break;
      char n[32];
      // %05lld is a least width: 10 gives tr00010.txt, 123456 gives tr123456.txt.
      std::snprintf(n, sizeof n, "tr%05lld.txt", number);
      name = n;
      answer = Receipt(number);
      break;
    }
    case 0:
      name = "sales2.txt";
      answer = Sales(content);
      break;
    case 1:
      name = "customer.txt";
      answer = customers;
      break;
    case 2:
      name = "money2.txt";
      answer = money;
      break;
    case 3:
      name = "_paym2.txt";
      answer = paymentForms;
      break;
    case 5:
      name = "privil2.txt";
      answer = "1;KIEROWNIK;1111111111\r\n";
      break;
    default:
      return;
  }
  bool placed = true;
  // A receipt request that names no receipt is taken, and nothing comes of it.
  if (!name.empty()) {
    // A missing answer leaves placed true, so the request is still deleted and listed in taken.
    switch (fault) {
      case Fault::None: placed = WriteWhole(name, answer); break;
      case Fault::MissingAnswer: break;
      case Fault::EmptyAnswer: placed = WriteWhole(name, ""); break;
      case Fault::MalformedAnswer: placed = WriteWhole(name, "\x01\x02\xFF bez końca linii"); break;
      case Fault::AnswerIsFolder: placed = platform::ForceDirectories(Path(name)); break;
    }
  }
  // An answer that could not be written leaves the request for the next look.
  if (!placed) return;
  platform::RemoveFile(Path("request" + std::to_string(request) + ".txt"));
  taken.push_back(request);
}

void RegisterSim::Poll() {
  if (online && !platform::FileExists(Path("online2")))
    WriteWhole("online2", "");
  else if (!online)
    platform::RemoveFile(Path("online2"));
  if (!answers) return;
  for (int n = 0; n <= 5; ++n) {
    const std::string request = Path("request" + std::to_string(n) + ".txt");
    if (!platform::FileExists(request)) {
      waited_[n] = 0;
      continue;
    }
    // A request this register does not know, or is told to ignore, stays where it is.
    if (!Knows(n) || ignored.count(n)) continue;
    // Counted before it is taken: with delayPolls 1 the first look passes the request over and the
    // second takes it.
    if (waited_[n]++ < delayPolls) continue;
    std::string content;
    if (!platform::ReadWholeFile(request, content)) continue;
    // Done before Answer, whatever comes of it: if the reply cannot be placed, the request waits
    // its whole delay again, and onTake is called once more for it.
    waited_[n] = 0;
    seen[n] = content;
    if (onTake) onTake(n, content);
    Answer(n, content);
  }
}
