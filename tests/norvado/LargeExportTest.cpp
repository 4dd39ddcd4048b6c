// A goods file far larger than the part a full transmission writes at a time: its bytes are
// those the incremental transmission puts together whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Rglib.h"
#include "platform/Platform.h"
#include "support/ExampleStore.h"
#include "support/RegisterFixture.h"
#include "tools/Ztools.h"

namespace {

// The example store with its goods repeated under new numbers and codes.
std::string LargeStore(int copies) {
  const std::string kasa = ReadSource("examples/kasa.exp");
  const std::string tag = "[TOWARY]\r\n";
  // The scan starts just after the section header, so whatever comes before it is kept once and
  // never repeated.
  const size_t goods = kasa.find(tag) + tag.size();
  std::string out = kasa;
  for (int c = 1; c <= copies; ++c) {
    // Lines are read from kasa while copies go to out, so a copy is never copied again. Only lines
    // closed by CRLF are seen.
    for (size_t at = goods, end; (end = kasa.find("\r\n", at)) != std::string::npos; at = end + 2) {
      std::string line = kasa.substr(at, end - at);
      if (line.rfind("PLU;", 0) != 0) continue;
      std::vector<std::string> f;
      // Empty fields are kept, also one after a closing semicolon, so joining the fields again
      // gives back the same layout.
      for (size_t from = 0, semi;; from = semi + 1) {
        semi = line.find(';', from);
        f.push_back(line.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        if (semi == std::string::npos) break;
      }
      // Goods number 7 becomes 2007 in copy 2, with the code 2900000002007. The numbers stay
      // distinct as long as those in the example are below 1000.
      const long long plu = c * 1000LL + std::stoll(f[1]);
      f[1] = std::to_string(plu);
      f[3] = std::to_string(2900000000000LL + plu);
      line = f[0];
      for (size_t k = 1; k < f.size(); ++k) line += ";" + f[k];
      out += line + "\r\n";
    }
  }
  return out;
}

struct LargeExport : RegisterFixture {
  void SetUp() override {
    ConfigureExampleExport(host, tmp.Path("kasy"), tmp.Path("host\\"));
    StartRegister();
  }
};

TEST_F(LargeExport, AFullTransmissionWrittenInPartsHoldsTheRecordsOfAWholeOne) {
  const std::string kasa = LargeStore(14);
  tmp.Write("host\\kasa.exp", kasa);
  ASSERT_EQ(Run(opEksport), 0);
  const std::string full = Register("item2.txt");
  // Above 786432 bytes, so that the comparison below covers a file written in several parts.
  ASSERT_GT(full.size(), 3u * 256 * 1024);

  // The first result is removed and the same input written again, so the second file comes from
  // the second run alone.
  platform::RemoveFile(tmp.Path("kasy\\SP01\\item2.txt"));
  host.params["RodzajTransmisji"] = "1";
  host.ClearRecords();
  tmp.Write("host\\kasa.exp", kasa);
  ASSERT_EQ(Run(opEksport), 0);
  const std::string whole = Register("item2.txt");

  // The full file has one line more, the clearing command; after it both files must agree byte for
  // byte.
  const size_t first = full.find("\r\n") + 2;
  EXPECT_NE(full.substr(0, first).find("CLEAR ALL PLU"), std::string::npos);
  EXPECT_EQ(full.size(), first + whole.size());
  EXPECT_TRUE(full.compare(first, std::string::npos, whole) == 0);
  // The names are in the register's code page in every part.
  TZTools tools;
  tools.CodePageFrom = 2;
  tools.CodePageTo = 0;
  const std::string name = "Chleb żytni duży";
  std::string converted = name;
  tools.plstring(converted);
  // If the conversion changed nothing, the two counts below could not tell converted names from
  // unconverted ones.
  ASSERT_NE(converted, name);
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(count(full, converted), count(kasa, ";" + name + ";"));
  EXPECT_EQ(count(full, name), 0u);
}

}  // namespace
