/*
 * Checks TMFile's line reading, positioned writing, sizes and errors on files in a temporary
 * folder. A test sets the path and mode, calls Open, and then mixes ReadLine, Write, SetPointer
 * and SetEof, which all work on one file position; the bytes left on disk are compared after the
 * file is closed. The optional line check is tested through both ReadLine overloads, and its
 * search function MaCrLubNul also on its own. The last larger part makes the steps of publishing a
 * temporary file fail in turn and looks at what is left behind.
 */
#include "runtime/TextFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/Exceptions.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// The end of the file is told by the result and not by an empty line, so a file holding just
// "\r\n" gives one empty string and an empty file gives none. A failed Open throws through to the
// calling test.
Lines ReadAllLines(const std::string& path) {
  TMFile f;
  f.SetPath(path);
  f.SetReadOnly(true);
  f.Open();
  Lines lines;
  std::string line;
  while (f.ReadLine(line)) lines.push_back(line);
  EXPECT_FALSE(f.ReadLine(line)) << "the end stays the end";
  f.Close();
  return lines;
}

// The returned reference is the argument itself, so the caller keeps the file and decides when it
// closes.
TMFile& OpenWritable(TMFile& f, const std::string& path) {
  f.SetPath(path);
  f.SetReadOnly(false);
  f.Open();
  return f;
}

// Open gives this same text whatever the cause, be it a missing file, a folder or an empty path.
std::string OpenError(const std::string& path) { return "Nie można otworzyć pliku \"" + path + "\""; }

TEST(TextFile, ReadLineTakesOffCrLfOrLf) {
  const std::string longLine(100000, 'x');
  // A CR at the last byte of any power-of-two chunk up to 1 MiB, its LF in the next chunk.
  const std::string splitLine((1u << 20) - 1, 'y');
  struct Case {
    std::string name, bytes;
    Lines lines;
  };
  // Only a CR directly before the LF is taken off, so "a\rb\r\nc\r" gives "a\rb" and "c\r". The
  // strings with a NUL are built with an explicit length, because a plain literal would be cut at
  // the first NUL.
  const std::vector<Case> cases = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"mixed", "a\nb\r\nc", {"a", "b", "c"}},
      {"unterminated last line", "a\r\nb", {"a", "b"}},
      {"empty file", "", {}},
      {"one empty line", "\r\n", {""}},
      {"empty last line", "a\r\n\r\n", {"a", ""}},
      {"lone cr stays in the line", "a\rb\r\nc\r", {"a\rb", "c\r"}},
      {"nul inside a line", std::string("a\0b\r\n\0\r\n", 8), {std::string("a\0b", 3), std::string(1, '\0')}},
      {"line of 100000 characters", "s\r\n" + longLine + "\r\nt", {"s", longLine, "t"}},
      {"crlf across read chunks", splitLine + "\r\nnext\r\n", {splitLine, "next"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    dir.Write("in.txt", c.bytes);
    EXPECT_EQ(ReadAllLines(dir.Path("in.txt")), c.lines) << c.name;
  }
}

