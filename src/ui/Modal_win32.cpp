// The Win32 view: a form of the model shown as a real modal window, owned by the host's window,
// with one real control per control of the model. The model stays the truth: the view reads what
// the user changed in the controls into the model (as the user's changes), hands every key the
// focused control does not want to the model as a dialog key, and then writes what the model
// changed back into the controls.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"
#include "ui/Modal.h"

namespace ui {

namespace {

// Every text of the model is Windows-1250, whatever the code page of the system.
std::wstring Wide(const std::string& s) { return platform::Wide1250(s); }

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(1250, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(1250, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::string WindowText(HWND h) {
  int n = GetWindowTextLengthW(h);
  std::wstring w(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(static_cast<size_t>(n > 0 ? n : 0));
  return Narrow(w);
}

HINSTANCE ModuleInstance() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ModuleInstance), &module);
  return module;
}

bool ToSystemTime(double value, SYSTEMTIME& st) {
  TdtParts p = TdtTools(value).Decode();
  st = SYSTEMTIME{};
  st.wYear = static_cast<WORD>(p.year);
  st.wMonth = static_cast<WORD>(p.month);
  st.wDay = static_cast<WORD>(p.day);
  st.wHour = static_cast<WORD>(p.hour);
  st.wMinute = static_cast<WORD>(p.minute);
  st.wSecond = static_cast<WORD>(p.second);
  st.wMilliseconds = static_cast<WORD>(p.millisecond);
  return p.year >= 1601;
}

bool FromSystemTime(const SYSTEMTIME& st, double& value) {
  TdtParts p{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
  TdtTools t;
  if (!TdtTools::Encode(p, t)) return false;
  value = t.Value();
  return true;
}

constexpr wchar_t kClassName[] = L"RGNorvadoForm";
constexpr int kFirstId = 100;

enum class Kind { None, Label, GroupBox, Combo, Picker, Edit, Button, Bar, Pages };

Kind KindOf(const Control& c) {
  if (c.IsA("TLabel")) return Kind::Label;
  if (c.IsA("TGroupBox")) return Kind::GroupBox;
  if (c.IsA("TComboBox")) return Kind::Combo;
  if (c.IsA("TDateTimePicker")) return Kind::Picker;
  if (c.IsA("TEdit")) return Kind::Edit;
  if (c.IsA("TButton")) return Kind::Button;
  if (c.IsA("TMStatusButtonBar")) return Kind::Bar;
  if (c.IsA("TPageControl")) return Kind::Pages;
  return Kind::None;  // forms inside the form, tab sheets: their controls are placed directly
}

bool HasGlyph(const Control& c) { return c.IsA("TBitBtn") && static_cast<const BitBtn&>(c).Glyph != BitBtn::NoGlyph; }

constexpr int kGlyphSize = 16, kGlyphSpacing = 4;

// A green check mark or a red cross in a square of kGlyphSize at x, y; grey and embossed when
// the button is disabled.
void DrawGlyph(HDC dc, BitBtn::GlyphKind glyph, int x, int y, bool disabled) {
  auto strokes = [&](int left, int top, COLORREF colour) {
    HPEN pen = CreatePen(PS_SOLID, 3, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    if (glyph == BitBtn::OkGlyph) {
      MoveToEx(dc, left + 2, top + 8, nullptr);
      LineTo(dc, left + 6, top + 12);
      LineTo(dc, left + 13, top + 3);
    } else {
      MoveToEx(dc, left + 3, top + 3, nullptr);
      LineTo(dc, left + 12, top + 12);
      MoveToEx(dc, left + 12, top + 3, nullptr);
      LineTo(dc, left + 3, top + 12);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  };
  if (disabled) {
    strokes(x + 1, y + 1, GetSysColor(COLOR_3DHILIGHT));
    strokes(x, y, GetSysColor(COLOR_GRAYTEXT));
  } else {
    strokes(x, y, glyph == BitBtn::OkGlyph ? RGB(0, 128, 0) : RGB(192, 0, 0));
  }
}

// The glyph left of the text, the two centred together; pressed, both move down and right.
void DrawBitButton(const BitBtn& button, const DRAWITEMSTRUCT& di, HFONT font) {
  HDC dc = di.hDC;
  RECT r = di.rcItem;
  bool pushed = (di.itemState & ODS_SELECTED) != 0, disabled = (di.itemState & ODS_DISABLED) != 0,
       focus = (di.itemState & ODS_FOCUS) != 0;
  if (focus || button.Default) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  HGDIOBJ oldFont = SelectObject(dc, font);
  std::wstring text = Wide(button.Caption);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  int width = kGlyphSize + (text.empty() ? 0 : kGlyphSpacing + extent.cx);
  int shift = pushed ? 1 : 0;
  int x = (r.left + r.right - width) / 2 + shift, y = (r.top + r.bottom - kGlyphSize) / 2 + shift;
  DrawGlyph(dc, button.Glyph, x, y, disabled);
  SetBkMode(dc, TRANSPARENT);
  RECT tr{x + kGlyphSize + kGlyphSpacing, r.top + shift, r.right, r.bottom + shift};
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  if (disabled) {
    RECT lit = tr;
    OffsetRect(&lit, 1, 1);
    SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &lit, format);
  }
  SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, format);
  SelectObject(dc, oldFont);
  if (focus) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(dc, &r);
  }
}

// One control of the model and its window, with the state the window was last given or last
// read from it.
struct View {
  Control* control = nullptr;
  Kind kind = Kind::None;
  HWND hwnd = nullptr;
  bool shown = false, enabled = true, readOnly = false, dropped = false, realDropped = false;  // as a new window is
  std::string text;
  std::vector<std::string> items;
  int index = -2;
  double value = NAN;
  std::vector<TabSheet*> tabs;
  std::vector<std::string> tabTexts;
  std::vector<HWND> buttons;  // of a bar, one per button of the model
  std::vector<int> buttonState;
  std::vector<std::string> buttonText;
};

class Win32View {
 public:
  explicit Win32View(Form& form) : form_(form) {}
  ~Win32View() { Destroy(); }
  int Run();
  LRESULT Proc(UINT message, WPARAM w, LPARAM l);
  void SetHandle(HWND h) { hwnd_ = h; }

