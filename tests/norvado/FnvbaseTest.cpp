// The form bases of the driver's windows on the form model: key routing, navigation with the
// hidden buttons of the bar, the lock, and the field protocol across embedded forms.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "norvado/Fnvbase.h"
#include "runtime/Exceptions.h"

namespace {

using ui::KeyEvent;

// The host's menu control, known only by its class name; it records the keys it is given.
class FakeMenu : public ui::WinControl {
 public:
  explicit FakeMenu(std::string name) : ui::WinControl(std::move(name)) {
    Inherit("TSKXMenu");
    TabStop = true;
  }
  bool AcceptsFocus() const override { return true; }
  void DialogKey(KeyEvent& ev) override { keys.push_back(ev.key); }
  std::vector<int> keys;
};

// A form of fields that records the protocol's calls and can be told to refuse one field.
class Fields : public TFmNvBase {
 public:
  explicit Fields(std::string name) : TFmNvBase(std::move(name)) {}
  void AcceptControl(ui::Control* c) override {
    if (EmbeddedFormOf(c)) return TFmNvBase::AcceptControl(c);
    calls.push_back("accept " + c->Name());
    if (c->Name() == refuse) throw Exception("Niepoprawna wartość");
  }
  void ShowControl(ui::Control* c) override {
    if (EmbeddedFormOf(c)) return TFmNvBase::ShowControl(c);
    calls.push_back("show " + c->Name());
  }
  void GetControlText(std::string& text, ui::Control* c, bool display) override {
    if (EmbeddedFormOf(c)) return TFmNvBase::GetControlText(text, c, display);
    text = display ? "shown" : "edited";
  }
  void EnterKey(ui::Control* c, bool& moveNext, bool ctrlEnter) override {
    calls.push_back(std::string("enter ") + (c ? c->Name() : "-") + (ctrlEnter ? " ctrl" : ""));
    if (stayOnEnter) moveNext = false;
  }
  void SetupButtonBar(ui::StatusButtonBar& bar) override {
    setups.push_back(bar.Name());
    TFmNvBase::SetupButtonBar(bar);
  }
  bool ButtonBarClick(ui::StatusButton& b, bool x, bool y) override {
    calls.push_back("bar " + b.Name());
    switches.emplace_back(x, y);
    return b.Name() == takes || TFmNvBase::ButtonBarClick(b, x, y);
  }
  std::vector<std::string> calls, setups;
  std::vector<std::pair<bool, bool>> switches;  // as ButtonBarClick was given them
  std::string refuse, takes;
  bool stayOnEnter = false;
};

class Dialog : public TFmNvDlgBase {
 public:
  Dialog() {
    A = &Add<ui::Edit>("A");
    Grid = &Add<ui::CustomGrid>("Grid");
    List = &Add<ui::ComboBox>("List");
    List->AddItem("x");
    Menu = &Add<FakeMenu>("Menu");
    B = &Add<ui::Edit>("B");
    F5 = &StatBar->AddButton("Pokaz", "Pokaż", 116);
    F5->OnClick = [this](ui::StatusButtonBar&, ui::StatusButton&) { ++f5Clicks; };
    BeginModal();
  }
  std::string At() {
    ui::Control* a = ActiveControl();
    return a ? a->Name() : "-";
  }
  int Key(int key, int shift = 0) {
    KeyEvent ev{key, shift, 0};
    KeyDown(ev);
    return ev.result;
  }
  ui::Edit *A, *B;
  ui::CustomGrid* Grid;
  ui::ComboBox* List;
  FakeMenu* Menu;
  ui::StatusButton* F5;
  int f5Clicks = 0;
};

TEST(FmNvDlgBase, TheArrowsAndEnterMoveBetweenFieldsThroughTheHiddenButtons) {
  Dialog d;
  for (const char* name : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"}) {
    ASSERT_NE(d.StatBar->FindButton(name), nullptr);
    EXPECT_FALSE(d.StatBar->FindButton(name)->Visible);
  }
  EXPECT_EQ(d.StatBar->FindButton("CtrlEnter")->ShortCut, 16397);
  EXPECT_EQ(d.At(), "A");
  struct Step {
    int key, shift;
    const char* to;
  } steps[] = {
      {ui::kKeyDown, 0, "Grid"},  // an empty grid is left at once
      {ui::kKeyUp, 0, "A"},
      {ui::kKeyReturn, 0, "Grid"},       // Enter accepts and moves on
      {ui::kKeyTab, ui::kCtrl, "Grid"},  // swallowed
      {ui::kKeyTab, 0, "List"},
      {ui::kKeyTab, ui::kShift, "Grid"},
      {ui::kKeyUp, ui::kAlt, "Grid"},  // with Alt the form's own handling: no bar button
  };
  for (const Step& s : steps) {
    d.Key(s.key, s.shift);
    EXPECT_EQ(d.At(), s.to) << s.key << "+" << s.shift;
  }
  // A grid keeps the arrows except at its edges.
  d.Grid->RowCount = 3;
  struct GridCase {
    int row, key;
    const char* to;
  } rows[] = {{1, ui::kKeyDown, "Grid"}, {1, ui::kKeyUp, "Grid"},   {0, ui::kKeyDown, "Grid"},
              {2, ui::kKeyUp, "Grid"},   {2, ui::kKeyDown, "List"}, {0, ui::kKeyUp, "A"}};
  for (const GridCase& c : rows) {
    d.SetFocusedControl(d.Grid);
    d.Grid->Row = c.row;
    d.Grid->EditorShown = true;
    d.Key(c.key);
    EXPECT_EQ(d.At(), c.to) << "row " << c.row << " key " << c.key;
    EXPECT_EQ(d.Grid->EditorShown, std::string(c.to) == "Grid");  // leaving closes the editor
  }
  d.SetFocusedControl(d.Grid);
  d.Grid->Row = 2;
  d.Grid->ExtendedEdition = true;
  d.Key(ui::kKeyDown);
  d.Key(ui::kKeyReturn);
  EXPECT_EQ(d.At(), "Grid");
}

TEST(FmNvDlgBase, AnOpenListAndTheMenuKeepTheNavigationButtons) {
  Dialog d;
  ui::StatusButton& next = *d.StatBar->FindButton("NextCtrl");
  ui::StatusButton& enter = *d.StatBar->FindButton("Enter");
  d.SetFocusedControl(d.List);
  d.List->SetDroppedDown(true);
  bool handled = true;
  d.StatBarButtonClick(*d.StatBar, next, handled);
  EXPECT_FALSE(handled);
  d.StatBarButtonClick(*d.StatBar, enter, handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(d.At(), "List");
  d.List->SetDroppedDown(false);
  d.StatBarButtonClick(*d.StatBar, next, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(d.At(), "Menu");
  d.StatBarButtonClick(*d.StatBar, next, handled);
  EXPECT_FALSE(handled);
  // The menu gets Tab, Left and Right itself; Down is the bar's, which leaves it there.
  for (int key : {ui::kKeyTab, ui::kKeyLeft, ui::kKeyRight, ui::kKeyDown}) d.Key(key);
  EXPECT_EQ(d.Menu->keys, (std::vector<int>{ui::kKeyTab, ui::kKeyLeft, ui::kKeyRight}));
  EXPECT_EQ(d.At(), "Menu");
}

TEST(FmNvDlgBase, TheFunctionKeysReachTheBarAndAreTakenAsHandled) {
  Dialog d;
  EXPECT_EQ(d.Key(116), 1);  // F5
  EXPECT_EQ(d.f5Clicks, 1);
  d.F5->Enabled = false;
  EXPECT_EQ(d.Key(116), 1);  // nobody took it, still handled
  EXPECT_EQ(d.f5Clicks, 1);
  EXPECT_EQ(d.Key(ui::kKeyF10), 1);
  EXPECT_EQ(d.Key(ui::kKeyF12), 0);  // outside F2 to F10
  EXPECT_EQ(d.Key(116, ui::kAlt), 0);
  EXPECT_EQ(d.Key(ui::kKeyTab, ui::kCtrl), 1);
  EXPECT_EQ(d.At(), "A");
}

TEST(FmNvDlgBase, NavigationStaysLockedUntilEveryLockIsUndone) {
  Dialog d;
  d.LockNavigation();
  d.LockNavigation();
  d.UnlockNavigation();
  EXPECT_TRUE(d.IsNavigationLocked());
  d.Key(ui::kKeyDown);
  d.Key(ui::kKeyReturn);
  EXPECT_EQ(d.At(), "A");
  d.Key(ui::kKeyTab);  // Tab is the form's own
  EXPECT_EQ(d.At(), "Grid");
  d.UnlockNavigation();
  EXPECT_FALSE(d.IsNavigationLocked());
  d.Key(ui::kKeyDown);
  EXPECT_EQ(d.At(), "List");
}

TEST(FmNvDlgBase, EveryFocusChangeRestoresTheHiddenButtons) {
  Dialog d;
  for (const auto& b : d.StatBar->Buttons()) {
    b->Enabled = false;
    b->Visible = true;
  }
  d.SetFocusedControl(d.B);
  for (const char* name : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"}) {
    EXPECT_TRUE(d.StatBar->FindButton(name)->Enabled) << name;
    EXPECT_FALSE(d.StatBar->FindButton(name)->Visible) << name;
  }
  EXPECT_FALSE(d.F5->Enabled);  // the form's own buttons are its own business
  EXPECT_FALSE(d.StatBar->Updating());
}

// A dialog with one control of each kind that keeps the bar's keys, and an embedded field form
// that gets the bar's other buttons.
class KeepsKeys : public TFmNvDlgBase {
 public:
  KeepsKeys() {
    Edit = &Add<ui::Edit>("Edit");
    List = &Add<ui::ComboBox>("List");
    List->AddItem("x");
    Date = &Add<ui::DateTimePicker>("Date", ui::DateTimePicker::Date);
    Time = &Add<ui::DateTimePicker>("Time", ui::DateTimePicker::Time);
    Grid = &Add<ui::CustomGrid>("Grid");
    Grid->RowCount = 3;
    Grid->Row = 1;
    Menu = &Add<FakeMenu>("Menu");
    Inner = &Add<Fields>("Inner");
    StatBar->AddButton("Own", "Own", ui::kKeyF2 + 1);
    BeginModal();
  }
  ui::Edit* Edit;
  ui::ComboBox* List;
  ui::DateTimePicker *Date, *Time;
  ui::CustomGrid* Grid;
  FakeMenu* Menu;
  Fields* Inner;
};

TEST(FmNvDlgBase, TheOtherButtonsReachTheFieldFormsWithBothSwitchesOffWhereTheFocusKeepsTheKeys) {
  struct Case {
    const char* what;
    std::function<void(KeepsKeys&)> focus;
    bool on;
  } cases[] = {
      {"edit", [](KeepsKeys& d) { d.SetFocusedControl(d.Edit); }, true},
      {"closed list", [](KeepsKeys& d) { d.SetFocusedControl(d.List); }, true},
      {"open list",
       [](KeepsKeys& d) {
         d.SetFocusedControl(d.List);
         d.List->SetDroppedDown(true);
       },
       false},
      {"date picker", [](KeepsKeys& d) { d.SetFocusedControl(d.Date); }, true},
      {"open calendar",
       [](KeepsKeys& d) {
         d.SetFocusedControl(d.Date);
         d.Date->SetDroppedDown(true);
       },
       false},
      {"time picker", [](KeepsKeys& d) { d.SetFocusedControl(d.Time); }, true},
      {"grid", [](KeepsKeys& d) { d.SetFocusedControl(d.Grid); }, true},
      {"grid in extended editing",
       [](KeepsKeys& d) {
         d.SetFocusedControl(d.Grid);
         d.Grid->ExtendedEdition = true;
       },
       false},
      {"host menu", [](KeepsKeys& d) { d.SetFocusedControl(d.Menu); }, false},
      {"nothing focused", [](KeepsKeys& d) { d.SetFocusedControl(nullptr); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeepsKeys d;
    c.focus(d);
    KeyEvent ev{ui::kKeyF2 + 1, 0, 0};
    d.KeyDown(ev);
    EXPECT_EQ(ev.result, 1);
    EXPECT_EQ(d.Inner->calls, std::vector<std::string>{"bar Own"});
    EXPECT_EQ(d.Inner->switches, (std::vector<std::pair<bool, bool>>{{c.on, c.on}}));
  }
}

// A dialog with a page control and two embedded field forms, one inside the other.
class Host : public TFmNvDlgBase {
 public:
  Host() {
    Pages = &Add<ui::PageControl>("Pages");
    First = &Pages->AddPage("First", "1");
    Second = &Pages->AddPage("Second", "2");
    Outer = &First->Add<Fields>("Outer");
    X = &Outer->Add<ui::Edit>("X");
    Inner = &Second->Add<Fields>("Inner");
    Y = &Inner->Add<ui::Edit>("Y");
    Deep = &Inner->Add<Fields>("Deep");
    Z = &Deep->Add<ui::Edit>("Z");
    BeginModal();
  }
  ui::PageControl* Pages;
  ui::TabSheet *First, *Second;
  Fields *Outer, *Inner, *Deep;
  ui::Edit *X, *Y, *Z;
};

TEST(FmNvBase, TheFieldProtocolReachesTheFormThatOwnsTheControl) {
  Host h;
  EXPECT_EQ(h.EmbeddedFormOf(h.Z), h.Inner);  // the outermost below the dialog
  EXPECT_EQ(h.Inner->EmbeddedFormOf(h.Z), h.Deep);
  EXPECT_EQ(h.EmbeddedFormOf(h.Pages), nullptr);
  EXPECT_EQ(h.EmbeddedFormOf(nullptr), nullptr);
  ui::Edit outside("outside");
  EXPECT_EQ(h.EmbeddedFormOf(&outside), nullptr);

  h.AcceptControl(h.Z);
  h.ShowControl(h.X);
  std::string text;
  h.GetControlText(text, h.Y, true);
  EXPECT_EQ(text, "shown");
  EXPECT_EQ(h.Deep->calls, (std::vector<std::string>{"accept Z"}));
  EXPECT_EQ(h.Outer->calls, (std::vector<std::string>{"show X"}));

  // The embedded forms pass the navigation up to the dialog.
  h.Deep->LockNavigation();
  EXPECT_TRUE(h.IsNavigationLocked());
  EXPECT_TRUE(h.Outer->IsNavigationLocked());
  h.Outer->UnlockNavigation();
  EXPECT_FALSE(h.IsNavigationLocked());

  // The bar is set up by the directly embedded forms, which pass it on to theirs.
  for (Fields* f : {h.Outer, h.Inner, h.Deep}) f->setups.clear();
  h.UpdateButtons();
  for (Fields* f : {h.Outer, h.Inner, h.Deep}) EXPECT_EQ(f->setups, std::vector<std::string>{"StatBar"});

  // Another button of the bar: the embedded forms in turn until one takes it.
  ui::StatusButton& own = h.StatBar->AddButton("Own", "Own", ui::kKeyF2 + 1);
  for (Fields* f : {h.Outer, h.Inner, h.Deep}) f->calls.clear();
  h.Deep->takes = "Own";
  bool handled = false;
  h.StatBarButtonClick(*h.StatBar, own, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(h.Outer->calls, (std::vector<std::string>{"bar Own"}));
  EXPECT_EQ(h.Inner->calls, (std::vector<std::string>{"bar Own"}));
  EXPECT_EQ(h.Deep->calls, (std::vector<std::string>{"bar Own"}));
  h.Deep->takes.clear();
  h.Outer->takes = "Own";
  for (Fields* f : {h.Outer, h.Inner, h.Deep}) f->calls.clear();
  h.StatBarButtonClick(*h.StatBar, own, handled);
  EXPECT_TRUE(handled);
  EXPECT_TRUE(h.Inner->calls.empty());
  h.Outer->takes.clear();
  h.StatBarButtonClick(*h.StatBar, own, handled);
  EXPECT_FALSE(handled);
}

TEST(FmNvBase, EnterGoesToTheOwnerOfTheFocusedField) {
  Host h;
  EXPECT_EQ(h.ActiveControl(), h.Pages);
  h.SetFocusedControl(h.X);
  KeyEvent ev{ui::kKeyReturn, 0, 0};
  h.KeyDown(ev);
  EXPECT_EQ(h.Outer->calls, (std::vector<std::string>{"enter X"}));
  EXPECT_EQ(h.ActiveControl(), h.Pages);  // moved on, round to the start
  h.SetFocusedControl(h.X);
  h.Outer->stayOnEnter = true;
  h.KeyDown(ev);
  EXPECT_EQ(h.ActiveControl(), h.X);
  KeyEvent ctrl{ui::kKeyReturn, ui::kCtrl, 0};
  h.Outer->stayOnEnter = false;
  h.KeyDown(ctrl);
  EXPECT_EQ(h.Outer->calls.back(), "enter X ctrl");
  EXPECT_EQ(h.ActiveControl(), h.X);  // Ctrl+Enter accepts and stays
}

TEST(FmNvBase, AFieldThatFailsInAcceptAllIsBroughtToTheFront) {
  Host h;
  h.Inner->refuse = "Y";
  ASSERT_EQ(h.Pages->ActivePage(), h.First);
  EXPECT_THROW(h.AcceptAll(), Exception);
  EXPECT_EQ(h.Pages->ActivePage(), h.Second);
  EXPECT_EQ(h.ActiveControl(), h.Y);
  EXPECT_FALSE(h.Busy());
  EXPECT_EQ(h.Outer->calls, (std::vector<std::string>{"accept X"}));

  // With the sheet's tab hidden nothing is focused, and the failure still passes on.
  Host hidden;
  hidden.Inner->refuse = "Y";
  hidden.Second->TabVisible = false;
  EXPECT_THROW(hidden.AcceptAll(), Exception);
  EXPECT_EQ(hidden.Pages->ActivePage(), hidden.First);
  EXPECT_EQ(hidden.ActiveControl(), hidden.Pages);

  // Called on an embedded form, the whole dialog is accepted.
  Host all;
  all.Deep->AcceptAll();
  EXPECT_EQ(all.Outer->calls, (std::vector<std::string>{"accept X"}));
  // An embedded form is one of its owner's controls too.
  EXPECT_EQ(all.Inner->calls, (std::vector<std::string>{"accept Y", "accept Deep"}));
  EXPECT_EQ(all.Deep->calls, (std::vector<std::string>{"accept Z"}));
}

// A form whose accepting of one field changes another, as a real field's setter would.
class Chained : public TFmNvBase {
 public:
  Chained() {
    Source = &Add<ui::Edit>("Source");
    Target = &Add<ui::Edit>("Target");
    Editor = &Add<ui::MEditor>("Editor");
    Source->OnChange = [this](ui::Control& c) { ZmianaKontrolki(&c); };
    Target->OnChange = [this](ui::Control& c) { ZmianaKontrolki(&c); };
    BeginModal();
  }
  void AcceptControl(ui::Control* c) override {
    calls.push_back("accept " + c->Name());
    if (c == Source) {
      Target->Text = "x";
      Target->OnChange(*Target);  // raised while busy: ignored
    }
    if (c->Name() == refuse) throw Exception("zle");
  }
  void ShowControl(ui::Control* c) override { calls.push_back("show " + c->Name()); }
  void GetControlText(std::string& text, ui::Control*, bool display) override { text = display ? "D" : "E"; }
  std::vector<std::string> calls;
  std::string refuse;
  ui::Edit *Source, *Target;
  ui::MEditor* Editor;
};

TEST(FmNvBase, ChangesAreAcceptedOnceAndNotReenteredWhileBusy) {
  Chained f;
  f.Target->SelStart = 2;
  f.Target->SelLength = 1;
  ASSERT_TRUE(f.Source->UserSetText("abc"));
  EXPECT_EQ(f.calls, (std::vector<std::string>{"accept Source", "show Source"}));
  EXPECT_FALSE(f.Busy());

  // A field that is not the focused one loses its caret and selection when it changes.
  f.calls.clear();
  f.ZmianaKontrolki(f.Target);
  EXPECT_EQ(f.Target->SelStart, 0);
  EXPECT_EQ(f.Target->SelLength, 0);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"accept Target", "show Target"}));

  // A refused change shows the field again, puts the user on it and passes the failure on.
  f.calls.clear();
  f.refuse = "Target";
  EXPECT_THROW(f.ZmianaKontrolki(f.Target), Exception);
  EXPECT_EQ(f.calls, (std::vector<std::string>{"accept Target", "show Target"}));
  EXPECT_EQ(f.ActiveControl(), f.Target);
  EXPECT_FALSE(f.Busy());

  // The package's editor: its text is taken and accepted, or shown again after a refusal.
  f.calls.clear();
  f.refuse = "Editor";
  EXPECT_THROW(f.MEditorAcceptText(*f.Editor, "12"), Exception);
  EXPECT_EQ(f.Editor->Text, "12");
  EXPECT_EQ(f.calls, (std::vector<std::string>{"accept Editor", "show Editor"}));
  EXPECT_FALSE(f.Busy());
  f.MEditorAcceptText(*f.Source, "not an editor");
  EXPECT_EQ(f.calls.size(), 2u);
  std::string text;
  f.MEditorGetText(*f.Editor, text);
  EXPECT_EQ(text, "D");
  f.MEditorGetEditText(*f.Editor, text);
  EXPECT_EQ(text, "E");

  // AcceptAll gives an enabled editor its editing text, a read-only one is left alone.
  f.calls.clear();
  f.refuse.clear();
  f.AcceptAll();
  EXPECT_EQ(f.calls, (std::vector<std::string>{"accept Source", "accept Target", "accept Editor"}));
  EXPECT_EQ(f.Editor->Text, "E");
  f.calls.clear();
  f.Editor->ReadOnly = true;
  f.ShowAll();
  f.AcceptAll();
  EXPECT_EQ(f.calls,
            (std::vector<std::string>{"show Source", "show Target", "show Editor", "accept Source", "accept Target"}));
}

TEST(FmNvBase, AChangeOfAGridIsShownNotAcceptedAndTheFocusedOrDisabledEditKeepsItsSelection) {
  struct Case {
    const char* control;
    bool focused, enabled;
    std::vector<std::string> calls;
    int selStart, selLength;  // afterwards
  } cases[] = {
      {"Grid", false, true, {"show Grid"}, 2, 1},
      {"Editor", false, true, {"show Editor"}, 2, 1},
      {"Target", false, true, {"accept Target", "show Target"}, 0, 0},
      {"Target", true, true, {"accept Target", "show Target"}, 2, 1},
      {"Target", false, false, {"accept Target", "show Target"}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.control << (c.focused ? " focused" : "") << (c.enabled ? "" : " disabled"));
    Chained f;
    f.Add<ui::CustomGrid>("Grid");
    ui::Control* control = f.Find(c.control);
    ASSERT_NE(control, nullptr);
    if (c.focused) {
      ASSERT_TRUE(f.SetFocusedControl(control));
    }
    control->Enabled = c.enabled;
    f.Target->SelStart = 2;
    f.Target->SelLength = 1;
    f.calls.clear();
    f.ZmianaKontrolki(control);
    EXPECT_EQ(f.calls, c.calls);
    EXPECT_EQ(f.Target->SelStart, c.selStart);
    EXPECT_EQ(f.Target->SelLength, c.selLength);
    EXPECT_FALSE(f.Busy());
  }
}

}  // namespace
