// The one seam to the operating system. Paths are Windows texts ("C:\\Norv_bo\\SP01\\item2.txt");
// the POSIX implementation turns backslashes into slashes here and nowhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---- files and directories -------------------------------------------------------------------
bool FileExists(const std::string& path);       // a regular file
bool DirectoryExists(const std::string& path);
bool PathExists(const std::string& path);       // anything: file, directory, other
// What stands at path; Unknown when the system cannot tell (not the same as absent).
enum class Presence { Absent, File, Directory, Other, Unknown };
Presence Probe(const std::string& path);
bool ForceDirectories(const std::string& path);  // with every missing parent; false when it fails
bool RemoveFile(const std::string& path);        // a regular file only
bool RenameReplace(const std::string& from, const std::string& to);  // atomic, replaces the target
bool RenameNoReplace(const std::string& from, const std::string& to);
int64_t FileSize(const std::string& path);       // -1 when there is no such file

enum class CreateResult { Created, Exists, Failed };
// Creates a new file (never an existing one) and writes the bytes; a write failure removes it.
CreateResult CreateFileExclusive(const std::string& path, const std::string& bytes);

// The native form of a Windows path text (identity on Windows).
std::string NativePath(const std::string& path);

// What a search for pattern (a path whose name may hold the wildcards * and ?) finds, in the
// order the system gives. plainFile: not a directory, and on Windows neither hidden nor system.
struct DirEntry {
  std::string name;
  bool plainFile;
};
std::vector<DirEntry> FindEntries(const std::string& pattern);

// ---- system ----------------------------------------------------------------------------------
bool IsWindowsNT();  // false outside Windows
// The short form of an existing path; "" when there is none (always outside Windows).
std::string ShortPath(const std::string& path);
// A text value of a key under HKEY_LOCAL_MACHINE, blanks around it kept; "" when there is none
// (always outside Windows).
std::string MachineRegistryText(const std::string& key, const std::string& value);

// A file opened in binary mode; all I/O is raw bytes.
class File {
 public:
  enum Mode { OpenRead, OpenReadWrite, CreateTruncate };
  File() = default;
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  // OpenReadWrite creates a missing file and keeps an existing one's content.
  bool Open(const std::string& path, Mode mode);
  // False when closing a file opened for writing failed (what it wrote may be lost).
  bool Close();
  bool IsOpen() const;
  int64_t Size() const;               // -1 on failure
  bool Seek(int64_t pos);             // from the start
  bool SeekEnd();
  bool Truncate();                    // cut at the current position
  bool Write(const void* data, size_t n);
  // Reads up to n bytes; returns the count read, 0 at the end, -1 on failure.
  long long Read(void* data, size_t n);
  // Writes what the system holds of the file to the disk.
  bool Flush();

 private:
#if defined(_WIN32)
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::string path_;  // for the faults of a test
  bool writable_ = false;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

// ---- file faults, for tests ------------------------------------------------------------------
// The steps of file work that can fail. While a FileFaults is installed every step asks it first
// and, when told so, fails as the system would.
enum class FileStep { Open, Read, Write, Rename, Delete, MakeDirectory, Close, Query };
class FileFaults {
 public:
  virtual ~FileFaults() = default;
  virtual bool Fails(FileStep step, const std::string& path) = 0;
};
// Returns the previous one; nullptr: no faults.
FileFaults* SetFileFaults(FileFaults* faults);
bool StepFails(FileStep step, const std::string& path);

// ---- clock and sleep ---------------------------------------------------------------------------
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double Now() = 0;             // local date-time: days since 1899-12-30
  virtual int64_t MonotonicMs() = 0;    // for elapsed times
  virtual void Sleep(unsigned ms) = 0;
};
Clock& GetClock();
// Tests install a fake; nullptr restores the real clock. Returns the previous one.
Clock* SetClock(Clock* clock);

// ---- message box and dialog parent ------------------------------------------------------------
// Shows a modal message box, owned by the dialog parent unless unowned is set; text and caption
// are Windows-1250.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type, bool unowned = false);
using MessageBoxHook = int (*)(const std::string& text, const std::string& caption, unsigned type);
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);  // tests and headless runs

// The host's window, parent of every dialog of the library (the platform's application handle).
void SetDialogParent(void* window);
void* GetDialogParent();

// The state of a key, as GetKeyState reports it (high bit set when down).
short KeyState(int virtualKey);

// While it lives the floating-point unit runs with every exception masked and 64-bit precision,
// whatever the host set; the host's settings come back, with no exception left pending.
class FloatingPointGuard {
 public:
  FloatingPointGuard();
  ~FloatingPointGuard();
  FloatingPointGuard(const FloatingPointGuard&) = delete;
  FloatingPointGuard& operator=(const FloatingPointGuard&) = delete;

 private:
  unsigned saved_;
};

#if defined(_WIN32)
// A Windows-1250 text for the wide API, whatever the code page of the system.
std::wstring Wide1250(const std::string& s);
#endif

}  // namespace platform
