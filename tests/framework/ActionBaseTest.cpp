// The host services of the operation object: identity, parameters, own parameters, saves,
// progress lines and error reports, the exchange-directory check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/Rgparwsp.h"
#include "host/TestHost.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"
#include "support/ActionFixture.h"
#include "support/Scripted.h"
#include "support/TempDir.h"

namespace {

// Runs the operation object's base services against TestHost, which plays the host's callbacks and
// records what reaches it. A test sets the host's answers first, since the object reads its
// identity while it is being made, then calls Make() and compares return values and records. Codes
// passed to Make name callbacks the host does not offer, which is how the fallback paths are
// reached. CallLines() writes a line call as A for append or R for replace, then the kind and the
// text, so "R2 druga" is a replacement of kind 2. The exchange-directory tests at the end work on
// real files in the temporary directory.
struct ActionBase : ActionFixture<> {
  std::vector<std::string> Texts() const {
    return host.CallLines();
  }
};

// Both texts are longer than the driver keeps: 400 characters of directory are cut to 260 before
// the separator is added, and 310 of text to 300. The single callback call shows that the later
// field reads use stored values.
TEST_F(ActionBase, IdentityComesFromTheHostOnce) {
  host.number = 12;
  host.directory = std::string(400, 'd');
  host.text1 = std::string(310, 't');
  ScriptedAction& a = Make();
  EXPECT_EQ(host.registerInfoCalls, 1);
  EXPECT_EQ(a.IdKasy, host.regId);
  EXPECT_EQ(a.InfoKasy, 7);
  EXPECT_EQ(a.NumerKasy, 12);
  EXPECT_EQ(a.KatalogKasy, std::string(260, 'd') + "\\");
  EXPECT_EQ(a.TekstKasy1, std::string(300, 't'));
  EXPECT_EQ(host.badContextCalls, 0);
}

// Host-side names are the directory followed by the name: one given without its closing separator
// gets one, so "C:\host" does not put "C:\hostkasa.imp" beside the folder.
TEST_F(ActionBase, TheHostsDirectoryEndsWithASeparator) {
  // A forward slash counts as a separator too, so "C:/host/" stays as it is. An empty directory
  // stays empty, since a lone separator would turn relative names into names at the root.
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\host", "C:\\host\\"}, {"C:\\host\\", "C:\\host\\"}, {"C:/host/", "C:/host/"},
      {"\\\\srv\\kasy", "\\\\srv\\kasy\\"}, {"", ""}};
  for (const auto& [given, kept] : cases) {
    host.directory = given;
    // A new object is made for each case, because the directory is taken over at creation.
    EXPECT_EQ(Make().KatalogKasy, kept) << given;
  }
}

// Without callback 11 the object can still be made. InfoKasy is then -1, which sets it apart from
// the 0 used for the register number.
TEST_F(ActionBase, NoRegisterInfoGivesTheDefaults) {
  ScriptedAction& a = Make({11});
  EXPECT_EQ(a.InfoKasy, -1);
  EXPECT_EQ(a.NumerKasy, 0);
  EXPECT_EQ(a.KatalogKasy, "");
  EXPECT_EQ(a.TekstKasy1, "");
}

// The name is trimmed before the host is asked, as the recorded "Tekst" shows, but the value comes
// back with its blanks. The integer read accepts blanks around the digits and gives 0 both for
// letters and for a parameter that does not exist.
TEST_F(ActionBase, ParametersAreReadByTrimmedName) {
  host.params["NorvadoSMTimeout"] = " 45 ";
  host.params["Tekst"] = "  z blankami ";
  host.params["Litery"] = "abc";
  ScriptedAction& a = Make();
  EXPECT_EQ(a.CzytajParametr("  Tekst "), "  z blankami ");
  EXPECT_EQ(a.CzytajParametrStr("Tekst"), "  z blankami ");
  EXPECT_EQ(a.CzytajParametrInt("NorvadoSMTimeout"), 45);
  EXPECT_EQ(a.CzytajParametrInt("Litery"), 0);
  EXPECT_EQ(a.CzytajParametrInt("Brak"), 0);
  EXPECT_EQ(host.paramReads.front(), "Tekst");
}

