// A fresh directory for one test, removed afterwards. Paths are given as the driver keeps them.
#pragma once

#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The directory as a Windows path text (backslashes; on POSIX an absolute path like "/tmp/x").
  const std::string& Win() const { return win_; }
  std::string Path(const std::string& name) const { return win_ + "\\" + name; }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Names of the entries of the directory or of a sub-directory, sorted.
  std::vector<std::string> Files(const std::string& sub = "") const;

 private:
  std::string win_;
};
