// An operation object of a scripted library on the fake clock, for the tests of the framework
// below the driver: the test host holds the library, Make registers it and makes the object.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/TestHost.h"
#include "support/FakeClock.h"
#include "support/Scripted.h"
#include "support/TempDir.h"

template <class Action = ScriptedAction>
struct ActionFixture : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  ScriptedLibrary* lib = nullptr;
  std::unique_ptr<Action> action;

  void SetUp() override {
    lib = new ScriptedLibrary(host.Context());
    host.Adopt(lib);
  }
  // Registers the library with every callback but those named, then makes the object.
  template <class A = Action>
  A& Make(const std::vector<int>& leaveOut = {}) {
    host.Register(leaveOut);
    auto made = std::make_unique<A>(lib, host.regId);
    A& a = *made;
    action = std::move(made);
    return a;
  }
};
