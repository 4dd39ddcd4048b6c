/*
 * Keeps a tree of form controls in memory and runs focus, keys and user actions through it. A key
 * enters at Form::KeyDown: the focused control gets it if its WantsKey accepts it, otherwise it
 * goes down the tree through DialogKey and Broadcast until something sets ev.result. Only the
 * outermost form holds the focus; embedded forms hand their questions on to it. Methods starting
 * with User first test that the control can be used, and those that change a value then call
 * Changed, while the plain setters stay silent. Constructors record class names with Inherit, and
 * the static casts rely on those names.
 */
#include "ui/Forms.h"

#include <algorithm>

#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "ui/Modal.h"

namespace ui {

namespace {
// A range test, so it holds only while the four arrow codes lie together with Left lowest and Down
// highest.
bool IsArrow(int key) { return key >= kKeyLeft && key <= kKeyDown; }
bool IsFunctionKey(int key) { return key >= kKeyF1 && key <= kKeyF12; }
}  // namespace

// ---- Control --------------------------------------------------------------------------------------

Control::Control(std::string name) : name_(std::move(name)) { Inherit("TControl"); }

Control::~Control() = default;

// Compares with the exact names recorded by the constructors, so a class answers to its ancestors'
// names too. Code that casts after this test needs a name such as "TForm" to be recorded by that
// C++ class or its descendants alone.
bool Control::IsA(std::string_view className) const {
  for (const std::string& n : classNames_)
    if (n == className) return true;
  return false;
}

// Takes ownership and puts the child last in the tab order, overwriting any TabOrder it had. The
// count is taken before the child is stored, so with two windowed children already present the new
// one gets 2.
void Control::Adopt(std::unique_ptr<Control> child) {
  child->parent_ = this;
  int order = 0;
  for (const auto& c : children_)
    if (c->IsA("TWinControl")) ++order;
  child->TabOrder = order;
  children_.push_back(std::move(child));
}

// Climbs the whole parent chain without stopping at the first form, so a control on an embedded
// form gets the outermost one. A form counts as its own parent form; the result is null when no
// form is in the chain.
Form* Control::ParentForm() {
  Form* outer = nullptr;
  for (Control* c = this; c; c = c->parent_)
    if (c->IsA("TForm")) outer = static_cast<Form*>(c);
  return outer;
}

// A control contains itself; null is contained in nothing.
bool Control::Contains(const Control* c) const {
  for (; c; c = c->parent_)
    if (c == this) return true;
  return false;
}

// Searches depth first, testing a control before its children, so among equal names the first one
// met wins. Case matters.
Control* Control::Find(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& c : children_)
    if (Control* found = c->Find(name)) return found;
  return nullptr;
}

void Control::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

bool Control::Showing() const { return Visible && (!parent_ || parent_->Showing()); }

bool Control::EnabledWithParents() const { return Enabled && (!parent_ || parent_->EnabledWithParents()); }

// Offers the event to the children in the order they were added and stops as soon as one has set
// ev.result, so one key triggers at most one taker.
void Control::Broadcast(KeyEvent& ev) {
  for (const auto& c : children_) {
    if (ev.result) return;
    c->DialogKey(ev);
  }
}

// Lists each windowed child followed directly by its own descendants. If A (TabOrder 0) holds B,
// and C has TabOrder 1, the list is A, B, C. Children that are not windowed are left out together
// with whatever they hold.
std::vector<Control*> Control::TabOrderList() {
  std::vector<Control*> wins;
  for (const auto& c : children_)
    if (c->IsA("TWinControl")) wins.push_back(c.get());
  // The sort must be stable: children with equal TabOrder keep the order in which they were added.
  std::stable_sort(wins.begin(), wins.end(), [](Control* a, Control* b) { return a->TabOrder < b->TabOrder; });
  std::vector<Control*> list;
  for (Control* c : wins) {
    list.push_back(c);
    std::vector<Control*> inner = c->TabOrderList();
    list.insert(list.end(), inner.begin(), inner.end());
  }
  return list;
}