// The host repeats the ten digits over the whole buffer and leaves no terminator. The read must
// stop at 300 characters by itself; 290 is a multiple of ten, so the last ten start again at 0.
TEST_F(ActionBase, AParameterFillingTheWholeBufferIsCutTo300) {
  host.rawParamValue = "0123456789";
  ScriptedAction& a = Make();
  std::string v = a.CzytajParametr("X");
  ASSERT_EQ(v.size(), 300u);
  EXPECT_EQ(v.substr(290), "0123456789");
}

// The read in pieces rests on the same callback, so it yields an empty text as well and does not
// fail.
TEST_F(ActionBase, NoParameterCallbackReadsEmpty) {
  ScriptedAction& a = Make({6});
  EXPECT_EQ(a.CzytajParametr("NorvadoSMPath"), "");
  EXPECT_EQ(a.CzytajWlasnyParametrCzesci("NorvadoSMJednostki", 6), "");
}

// The name is trimmed and prefixed with the driver's key, while the value is stored unchanged,
// line breaks and outer blanks included.
TEST_F(ActionBase, OwnParametersUseTheDriverKeyAndSixPieces) {
  ScriptedAction& a = Make();
  a.ZapiszWlasnyParametr(" PosortowaneStawkiVat ", " 23\r\n8 ");
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, "RG_NorvadoSM_PosortowaneStawkiVat");
  EXPECT_EQ(host.ownParamSaves[0].second, " 23\r\n8 ");
  EXPECT_EQ(a.CzytajWlasnyParametr("PosortowaneStawkiVat"), " 23\r\n8 ");

  // A piece holds 250 characters, so 600 become 250, 250 and 100. All six are written even when
  // empty; otherwise a shorter value would be read back with the tail of an earlier, longer one.
  // Six pieces hold 1500, and the last 100 of 1600 are dropped.
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  } cases[] = {{600, {250, 250, 100, 0, 0, 0}}, {1500, {250, 250, 250, 250, 250, 250}},
               {1600, {250, 250, 250, 250, 250, 250}}, {0, {0, 0, 0, 0, 0, 0}}};
  for (const Case& c : cases) {
    host.ownParamSaves.clear();
    std::string value;
    // A period of 23 does not divide 250, so the six pieces start with different letters (A, U, R,
    // O, L, I) and swapped pieces would show in the comparison.
    for (size_t i = 0; i < c.length; ++i) value += static_cast<char>('A' + i % 23);
    a.ZapiszWlasnyParametrCzesci("NorvadoSMAsortymenty", value, 6);
    ASSERT_EQ(host.ownParamSaves.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(host.ownParamSaves[i].first, "RG_NorvadoSM_NorvadoSMAsortymenty" + std::to_string(i + 1));
      EXPECT_EQ(host.ownParamSaves[i].second.size(), c.pieces[i]) << c.length << " piece " << i;
    }
    EXPECT_EQ(a.CzytajWlasnyParametrCzesci("NorvadoSMAsortymenty", 6), value.substr(0, 1500));
  }
}

// The host refuses the first piece. One recorded save shows that the others were not tried, and
// the message carries the full key with its piece number.
TEST_F(ActionBase, AFailedPieceStopsTheStore) {
  ScriptedAction& a = Make();
  host.saveAnswers[21] = 0;
  try {
    a.ZapiszWlasnyParametrCzesci("NorvadoSMJednostki", "1=kg", 6);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Błąd zapisu własnego parametru 'RG_NorvadoSM_NorvadoSMJednostki1' do bazy danych");
  }
  EXPECT_EQ(host.ownParamSaves.size(), 1u);
}

