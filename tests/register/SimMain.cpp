// The register simulator as a program: it watches one exchange directory until it is told to
// stop (a file "sim.stop" there) or its lifetime is over.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Platform.h"
#include "register/RegisterSim.h"

namespace {

// Used as a printf format with one %s for the program name, so a literal percent sign added to
// this text must be doubled.
const char* kUsage =
    "usage: %s DIR [--offline] [--no-answer] [--delay POLLS] [--fault missing|empty|malformed|folder] "
    "[--lifetime SECONDS] [--journal FILE] [--money FILE] [--customers FILE] [--ignore REQUEST]... "
    "[--trailing-empty] [--no-final-crlf] [--seen DIR]\n";

// An empty text stays empty: main takes an empty seenDir to mean that no copies are wanted, and a
// lone separator would name the root.
std::string WithSeparator(std::string dir) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

// Written under a name of our own, then moved, as the register writes its answers.
void CopyWhole(const std::string& path, const std::string& bytes) {
  platform::File f;
  if (!f.Open(path + ".sim~", platform::File::CreateTruncate)) return;
  // The result is kept so that the file is closed on either outcome; a failed write or a failed
  // move then removes the temporary name.
  bool written = f.Write(bytes.data(), bytes.size());
  f.Close();
  if (!written || !platform::RenameReplace(path + ".sim~", path)) platform::RemoveFile(path + ".sim~");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, kUsage, argv[0]);
    return 2;
  }
  // Options that change the simulator's behaviour set fields of this object, all before the first
  // Poll.
  RegisterSim sim(argv[1]);
  int lifetime = 120;
  std::string seenDir;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the argument after the option. i is captured by reference, so ++i also makes the
    // loop skip the value: for "--delay 3" at i = 2 it returns argv[3] and the loop goes on at 4.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s: %s needs a value\n", argv[0], a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    auto file = [&]() {
      std::string path = value(), bytes;
      if (!platform::ReadWholeFile(path, bytes)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
        std::exit(2);
      }
      return bytes;
    };
    if (a == "--offline") sim.online = false;
    else if (a == "--no-answer") sim.answers = false;
    else if (a == "--delay") sim.delayPolls = std::atoi(value().c_str());
    else if (a == "--lifetime") lifetime = std::atoi(value().c_str());
    else if (a == "--journal") sim.journal = RegisterSim::JournalFromFile(file());
    else if (a == "--money") sim.money = file();
    else if (a == "--customers") sim.customers = file();
    else if (a == "--ignore") sim.ignored.insert(std::atoi(value().c_str()));
    else if (a == "--trailing-empty") sim.trailingEmptyLine = true;
    else if (a == "--no-final-crlf") sim.noFinalLineEnd = true;
    else if (a == "--seen") seenDir = WithSeparator(value());
    else if (a == "--fault") {
      std::string kind = value();
      sim.fault = kind == "missing"     ? RegisterSim::Fault::MissingAnswer
                  : kind == "empty"     ? RegisterSim::Fault::EmptyAnswer
                  : kind == "malformed" ? RegisterSim::Fault::MalformedAnswer
                  : kind == "folder"    ? RegisterSim::Fault::AnswerIsFolder
                                        : RegisterSim::Fault::None;
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], a.c_str());
      std::fprintf(stderr, kUsage, argv[0]);
      return 2;
    }
  }
  // The callback holds seenDir by reference, which works because seenDir lives in main until after
  // the last Poll.
  if (!seenDir.empty()) {
    platform::ForceDirectories(seenDir);
    // The copy is in place before the answer, so a test that sees the answer can read it.
    sim.onTake = [&seenDir](int request, const std::string& content) {
      CopyWhole(seenDir + "request" + std::to_string(request) + ".txt", content);
    };
  }
  std::string dir = WithSeparator(argv[1]);
  platform::ForceDirectories(dir);
  platform::Clock& clock = platform::GetClock();
  // The seconds are widened before the multiplication, since an int would overflow above 2147483
  // seconds. The monotonic clock keeps a change of the system time from stretching or cutting the
  // run.
  const int64_t end = clock.MonotonicMs() + int64_t(lifetime) * 1000;
  // Both conditions are tested before each Poll, so a sim.stop that is already there ends the
  // program without a single Poll.
  while (clock.MonotonicMs() < end && !platform::FileExists(dir + "sim.stop")) {
    sim.Poll();
    clock.Sleep(100);
  }
  // Removed so that the next run in this directory does not stop at once.
  platform::RemoveFile(dir + "sim.stop");
  return 0;
}
