// The register simulator program running beside a test, for tests with real time.
#pragma once

#include <string>
#include <vector>

class SimProcess {
 public:
  // dir: the exchange directory as a Windows path text; args: the simulator's options.
  SimProcess(const std::string& program, const std::string& dir, const std::vector<std::string>& args = {});
  ~SimProcess();  // tells it to stop and waits for it
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;
  bool Started() const { return started_; }

 private:
  std::string dir_;
  bool started_ = false;
#if defined(_WIN32)
  void* process_ = nullptr;
#else
  int pid_ = -1;
#endif
};

// A path of the build tree as this program must open it (on Windows under Wine: "Z:\...").
std::string BuildTreePath(const std::string& path);
