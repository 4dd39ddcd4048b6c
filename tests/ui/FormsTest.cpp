// The form model and the headless runner: class names, parent forms, tab order and focus, key
// routing, the button bar, page controls, and how a runner plays a script.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Platform.h"
#include "ui/Forms.h"
#include "ui/Modal.h"

using namespace ui;

namespace {

// A control of the host, known only by its class name.
class HostMenu : public WinControl {
 public:
  explicit HostMenu(std::string name) : WinControl(std::move(name)) { Inherit("TSKXMenu"); }
  bool AcceptsFocus() const override { return true; }
};

// A form with most kinds of control:
//   group (Combo1, Combo2 disabled, Combo3 without tab stop, Edit1), Picker, Pages (Page1: Edit2,
//   Page2: Edit3), Ok (default), Cancel (Esc), Bar.
struct Sample : Form {
  GroupBox& group = Add<GroupBox>("Group");
  ComboBox& combo1 = group.Add<ComboBox>("Combo1");
  ComboBox& combo2 = group.Add<ComboBox>("Combo2");
  ComboBox& combo3 = group.Add<ComboBox>("Combo3");
  Edit& edit1 = group.Add<Edit>("Edit1");
  Label& label = group.Add<Label>("Label1", "Nazwa:");
  DateTimePicker& picker = Add<DateTimePicker>("Picker");
  PageControl& pages = Add<PageControl>("Pages");
  TabSheet& page1 = pages.AddPage("Page1", "Pierwsza");
  Edit& edit2 = page1.Add<Edit>("Edit2");
  TabSheet& page2 = pages.AddPage("Page2", "Druga");
  Edit& edit3 = page2.Add<Edit>("Edit3");
  Button& ok = Add<Button>("Ok", "OK", mrOk);
  Button& cancel = Add<Button>("Cancel", "Anuluj", mrCancel);
  StatusButtonBar& bar = Add<StatusButtonBar>("Bar");
  int changes = 0;

