// The register simulator as a program: it watches one exchange directory until it is told to
// stop (a file "sim.stop" there) or its lifetime is over.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "register/RegisterSim.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s DIR [--offline] [--no-answer] [--delay POLLS] "
                 "[--fault missing|empty|malformed|folder] [--lifetime SECONDS]\n",
                 argv[0]);
    return 2;
  }
  RegisterSim sim(argv[1]);
  int lifetime = 120;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    std::string next = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--offline") sim.online = false;
    else if (a == "--no-answer") sim.answers = false;
    else if (a == "--delay") sim.delayPolls = std::atoi(argv[++i]);
    else if (a == "--lifetime") lifetime = std::atoi(argv[++i]);
    else if (a == "--fault") {
      ++i;
      sim.fault = next == "missing"     ? RegisterSim::Fault::MissingAnswer
                  : next == "empty"     ? RegisterSim::Fault::EmptyAnswer
                  : next == "malformed" ? RegisterSim::Fault::MalformedAnswer
                  : next == "folder"    ? RegisterSim::Fault::AnswerIsFolder
                                        : RegisterSim::Fault::None;
    }
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  platform::ForceDirectories(dir);
  platform::Clock& clock = platform::GetClock();
  const int64_t end = clock.MonotonicMs() + int64_t(lifetime) * 1000;
  while (clock.MonotonicMs() < end && !platform::FileExists(dir + "sim.stop")) {
    sim.Poll();
    clock.Sleep(100);
  }
  platform::RemoveFile(dir + "sim.stop");
  return 0;
}