// Walks the tab order as a ring. checkTabStop leaves out controls without TabStop, and checkParent
// limits the choice to direct children of this control.
Control* Control::FindNextControl(Control* current, bool forward, bool checkTabStop, bool checkParent) {
  std::vector<Control*> list = TabOrderList();
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  auto it = std::find(list.begin(), list.end(), current);
  // From outside the list the search starts at its beginning (or its end, going back).
  int start = it == list.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - list.begin());
  // The steps run up to n, so current itself is tried last and is returned when nothing else fits.
  for (int step = 1; step <= n; ++step) {
    // Adding n after the first remainder keeps the index from going negative: with n = 3 and start
    // 0, one step back gives -1, then 2. For an unknown current going forward, start is 2 and the
    // first step lands on 0.
    int i = ((start + (forward ? step : -step)) % n + n) % n;
    Control* c = list[static_cast<size_t>(i)];
    if (c->CanFocus() && (!checkTabStop || c->TabStop) && (!checkParent || c->Parent() == this)) return c;
  }
  return nullptr;
}

// With tab stops the search covers all nested controls; without them it stays among direct
// children, which is how the arrow keys move within one group. False means that no candidate was
// found or the form did not accept it.
bool Control::SelectNext(Control* current, bool forward, bool checkTabStop) {
  Control* next = FindNextControl(current, forward, checkTabStop, !checkTabStop);
  Form* form = ParentForm();
  return next && form && form->SetFocusedControl(next);
}

void Control::Changed() {
  if (OnChange) OnChange(*this);
}

WinControl::WinControl(std::string name) : Control(std::move(name)) { Inherit("TWinControl"); }

// ---- simple controls ------------------------------------------------------------------------------

Label::Label(std::string name, std::string caption) : Control(std::move(name)) {
  Inherit("TGraphicControl");
  Inherit("TCustomLabel");
  Inherit("TLabel");
  Caption = std::move(caption);
}

GroupBox::GroupBox(std::string name, std::string caption) : WinControl(std::move(name)) {
  Inherit("TCustomControl");
  Inherit("TCustomGroupBox");
  Inherit("TGroupBox");
  Caption = std::move(caption);
}

// ---- ComboBox -------------------------------------------------------------------------------------

ComboBox::ComboBox(std::string name, Style style) : WinControl(std::move(name)), ListStyle(style) {
  Inherit("TCustomListControl");
  Inherit("TCustomCombo");
  Inherit("TCustomComboBox");
  Inherit("TComboBox");
  TabStop = true;
}

// Both indexes must fall back to -1 together with the items, because Text reads items_ at
// itemIndex_ after testing only that it is not negative.
void ComboBox::ClearItems() {
  items_.clear();
  itemIndex_ = highlight_ = -1;
}

void ComboBox::AddItem(std::string text, int data) { items_.push_back({std::move(text), data}); }

const std::string& ComboBox::ItemText(int index) const {
  if (index < 0 || index >= ItemCount()) throw Exception("Indeks listy poza zakresem (" + txt::IntToStr(index) + ")");
  return items_[static_cast<size_t>(index)].text;
}

int ComboBox::ItemData(int index) const {
  if (index < 0 || index >= ItemCount()) throw Exception("Indeks listy poza zakresem (" + txt::IntToStr(index) + ")");
  return items_[static_cast<size_t>(index)].data;
}

// An index outside the list means no choice: it becomes -1 and the text becomes empty. OnChange is
// not called.
void ComboBox::SetItemIndex(int index) {
  itemIndex_ = index >= 0 && index < ItemCount() ? index : -1;
  text_ = itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)].text : std::string();
}

// Only the DropDown style has a text of its own that need not match an item; for other styles the
// text always comes from the chosen item.
std::string ComboBox::Text() const {
  if (ListStyle == DropDown) return text_;
  return itemIndex_ >= 0 ? items_[static_cast<size_t>(itemIndex_)].text : std::string();
}

