// The dialog "Stawki VAT na kasie", headless: opened through the window export as the driver
// opens its window 0, played by a scripted user, with the test host as the oracle.
#include <gtest/gtest.h>

#include "framework/Fstavat.h"
#include "framework/Rgparwsp.h"
#include "host/TestHost.h"
#include "support/Scripted.h"
#include "ui/Modal.h"

namespace {

// The host's own-parameter name for the stored order. The saves recorded by the host are checked
// against it, and writing to host.params under it plants an order before the dialog opens.
constexpr const char* kKey = "RG_NorvadoSM_PosortowaneStawkiVat";
// The value of an empty slot. It is written to the store as -999 and shown as "<pusta>", and text
// that cannot be read as a rate yields it too.
constexpr int E = TRGStawkiKolejne::kPusta;

// Window 0 shows the order for the register, with slot labels from "A".
class VatWindowLibrary : public ScriptedLibrary {
 public:
  using ScriptedLibrary::ScriptedLibrary;
  // Any window but 0 does nothing and answers 0. An error thrown while the order is saved leaves
  // through here uncaught; called through the export, it reaches the host as two lines of kind 2.
  int PokazOkno(TRGActionBase* action, int window, bool editable, int, int) override {
    if (window == 0) action->PokazOknoKolejnosciStawek(start, editable, special);
    return 0;
  }
  // Both are read when the window opens, so a test changes them before Show. An empty special
  // means no special row.
  std::string start = "A", special;
};

// The cast is unchecked. It holds only while the one form the scripted user meets is this dialog;
// another modal form in between would make it undefined behaviour.
TFrmStawkiNaKasie& Vat(ui::Form& f) { return static_cast<TFrmStawkiNaKasie&>(f); }

// The texts as the rows show them, top to bottom. Two different rates may share a text (100 and
// 150 both read "100"), so tests that care about this compare ItemIndex instead.
std::vector<std::string> Rows(ui::Form& f) {
  std::vector<std::string> r;
  for (ui::ComboBox* c : Vat(f).PolaStawek) r.push_back(c->Text());
  return r;
}

// The position in the result is the index that Select and SetItemIndex take. With host rates 0, 5,
// 8, 23, -1, index 0 is "<pusta>" and index 3 is "8".
std::vector<std::string> Items(const ui::ComboBox& c) {
  std::vector<std::string> r;
  for (int i = 0; i < c.ItemCount(); ++i) r.push_back(c.ItemText(i));
  return r;
}

std::vector<std::string> Labels(TFrmStawkiNaKasie& f) {
  std::vector<std::string> r;
  for (ui::Label* l : f.EtykietyStawek) r.push_back(l->Caption);
  return r;
}

// A form without an active control gives "-", so a comparison fails with a readable text instead
// of going through a null pointer.
std::string Focus(ui::Form& f) { return f.ActiveControl() ? f.ActiveControl()->Name() : "-"; }

// The order of the members matters: scope holds the runner it is given, so user has to be built
// before it and destroyed after it. A test queues its steps on user first and then calls Show,
// because the dialog is modal and plays the queue before Show returns.
struct VatDialog : ::testing::Test {
  TestHost host;
  VatWindowLibrary* lib = nullptr;
  ui::HeadlessRunner user;
  ui::ScopedDialogRunner scope{user};
  bool inspected = false;

  void SetUp() override {
    // The fixture never deletes the library; the pointer is kept only so that a test can set start
    // and special after handing the object to the host.
    lib = new VatWindowLibrary(host.Context());
    host.Adopt(lib);
    host.Register();
  }
  // Takes the whole path of a real call: export, library, action, form. The result is the export's
  // return code, not the button that closed the dialog.
  int Show(bool editable) { return host.Exports().PokazOkno(host.Library(), host.regId, 0, editable ? 1 : 0, 0, 0); }
  // A look at the open dialog; the test fails when the dialog never showed it.
  ui::HeadlessRunner& Look(std::function<void(TFrmStawkiNaKasie&)> look) {
    // The step runs later, inside Show, so look is captured by value; a reference to the parameter
    // would be dangling by then. The flag is raised before the checks, which tells a dialog that
    // failed a check from one that never opened.
    return user.Inspect([this, look](ui::Form& f) {
      inspected = true;
      look(Vat(f));
    });
  }
  // Kind and text joined, as in "2 Błąd ...", so one comparison covers the severity, the wording
  // and the order of the lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> r;
    for (const HostLine& l : host.lines) r.push_back(std::to_string(l.kind) + " " + l.text);
    return r;
  }
};