 private:
  void Create();
  void Destroy();
  void CreateControls(Control& parent);
  POINT Origin(const Control& c) const;
  View* ViewOf(const Control* c);
  View* ViewOfWindow(HWND h);
  Control* ControlOfWindow(HWND h);
  bool RouteKey(const MSG& msg);
  void SyncFrom();
  void SyncTo();
  void LayoutBar(View& v);
  void OnCommand(HWND from, int code);

  Form& form_;
  HWND hwnd_ = nullptr;
  HWND owner_ = nullptr;
  HFONT font_ = nullptr;
  bool registered_ = false;
  bool syncing_ = false;
  std::vector<View> views_;
  Control* pushedActive_ = nullptr;
};

LRESULT CALLBACK FormProc(HWND h, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* view = static_cast<Win32View*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    view->SetHandle(h);
  }
  auto* view = reinterpret_cast<Win32View*>(GetWindowLongPtrW(h, GWLP_USERDATA));
  return view ? view->Proc(message, w, l) : DefWindowProcW(h, message, w, l);
}

POINT Win32View::Origin(const Control& c) const {
  POINT p{0, 0};
  for (const Control* parent = c.Parent(); parent && parent != &form_; parent = parent->Parent()) {
    if (parent->IsA("TTabSheet")) {
      // A page lies in its page control's display area.
      RECT r{0, 0, parent->Parent()->Width, parent->Parent()->Height};
      for (const View& v : views_)
        if (v.control == parent->Parent() && v.hwnd) TabCtrl_AdjustRect(v.hwnd, FALSE, &r);
      p.x += r.left;
      p.y += r.top;
    } else {
      p.x += parent->Left;
      p.y += parent->Top;
    }
  }
  return p;
}

View* Win32View::ViewOf(const Control* c) {
  for (View& v : views_)
    if (v.control == c) return &v;
  return nullptr;
}

View* Win32View::ViewOfWindow(HWND h) {
  for (View& v : views_) {
    if (v.hwnd && v.hwnd == h) return &v;
    for (HWND b : v.buttons)
      if (b == h) return &v;
  }
  return nullptr;
}

Control* Win32View::ControlOfWindow(HWND h) {
  for (; h && h != hwnd_; h = GetParent(h))
    if (View* v = ViewOfWindow(h); v && v->kind != Kind::Bar) return v->control;
  return nullptr;
}

void Win32View::CreateControls(Control& parent) {
  HINSTANCE inst = ModuleInstance();
  for (const auto& child : parent.Children()) {
    Control& c = *child;
    View v;
    v.control = &c;
    v.kind = KindOf(c);
    POINT o = Origin(c);
    int x = o.x + c.Left, y = o.y + c.Top, w = c.Width, h = c.Height;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    const wchar_t* cls = nullptr;
    std::wstring text = Wide(c.Caption);
    switch (v.kind) {
      case Kind::Label: {
        auto align = static_cast<Label&>(c).Align;
        cls = L"STATIC";
        style |= SS_NOPREFIX | (align == Label::RightJustify ? SS_RIGHT : align == Label::Center ? SS_CENTER : SS_LEFT);
        break;
      }
      case Kind::GroupBox:
        cls = L"BUTTON";
        style |= BS_GROUPBOX;
        break;
      case Kind::Combo:
        cls = L"COMBOBOX";
        style |= WS_TABSTOP | WS_VSCROLL |
                 (static_cast<ComboBox&>(c).ListStyle == ComboBox::DropDownList ? CBS_DROPDOWNLIST
                                                                                : CBS_DROPDOWN | CBS_AUTOHSCROLL);
        h += 200;  // room for the open list
        text.clear();
        break;
      case Kind::Picker:
        cls = DATETIMEPICK_CLASSW;
        style |=
            WS_TABSTOP |
            (static_cast<DateTimePicker&>(c).PickerKind == DateTimePicker::Time ? DTS_TIMEFORMAT : DTS_SHORTDATEFORMAT);
        text.clear();
        break;
      case Kind::Edit:
        cls = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL;
        ex = WS_EX_CLIENTEDGE;
        text.clear();
        break;
      case Kind::Button:
        cls = L"BUTTON";
        // A button with a glyph draws itself: the system's buttons show a picture or a text,
        // not both, without the version 6 controls.
        style |= WS_TABSTOP | (HasGlyph(c)                       ? BS_OWNERDRAW
                               : static_cast<Button&>(c).Default ? BS_DEFPUSHBUTTON
                                                                 : BS_PUSHBUTTON);
        break;
      case Kind::Pages:
        cls = WC_TABCONTROLW;
        style |= WS_TABSTOP;
        text.clear();
        break;
      case Kind::Bar:
      case Kind::None:
        break;
    }
    if (cls) {
      int id = kFirstId + static_cast<int>(views_.size());
      v.hwnd = CreateWindowExW(ex, cls, text.c_str(), style, x, y, w, h, hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), inst, nullptr);
      if (!v.hwnd) throw Exception("Nie można utworzyć kontrolki okna '" + form_.Caption + "'");
      SendMessageW(v.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
      v.text = c.Caption;
    }
    if (v.kind == Kind::Bar) {
      for (size_t i = 0; i < static_cast<StatusButtonBar&>(c).Buttons().size(); ++i) {
        HWND b = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_CLIPSIBLINGS | BS_PUSHBUTTON, x, y, 10, h, hwnd_,
                                 nullptr, inst, nullptr);
        if (!b) throw Exception("Nie można utworzyć kontrolki okna '" + form_.Caption + "'");
        SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        v.buttons.push_back(b);
        v.buttonState.push_back(-1);
        v.buttonText.emplace_back();
      }
    }
    views_.push_back(std::move(v));
    CreateControls(c);
  }
}

