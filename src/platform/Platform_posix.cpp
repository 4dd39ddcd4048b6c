#include <dirent.h>
#include <errno.h>
#include <fenv.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace platform {

std::string NativePath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

namespace {
bool StatOf(const std::string& path, struct stat& st) {
  return !path.empty() && ::stat(NativePath(path).c_str(), &st) == 0;
}
}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return StatOf(path, st) && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool PathExists(const std::string& path) {
  struct stat st;
  return StatOf(path, st);
}

Presence Probe(const std::string& path) {
  if (path.empty()) return Presence::Absent;
  if (StepFails(FileStep::Query, path)) return Presence::Unknown;
  struct stat st;
  if (::stat(NativePath(path).c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Presence::Absent : Presence::Unknown;
  return S_ISREG(st.st_mode) ? Presence::File : S_ISDIR(st.st_mode) ? Presence::Directory : Presence::Other;
}

bool ForceDirectories(const std::string& path) {
  std::string p = NativePath(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  if (DirectoryExists(p)) return true;
  size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !ForceDirectories(p.substr(0, slash))) return false;
  if (StepFails(FileStep::MakeDirectory, path)) return false;
  return ::mkdir(p.c_str(), 0777) == 0 || (errno == EEXIST && DirectoryExists(p));
}

bool RemoveFile(const std::string& path) {
  return FileExists(path) && !StepFails(FileStep::Delete, path) && ::unlink(NativePath(path).c_str()) == 0;
}

bool RenameReplace(const std::string& from, const std::string& to) {
  if (DirectoryExists(to) || StepFails(FileStep::Rename, to)) return false;
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
  // link + unlink refuses an existing target atomically.
  std::string f = NativePath(from), t = NativePath(to);
  if (StepFails(FileStep::Rename, to)) return false;
  if (::link(f.c_str(), t.c_str()) != 0) return false;
  ::unlink(f.c_str());
  return true;
}

int64_t FileSize(const std::string& path) {
  struct stat st;
  if (!StatOf(path, st) || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

CreateResult CreateFileExclusive(const std::string& path, const std::string& bytes) {
  if (path.empty() || StepFails(FileStep::Open, path)) return CreateResult::Failed;
  std::string p = NativePath(path);
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
  size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    ::unlink(p.c_str());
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
  int flags = mode == OpenRead ? O_RDONLY : mode == OpenReadWrite ? (O_RDWR | O_CREAT) : (O_RDWR | O_CREAT | O_TRUNC);
  fd_ = ::open(NativePath(path).c_str(), flags | O_CLOEXEC, 0666);
  return fd_ >= 0;
}

bool File::Close() {
  if (fd_ < 0) return true;
  bool ok = ::close(fd_) == 0;
  if (writable_ && StepFails(FileStep::Close, path_)) ok = false;
  fd_ = -1;
  return ok || !writable_;
}

bool File::IsOpen() const { return fd_ >= 0; }

int64_t File::Size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::Seek(int64_t pos) { return fd_ >= 0 && ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) >= 0; }
bool File::SeekEnd() { return fd_ >= 0 && ::lseek(fd_, 0, SEEK_END) >= 0; }

bool File::Truncate() {
  if (fd_ < 0 || StepFails(FileStep::Write, path_)) return false;
  off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  return pos >= 0 && ::ftruncate(fd_, pos) == 0;
}

bool File::Write(const void* data, size_t n) {
  if (fd_ < 0 || StepFails(FileStep::Write, path_)) return false;
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = ::write(fd_, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

long long File::Read(void* data, size_t n) {
  if (fd_ < 0 || StepFails(FileStep::Read, path_)) return -1;
  for (;;) {
    ssize_t r = ::read(fd_, data, n);
    if (r < 0 && errno == EINTR) continue;
    return r;
  }
}

bool File::Flush() { return fd_ >= 0 && !StepFails(FileStep::Write, path_) && ::fsync(fd_) == 0; }

// ---- clock ----
namespace {
class PosixClock : public Clock {
 public:
  double Now() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    struct tm lt;
    ::localtime_r(&t, &lt);
    // Days since 1899-12-30 of the local civil time.
    double local = static_cast<double>(t + lt.tm_gmtoff) + ts.tv_nsec / 1e9;
    return 25569.0 + local / 86400.0;
  }
  int64_t MonotonicMs() override {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  }
  void Sleep(unsigned ms) override {
    struct timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000L)};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
};
}  // namespace

Clock& RealClock() {
  static PosixClock clock;
  return clock;
}

int NativeMessageBox(const std::string& text, const std::string& caption, unsigned, bool) {
  // No window system here: the box goes to standard error and answers OK.
  std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
  return 1;
}

short KeyState(int) { return 0; }

FloatingPointGuard::FloatingPointGuard() : saved_(static_cast<unsigned>(fegetround())) {
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(FE_TONEAREST);
}

FloatingPointGuard::~FloatingPointGuard() {
  feclearexcept(FE_ALL_EXCEPT);
  fesetround(static_cast<int>(saved_));
}

namespace {
// Windows wildcards: * any run, ? any one character.
bool WildMatch(std::string_view mask, std::string_view name) {
  size_t m = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      mark = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}
}  // namespace

std::vector<DirEntry> FindEntries(const std::string& pattern) {
  std::vector<DirEntry> found;
  const size_t sep = pattern.find_last_of("\\/");
  const std::string dir = sep == std::string::npos ? std::string() : pattern.substr(0, sep + 1);
  const std::string mask = pattern.substr(sep == std::string::npos ? 0 : sep + 1);
  if (mask.empty()) return found;
  const std::string nativeDir = dir.empty() ? std::string("./") : NativePath(dir);
  DIR* d = ::opendir(nativeDir.c_str());
  if (!d) return found;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (!WildMatch(mask, name)) continue;
    struct stat st;
    const bool regular = ::stat((nativeDir + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    found.push_back({name, regular});
  }
  ::closedir(d);
  return found;
}

bool IsWindowsNT() { return false; }
std::string ShortPath(const std::string&) { return std::string(); }
std::string MachineRegistryText(const std::string&, const std::string&) { return std::string(); }

}  // namespace platform
