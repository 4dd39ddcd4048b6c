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

// Own parameter holding the row order as CRLF-separated numbers, one per row from the top: a rate
// as its percentage, -1 for "zw" and -999 for "<pusta>".
constexpr const char* kKey = "RG_NorvadoSM_PosortowaneStawkiVat";

// Lets a test choose how many VAT slots the register reports, which decides how many ordinary rows
// the dialog gets.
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
  // The slot count is copied into the action here, so a change to slots reaches only the actions
  // created after it.
  TRGActionBase* UtworzAkcje(int reg) override { return new FewerSlots(this, reg, slots); }
  // Any window other than 0 returns 0 without opening anything. The dialog gets the first label
  // and the special label from the fields below, which a test must therefore set before it calls
  // Show.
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
    // Each test builds its own HostWindow, so from the second one on this call fails because the
    // class already exists. The result is ignored on purpose: CreateWindowExW then works with the
    // class from the first call.
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"Sklepix", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                           nullptr, wc.hInstance, nullptr);
  }
  // A window can be destroyed only by the thread that created it. This holds because the fixture
  // is built and torn down on the test's thread, never on the watcher's.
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
  // CB_GETCURSEL answers CB_ERR, which is -1, when nothing is selected. Catching it here lets
  // Selected feed straight into ItemText, and the failure then reads "(none)" rather than an empty
  // text.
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
  // EnumChildWindows also walks grandchildren, so the parent test keeps only controls that sit
  // directly on the top-level window and drops parts nested in other controls. Window class names
  // are not case-sensitive, hence _wcsicmp.
  if (GetParent(h) == GetAncestor(h, GA_ROOT) && IsWindowVisible(h) && _wcsicmp(ClassOf(h).c_str(), c->cls) == 0)
    c->found.push_back(h);
  // TRUE keeps the enumeration going, as every match is wanted.
  return TRUE;
}

// The visible child windows of one class, top to bottom.
std::vector<HWND> Children(HWND parent, const wchar_t* cls) {
  ChildSearch ctx{cls, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&ctx));
  // The sort looks at the top edge alone and must be stable: controls on the same line keep their
  // enumeration order. The two pickers of the date dialog both lie at top 8, so the tests' reading
  // of pickers[0] as the date and pickers[1] as the time rests on this.
  std::stable_sort(ctx.found.begin(), ctx.found.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return ctx.found;
}

// The caption must match exactly, and the result is null when no visible button has it. Callers
// use that null to report a missing button.
HWND ButtonOf(HWND dialog, const wchar_t* caption) {
  for (HWND b : Children(dialog, L"Button"))
    if (Text(b) == caption) return b;
  return nullptr;
}

// The pixels of a button's face (its frame and focus rectangle left out): how many are of the
// glyph's colour, and how far left and right the glyph and the text lie.
struct Face {
  int green = 0, red = 0;
  // The start values are the worst case for a maximum and a minimum, so with no glyph or no text
  // the test "glyphRight < textLeft" still holds. It proves something only together with a pixel
  // count, as in ExpectGlyphs.
  int glyphRight = -1, textLeft = 1 << 20;
};

// Reads the pixels back from the button's device context, so the button must already be drawn. A
// null button gives an empty Face with both counts at 0.
Face FaceOf(HWND button) {
  Face f;
  if (!button) return f;
  RECT rc;
  GetClientRect(button, &rc);
  HDC dc = GetDC(button);
  for (int y = 5; y < rc.bottom - 5; ++y) {
    for (int x = 5; x < rc.right - 5; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      // The thresholds leave room for shading but keep grey out: (0, 128, 0) counts as green and
      // (255, 0, 0) as red, while (128, 128, 128) is neither. A pixel that cannot be read comes
      // back as CLR_INVALID, whose three parts are 255, and is not counted either.
      bool green = g >= 96 && r < 64 && b < 64, red = r >= 160 && g < 64 && b < 64;
      if (green) ++f.green;
      if (red) ++f.red;
      if (green || red) f.glyphRight = std::max(f.glyphRight, x);
      // Nearly black pixels are taken as the text, so the leftmost one marks where the caption
      // begins.
      if (r < 48 && g < 48 && b < 48) f.textLeft = std::min(f.textLeft, x);
    }
  }
  ReleaseDC(button, dc);
  return f;
}