// Each save is tried three times: accepted, refused and with its callback missing. The third
// attempt never reaches the host, which is why each code is recorded twice.
TEST_F(ActionBase, SavesThrowWhenTheHostRefusesOrIsMissing) {
  struct Case {
    int code;
    void (TRGActionBase::*save)();
    const char* message;
  } cases[] = {
      {16, &TRGActionBase::ZapiszWynikEksportuDoBazy, "Błąd zapisu wyniku eksportu do bazy danych"},
      {17, &TRGActionBase::ZapiszImportSprzedazyDoBazy, "Błąd zapisu importu sprzedaży do bazy danych"},
      {18, &TRGActionBase::ZapiszParagonDoBazy, "Błąd zapisu pojedynczego paragonu do bazy danych"},
  };
  ScriptedAction& a = Make();
  for (const Case& c : cases) {
    EXPECT_NO_THROW((a.*c.save)());
    host.saveAnswers[c.code] = 0;
    try {
      (a.*c.save)();
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first
      // one.
      ADD_FAILURE() << c.code;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The refusal is removed before the callback is, so the exception that follows can come only
    // from the missing callback.
    host.saveAnswers.erase(c.code);
    host.Unregister(c.code);
    EXPECT_THROW((a.*c.save)(), Exception);
  }
  EXPECT_EQ(host.saves, (std::vector<int>{16, 16, 17, 17, 18, 18}));
}

// Unlike progress lines, a question keeps its blanks. With no callback to ask, the answer is -1.
TEST_F(ActionBase, QuestionsGoToTheHostUntrimmed) {
  ScriptedAction& a = Make();
  host.askAnswers = {6};
  EXPECT_EQ(a.ZapytajUzytkownika(" Czy? ", 4), 6);
  EXPECT_EQ(host.questions, (std::vector<std::pair<std::string, int>>{{" Czy? ", 4}}));
  host.Unregister(25);
  EXPECT_EQ(a.ZapytajUzytkownika("Czy?", 4), -1);
}

// The host lets two checks pass and cancels at the third. Both methods draw on the same count, so
// each asks the host again.
TEST_F(ActionBase, CancelChecksAskTheHost) {
  ScriptedAction& a = Make();
  host.cancelAfter = 2;
  EXPECT_FALSE(a.CzyPrzerwano());
  EXPECT_NO_THROW(a.PrzerwijJesliAnulowano());
  EXPECT_THROW(a.PrzerwijJesliAnulowano(), EAbort);
}

// Starting progress appends a line, and later changes replace it. The status follows 0x01, and the
// state picks the kind: 2 for ptBlad, 1 for ptOstrzezenie, 0 for the others here.
TEST_F(ActionBase, ProgressLines) {
  ScriptedAction& a = Make();
  a.RozpocznijPostep("Wysyłanie", ptProcent, 200);
  a.UstawPostep(50);
  // Repeating a position or a state sends nothing, so the record holds one line for the two calls.
  a.UstawPostep(50);
  a.UstawPostep(200);
  a.UstawStanPostepu(ptGotowe);
  a.UstawStanPostepu(ptGotowe);
  // Each line of the text becomes a line of its own, and only the last one carries the counter and
  // is replaced afterwards.
  a.RozpocznijPostep("pierwsza\r\ndruga\n", ptLicznik, 0);
  a.UstawPostep(3);
  a.UstawStanPostepu(ptBlad);
  // With a total of 0 there is nothing to divide by: the start shows 0 % and position 1 shows 100
  // %.
  a.RozpocznijPostep("zero", ptProcent, 0);
  a.UstawPostep(1);
  a.UstawStanPostepu(ptOstrzezenie);
  // Going back to counting shows the stored position, here 1, although the warning line before it
  // had no number.
  a.UstawStanPostepu(ptLicznik);
  a.UstawStanPostepu(ptLinia);
  a.RozpocznijPostep("", ptGotowe, 5);
  a.RozpocznijPostep(" \r\n\r\nb", 7, 5);
  // The literals are split after \x01 because a hex escape takes in every hex digit that follows;
  // "\x010" would be one character.
  std::vector<std::string> expected = {
      "A0 Wysyłanie:\x01" "0 %",
      "R0 Wysyłanie:\x01" "25 %",
      "R0 Wysyłanie:\x01" "100 %",
      "R0 Wysyłanie\x01OK",
      "A0 pierwsza",
      "A0 druga:\x01" "0",
      "R0 druga:\x01" "3",
      "R2 druga",
      "A0 zero:\x01" "0 %",
      "R0 zero:\x01" "100 %",
      "R1 zero",
      "R0 zero:\x01" "1",
      "R0 zero",
      "A0 ",
      "A0 ",
      "A0 b",
  };
  EXPECT_EQ(Texts(), expected);
  // The object keeps just the last line of a text, and stores a mode unchanged.
  EXPECT_EQ(a.PostepTekst, "b");
  EXPECT_EQ(a.PostepTryb, 7);
}

// In these modes the start gives one line, and a new position changes the field without telling
// the host.
TEST_F(ActionBase, PositionsOutsideCountingModesAreOnlyStored) {
  ScriptedAction& a = Make();
  for (int mode : {ptGotowe, ptBlad, ptOstrzezenie, ptLinia}) {
    host.ClearRecords();
    a.RozpocznijPostep("x", mode, 10);
    a.UstawPostep(4);
    EXPECT_EQ(host.lines.size(), 1u) << mode;
    EXPECT_EQ(a.PostepPozycja, 4);
  }
}

// 1000000000 times 100 does not fit in 32 bits, so the percentage must be worked out in a wider
// type to come to 50.
TEST_F(ActionBase, LargePositionsDoNotOverflowThePercentage) {
  ScriptedAction& a = Make();
  a.RozpocznijPostep("x", ptProcent, 2000000000);
  a.UstawPostep(1000000000);
  EXPECT_EQ(host.lines.back().text, "x:\x01" "50 %");
}

// With neither line callback present, the object still remembers its last line as given. Asking
// with true cuts it at 0x01, and replacing it returns the text it had before.
TEST_F(ActionBase, LastLineIsKeptUntrimmedAndCutAtTheStatus) {
  ScriptedAction& a = Make({12, 13});
  a.DodajKomunikat(0, "  tekst\x01OK ");
  EXPECT_EQ(a.OstatniKomunikat(false), "  tekst\x01OK ");
  EXPECT_EQ(a.OstatniKomunikat(true), "  tekst");
  EXPECT_EQ(a.ZmienOstatniKomunikat(1, "bez statusu"), "  tekst\x01OK ");
  EXPECT_EQ(a.OstatniKomunikat(true), "bez statusu");
  EXPECT_TRUE(host.lines.empty());
}

// Trimming covers line breaks, tabs and other control characters, so a leading 0x01 is removed as
// well. The byte 0xBC inside the word passes through unchanged.
TEST_F(ActionBase, LinesReachTheHostTrimmed) {
  ScriptedAction& a = Make();
  a.DodajKomunikat(1, "\r\n  łód\xBC  \t");
  a.ZmienOstatniKomunikat(2, " \x01" "a ");
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A1 łód\xBC", "R2 a"}));
}

// Two rates take three calls, the last being the one answered with no more. Later requests return
// the same set and leave the host alone.
TEST_F(ActionBase, VatRatesAreReadOnceUntilTheHostSaysNoMore) {
  host.vatRates = {23, 8};
  ScriptedAction& a = Make();
  EXPECT_EQ(a.ZbiorStawek().GetValues(), (std::vector<int>{23, 8}));
  EXPECT_EQ(&a.ZbiorStawek(), &a.ZbiorStawek());
  EXPECT_EQ(host.vatCalls, 3);
}

// This host never says no more, so the set's capacity of 100 is what ends the reading.
TEST_F(ActionBase, VatRatesStopAtTheSetCapacity) {
  host.vatNeverEnds = true;
  ScriptedAction& a = Make();
  EXPECT_EQ(a.ZbiorStawek().GetCount(), 100);
  EXPECT_EQ(host.vatCalls, 100);
}

TEST_F(ActionBase, AHostWithoutRatesGivesAnEmptySet) {
  host.vatRates = {};
  ScriptedAction& a = Make();
  EXPECT_EQ(a.ZbiorStawek().GetCount(), 0);
  EXPECT_EQ(host.vatCalls, 1);
}

// The order of rates is built without the callback too, and is just as empty.
TEST_F(ActionBase, NoVatCallbackGivesAnEmptySet) {
  ScriptedAction& a = Make({15});
  EXPECT_EQ(a.ZbiorStawek().GetCount(), 0);
  EXPECT_EQ(a.KolejnoscStawek().Count(), 0);
}

TEST_F(ActionBase, DeviceProperties) {
  ScriptedAction& a = Make();
  for (auto [id, expected] : std::vector<std::pair<int, std::string>>{{1101, "0"}, {1103, "0"}, {1102, ""}, {0, ""}}) {
    std::string t = "stare";
    // The qualified name calls the base version directly, even where ScriptedAction overrides it.
    // The old text shows that an unknown id clears the output.
    a.TRGActionBase::WlasciwosciUrzadzenia(id, t);
    EXPECT_EQ(t, expected) << id;
  }
  EXPECT_EQ(a.LiczbaStawekVat(), 10);
  int x = 5;
  // The base answers no and leaves the values behind the pointers as they were.
  EXPECT_FALSE(a.JakSzukacParagonu(&x, &x, &x));
  EXPECT_EQ(x, 5);
}

struct ExchangeDirectory : ActionBase {};

// The directory is tested by making and deleting a probe file, so it must be empty again
// afterwards.
TEST_F(ExchangeDirectory, AWritableDirectoryLeavesNoTrace) {
  host.params["Dir"] = tmp.Win();
  ScriptedAction& a = Make();
  EXPECT_EQ(a.KatalogWymiany("Dir"), tmp.Win());
  EXPECT_TRUE(host.lines.empty());
  EXPECT_TRUE(tmp.Files().empty());
}

// The path is returned as the parameter gave it, closing separator included. The host is told
// before the folders are created.
TEST_F(ExchangeDirectory, AMissingDirectoryIsCreatedWithItsParents) {
  std::string dir = tmp.Win() + "\\a\\b\\";
  host.params["Dir"] = dir;
  ScriptedAction& a = Make();
  EXPECT_EQ(a.KatalogWymiany("Dir"), dir);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A0 Katalog \"" + dir + "\" nie istnieje, próba utworzenia"}));
  EXPECT_TRUE(platform::DirectoryExists(dir));
  EXPECT_TRUE(tmp.Files("a\\b").empty());
}

