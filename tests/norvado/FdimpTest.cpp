// The dialog of the date of the last import, headless: opened through the window export as the
// host opens window 1, played by a scripted user, with the test host as the oracle.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "host/TestHost.h"
#include "norvado/Fdimp.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "runtime/DateTime.h"
#include "support/NthStepFails.h"
#include "support/TempDir.h"
#include "ui/Modal.h"

namespace {

constexpr const char* kKey = "RG_NorvadoSM_NorvadoSMDataImportu";

double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  TdtTools t;
  EXPECT_TRUE(TdtTools::Encode({y, mo, d, h, mi, s, 0}, t));
  return t.Value();
}

// What the two pickers show: the day of the date picker, the time of day of the time picker.
std::string Shown(ui::Form& f) {
  auto& dlg = static_cast<TFDtImp&>(f);
  TdtParts d = TdtTools(dlg.DTPData->Value).Decode(), t = TdtTools(dlg.DTPCzas->Value).Decode();
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour, t.minute, t.second);
  return buf;
}

struct DateWindow : ::testing::Test {
  TempDir tmp;
  TestHost host;
  ui::HeadlessRunner user;
  ui::ScopedDialogRunner scope{user};
  std::string shown;
  void SetUp() override {
    host.params["NorvadoSMPath"] = tmp.Win();
    host.directory = tmp.Win() + "\\";
    host.number = 3;
    host.Register();
  }
  int Open() { return SKXDLLSerKasPokazOkno(host.Library(), host.regId, 1, 1, 0, 0); }
  ui::HeadlessRunner& Look() {
    return user.Inspect([this](ui::Form& f) { shown = Shown(f); });
  }
  std::vector<std::pair<std::string, std::string>> Saved(const std::string& value) { return {{kKey, value}}; }
};

