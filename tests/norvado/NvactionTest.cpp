// The Norvado operation object: settings, maps, names, the answers to the host's questions and
// the moving of values stored under their old keys.
#include <gtest/gtest.h>

#include <functional>

#include "framework/Fstavat.h"
#include "framework/Rgparwsp.h"
#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "support/FakeClock.h"
#include "support/TempDir.h"
#include "ui/Modal.h"

namespace {

// Each test gets its own directory and a host registered as number 3, which is why the register
// directory is SP03 unless a test changes the number.
struct Norvado : ::testing::Test {
  FakeClock clock;
  TempDir tmp;
  TestHost host;
  void SetUp() override {
    host.params["NorvadoSMPath"] = tmp.Win();
    host.number = 3;
    host.Register();
  }
  // Builds the operation object directly, so a test can call single steps and look at the fields
  // they fill without running a whole operation.
  std::unique_ptr<RGNorvadoAction> Make() {
    return std::make_unique<RGNorvadoAction>(static_cast<TRGLibrary*>(host.Library()), host.regId);
  }
  // Writes the order as it is stored: ten lines with CRLF between them and none at the end,
  // missing places filled with -999. {23, 8} gives 23, 8 and eight times -999; values past the
  // tenth are ignored.
  void StoreOrder(const std::vector<int>& slots) {
    std::string text;
    for (int i = 0; i < 10; ++i) {
      if (i) text += "\r\n";
      text += std::to_string(i < static_cast<int>(slots.size()) ? slots[i] : -999);
    }
    host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = text;
  }
};

// Slot 4 belongs to the exempt rate -1, which is listed last wherever it stands in the order.
// Positions 0 to 3 keep their number, positions 4 and 5 move up by one, and position 6 gets no
// slot. So in the second case 7 at position 4 gets slot 5, 3 gets slot 6 and 22 is left out. A
// -999 uses up its position without making an entry: in the third case 8 at position 2 has slot 2.
TEST_F(Norvado, VatMapFollowsTheOrderOnTheRegisterSlots) {
  struct Case {
    std::vector<int> order;
    std::vector<std::string> map;
  } cases[] = {
      {{23, 8, 5, 0, -1}, {"23=0", "8=1", "5=2", "0=3", "-1=4"}},
      {{23, 8, 5, 0, 7, 3, 22}, {"23=0", "8=1", "5=2", "0=3", "7=5", "3=6", "-1=4"}},
      {{23, -999, 8, -1, 5, 0, 7}, {"23=0", "8=2", "5=5", "0=6", "-1=4"}},
      {{}, {"-1=4"}},
      {{23, 23}, {"23=0", "23=1", "-1=4"}},
  };
  for (const Case& c : cases) {
    StoreOrder(c.order);
    auto a = Make();
    a->UstawMapeStawek();
    EXPECT_EQ(a->MapaStawek, c.map);
  }
  auto a = Make();
  // The order is stored after the object was made and still counts, because it is read by
  // UstawMapeStawek and not on construction.
  StoreOrder({23, 8, 5, 0, 7, 3, 22});
  a->UstawMapeStawek();
  // 99 is the answer for a rate that has no slot; 22 stood at position 6.
  EXPECT_EQ(a->SlotStawki(22), 99);
  EXPECT_EQ(a->SlotStawki(7), 5);
  EXPECT_EQ(a->SlotStawki(-1), 4);
  StoreOrder({23, 23});
  auto b = Make();
  b->UstawMapeStawek();
  EXPECT_EQ(b->SlotStawki(23), 0);  // the first line wins
}

// Here the order parameter is not set at all, unlike the empty case above, which stores ten lines
// of -999. The result is the same.
TEST_F(Norvado, WithoutStoredOrderOrHostRatesOnlyTheExemptRateHasASlot) {
  host.Unregister(15);
  auto a = Make();
  a->UstawMapeStawek();
  EXPECT_EQ(a->MapaStawek, std::vector<std::string>{"-1=4"});
  EXPECT_EQ(a->SlotStawki(23), 99);
}

// A malformed line goes alone, with a warning line per kind of fault naming the parameter; the
// rest of the map keeps its numbers.
TEST_F(Norvado, GroupAndUnitMapsAreTestedWhenRead) {
  using V = std::vector<std::string>;
  // The three texts say that one map line was skipped: for having no "=", for having no number
  // after it, and for repeating a number before it.
  const std::string bezRownasie = "pominięto 1 wiersz(y) mapy bez \"=\"";
  const std::string bezNumeru = "pominięto 1 wiersz(y) mapy bez numeru po \"=\"";
  const std::string powtorzony = "pominięto 1 wiersz(y) mapy z powtórzonym numerem przed \"=\"";
  // A value must be plain digits within range, so a sign, a space or 4294967296 (2 to the power
  // 32) drops the line. A key may be negative and keeps its spelling, as 007 does. The first good
  // line for a key wins, and a dropped line does not claim its key: "1=x" followed by "1=0" keeps
  // "1=0". Warnings come in a fixed order of kinds, not of lines: in the last case x=3 is the last
  // line but its warning is second.
  struct Case {
    std::string stored;
    V map;
    V warnings;  // after "Parametr <key>: "
  } cases[] = {
      {"1=0\r\n2=17", {"1=0", "2=17"}, {}},
      {"", {}, {}},
      {"1=0\r\n2=x\r\n3=2", {"1=0", "3=2"}, {bezNumeru}},
      {"1=0\r\n2=-3\r\n3=2", {"1=0", "3=2"}, {bezNumeru}},
      {"1=0\r\n2=+5", {"1=0"}, {bezNumeru}},
      {"1=0\r\n2= 5", {"1=0"}, {bezNumeru}},
      {"1=0\r\n2=4294967296", {"1=0"}, {bezNumeru}},
      {"1=\r\n2=1", {"2=1"}, {bezNumeru}},
      {"1=0\r\nbez\r\n2=1", {"1=0", "2=1"}, {bezRownasie}},
      {"1=0\r\n\r\n2=1\r\n", {"1=0", "2=1"}, {}},  // a blank line holds nothing to lose
      {"1=0\r\n1=x", {"1=0"}, {bezNumeru}},
      {"1=x\r\n1=0", {"1=0"}, {bezNumeru}},
      {"1=5\r\n2=0\r\n1=3", {"1=5", "2=0"}, {powtorzony}},
      {"-7=1\r\n007=2", {"-7=1", "007=2"}, {}},
      {"1=0\r\nbez\r\n1=1\r\n1=2\r\n2=z\r\nx=3",
       {"1=0"},
       {bezRownasie, "pominięto 1 wiersz(y) mapy bez numeru przed \"=\"", bezNumeru,
        "pominięto 2 wiersz(y) mapy z powtórzonym numerem przed \"=\""}},
  };
  tmp.Write("SP03", "");
  for (const Case& c : cases) {
    // The map is stored in numbered pieces and these cases fit in the first; the warnings name the
    // key without the piece number.
    host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"] = c.stored;
    host.params["RG_NorvadoSM_NorvadoSMJednostki1"] = c.stored;
    // The host is shared by all cases, so the warnings of the case before must go.
    host.ClearRecords();
    auto a = Make();
    EXPECT_THROW(a->Przygotuj(), Exception);  // SP03 is a file: the maps are read before that
    EXPECT_EQ(a->MapaGrup, c.map) << c.stored;
    EXPECT_EQ(a->MapaJednostek, c.map) << c.stored;
    std::vector<std::string> expected;
    // The group map is read before the unit map, so its warnings are expected first.
    for (const char* name : {"NorvadoSMAsortymenty", "NorvadoSMJednostki"})
      for (const std::string& w : c.warnings)
        expected.push_back("1 Parametr RG_NorvadoSM_" + std::string(name) + ": " + w);
    std::vector<std::string> warnings;
    for (const HostLine& l : host.lines)
      if (l.kind == 1) warnings.push_back("1 " + l.text);
    EXPECT_EQ(warnings, expected) << c.stored;
  }
}

// A key that is no number is dropped with a warning naming the stored map; the rest stays.
TEST_F(Norvado, AMapLineWithoutANumberForItsKeyIsDroppedWithAWarning) {
  tmp.Write("SP03", "");
  // Both "abc=3" and "=4" lack a number before "=", so they are counted together in one warning.
  host.params["RG_NorvadoSM_NorvadoSMAsortymenty1"] = "1=0\r\nabc=3\r\n=4\r\n2=1";
  auto a = Make();
  EXPECT_THROW(a->Przygotuj(), Exception);
  EXPECT_EQ(a->MapaGrup, (std::vector<std::string>{"1=0", "2=1"}));
  ASSERT_FALSE(host.lines.empty());
  EXPECT_EQ(host.lines[0].kind, 1);
  EXPECT_EQ(host.lines[0].text, "Parametr RG_NorvadoSM_NorvadoSMAsortymenty: pominięto 2 wiersz(y) mapy bez numeru przed \"=\"");
}

TEST_F(Norvado, APieceBoundaryInsideALineIsJoined) {
  std::string value;
  for (int i = 0; i < 60; ++i) value += std::to_string(1000 + i) + "=" + std::to_string(i) + "\r\n";
  ASSERT_GT(value.size(), 500u);
  // All six pieces are set, the last three empty; the test of the offset also keeps substr from
  // throwing past the end.
  for (size_t i = 0; i < 6; ++i)
    host.params["RG_NorvadoSM_NorvadoSMAsortymenty" + std::to_string(i + 1)] =
        i * 250 < value.size() ? value.substr(i * 250, 250) : "";
  auto a = Make();
  a->Przygotuj();
  ASSERT_EQ(a->MapaGrup.size(), 60u);
  EXPECT_EQ(a->MapaGrup[59], "1059=59");
}

TEST_F(Norvado, PreparationReadsTheSettingsAndMakesTheRegisterDirectory) {
  host.params["NorvadoIdTow"] = "1";
  host.params["NorvadoSMWersja"] = "1";
  host.params["NorvadoEksportnrDrukKuch"] = "2";
  host.params["NorvadoSMDlugUzuKsk"] = "13";
  auto a = Make();
  // Text left in the buffer must not reach the next file, so Przygotuj has to empty it.
  a->Bufor = "stare";
  a->Przygotuj();
  EXPECT_EQ(a->TrybIdTowaru, 1);
  EXPECT_EQ(a->WersjaKasy, 1);
  EXPECT_TRUE(a->EksportDrukKuchni);
  EXPECT_EQ(a->DlugoscKoduKarty, 13);
  EXPECT_EQ(a->NrKasy, 3);
  EXPECT_EQ(a->KatalogSP, tmp.Win() + "\\SP03\\");
  EXPECT_TRUE(platform::DirectoryExists(a->KatalogSP));
  EXPECT_EQ(a->Bufor, "");
  // A path that already ends in a backslash must give the same directory, without a doubled
  // separator.
  host.params["NorvadoSMPath"] = tmp.Win() + "\\";
  auto b = Make();
  b->Przygotuj();
  EXPECT_EQ(b->KatalogSP, tmp.Win() + "\\SP03\\");
}

// Receipt numbers are padded to five digits and longer ones are not cut: 42 gives tr00042 and
// 123456 gives tr123456. KatalogKasy is put before the file name as it stands, with no separator
// added, so D:\K01 gives D:\K01kasa.imp.
TEST_F(Norvado, NamesOfTheExchangeFiles) {
  auto a = Make();
  a->KatalogSP = "C:\\Norv_bo\\SP03\\";
  a->KatalogKasy = "D:\\K01";
  struct Case {
    std::string name, expected;
  } cases[] = {
      {a->PlikZlecenia(5, false), "C:\\Norv_bo\\SP03\\request5.txt"},
      {a->PlikZlecenia(0, true), "C:\\Norv_bo\\SP03\\request0.tmp"},
      {a->PlikPaym2(true, true), "C:\\Norv_bo\\SP03\\_paym2.tmp"},
      {a->PlikPaym2(false, false), "C:\\Norv_bo\\SP03\\paym2.txt"},
      {a->PlikParagonu(42), "C:\\Norv_bo\\SP03\\tr00042.txt"},
      {a->PlikParagonu(123456), "C:\\Norv_bo\\SP03\\tr123456.txt"},
      {a->PlikOnline2(), "C:\\Norv_bo\\SP03\\online2"},
      {a->PlikPrivil2(false), "C:\\Norv_bo\\SP03\\privil2.txt"},
      {a->PlikCustomer(true), "C:\\Norv_bo\\SP03\\customer.tmp"},
      {a->PlikTCust(), "C:\\Norv_bo\\SP03\\tcust.tmp"},
      {a->PlikItem2(true), "C:\\Norv_bo\\SP03\\item2.tmp"},
      {a->PlikArchParagonu(), "C:\\Norv_bo\\SP03\\trxxxxx.arc"},
      {a->PlikKasaImp(), "D:\\K01kasa.imp"},
      {a->PlikDatyImportu(), "D:\\K01nv2imptm.dat"},
      {a->PlikArchS(), "D:\\K01arch_s.imp"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.name, c.expected);
  // A per cent sign in a directory is text, never a format.
  a->KatalogSP = "C:\\%s%d%n\\";
  EXPECT_EQ(a->PlikParagonu(7), "C:\\%s%d%n\\tr00007.txt");
}

// The name is the path, one backslash, and SP with the number padded to two digits. A closing
// backslash is not doubled, spaces around the path stay, and a per cent sign is plain text. A
// number of three digits or a negative one is written in full.
TEST_F(Norvado, SharedResourceName) {
  struct Case {
    std::string path;
    int number;
    std::string name;
  } cases[] = {{"C:\\Norv_bo", 3, "C:\\Norv_bo\\SP03"}, {"C:\\Norv_bo\\", 3, "C:\\Norv_bo\\SP03"},
               {"C:\\Norv_bo", 123, "C:\\Norv_bo\\SP123"}, {" C:\\a%d ", -1, " C:\\a%d \\SP-1"}};
  for (const Case& c : cases) {
    host.params["NorvadoSMPath"] = c.path;
    host.number = c.number;
    char buf[SKX_TEXT_SIZE];
    SKXDLLSerKasNazwaZasobuDzielonego(host.Library(), host.regId, buf);
    EXPECT_EQ(std::string(buf), c.name);
  }
  EXPECT_TRUE(tmp.Files().empty());  // nothing is created or checked
}

// With both numbers zero or empty the answer is 0 and the three outputs keep the 77 put there
// beforehand. If either is given the answer is 1, the first output takes the receipt number, which
// may be 0, and the other two become -1.
TEST_F(Norvado, ReceiptSearchAndDeviceProperties) {
  struct Case {
    const char *receipt, *customer;
    int result, a;
  } cases[] = {{"0", "0", 0, 77}, {"", "", 0, 77}, {"0", "5", 1, 0}, {"12", "0", 1, 12}};
  for (const Case& c : cases) {
    host.params["NorvadoSMNrParagonu"] = c.receipt;
    host.params["NorvadoSMNrKlienta"] = c.customer;
    int a = 77, b = 77, cc = 77;
    EXPECT_EQ(SKXDLLSerKasJakSzukacParagonu(host.Library(), host.regId, &a, &b, &cc), c.result);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.result ? -1 : 77);
    EXPECT_EQ(cc, c.result ? -1 : 77);
  }
  struct Property {
    const char* zbiorcze;
    int id;
    const char* text;
  } props[] = {{"1", 1101, "0"}, {"0", 1101, "1"}, {"", 1101, "1"}, {"0", 1103, "1"}, {"0", 1102, ""}};
  // Property 1101 is the reverse of NorvadoSMZbiorcze, with an empty setting counting as 0.
  // Property 1102 gives an empty text.
  for (const Property& p : props) {
    host.params["NorvadoSMZbiorcze"] = p.zbiorcze;
    char buf[SKX_TEXT_SIZE];
    SKXDLLWlasciwosciUrzadzenia(host.Library(), host.regId, buf, p.id);
    EXPECT_STREQ(buf, p.text) << p.id;
  }
}

// The new key is written before the old one is emptied, so a failure between the two saves loses
// no value. The VAT order already has a value under its new key, so it is not moved and the old
// one stays. The move takes place even though the operation itself is then refused.
TEST_F(Norvado, ValuesUnderOldKeysAreMovedOnce) {
  host.params["RG_Norvado_SM_NorvadoSMDataImportu"] = "20261201 1200";
  host.params["RG_Norvado_SM_PosortowaneStawkiVat"] = "23\r\n8";
  host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "5";
  host.Operation(-7);
  EXPECT_EQ(host.ownParamSaves, (std::vector<std::pair<std::string, std::string>>{
                                    {"RG_NorvadoSM_NorvadoSMDataImportu", "20261201 1200"},
                                    {"RG_Norvado_SM_NorvadoSMDataImportu", ""}}));
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[0].text, "Podczas wykonywania operacji 'nasłuch' wystąpił błąd:");
  EXPECT_EQ(host.lines[1].text, "Urządzenie nie obsługuje zleconego typu operacji");
  host.ClearRecords();
  // The import date has nothing left under its old key and the VAT order still has its new value,
  // so nothing is saved.
  host.Operation(-9);
  EXPECT_TRUE(host.ownParamSaves.empty());
}

