// Lines seen in place give what the copying line reader gives, wherever the read-ahead ends, and a
// failed read fails both alike.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Copied(const std::string& path) {
  TMFile f;
  f.SetPath(path);
  f.Open();
  std::vector<std::string> lines;
  std::string line;
  while (f.ReadLine(line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Seen(const std::string& path, int64_t& position) {
  TMFile f;
  f.SetPath(path);
  f.Open();
  std::vector<std::string> lines;
  std::string_view line;
  while (f.ReadLine(line)) lines.emplace_back(line);
  EXPECT_FALSE(f.ReadLine(line)) << "the end stays the end";
  EXPECT_TRUE(line.empty());
  position = f.GetSize();
  return lines;
}

TEST(TextFileView, LinesInPlaceAreTheCopiedLines) {
  // Lines of 1 to 70 characters in CR LF, LF and lone CR, so every kind of break and every byte of
  // a line meets the end of a 64 KiB read-ahead somewhere.
  std::string bytes;
  for (int i = 0; bytes.size() < 600000; ++i) {
    bytes.append(static_cast<size_t>(i % 70), static_cast<char>('a' + i % 26));
    bytes += i % 5 == 0 ? "\n" : i % 7 == 0 ? "\r" : "\r\n";
  }
  const std::vector<std::string> tails = {"", "last", "last\r", "\r\n", "\n\n", std::string(70000, 'z') + "\r\n"};
  TempDir dir;
  for (const std::string& tail : tails) {
    dir.Write("in.txt", bytes + tail);
    int64_t size = 0;
    const std::vector<std::string> seen = Seen(dir.Path("in.txt"), size);
    EXPECT_TRUE(seen == Copied(dir.Path("in.txt"))) << "tail of " << tail.size();
    EXPECT_EQ(size, static_cast<int64_t>(bytes.size() + tail.size()));
  }
}

TEST(TextFileView, WritingAfterLinesInPlaceGoesWhereTheLineEnded) {
  TempDir dir;
  dir.Write("in.txt", "one\r\ntwo\r\nthree\r\n");
  TMFile f;
  f.SetPath(dir.Path("in.txt"));
  f.SetReadOnly(false);
  f.Open();
  std::string_view line;
  ASSERT_TRUE(f.ReadLine(line));
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "two");
  f.Write("2\r\n");
  f.Close();
  EXPECT_EQ(dir.Read("in.txt"), "one\r\ntwo\r\n2\r\nee\r\n");  // over the start of "three"
}

TEST(TextFileView, AFailedReadFailsAsTheCopyingReaderFails) {
  TempDir dir;
  dir.Write("in.txt", std::string(200000, 'x') + "\r\n");
  for (int step = 2; step <= 4; ++step) {
    std::string errors[2];
    for (int kind = 0; kind < 2; ++kind) {
      NthStepFails faults;
      faults.onlyName = "in.txt";
      faults.onlyStep = platform::FileStep::Read;
      faults.failAt = step;
      faults.paused = false;
      TMFile f;
      f.SetPath(dir.Path("in.txt"));
      f.Open();
      try {
        std::string copy;
        std::string_view view;
        while (kind == 0 ? f.ReadLine(copy) : f.ReadLine(view)) {
        }
      } catch (const Exception& e) {
        errors[kind] = e.what();
      }
    }
    EXPECT_FALSE(errors[0].empty()) << step;
    EXPECT_EQ(errors[1], errors[0]) << step;
  }
}

}  // namespace