// The proposal is the host's order reversed: 0, 5, 8, 23, -1 gives "zw", "23", "8", "5", "0" and
// five empty rows. The lists keep the host's own order, with the empty choice in front.
TEST_F(VatDialog, FiveHostRatesAndNothingStoredShowTheProposal) {
  host.vatRates = {0, 5, 8, 23, -1};
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_EQ(Rows(f), (std::vector<std::string>{"zw", "23", "8", "5", "0", "<pusta>", "<pusta>", "<pusta>", "<pusta>",
                                                 "<pusta>"}));
    for (ui::ComboBox* c : f.PolaStawek) {
      EXPECT_EQ(Items(*c), (std::vector<std::string>{"<pusta>", "0", "5", "8", "23", "zw"}));
      EXPECT_TRUE(c->Showing());
      EXPECT_TRUE(c->Enabled);
    }
    EXPECT_EQ(Labels(f), (std::vector<std::string>{"A:", "B:", "C:", "D:", "E:", "F:", "G:", "H:", "I:", "J:"}));
    EXPECT_TRUE(f.btn_ok->Enabled);
    EXPECT_FALSE(f.CBSpec->Showing());
    EXPECT_FALSE(f.LabelSpec->Showing());
    EXPECT_EQ(Focus(f), "ComboBox1");
  });
  EXPECT_EQ(Show(true), 0);
  EXPECT_TRUE(inspected);
  EXPECT_EQ(user.Runs(), 1);
  EXPECT_TRUE(host.ownParamSaves.empty());  // no one answered: Cancel
  EXPECT_TRUE(host.lines.empty());
}

// The empty slot in the middle is the point here: -999 on line three must come back on line three,
// and the rates below it must not move up.
TEST_F(VatDialog, AStoredOrderIsShownAndConfirmedStoresItAgainByteForByte) {
  const std::string stored = "23\r\n8\r\n-999\r\n5\r\n0\r\n-1\r\n-999\r\n-999\r\n-999\r\n-999";
  host.params[kKey] = stored;
  host.vatRates = {23, 8, 5, 0, -1};
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_EQ(Rows(f), (std::vector<std::string>{"23", "8", "<pusta>", "5", "0", "zw", "<pusta>", "<pusta>", "<pusta>",
                                                 "<pusta>"}));
  }).Click("btn_ok");
  Show(true);
  EXPECT_TRUE(inspected);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, kKey);
  EXPECT_EQ(host.ownParamSaves[0].second, stored);
}

// The proposal is -1, 23, 8, 5, 0. Row 2 loses its 23 and row 7 gains a second 8, so the test also
// shows that a rate may stand in two slots and that a gap stays where it is.
TEST_F(VatDialog, TwoChangedRowsConfirmedStoreExactlyTheNewTenLines) {
  host.vatRates = {0, 5, 8, 23, -1};
  user.SelectText("ComboBox2", "<pusta>").SelectText("ComboBox7", "8").Click("btn_ok");
  Show(true);
  EXPECT_EQ(user.Refused(), std::vector<std::string>{});
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, kKey);
  EXPECT_EQ(host.ownParamSaves[0].second, "-1\r\n-999\r\n8\r\n5\r\n0\r\n-999\r\n8\r\n-999\r\n-999\r\n-999");
  // The accepted save also becomes the host's stored value, which is what the next opening would
  // load.
  EXPECT_EQ(host.params[kKey], host.ownParamSaves[0].second);
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(VatDialog, EveryWayOfCancellingStoresNothing) {
  host.vatRates = {0, 5, 8, 23, -1};
  // Each ending is queued behind a changed row, so there is an edit to throw away. The last one
  // queues nothing and leaves the runner to end a dialog that has run out of steps.
  std::vector<std::function<void(ui::HeadlessRunner&)>> endings = {
      [](ui::HeadlessRunner& u) { u.Click("btn_cancel"); }, [](ui::HeadlessRunner& u) { u.Key(ui::kKeyEscape); },
      [](ui::HeadlessRunner& u) { u.Close(); }, [](ui::HeadlessRunner&) {},  // nobody answers
  };
  for (auto& end : endings) {
    user.Select("ComboBox1", 3);
    end(user);
    Show(true);
    // An empty queue proves that the ending was played and that no step is left over for the next
    // round's dialog.
    EXPECT_EQ(user.Pending(), 0u);
  }
  EXPECT_EQ(user.Runs(), 4);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_TRUE(host.lines.empty());
}

