#include "runtime/NameValue.h"

#include "runtime/Text.h"

namespace nv {

bool Split(std::string_view line, std::string_view& name, std::string_view& value) {
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  name = line.substr(0, eq);
  value = line.substr(eq + 1);
  return true;
}

std::string_view Name(std::string_view line) { return line.substr(0, line.find('=')); }

std::string_view Value(std::string_view line) {
  const size_t eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
}

int IndexOfName(const Lines& lines, std::string_view name, bool caseBlind) {
  const std::string key = caseBlind ? txt::Upper(name) : std::string(name);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view n, v;
    if (!Split(lines[i], n, v)) continue;
    if (caseBlind ? txt::Upper(n) == key : n == key) return static_cast<int>(i);
  }
  return -1;
}

bool Find(const Lines& lines, std::string_view name, std::string& value, bool caseBlind) {
  const int i = IndexOfName(lines, name, caseBlind);
  if (i < 0) return false;
  value = std::string(Value(lines[static_cast<size_t>(i)]));
  return true;
}

void SetValue(Lines& lines, const std::string& name, const std::string& value, bool caseBlind) {
  const int i = IndexOfName(lines, name, caseBlind);
  if (value.empty()) {
    if (i >= 0) lines.erase(lines.begin() + i);
  } else if (i >= 0) {
    lines[static_cast<size_t>(i)] = name + "=" + value;
  } else {
    lines.push_back(name + "=" + value);
  }
}

std::unordered_map<std::string, std::string> Index(const Lines& lines) {
  std::unordered_map<std::string, std::string> index;
  index.reserve(lines.size());
  for (const std::string& line : lines) {
    std::string_view n, v;
    if (Split(line, n, v)) index.emplace(n, v);
  }
  return index;
}

}  // namespace nv
