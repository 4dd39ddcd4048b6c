// A register and its host on the fake clock, for the scenario tests: the host's directory "host"
// and the register's exchange directory "kasy\\SP01" in a fresh temporary directory, the simulator
// answering at every sleep of the driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/TestHost.h"
#include "register/RegisterSim.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"

// How often what stands in text, overlapping ones counted.
size_t Count(const std::string& text, const std::string& what);

struct RegisterFixture : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  std::unique_ptr<RegisterSim> sim;

  // Registers the host (set its parameters first), makes both directories and starts the
  // simulator, which keeps online2 from now on.
  void StartRegister();
  std::string SP() const { return tmp.Path("kasy\\SP01"); }
  std::string Host(const std::string& name) const { return tmp.Read("host\\" + name); }
  std::string Register(const std::string& name) const { return tmp.Read("kasy\\SP01\\" + name); }
  // One operation through the exports: the host's text comes back unchanged and every callback
  // came with the host's context.
  int Run(int code);
  std::vector<std::string> Lines() const { return host.ScreenLines(); }
  std::string LinesText() const { return host.ScreenText(); }
};
