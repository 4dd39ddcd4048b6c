// The driver's fixed tables, byte for byte as the host receives them.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

#include "norvado/Nvtables.h"
#include "support/ExpectedTables.h"

namespace {

// Presets that no entry of the table has, so that every field written or left alone shows.
struct Answer {
  std::string key = "key?", caption = "caption?", def = "def?", min = "min?", max = "max?";
  int flags = -7;
  int type = -1;
};

Answer Ask(int group, int index) {
  Answer a;
  a.type = NvParametr(group, index, a.key, a.caption, a.def, a.min, a.max, a.flags);
  return a;
}

void ExpectNoParameter(const Answer& a) {
  EXPECT_EQ(a.type, 0);
  EXPECT_EQ(a.min, "");
  EXPECT_EQ(a.max, "");
  EXPECT_EQ(a.key, "key?");
  EXPECT_EQ(a.caption, "caption?");
  EXPECT_EQ(a.def, "def?");
  EXPECT_EQ(a.flags, -7);
}

std::string AsciiLower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(NvTables, LibraryTypeIsOne) { EXPECT_EQ(NvTypBiblioteki(), 1); }

TEST(NvTables, LibraryProperties) {
  for (const ExpectedProperty& c : kExpectedProperties) EXPECT_EQ(NvWlasciwoscBiblioteki(c.id), c.text) << "id " << c.id;
}

TEST(NvTables, WindowCaptions) {
  for (const ExpectedWindow& c : kExpectedWindows) EXPECT_EQ(NvOpisOkna(c.window), c.caption) << "window " << c.window;
}

// Asks the way a host enumerating the table would, well past every end, and checks each answer in
// full against the table above.
TEST(NvTables, EveryGroupAndIndexAnswersItsEntryOrNoParameter) {
  std::vector<int> groups, indexes;
  for (int g = 95; g <= 112; ++g) groups.push_back(g);
  for (int i = -3; i <= 25; ++i) indexes.push_back(i);
  groups.insert(groups.end(), {0, -101, 1101, INT_MIN, INT_MAX});
  indexes.insert(indexes.end(), {100, INT_MIN, INT_MAX});

  size_t listed = 0;
  for (int g : groups) {
    for (int i : indexes) {
      SCOPED_TRACE(testing::Message() << "group " << g << ", index " << i);
      Answer a = Ask(g, i);
      const ExpectedParameter* e = FindExpectedParameter(g, i);
      if (!e) {
        ExpectNoParameter(a);
        continue;
      }
      ++listed;
      EXPECT_EQ(a.type, e->type);
      EXPECT_EQ(a.key, e->key);
      EXPECT_EQ(a.caption, e->caption);
      EXPECT_EQ(a.def, e->def);
      EXPECT_EQ(a.min, e->min);
      EXPECT_EQ(a.max, e->max);
      EXPECT_EQ(a.flags, e->flags);
    }
  }
  EXPECT_EQ(listed, std::size(kExpectedParameters));
}

TEST(NvTables, PairsOutsideTheTableLeaveThePresetsAlone) {
  struct Case {
    int group;
    int index;
  } cases[] = {
      {101, 20}, {106, 0}, {107, 1}, {102, -1}, {100, 0}, {101, -1}, {102, 6}, {103, 3},
      {104, 3},  {105, 4}, {108, 0}, {0, 0},    {101, INT_MIN}, {101, INT_MAX}, {INT_MIN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "group " << c.group << ", index " << c.index);
    ExpectNoParameter(Ask(c.group, c.index));
  }
}

TEST(NvTables, EveryChoiceCaptionOfEveryKey) {
  for (const ExpectedChoiceList& c : kExpectedChoiceLists) {
    // As stored, and as a host might pass it: small letters with blanks around.
    for (const std::string& key : {std::string(c.key), " " + AsciiLower(c.key) + " "}) {
      for (int i = -2; i <= 4; ++i) {
        std::string expected = i >= 0 && static_cast<size_t>(i) < c.captions.size() ? c.captions[i] : "";
        EXPECT_EQ(NvTekstListyParametru(key, i), expected) << "'" << key << "', index " << i;
      }
      EXPECT_EQ(NvTekstListyParametru(key, INT_MIN), "") << key;
      EXPECT_EQ(NvTekstListyParametru(key, INT_MAX), "") << key;
    }
  }
}

TEST(NvTables, ChoiceKeySpellings) {
  struct Case {
    std::string key;
    int index;
    const char* caption;
  } cases[] = {
      {" norvadosmwersja ", 1, "nowsze (>= Talsa)"},
      {"NORVADOSMWERSJA", 0, "starsze"},
      {"\t\r\nNorvadoSMParagony\x01\x1F", 2, "paragony szczegółowe"},
      {"nOrVaDoIdToW", 1, "Id towaru: KOD KRESKOWY"},
      {"NorvadoSMParagony", 3, ""},
      {"NorvadoSMPath", 0, ""},
      {"Pojemnosc", 0, ""},
      {"NorvadoSMNrParagonu", 0, ""},
      {"RG_NorvadoSM_NorvadoSMWersja", 0, ""},
      {"NorvadoSMWersj", 0, ""},
      {"NorvadoSMWersjaa", 0, ""},
      {"Norvado SMWersja", 0, ""},
      {"\xA0NorvadoSMWersja", 0, ""},  // 0xA0 is above the blanks that are trimmed
      {"!NorvadoSMWersja", 0, ""},
      {"", 0, ""},
      {"   ", 0, ""},
      {"\t \r\n", 1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NvTekstListyParametru(c.key, c.index), c.caption) << "'" << c.key << "'";
}

// The host offers a choice parameter's captions and stores the chosen index, so each choice
// parameter needs a caption list holding its default, and no other parameter has a list.
TEST(NvTables, ChoiceParametersAndCaptionListsAgree) {
  for (const ExpectedParameter& e : kExpectedParameters) {
    SCOPED_TRACE(testing::Message() << "group " << e.group << ", index " << e.index);
    Answer a = Ask(e.group, e.index);
    if (a.type == 7)
      EXPECT_NE(NvTekstListyParametru(a.key, std::stoi(a.def)), "") << a.key;
    else
      EXPECT_EQ(NvTekstListyParametru(a.key, 0), "") << a.key;
  }
}

}  // namespace