// With the lists and OK disabled, Anuluj is the only control that takes the focus. The runner
// notes steps on disabled controls as refused and goes on, so the script continues past them.
TEST_F(VatDialog, AReadOnlyDialogOffersNothingToChangeAndStoresNothing) {
  host.vatRates = {0, 5, 8, 23, -1};
  Look([](TFrmStawkiNaKasie& f) {
    for (ui::ComboBox* c : f.PolaStawek) EXPECT_FALSE(c->Enabled);
    EXPECT_FALSE(f.btn_ok->Enabled);
    EXPECT_TRUE(f.btn_cancel->Enabled);
    EXPECT_EQ(Focus(f), "btn_cancel");
    EXPECT_EQ(Rows(f)[0], "zw");
  })
      .Select("ComboBox1", 2)
      .Click("btn_ok")
      .Key(ui::kKeyTab);  // nothing else can take the focus
  // Tab has come round to the same button, and Enter there presses it. That closes the dialog,
  // which the empty queue below confirms.
  user.Inspect([](ui::Form& f) { EXPECT_EQ(Focus(f), "btn_cancel"); }).Key(ui::kKeyReturn);
  Show(false);
  EXPECT_TRUE(inspected);
  EXPECT_EQ(user.Refused(), (std::vector<std::string>{"Select ComboBox1 2", "Click btn_ok"}));
  EXPECT_EQ(user.Pending(), 0u);
  EXPECT_TRUE(host.ownParamSaves.empty());
}

// Whether the order is stored must depend on the dialog being editable as well as on its result. A
// disabled OK button alone would not stop this case.
TEST_F(VatDialog, EvenAnOkResultOfAReadOnlyDialogStoresNothing) {
  host.vatRates = {8, 23};
  // As a window system may turn Enter into OK behind the disabled button.
  user.Inspect([](ui::Form& f) { f.ModalResult = ui::mrOk; });
  Show(false);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(VatDialog, TheKeyboardMovesThroughTheListsAndButtons) {
  host.vatRates = {0, 5, 8, 23, -1};
  std::vector<std::string> focus;
  auto record = [&focus](ui::Form& f) { focus.push_back(Focus(f)); };
  // Twelve stops: ten lists and two buttons. The focus is noted before the Tab, so the first entry
  // is the control that has it on opening.
  for (int i = 0; i < 12; ++i) user.Inspect(record).Key(ui::kKeyTab);
  // The thirteenth note shows that Tab wraps from Anuluj to ComboBox1; the one after Shift+Tab
  // shows the same wrap backwards.
  user.Inspect(record)
      .Key(ui::kKeyTab, ui::kShift)
      .Inspect(record)
      .Key(ui::kKeyTab)
      .Key(ui::kKeyTab)     // ComboBox2, showing "23"
      .Key(ui::kKeyDown)    // the list's next item: "zw"
      .Key(ui::kKeyReturn)  // Enter on a list confirms nothing
      .Inspect([](ui::Form& f) { EXPECT_EQ(f.ModalResult, ui::mrNone); })
      .Key(ui::kKeyTab, ui::kShift)
      .Key(ui::kKeyTab, ui::kShift)  // past ComboBox1 to Anuluj
      .Key(ui::kKeyTab, ui::kShift)  // OK
      .Inspect(record)
      .Key(ui::kKeyReturn);
  Show(true);
  std::vector<std::string> expected = {"ComboBox1", "ComboBox2",  "ComboBox3", "ComboBox4",  "ComboBox5",
                                       "ComboBox6", "ComboBox7",  "ComboBox8", "ComboBox9",  "ComboBox10",
                                       "btn_ok",    "btn_cancel", "ComboBox1", "btn_cancel", "btn_ok"};
  EXPECT_EQ(focus, expected);
  EXPECT_EQ(user.Pending(), 0u);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  // Row 2 went from "23" (index 4) to "zw" (index 5) with one press of Down. Row 1 already held
  // the exempt rate, hence -1 twice.
  EXPECT_EQ(host.ownParamSaves[0].second, "-1\r\n-1\r\n8\r\n5\r\n0\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");
}

TEST_F(VatDialog, EscCancelsFromAnyControlButClosesAnOpenListFirst) {
  host.vatRates = {0, 5};
  // Alt+Down opens the list, Down moves inside it, and Esc is used up by closing it. The dialog
  // needs a second Esc.
  user.Key(ui::kKeyDown, ui::kAlt).Key(ui::kKeyDown).Key(ui::kKeyEscape);  // closes the list only
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_EQ(f.ModalResult, ui::mrNone);
    EXPECT_FALSE(f.PolaStawek[0]->DroppedDown());
  })
      .Select("ComboBox4", 1)
      .Key(ui::kKeyEscape)
      .Click("btn_ok");  // never played: the dialog is gone
  Show(true);
  EXPECT_TRUE(inspected);
  // The one step left is the click on OK. Had Esc not closed the dialog, the click would have been
  // played and the order stored.
  EXPECT_EQ(user.Pending(), 1u);
  EXPECT_TRUE(host.ownParamSaves.empty());
}

