// What the fuzz targets share: an input cut into the files it stands for, a scratch directory
// emptied before every input, the fake clock, and a register that answers every request at once
// with the bytes it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exceptions.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

// The build compiles a Windows-1250 copy of the sources; a literal that kept its UTF-8 bytes would
// stop the build here.
static_assert(sizeof("ł€") == 3 && "ł€"[0] == '\xB3' && "ł€"[1] == '\x80', "narrow literals must be Windows-1250");

class TestHost;

namespace fz {

// Errors of our own are answers to bad input; anything else escapes and is a finding.
template <typename F>
void Try(F f) {
  try {
    f();
  } catch (const Exception&) {
  }
}

// Cuts the input at 0x1E into n parts; parts that are not there are empty, and everything after
// the (n-1)th cut belongs to the last part.
std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t n);
// Host parameters from a part: entries cut at 0x1F, each "name=value" (the value may hold line
// ends). An entry without "=" is passed over.
std::map<std::string, std::string> Params(const std::string& part);
// The bytes written count times over, but only until they pass 66 KB: the readers and writers
// work in blocks of 64 KB, and a short input would never reach the end of one.
std::string Repeated(const std::string& bytes, int count);
// The opposite of Parts and Params, for the seeds.
std::string Join(const std::vector<std::string>& parts);
std::string JoinParams(const std::map<std::string, std::string>& params);

// One run's world. Made once per process: it moves the process into the scratch directory, so
// a relative path made of hostile text lands there too (the fuzzer's own paths, corpus and
// artifacts, must therefore be absolute), and silences message boxes.
class World {
 public:
  World();
  // Before each input: the scratch directory emptied with "host" and "kasy\\SP01" (online2 in it)
  // made anew, the clock back at its start and the register's answers forgotten.
  void Reset();

  const std::string& Root() const { return tmp_.Win(); }
  std::string Path(const std::string& name) const { return tmp_.Path(name); }
  std::string HostDir() const { return tmp_.Path("host\\"); }
  std::string Registers() const { return tmp_.Path("kasy"); }
  std::string SP() const { return tmp_.Path("kasy\\SP01"); }
  void Write(const std::string& name, const std::string& bytes) const { tmp_.Write(name, bytes); }

  // The files the register writes when it takes request n, before it deletes the request. For
  // request 4 a name "tr" stands for tr%05d.txt of the receipt number the request holds.
  std::map<int, std::map<std::string, std::string>> answers;
  // Requests the register takes, in order.
  std::vector<int> taken;
  // When set, the register that looks at the exchange directory at each sleep instead.
  std::function<void()> otherRegister;
  FakeClock clock;

 private:
  void Poll();
  TempDir tmp_;
};

// A file the driver wrote for the host from the register's answers: a field "inf", "-inf" or
// "nan" there (an amount the host cannot read) aborts with the file's name. Codes are copied as
// the register gives them, so nothing is checked when the answers hold such a text themselves.
void ExpectNumbers(const std::string& name, const std::string& bytes, std::string_view answers);

// The host's settings of a run against World: the exchange directory and the host's directory
// are always the scratch ones, whatever the input says, so hostile text never names a path
// outside it.
void Configure(TestHost& host, const World& world, const std::map<std::string, std::string>& params);

// A file of the source tree, "" when it cannot be read.
std::string ReadSource(const std::string& relative);

}  // namespace fz