// With the check a line ends the reading at a CR of its own or a NUL, whichever overload reads it
// and wherever the read-ahead of 64 KiB ends; blank lines and LF-only ends are as before.
TEST(TextFile, CheckedLinesStopAtACrOfTheirOwnOrANul) {
  // With 65535 characters the CR sits at offset 65535 and its LF at 65536. The case that starts
  // with "a\r\n" drops three characters of the fill, which puts its lone CR at that same offset.
  const std::string fill((64u << 10) - 1, 'x');  // its CR is the last byte of the first read-ahead
  struct Case {
    const char* name;
    std::string bytes;
    int lines;        // read without an error
    std::string error;  // then the failure, up to the file
  } cases[] = {
      {"as written", "a\r\n\r\n   \r\nb\nc", 5, ""},
      {"crlf across the read-ahead", fill + "\r\nb\r\n", 2, ""},
      {"cr-only line ends", "a\rb\rc\r", 0, "Nieprawidłowy znak (CR bez LF) w linii 1 pliku "},
      {"a cr inside a line", "a\r\nb\rc\r\nd\r\n", 1, "Nieprawidłowy znak (CR bez LF) w linii 2 pliku "},
      {"a cr ending the read-ahead, no lf after it", "a\r\n" + fill.substr(3) + "\rb\r\n", 1,
       "Nieprawidłowy znak (CR bez LF) w linii 2 pliku "},
      {"a cr ending the file", "a\r\nb\r", 1, "Nieprawidłowy znak (CR bez LF) w linii 2 pliku "},
      {"a nul tail", "a\r\nb\r\n" + std::string(100, '\0'), 2, "Nieprawidłowy znak (NUL) w linii 3 pliku "},
      {"a nul far into a long line", "a\r\n" + fill + fill + '\0' + "\r\n", 1,
       "Nieprawidłowy znak (NUL) w linii 2 pliku "},
  };
  TempDir dir;
  for (const Case& c : cases) {
    for (const bool inPlace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ""));
      dir.Write("in.txt", c.bytes);
      TMFile f;
      f.SetPath(dir.Path("in.txt"));
      f.SprawdzajLinie(true);
      f.Open();
      int lines = 0;
      std::string error;
      try {
        std::string copy;
        std::string_view seen;
        while (inPlace ? f.ReadLine(seen) : f.ReadLine(copy)) ++lines;
      } catch (const Exception& e) {
        error = e.Message();
      }
      EXPECT_EQ(lines, c.lines);
      EXPECT_EQ(error, c.error.empty() ? "" : c.error + dir.Path("in.txt"));
    }
  }
}

// The word-at-a-time search agrees with a byte-by-byte one at every length and alignment, for a
// CR or a NUL at each place among bytes that differ from them by one bit or one step.
TEST(TextFile, TheSearchForACrOrANulMissesNoneAndFindsNoOther) {
  // 0x8D is CR with the top bit set, 0x80 and 0x01 are NUL with one bit set, and 0xFF is one step
  // below NUL. Arithmetic on whole words can easily take such neighbours for a match.
  const char near[] = {'\x0c', '\x0e', '\x8d', '\x80', '\x01', '\xff', '\x0f', '\x2d', 'a'};
  char buffer[64];
  for (size_t length = 0; length <= 40; ++length) {
    for (size_t start = 0; start < 8; ++start) {
      // The whole buffer is filled, so bytes outside the searched range are near misses too. A
      // step of 7 through 9 entries reaches each of them, and the length shifts the pattern. At
      // most 7 + 40 bytes are searched, which stays inside the 64.
      for (size_t k = 0; k < sizeof buffer; ++k) buffer[k] = near[(k * 7 + length) % sizeof near];
      const char* p = buffer + start;
      EXPECT_FALSE(MaCrLubNul(p, length)) << length << " " << start;
      for (size_t at = 0; at < length; ++at) {
        for (char c : {'\r', '\0'}) {
          const char kept = buffer[start + at];
          buffer[start + at] = c;
          EXPECT_TRUE(MaCrLubNul(p, length)) << length << " " << start << " " << at << " " << int(c);
          // Just past the end it is not seen.
          EXPECT_EQ(MaCrLubNul(p, at), false) << length << " " << start << " " << at;
          // The old byte goes back so that the next round again has a single match in the buffer.
          buffer[start + at] = kept;
        }
      }
    }
  }
}

