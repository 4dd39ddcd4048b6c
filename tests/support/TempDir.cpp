#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "platform/Platform.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
std::atomic<int> g_counter{0};
}

TempDir::TempDir() {
  fs::path base = fs::temp_directory_path();
#if defined(_WIN32)
  long pid = static_cast<long>(GetCurrentProcessId());
#else
  long pid = static_cast<long>(getpid());
#endif
  fs::path dir = base / ("rgtest-" + std::to_string(pid) + "-" + std::to_string(g_counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string s = dir.string();
  for (char& c : s)
    if (c == '/') c = '\\';
  win_ = s;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(fs::path(platform::NativePath(win_)), ec);
}

void TempDir::Write(const std::string& name, const std::string& bytes) const {
  platform::File f;
  if (!f.Open(Path(name), platform::File::CreateTruncate) || !f.Write(bytes.data(), bytes.size()))
    throw std::runtime_error("cannot write " + Path(name));
}

std::string TempDir::Read(const std::string& name) const {
  std::string s;
  if (!platform::ReadWholeFile(Path(name), s)) throw std::runtime_error("cannot read " + Path(name));
  return s;
}

bool TempDir::Exists(const std::string& name) const { return platform::PathExists(Path(name)); }

std::vector<std::string> TempDir::Files(const std::string& sub) const {
  std::vector<std::string> names;
  fs::path dir(platform::NativePath(sub.empty() ? win_ : Path(sub)));
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