// GetFocus would only tell about the calling thread. The watcher needs the focus of the thread
// that runs the dialog, so it asks for that thread's GUI state; null means no focus or a failed
// query.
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
        // The title tells the two dialogs apart, since both are looked up under the same window
        // class. A window that exists but is not yet visible does not count as ready.
        dialog = FindWindowW(L"RGNorvadoForm", title);
        return dialog && IsWindowVisible(dialog);
      },
      15000);
  return dialog;
}

// Lets the screenshot script take its picture of the open dialog, which it finds by its title.
void Screenshot(HWND dialog, const std::string& name, const char* title = "Stawki VAT na kasie") {
  // Without --shots the tests run straight through, with no pause and no files.
  if (g_shots.empty()) return;
  UpdateWindow(dialog);
  Sleep(300);  // the X server shows what the window drew
  std::string open = g_shots + "\\" + name + ".open", tmp = open + ".tmp";
  if (FILE* f = std::fopen(tmp.c_str(), "wb")) {
    std::fputs(title, f);
    std::fputs("\n", f);
    std::fclose(f);
    // The title is written to a .tmp file that is renamed only once closed, so a script waiting
    // for the .open file never reads half a title. A marker left by an earlier run is replaced.
    MoveFileExA(tmp.c_str(), open.c_str(), MOVEFILE_REPLACE_EXISTING);
  }
  std::string shot = g_shots + "\\" + name + ".shot";
  // The result is ignored: if no script answers within about 15 seconds, the test simply goes on.
  WaitFor([&] { return GetFileAttributesA(shot.c_str()) != INVALID_FILE_ATTRIBUTES; }, 15000);
}

// What the watcher saw, checked on the test's thread afterwards.
struct Seen {
  // The watcher fills this while the test's thread is inside the dialog, and the test reads it
  // only after Show has joined the watcher, so no lock is needed. The defaults are the failing
  // answers, so a step the watcher never reached shows up as a failed expectation.
  bool found = false, ownerIsHost = false, hostDisabled = false;
  SIZE client{};
  std::wstring font;
  // A real lfCharSet is a byte from 0 to 255, so -1 means that no font was read.
  int charset = -1;
  std::vector<std::vector<std::wstring>> items;
  std::vector<std::wstring> selected, labels;
  std::vector<bool> listsEnabled;
  bool okEnabled = false, cancelEnabled = false;
  Face okFace, cancelFace;
  bool firstFocus = false, tabMoved = false, downChanged = false, stillOpen = false, closed = false;
  std::wstring special;
};

// Takes its snapshot of the untouched dialog, so it has to run before the watcher sends any input.
// The messages it sends are answered by the dialog's own message loop on the other thread.
void Look(HWND dialog, HWND host, Seen& s) {
  s.found = true;
  s.ownerIsHost = GetWindow(dialog, GW_OWNER) == host;
  // A modal dialog disables its owner while it is open; the tests check afterwards that the host
  // window is enabled again.
  s.hostDisabled = !IsWindowEnabled(host);
  RECT rc;
  GetClientRect(dialog, &rc);
  // A client rectangle starts at (0, 0), so right and bottom are its width and height.
  s.client = {rc.right, rc.bottom};
  std::vector<HWND> lists = Children(dialog, L"ComboBox");
  for (HWND c : lists) {
    s.items.push_back(Items(c));
    // Pairs each list with the text of its selected row, so selected[i] and items[i] belong to the
    // same row, counted from the top.
    s.selected.push_back(ItemText(c, Selected(c)));
    s.listsEnabled.push_back(IsWindowEnabled(c) != 0);
  }
  for (HWND l : Children(dialog, L"Static")) s.labels.push_back(Text(l));
  if (!lists.empty()) {
    LOGFONTW lf{};
    // Only the font of the topmost list is looked at.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(lists[0], WM_GETFONT, 0, 0)), sizeof lf, &lf);
    s.font = lf.lfFaceName;
    s.charset = lf.lfCharSet;
  }
  HWND ok = ButtonOf(dialog, L"OK"), cancel = ButtonOf(dialog, L"Anuluj");
  s.okEnabled = ok && IsWindowEnabled(ok);
  s.cancelEnabled = cancel && IsWindowEnabled(cancel);
  s.okFace = FaceOf(ok);
  s.cancelFace = FaceOf(cancel);
}

