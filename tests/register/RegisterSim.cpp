#include "register/RegisterSim.h"

#include "platform/Platform.h"

RegisterSim::RegisterSim(std::string dir) : dir_(std::move(dir)) {
  if (!dir_.empty() && dir_.back() != '\\') dir_ += '\\';
}

std::string RegisterSim::Path(const std::string& name) const { return dir_ + name; }

void RegisterSim::WriteWhole(const std::string& name, const std::string& bytes) const {
  // Written under a name of our own, then moved: the driver never sees half an answer.
  std::string part = Path(name + ".sim~");
  platform::File f;
  if (f.Open(part, platform::File::CreateTruncate)) {
    f.Write(bytes.data(), bytes.size());
    f.Close();
    platform::RenameReplace(part, Path(name));
  }
}

std::string RegisterSim::PaymentFormLine(int number, const std::string& code, const std::string& name,
                                         const std::string& rate) {
  auto pad = [](std::string t, size_t w, bool right) {
    if (t.size() < w) t = right ? std::string(w - t.size(), ' ') + t : t + std::string(w - t.size(), ' ');
    return t;
  };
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

void RegisterSim::Answer(int request) {
  std::string name, content;
  switch (request) {
    case 1:
      name = "customer.txt";
      content = customers;
      break;
    case 3:
      name = "_paym2.txt";
      content = paymentForms;
      break;
    case 5:
      name = "privil2.txt";
      content = "1;KIEROWNIK;1111111111\r\n";
      break;
    default:
      return;  // a request this register does not know stays where it is
  }
  switch (fault) {
    case Fault::None: WriteWhole(name, content); break;
    case Fault::MissingAnswer: break;
    case Fault::EmptyAnswer: WriteWhole(name, ""); break;
    case Fault::MalformedAnswer: WriteWhole(name, "\x01\x02\xFF bez ko\xF1" "ca linii"); break;
    case Fault::AnswerIsFolder: platform::ForceDirectories(Path(name)); break;
  }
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
    if (!platform::FileExists(Path("request" + std::to_string(n) + ".txt"))) {
      waited_[n] = 0;
      continue;
    }
    if (waited_[n]++ < delayPolls) continue;
    waited_[n] = 0;
    Answer(n);
  }
}
