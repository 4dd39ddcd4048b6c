// The register software as the driver sees it through the exchange directory: it keeps online2,
// takes each request it knows by writing its answer files completely and only then deleting the
// request, and never touches the driver's temporary files. It can be told to fail.
//
// Request 0 asks for sales: its content is a date "yyyymmdd hhnn", and sales2.txt answers with
// every journal record at or after the requested minute, comparing the 12 digits of columns 2-13
// as text. A record whose columns 2-13 are not 12 digits is served whatever the date, so that
// malformed records reach the driver; a date that cannot be read serves the whole journal.
// Request 0 as a customer query (lines: start, end, "FIELD S", "INFO", "CUSTOMER n") answers with
// the S records of the receipts of customer n (a T record and the records up to the next T). A
// bound that is a date "yyyymmdd hhnn" limits the records by columns 2-13 (start: at or after,
// end: at or before); any other bound ("CURRENT") does not.
//
// Request 4 asks for one receipt: its content is the receipt number in decimal digits, and
// tr%05d.txt of that number answers with the receipt whose T record carries it in columns 25-34
// (the first such one; its records run up to the next T). The answer holds the T and P records as
// they are and, for each S record, a sale line of 75 characters: "S", the goods code, 40 blanks
// (what the driver does not read), the unit price (price B), the quantity and the date. A number
// not in the journal gives an empty file; a content that is no number is taken and not answered.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class RegisterSim {
 public:
  enum class Fault { None, MissingAnswer, EmptyAnswer, MalformedAnswer, AnswerIsFolder };

  // dir: the register's exchange directory as a Windows path text.
  explicit RegisterSim(std::string dir);

  // One look at the directory, as the register software does now and then.
  void Poll();

  bool online = true;      // keeps online2
  bool answers = true;     // false: requests are never taken
  int delayPolls = 0;      // polls a request waits before it is taken
  Fault fault = Fault::None;
  std::set<int> ignored;   // requests never taken: {2} takes request 0 but not request 2
  bool trailingEmptyLine = false;  // sales2.txt ends with one more empty line
  bool noFinalLineEnd = false;     // the last line of sales2.txt has no line end

  std::vector<int> taken;            // requests taken, in order
  std::map<int, std::string> seen;   // the last content of each request, read just before taking it
  // Called with the content of a request just before it is taken.
  std::function<void(int request, const std::string& content)> onTake;

  // The register's sales records in time order, each a line without its line end (request 0).
  std::vector<std::string> journal;
  // The bytes of money2.txt, the answer to request 2.
  std::string money;
  // The register's loyalty-card customers, the answer to request 1: records of 650 characters.
  std::string customers;
  // The register's payment forms, the answer to request 3: lines of 146 characters.
  std::string paymentForms = DefaultPaymentForms();

  static std::string PaymentFormLine(int number, const std::string& code, const std::string& name, const std::string& rate);
  static std::string DefaultPaymentForms();
  // The records of a journal file: lines split at LF with a CR before it removed; an empty line
  // is a record, except after the last line end.
  static std::vector<std::string> JournalFromFile(const std::string& bytes);

 private:
  std::string Path(const std::string& name) const;
  bool WriteWhole(const std::string& name, const std::string& bytes) const;
  std::string Sales(const std::string& request) const;
  std::string Receipt(long long number) const;
  void Answer(int request, const std::string& content);

  std::string dir_;
  int waited_[6] = {};
};
