#include "support/HostTaken.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

long long Number(std::string_view s) {
  const std::string t(s);
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  if (t.empty() || *end != '\0') throw std::runtime_error("not a number in kasa.imp: \"" + t + "\"");
  return v;
}

template <typename Map>
void DiffMaps(const char* what, const Map& got, const Map& want, std::string& out) {
  for (const auto& [k, v] : want) {
    const auto it = got.find(k);
    const long long g = it == got.end() ? 0 : it->second;
    if (g != v) out += std::string(what) + " " + k + ": " + std::to_string(g) + " for " + std::to_string(v) + "; ";
  }
  for (const auto& [k, v] : got)
    if (!want.count(k) && v != 0) out += std::string(what) + " " + k + ": " + std::to_string(v) + " for none; ";
}

}  // namespace

void HostTaken::Add(const std::string& day) {
  std::string_view section;
  std::string receipt;
  size_t at = 0;
  while (at < day.size()) {
    size_t end = day.find("\r\n", at);
    if (end == std::string::npos) end = day.size();
    const std::string_view line(day.data() + at, end - at);
    at = end + 2;
    if (!receipt.empty()) {
      if (line.empty()) {
        receipts.insert(receipt);
        receipt.clear();
      } else {
        receipt.append(line).append("\n");
      }
      continue;
    }
    if (line.rfind("[Paragon nr ", 0) == 0) {
      receipt.assign(line).append("\n");
      continue;
    }
    if (!line.empty() && line.front() == '[') {
      section = line;
      continue;
    }
    if (section == "[TOWAROWE]" && line.rfind("PLU;", 0) == 0) {
      // PLU;code;barcode;quantity;value
      const size_t a = line.find(';', 4), b = line.find(';', a + 1), c = line.find(';', b + 1);
      if (a == std::string_view::npos || b == std::string_view::npos || c == std::string_view::npos)
        throw std::runtime_error("short PLU line in kasa.imp: \"" + std::string(line) + "\"");
      const std::string code(line.substr(4, a - 4));
      quantity[code] += Number(line.substr(b + 1, c - b - 1));
      value[code] += Number(line.substr(c + 1));
    } else if (section == "[FINANSOWE]" && !line.empty()) {
      const size_t a = line.find(';');
      if (a == std::string_view::npos) throw std::runtime_error("bad line in kasa.imp: \"" + std::string(line) + "\"");
      finances[std::string(line.substr(0, a))] += Number(line.substr(a + 1));
    }
  }
  if (!receipt.empty()) receipts.insert(receipt);
}

long long HostTaken::Finance(const std::string& key) const {
  const auto it = finances.find(key);
  return it == finances.end() ? 0 : it->second;
}

std::string HostTaken::Diff(const HostTaken& expected) const {
  std::string out;
  DiffMaps("quantity", quantity, expected.quantity, out);
  DiffMaps("value", value, expected.value, out);
  DiffMaps("finance", finances, expected.finances, out);
  for (const std::string& r : expected.receipts)
    if (receipts.count(r) != expected.receipts.count(r))
      out += "receipt " + r.substr(0, r.find('\n')) + " " + std::to_string(receipts.count(r)) + " times for " +
             std::to_string(expected.receipts.count(r)) + "; ";
  for (const std::string& r : receipts)
    if (!expected.receipts.count(r)) out += "receipt " + r.substr(0, r.find('\n')) + " not expected; ";
  return out;
}
