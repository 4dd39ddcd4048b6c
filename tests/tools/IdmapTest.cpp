#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "tools/Idmap.h"

namespace {

using Lines = std::vector<std::string>;

std::string Keys(const std::vector<int>& keys) {
  std::string s;
  for (int k : keys) s += std::to_string(k) + "\r\n";
  return s;
}

struct UpdateCase {
  const char* name;
  Lines map;
  std::string keys;
  Lines expected;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class IdmapUpdate : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(IdmapUpdate, GivesTheMap) {
  const UpdateCase& c = GetParam();
  Lines map = c.map;
  IdMap().Aktualizuj(map, c.keys);
  EXPECT_EQ(map, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IdmapUpdate,
    ::testing::Values(
        UpdateCase{"NewKeysInKeyOrder", {}, "10\r\n30\r\n20\r\n", {"10=0", "20=1", "30=2"}},
        UpdateCase{"GoneKeyFreesItsId", {"10=0", "20=1", "30=2"}, "10\r\n30\r\n40\r\n", {"10=0", "40=1", "30=2"}},
        UpdateCase{
            "NoFreeIdGoesAboveTheHighest", {"10=0", "20=1", "30=2"}, "10\r\n40\r\n50\r\n", {"10=0", "40=3", "50=4"}},
        UpdateCase{"GapsBelowAKeptIdAreFree", {"10=3"}, "10\r\n20\r\n", {"20=0", "10=3"}},
        UpdateCase{"NoKeysEmptiesTheMap", {"10=0", "20=1"}, "", {}},
        UpdateCase{"AKeyTwiceIsAddedOnce", {}, "7\r\n7\r\n", {"7=0"}},
        // Key order is numeric, not textual.
        UpdateCase{"NumericKeyOrder", {}, "10\r\n9\r\n100\r\n-5\r\n", {"-5=0", "9=1", "10=2", "100=3"}},
        // Keys match as texts: "010" is a new key beside the stored "10".
        UpdateCase{"KeysMatchAsTexts", {"10=0"}, "010\r\n", {"010=1"}},
        UpdateCase{
            "UnorderedStoredMapComesBackById", {"30=2", "10=0", "20=1"}, "20\r\n30\r\n10", {"10=0", "20=1", "30=2"}},
        UpdateCase{"BareLineFeedsAndNoFinalLineEnd", {}, "2\n1", {"1=0", "2=1"}},
        // The id of a key that went now is above every kept id: not given out in the same update.
        UpdateCase{"AnIdFreedAboveTheRestWaits", {"10=0", "20=5"}, "10\r\n30\r\n", {"10=0", "30=6"}},
        UpdateCase{
            "ItIsFreeOnceBelowAKeptId", {"10=0", "30=6"}, "10\r\n30\r\n40\r\n50\r\n", {"10=0", "40=1", "50=2", "30=6"}},
        UpdateCase{"NewKeysWithHighIdsFreeInKeyOrder", {"5=4"}, "9\r\n5\r\n1\r\n", {"1=0", "9=1", "5=4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The map as the caller stores it between runs and reads it back.
std::string Store(const Lines& map) {
  std::string s;
  for (const std::string& line : map) s += line + "\r\n";
  return s;
}

TEST(Idmap, IdsStayThroughReloadsFromTheStoredText) {
  struct Run {
    std::vector<int> keys;
    Lines expected;
  };
  const std::vector<Run> runs = {
      {{10, 20, 30}, {"10=0", "20=1", "30=2"}},
      {{10, 30, 40}, {"10=0", "40=1", "30=2"}},              // 40 takes the id 20 left
      {{40, 30, 50, 60}, {"50=0", "40=1", "30=2", "60=3"}},  // 50 takes 0, 60 goes above
      {{60, 50, 40, 30}, {"50=0", "40=1", "30=2", "60=3"}},  // the same keys: nothing moves
      {{30}, {"30=2"}},
      {{90, 30, 80, 70}, {"70=0", "80=1", "30=2", "90=3"}},  // 3 is given again: the highest is 2 now
  };
  std::string stored;
  for (size_t i = 0; i < runs.size(); ++i) {
    Lines map = txt::SplitLines(stored);
    IdMap().Aktualizuj(map, Keys(runs[i].keys));
    EXPECT_EQ(map, runs[i].expected) << "run " << i;
    stored = Store(map);
  }
}

// Over random runs: kept keys keep their ids, ids stay unique, the map holds exactly the keys,
// and a new id is a gap below a kept id or lies above every id the map had.
TEST(Idmap, RandomRunsKeepTheRules) {
  std::mt19937 rng(11);
  std::string stored;
  for (int run = 0; run < 300; ++run) {
    Lines before = txt::SplitLines(stored);
    std::map<int, int> old;
    int oldHighest = -1;
    for (const std::string& line : before) {
      size_t eq = line.find('=');
      old[std::stoi(line.substr(0, eq))] = std::stoi(line.substr(eq + 1));
      oldHighest = std::max(oldHighest, std::stoi(line.substr(eq + 1)));
    }
    std::set<int> keys;
    const int n = static_cast<int>(rng() % 40);
    for (int i = 0; i < n; ++i) keys.insert(static_cast<int>(rng() % 60) - 10);
    std::vector<int> keyList(keys.begin(), keys.end());
    std::shuffle(keyList.begin(), keyList.end(), rng);

    Lines map = before;
    IdMap().Aktualizuj(map, Keys(keyList));

    std::map<int, int> now;
    std::set<int> ids;
    int previousId = -1, keptHighest = -1;
    for (const std::string& line : map) {
      size_t eq = line.find('=');
      const int key = std::stoi(line.substr(0, eq)), id = std::stoi(line.substr(eq + 1));
      EXPECT_TRUE(now.emplace(key, id).second) << line;
      EXPECT_TRUE(ids.insert(id).second) << line;
      EXPECT_GE(id, previousId);
      previousId = id;
      if (old.count(key)) {
        EXPECT_EQ(id, old[key]) << "run " << run << " key " << key;
        keptHighest = std::max(keptHighest, id);
      }
    }
    EXPECT_EQ(now.size(), keys.size());
    bool wentAbove = false;
    for (const auto& [key, id] : now) {
      if (old.count(key)) continue;
      EXPECT_TRUE(id < keptHighest || id > oldHighest) << "run " << run << " key " << key;
      wentAbove = wentAbove || id > oldHighest;
    }
    // Above the old highest only once every id below the highest kept one is in use.
    if (wentAbove) {
      EXPECT_EQ(std::count_if(ids.begin(), ids.end(), [&](int id) { return id <= keptHighest; }), keptHighest + 1)
          << "run " << run;
    }
    stored = Store(map);
  }
}

struct BadCase {
  const char* name;
  Lines map;
  std::string keys;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class IdmapMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(IdmapMalformed, ThrowsAndLeavesTheMapAsItWas) {
  const BadCase& c = GetParam();
  Lines map = c.map;
  EXPECT_THROW(IdMap().Aktualizuj(map, c.keys), EConvertError);
  EXPECT_EQ(map, c.map);
}

INSTANTIATE_TEST_SUITE_P(Cases, IdmapMalformed,
                         ::testing::Values(BadCase{"KeyNotANumber", {"10=0", "abc=1"}, "10\r\n"},
                                           BadCase{"LoneKeyNotANumber", {"abc=1"}, "10\r\n"},
                                           BadCase{"IdNotANumber", {"10=0", "20=x"}, "10\r\n"},
                                           BadCase{"EmptyId", {"10=0", "20="}, "10\r\n"},
                                           BadCase{"NoEquals", {"10=0", "20"}, "10\r\n"},
                                           BadCase{"EmptyLine", {"10=0", ""}, "10\r\n"},
                                           BadCase{"NegativeId", {"10=0", "20=-1"}, "10\r\n20\r\n30\r\n"},
                                           BadCase{"IdBeyondInt", {"10=2147483648"}, "10\r\n"},
                                           BadCase{"KeyBeyondInt", {"10=0"}, "10\r\n2147483648\r\n"},
                                           BadCase{"KeyText", {"10=0"}, "x\r\n"},
                                           BadCase{"EmptyKeyLine", {"10=0"}, "10\r\n\r\n20\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Idmap, TheEdgesOfTheIntRange) {
  // One id near the top: the two thousand million numbers below it are free, handed out lowest first.
  Lines map = {"5=2147483647"};
  IdMap().Aktualizuj(map, "5\r\n6\r\n-2147483648\r\n2147483647\r\n");
  EXPECT_EQ(map, (Lines{"-2147483648=0", "6=1", "2147483647=2", "5=2147483647"}));

  // Nothing free and nothing above the highest id: refused, the map unchanged.
  map = {"5=2147483647"};
  EXPECT_THROW(IdMap().Aktualizuj(map, "6\r\n"), Exception);
  EXPECT_EQ(map, Lines{"5=2147483647"});
}

TEST(Idmap, Orderings) {
  EXPECT_EQ(IdMap::PorownajLiczby("9", "10"), -1);
  EXPECT_EQ(IdMap::PorownajLiczby("10", "9"), 1);
  EXPECT_EQ(IdMap::PorownajLiczby("010", "10"), 0);
  EXPECT_EQ(IdMap::PorownajKlucze("10=1", "9=7"), 1);
  EXPECT_EQ(IdMap::PorownajKlucze("9", "10=0"), -1);  // a line without "=" is all key
  EXPECT_EQ(IdMap::PorownajWartosci("10=1", "9=7"), -1);
  EXPECT_EQ(IdMap::PorownajWartosci("1=-3", "2=-3"), 0);
  EXPECT_THROW(IdMap::PorownajLiczby("9", "x"), EConvertError);
  EXPECT_THROW(IdMap::PorownajKlucze("a=1", "9=7"), EConvertError);
  EXPECT_THROW(IdMap::PorownajWartosci("10", "9=7"), EConvertError);
}

// A hundred thousand entries: half go, as many new keys come and fill the freed ids in key order.
TEST(Idmap, AHundredThousandEntries) {
  const int n = 100000;
  Lines map;
  map.reserve(n);
  for (int i = 0; i < n; ++i) map.push_back(std::to_string(1000000 + i) + "=" + std::to_string(i));
  std::string keys;
  for (int i = n - 1; i >= 0; --i)
    if (i % 2) keys += std::to_string(1000000 + i) + "\r\n";
  for (int i = 0; i < n / 2; ++i) keys += std::to_string(5000000 - i) + "\r\n";
  IdMap().Aktualizuj(map, keys);
  ASSERT_EQ(map.size(), static_cast<size_t>(n));
  for (int id = 0; id < n; ++id) {
    const std::string key = id % 2 ? std::to_string(1000000 + id) : std::to_string(5000000 - (n / 2 - 1) + id / 2);
    ASSERT_EQ(map[static_cast<size_t>(id)], key + "=" + std::to_string(id));
  }
}

}  // namespace