TEST_F(ExchangeDirectory, ADirectoryThatCannotBeMadeFails) {
  tmp.Write("plik", "x");
  // Two ways to fail: a folder beneath an ordinary file, and an empty path. Both announce the
  // attempt first and then throw the same message.
  for (std::string dir : {tmp.Win() + "\\plik\\pod", std::string()}) {
    host.ClearRecords();
    host.params["Dir"] = dir;
    ScriptedAction& a = Make();
    try {
      a.KatalogWymiany("Dir");
      FAIL() << dir;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Próba utworzenia katalogu zakończona błędem");
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"A0 Katalog \"" + dir + "\" nie istnieje, próba utworzenia"}));
  }
}

// The probe must not take over a name already in use: the user's file keeps its contents and is
// not deleted.
TEST_F(ExchangeDirectory, AUserFileNamedTestIsLeftAlone) {
  tmp.Write("test", "moje dane");
  host.params["Dir"] = tmp.Win() + "\\";
  ScriptedAction& a = Make();
  EXPECT_EQ(a.KatalogWymiany("Dir"), tmp.Win() + "\\");
  EXPECT_EQ(tmp.Read("test"), "moje dane");
  EXPECT_EQ(tmp.Files(), std::vector<std::string>{"test"});
}

// A directory that lets the probe be made but not deleted fails at once, naming the directory.
TEST_F(ExchangeDirectory, AProbeThatCannotBeDeletedFails) {
  // The fault hook is global, so the constructor installs it and the destructor puts the previous
  // one back, also when a failed check leaves the test early. Only deletions fail; creating the
  // probe still works.
  struct NoDelete : platform::FileFaults {
    NoDelete() : previous(platform::SetFileFaults(this)) {}
    ~NoDelete() override { platform::SetFileFaults(previous); }
    bool Fails(platform::FileStep step, const std::string&) override { return step == platform::FileStep::Delete; }
    platform::FileFaults* previous;
  } faults;
  host.params["Dir"] = tmp.Win();
  ScriptedAction& a = Make();
  try {
    a.KatalogWymiany("Dir");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Sklepix nie ma uprawnień do usuwania plików w katalogu \"" + tmp.Win() +
                               "\", nadaj uprawnienia aby kontynuować");
  }
}

}  // namespace
