#include "support/Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