TEST(TextFile, ManyLinesWrittenAndReadBack) {
  TempDir dir;
  Lines expected;
  // Lengths run from 0 to 22, so empty lines are among them.
  for (int i = 0; i < 300000; ++i) expected.push_back(std::string(static_cast<size_t>(i % 23), char('a' + i % 26)));
  expected[150000] = std::string(100000, 'L');
  {
    TMFile f;
    OpenWritable(f, dir.Path("big.txt"));
    for (const std::string& s : expected) f.WriteLine(s, "\r\n");
    f.Close();
  }
  size_t bytes = 0;
  for (const std::string& s : expected) bytes += s.size() + 2;
  EXPECT_EQ(dir.Read("big.txt").size(), bytes);

  Lines read = {"kept"};
  ReadStringsFromFile(dir.Path("big.txt"), read);
  // This must stop the test on failure, because std::equal below walks as many lines as were
  // expected and would run past the end of a shorter list.
  ASSERT_EQ(read.size(), expected.size() + 1);
  EXPECT_EQ(read.front(), "kept") << "lines are appended to the list";
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), read.begin() + 1));
}

TEST(TextFile, OpenForWritingKeepsContentAndSetEofCuts) {
  TempDir dir;
  dir.Write("f.txt", "abcdefgh");
  TMFile f;
  OpenWritable(f, dir.Path("f.txt"));
  EXPECT_EQ(f.GetSize(), 8);
  f.Write("XY");
  EXPECT_EQ(f.GetSize(), 8) << "writing at the start overwrites, it does not cut";
  f.SetPointer(5);
  f.SetEof();
  EXPECT_EQ(f.GetSize(), 5);
  // SetEof left the position at 5, the new end, so the Z lands right behind "XYcde".
  f.Write("Z", 1);
  EXPECT_EQ(f.GetSize(), 6) << "buffered bytes count in the size";
  f.Close();
  EXPECT_EQ(dir.Read("f.txt"), "XYcdeZ");
}

TEST(TextFile, WritingAfterReadingGoesWhereTheLineEnded) {
  TempDir dir;
  dir.Write("f.txt", "line1\r\nline2\r\nline3\r\n");
  TMFile f;
  OpenWritable(f, dir.Path("f.txt"));
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "line1");
  // The write must start at offset 7, just after the first CR LF, even if the reader has buffered
  // more of the file. Its five bytes cover "line2" and leave that line's CR LF, which the next
  // ReadLine returns as an empty line.
  f.Write("LINE2");
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "") << "the rest of the overwritten line";
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "line3");
  f.SetPointer(f.GetSize());
  f.WriteLine("line4", "\n");
  f.SetPointer(0);
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "line1");
  f.Close();
  EXPECT_EQ(dir.Read("f.txt"), "line1\r\nLINE2\r\nline3\r\nline4\n");
}

TEST(TextFile, DestructorWritesWhatIsBuffered) {
  TempDir dir;
  {
    // Close is left out on purpose here: the end of the block destroys the file, and that alone
    // has to write the buffer out.
    TMFile f;
    OpenWritable(f, dir.Path("f.txt"));
    f.WriteLine("kept", "\r\n");
  }
  EXPECT_EQ(dir.Read("f.txt"), "kept\r\n");
}

TEST(TextFile, PositionsBeyondFourGigabytes) {
  TempDir dir;
  // This is above 2^32, so a position cut to 32 bits would land at 705032704 and the size check
  // would fail.
  const int64_t far = 5000000000LL;
  TMFile f;
  OpenWritable(f, dir.Path("sparse.bin"));
  f.SetPointer(far);
  f.Write("x\r\n");
  EXPECT_EQ(f.GetSize(), far + 3);
  f.SetPointer(far);
  std::string line;
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "x");
  f.SetPointer(0);
  f.SetEof();
  EXPECT_EQ(f.GetSize(), 0);
  f.Close();
}