// OK carries a green check mark, Anuluj a red cross, each left of its text; a disabled button's
// glyph is grey.
void ExpectGlyphs(const Seen& s) {
  // The count must be checked along with the position, because the position test also passes when
  // no glyph was drawn. For a disabled OK only the lack of green is checked.
  if (s.okEnabled) {
    EXPECT_GT(s.okFace.green, 20);
    EXPECT_LT(s.okFace.glyphRight, s.okFace.textLeft);
  } else {
    EXPECT_EQ(s.okFace.green, 0);
  }
  EXPECT_EQ(s.okFace.red, 0);
  EXPECT_GT(s.cancelFace.red, 20);
  EXPECT_EQ(s.cancelFace.green, 0);
  EXPECT_LT(s.cancelFace.glyphRight, s.cancelFace.textLeft);
}

struct VatDialogWindow : ::testing::Test {
  // The window is declared before the host, so it is created first and destroyed last and exists
  // for as long as the host does.
  HostWindow hostWindow;
  TestHost host;
  VatWindowLibrary* lib = nullptr;
  // Taken on the test's thread, which also runs the dialog, so that the watcher can ask for the
  // focus there.
  DWORD uiThread = GetCurrentThreadId();

  void SetUp() override {
    ASSERT_NE(hostWindow.hwnd, nullptr);
    // The host registers with its window, the parent of every dialog of the library.
    SkxLibraryHandle registered = SKXDLLRejestrujBiblioteke(host.Context(), 0, 0, hostWindow.hwnd);
    ASSERT_NE(registered, nullptr);
    // This registration serves only to pass the window on; the handle is released at once, and the
    // tests drive the scripted library created next. That the dialog is still owned by the host
    // window is checked through ownerIsHost.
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
      // If no dialog appears, the watcher ends without running the test's part, and
      // ASSERT_TRUE(s.found) then fails.
      if (!dialog) return;
      watcher(dialog);
      // Whatever happened, the dialog must not outlive the watcher.
      if (IsWindow(dialog)) PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    // The call returns only when the dialog has closed, so the watcher must already be running by
    // then. Its thread may touch the test's locals by reference because it is joined before Show
    // returns.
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
    // Leaving early is harmless: Show closes the dialog, and the assertion on the number of lists
    // reports the problem.
    if (lists.size() != 10) return;
    s.firstFocus = WaitFor([&] { return Focused(uiThread) == lists[0]; }, 2000);
    // Tab to the second row and Down there: its list takes the next rate.
    PostMessageW(lists[0], WM_KEYDOWN, VK_TAB, 1);
    s.tabMoved = WaitFor([&] { return Focused(uiThread) == lists[1]; }, 2000);
    PostMessageW(lists[1], WM_KEYDOWN, VK_DOWN, 1);
    // The row starts on "23", entry 4 of the list, so Down moves it to entry 5, "zw".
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
  // With no stored order the rows show the host's rates from last to first, so {0, 5, 8, 23, -1}
  // becomes zw, 23, 8, 5, 0, and the other five rows stay empty.
  EXPECT_EQ(s.selected, (std::vector<std::wstring>{L"zw", L"23", L"8", L"5", L"0", L"<pusta>", L"<pusta>", L"<pusta>",
                                                   L"<pusta>", L"<pusta>"}));
  EXPECT_EQ(s.labels,
            (std::vector<std::wstring>{L"A:", L"B:", L"C:", L"D:", L"E:", L"F:", L"G:", L"H:", L"I:", L"J:"}));
  EXPECT_TRUE(std::all_of(s.listsEnabled.begin(), s.listsEnabled.end(), [](bool e) { return e; }));
  EXPECT_TRUE(s.okEnabled);
  EXPECT_TRUE(s.cancelEnabled);
  ExpectGlyphs(s);
  EXPECT_TRUE(s.firstFocus);
  EXPECT_TRUE(s.tabMoved);
  EXPECT_TRUE(s.downChanged);
  EXPECT_TRUE(s.closed);
  ASSERT_EQ(host.ownParamSaves.size(), 1u);
  EXPECT_EQ(host.ownParamSaves[0].first, kKey);
  // The starting order -1, 23, 8, 5, 0 with row two changed to -1 and row six to 8. The same rate
  // may stand in several rows, and the four rows left empty are stored as -999.
  EXPECT_EQ(host.ownParamSaves[0].second, "-1\r\n-1\r\n8\r\n5\r\n0\r\n8\r\n-999\r\n-999\r\n-999\r\n-999");
  EXPECT_TRUE(IsWindowEnabled(hostWindow.hwnd));
  EXPECT_TRUE(host.lines.empty());
}

TEST_F(VatDialogWindow, AReadOnlyDialogWithPolishLabelsClosesWithEscAndStoresNothing) {
  host.vatRates = {23, 8, -1};
  host.params[kKey] = "23\r\n8\r\n-1";
  // Row i is labelled with the byte 0xA3 + i read in code page 1250, so the nine rows run from
  // 0xA3 to 0xAB. That is why the expected labels mix letters with signs such as the one at 0xA7.
  lib->start = "\xA3";     // Ł, and the next nine characters of the code page
  lib->special = "\xAF:";  // Ż:
  lib->slots = 9;          // the special row takes the place of the last one
  Seen s;
  Show(false, [&](HWND dialog) {
    Look(dialog, hostWindow.hwnd, s);
    Screenshot(dialog, "vat_dialog_pl");
    HWND ok = ButtonOf(dialog, L"OK"), cancel = ButtonOf(dialog, L"Anuluj");
    std::vector<HWND> lists = Children(dialog, L"ComboBox");
    // The lists are sorted by height, so the last one is the special row at the bottom.
    if (!lists.empty()) s.special = Text(lists.back());
    // The lists and OK are disabled and cannot take the focus, which leaves Anuluj.
    s.firstFocus = WaitFor([&] { return Focused(uiThread) == cancel; }, 2000);
    SendMessageW(ok, BM_CLICK, 0, 0);  // disabled: nothing happens
    // Gives a dialog that wrongly reacted to the click time to close before stillOpen is read.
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
  ExpectGlyphs(s);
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
    // Here the registered library itself is kept and handed to the host, unlike in the VAT
    // fixture, so these tests run the library's own date window.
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
    // Opens window 1 as editable and blocks until it closes, with the watcher running beside it.
    EXPECT_EQ(SKXDLLSerKasPokazOkno(host.Library(), host.regId, 1, 1, 0, 0), 0);
    t.join();
  }
};

struct Picked {
  SYSTEMTIME date{}, time{};
  // Stays false unless exactly two pickers were found and both reported a valid time. Tests assert
  // it first, as the zeroed dates mean nothing otherwise.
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
  // The stored form is year, month and day, a space, then hours and minutes: here 15 March 2024,
  // 07:45.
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
    // The literal is split because a \x escape takes every hex digit that follows, and the "c" of
    // the ending would be read as part of the character code.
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
    // Built as the control would send it after an edit. The zeroed dwFlags equals GDT_VALID, so
    // the dialog is told that st holds a real time.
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
  // The 33 seconds are dropped: 08:00:33 is stored as "0800", and the date stays as it was.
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
    // This test does not wait for a particular picker to get the focus, so the pause gives the
    // dialog time to take it before the key is posted there.
    Sleep(200);
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_ESCAPE, 1);
    closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(seen.read);
  // No import date was stored in this test, and the pickers then show 1 January 1980, 00:00.
  EXPECT_EQ(seen.date.wYear, 1980);
  EXPECT_EQ(seen.date.wMonth, 1);
  EXPECT_EQ(seen.date.wDay, 1);
  EXPECT_EQ(seen.time.wHour, 0);
  EXPECT_EQ(seen.time.wMinute, 0);
  EXPECT_TRUE(closed);
  EXPECT_TRUE(host.ownParamSaves.empty());
  EXPECT_TRUE(host.lines.empty());
}

// Where a window lies in the dialog's client area.
RECT PlaceIn(HWND dialog, HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  // A null source window means screen coordinates. The rectangle is passed as its two corner
  // points, hence the count of 2.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Left, top, width and height as a vector, which the test macros can compare and print. A control
// that was never measured leaves an empty vector, and the size assertions catch that.
std::vector<LONG> Box(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

struct ChildOfClass {
  const wchar_t* cls;
  HWND found = nullptr;
};

// Unlike CollectChild this accepts a window at any depth, hidden or not, and returns FALSE to stop
// at the first match.
BOOL CALLBACK FindChildOfClass(HWND h, LPARAM p) {
  auto* c = reinterpret_cast<ChildOfClass*>(p);
  if (_wcsicmp(ClassOf(h).c_str(), c->cls) != 0) return TRUE;
  c->found = h;
  return FALSE;
}

// The width of a text in a window's font.
int TextWidth(HWND h, const std::wstring& text) {
  HDC dc = GetDC(h);
  // A fresh device context carries the system font, so the control's own font must be selected
  // before measuring. The old one is put back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(h, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return size.cx;
}

TEST_F(DateDialogWindow, ShowsTheDateAndTheTimeThePolishWayInFullInItsFontAndPlaces) {
  host.params["RG_NorvadoSM_NorvadoSMDataImportu"] = "20240315 0745";
  wchar_t locale[LOCALE_NAME_MAX_LENGTH] = {};
  GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH);
  // The expected texts below hold only under Polish regional settings, so a wrong environment
  // shows up here first.
  EXPECT_STREQ(locale, L"pl-PL");
  Picked seen;
  std::wstring dateText, timeText;
  LOGFONTW font[2] = {};
  std::vector<LONG> places[2], bar[2];
  int timeWidth = 0, timeRoom = 0, dateWidth = 0, dateRoom = 0;
  Show([&](HWND dialog) {
    seen = ReadPickers(dialog);
    std::vector<HWND> pickers = Children(dialog, L"SysDateTimePick32");
    if (!seen.read) return;
    wchar_t buf[64] = {};
    // What the pickers show: the short date and the time in the user's formats.
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &seen.date, nullptr, buf, 64);
    dateText = buf;
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &seen.time, nullptr, buf, 64);
    timeText = buf;
    for (int i = 0; i < 2; ++i) {
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(pickers[static_cast<size_t>(i)], WM_GETFONT, 0, 0)),
                 sizeof font[i], &font[i]);
      places[i] = Box(PlaceIn(dialog, pickers[static_cast<size_t>(i)]));
    }
    if (HWND zapisz = ButtonOf(dialog, L"Zapisz")) bar[0] = Box(PlaceIn(dialog, zapisz));
    if (HWND wyjscie = ButtonOf(dialog, L"Wyj\u015Bcie")) bar[1] = Box(PlaceIn(dialog, wyjscie));
    // The text must fit left of the time picker's up-down control and of the date picker's
    // drop-down button.
    ChildOfClass updown{L"msctls_updown32"};
    EnumChildWindows(pickers[1], FindChildOfClass, reinterpret_cast<LPARAM>(&updown));
    RECT client;
    GetClientRect(pickers[1], &client);
    // The left edge of the up-down control, in the picker's own coordinates, is where the room for
    // the text ends. Without such a control the whole client width counts.
    timeRoom = updown.found ? PlaceIn(pickers[1], updown.found).left : client.right;
    timeWidth = TextWidth(pickers[1], timeText);
    GetClientRect(pickers[0], &client);
    // The drop-down button is taken to be as wide as a vertical scroll bar.
    dateRoom = client.right - GetSystemMetrics(SM_CXVSCROLL);
    dateWidth = TextWidth(pickers[0], dateText);
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_ESCAPE, 1);
    WaitFor([&] { return !IsWindow(dialog); });
  });
  ASSERT_TRUE(seen.read);
  EXPECT_EQ(dateText, L"15.03.2024");
  EXPECT_EQ(timeText, L"07:45:00");
  // Four pixels are kept for the margins, so a text 50 pixels wide needs at least 55 pixels of
  // room.
  EXPECT_LT(timeWidth + 4, timeRoom) << "the time picker cuts its text";
  EXPECT_LT(dateWidth + 4, dateRoom) << "the date picker cuts its text";
  for (const LOGFONTW& f : font) {
    EXPECT_STREQ(f.lfFaceName, L"MS Sans Serif");
    // A negative height is the character height in pixels: 8 points at 96 dpi are 8 * 96 / 72 =
    // 10.67, rounded to 11.
    EXPECT_EQ(f.lfHeight, -11);
    EXPECT_EQ(f.lfCharSet, EASTEUROPE_CHARSET);
  }
  EXPECT_EQ(places[0], (std::vector<LONG>{8, 8, 161, 21}));
  // The date picker ends at 8 + 161 = 169, seven pixels before this one. This one ends at 176 + 82
  // = 258, which leaves a margin of 8 in the 266 pixel wide dialog.
  EXPECT_EQ(places[1], (std::vector<LONG>{176, 8, 82, 21}));
  // The bar lies at the foot of the dialog, Zapisz before Wyjście.
  ASSERT_EQ(bar[0].size(), 4u);
  ASSERT_EQ(bar[1].size(), 4u);
  // The pickers end at 8 + 21 = 29, so the bar starts 8 pixels below them and has the last 21 of
  // the 58 pixels of client height.
  EXPECT_EQ(bar[0][1], 37);
  EXPECT_EQ(bar[1][1], 37);
  EXPECT_LT(bar[0][0], bar[1][0]);
  EXPECT_LE(bar[1][0] + bar[1][2], 266);
  EXPECT_TRUE(host.ownParamSaves.empty());
}

