#include <windows.h>

#include <float.h>

#include <string>

#include "platform/Platform.h"

namespace platform {

std::string NativePath(const std::string& path) { return path; }

namespace {
DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
}

}  // namespace

std::wstring Wide1250(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(1250, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(1250, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

bool FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

Presence Probe(const std::string& path) {
  if (path.empty()) return Presence::Absent;
  if (StepFails(FileStep::Query, path)) return Presence::Unknown;
  const DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? Presence::Absent : Presence::Unknown;
  }
  return (a & FILE_ATTRIBUTE_DIRECTORY) ? Presence::Directory : Presence::File;
}

bool ForceDirectories(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && (p.back() == '\\' || p.back() == '/') && !(p.size() == 3 && p[1] == ':')) p.pop_back();
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  size_t slash = p.find_last_of("\\/");
  if (slash != std::string::npos && slash > 0) {
    std::string parent = p.substr(0, slash);
    if (!(parent.size() == 2 && parent[1] == ':') && !ForceDirectories(parent)) return false;
  }
  if (StepFails(FileStep::MakeDirectory, path)) return false;
  return CreateDirectoryA(p.c_str(), nullptr) || (GetLastError() == ERROR_ALREADY_EXISTS && DirectoryExists(p));
}

bool RemoveFile(const std::string& path) {
  return FileExists(path) && !StepFails(FileStep::Delete, path) && DeleteFileA(path.c_str());
}

bool RenameReplace(const std::string& from, const std::string& to) {
  if (StepFails(FileStep::Rename, to)) return false;
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (StepFails(FileStep::Rename, to)) return false;
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

int64_t FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d) ||
      (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return -1;
  return (static_cast<int64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow;
}

CreateResult CreateFileExclusive(const std::string& path, const std::string& bytes) {
  if (path.empty() || StepFails(FileStep::Open, path)) return CreateResult::Failed;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS ? CreateResult::Exists
                                                                                         : CreateResult::Failed;
  DWORD written = 0;
  bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                              written == bytes.size());
  if (!CloseHandle(h)) ok = false;
  if (!ok) {
    DeleteFileA(path.c_str());
    return CreateResult::Failed;
  }
  return CreateResult::Created;
}

File::~File() { Close(); }

bool File::Open(const std::string& path, Mode mode) {
  Close();
  if (path.empty() || DirectoryExists(path) || StepFails(FileStep::Open, path)) return false;
  path_ = path;
  writable_ = mode != OpenRead;
  DWORD access = mode == OpenRead ? GENERIC_READ : (GENERIC_READ | GENERIC_WRITE);
  DWORD disposition = mode == OpenRead ? OPEN_EXISTING : mode == OpenReadWrite ? OPEN_ALWAYS : CREATE_ALWAYS;
  HANDLE h = CreateFileA(path.c_str(), access, FILE_SHARE_READ | (mode == OpenRead ? FILE_SHARE_WRITE : 0), nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  handle_ = h;
  return true;
}

bool File::Close() {
  if (!handle_) return true;
  bool ok = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
  if (writable_ && StepFails(FileStep::Close, path_)) ok = false;
  handle_ = nullptr;
  return ok || !writable_;
}

bool File::IsOpen() const { return handle_ != nullptr; }

int64_t File::Size() const {
  LARGE_INTEGER s;
  if (!handle_ || !GetFileSizeEx(static_cast<HANDLE>(handle_), &s)) return -1;
  return s.QuadPart;
}

bool File::Seek(int64_t pos) {
  LARGE_INTEGER p;
  p.QuadPart = pos;
  return handle_ && SetFilePointerEx(static_cast<HANDLE>(handle_), p, nullptr, FILE_BEGIN);
}

bool File::SeekEnd() {
  LARGE_INTEGER p;
  p.QuadPart = 0;
  return handle_ && SetFilePointerEx(static_cast<HANDLE>(handle_), p, nullptr, FILE_END);
}

bool File::Truncate() {
  return handle_ && !StepFails(FileStep::Write, path_) && SetEndOfFile(static_cast<HANDLE>(handle_));
}

bool File::Write(const void* data, size_t n) {
  if (!handle_ || StepFails(FileStep::Write, path_)) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    n -= written;
  }
  return true;
}

long long File::Read(void* data, size_t n) {
  if (!handle_ || StepFails(FileStep::Read, path_)) return -1;
  DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
  DWORD got = 0;
  if (!ReadFile(static_cast<HANDLE>(handle_), data, chunk, &got, nullptr)) return -1;
  return got;
}

bool File::Flush() {
  return handle_ && !StepFails(FileStep::Write, path_) && FlushFileBuffers(static_cast<HANDLE>(handle_));
}

// ---- clock ----
namespace {
class WinClock : public Clock {
 public:
  double Now() override {
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    ULARGE_INTEGER u;
    u.LowPart = ft.dwLowDateTime;
    u.HighPart = ft.dwHighDateTime;
    // 100 ns units since 1601-01-01; 1899-12-30 is 109205 days later.
    return static_cast<double>(u.QuadPart) / 864000000000.0 - 109205.0;
  }
  int64_t MonotonicMs() override { return static_cast<int64_t>(GetTickCount64()); }
  void Sleep(unsigned ms) override { ::Sleep(ms); }
};
}  // namespace

Clock& RealClock() {
  static WinClock clock;
  return clock;
}

int NativeMessageBox(const std::string& text, const std::string& caption, unsigned type, bool unowned) {
  HWND owner = unowned ? nullptr : static_cast<HWND>(GetDialogParent());
  return MessageBoxW(owner, Wide1250(text).c_str(), Wide1250(caption).c_str(), type);
}

short KeyState(int virtualKey) { return GetKeyState(virtualKey); }

FloatingPointGuard::FloatingPointGuard() : saved_(_control87(0, 0)) {
  _control87(_MCW_EM | _PC_64 | _RC_NEAR, _MCW_EM | _MCW_PC | _MCW_RC);
}

FloatingPointGuard::~FloatingPointGuard() {
  // A flag raised while masked would fire at the host's next instruction once unmasked.
  _clearfp();
  _control87(saved_, _MCW_EM | _MCW_PC | _MCW_RC);
}

std::vector<DirEntry> FindEntries(const std::string& pattern) {
  std::vector<DirEntry> found;
  if (pattern.empty()) return found;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    const DWORD excluded = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    found.push_back({data.cFileName, (data.dwFileAttributes & excluded) == 0});
  } while (FindNextFileA(h, &data));
  FindClose(h);
  return found;
}

bool IsWindowsNT() { return (GetVersion() & 0x80000000u) == 0; }

std::string ShortPath(const std::string& path) {
  const DWORD needed = GetShortPathNameA(path.c_str(), nullptr, 0);
  if (needed == 0) return std::string();
  std::string shortPath(needed, '\0');
  const DWORD written = GetShortPathNameA(path.c_str(), shortPath.data(), needed);
  if (written == 0 || written >= needed) return std::string();
  shortPath.resize(written);
  return shortPath;
}

std::string MachineRegistryText(const std::string& keyName, const std::string& valueName) {
  std::string value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD type = 0, size = 0;
  if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
    std::string data(static_cast<size_t>(size) + 1, '\0');
    DWORD got = size;
    if (RegQueryValueExA(key, valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &got) ==
            ERROR_SUCCESS &&
        type == REG_SZ) {
      data.resize(got < size ? got : size);
      const size_t nul = data.find('\0');
      if (nul != std::string::npos) data.resize(nul);
      value = data;
    }
  }
  RegCloseKey(key);
  return value;
}

}  // namespace platform
