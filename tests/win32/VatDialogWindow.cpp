// The dialogs "Stawki VAT na kasie" and "Data i czas ostatniego importu" as real Win32 windows
// (run under Wine with an X server): the host registers its window, opens the dialog through the
// window export, and a watcher thread plays the user on the real controls while the host's thread
// runs the dialog.
//
// With --shots=DIR the watcher writes DIR\<name>.open (holding the dialog's title) once a dialog
// is ready and waits for DIR\<name>.shot, so that a script can take a screenshot.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "norvado/Nvaction.h"
#include "support/Scripted.h"

namespace {

std::string g_shots;  // where the screenshot handshake files go, "" for none

constexpr const char* kKey = "RG_NorvadoSM_PosortowaneStawkiVat";

class FewerSlots : public ScriptedAction {
 public:
  FewerSlots(TRGLibrary* lib, int reg, int slots) : ScriptedAction(lib, reg), slots_(slots) {}
  int LiczbaStawekVat() override { return slots_; }

 private:
  int slots_;
};

// Window 0 of the driver: the order of the VAT rates.
class VatWindowLibrary : public ScriptedLibrary {
 public:
  using ScriptedLibrary::ScriptedLibrary;
  TRGActionBase* UtworzAkcje(int reg) override { return new FewerSlots(this, reg, slots); }
  int PokazOkno(TRGActionBase* action, int window, bool editable, int, int) override {
    if (window == 0) action->PokazOknoKolejnosciStawek(start, editable, special);
    return 0;
  }
  std::string start = "A", special;
  int slots = 10;
};

LRESULT CALLBACK HostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// The host's main window.
struct HostWindow {
  HWND hwnd = nullptr;
  HostWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HostProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = L"SklepixTestHost";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"Sklepix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, wc.hInstance, nullptr);
  }
  ~HostWindow() { DestroyWindow(hwnd); }
};

std::wstring Text(HWND h) {
  wchar_t buf[256] = {};
  GetWindowTextW(h, buf, 256);
  return buf;
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[64] = {};
  GetClassNameW(h, buf, 64);
  return buf;
}

std::wstring ItemText(HWND combo, int i) {
  if (i < 0) return L"(none)";
  wchar_t buf[256] = {};
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
  return buf;
}

std::vector<std::wstring> Items(HWND combo) {
  std::vector<std::wstring> r;
  int n = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) r.push_back(ItemText(combo, i));
  return r;
}

int Selected(HWND combo) { return static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0)); }

struct ChildSearch {
  const wchar_t* cls;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND h, LPARAM p) {
  auto* c = reinterpret_cast<ChildSearch*>(p);
  if (GetParent(h) == GetAncestor(h, GA_ROOT) && IsWindowVisible(h) && _wcsicmp(ClassOf(h).c_str(), c->cls) == 0)
    c->found.push_back(h);
  return TRUE;
}

// The visible child windows of one class, top to bottom.
std::vector<HWND> Children(HWND parent, const wchar_t* cls) {
  ChildSearch ctx{cls, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&ctx));
  std::stable_sort(ctx.found.begin(), ctx.found.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return ctx.found;
}

HWND ButtonOf(HWND dialog, const wchar_t* caption) {
  for (HWND b : Children(dialog, L"Button"))
    if (Text(b) == caption) return b;
  return nullptr;
}

HWND Focused(DWORD thread) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

template <class F>
bool WaitFor(F done, int ms = 5000) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

HWND WaitForDialog(const wchar_t* title = L"Stawki VAT na kasie") {
  HWND dialog = nullptr;
  WaitFor(
      [&] {
        dialog = FindWindowW(L"RGNorvadoForm", title);
        return dialog && IsWindowVisible(dialog);
      },
      15000);
  return dialog;
}