TEST_F(VatDialog, ARefusedOrMissingSaveGivesTheErrorLineAndStoresNothing) {
  const std::vector<std::string> expected = {
      "2 Podczas wykonywania operacji 'wyświetlanie okna' wystąpił błą"
      "d:",
      "2 Błą"
      "d zapisu wł"
      "asnego parametru 'RG_NorvadoSM_PosortowaneStawkiVat' do bazy danych"};
  host.vatRates = {8, 23};
  // Code 21 is the callback that saves an own parameter; the answer 0 means the host refuses.
  host.saveAnswers[21] = 0;
  user.Select("ComboBox3", 1).Click("btn_ok");
  Show(true);
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(host.ownParamSaves.size(), 1u);  // the one refused attempt
  EXPECT_EQ(host.params.count(kKey), 0u);

  host.ClearRecords();
  // Without the callback there is nothing to call, so no attempt is recorded, yet the user gets
  // the same two lines as for a refusal.
  host.Unregister(21);
  user.Select("ComboBox3", 1).Click("btn_ok");
  Show(true);
  EXPECT_EQ(Lines(), expected);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_EQ(host.params.count(kKey), 0u);
}

// The action is called directly, not through the export, so the exception reaches the test and the
// action's kept order can be looked at afterwards.
TEST_F(VatDialog, ARefusedSaveLeavesTheOrderAsTheHostHasIt) {
  host.vatRates = {8, 23};
  host.saveAnswers[21] = 0;
  ScriptedAction a(lib, host.regId);
  // Taken as text because KolejnoscStawek returns a reference to the kept order; comparing that
  // object with itself would prove nothing.
  std::string before = a.KolejnoscStawek().ToText();
  user.Select("ComboBox1", 0).Click("btn_ok");
  EXPECT_THROW(a.PokazOknoKolejnosciStawek("A", true, ""), Exception);
  EXPECT_EQ(a.KolejnoscStawek().ToText(), before);
  // Host rates 8, 23 propose 23 first. The refused edit had emptied that slot, so 23 shows that
  // the edit was not kept.
  EXPECT_EQ(a.KolejnoscStawek().Get(0), 23);
}

// Both rates read "100", so the dialog has to go by the chosen index. Going back from the text
// would store 150 as 100.
TEST_F(VatDialog, ARateAboveHundredShowsAsHundredAndKeepsItsOwnValue) {
  host.vatRates = {100, 150};
  host.params[kKey] = "150\r\n100";
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_EQ(Items(*f.PolaStawek[0]), (std::vector<std::string>{"<pusta>", "100", "100"}));
    // Index 1 is the host's first rate, 100, and index 2 its second, 150. The stored order names
    // them the other way round.
    EXPECT_EQ(f.PolaStawek[0]->ItemIndex(), 2);
    EXPECT_EQ(f.PolaStawek[1]->ItemIndex(), 1);
  }).Click("btn_ok");
  Show(true);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].second, "150\r\n100\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");

  host.ownParamSaves.clear();
  // The OK above stored an order. It has to go, or the second dialog would load it instead of
  // proposing 150, 8 from the new rates.
  host.params.erase(kKey);
  host.vatRates = {8, 150};
  user.Select("ComboBox2", 2).Click("btn_ok");
  Show(true);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].second, "150\r\n150\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");
}

