#include "support/SimProcess.h"

#include "platform/Platform.h"
#include "runtime/Text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

std::string BuildTreePath(const std::string& path) {
#if defined(_WIN32)
  if (!path.empty() && path[0] == '/') {
    std::string p = "Z:" + path;
    for (char& c : p)
      if (c == '/') c = '\\';
    return p;
  }
#endif
  return path;
}

SimProcess::SimProcess(const std::string& program, const std::string& dir, const std::vector<std::string>& args)
    : dir_(dir) {
  if (!dir_.empty()) dir_ = txt::WithBackslash(dir_);
  platform::RemoveFile(dir_ + "sim.stop");
#if defined(_WIN32)
  std::string cmd = "\"" + BuildTreePath(program) + "\" \"" + dir + "\"";
  for (const std::string& a : args) cmd += " \"" + a + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    started_ = true;
  }
#else
  std::vector<std::string> all = {program, platform::NativePath(dir)};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    pid_ = pid;
    started_ = true;
  }
#endif
  // Wait until it has written online2: seconds in an emulated machine, where a Wine program
  // starts slowly.
  for (int i = 0; started_ && i < 1500 && !platform::PathExists(dir_ + "online2"); ++i) platform::GetClock().Sleep(20);
}

SimProcess::~SimProcess() {
  if (!started_) return;
  platform::CreateFileExclusive(dir_ + "sim.stop", "");
#if defined(_WIN32)
  if (WaitForSingleObject(process_, 5000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
  CloseHandle(process_);
#else
  for (int i = 0; i < 250; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    usleep(20000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
#endif
}