TEST_F(Norvado, AFailedMoveStopsTheOperationBeforeItsRun) {
  host.params["RG_Norvado_SM_PosortowaneStawkiVat"] = "23";
  // Makes the host refuse the save, so the move of the VAT order fails.
  host.saveAnswers[21] = 0;
  host.Operation(-1);
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[1].text,
            "Błąd zapisu własnego parametru 'RG_NorvadoSM_PosortowaneStawkiVat' do bazy danych");
  // Not even the register directory was made, so the operation ended before its preparation.
  EXPECT_TRUE(tmp.Files().empty());
}

}  // namespace

namespace {

TEST_F(Norvado, WindowZeroShowsTheVatOrderLabelledFromA) {
  host.vatRates = {0, 5, 8, 23};
  host.params["RG_Norvado_SM_PosortowaneStawkiVat"] = "23\r\n8";
  ui::HeadlessRunner user;
  ui::ScopedDialogRunner scope{user};
  std::vector<std::string> labels;
  // The captions are copied while the dialog is open, as they are compared only after the call has
  // returned. The cast relies on window 0 being the VAT order form.
  user.Inspect([&](ui::Form& f) {
        for (ui::Label* l : static_cast<TFrmStawkiNaKasie&>(f).EtykietyStawek) labels.push_back(l->Caption);
      })
      .Select("ComboBox3", 2)
      .Click("btn_ok");
  EXPECT_EQ(SKXDLLSerKasPokazOkno(host.Library(), host.regId, 0, 1, 0, 0), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"A:", "B:", "C:", "D:", "E:", "F:", "G:", "H:", "I:", "J:"}));
  // The old key is moved first, then the confirmed order is stored.
  ASSERT_EQ(host.ownParamSaves.size(), 3u);
  EXPECT_EQ(host.ownParamSaves[0], (std::pair<std::string, std::string>{"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8"}));
  EXPECT_EQ(host.ownParamSaves[1].first, "RG_Norvado_SM_PosortowaneStawkiVat");
  // The first two lines come from the moved order, the third is the rate picked in ComboBox3, and
  // the unused places are filled up to ten with -999.
  EXPECT_EQ(host.ownParamSaves[2], (std::pair<std::string, std::string>{
                                       "RG_NorvadoSM_PosortowaneStawkiVat",
                                       "23\r\n8\r\n5\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999"}));
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(Norvado, WindowZeroReadOnlyAndOtherWindowsStoreNothing) {
  host.vatRates = {23};
  ui::HeadlessRunner user;
  ui::ScopedDialogRunner scope{user};
  user.Click("btn_ok");
  // The fourth argument is 0 here, which opens the dialog read-only, and 1 where changes may be
  // stored.
  EXPECT_EQ(SKXDLLSerKasPokazOkno(host.Library(), host.regId, 0, 0, 0, 0), 0);
  EXPECT_EQ(user.Runs(), 1);
  EXPECT_FALSE(user.Refused().empty());  // OK is disabled in a read-only dialog
  // These window numbers also answer 0 but open no dialog, so the run count stays at 1.
  for (int window : {2, 5, -1}) EXPECT_EQ(SKXDLLSerKasPokazOkno(host.Library(), host.regId, window, 1, 0, 0), 0);
  EXPECT_EQ(user.Runs(), 1);
  EXPECT_TRUE(host.ownParamSaves.empty());
}

}  // namespace

