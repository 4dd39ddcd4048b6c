// The form model: forms and their controls as plain objects with class names, parent links, tab
// order, focus, dialog keys and a modal result. Forms are written once against this model; a
// runner (Modal.h) shows them, as real windows on Windows or headless from a script.
//
// Coordinates are pixels relative to the parent's client area. Texts are Windows-1250 bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Virtual-key codes, numbered as Windows numbers them, on every build.
inline constexpr int kKeyTab = 9;
inline constexpr int kKeyReturn = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeySpace = 32;
inline constexpr int kKeyEnd = 35;
inline constexpr int kKeyHome = 36;
inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
inline constexpr int kKeyF1 = 112;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF4 = 115;
inline constexpr int kKeyF10 = 121;
inline constexpr int kKeyF12 = 123;

// Modifier bits of a key event; a shortcut is a key code plus these bits (Ctrl+Enter is 16397).
inline constexpr int kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

struct KeyEvent {
  int key = 0;
  int shift = 0;   // kShift | kCtrl | kAlt held while the key went down
  int result = 0;  // set non-zero by the one who handled the key
  bool Has(int modifier) const { return (shift & modifier) != 0; }
  int ShortCut() const { return key | shift; }
};

enum ModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class Form;

class Control {
 public:
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  // The most derived class name, and the "is a" test over the class and its ancestors.
  const std::string& ClassName() const { return classNames_.back(); }
  bool IsA(std::string_view className) const;

  Control* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }
  // Makes a child of this control; the child lives as long as this control.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto child = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *child;
    Adopt(std::move(child));
    return ref;
  }
  // The outermost form among this control and its parents; none when there is no form.
  Form* ParentForm();
  bool Contains(const Control* c) const;  // c is this control or below it
  // The control of that name in this subtree, or null.
  Control* Find(std::string_view name);

  void SetBounds(int left, int top, int width, int height);
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::string Caption;  // labels, buttons, group boxes, tab sheets, forms
  bool Visible = true;
  bool Enabled = true;
  bool TabStop = false;
  int TabOrder = 0;  // among the siblings; given in order of creation

  // Visible together with every parent (and, on a tab sheet, on its page control's active page).
  virtual bool Showing() const;
  bool EnabledWithParents() const;
  // A control of a kind that takes the keyboard focus (an edit, a list, a button...).
  virtual bool AcceptsFocus() const { return false; }
  bool CanFocus() const { return AcceptsFocus() && Showing() && EnabledWithParents(); }

  // Keys. A key goes to the focused control when the control wants it; otherwise the form gets
  // it as a dialog key, and the form's default handling broadcasts it to the controls.
  virtual bool WantsKey(const KeyEvent&) const { return false; }
  virtual void KeyDown(KeyEvent&) {}
  virtual void DialogKey(KeyEvent& ev) { Broadcast(ev); }
  // The focus went to another control: an open list or calendar closes.
  virtual void FocusLost() {}
  // Hands the key to each child in turn until one handles it.
  void Broadcast(KeyEvent& ev);

  // The controls below this one that have a window of their own, in tab order, each followed by
  // its own children.
  std::vector<Control*> TabOrderList();
  // The control after (or before) current in tab order that can take the focus, going round;
  // checkTabStop skips controls without a tab stop, checkParent takes only direct children.
  Control* FindNextControl(Control* current, bool forward, bool checkTabStop, bool checkParent);
  // Moves the focus there; false when no control can take it.
  bool SelectNext(Control* current, bool forward, bool checkTabStop);

  // Raised by changes the user makes (not by the program's own changes).
  std::function<void(Control&)> OnChange;

 protected:
  explicit Control(std::string name);
  // Each class adds its name to the chain in its constructor.
  void Inherit(const char* className) { classNames_.emplace_back(className); }
  void Changed();

 private:
  void Adopt(std::unique_ptr<Control> child);
  std::string name_;
  std::vector<std::string> classNames_;
  Control* parent_ = nullptr;
  std::vector<std::unique_ptr<Control>> children_;
};

// A control with a window of its own.
class WinControl : public Control {
 public:
  explicit WinControl(std::string name);
};

class Label : public Control {
 public:
  enum Alignment { LeftJustify, RightJustify, Center };
  explicit Label(std::string name, std::string caption = "");
  Alignment Align = LeftJustify;
};

class GroupBox : public WinControl {
 public:
  explicit GroupBox(std::string name, std::string caption = "");
};

