#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "platform/Platform.h"
#include "support/ExampleStore.h"

void ExpectGolden(const std::string& actual, const std::string& name) {
  ExpectSourceFile(actual, "tests/norvado/golden/" + name);
}

void ExpectSourceFile(const std::string& actual, const std::string& path) {
  const std::string& name = path;
  if (std::getenv("RG_UPDATE_GOLDENS")) {
    platform::ForceDirectories(SourcePath(path.substr(0, path.rfind('/'))));
    platform::File f;
    ASSERT_TRUE(f.Open(SourcePath(path), platform::File::CreateTruncate));
    f.Write(actual.data(), actual.size());
    return;
  }
  std::string expected = ReadSource(path);
  ASSERT_FALSE(expected.empty()) << "no golden file " << path;
  EXPECT_EQ(actual.size(), expected.size()) << name;
  EXPECT_TRUE(actual == expected) << name << " differs from its golden file";
}

std::string Masked(const std::string& text) {
  static const std::regex header("DNIA: [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}\\]");
  static const std::regex now("KAS_BIEZ;[0-9]{17}");
  return std::regex_replace(std::regex_replace(text, header, "DNIA: yyyy-mm-dd hh:nn]"), now,
                            "KAS_BIEZ;yyyymmddhhnnsszzz");
}
