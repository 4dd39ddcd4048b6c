/*
 * Turns one flat fuzz input into named parts and parameters, and plays the cash register's side of
 * the file exchange. Reset empties the scratch directory and the register's state, the target then
 * fills answers, and the code under test runs against the fake clock. Its sleeps call Poll, the
 * only place where requests are answered, so everything stays on one thread and in a repeatable
 * order. Conditions that count as findings end in abort.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/TestHost.h"
#include "platform/Platform.h"

namespace fz {

namespace {

constexpr char kPart = '\x1E';
constexpr char kEntry = '\x1F';
// Fake time one input may take: far more than any wait of the driver against a register that
// answers at once. More is a run that never ends.
constexpr int64_t kMaxFakeMs = 10LL * 24 * 3600 * 1000;

int NoMessageBox(const std::string&, const std::string&, unsigned) { return 1; }

}  // namespace

std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> parts;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  // Stops after n-1 cuts, so later separators stay as data: "a", 0x1E, "b", 0x1E, "c" with n = 2
  // gives "a" and "b", 0x1E, "c".
  while (parts.size() + 1 < n) {
    const size_t cut = in.find(kPart);
    if (cut == std::string_view::npos) break;
    parts.emplace_back(in.substr(0, cut));
    in.remove_prefix(cut + 1);
  }
  parts.emplace_back(in);
  parts.resize(n);
  return parts;
}

std::map<std::string, std::string> Params(const std::string& part) {
  std::map<std::string, std::string> params;
  size_t from = 0;
  while (from <= part.size()) {
    size_t end = part.find(kEntry, from);
    if (end == std::string::npos) end = part.size();
    const std::string entry = part.substr(from, end - from);
    const size_t eq = entry.find('=');
    // Splits at the first "=", so a value may hold more of them; a repeated name keeps its last
    // value.
    if (eq != std::string::npos) params[entry.substr(0, eq)] = entry.substr(eq + 1);
    from = end + 1;
  }
  return params;
}

std::string Repeated(const std::string& bytes, int count) {
  constexpr size_t kPast = 66 * 1024;
  std::string out = bytes;
  // The size is tested before each append, so the result can pass the limit by up to one copy. A
  // count below 2 still gives the bytes once.
  for (int i = 1; i < count && !bytes.empty() && out.size() < kPast; ++i) out += bytes;
  return out;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kPart;
    out += parts[i];
  }
  return out;
}

std::string JoinParams(const std::map<std::string, std::string>& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += kEntry;
    out += name + "=" + value;
  }
  return out;
}

World::World() {
  platform::SetMessageBoxHook(&NoMessageBox);
  if (chdir(platform::NativePath(tmp_.Win()).c_str()) != 0) {
    std::perror("chdir");
    std::abort();
  }
  // The hook holds this object's address, so a World must stay where it was built.
  clock.onSleep = [this] { Poll(); };
}

void World::Reset() {
  namespace fs = std::filesystem;
  // Removes the entries but not the directory itself, which is the process's working directory.
  for (const auto& e : fs::directory_iterator(fs::path(platform::NativePath(tmp_.Win())))) fs::remove_all(e.path());
  platform::ForceDirectories(tmp_.Path("host"));
  platform::ForceDirectories(SP());
  tmp_.Write("kasy\\SP01\\online2", "");
  clock.ms = 0;
  clock.sleeps.clear();
  answers.clear();
  taken.clear();
  otherRegister = nullptr;
}

void World::Poll() {
  // Checked before either register runs, so it bounds both; a loop that never sleeps does not get
  // here.
  if (clock.ms > kMaxFakeMs) {
    std::fprintf(stderr, "fuzz: more than %lld ms of fake time in one run: the run does not end\n",
                 static_cast<long long>(kMaxFakeMs));
    std::abort();
  }
  if (otherRegister) {
    otherRegister();
    return;
  }
  for (int n = 0; n <= 5; ++n) {
    const std::string request = SP() + "\\request" + std::to_string(n) + ".txt";
    std::string content;
    if (!platform::FileExists(request) || !platform::ReadWholeFile(request, content)) continue;
    for (const auto& [name, bytes] : answers[n]) {
      std::string file = name;
      if (n == 4 && name == "tr") {
        char buf[64];
        // The number is read up to the first non-digit and padded again: "00102" gives
        // tr00102.txt, and text without digits gives tr00000.txt.
        std::snprintf(buf, sizeof buf, "tr%05ld.txt", std::strtol(content.c_str(), nullptr, 10));
        file = buf;
      }
      platform::File f;
      if (!f.Open(SP() + "\\" + file, platform::File::CreateTruncate) || !f.Write(bytes.data(), bytes.size()) ||
          !f.Close())
        std::abort();
    }
    // Deleted last, so whoever waits for the request to vanish finds the answers complete. A
    // request with no answers set is taken too.
    platform::RemoveFile(request);
    taken.push_back(n);
  }
}

void ExpectNumbers(const std::string& name, const std::string& bytes, std::string_view answers) {
  if (answers.find("inf") != std::string_view::npos || answers.find("nan") != std::string_view::npos) return;
  size_t from = 0;
  while (from <= bytes.size()) {
    size_t end = bytes.find_first_of(";\r\n", from);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view field(bytes.data() + from, end - from);
    // Whole fields are compared, so "12;inf;3" aborts at byte 3 while "info" passes.
    if (field == "inf" || field == "-inf" || field == "nan" || field == "-nan") {
      std::fprintf(stderr, "fuzz: %s holds the amount \"%.*s\" at byte %zu\n", name.c_str(),
                   static_cast<int>(field.size()), field.data(), from);
      std::abort();
    }
    from = end + 1;
  }
}

void Configure(TestHost& host, const World& world, const std::map<std::string, std::string>& params) {
  for (const auto& [name, value] : params) host.params[name] = value;
  // Set after the input's parameters, to overwrite any value they give for these settings.
  host.params["NorvadoSMPath"] = world.Registers();
  host.directory = world.HostDir();
  host.number = 1;
  host.keepImports = false;
}

std::string ReadSource(const std::string& relative) {
  std::string s;
#ifdef RG_SOURCE_DIR
  platform::ReadWholeFile(std::string(RG_SOURCE_DIR) + "/" + relative, s);
#else
  // Relative to the working directory, which World's constructor changes.
  platform::ReadWholeFile(relative, s);
#endif
  return s;
}

}  // namespace fz