class ComboBox : public WinControl {
 public:
  enum Style { DropDown, DropDownList };  // with free text, or a list without
  explicit ComboBox(std::string name, Style style = DropDownList);
  bool AcceptsFocus() const override { return true; }

  Style ListStyle;
  void ClearItems();
  // An item with a value of the caller's own (the list shows only the text).
  void AddItem(std::string text, int data = 0);
  int ItemCount() const { return static_cast<int>(items_.size()); }
  const std::string& ItemText(int index) const;  // throws for an index outside the list
  int ItemData(int index) const;
  int ItemIndex() const { return itemIndex_; }
  // An index outside the list selects nothing (-1).
  void SetItemIndex(int index);
  // The selected item's text; in a list with free text, the text.
  std::string Text() const;
  // A list without free text selects the first item of that text (nothing when none has it).
  void SetText(const std::string& text);
  int IndexOf(const std::string& text) const;

  bool DroppedDown() const { return droppedDown_; }
  void SetDroppedDown(bool dropped);

  // What the user does.
  bool UserSelect(int index);
  bool UserSetText(const std::string& text);

  bool WantsKey(const KeyEvent& ev) const override;
  void KeyDown(KeyEvent& ev) override;
  void FocusLost() override;

 private:
  struct Item {
    std::string text;
    int data;
  };
  std::vector<Item> items_;
  int itemIndex_ = -1;
  std::string text_;
  bool droppedDown_ = false;
  int highlight_ = -1;  // the item under the cursor of the open list
};

class DateTimePicker : public WinControl {
 public:
  enum Kind { Date, Time };
  explicit DateTimePicker(std::string name, Kind kind = Date);
  bool AcceptsFocus() const override { return true; }

  Kind PickerKind;
  double Value = 0;                                  // days since 1899-12-30
  bool DroppedDown() const { return droppedDown_; }  // the calendar is open
  // A time picker has an up-down control and no calendar: it never drops down.
  void SetDroppedDown(bool dropped) { droppedDown_ = dropped && PickerKind == Date; }
  bool UserSetValue(double value);

  bool WantsKey(const KeyEvent& ev) const override;
  void KeyDown(KeyEvent& ev) override;
  void FocusLost() override { droppedDown_ = false; }

 private:
  bool droppedDown_ = false;
};

class Edit : public WinControl {
 public:
  explicit Edit(std::string name);
  bool AcceptsFocus() const override { return true; }

  std::string Text;
  bool ReadOnly = false;
  int SelStart = 0;   // the caret
  int SelLength = 0;  // the selection after the caret
  bool UserSetText(const std::string& text);

  bool WantsKey(const KeyEvent& ev) const override;
};

class Button : public WinControl {
 public:
  explicit Button(std::string name, std::string caption = "", int modalResult = mrNone);
  bool AcceptsFocus() const override { return true; }

  int ModalResultOf;     // given to the form when the button is clicked
  bool Default = false;  // Enter clicks it when no other button has the focus
  bool Cancel = false;   // Esc clicks it
  std::function<void(Button&)> OnClick;
  void Click();
  // A click of the user: only on a button that can take the focus, which it then has.
  bool UserClick();

  bool WantsKey(const KeyEvent& ev) const override;
  void KeyDown(KeyEvent& ev) override;
  void DialogKey(KeyEvent& ev) override;
};

// A button with a small picture beside its text.
class BitBtn : public Button {
 public:
  enum GlyphKind { NoGlyph, OkGlyph, CancelGlyph };  // a green check mark, a red cross
  BitBtn(std::string name, std::string caption, int modalResult, GlyphKind glyph);
  GlyphKind Glyph;
};

// A grid of the maker's package, as far as forms look at it: rows, the current row and a cell
// editor. The model only; no driver window shows one.
class CustomGrid : public WinControl {
 public:
  explicit CustomGrid(std::string name);
  bool AcceptsFocus() const override { return true; }

  int RowCount = 0;
  int Row = 0;                   // the current row, from 0
  bool ExtendedEdition = false;  // a cell is edited in the grid's own extended mode
  bool EditorShown = false;
  bool GetExtendedEdition() const { return ExtendedEdition; }
  // Closes the cell editor and stays on the cell.
  virtual void HideEditorNoMove() { EditorShown = false; }
};

// The package's one-field editor, a grid of one cell.
class MEditor : public CustomGrid {
 public:
  explicit MEditor(std::string name);
  std::string Text;
  bool ReadOnly = false;
  virtual void SetText(const std::string& text) { Text = text; }
};

class StatusButtonBar;