// Lets the screenshot script take its picture of the open dialog, which it finds by its title.
void Screenshot(HWND dialog, const std::string& name, const char* title = "Stawki VAT na kasie") {
  if (g_shots.empty()) return;
  UpdateWindow(dialog);
  Sleep(300);  // the X server shows what the window drew
  std::string open = g_shots + "\\" + name + ".open", tmp = open + ".tmp";
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    std::fputs(title, f);
    std::fputs("\n", f);
    std::fclose(f);
    MoveFileExA(tmp.c_str(), open.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  std::string shot = g_shots + "\\" + name + ".shot";
  WaitFor([&] { return GetFileAttributesA(shot.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000);
}

// What the watcher saw, checked on the test's thread afterwards.
struct Seen {
  bool found = false, ownerIsHost = false, hostDisabled = false;
  SIZE client{};
  std::wstring font;
  int charset = -1;
  std::vector<std::vector<std::wstring>> items;
  std::vector<std::wstring> selected, labels;
  std::vector<bool> listsEnabled;
  bool okEnabled = false, cancelEnabled = false;
  bool firstFocus = false, tabMoved = false, downChanged = false, stillOpen = false, closed = false;
  std::wstring special;
};

void Look(HWND dialog, HWND host, Seen& s) {
  s.found = true;
  s.ownerIsHost = GetWindow(dialog, GW_OWNER) == host;
  s.hostDisabled = !IsWindowEnabled(host);
  RECT rc;
  GetClientRect(dialog, &rc);
  s.client = {rc.right, rc.bottom};
  std::vector<HWND> lists = Children(dialog, L"ComboBox");
  for (HWND c : lists) {
    s.items.push_back(Items(c));
    s.selected.push_back(ItemText(c, Selected(c)));
    s.listsEnabled.push_back(IsWindowEnabled(c) != 0);
  }
  for (HWND l : Children(dialog, L"Static")) s.labels.push_back(Text(l));
  if (!lists.empty()) {
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(lists[0], WM_GETFONT, 0, 0)), sizeof lf, &lf);
    s.font = lf.lfFaceName;
    s.charset = lf.lfCharSet;
  }
  HWND ok = ButtonOf(dialog, L"OK"), cancel = ButtonOf(dialog, L"Anuluj");
  s.okEnabled = ok && IsWindowEnabled(ok);
  s.cancelEnabled = cancel && IsWindowEnabled(cancel);
}

struct VatDialogWindow : ::testing::Test {
  HostWindow hostWindow;
  TestHost host;
  VatWindowLibrary* lib = nullptr;
  DWORD uiThread = GetCurrentThreadId();

  void SetUp() override {
    ASSERT_NE(hostWindow.hwnd, nullptr);
    // The host registers with its window, the parent of every dialog of the library.
    SkxLibraryHandle registered = SKXDLLRejestrujBiblioteke(host.Context(), 0, 0, hostWindow.hwnd);
    ASSERT_NE(registered, nullptr);
    SKXDLLZwolnijBiblioteke(registered);
    lib = new VatWindowLibrary(host.Context());
    host.Adopt(lib);
    host.Register();
  }
  // Runs the dialog on this thread while the watcher plays the user.
  template <class F>
  void Show(bool editable, F watcher) {
    std::thread t([&] {
      HWND dialog = WaitForDialog();
      if (!dialog) return;
      watcher(dialog);
      // Whatever happened, the dialog must not outlive the watcher.
      if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(SKXDLLSerKasPokazOkno(lib, host.regId, 0, editable ? 1 : 0, 0, 0), 0);
    t.join();
  }
};

TEST_F(VatDialogWindow, TheUserChangesTwoRowsAndConfirms) {
  host.vatRates = {0, 5, 8, 23, -1};
  Seen s;
  Show(true, [&](HWND dialog) {
    Look(dialog, hostWindow.hwnd, s);
    Screenshot(dialog, "vat_dialog");
    std::vector<HWND> lists = Children(dialog, L"ComboBox");
    if (lists.size() != 10) return;
    s.firstFocus = WaitFor([&] { return Focused(uiThread) == lists[0]; }, 2000);
    // Tab to the second row and Down there: its list takes the next rate.
    PostMessageW(lists[0], WM_KEYDOWN, VK_TAB, 1);
    s.tabMoved = WaitFor([&] { return Focused(uiThread) == lists[1]; }, 2000);
    PostMessageW(lists[1], WM_KEYDOWN, VK_DOWN, 1);
    s.downChanged = WaitFor([&] { return ItemText(lists[1], Selected(lists[1])) == L"zw"; }, 2000);
    // The sixth row: a choice from the list, as the list reports it to the dialog.
    SendMessageW(lists[5], CB_SETCURSEL, 3, 0);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(lists[5]), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(lists[5]));
    SendMessageW(ButtonOf(dialog, L"OK"), BM_CLICK, 0, 0);
    s.closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(s.found);
  EXPECT_TRUE(s.ownerIsHost);
  EXPECT_TRUE(s.hostDisabled);
  EXPECT_EQ(s.client.cx, 248);
  EXPECT_EQ(s.client.cy, 229);
  EXPECT_EQ(s.font, L"Arial");
  EXPECT_EQ(s.charset, EASTEUROPE_CHARSET);
  ASSERT_EQ(s.items.size(), 10u);
  for (const auto& items : s.items)
    EXPECT_EQ(items, (std::vector<std::wstring>{L"<pusta>", L"0", L"5", L"8", L"23", L"zw"}));
  EXPECT_EQ(s.selected, (std::vector<std::wstring>{L"zw", L"23", L"8", L"5", L"0", L"<pusta>", L"<pusta>", L"<pusta>",
                                                   L"<pusta>", L"<pusta>"}));
  EXPECT_EQ(s.labels,
            (std::vector<std::wstring>{L"A:", L"B:", L"C:", L"D:", L"E:", L"F:", L"G:", L"H:", L"I:", L"J:"}));
  EXPECT_TRUE(std::all_of(s.listsEnabled.begin(), s.listsEnabled.end(), [](bool e) { return e; }));
  EXPECT_TRUE(s.okEnabled);
  EXPECT_TRUE(s.cancelEnabled);
  EXPECT_TRUE(s.firstFocus);
  EXPECT_TRUE(s.tabMoved);
  EXPECT_TRUE(s.downChanged);
  EXPECT_TRUE(s.closed);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, kKey);
  EXPECT_EQ(host.ownParamSaves[0].second, "-1\r\n-1\r\n8\r\n5\r\n0\r\n8\r\n-999\r\n-999\r\n-999\r\n-999");
  EXPECT_TRUE(IsWindowEnabled(hostWindow.hwnd));
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(VatDialogWindow, AReadOnlyDialogWithPolishLabelsClosesWithEscAndStoresNothing) {
  host.vatRates = {23, 8, -1};
  host.params[kKey] = "23\r\n8\r\n-1";
  lib->start = "\xA3";     // Ł, and the next nine characters of the code page
  lib->special = "\xAF:";  // Ż:
  lib->slots = 9;          // the special row takes the place of the last one
  Seen s;
  Show(false, [&](HWND dialog) {
    Look(dialog, hostWindow.hwnd, s);
    Screenshot(dialog, "vat_dialog_pl");
    HWND ok = ButtonOf(dialog, L"OK"), cancel = ButtonOf(dialog, L"Anuluj");
    std::vector<HWND> lists = Children(dialog, L"ComboBox");
    if (!lists.empty()) s.special = Text(lists.back());
    s.firstFocus = WaitFor([&] { return Focused(uiThread) == cancel; }, 2000);
    SendMessageW(ok, BM_CLICK, 0, 0);  // disabled: nothing happens
    Sleep(200);
    s.stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_ESCAPE, 1);
    s.closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(s.found);
  EXPECT_TRUE(s.ownerIsHost);
  ASSERT_EQ(s.selected.size(), 10u);  // nine rows and the special one
  EXPECT_EQ(s.selected[0], L"23");
  EXPECT_EQ(s.selected[1], L"8");
  EXPECT_EQ(s.selected[2], L"zw");
  EXPECT_EQ(s.selected[8], L"<pusta>");
  EXPECT_EQ(s.special, L"zw");
  EXPECT_TRUE(std::none_of(s.listsEnabled.begin(), s.listsEnabled.end(), [](bool e) { return e; }));
  EXPECT_EQ(s.labels, (std::vector<std::wstring>{L"\x0141:", L"\x00A4:", L"\x0104:", L"\x00A6:", L"\x00A7:", L"\x00A8:",
                                                 L"\x00A9:", L"\x015E:", L"\x00AB:", L"\x017B:"}));
  EXPECT_FALSE(s.okEnabled);
  EXPECT_TRUE(s.cancelEnabled);
  EXPECT_TRUE(s.firstFocus);
  EXPECT_TRUE(s.stillOpen);
  EXPECT_TRUE(s.closed);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_TRUE(IsWindowEnabled(hostWindow.hwnd));
  EXPECT_TRUE(host.lines.empty());
}

// Window 1 of the driver: the date and time of the last import.
struct DateDialogWindow : ::testing::Test {
  HostWindow hostWindow;
  TestHost host;
  DWORD uiThread = GetCurrentThreadId();

  void SetUp() override {
    ASSERT_NE(hostWindow.hwnd, nullptr);
    SkxLibraryHandle registered = SKXDLLRejestrujBiblioteke(host.Context(), 0, 0, hostWindow.hwnd);
    ASSERT_NE(registered, nullptr);
    host.Adopt(registered);
    host.Register();
  }
  template <class F>
  void Show(F watcher) {
    std::thread t([&] {
      HWND dialog = WaitForDialog(L"Data i czas ostatniego importu");
      if (!dialog) return;
      watcher(dialog);
      if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(SKXDLLSerKasPokazOkno(host.Library(), host.regId, 1, 1, 0, 0), 0);
    t.join();
  }
};

struct Picked {
  SYSTEMTIME date{}, time{};
  bool read = false;
};

Picked ReadPickers(HWND dialog) {
  Picked p;
  std::vector<HWND> pickers = Children(dialog, L"SysDateTimePick32");
  if (pickers.size() != 2) return p;
  p.read = SendMessageW(pickers[0], DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&p.date)) == GDT_VALID &&
           SendMessageW(pickers[1], DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&p.time)) == GDT_VALID;
  return p;
}

TEST_F(DateDialogWindow, ShowsTheStoredDateAndStoresAChangedTimeOnF2) {
  host.params["RG_NorvadoSM_NorvadoSMDataImportu"] = "20240315 0745";
  Picked seen;
  bool closed = false, firstFocus = false, zapisz = false, wyjscie = false, owned = false;
  SIZE client{};
  Show([&](HWND dialog) {
    owned = GetWindow(dialog, GW_OWNER) == hostWindow.hwnd;
    RECT rc;
    GetClientRect(dialog, &rc);
    client = {rc.right, rc.bottom};
    zapisz = ButtonOf(dialog, L"Zapisz") != nullptr;
    wyjscie = ButtonOf(dialog, L"Wyj\x015B" L"cie") != nullptr;
    seen = ReadPickers(dialog);
    Screenshot(dialog, "date_dialog", "Data i czas ostatniego importu");
    std::vector<HWND> pickers = Children(dialog, L"SysDateTimePick32");
    if (pickers.size() != 2) return;
    firstFocus = WaitFor([&] { return Focused(uiThread) == pickers[0]; }, 2000);
    // The user sets 08:00:33 in the time picker, which tells the dialog.
    SYSTEMTIME st = seen.time;
    st.wHour = 8;
    st.wMinute = 0;
    st.wSecond = 33;
    SendMessageW(pickers[1], DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    NMDATETIMECHANGE change{};
    change.nmhdr.hwndFrom = pickers[1];
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(pickers[1]));
    change.nmhdr.code = DTN_DATETIMECHANGE;
    change.st = st;
    SendMessageW(dialog, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_F2, 1);
    closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(seen.read);
  EXPECT_TRUE(owned);
  EXPECT_EQ(client.cx, 266);
  EXPECT_EQ(client.cy, 58);
  EXPECT_TRUE(zapisz);
  EXPECT_TRUE(wyjscie);
  EXPECT_EQ(seen.date.wYear, 2024);
  EXPECT_EQ(seen.date.wMonth, 3);
  EXPECT_EQ(seen.date.wDay, 15);
  EXPECT_EQ(seen.time.wHour, 7);
  EXPECT_EQ(seen.time.wMinute, 45);
  EXPECT_TRUE(firstFocus);
  EXPECT_TRUE(closed);
  EXPECT_EQ(host.ownParamSaves,
            (std::vector<std::pair<std::string, std::string>>{{"RG_NorvadoSM_NorvadoSMDataImportu", "20240315 0800"}}));
  EXPECT_TRUE(IsWindowEnabled(hostWindow.hwnd));
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(DateDialogWindow, EscClosesItAndStoresNothing) {
  Picked seen;
  bool closed = false;
  Show([&](HWND dialog) {
    seen = ReadPickers(dialog);
    Sleep(200);
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_ESCAPE, 1);
    closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(seen.read);
  EXPECT_EQ(seen.date.wYear, 1980);
  EXPECT_EQ(seen.date.wMonth, 1);
  EXPECT_EQ(seen.date.wDay, 1);
  EXPECT_EQ(seen.time.wHour, 0);
  EXPECT_EQ(seen.time.wMinute, 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_TRUE(host.lines.empty());
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--shots=", 0) == 0) g_shots = a.substr(8);
  }
  return RUN_ALL_TESTS();
}
