// The driver's file steps counted, and the n-th of them failed, for the file-fault tests.
#pragma once

#include <string>
#include <utility>

#include "platform/Platform.h"

inline const char* StepName(platform::FileStep s) {
  switch (s) {
    case platform::FileStep::Open: return "open";
    case platform::FileStep::Read: return "read";
    case platform::FileStep::Write: return "write";
    case platform::FileStep::Rename: return "rename";
    case platform::FileStep::Delete: return "delete";
    case platform::FileStep::MakeDirectory: return "mkdir";
    case platform::FileStep::Close: return "close";
    case platform::FileStep::Query: return "query";
  }
  return "?";
}

// Counts the driver's file steps and fails the one numbered failAt (from 1; 0 fails none). The
// register's own steps are not the driver's and are never counted: pause around them.
struct NthStepFails : platform::FileFaults {
  NthStepFails() : previous(platform::SetFileFaults(this)) {}
  ~NthStepFails() override { platform::SetFileFaults(previous); }
  bool Fails(platform::FileStep step, const std::string& path) override {
    if (paused) return false;
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    if (!Counted(step, name)) return false;
    ++count;
    if (count == failAt) failed = std::string(StepName(step)) + " " + name;
    return count == failAt;
  }
  platform::FileFaults* previous;
  int failAt = 0, count = 0;
  bool paused = true;
  // When set, only the steps of onlyStep on files whose names start with onlyName are counted.
  std::string onlyName;
  platform::FileStep onlyStep = platform::FileStep::Open;
  bool Counted(platform::FileStep step, const std::string& name) const {
    return onlyName.empty() || (step == onlyStep && name.compare(0, onlyName.size(), onlyName) == 0);
  }
  std::string failed;  // the step failed and the name of its file
};

// Fails one look (query) at the file named name: the first that comes once the driver has moved
// a file onto the name after. The register's own steps are not the driver's: pause around them.
struct LookFailsAfter : platform::FileFaults {
  LookFailsAfter(std::string name, std::string after)
      : name(std::move(name)), after(std::move(after)), previous(platform::SetFileFaults(this)) {}
  ~LookFailsAfter() override { platform::SetFileFaults(previous); }
  bool Fails(platform::FileStep step, const std::string& path) override {
    if (paused || failed) return false;
    const std::string n = path.substr(path.find_last_of("\\/") + 1);
    if (step == platform::FileStep::Rename && n == after) armed = true;
    failed = armed && step == platform::FileStep::Query && n == name;
    return failed;
  }
  std::string name, after;
  platform::FileFaults* previous;
  bool paused = false, armed = false;
  bool failed = false;  // the look has failed
};