// A button of the bar; not a control of its own.
class StatusButton {
 public:
  StatusButton(std::string name, std::string text, int shortCut);
  const std::string& Name() const { return name_; }
  bool IsTheSameName(std::string_view name) const;  // case does not matter
  void SetEnabled(bool enabled) { Enabled = enabled; }
  void SetVisible(bool visible) { Visible = visible; }
  std::string Text;
  int ShortCut;  // key code plus modifier bits; 0 for none
  bool Enabled = true;
  bool Visible = true;
  std::function<void(StatusButtonBar&, StatusButton&)> OnClick;

 private:
  std::string name_;
};

// A bar of named buttons. Every enabled button answers its shortcut, also a hidden one; the
// bar's OnButtonClick sees each click first and the button's own OnClick runs when it was not
// handled there.
class StatusButtonBar : public WinControl {
 public:
  explicit StatusButtonBar(std::string name);
  StatusButton& AddButton(std::string name, std::string text, int shortCut);
  StatusButton* FindButton(std::string_view name);
  const std::vector<std::unique_ptr<StatusButton>>& Buttons() const { return buttons_; }
  void BeginUpdate() { ++updating_; }
  void EndUpdate() { updating_ = updating_ > 0 ? updating_ - 1 : 0; }
  bool Updating() const { return updating_ > 0; }

  int HelpShortCut = 0;
  std::function<void(StatusButtonBar&, StatusButton&, bool& handled)> OnButtonClick;
  // Clicks an enabled button; false for a disabled one.
  bool Click(StatusButton& button);
  // A click of the user with the mouse: only a visible, enabled button on a usable bar.
  bool UserClick(StatusButton& button);
  void DialogKey(KeyEvent& ev) override;

 private:
  std::vector<std::unique_ptr<StatusButton>> buttons_;
  int updating_ = 0;
};

class TabSheet;

class PageControl : public WinControl {
 public:
  explicit PageControl(std::string name);
  bool AcceptsFocus() const override { return true; }
  TabSheet& AddPage(std::string name, std::string caption);
  std::vector<TabSheet*> Pages() const;
  TabSheet* ActivePage() const { return active_; }
  void SetActivePage(TabSheet* page);  // a page of this control, or none
  // The next (or previous) page whose tab is visible, going round.
  TabSheet* FindNextPage(TabSheet* current, bool forward) const;
  bool UserSelectPage(TabSheet* page);

  bool WantsKey(const KeyEvent& ev) const override;
  void KeyDown(KeyEvent& ev) override;
  void DialogKey(KeyEvent& ev) override;

 private:
  TabSheet* active_ = nullptr;
};

class TabSheet : public WinControl {
 public:
  TabSheet(std::string name, std::string caption);
  bool TabVisible = true;
  PageControl* GetPageControl() const;
  bool Showing() const override;
};

class Form : public WinControl {
 public:
  explicit Form(std::string name);
  ~Form() override;

  enum Border { DialogBorder, SingleBorder };
  Border BorderStyle = DialogBorder;
  bool SystemMenu = true;  // the system menu and the close box
  std::string FontName = "Arial";
  int FontHeight = -11;   // pixels; negative for the character height
  int FontCharset = 238;  // Central European

  // The focused control belongs to the outermost form; an embedded form answers with it too.
  Control* ActiveControl();
  // Gives the focus to a control of this form; false when it cannot take it.
  virtual bool SetFocusedControl(Control* control);
  bool Active() const { return active_; }
  void SetActive(bool active);
  // Raised when the form becomes active or inactive.
  virtual void ActiveChanged() {}
  // Raised when the form is shown.
  virtual void DoShow() {}

  int ModalResult = mrNone;
  void Close() { ModalResult = mrCancel; }  // the close box, Alt+F4
  // Shows the form modally through the installed runner; returns the modal result.
  int ShowModal();
  // What a runner does as the form appears: no result yet, DoShow, the form active, and the
  // focus on the first control that can take it unless the active control can.
  void BeginModal();
  void EndModal();

  // A key the user pressed: to the focused control when it wants it, else a dialog key.
  void KeyDown(KeyEvent& ev) override;
  bool FocusedControlWantsKey(const KeyEvent& ev);
  // The form's dialog keys: Tab and Shift+Tab move through the tab order, the arrows among the
  // focused control's siblings; Alt with any key and every other key are broadcast.
  void DialogKey(KeyEvent& ev) override;

 private:
  Control* activeControl_ = nullptr;
  bool active_ = false;
};

}  // namespace ui