TEST_F(DateDialogWindow, EnterUpAndDownMoveBetweenThePickersAndChangeNoValue) {
  host.params["RG_NorvadoSM_NorvadoSMDataImportu"] = "20240315 0745";
  std::vector<std::string> moves;
  Picked after;
  bool closed = false;
  Show([&](HWND dialog) {
    std::vector<HWND> pickers = Children(dialog, L"SysDateTimePick32");
    if (pickers.size() != 2) return;
    // Turns the current focus into a name, so that a failed comparison prints a readable path; "?"
    // stands for any other control or none.
    auto at = [&] {
      HWND f = Focused(uiThread);
      return std::string(f == pickers[0] ? "DTPData" : f == pickers[1] ? "DTPCzas" : "?");
    };
    WaitFor([&] { return Focused(uiThread) == pickers[0]; }, 2000);
    moves.push_back(at());
    // The steps cover both directions and the wrap-around: Down and Enter on the time picker lead
    // back to the date, and Up on the date leads to the time.
    struct Step {
      WPARAM key;
      HWND to;
    } steps[] = {{VK_RETURN, pickers[1]}, {VK_UP, pickers[0]}, {VK_DOWN, pickers[1]},
                 {VK_DOWN, pickers[0]},   {VK_UP, pickers[1]}, {VK_RETURN, pickers[0]}};
    for (const Step& st : steps) {
      PostMessageW(Focused(uiThread), WM_KEYDOWN, st.key, 1);
      // The result is not needed, because the focus actually reached is recorded afterwards and
      // compared as a whole: the starting place plus six moves make seven names.
      WaitFor([&] { return Focused(uiThread) == st.to; }, 2000);
      Sleep(50);  // a key the picker took itself would have changed its value by now
      moves.push_back(at());
    }
    after = ReadPickers(dialog);
    // F2 stores the value even though nothing was changed, which shows that the moves left the
    // stored text as it was.
    PostMessageW(Focused(uiThread), WM_KEYDOWN, VK_F2, 1);
    closed = WaitFor([&] { return !IsWindow(dialog); });
  });
  EXPECT_EQ(moves,
            (std::vector<std::string>{"DTPData", "DTPCzas", "DTPData", "DTPCzas", "DTPData", "DTPCzas", "DTPData"}));
  ASSERT_TRUE(after.read);
  EXPECT_EQ(std::vector<int>({after.date.wYear, after.date.wMonth, after.date.wDay}), std::vector<int>({2024, 3, 15}));
  EXPECT_EQ(std::vector<int>({after.time.wHour, after.time.wMinute}), std::vector<int>({7, 45}));
  EXPECT_TRUE(closed);
  EXPECT_EQ(host.ownParamSaves,
            (std::vector<std::pair<std::string, std::string>>{{"RG_NorvadoSM_NorvadoSMDataImportu", "20240315 0745"}}));
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // rfind with position 0 tests for a prefix, and 8 is the length of "--shots=". If the option
    // is repeated the last one wins, and an empty value leaves the screenshots off.
    if (a.rfind("--shots=", 0) == 0) g_shots = a.substr(8);
  }
  return RUN_ALL_TESTS();
}