namespace {

// An existing target is replaced and the source name disappears. On failure the exception text is
// the message with the target path joined directly to it.
TEST_F(Norvado, MovingAFileIsOneStepWithTheMessagesOfItsFailures) {
  auto a = Make();
  tmp.Write("nowy.tmp", "nowy");
  tmp.Write("cel.txt", "stary");
  a->ZmienNazwe(tmp.Path("nowy.tmp"), tmp.Path("cel.txt"));
  EXPECT_EQ(tmp.Read("cel.txt"), "nowy");
  EXPECT_FALSE(tmp.Exists("nowy.tmp"));
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"a target that cannot be replaced",
       [&] {
         tmp.Write("z.tmp", "z");
         // A directory with something in it stands under the target name, so a file cannot take
         // its place.
         platform::ForceDirectories(tmp.Path("cel2.txt\\pod"));
       },
       "Błąd usunięcia pliku" + tmp.Path("cel2.txt")},
      {"no source", [] {}, "Błąd zmiany nazwy pliku" + tmp.Path("cel2.txt")},
  };
  for (const Case& c : cases) {
    // Clears the source left by the failed case before. The directory from the first case is still
    // in the way in the second one, yet the message is then about the renaming, because there is
    // no source to move.
    platform::RemoveFile(tmp.Path("z.tmp"));
    c.arrange();
    try {
      a->ZmienNazwe(tmp.Path("z.tmp"), tmp.Path("cel2.txt"));
      ADD_FAILURE() << c.what;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
    if (tmp.Exists("z.tmp")) {
      EXPECT_EQ(tmp.Read("z.tmp"), "z");  // the source is untouched
    }
  }
  EXPECT_TRUE(platform::DirectoryExists(tmp.Path("cel2.txt\\pod")));
}

