// The register software as the driver sees it through the exchange directory: it keeps online2,
// takes each request it knows by writing its answer files completely and only then deleting the
// request, and never touches the driver's temporary files. It can be told to fail.
#pragma once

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

  std::vector<int> taken;  // requests taken, in order
  // The register's loyalty-card customers, the answer to request 1: records of 650 characters.
  std::string customers;
  // The register's payment forms, the answer to request 3: lines of 146 characters.
  std::string paymentForms = DefaultPaymentForms();

  static std::string PaymentFormLine(int number, const std::string& code, const std::string& name, const std::string& rate);
  static std::string DefaultPaymentForms();

 private:
  std::string Path(const std::string& name) const;
  void WriteWhole(const std::string& name, const std::string& bytes) const;
  void Answer(int request);

  std::string dir_;
  int waited_[6] = {};
};
