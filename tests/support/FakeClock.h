// A clock for the tests: Sleep advances time at once, and a hook may act on every sleep (the
// register simulator answers there).
#pragma once

#include <functional>
#include <vector>

#include "platform/Platform.h"

class FakeClock : public platform::Clock {
 public:
  FakeClock() : previous_(platform::SetClock(this)) {}
  ~FakeClock() override { platform::SetClock(previous_); }
  double Now() override { return start + static_cast<double>(ms) / 86400000.0; }
  int64_t MonotonicMs() override { return ms; }
  void Sleep(unsigned n) override {
    sleeps.push_back(n);
    ms += n;
    if (onSleep) onSleep();
  }

  double start = 46374.5;  // 2026-12-18 12:00
  int64_t ms = 0;
  std::vector<unsigned> sleeps;
  std::function<void()> onSleep;

 private:
  platform::Clock* previous_;
};
