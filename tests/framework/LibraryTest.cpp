/*
 * Checks three services of the library object that need no running host: filing callbacks in a
 * slot table by numeric code, comparing and prefixing parameter names, and turning down a session
 * type it does not serve.
 */
#include <gtest/gtest.h>

#include "framework/Rglib.h"
#include "support/Scripted.h"

namespace {

TEST(Library, CallbacksAreStoredInTheHostSlotOrder) {
  ScriptedLibrary lib(1);
  // Only the addresses serve, as distinct pointers; nothing is ever called through them.
  int marker[21];
  for (int i = 0; i < 21; ++i) lib.RejestrujCallback(&marker[i], RGHostCallbacks::kCodes[i]);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(lib.Callbacks.slots[i], &marker[i]) << i;
  EXPECT_EQ(RGHostCallbacks::SlotOf(32), 7);
  EXPECT_EQ(RGHostCallbacks::SlotOf(16), 8);
  // Unknown codes change nothing; a null pointer clears the slot; a later one replaces it.
  for (int code : {7, 26, 40, 0, -5}) lib.RejestrujCallback(&marker[0], code);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(lib.Callbacks.slots[i], &marker[i]) << i;
  lib.RejestrujCallback(nullptr, 12);
  EXPECT_EQ(lib.Callbacks.Get(12), nullptr);
  lib.RejestrujCallback(&marker[5], 6);
  EXPECT_EQ(lib.Callbacks.Get(6), &marker[5]);
  EXPECT_EQ(lib.Callbacks.Get(99), nullptr);
}

TEST(Library, ParameterNamesCompareTrimmedAndWithoutCase) {
  struct Case {
    const char *a, *b;
    bool same;
  } cases[] = {{"NorvadoSMWersja", " norvadosmwersja ", true}, {"", "", false},   {"  ", "", false},
               {"a", "b", false},   {"łód\xBC", "ŁÓD\xBC", true}, {nullptr, "", false},
               {"x", nullptr, false}};
  // An empty, blank or null name matches nothing, not even another empty one, so a missing name
  // cannot pass for a known parameter.
  for (const Case& c : cases) EXPECT_EQ(TRGLibrary::TaSamaNazwaParametru(c.a, c.b), c.same);
  EXPECT_EQ(TRGLibrary::NazwaWlasnegoParametru(" PosortowaneStawkiVat "), "RG_NorvadoSM_PosortowaneStawkiVat");
}

TEST(Library, OnlySessionZeroIsServed) {
  ScriptedLibrary lib(1);
  EXPECT_NO_THROW(lib.SprawdzTypSesji(0, "x"));
  try {
    lib.SprawdzTypSesji(2, "x");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Niezgodny typ sesji w sterowniku");
  }
  // The qualified call runs the base class's version, whatever the derived class overrides, and it
  // accepts a null action.
  EXPECT_EQ(lib.TRGLibrary::PokazOkno(nullptr, 0, true, 0, 0), 0);
}

}  // namespace