int ComboBox::IndexOf(const std::string& text) const {
  for (int i = 0; i < ItemCount(); ++i)
    if (items_[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

// Selects the first item with exactly this text. When there is none the index becomes -1, but a
// DropDown box still keeps the text.
void ComboBox::SetText(const std::string& text) {
  itemIndex_ = IndexOf(text);
  text_ = text;
}

// Closes the list without taking the highlighted item, so leaving the box keeps the earlier
// choice.
void ComboBox::FocusLost() { droppedDown_ = false; }

// The cursor of the list starts on the current choice, or at -1 when there is none. It moves apart
// from itemIndex_ until the choice is confirmed.
void ComboBox::SetDroppedDown(bool dropped) {
  droppedDown_ = dropped;
  highlight_ = itemIndex_;
}

// Returns true when the item is chosen afterwards, even if it already was; OnChange comes only
// with a real change.
bool ComboBox::UserSelect(int index) {
  if (!CanFocus() || index < 0 || index >= ItemCount()) return false;
  if (index != itemIndex_) {
    SetItemIndex(index);
    Changed();
  }
  return true;
}

bool ComboBox::UserSetText(const std::string& text) {
  if (!CanFocus() || ListStyle != DropDown) return false;
  SetText(text);
  Changed();
  return true;
}

// Enter and Esc are claimed only while the list is open. With it closed they go on as dialog keys,
// where a default or cancel button can take them.
bool ComboBox::WantsKey(const KeyEvent& ev) const {
  // The open list keeps every key of its own; Tab and the function keys stay dialog keys.
  if (droppedDown_)
    return IsFunctionKey(ev.key) ? ev.key == kKeyF4 : ev.Has(kAlt) ? IsArrow(ev.key) : ev.key != kKeyTab;
  if (ev.key == kKeyF4 || ((ev.key == kKeyDown || ev.key == kKeyUp) && ev.Has(kAlt))) return true;
  return !ev.Has(kAlt) && (IsArrow(ev.key) || ev.key == kKeyHome || ev.key == kKeyEnd);
}

void ComboBox::KeyDown(KeyEvent& ev) {
  int last = ItemCount() - 1;
  if (droppedDown_) {
    // The open list moves its cursor; Enter takes the item under it, Esc leaves the choice.
    if (ev.key == kKeyReturn || (ev.key == kKeyUp && ev.Has(kAlt)) || ev.key == kKeyF4) {
      // The list is closed before UserSelect runs, so an OnChange handler already finds it closed.
      // The test on pick leaves the choice alone when the cursor was never placed or never moved.
      int pick = highlight_;
      droppedDown_ = false;
      if (pick >= 0 && pick != itemIndex_) UserSelect(pick);
    } else if (ev.key == kKeyEscape) {
      droppedDown_ = false;
    } else if (ev.key == kKeyUp || ev.key == kKeyLeft) {
      highlight_ = highlight_ > 0 ? highlight_ - 1 : 0;
    } else if (ev.key == kKeyDown || ev.key == kKeyRight) {
      highlight_ = highlight_ < last ? highlight_ + 1 : last;
    } else if (ev.key == kKeyHome) {
      highlight_ = last >= 0 ? 0 : -1;
    } else if (ev.key == kKeyEnd) {
      highlight_ = last;
    }
    // An open list swallows whatever key reaches it, including those that moved nothing.
    ev.result = 1;
    return;
  }
  if (ev.key == kKeyF4 || ((ev.key == kKeyDown || ev.key == kKeyUp) && ev.Has(kAlt))) {
    SetDroppedDown(true);
    ev.result = 1;
    return;
  }
  // With no items there is nothing to choose, and the key stays unmarked in ev.result.
  if (last < 0) return;
  // Without a choice the index is -1, so both Up and Down land on item 0. At either end the index
  // stays put; UserSelect then reports no change, yet the key counts as handled.
  int to = itemIndex_;
  if (ev.key == kKeyUp || ev.key == kKeyLeft)
    to = itemIndex_ > 0 ? itemIndex_ - 1 : 0;
  else if (ev.key == kKeyDown || ev.key == kKeyRight)
    to = itemIndex_ < last ? itemIndex_ + 1 : last;
  else if (ev.key == kKeyHome)
    to = 0;
  else if (ev.key == kKeyEnd)
    to = last;
  UserSelect(to);
  ev.result = 1;
}

// ---- DateTimePicker -------------------------------------------------------------------------------

DateTimePicker::DateTimePicker(std::string name, Kind kind) : WinControl(std::move(name)), PickerKind(kind) {
  Inherit("TCommonCalendar");
  Inherit("TDateTimePicker");
  TabStop = true;
}

// Setting the same value again succeeds without calling OnChange.
bool DateTimePicker::UserSetValue(double value) {
  if (!CanFocus()) return false;
  if (value != Value) {
    Value = value;
    Changed();
  }
  return true;
}

bool DateTimePicker::WantsKey(const KeyEvent& ev) const {
  // With the calendar closed Up and Down stay dialog keys, so that a form may move between
  // fields with them; Left and Right move between the picker's own fields. F4 and Alt+Down open
  // a date picker's calendar; a time picker has none and leaves them to the form.
  if (droppedDown_)
    return IsFunctionKey(ev.key) ? ev.key == kKeyF4 : ev.Has(kAlt) ? IsArrow(ev.key) : ev.key != kKeyTab;
  if (PickerKind == Date && (ev.key == kKeyF4 || (ev.key == kKeyDown && ev.Has(kAlt)))) return true;
  return !ev.Has(kAlt) && (ev.key == kKeyLeft || ev.key == kKeyRight || ev.key == kKeyHome || ev.key == kKeyEnd);
}

// Does not look at PickerKind itself: it is WantsKey that keeps F4 and Alt+Down away from a time
// picker. Callers must therefore ask WantsKey first, as Form::KeyDown does.
void DateTimePicker::KeyDown(KeyEvent& ev) {
  if (droppedDown_) {
    if (ev.key == kKeyReturn || ev.key == kKeyEscape || ev.key == kKeyF4) droppedDown_ = false;
  } else if (ev.key == kKeyF4 || (ev.key == kKeyDown && ev.Has(kAlt))) {
    SetDroppedDown(true);
  }
  ev.result = 1;
}

// ---- Edit -----------------------------------------------------------------------------------------

Edit::Edit(std::string name) : WinControl(std::move(name)) {
  Inherit("TCustomEdit");
  Inherit("TEdit");
  TabStop = true;
}

// The caret goes to the end and the selection is cleared before OnChange runs, so the handler sees
// the final state. An unchanged text leaves caret and selection alone.
bool Edit::UserSetText(const std::string& text) {
  if (!CanFocus() || ReadOnly) return false;
  if (text != Text) {
    Text = text;
    SelStart = static_cast<int>(Text.size());
    SelLength = 0;
    Changed();
  }
  return true;
}

// Up and Down are refused so that the form can move the focus with them, while Left and Right stay
// with the text. Tab, Enter, Esc, function keys and Alt combinations also go on as dialog keys.
bool Edit::WantsKey(const KeyEvent& ev) const {
  if (ev.Has(kAlt) || IsFunctionKey(ev.key)) return false;
  return !(ev.key == kKeyTab || ev.key == kKeyReturn || ev.key == kKeyEscape || ev.key == kKeyUp || ev.key == kKeyDown);
}

// ---- Button ---------------------------------------------------------------------------------------

Button::Button(std::string name, std::string caption, int modalResult)
    : WinControl(std::move(name)), ModalResultOf(modalResult) {
  Inherit("TButtonControl");
  Inherit("TButton");
  Caption = std::move(caption);
  TabStop = true;
}

// The modal result is set before OnClick, so the handler can still replace it. It goes to the
// outermost form, even when the button sits on an embedded one.
void Button::Click() {
  if (Form* f = ParentForm(); f && ModalResultOf != mrNone) f->ModalResult = ModalResultOf;
  if (OnClick) OnClick(*this);
}

// The focus moves first, which closes the open list of a combo box that had it before the click
// handler runs.
bool Button::UserClick() {
  if (!CanFocus()) return false;
  if (Form* f = ParentForm()) f->SetFocusedControl(this);
  Click();
  return true;
}

bool Button::WantsKey(const KeyEvent& ev) const { return ev.key == kKeySpace && !ev.Has(kAlt); }

void Button::KeyDown(KeyEvent& ev) {
  if (ev.key == kKeySpace && CanFocus()) {
    Click();
    ev.result = 1;
  }
}

// Answers Enter and Esc for buttons anywhere on the form, but only without Shift, Ctrl or Alt.
void Button::DialogKey(KeyEvent& ev) {
  if (ev.shift != 0 || !CanFocus()) return;
  bool take = false;
  if (ev.key == kKeyReturn) {
    Form* f = ParentForm();
    Control* active = f ? f->ActiveControl() : nullptr;
    // A focused button takes Enter itself. The default button steps aside when any button has the
    // focus, so Enter passes it and reaches the focused one even if the default comes earlier in
    // the tree.
    take = active == this || (Default && !(active && active->IsA("TButton")));
  } else if (ev.key == kKeyEscape) {
    take = Cancel;
  }
  if (!take) return;
  Click();
  ev.result = 1;
}

BitBtn::BitBtn(std::string name, std::string caption, int modalResult, GlyphKind glyph)
    : Button(std::move(name), std::move(caption), modalResult), Glyph(glyph) {
  Inherit("TBitBtn");
}

// ---- CustomGrid, MEditor -------------------------------------------------------------------------

CustomGrid::CustomGrid(std::string name) : WinControl(std::move(name)) {
  Inherit("TCustomControl");
  Inherit("TCustomGrid");
  Inherit("TMCustomGrid");
  TabStop = true;
}

MEditor::MEditor(std::string name) : CustomGrid(std::move(name)) { Inherit("TMEditor"); }

// ---- StatusButtonBar ------------------------------------------------------------------------------

StatusButton::StatusButton(std::string name, std::string text, int shortCut)
    : Text(std::move(text)), ShortCut(shortCut), name_(std::move(name)) {}

// Ignores case, unlike Control::Find.
bool StatusButton::IsTheSameName(std::string_view name) const { return txt::Upper(name) == txt::Upper(name_); }

StatusButtonBar::StatusButtonBar(std::string name) : WinControl(std::move(name)) {
  Inherit("TMCustomStatusButtonBar");
  Inherit("TMStatusButtonBar");
}

// The buttons are held by pointer, so the returned reference stays valid when later additions make
// the vector grow.
StatusButton& StatusButtonBar::AddButton(std::string name, std::string text, int shortCut) {
  buttons_.push_back(std::make_unique<StatusButton>(std::move(name), std::move(text), shortCut));
  return *buttons_.back();
}

StatusButton* StatusButtonBar::FindButton(std::string_view name) {
  for (const auto& b : buttons_)
    if (b->IsTheSameName(name)) return b.get();
  return nullptr;
}

// The bar's OnButtonClick comes first and can set handled to keep the button's own OnClick from
// running. True means the button was enabled, not that a handler existed.
bool StatusButtonBar::Click(StatusButton& button) {
  if (!button.Enabled) return false;
  bool handled = false;
  if (OnButtonClick) OnButtonClick(*this, button, handled);
  if (!handled && button.OnClick) button.OnClick(*this, button);
  return true;
}

bool StatusButtonBar::UserClick(StatusButton& button) {
  return Showing() && EnabledWithParents() && button.Visible && Click(button);
}

// Shortcuts work wherever the focus is, as long as the bar is showing and enabled. A ShortCut of 0
// means none, and a disabled button is passed over, so a later one with the same shortcut can take
// the key.
void StatusButtonBar::DialogKey(KeyEvent& ev) {
  if (!Showing() || !EnabledWithParents()) return;
  int shortCut = ev.ShortCut();
  for (const auto& b : buttons_) {
    if (b->Enabled && b->ShortCut != 0 && b->ShortCut == shortCut) {
      Click(*b);
      ev.result = 1;
      return;
    }
  }
}

// ---- PageControl, TabSheet ------------------------------------------------------------------------

PageControl::PageControl(std::string name) : WinControl(std::move(name)) {
  Inherit("TCustomTabControl");
  Inherit("TPageControl");
  TabStop = true;
}

// The first page added becomes the active one, without a call to OnChange.
TabSheet& PageControl::AddPage(std::string name, std::string caption) {
  TabSheet& page = Add<TabSheet>(std::move(name), std::move(caption));
  if (!active_) active_ = &page;
  return page;
}

std::vector<TabSheet*> PageControl::Pages() const {
  std::vector<TabSheet*> pages;
  for (const auto& c : Children())
    if (c->IsA("TTabSheet")) pages.push_back(static_cast<TabSheet*>(c.get()));
  return pages;
}

// Null is allowed and leaves no page active; a page belonging to another control is ignored.
void PageControl::SetActivePage(TabSheet* page) {
  if (!page || page->Parent() == this) active_ = page;
}

// The same ring walk as FindNextControl, over the pages in the order they were added. Pages with
// TabVisible or Visible off are skipped, and current comes back when it is the only one left.
TabSheet* PageControl::FindNextPage(TabSheet* current, bool forward) const {
  std::vector<TabSheet*> pages = Pages();
  int n = static_cast<int>(pages.size());
  if (n == 0) return nullptr;
  auto it = std::find(pages.begin(), pages.end(), current);
  int start = it == pages.end() ? (forward ? n - 1 : 0) : static_cast<int>(it - pages.begin());
  for (int step = 1; step <= n; ++step) {
    TabSheet* p = pages[static_cast<size_t>(((start + (forward ? step : -step)) % n + n) % n)];
    if (p->TabVisible && p->Visible) return p;
  }
  return nullptr;
}

bool PageControl::UserSelectPage(TabSheet* page) {
  if (!page || page->Parent() != this || !page->TabVisible || !Showing() || !EnabledWithParents()) return false;
  if (page != active_) {
    active_ = page;
    Changed();
  }
  return true;
}

bool PageControl::WantsKey(const KeyEvent& ev) const {
  return !ev.Has(kAlt) && (ev.key == kKeyLeft || ev.key == kKeyRight);
}

// Every key other than Right turns back, which is enough because WantsKey lets only Left and Right
// through.
void PageControl::KeyDown(KeyEvent& ev) {
  if (TabSheet* next = FindNextPage(active_, ev.key == kKeyRight)) UserSelectPage(next);
  ev.result = 1;
}

void PageControl::DialogKey(KeyEvent& ev) {
  // Ctrl+Tab and Ctrl+Shift+Tab turn the pages of the page control that holds the focus.
  Form* f = ParentForm();
  // The event travels from the outside in, so with nested page controls the outer one takes
  // Ctrl+Tab first, provided it can be focused.
  if (ev.key == kKeyTab && ev.Has(kCtrl) && !ev.Has(kAlt) && f && Contains(f->ActiveControl()) && CanFocus()) {
    if (TabSheet* next = FindNextPage(active_, !ev.Has(kShift))) UserSelectPage(next);
    ev.result = 1;
    return;
  }
  Broadcast(ev);
}

TabSheet::TabSheet(std::string name, std::string caption) : WinControl(std::move(name)) {
  Inherit("TTabSheet");
  Caption = std::move(caption);
}

PageControl* TabSheet::GetPageControl() const {
  Control* p = Parent();
  return p && p->IsA("TPageControl") ? static_cast<PageControl*>(p) : nullptr;
}

// Only the active page of a page control that is itself showing counts as showing; a sheet without
// a page control never does.
bool TabSheet::Showing() const {
  PageControl* pc = GetPageControl();
  return Visible && pc && pc->ActivePage() == this && pc->Showing();
}

// ---- Form -----------------------------------------------------------------------------------------

Form::Form(std::string name) : WinControl(std::move(name)) {
  Inherit("TScrollingWinControl");
  Inherit("TCustomForm");
  Inherit("TForm");
}

Form::~Form() = default;

// outer cannot be null here, because a form finds at least itself in ParentForm.
Control* Form::ActiveControl() {
  Form* outer = ParentForm();
  return outer == this ? activeControl_ : outer->ActiveControl();
}

// Null clears the focus. A control outside this form, or one that cannot take the focus, is
// refused and the old focus stays. FocusLost goes to the old control before the switch, but not
// when the same control is focused again.
bool Form::SetFocusedControl(Control* control) {
  Form* outer = ParentForm();
  if (outer != this) return outer->SetFocusedControl(control);
  if (control && (!Contains(control) || !control->CanFocus())) return false;
  if (activeControl_ && activeControl_ != control) activeControl_->FocusLost();
  activeControl_ = control;
  return true;
}

void Form::SetActive(bool active) {
  if (active == active_) return;
  active_ = active;
  ActiveChanged();
}

int Form::ShowModal() { return RunModal(*this); }

// The result is cleared before DoShow, so one set during showing is kept. A usable focus set by
// then is kept too; otherwise the first tab stop gets it, then any control that can be focused. If
// there is none, null clears a focus that is no longer usable.
void Form::BeginModal() {
  ModalResult = mrNone;
  DoShow();
  SetActive(true);
  Control* a = ActiveControl();
  if (!a || !a->CanFocus()) {
    Control* first = FindNextControl(nullptr, true, true, false);
    if (!first) first = FindNextControl(nullptr, true, false, false);
    SetFocusedControl(first);
  }
}

// A form closed without a result reports mrCancel, so ModalResult is never mrNone after this.
void Form::EndModal() {
  SetActive(false);
  if (ModalResult == mrNone) ModalResult = mrCancel;
}

// CanFocus is asked again because the control may have been hidden or disabled since it got the
// focus.
bool Form::FocusedControlWantsKey(const KeyEvent& ev) {
  Control* a = ActiveControl();
  return a && a->CanFocus() && a->WantsKey(ev);
}

void Form::KeyDown(KeyEvent& ev) {
  if (FocusedControlWantsKey(ev))
    ActiveControl()->KeyDown(ev);
  else
    DialogKey(ev);
}

void Form::DialogKey(KeyEvent& ev) {
  // An embedded form passes its dialog keys on; the outermost form moves the focus.
  if (ParentForm() == this && !ev.Has(kAlt)) {
    Control* a = ActiveControl();
    if (ev.key == kKeyTab && !ev.Has(kCtrl)) {
      // The result of SelectNext is not used: Tab counts as handled even when the focus had
      // nowhere to go.
      SelectNext(a, !ev.Has(kShift), true);
      ev.result = 1;
      return;
    }
    // Arrows that the focused control did not want move among the children of its parent, whether
    // or not they are tab stops; Right and Down go forward. Without a focused control the key ends
    // here unhandled and is not broadcast.
    if (IsArrow(ev.key) && !ev.Has(kCtrl)) {
      if (a && a->Parent()) {
        a->Parent()->SelectNext(a, ev.key == kKeyRight || ev.key == kKeyDown, false);
        ev.result = 1;
      }
      return;
    }
  }
  // Reached by Enter, Esc, Ctrl+Tab and Alt combinations, among others, and by every dialog key of
  // an embedded form.
  Broadcast(ev);
}

}  // namespace ui
