// The order of the VAT rates in the register's slots: the value class, its stored text, and the
// operation object's services that read it from the host and store it there.
#include <gtest/gtest.h>

#include <array>

#include "framework/Rgparwsp.h"
#include "host/TestHost.h"
#include "support/ActionFixture.h"
#include "support/Scripted.h"

namespace {

using Slots = std::array<int, 10>;
// What Get answers for an empty slot and for an index outside 0 to 9.
constexpr int E = TRGStawkiKolejne::kPusta;

// Reads by Get, so values that Set or FromText turned into empty slots appear as E.
Slots Of(const TRGStawkiKolejne& o) {
  Slots s;
  for (int i = 0; i < 10; ++i) s[static_cast<size_t>(i)] = o.Get(i);
  return s;
}

TQelSetOfIntegers SetOf(const std::vector<int>& values) {
  TQelSetOfIntegers set(100);
  for (int v : values) set.Add(v);
  return set;
}

// Ten lines with a CR LF between them and none after the last. The stored text has this shape even
// when no slot is set.
const char* const kEmptyText = "-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999";

TEST(VatOrder, ANewOrderIsTenEmptySlots) {
  TRGStawkiKolejne o;
  EXPECT_EQ(o.ToText(), kEmptyText);
  EXPECT_EQ(o.Count(), 0);
}

// A value below -1 empties the slot it is given for, while an index outside the ten is ignored. -1
// (exempt) and 0 are real rates and count as set, so a test for "greater than zero" would be wrong
// here.
TEST(VatOrder, SlotsOutsideTheTenAndValuesBelowTheExemptRate) {
  TRGStawkiKolejne o;
  o.Set(3, -7);
  EXPECT_EQ(o.Get(3), E);
  EXPECT_FALSE(o.IsSet(3));
  o.Set(10, 5);
  o.Set(-1, 5);
  EXPECT_EQ(Of(o), (Slots{E, E, E, E, E, E, E, E, E, E}));
  EXPECT_EQ(o.Get(-1), E);
  EXPECT_EQ(o.Get(10), E);
  EXPECT_FALSE(o.IsSet(10));
  o.Set(0, -1);
  o.Set(9, 0);
  EXPECT_TRUE(o.IsSet(0));
  EXPECT_TRUE(o.IsSet(9));
  EXPECT_EQ(o.ToText(), "-1\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n0");
}

// Gaps below do not matter: slots 0 and 9 alone give 10. In the last case -5 empties slot 2 again,
// which brings the count back to 0.
TEST(VatOrder, CountIsOneAboveTheHighestSetSlot) {
  struct Case {
    std::vector<std::pair<int, int>> sets;
    int count;
  } cases[] = {
      {{}, 0}, {{{1, 8}}, 2}, {{{0, -1}}, 1}, {{{9, 23}, {0, 5}}, 10}, {{{4, 0}}, 5}, {{{2, 8}, {2, -5}}, 0},
  };
  for (const Case& c : cases) {
    TRGStawkiKolejne o;
    for (auto [slot, value] : c.sets) o.Set(slot, value);
    EXPECT_EQ(o.Count(), c.count);
  }
}

// Slot i holds i beforehand, so the slots left over name themselves. A negative n clears
// everything and an n of 10 or more nothing.
TEST(VatOrder, ClearFromEmptiesTheSlotsFromN) {
  struct Case {
    int n;
    Slots slots;
  } cases[] = {
      {-3, {E, E, E, E, E, E, E, E, E, E}}, {0, {E, E, E, E, E, E, E, E, E, E}},  {4, {0, 1, 2, 3, E, E, E, E, E, E}},
      {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, E}},  {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}, {25, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
  };
  for (const Case& c : cases) {
    TRGStawkiKolejne o;
    for (int i = 0; i < 10; ++i) o.Set(i, i);
    o.ClearFrom(c.n);
    EXPECT_EQ(Of(o), c.slots) << c.n;
  }
}

// The text is trimmed as a whole before it is split, so blank lines at its start do not move the
// rates down, but one between two rates keeps its place as an empty slot. A line must be a whole
// decimal number that fits an int: "+7" is read, while "1.5", "0x10", "2147483648" and "23 8" give
// empty slots.
TEST(VatOrder, FromTextReadsTheFirstTenLines) {
  struct Case {
    const char* text;
    Slots slots;
  } cases[] = {
      {"23\r\n8\r\nabc\r\n-5", {23, 8, E, E, E, E, E, E, E, E}},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"23\n8\r5\r\n0", {23, 8, 5, 0, E, E, E, E, E, E}},                 // any line end
      {"\r\n\r\n  23 \r\n\t8\r\n\r\n", {23, 8, E, E, E, E, E, E, E, E}},  // blank lines around are trimmed
      {"23\r\n\r\n8", {23, E, 8, E, E, E, E, E, E, E}},                   // a blank line inside is an empty slot
      {"-1\r\n-2\r\n-1000\r\n-999\r\n0", {-1, E, E, E, 0, E, E, E, E, E}},
      {"1.5\r\n0x10\r\n2147483648\r\n+7\r\n8a\r\n23 8", {E, E, E, 7, E, E, E, E, E, E}},
      {"", {E, E, E, E, E, E, E, E, E, E}},
      {" \t\r\n \r\n", {E, E, E, E, E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    TRGStawkiKolejne o;
    o.Set(9, 23);  // what was there before goes
    o.FromText(c.text);
    EXPECT_EQ(Of(o), c.slots) << c.text;
  }
}

// The set is read from its end until ten slots are filled: of the twelve rates 1 to 12, the first
// two find no room. An invalid -5 still uses up a slot, which stays empty between its neighbours.
TEST(VatOrder, FromSetPutsTheLastRateFirst) {
  struct Case {
    std::vector<int> set;
    Slots slots;
  } cases[] = {
      {{0, 5, 8, 23}, {23, 8, 5, 0, E, E, E, E, E, E}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3}},
      {{23, -5, -1}, {-1, E, 23, E, E, E, E, E, E, E}},
      {{}, {E, E, E, E, E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    TRGStawkiKolejne o;
    // Slot 9 is filled beforehand to show that a shorter set also clears the slots it does not
    // reach.
    o.Set(9, 23);
    o.FromSet(SetOf(c.set));
    EXPECT_EQ(Of(o), c.slots);
  }
}

// Reading and writing must undo each other exactly, or confirming an unchanged dialog would alter
// the stored parameter.
TEST(VatOrder, TheStoredTextReadsBackByteForByte) {
  const std::string stored = "23\r\n8\r\n5\r\n0\r\n-1\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999";
  TRGStawkiKolejne o;
  o.FromText(stored);
  EXPECT_EQ(o.ToText(), stored);
  TRGStawkiKolejne p;
  p.FromText(o.ToText());
  EXPECT_EQ(Of(p), Of(o));
}

// ---- the operation object's services ----

// An operation object of a register with fewer VAT slots than the order has rows.
class SixSlots : public ScriptedAction {
 public:
  using ScriptedAction::ScriptedAction;
  // Slots from this count on are emptied when the order is loaded.
  int LiczbaStawekVat() override { return 6; }
};

struct VatServices : ActionFixture<TRGActionBase> {
  static constexpr const char* kKey = "RG_NorvadoSM_PosortowaneStawkiVat";
  // Hides the fixture's own Make so that a test gets the scripted action by default but sees it as
  // the base class. leaveOut lists the codes of callbacks the host shall not have.
  template <class A = ScriptedAction>
  TRGActionBase& Make(const std::vector<int>& leaveOut = {}) {
    return ActionFixture::Make<A>(leaveOut);
  }
  // Counts the reads of this one key; reads of other parameters do not disturb it.
  int OwnParamReads() const {
    int n = 0;
    for (const std::string& r : host.paramReads) n += r == kKey ? 1 : 0;
    return n;
  }
};

TEST_F(VatServices, NothingStoredProposesTheHostRatesLastFirst) {
  host.vatRates = {0, 5, 8, 23, -1};
  TRGActionBase& a = Make();
  TRGStawkiKolejne& o = a.KolejnoscStawek();
  EXPECT_EQ(Of(o), (Slots{-1, 23, 8, 5, 0, E, E, E, E, E}));
  // The second call returns the same object, and the host was asked for the parameter just once,
  // so the order is loaded on first use and then kept.
  EXPECT_EQ(&a.KolejnoscStawek(), &o);
  EXPECT_EQ(OwnParamReads(), 1);
  EXPECT_EQ(host.vatCalls, 6);  // five rates and the "no more"
}

// None of the stored rates is among the host's 0 and 5, yet they are loaded as they stand.
// Matching against the host's rates happens in the dialog, not here.
TEST_F(VatServices, AStoredOrderIsLoadedWithoutAskingForTheRates) {
  host.vatRates = {0, 5};
  host.params[kKey] = "8\r\n23\r\n-1";
  TRGActionBase& a = Make();
  EXPECT_EQ(Of(a.KolejnoscStawek()), (Slots{8, 23, -1, E, E, E, E, E, E, E}));
  EXPECT_EQ(host.vatCalls, 0);
}

// Such a text would otherwise be read as ten empty slots and hide the proposal.
TEST_F(VatServices, BlanksAndLineBreaksCountAsNothingStored) {
  host.vatRates = {5, 8};
  host.params[kKey] = " \r\n\t\r\n  ";
  TRGActionBase& a = Make();
  EXPECT_EQ(Of(a.KolejnoscStawek()), (Slots{8, 5, E, E, E, E, E, E, E, E}));
}

TEST_F(VatServices, NoRateCallbackAndNothingStoredLeavesEverySlotEmpty) {
  // Leaves out the rate callback, code 15; the result is an empty order, not an error.
  TRGActionBase& a = Make({15});
  EXPECT_EQ(a.KolejnoscStawek().ToText(), kEmptyText);
}

TEST_F(VatServices, SlotsBeyondTheRegistersCountAreEmptied) {
  host.params[kKey] = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10";
  TRGActionBase& a = Make<SixSlots>();
  EXPECT_EQ(Of(a.KolejnoscStawek()), (Slots{1, 2, 3, 4, 5, 6, E, E, E, E}));
}

TEST_F(VatServices, TheStoredOrderIsStoredAgainByteForByte) {
  const std::string stored = "23\r\n8\r\n-999\r\n5\r\n0\r\n-1\r\n-999\r\n-999\r\n-999\r\n-999";
  host.params[kKey] = stored;
  TRGActionBase& a = Make();
  // Saving without having read the order first makes the action load it, so the stored text comes
  // back instead of ten empty lines.
  a.ZapiszKolejnoscStawek();
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, kKey);
  EXPECT_EQ(host.ownParamSaves[0].second, stored);
}

// Each bad line becomes an empty slot in its own place, an eleventh line is dropped, and the line
// ends become CR LF. The last text holds no rate but is not blank either, so it counts as stored
// and no proposal is made.
TEST_F(VatServices, BadStoredTextIsStoredAgainInItsSoundForm) {
  struct Case {
    const char* stored;
    const char* restored;
  } cases[] = {
      {"23\r\nabc\r\n-7\r\n8", "23\r\n-999\r\n-999\r\n8\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999"},
      {"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10"},
      {" 5 \n-1000\n\n0\n", "5\r\n-999\r\n-999\r\n0\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999"},
      {"łó"
       "d\xBC\r\n;;;\r\n\x01",
       kEmptyText},
  };
  for (const Case& c : cases) {
    host.ownParamSaves.clear();
    host.params[kKey] = c.stored;
    // A new action for each case, because one that has loaded its order would not read the changed
    // parameter.
    TRGActionBase& a = Make();
    a.ZapiszKolejnoscStawek();
    ASSERT_EQ(host.ownParamSaves.size(), 1u);
    EXPECT_EQ(host.ownParamSaves[0].second, c.restored) << c.stored;
  }
}

TEST_F(VatServices, ARefusedOrMissingSaveThrowsTheSaveError) {
  const std::string message =
      "Błą"
      "d zapisu wł"
      "asnego parametru 'RG_NorvadoSM_PosortowaneStawkiVat' do bazy danych";
  // The host answers 0 to the save, which means refused: the attempt is recorded, but the
  // parameter stays unset.
  host.saveAnswers[21] = 0;
  TRGActionBase& a = Make();
  try {
    a.ZapiszKolejnoscStawek();
    // Notes the failure and goes on, so the checks of the host's records below still run.
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.params.count(kKey), 0u);

  TRGActionBase& b = Make();
  // Without the callback the message is the same, so a caller cannot tell a refusal from a missing
  // callback by it.
  host.Unregister(21);
  try {
    b.ZapiszKolejnoscStawek();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

}  // namespace