void Win32View::Create() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_DATE_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  HINSTANCE inst = ModuleInstance();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FormProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  // A form opened from inside another form finds the class already there.
  registered_ = RegisterClassExW(&wc) != 0;
  if (!registered_ && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    throw Exception("Nie można zarejestrować klasy okna '" + form_.Caption + "'");

  font_ = CreateFontW(form_.FontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, static_cast<BYTE>(form_.FontCharset),
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                      Wide(form_.FontName).c_str());

  // Not clipping its children: a group box does not paint its inside, the form does.
  DWORD style = WS_POPUP | WS_CAPTION | (form_.SystemMenu ? WS_SYSMENU : 0);
  DWORD ex = WS_EX_CONTROLPARENT | (form_.BorderStyle == Form::DialogBorder ? WS_EX_DLGMODALFRAME : 0);
  RECT r{0, 0, form_.Width, form_.Height};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  owner_ = static_cast<HWND>(platform::GetDialogParent());
  if (owner_ && !IsWindow(owner_)) owner_ = nullptr;
  RECT around = area;
  if (owner_) GetWindowRect(owner_, &around);
  int x = (around.left + around.right - w) / 2, y = (around.top + around.bottom - h) / 2;
  if (x + w > area.right) x = area.right - w;
  if (y + h > area.bottom) y = area.bottom - h;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;

  CreateWindowExW(ex, kClassName, Wide(form_.Caption).c_str(), style, x, y, w, h, owner_, nullptr, inst, this);
  if (!hwnd_) throw Exception("Nie można utworzyć okna '" + form_.Caption + "'");
  CreateControls(form_);
  // The frames of group boxes and page controls lie under their controls, the outer ones lowest.
  for (auto it = views_.rbegin(); it != views_.rend(); ++it)
    if (it->hwnd && (it->kind == Kind::GroupBox || it->kind == Kind::Pages))
      SetWindowPos(it->hwnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32View::Destroy() {
  if (hwnd_) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  if (font_) {
    DeleteObject(font_);
    font_ = nullptr;
  }
  // The class belongs to this module, which the host may unload.
  if (registered_) {
    UnregisterClassW(kClassName, ModuleInstance());
    registered_ = false;
  }
}

void Win32View::LayoutBar(View& v) {
  auto& bar = static_cast<StatusButtonBar&>(*v.control);
  POINT o = Origin(bar);
  int visible = 0;
  for (const auto& b : bar.Buttons()) visible += b->Visible ? 1 : 0;
  int width = visible ? bar.Width / visible : 0;
  if (width > 100) width = 100;
  int x = o.x + bar.Left;
  for (size_t i = 0; i < v.buttons.size(); ++i) {
    const StatusButton& b = *bar.Buttons()[i];
    if (!b.Visible) continue;
    MoveWindow(v.buttons[i], x, o.y + bar.Top, width, bar.Height, FALSE);
    x += width;
  }
}

void Win32View::SyncFrom() {
  if (syncing_ || !hwnd_) return;
  syncing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{syncing_};
  for (View& v : views_) {
    if (!v.hwnd) continue;
    switch (v.kind) {
      case Kind::Combo: {
        auto& combo = static_cast<ComboBox&>(*v.control);
        if (combo.ListStyle == ComboBox::DropDownList) {
          int i = static_cast<int>(SendMessageW(v.hwnd, CB_GETCURSEL, 0, 0));
          if (i != v.index) {
            v.index = i;
            combo.UserSelect(i);
          }
        } else {
          std::string t = WindowText(v.hwnd);
          if (t != v.text) {
            v.text = t;
            combo.UserSetText(t);
          }
        }
        bool dropped = SendMessageW(v.hwnd, CB_GETDROPPEDSTATE, 0, 0) != 0;
        if (dropped != v.dropped) {
          v.dropped = dropped;
          combo.SetDroppedDown(dropped);
        }
        break;
      }
      case Kind::Edit: {
        auto& edit = static_cast<Edit&>(*v.control);
        std::string t = WindowText(v.hwnd);
        if (t != v.text) {
          v.text = t;
          edit.UserSetText(t);
        }
        DWORD from = 0, to = 0;
        SendMessageW(v.hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        edit.SelStart = static_cast<int>(from);
        edit.SelLength = static_cast<int>(to - from);
        break;
      }
      case Kind::Picker: {
        auto& picker = static_cast<DateTimePicker&>(*v.control);
        SYSTEMTIME st;
        double value;
        if (SendMessageW(v.hwnd, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID &&
            FromSystemTime(st, value) && !(std::fabs(value - v.value) < 1e-9)) {
          v.value = value;
          picker.UserSetValue(value);
        }
        if (v.realDropped != v.dropped) {
          v.dropped = v.realDropped;
          picker.SetDroppedDown(v.dropped);
        }
        break;
      }
      case Kind::Pages: {
        int i = static_cast<int>(SendMessageW(v.hwnd, TCM_GETCURSEL, 0, 0));
        if (i != v.index) {
          v.index = i;
          if (i >= 0 && i < static_cast<int>(v.tabs.size()))
            static_cast<PageControl&>(*v.control).UserSelectPage(v.tabs[static_cast<size_t>(i)]);
        }
        break;
      }
      default:
        break;
    }
  }
  if (Control* focused = ControlOfWindow(GetFocus()); focused && focused != pushedActive_) {
    pushedActive_ = focused;
    form_.SetFocusedControl(focused);
  }
}

void Win32View::SyncTo() {
  if (syncing_ || !hwnd_) return;
  syncing_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{syncing_};
  for (View& v : views_) {
    Control& c = *v.control;
    if (v.kind == Kind::Bar) {
      auto& bar = static_cast<StatusButtonBar&>(c);
      bool usable = c.Showing(), enabled = c.EnabledWithParents(), moved = false;
      for (size_t i = 0; i < v.buttons.size(); ++i) {
        const StatusButton& b = *bar.Buttons()[i];
        int state = (usable && b.Visible ? 1 : 0) | (enabled && b.Enabled ? 2 : 0);
        if (state != v.buttonState[i]) {
          moved = moved || ((state ^ v.buttonState[i]) & 1) != 0 || v.buttonState[i] < 0;
          v.buttonState[i] = state;
          ShowWindow(v.buttons[i], state & 1 ? SW_SHOWNA : SW_HIDE);
          EnableWindow(v.buttons[i], (state & 2) != 0);
        }
        if (b.Text != v.buttonText[i]) {
          v.buttonText[i] = b.Text;
          SetWindowTextW(v.buttons[i], Wide(b.Text).c_str());
        }
      }
      if (moved) {
        LayoutBar(v);
        InvalidateRect(hwnd_, nullptr, TRUE);
      }
      continue;
    }
    if (!v.hwnd) continue;
    bool shown = c.Showing();
    if (shown != v.shown) {
      v.shown = shown;
      ShowWindow(v.hwnd, shown ? SW_SHOWNA : SW_HIDE);
    }
    bool enabled = c.EnabledWithParents();
    if (enabled != v.enabled) {
      v.enabled = enabled;
      EnableWindow(v.hwnd, enabled);
    }
    switch (v.kind) {
      case Kind::Label:
      case Kind::GroupBox:
      case Kind::Button:
        if (c.Caption != v.text) {
          v.text = c.Caption;
          SetWindowTextW(v.hwnd, Wide(v.text).c_str());
        }
        break;
      case Kind::Combo: {
        auto& combo = static_cast<ComboBox&>(c);
        std::vector<std::string> items;
        for (int i = 0; i < combo.ItemCount(); ++i) items.push_back(combo.ItemText(i));
        if (items != v.items) {
          v.items = items;
          SendMessageW(v.hwnd, CB_RESETCONTENT, 0, 0);
          for (const std::string& item : items)
            SendMessageW(v.hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
          v.index = -2;
          v.text.clear();
        }
        if (combo.ListStyle == ComboBox::DropDownList) {
          if (combo.ItemIndex() != v.index) {
            v.index = combo.ItemIndex();
            SendMessageW(v.hwnd, CB_SETCURSEL, static_cast<WPARAM>(v.index), 0);
          }
        } else if (combo.Text() != v.text) {
          v.text = combo.Text();
          SetWindowTextW(v.hwnd, Wide(v.text).c_str());
        }
        if (combo.DroppedDown() != v.dropped) {
          v.dropped = combo.DroppedDown();
          SendMessageW(v.hwnd, CB_SHOWDROPDOWN, v.dropped, 0);
        }
        break;
      }
      case Kind::Edit: {
        auto& edit = static_cast<Edit&>(c);
        if (edit.Text != v.text) {
          v.text = edit.Text;
          SetWindowTextW(v.hwnd, Wide(v.text).c_str());
        }
        if (edit.ReadOnly != v.readOnly) {
          v.readOnly = edit.ReadOnly;
          SendMessageW(v.hwnd, EM_SETREADONLY, v.readOnly, 0);
        }
        break;
      }
      case Kind::Picker: {
        auto& picker = static_cast<DateTimePicker&>(c);
        SYSTEMTIME st;
        if (!(std::fabs(picker.Value - v.value) < 1e-9) && ToSystemTime(picker.Value, st)) {
          v.value = picker.Value;
          SendMessageW(v.hwnd, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
        }
        break;
      }
      case Kind::Pages: {
        auto& pages = static_cast<PageControl&>(c);
        std::vector<TabSheet*> tabs;
        std::vector<std::string> texts;
        for (TabSheet* p : pages.Pages()) {
          if (!p->TabVisible || !p->Visible) continue;
          tabs.push_back(p);
          texts.push_back(p->Caption);
        }
        if (tabs != v.tabs || texts != v.tabTexts) {
          v.tabs = tabs;
          v.tabTexts = texts;
          SendMessageW(v.hwnd, TCM_DELETEALLITEMS, 0, 0);
          for (size_t i = 0; i < texts.size(); ++i) {
            std::wstring w = Wide(texts[i]);
            TCITEMW item{};
            item.mask = TCIF_TEXT;
            item.pszText = w.data();
            SendMessageW(v.hwnd, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
          }
          v.index = -2;
        }
        int index = -1;
        for (size_t i = 0; i < tabs.size(); ++i)
          if (tabs[i] == pages.ActivePage()) index = static_cast<int>(i);
        if (index != v.index) {
          v.index = index;
          SendMessageW(v.hwnd, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        }
        break;
      }
      default:
        break;
    }
  }
  Control* active = form_.ActiveControl();
  if (active != pushedActive_) {
    pushedActive_ = active;
    if (View* v = ViewOf(active); v && v->hwnd) SetFocus(v->hwnd);
  }
}

void Win32View::OnCommand(HWND from, int code) {
  View* v = ViewOfWindow(from);
  if (!v || syncing_) return;
  SyncFrom();
  if (code == BN_CLICKED && v->kind == Kind::Button) {
    static_cast<Button&>(*v->control).UserClick();
  } else if (code == BN_CLICKED && v->kind == Kind::Bar) {
    auto& bar = static_cast<StatusButtonBar&>(*v->control);
    for (size_t i = 0; i < v->buttons.size(); ++i)
      if (v->buttons[i] == from) bar.UserClick(*bar.Buttons()[i]);
  }
  SyncTo();
}

LRESULT Win32View::Proc(UINT message, WPARAM w, LPARAM l) {
  // Nothing thrown by a handler of the form may unwind through the system's frames.
  try {
    switch (message) {
      case WM_COMMAND:
        if (l) OnCommand(reinterpret_cast<HWND>(l), HIWORD(w));
        return 0;
      case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(l);
        View* v = ViewOfWindow(hdr->hwndFrom);
        if (v && v->kind == Kind::Picker) {
          if (hdr->code == DTN_DROPDOWN) v->realDropped = true;
          if (hdr->code == DTN_CLOSEUP) v->realDropped = false;
        }
        if (v && !syncing_) {
          SyncFrom();
          SyncTo();
        }
        return 0;
      }
      case WM_DRAWITEM: {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(l);
        View* v = di && di->CtlType == ODT_BUTTON ? ViewOfWindow(di->hwndItem) : nullptr;
        if (!v || !HasGlyph(*v->control)) break;
        DrawBitButton(static_cast<BitBtn&>(*v->control), *di, font_);
        return TRUE;
      }
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLORBTN: {
        // Labels, frames and disabled texts lie on the form's face colour.
        HDC dc = reinterpret_cast<HDC>(w);
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(IsWindowEnabled(reinterpret_cast<HWND>(l)) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      case WM_CLOSE:
        SyncFrom();
        form_.Close();
        return 0;
      case WM_SETFOCUS:
        if (View* v = ViewOf(form_.ActiveControl()); v && v->hwnd) SetFocus(v->hwnd);
        return 0;
      default:
        break;
    }
  } catch (...) {
    ReportFailure(form_);
    return 0;
  }
  return DefWindowProcW(hwnd_, message, w, l);
}

bool Win32View::RouteKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
  SyncFrom();
  KeyEvent ev;
  ev.key = static_cast<int>(msg.wParam);
  bool alt = platform::KeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29)));
  ev.shift = (platform::KeyState(VK_SHIFT) < 0 ? kShift : 0) | (platform::KeyState(VK_CONTROL) < 0 ? kCtrl : 0) |
             (alt ? kAlt : 0);
  // The focused control keeps the keys it wants and handles them itself.
  if (form_.FocusedControlWantsKey(ev)) return false;
  form_.DialogKey(ev);
  SyncTo();
  return ev.result != 0;
}

int Win32View::Run() {
  form_.BeginModal();
  Create();
  SyncTo();
  bool ownerWasEnabled = owner_ && IsWindowEnabled(owner_);
  if (ownerWasEnabled) EnableWindow(owner_, FALSE);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
  UpdateWindow(hwnd_);
  pushedActive_ = nullptr;
  SyncTo();

  bool quit = false;
  WPARAM quitCode = 0;
  while (form_.ModalResult == mrNone) {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      // The program is ending: the form closes and the quit goes on to the outer loop.
      quit = true;
      quitCode = msg.wParam;
      form_.Close();
      break;
    }
    if (got < 0) {
      form_.Close();
      break;
    }
    try {
      if (RouteKey(msg)) continue;
    } catch (...) {
      ReportFailure(form_);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    bool input = (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) ||
                 (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST);
    if (input && (msg.hwnd == hwnd_ || IsChild(hwnd_, msg.hwnd))) {
      try {
        SyncFrom();
        SyncTo();
      } catch (...) {
        ReportFailure(form_);
      }
    }
  }
  form_.EndModal();
  // The owner is enabled before the form goes, so that it becomes the active window again.
  if (ownerWasEnabled) EnableWindow(owner_, TRUE);
  Destroy();
  if (owner_) SetActiveWindow(owner_);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return form_.ModalResult;
}

}  // namespace

int RunDefault(Form& form) {
  Win32View view(form);
  return view.Run();
}

}  // namespace ui