TEST_F(DateWindow, ShowsTheStoredDateAndStoresItAgainOnF2) {
  // The date file counts only when there is no stored value or it cannot be read.
  tmp.Write("nv2imptm.dat", "20230101 1200\r\n");
  struct Case {
    std::string stored, shown, saved;
  } cases[] = {
      {"", "2023-01-01 12:00:00", "20230101 1200"},
      {"20240315 0745", "2024-03-15 07:45:00", "20240315 0745"},
      {"19991231 2359", "1999-12-31 23:59:00", "19991231 2359"},
      {"20240229 0000", "2024-02-29 00:00:00", "20240229 0000"},
      // Not of the form "yyyymmdd hhnn", whatever its pieces would read as: the date file's.
      {"20240315-0745xyz", "2023-01-01 12:00:00", "20230101 1200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    host.ClearRecords();
    if (c.stored.empty())
      host.params.erase(kKey);
    else
      host.params[kKey] = c.stored;
    shown.clear();
    Look().Key(ui::kKeyF2);
    EXPECT_EQ(Open(), 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(host.ownParamSaves, Saved(c.saved));
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(user.Pending(), 0u);
  }
  EXPECT_EQ(user.Runs(), 5);
}

// With no stored value the next import asks from the date file's moment, and the window shows
// it; a first import, with no date file or an empty one, asks from the start.
TEST_F(DateWindow, WithoutAStoredValueItOpensOnTheMomentTheNextImportAsksFrom) {
  struct Case {
    const char* file;  // nullptr: none
    const char* shown;
    const char* saved;
  } cases[] = {
      {"20240305 1906\r\n", "2024-03-05 19:06:00", "20240305 1906"},
      {"20240305 1906", "2024-03-05 19:06:00", "20240305 1906"},
      {nullptr, "1980-01-01 00:00:00", "19800101 0000"},
      {"\r\n20240305 1906\r\n", "1980-01-01 00:00:00", "19800101 0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(no file)");
    if (c.file)
      tmp.Write("nv2imptm.dat", c.file);
    else
      platform::RemoveFile(tmp.Path("nv2imptm.dat"));
    for (const bool zapisz : {true, false}) {
      host.ClearRecords();
      host.params.erase(kKey);  // the host keeps what F2 stored
      shown.clear();
      Look().Key(zapisz ? ui::kKeyF2 : ui::kKeyEscape);
      EXPECT_EQ(Open(), 0);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(host.ownParamSaves, zapisz ? Saved(c.saved) : decltype(Saved("")){});
      EXPECT_TRUE(host.lines.empty());
    }
  }
}

TEST_F(DateWindow, AChangedTimeIsStoredWithoutItsSeconds) {
  host.params[kKey] = "20240315 0745";
  // The time picker's value may carry a day; the date picker's a time: neither is stored.
  user.SetDate("DTPCzas", At(2001, 5, 6, 8, 0, 33)).Key(ui::kKeyF2);
  Open();
  EXPECT_EQ(host.ownParamSaves, Saved("20240315 0800"));

  host.ClearRecords();
  user.SetDate("DTPData", At(2025, 1, 2, 13, 30)).SetDate("DTPCzas", At(1899, 12, 30, 23, 59, 59)).Key(ui::kKeyF2);
  Open();
  EXPECT_EQ(host.ownParamSaves, Saved("20250102 2359"));
  EXPECT_TRUE(user.Refused().empty());
}

TEST_F(DateWindow, LeavingWithoutZapiszStoresNothing) {
  host.params[kKey] = "20240315 0745";
  struct Case {
    const char* how;
    std::function<void(ui::HeadlessRunner&)> leave;
  } cases[] = {
      {"Esc", [](ui::HeadlessRunner& u) { u.Key(ui::kKeyEscape); }},
      {"Wyjscie", [](ui::HeadlessRunner& u) { u.ClickBarButton("StatBar", "Wyjscie"); }},
      {"close box", [](ui::HeadlessRunner& u) { u.Close(); }},
      {"nobody there", [](ui::HeadlessRunner&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    host.ClearRecords();
    user.SetDate("DTPCzas", At(1899, 12, 30, 9, 15));
    c.leave(user);
    EXPECT_EQ(Open(), 0);
    EXPECT_TRUE(host.ownParamSaves.empty());
    EXPECT_TRUE(host.lines.empty());
    EXPECT_EQ(user.Pending(), 0u);
  }
  EXPECT_EQ(host.params[kKey], "20240315 0745");
  // Zapisz clicked with the mouse stores, as F2 does.
  user.SetDate("DTPCzas", At(1899, 12, 30, 9, 15)).ClickBarButton("StatBar", "Zapisz");
  Open();
  EXPECT_EQ(host.ownParamSaves, Saved("20240315 0915"));
}

TEST_F(DateWindow, TheKeysOfTheDialog) {
  host.params[kKey] = "20240315 0745";
  std::vector<std::string> focus;
  auto at = [&](ui::HeadlessRunner& u) -> ui::HeadlessRunner& {
    return u.Inspect([&](ui::Form& f) {
      ui::Control* a = f.ActiveControl();
      focus.push_back(a ? a->Name() : "-");
    });
  };
  at(user);                      // the first field has the focus
  at(user.Key(ui::kKeyReturn));  // Enter accepts the field and moves on
  at(user.Key(ui::kKeyUp));      // Up: the previous field
  at(user.Key(ui::kKeyDown));    // Down: the next field
  at(user.Key(ui::kKeyTab, ui::kShift));
  at(user.Key(ui::kKeyTab, ui::kCtrl));     // swallowed
  at(user.Key(ui::kKeyReturn, ui::kCtrl));  // not bound here
  at(user.Key(ui::kKeyTab));
  // Nothing to do for the other function keys, nor for Alt+Down: the time picker has no
  // calendar to open, and the dialog stays.
  for (int f = ui::kKeyF2 + 1; f <= ui::kKeyF10; ++f) user.Key(f);
  at(user.Key(ui::kKeyF2, ui::kAlt));  // not Zapisz
  at(user.Key(ui::kKeyDown, ui::kAlt));
  user.Inspect([&](ui::Form& f) { EXPECT_FALSE(static_cast<TFDtImp&>(f).DTPCzas->DroppedDown()); });
  at(user.Key(ui::kKeyUp));  // so Up still moves
  // With its calendar open the date picker keeps the arrows; F2 still saves.
  at(user.Key(ui::kKeyDown, ui::kAlt));
  user.Inspect([&](ui::Form& f) { EXPECT_TRUE(static_cast<TFDtImp&>(f).DTPData->DroppedDown()); });
  at(user.Key(ui::kKeyUp));
  user.Key(ui::kKeyF2);
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(focus,
            (std::vector<std::string>{"DTPData", "DTPCzas", "DTPData", "DTPCzas", "DTPData", "DTPData", "DTPData",
                                      "DTPCzas", "DTPCzas", "DTPCzas", "DTPData", "DTPData", "DTPData"}));
  EXPECT_EQ(host.ownParamSaves, Saved("20240315 0745"));
  EXPECT_EQ(user.Pending(), 0u);
}

// The import stops on a stored value that is no moment and sends the user here. The window opens
// on the moment of the date file, how far the imports went; only without one at the start, saying
// so: stored as it stands, the start would bring the whole journal again.
TEST_F(DateWindow, ABadStoredValueOpensTheWindowOnTheDateFileOrAtTheStart) {
  const char* bad[] = {
      "2024",           // too short: the month is missing
      "20240315",       // no time
      "20240315 07",    // no minute
      "20240305 190",   // a digit short: not 19:00
      "20240305 19060", // a digit too many
      "20240305  1906", // two blanks
      "2024031X 0745",  // a piece that is no number
      "20241345 0000",  // no such month
      "20240230 0000",  // no such day
      "00000101 0000",  // no year 0
      "20240315 2400",  // no hour 24
      "20240315 0760",  // no minute 60
      "        0000",   // blanks only
  };
  struct Case {
    const char* file;  // nullptr: none
    const char* shown;
    const char* saved;
    bool warned;
  } cases[] = {
      {"20240301 0745\r\n19991231 2359\r\n", "2024-03-01 07:45:00", "20240301 0745", false},
      {nullptr, "1980-01-01 00:00:00", "19800101 0000", true},
      {"", "1980-01-01 00:00:00", "19800101 0000", true},
      {"20241345 0000\r\n", "1980-01-01 00:00:00", "19800101 0000", true},
      {"20240305 190\r\n", "1980-01-01 00:00:00", "19800101 0000", true},
  };
  int runs = 0;
  for (const Case& c : cases) {
    if (c.file)
      tmp.Write("nv2imptm.dat", c.file);
    else
      platform::RemoveFile(tmp.Path("nv2imptm.dat"));
    for (const char* value : bad) {
      SCOPED_TRACE(std::string(c.file ? c.file : "(no file)") + " / " + value);
      host.ClearRecords();
      host.params[kKey] = value;
      shown.clear();
      Look().Key(ui::kKeyF2);
      EXPECT_EQ(Open(), 0);
      EXPECT_EQ(user.Runs(), ++runs);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(host.ownParamSaves, Saved(c.saved));
      std::vector<std::string> said;
      if (c.warned)
        said.push_back("1 Nieprawidłowa data ostatniego importu w parametrze " + std::string(kKey) + ": \"" + value +
                       "\". Należy ustawić właściwą datę.");
      EXPECT_EQ(host.ScreenLines(), said);
    }
  }
  // A date file the system cannot tell of keeps the window shut: it might hold the date.
  host.ClearRecords();
  host.params[kKey] = bad[0];
  NthStepFails faults;
  faults.onlyName = "nv2imptm.dat";
  faults.onlyStep = platform::FileStep::Query;
  faults.failAt = 1;
  faults.paused = false;
  EXPECT_EQ(Open(), 0);
  EXPECT_EQ(user.Runs(), runs);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_EQ(host.ScreenLines(), (std::vector<std::string>{
                                    "2 Podczas wykonywania operacji 'wyświetlanie okna' wystąpił błąd:",
                                    "2 Nie można sprawdzić, czy istnieje plik \"" + tmp.Path("nv2imptm.dat") + "\""}));
}

TEST_F(DateWindow, AHostThatRefusesTheStoreGetsTheErrorLines) {
  host.params[kKey] = "20240315 0745";
  host.saveAnswers[21] = 0;
  user.Key(ui::kKeyF2);
  EXPECT_EQ(Open(), 0);
  ASSERT_EQ(host.lines.size(), 2u);
  EXPECT_EQ(host.lines[1].kind, 2);
  EXPECT_EQ(host.lines[1].Text(),
            "Błą"
            "d zapisu wł"
            "asnego parametru 'RG_NorvadoSM_NorvadoSMDataImportu' do bazy danych");
  EXPECT_EQ(host.params[kKey], "20240315 0745");
}

TEST(DateText, FormatAndReading) {
  double d = 0, c = 0;
  CzytajTekstDatyImportu("20240315 0745", d, c);
  EXPECT_EQ(TekstDatyImportu(d, c), "20240315 0745");
  EXPECT_EQ(TdtTools(d).Decode(), (TdtParts{2024, 3, 15, 0, 0, 0, 0}));
  EXPECT_EQ(TdtTools(c).Decode(), (TdtParts{1899, 12, 30, 7, 45, 0, 0}));
  // A time a hair before the next minute is that minute, as the pickers round to milliseconds.
  EXPECT_EQ(TekstDatyImportu(At(2024, 3, 15, 17, 3), At(1899, 12, 30, 7, 59, 59) + 0.9999 / 86400.0), "20240315 0800");
  EXPECT_THROW(CzytajTekstDatyImportu("", d, c), EConvertError);
  EXPECT_THROW(CzytajTekstDatyImportu("2024031", d, c), EConvertError);
}

}  // namespace