TEST_F(Norvado, WritingTheBufferThroughItsTemporaryName) {
  auto a = Make();
  std::string fin = tmp.Path("item2.txt"), part = tmp.Path("item2.tmp");
  tmp.Write("item2.tmp", "stary, niedokończony");
  a->Bufor.clear();
  // With false the old temporary file is dropped and the target is made even from an empty buffer.
  a->ZapiszBufor(fin, part, false);
  EXPECT_EQ(tmp.Read("item2.txt"), "");
  EXPECT_FALSE(tmp.Exists("item2.tmp"));
  a->Bufor = "a\r\n";
  // With true the buffer is added after what the target already holds; the second such call shows
  // it.
  a->ZapiszBufor(fin, part, true);
  a->Bufor = "b\r\n";
  a->ZapiszBufor(fin, part, true);
  EXPECT_EQ(tmp.Read("item2.txt"), "a\r\nb\r\n");
  // A file claimed by an export that could not give it back holds records the register has not
  // taken: they go out first.
  tmp.Write("item2.tmp", "stary\r\n");
  platform::RemoveFile(fin);
  // The buffer still holds the line b, since ZapiszBufor does not empty it. With the target gone,
  // the content of the temporary file comes first and the buffer after it.
  a->ZapiszBufor(fin, part, true);
  EXPECT_EQ(tmp.Read("item2.txt"), "stary\r\nb\r\n");
  // No temporary file may remain, or its records would go out again with the next write.
  EXPECT_EQ(tmp.Files(), std::vector<std::string>{"item2.txt"});
}

// The directory number is padded to two digits but never cut, so 123 gives SP123.
TEST_F(Norvado, TheAutomaticExportAndTheRegisterDirectoryOfALargeNumber) {
  host.number = 123;
  auto a = Make();
  a->Przygotuj();
  EXPECT_EQ(a->KatalogSP, tmp.Win() + "\\SP123\\");
  HSKXDLLSRODOWISKO context;
  // A value is set beforehand so that a change made before the exception would show.
  context.Wynik = 5;
  EXPECT_THROW(a->Operacja(&context, -5, 0), Exception);  // no kasa.exp: it fails after the flag is set
  EXPECT_TRUE(a->Automatycznie);
  EXPECT_EQ(context.Wynik, 5);
}

}  // namespace