// The host offers only 8, so 7 matches no list item and falls back to the empty one; confirming
// then writes that loss to the store. The third line comes back as -999 too: "zw" is a text for
// the screen, while the stored form of the exempt rate is -1.
TEST_F(VatDialog, AStoredRateTheHostLacksShowsEmptyAndIsStoredEmpty) {
  host.vatRates = {8};
  host.params[kKey] = "7\r\n8\r\nzw";
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_EQ(Rows(f)[0], "<pusta>");
    EXPECT_EQ(Rows(f)[1], "8");
  }).Click("btn_ok");
  Show(true);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].second, "-999\r\n8\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");
}

TEST_F(VatDialog, NoRateCallbackOffersOnlyTheEmptySlot) {
  // Code 15 is the callback that lists the rates. Without it there is neither a proposal nor a
  // choice, but OK still stores a full text of ten empty lines.
  host.Unregister(15);
  Look([](TFrmStawkiNaKasie& f) {
    for (ui::ComboBox* c : f.PolaStawek) EXPECT_EQ(Items(*c), std::vector<std::string>{"<pusta>"});
  }).Click("btn_ok");
  Show(true);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].second,
            "-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");
}

// The host's only rate here is 8, so the "zw" in the special row does not come from the rate list.
// The row stays disabled even though the dialog is editable.
TEST_F(VatDialog, ASpecialCaptionShowsTheExemptRateInADisabledRow) {
  host.vatRates = {8};
  lib->special = "Sp:";
  Look([](TFrmStawkiNaKasie& f) {
    EXPECT_TRUE(f.SpecjalnaWidoczna);
    EXPECT_TRUE(f.CBSpec->Showing());
    EXPECT_FALSE(f.CBSpec->Enabled);
    EXPECT_EQ(f.CBSpec->Text(), "zw");
    EXPECT_TRUE(f.LabelSpec->Showing());
    EXPECT_EQ(f.LabelSpec->Caption, "Sp:");
  });
  Show(true);
  EXPECT_TRUE(inspected);
}

// A register with nine slots: the last row gives way to the special one.
class NineSlots : public ScriptedAction {
 public:
  using ScriptedAction::ScriptedAction;
  // This count limits the rows the dialog shows; the form itself still owns ten.
  int LiczbaStawekVat() override { return 9; }
};

// The action is built by hand and opens the dialog itself, so that its slot count of nine applies.
// Row 10, at index 9, must be hidden together with its label.
TEST_F(VatDialog, OnlyTheRegistersSlotsAreShown) {
  host.vatRates = {8, 23};
  NineSlots a(lib, host.regId);
  Look([](TFrmStawkiNaKasie& f) {
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(f.PolaStawek[static_cast<size_t>(i)]->Showing(), i < 9) << i;
      EXPECT_EQ(f.EtykietyStawek[static_cast<size_t>(i)]->Showing(), i < 9) << i;
    }
    EXPECT_EQ(Labels(f)[0], "1:");
  });
  a.PokazOknoKolejnosciStawek("1", true, "");
  EXPECT_TRUE(inspected);
}

// ---- the form on its own ----