  Sample() : Form("Sample") {
    Caption = "Próba";
    for (ComboBox* c : {&combo1, &combo2, &combo3})
      for (const char* t : {"a", "b", "c"}) c->AddItem(t);
    combo1.SetItemIndex(0);
    combo2.Enabled = false;
    combo3.TabStop = false;
    ok.Default = true;
    cancel.Cancel = true;
    combo1.OnChange = [this](Control&) { ++changes; };
  }
  std::string Focus() { return ActiveControl() ? ActiveControl()->Name() : "-"; }
  void Press(int key, int shift = 0) {
    KeyEvent ev{key, shift, 0};
    KeyDown(ev);
  }
};

std::vector<std::string> Names(const std::vector<Control*>& list) {
  std::vector<std::string> r;
  for (Control* c : list) r.push_back(c->Name());
  return r;
}

TEST(Forms, ClassNamesAnswerForTheClassAndItsAncestors) {
  Sample f;
  HostMenu& menu = f.Add<HostMenu>("Menu");
  BitBtn& bit = f.Add<BitBtn>("Bit", "OK", mrOk, BitBtn::OkGlyph);
  struct Case {
    Control* c;
    const char* name;
    bool is;
  } cases[] = {
      {&f.combo1, "TComboBox", true},
      {&f.combo1, "TCustomComboBox", true},
      {&f.combo1, "TWinControl", true},
      {&f.combo1, "TEdit", false},
      {&f.label, "TControl", true},
      {&f.label, "TWinControl", false},
      {&f.picker, "TDateTimePicker", true},
      {&f.edit1, "TEdit", true},
      {&f.page1, "TTabSheet", true},
      {&f.bar, "TMStatusButtonBar", true},
      {&f, "TForm", true},
      {&f, "TCustomComboBox", false},
      {&menu, "TSKXMenu", true},
      {&menu, "TWinControl", true},
      {&f.ok, "TButton", true},
      {&f.ok, "TBitBtn", false},
      {&bit, "TBitBtn", true},
      {&bit, "TButton", true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.c->IsA(c.name), c.is) << c.c->Name() << " " << c.name;
  EXPECT_EQ(menu.ClassName(), "TSKXMenu");
}

TEST(Forms, ParentFormIsTheOutermostForm) {
  Sample outer;
  Form& inner = outer.page1.Add<Form>("Inner");
  Edit& e = inner.Add<Edit>("InnerEdit");
  EXPECT_EQ(e.ParentForm(), &outer);
  EXPECT_EQ(inner.ParentForm(), &outer);
  EXPECT_EQ(outer.ParentForm(), &outer);
  Edit loose("Loose");
  EXPECT_EQ(loose.ParentForm(), nullptr);

  // The focus is one for the whole window: an embedded form hands it to the outer one.
  EXPECT_TRUE(inner.SetFocusedControl(&e));
  EXPECT_EQ(outer.ActiveControl(), &e);
  EXPECT_EQ(inner.ActiveControl(), &e);
  EXPECT_FALSE(outer.SetFocusedControl(&loose));
}

TEST(Forms, TabOrderListHoldsWindowedControlsEachBeforeItsChildren) {
  Sample f;
  EXPECT_EQ(Names(f.TabOrderList()),
            (std::vector<std::string>{"Group", "Combo1", "Combo2", "Combo3", "Edit1", "Picker", "Pages", "Page1",
                                      "Edit2", "Page2", "Edit3", "Ok", "Cancel", "Bar"}));
  f.ok.TabOrder = 0;  // before Group, which keeps 0 but was made first
  f.group.TabOrder = 1;
  EXPECT_EQ(Names(f.TabOrderList()).front(), "Ok");
}

TEST(Forms, TabMovesThroughTabStopsThatCanTakeTheFocusAndGoesRound) {
  Sample f;
  f.BeginModal();
  // Combo2 is disabled, Combo3 has no tab stop, Edit3 is on the page not shown.
  std::vector<std::string> forward;
  for (int i = 0; i < 7; ++i) {
    forward.push_back(f.Focus());
    f.Press(kKeyTab);
  }
  EXPECT_EQ(forward, (std::vector<std::string>{"Combo1", "Edit1", "Picker", "Pages", "Edit2", "Ok", "Cancel"}));
  EXPECT_EQ(f.Focus(), "Combo1");
  f.Press(kKeyTab, kShift);
  EXPECT_EQ(f.Focus(), "Cancel");

  f.pages.SetActivePage(&f.page2);
  f.SetFocusedControl(&f.pages);
  f.Press(kKeyTab);
  EXPECT_EQ(f.Focus(), "Edit3");
  EXPECT_FALSE(f.SetFocusedControl(&f.edit2));  // not showing now
  f.group.Visible = false;
  f.SetFocusedControl(&f.cancel);
  f.Press(kKeyTab);
  EXPECT_EQ(f.Focus(), "Picker");
}

TEST(Forms, ArrowsMoveAmongTheSiblingsOfTheFocusedControl) {
  Sample f;
  f.BeginModal();
  f.SetFocusedControl(&f.ok);
  f.Press(kKeyRight);
  EXPECT_EQ(f.Focus(), "Cancel");
  f.Press(kKeyDown);  // Group holds no focus itself and its controls are no siblings
  EXPECT_EQ(f.Focus(), "Picker");
  f.Press(kKeyLeft);  // the picker's own: between its fields
  EXPECT_EQ(f.Focus(), "Picker");
  f.Press(kKeyUp);
  EXPECT_EQ(f.Focus(), "Cancel");
}

TEST(Forms, AListTakesItsArrowsAndTheFormItsDialogKeys) {
  Sample f;
  f.BeginModal();
  ASSERT_EQ(f.Focus(), "Combo1");
  f.Press(kKeyDown);
  f.Press(kKeyDown);
  f.Press(kKeyDown);  // stays on the last item
  EXPECT_EQ(f.combo1.ItemIndex(), 2);
  EXPECT_EQ(f.changes, 2);
  f.Press(kKeyUp);
  EXPECT_EQ(f.combo1.Text(), "b");
  EXPECT_EQ(f.ModalResult, mrNone);

  // Enter clicks the default button, Esc the cancel button.
  f.Press(kKeyReturn);
  EXPECT_EQ(f.ModalResult, mrOk);
  f.ModalResult = mrNone;
  f.Press(kKeyEscape);
  EXPECT_EQ(f.ModalResult, mrCancel);

  // A focused button takes Enter before the default one; Space clicks it too.
  f.ModalResult = mrNone;
  f.SetFocusedControl(&f.cancel);
  f.Press(kKeyReturn);
  EXPECT_EQ(f.ModalResult, mrCancel);
  f.ModalResult = mrNone;
  f.SetFocusedControl(&f.ok);
  f.Press(kKeySpace);
  EXPECT_EQ(f.ModalResult, mrOk);

  // With a modifier Enter and Esc click nothing.
  f.ModalResult = mrNone;
  f.Press(kKeyEscape, kShift);
  f.Press(kKeyReturn, kCtrl);
  EXPECT_EQ(f.ModalResult, mrNone);
}

TEST(Forms, AnOpenListKeepsEnterAndEsc) {
  Sample f;
  f.BeginModal();
  f.Press(kKeyDown, kAlt);
  ASSERT_TRUE(f.combo1.DroppedDown());
  f.Press(kKeyDown);
  f.Press(kKeyDown);
  EXPECT_EQ(f.combo1.ItemIndex(), 0);  // the cursor moves, the choice waits
  f.Press(kKeyEscape);                 // closes the list, leaves the choice and the form alone
  EXPECT_FALSE(f.combo1.DroppedDown());
  EXPECT_EQ(f.combo1.ItemIndex(), 0);
  EXPECT_EQ(f.ModalResult, mrNone);

  f.Press(kKeyF4);
  f.Press(kKeyDown);
  f.Press(kKeyReturn);  // takes the item, does not click the default button
  EXPECT_EQ(f.combo1.ItemIndex(), 1);
  EXPECT_EQ(f.changes, 1);
  EXPECT_EQ(f.ModalResult, mrNone);

  f.Press(kKeyF4);
  f.Press(kKeyTab);  // leaving closes the list
  EXPECT_FALSE(f.combo1.DroppedDown());
  EXPECT_EQ(f.Focus(), "Edit1");
}

TEST(Forms, OnlyADatePickerHasACalendar) {
  // A date picker drops its calendar down; a time picker has an up-down control instead and
  // leaves these keys to the form.
  struct Case {
    DateTimePicker::Kind kind;
    int key, shift;
    bool taken, dropped;
  } cases[] = {
      {DateTimePicker::Date, kKeyF4, 0, true, true},     {DateTimePicker::Date, kKeyDown, kAlt, true, true},
      {DateTimePicker::Date, kKeyDown, 0, false, false}, {DateTimePicker::Date, kKeyLeft, 0, true, false},
      {DateTimePicker::Time, kKeyF4, 0, false, false},   {DateTimePicker::Time, kKeyDown, kAlt, false, false},
      {DateTimePicker::Time, kKeyDown, 0, false, false}, {DateTimePicker::Time, kKeyLeft, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.kind == DateTimePicker::Date ? "date " : "time ") << c.key << "+" << c.shift);
    Form f("Pickers");
    DateTimePicker& p = f.Add<DateTimePicker>("P", c.kind);
    f.Add<Edit>("After");
    f.BeginModal();
    ASSERT_EQ(f.ActiveControl(), &p);
    KeyEvent ev{c.key, c.shift, 0};
    EXPECT_EQ(f.FocusedControlWantsKey(ev), c.taken);
    f.KeyDown(ev);
    EXPECT_EQ(p.DroppedDown(), c.dropped);
  }
  // Nor can a view open one on a time picker.
  DateTimePicker time("Czas", DateTimePicker::Time), date("Data", DateTimePicker::Date);
  time.SetDroppedDown(true);
  date.SetDroppedDown(true);
  EXPECT_FALSE(time.DroppedDown());
  EXPECT_TRUE(date.DroppedDown());
}

TEST(Forms, TheBarAnswersTheShortcutsOfEnabledButtonsAlsoHidden) {
  Sample f;
  std::vector<std::string> log;
  StatusButton& next = f.bar.AddButton("NextCtrl", "Nast. pole", kKeyDown);
  StatusButton& save = f.bar.AddButton("Zapisz", "Zapisz", kKeyF2);
  StatusButton& ctrlEnter = f.bar.AddButton("CtrlEnter", "Zatw. pole", kKeyReturn | kCtrl);
  next.Visible = false;
  ctrlEnter.Visible = false;
  save.OnClick = [&](StatusButtonBar&, StatusButton& b) { log.push_back("click " + b.Name()); };
  f.bar.OnButtonClick = [&](StatusButtonBar&, StatusButton& b, bool& handled) {
    log.push_back("bar " + b.Name());
    handled = b.IsTheSameName("nextctrl");
  };
  f.BeginModal();
  f.SetFocusedControl(&f.edit1);

  struct Case {
    int key, shift;
    int result;
    std::vector<std::string> log;
  } cases[] = {
      {kKeyF2, 0, 1, {"bar Zapisz", "click Zapisz"}},  // not handled by the bar: the button's own click
      {kKeyDown, 0, 1, {"bar NextCtrl"}},              // handled by the bar
      {kKeyReturn, kCtrl, 1, {"bar CtrlEnter"}},
      {kKeyF2, kShift, 0, {}},
      {kKeyF4, 0, 0, {}},
  };
  // As a form passes its keys on to its controls.
  for (const Case& c : cases) {
    log.clear();
    KeyEvent ev{c.key, c.shift, 0};
    f.Broadcast(ev);
    EXPECT_EQ(ev.result, c.result) << c.key;
    EXPECT_EQ(log, c.log) << c.key;
  }
  save.SetEnabled(false);
  log.clear();
  KeyEvent ev{kKeyF2, 0, 0};
  f.Broadcast(ev);
  EXPECT_EQ(ev.result, 0);
  EXPECT_TRUE(log.empty());

  EXPECT_EQ(f.bar.FindButton("ZAPISZ"), &save);
  EXPECT_EQ(f.bar.FindButton("Wyjscie"), nullptr);
  EXPECT_FALSE(f.bar.UserClick(next));  // hidden: no mouse reaches it
  EXPECT_FALSE(f.bar.UserClick(save));  // disabled
  f.bar.BeginUpdate();
  f.bar.BeginUpdate();
  f.bar.EndUpdate();
  EXPECT_TRUE(f.bar.Updating());
  f.bar.EndUpdate();
  EXPECT_FALSE(f.bar.Updating());
}

TEST(Forms, CtrlTabTurnsThePagesOfThePageControlThatHoldsTheFocus) {
  Sample f;
  f.BeginModal();
  f.SetFocusedControl(&f.edit2);
  f.Press(kKeyTab, kCtrl);
  EXPECT_EQ(f.pages.ActivePage(), &f.page2);
  EXPECT_FALSE(f.edit2.Showing());
  EXPECT_TRUE(f.edit3.Showing());
  f.Press(kKeyTab, kCtrl | kShift);
  EXPECT_EQ(f.pages.ActivePage(), &f.page1);

  f.page2.TabVisible = false;  // a hidden tab is passed by
  f.Press(kKeyTab, kCtrl);
  EXPECT_EQ(f.pages.ActivePage(), &f.page1);
  EXPECT_EQ(f.page2.GetPageControl(), &f.pages);

  // Outside the page control Ctrl+Tab turns nothing.
  f.page2.TabVisible = true;
  f.SetFocusedControl(&f.ok);
  f.Press(kKeyTab, kCtrl);
  EXPECT_EQ(f.pages.ActivePage(), &f.page1);
}

int g_boxes = 0;
std::string g_boxText;
int RecordBox(const std::string& text, const std::string&, unsigned) {
  ++g_boxes;
  g_boxText = text;
  return 1;
}

struct ShownForm : Sample {
  int shown = 0, activeChanges = 0;
  void DoShow() override { ++shown; }
  void ActiveChanged() override { ++activeChanges; }
};

TEST(HeadlessRunner, WithoutActionsEveryFormAnswersCancel) {
  ShownForm f;
  HeadlessRunner runner;
  ScopedDialogRunner scope(runner);
  EXPECT_EQ(f.ShowModal(), mrCancel);
  EXPECT_EQ(f.ModalResult, mrCancel);
  EXPECT_EQ(runner.Runs(), 1);
  EXPECT_EQ(f.shown, 1);
  EXPECT_EQ(f.activeChanges, 2);  // active while shown, inactive after
  EXPECT_FALSE(f.Active());
}

TEST(HeadlessRunner, PlaysActionsAsAUserCanAndListsTheOthers) {
  Sample f;
  HeadlessRunner runner;
  ScopedDialogRunner scope(runner);
  std::string seenFocus;
  runner.Inspect([&](Form& form) { seenFocus = form.ActiveControl()->Name(); })
      .Select("Combo1", 2)
      .Select("Combo2", 1)  // disabled
      .Select("Combo1", 3)  // no such item
      .SelectText("Combo1", "b")
      .Type("Edit1", "tekst")
      .Type("Label1", "x")  // not an edit
      .SetDate("Picker", 45000.5)
      .Click("Nothing")
      .SelectPage("Pages", "Page2")
      .Type("Edit2", "ukryte")  // its page is not shown
      .Click("Ok")
      .Close();  // the form has closed: waits for the next form
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_EQ(seenFocus, "Combo1");
  EXPECT_EQ(f.combo1.ItemIndex(), 1);
  EXPECT_EQ(f.changes, 2);
  EXPECT_EQ(f.edit1.Text, "tekst");
  EXPECT_EQ(f.picker.Value, 45000.5);
  EXPECT_EQ(f.pages.ActivePage(), &f.page2);
  EXPECT_EQ(f.edit2.Text, "");
  EXPECT_EQ(runner.Refused(), (std::vector<std::string>{"Select Combo2 1", "Select Combo1 3", "Type Label1 x",
                                                        "Click Nothing", "Type Edit2 ukryte"}));
  EXPECT_EQ(runner.Pending(), 1u);

  Sample second;
  EXPECT_EQ(second.ShowModal(), mrCancel);
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST(HeadlessRunner, AFailingHandlerIsShownAndTheFormStaysOpen) {
  Sample f;
  f.edit1.OnChange = [](Control&) {
    throw std::runtime_error(
        "Błę"
        "dna wartość");
  };
  g_boxes = 0;
  platform::MessageBoxHook previous = platform::SetMessageBoxHook(&RecordBox);
  HeadlessRunner runner;
  ScopedDialogRunner scope(runner);
  runner.Type("Edit1", "x").Inspect([](Form& form) { EXPECT_EQ(form.ModalResult, mrNone); }).Click("Ok");
  EXPECT_EQ(f.ShowModal(), mrOk);
  platform::SetMessageBoxHook(previous);
  EXPECT_EQ(g_boxes, 1);
  EXPECT_EQ(g_boxText,
            "Błę"
            "dna wartość");
  EXPECT_EQ(runner.Errors(), (std::vector<std::string>{g_boxText}));
  EXPECT_EQ(runner.Pending(), 0u);
}

TEST(HeadlessRunner, TheInstalledRunnerIsUsedUntilItsScopeEnds) {
  HeadlessRunner outer, inner;
  ScopedDialogRunner a(outer);
  {
    ScopedDialogRunner b(inner);
    Sample f;
    f.ShowModal();
  }
  Sample g;
  g.ShowModal();
  EXPECT_EQ(inner.Runs(), 1);
  EXPECT_EQ(outer.Runs(), 1);
}

#if !defined(_WIN32)
TEST(HeadlessRunner, TheNativeDefaultAnswersCancelAtOnce) {
  Sample f;
  EXPECT_EQ(RunDefault(f), mrCancel);
}
#endif

}  // namespace
