#include "support/RegisterFixture.h"

#include "platform/Platform.h"

void RegisterFixture::StartRegister() {
  host.Register();
  platform::ForceDirectories(tmp.Path("host"));
  platform::ForceDirectories(SP());
  sim = std::make_unique<RegisterSim>(SP());
  sim->Poll();
  clock.onSleep = [this] { sim->Poll(); };
}

int RegisterFixture::Run(int code) {
  std::string text = "t";
  const int r = host.Operation(code, 0, 0, &text);
  EXPECT_EQ(text, "t");
  EXPECT_EQ(host.badContextCalls, 0);
  return r;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}
