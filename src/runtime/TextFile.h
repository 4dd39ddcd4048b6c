// The text file of the run-time package: a buffered binary file with line reading and writing.
// Bytes go to and come from the disk unchanged; writers put "\r\n" themselves, ReadLine takes it
// off. Every failure throws Exception with a Polish message naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

class TMFile {
 public:
  TMFile() = default;
  // Closes the file; a failure to write the last buffered bytes is lost here, so writers that
  // care call Close themselves.
  ~TMFile();
  TMFile(const TMFile&) = delete;
  TMFile& operator=(const TMFile&) = delete;

  // Takes effect at the next Open.
  void SetPath(const std::string& path) { path_ = path; }
  const std::string& GetPath() const { return path_; }
  // The name the messages give instead of the path: a file written under a temporary name is
  // the user's file all the same.
  void SetDisplayName(const std::string& name) { displayName_ = name; }
  // Read-only (the default) opens an existing file for reading; otherwise Open opens it for
  // reading and writing, creating a missing file and keeping the content of an existing one.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Positioned at the start. An open file is closed first.
  void Open();
  bool IsOpen() const { return file_.IsOpen(); }
  // Closes the file; a failed close of a written file throws.
  void Close();
  // What was written goes to the disk before the file is handed to someone else.
  void Utrwal();

  int64_t GetSize();
  void SetPointer(int64_t position);
  // Cuts the file at the current position.
  void SetEof();

  void Write(const char* data, size_t length);
  void Write(std::string_view text) { Write(text.data(), text.size()); }
  void WriteLine(std::string_view text, std::string_view end);

  // The next line without its "\r\n" or "\n"; an unterminated last line counts. False at the end.
  bool ReadLine(std::string& line);
  // The same line seen in place, valid until the next read or write: for readers of long files.
  bool ReadLine(std::string_view& line);
  // For files another program writes: a line read with a CR of its own or a NUL throws as
  // SprawdzZnakiLinii says, with its number counted from the last Open.
  void SprawdzajLinie(bool on) { sprawdzajLinie_ = on; }

 private:
  enum class Mode { Idle, Reading, Writing };
  static constexpr size_t kBufferSize = 64 * 1024;

  void RequireOpen() const;
  void RequireWritable() const;
  // Writes what is buffered and drops any read-ahead, so the system position equals pos_.
  void ToIdle();
  void FlushWrites();
  [[noreturn]] void Fail(const char* what) const;
  const std::string& Name() const { return displayName_.empty() ? path_ : displayName_; }
  bool ReadLineUnchecked(std::string& line);

  std::string path_;
  std::string displayName_;
  bool readOnly_ = true;
  bool openedReadOnly_ = true;
  platform::File file_;
  Mode mode_ = Mode::Idle;
  int64_t pos_ = 0;          // the position the caller sees
  std::vector<char> read_;   // read-ahead: read_[readPos_, readLen_) lies at pos_ onwards
  size_t readPos_ = 0, readLen_ = 0;
  std::string write_;        // pending bytes that belong at pos_ - write_.size()
  std::string lineAcross_;   // a line seen in place that did not lie within one read-ahead
  bool sprawdzajLinie_ = false;
  int nrLinii_ = 0;          // lines read since Open
};

// The lines of the register's answers end at "\r\n" and hold neither a CR nor a NUL: a file cut by
// a power loss ends in NULs, and with CR-only line ends every line but the first is hidden in it.
// The failure of a line with the CR or NUL c: Exception naming the file and the line (from 1).
[[noreturn]] void BladZnakuLinii(char c, int nrLinii, const std::string& path);
// Whether any of the n bytes at p is a CR or a NUL, a machine word at a time: the run-time's
// memchr of the Windows build goes byte by byte, and every line of a journal is looked at.
inline bool MaCrLubNul(const char* p, size_t n) {
  using Slowo = size_t;
  constexpr Slowo kJedynki = ~Slowo(0) / 0xFF, kGorne = kJedynki * 0x80, kCr = kJedynki * '\r';
  size_t i = 0;
  for (; i + sizeof(Slowo) <= n; i += sizeof(Slowo)) {
    Slowo w;
    std::memcpy(&w, p + i, sizeof w);
    const Slowo cr = w ^ kCr;
    // Non-zero exactly when a byte of w, or of cr, is zero.
    if (((w - kJedynki) & ~w & kGorne) | ((cr - kJedynki) & ~cr & kGorne)) return true;
  }
  for (; i < n; ++i)
    if (p[i] == '\r' || p[i] == '\0') return true;
  return false;
}
// The failure for a line, given without its line end, that holds either; a CR is named first.
inline void SprawdzZnakiLinii(std::string_view line, int nrLinii, const std::string& path) {
  if (!MaCrLubNul(line.data(), line.size())) return;
  BladZnakuLinii(line.find('\r') != std::string_view::npos ? '\r' : '\0', nrLinii, path);
}

// Appends the lines of the file to list (line ends as ReadLine takes them). Throws when the file
// cannot be opened or read.
void ReadStringsFromFile(const std::string& path, std::vector<std::string>& list);

// Opens path for writing with nothing left of what it held; a missing file is created.
void OpenEmpty(TMFile& file, const std::string& path);

// A file that someone else reads by its final name: written under a temporary name that starts
// empty, then published by one move onto the final name, or discarded. The reader never sees a
// part of it.
class TPlikTymczasowy {
 public:
  // Messages name the file by displayName when one is given.
  explicit TPlikTymczasowy(std::string tmpName, const std::string& displayName = "");
  // A file not published is discarded.
  ~TPlikTymczasowy();
  TPlikTymczasowy(const TPlikTymczasowy&) = delete;
  TPlikTymczasowy& operator=(const TPlikTymczasowy&) = delete;

  TMFile& Plik() { return file_; }
  // Closes the file and hands its temporary name to move, which puts it in place or throws.
  template <typename Move>
  void Publikuj(Move&& move) {
    file_.Utrwal();
    file_.Close();
    move(tmpName_);
    published_ = true;
  }

 private:
  std::string tmpName_;
  TMFile file_;
  bool published_ = false;
};