TEST(FrmStawkiNaKasie, TheLayout) {
  // The form can be built and read without a host or a runner; what is checked here is its state
  // before any rates, labels or order have been put in.
  TFrmStawkiNaKasie f;
  EXPECT_EQ(f.Caption, "Stawki VAT na kasie");
  EXPECT_EQ(f.BorderStyle, ui::Form::DialogBorder);
  EXPECT_EQ(std::make_pair(f.Width, f.Height), std::make_pair(248, 229));
  EXPECT_EQ(f.FontName, "Arial");
  EXPECT_EQ(f.FontCharset, 238);
  EXPECT_EQ(f.GroupBox1->Left, 8);
  EXPECT_EQ(f.GroupBox1->Width, 145);
  EXPECT_EQ(f.GroupBox1->Height, 225);
  ASSERT_EQ(f.PolaStawek.size(), 10u);
  ASSERT_EQ(f.EtykietyStawek.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    const ui::ComboBox& c = *f.PolaStawek[static_cast<size_t>(i)];
    const ui::Label& l = *f.EtykietyStawek[static_cast<size_t>(i)];
    // The scripted steps find the controls by these names, which count from 1 while the vectors
    // count from 0.
    EXPECT_EQ(c.Name(), "ComboBox" + std::to_string(i + 1));
    EXPECT_EQ(c.Parent(), f.GroupBox1);
    EXPECT_EQ(c.ListStyle, ui::ComboBox::DropDownList);
    EXPECT_EQ(c.Top, 16 + 20 * i);
    EXPECT_EQ(std::make_pair(c.Left, c.Width), std::make_pair(32, 105));
    EXPECT_EQ(l.Name(), "Label" + std::to_string(i + 1));
    EXPECT_EQ(l.Caption, std::to_string(i + 1) + ":");
    EXPECT_EQ(l.Align, ui::Label::RightJustify);
    EXPECT_EQ(std::make_pair(l.Left, l.Width), std::make_pair(7, 22));
  }
  EXPECT_FALSE(f.CBSpec->Visible);
  EXPECT_FALSE(f.LabelSpec->Visible);
  EXPECT_EQ(f.LabelSpec->Caption, "11:");
  // The special row takes the place of row ten, at 16 + 20 * 9 = 196.
  EXPECT_EQ(f.CBSpec->Top, f.PolaStawek[9]->Top);
  EXPECT_EQ(f.btn_ok->Caption, "OK");
  EXPECT_EQ(f.btn_ok->ModalResultOf, ui::mrOk);
  EXPECT_EQ(f.btn_cancel->Caption, "Anuluj");
  EXPECT_EQ(f.btn_cancel->ModalResultOf, ui::mrCancel);
  EXPECT_TRUE(f.btn_cancel->Cancel);
  // OK must not be the default button, otherwise Enter on a list would confirm the dialog.
  EXPECT_FALSE(f.btn_ok->Default);
  // Each with its glyph beside the text.
  EXPECT_TRUE(f.btn_ok->IsA("TBitBtn"));
  EXPECT_TRUE(f.btn_cancel->IsA("TBitBtn"));
  EXPECT_EQ(f.btn_ok->Glyph, ui::BitBtn::OkGlyph);
  EXPECT_EQ(f.btn_cancel->Glyph, ui::BitBtn::CancelGlyph);
  EXPECT_EQ(std::vector<int>({f.btn_ok->Left, f.btn_ok->Top, f.btn_ok->Width, f.btn_ok->Height}),
            std::vector<int>({160, 152, 81, 33}));
  EXPECT_EQ(f.btn_cancel->Top, 192);
  EXPECT_FALSE(f.SpecjalnaWidoczna);
  EXPECT_EQ(f.SpecjalnaEtykieta, "");
  // The exempt rate is the preset, so a special row given no other rate reads "zw".
  EXPECT_EQ(f.SpecjalnaStawka, -1);
}

// Anything below -1 reads as empty and anything above 100 as "100". The text therefore cannot be
// turned back into the exact rate.
TEST(FrmStawkiNaKasie, RateTexts) {
  struct Case {
    int rate;
    const char* text;
  } cases[] = {{-999, "<pusta>"}, {-2, "<pusta>"}, {-1, "zw"}, {0, "0"}, {23, "23"}, {100, "100"}, {150, "100"}};
  for (const Case& c : cases) EXPECT_EQ(TFrmStawkiNaKasie::StawkaNaTekst(c.rate), c.text) << c.rate;
}