TEST(TextFile, OpenFailuresNameTheFile) {
  TempDir dir;
  dir.Write("plain.txt", "x");
  // Without the folder its two cases would only repeat the missing file and say nothing about
  // opening a folder.
  ASSERT_TRUE(platform::ForceDirectories(dir.Path("folder")));
  struct Case {
    std::string name, path;
    bool readOnly;
  };
  const std::vector<Case> cases = {
      {"missing file for reading", dir.Path("missing.txt"), true},
      {"folder for reading", dir.Path("folder"), true},
      {"folder for writing", dir.Path("folder"), false},
      {"under a regular file", dir.Path("plain.txt") + "\\sub.txt", false},
      {"in a missing folder", dir.Path("nowhere") + "\\f.txt", false},
      {"empty path", "", false},
  };
  for (const Case& c : cases) {
    TMFile f;
    f.SetPath(c.path);
    f.SetReadOnly(c.readOnly);
    try {
      f.Open();
      // This records the failure and goes on with the remaining cases, where FAIL would leave the
      // test.
      ADD_FAILURE() << c.name << ": opened";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), OpenError(c.path)) << c.name;
    }
    EXPECT_FALSE(f.IsOpen()) << c.name;
  }
  EXPECT_FALSE(dir.Exists("missing.txt")) << "reading creates nothing";

  Lines list = {"kept"};
  EXPECT_THROW(ReadStringsFromFile(dir.Path("missing.txt"), list), Exception);
  // A failed read must leave the caller's list as it was.
  EXPECT_EQ(list, Lines{"kept"});
}

TEST(TextFile, ATemporaryFileIsPublishedWholeOrLeavesNothing) {
  TempDir dir;
  const std::string final = dir.Path("f.txt"), tmp = dir.Path("f.txt.tmp");
  auto publish = [&](const std::string& name) {
    // A failed move is turned into an Exception, so it reaches the same handler below as a failure
    // in any other step.
    if (!platform::RenameReplace(name, final)) throw Exception("rename");
  };
  // Each step in turn: opening, emptying, writing, flushing, closing and the move.
  for (int step = 0; step <= 6; ++step) {
    SCOPED_TRACE(step);
    dir.Write("f.txt", "stary\r\n");
    // The leftover is longer than the new content, so if the temporary file were not emptied
    // first, its tail would be published as well.
    dir.Write("f.txt.tmp", "resztka z awarii\r\n");
    NthStepFails faults;
    // Step 0 is the run in which nothing fails; 1 to 6 each pick one step. The count of 6 checked
    // at the end proves that the loop covers them all, so a new step in publishing needs a longer
    // loop.
    faults.failAt = step;
    faults.paused = false;
    try {
      // The object lives inside the try block, so its destructor has run before the checks below
      // look for the temporary file.
      TPlikTymczasowy t(tmp);
      t.Plik().Write("nowy\r\n");
      t.Publikuj(publish);
      EXPECT_EQ(step, 0) << faults.failed << " failed and the file was published";
    } catch (const Exception&) {
      EXPECT_NE(step, 0);
    }
    // The faults are paused again so that the test's own look at the folder is not hit by them.
    faults.paused = true;
    EXPECT_EQ(dir.Read("f.txt"), step == 0 ? "nowy\r\n" : "stary\r\n") << faults.failed;
    EXPECT_FALSE(dir.Exists("f.txt.tmp")) << faults.failed;
    if (step == 0) {
      EXPECT_EQ(faults.count, 6);
    }
  }
}

TEST(TextFile, ReadOnlyAndClosedFilesRefuseChanges) {
  TempDir dir;
  dir.Write("f.txt", "abc\r\n");
  TMFile f;
  f.SetPath(dir.Path("f.txt"));
  std::string line;
  EXPECT_THROW(f.ReadLine(line), Exception) << "not opened yet";
  f.SetReadOnly(true);
  f.Open();
  EXPECT_THROW(f.Write("x"), Exception);
  EXPECT_THROW(f.SetEof(), Exception);
  EXPECT_THROW(f.SetPointer(-1), Exception);
  // The first line still comes back, which shows that the refused calls did not move the position.
  ASSERT_TRUE(f.ReadLine(line));
  EXPECT_EQ(line, "abc");
  f.Close();
  EXPECT_THROW(f.Write("x"), Exception);
  EXPECT_EQ(dir.Read("f.txt"), "abc\r\n");
}

}  // namespace