// Blanks around the text and the case of "zw" do not matter, and 7.5 becomes 8. A partly numeric
// text such as "8%" or one too large for an int gives the empty slot. -5 passes through unchanged;
// it is the order's Set that turns values below -1 into empty slots.
TEST(FrmStawkiNaKasie, TextsReadAsRates) {
  struct Case {
    const char* text;
    int rate;
  } cases[] = {
      {"zw", -1}, {" ZW ", -1}, {"Zw", -1}, {"8", 8},   {" 23 ", 23},       {"7.5", 8}, {"-5", -5}, {"<pusta>", E},
      {"", E},    {"abc", E},   {"8%", E},  {"1e3", E}, {"99999999999", E}, {"zw1", E}, {"0", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TFrmStawkiNaKasie::TekstNaStawke(c.text), c.rate) << c.text;
}

// A start that is a number of 0 or more is counted up in a type wider than int, since 2147483647 +
// 9 must give 2147483656. Any other start uses its first character, counted up by byte value: "-"
// is 0x2D, and nine further is 0x36, "6". Past 0xFF the byte wraps to 0, so the expected labels
// are std::string, which can hold a zero byte.
TEST(FrmStawkiNaKasie, SlotLabels) {
  struct Case {
    std::string start;
    std::vector<std::string> first3;
    std::string last;
  } cases[] = {
      {"A", {"A:", "B:", "C:"}, "J:"},
      {"1", {"1:", "2:", "3:"}, "10:"},
      {"0", {"0:", "1:", "2:"}, "9:"},
      {"Abc", {"A:", "B:", "C:"}, "J:"},
      {"Ł", {"Ł:", "\xA4:", "\xA5:"}, "\xAC:"},  // from the Polish L with stroke on
      {"", {"1:", "2:", "3:"}, "10:"},                 // no start: numbered
      {"-3", {"-:", ".:", "/:"}, "6:"},                // no number of 0 or more: characters
      {"2147483647", {"2147483647:", "2147483648:", "2147483649:"}, "2147483656:"},
      {"\xFE", {"\xFE:", "\xFF:", std::string(1, '\0') + ":"}, "\x07:"},
  };
  for (const Case& c : cases) {
    TFrmStawkiNaKasie f;
    f.UstawEtykiety(c.start);
    std::vector<std::string> labels = Labels(f);
    EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 3), c.first3) << c.start;
    EXPECT_EQ(labels.back(), c.last) << c.start;
  }
}

// UstawStawkeSpecjalna only remembers its caption and rate. They reach the controls when
// PokazStawkeSpecjalna goes from hidden to shown, so a change made while the row is visible needs
// a hide and a show.
TEST(FrmStawkiNaKasie, TheSpecialRowShowsOnlyWhenItsStateChanges) {
  TFrmStawkiNaKasie f;
  f.UstawStawkeSpecjalna("S:", 23);
  f.PokazStawkeSpecjalna(true);
  EXPECT_TRUE(f.CBSpec->Visible);
  EXPECT_EQ(f.CBSpec->Text(), "23");
  EXPECT_EQ(f.LabelSpec->Caption, "S:");
  f.UstawStawkeSpecjalna("T:", -1);
  f.PokazStawkeSpecjalna(true);  // already shown: nothing changes
  EXPECT_EQ(f.LabelSpec->Caption, "S:");
  EXPECT_EQ(f.CBSpec->Text(), "23");
  f.PokazStawkeSpecjalna(false);
  EXPECT_FALSE(f.CBSpec->Visible);
  EXPECT_FALSE(f.LabelSpec->Visible);
  f.PokazStawkeSpecjalna(true);
  EXPECT_EQ(f.LabelSpec->Caption, "T:");
  EXPECT_EQ(f.CBSpec->Text(), "zw");
  EXPECT_FALSE(f.CBSpec->Enabled);
}

TEST(FrmStawkiNaKasie, ChoosingTheEmptySlotOrNothingStoresAnEmptySlot) {
  TFrmStawkiNaKasie f;
  TQelSetOfIntegers set(100);
  set.Add(8);
  set.Add(-1);
  // The lists become "<pusta>", "8", "zw", so index 2 stands for -1 and index 1 for 8.
  f.WypelnijStawki(set);
  f.PolaStawek[0]->SetItemIndex(2);
  f.PolaStawek[1]->SetItemIndex(1);
  f.PolaStawek[3]->SetItemIndex(-1);  // no choice at all
  TRGStawkiKolejne o;
  // Every slot is filled beforehand, so a row that ZapiszStawki skipped would show up as a 5.
  for (int i = 0; i < 10; ++i) o.Set(i, 5);
  f.ZapiszStawki(o);
  EXPECT_EQ(o.ToText(), "-1\r\n8\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999\r\n-999");
}

}  // namespace
