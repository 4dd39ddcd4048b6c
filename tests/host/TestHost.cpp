/*
 * Plays the host side of the callback interface for the tests. A callback gets only an integer
 * context, so it looks its TestHost up in a process-wide map, records the call there and answers
 * from the scripted fields. The constructor enters the object in the map, Register creates the
 * library object and hands it the callback table, and Operation then runs an export whose
 * callbacks land in the same object. The window and call listings are rebuilt from the recorded
 * lines afterwards. The mutex guards the map and the context counter, not the records of a host.
 */
#include "host/TestHost.h"

#include <cstring>
#include <mutex>
#include <type_traits>

#include "platform/Platform.h"

namespace {
std::mutex g_mutex;
// Takes no lock itself: callers must hold g_mutex while they use the map.
std::map<int, TestHost*>& Hosts() {
  static std::map<int, TestHost*> hosts;
  return hosts;
}
// Read and raised under g_mutex. It only goes up, so an automatic context is not given out again
// after its host is gone.
int g_nextContext = 1000;

// The context must be that of a living TestHost, because the lookup result is dereferenced without
// a null test.
TestHost& H(int ctx) { return *TestHost::ForContext(ctx); }

// What the host reads of a file the driver handed it: the host's own file work, never one of the
// driver's steps a test makes fail.
std::string HostReads(const std::string& path) {
  // The scripted faults are taken out for the read and put back right after it, so the driver's
  // next file step meets them again.
  platform::FileFaults* faults = platform::SetFileFaults(nullptr);
  std::string bytes;
  platform::ReadWholeFile(path, bytes);
  platform::SetFileFaults(faults);
  return bytes;
}

// Cuts s to fit and always ends it with NUL. With a size of 301, a text of 400 bytes gives 300
// bytes and a NUL at index 300. size must be at least 1, since size - 1 would wrap round for 0.
void CopyOut(char* buf, size_t size, const std::string& s) {
  size_t n = s.size() < size - 1 ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n);
  buf[n] = 0;
}

int SKX_STDCALL OnIsCancelled(int ctx, int reg) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  // n is the number of checks before this one. With cancelAfter = 2 the first two checks answer 0,
  // and the third and all later ones answer 1; with 0 the very first check cancels.
  int n = h.cancelChecks++;
  return h.cancelAfter >= 0 && n >= h.cancelAfter ? 1 : 0;
}

void SKX_STDCALL OnGetParam(int ctx, int reg, const char* name, char* value) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  h.paramReads.push_back(name);
  // The value is repeated over the whole buffer, so "ab" gives a, b, a and so on. The test for
  // empty also keeps the modulo from dividing by zero.
  if (!h.rawParamValue.empty()) {
    for (int i = 0; i < SKX_TEXT_SIZE; ++i) value[i] = h.rawParamValue[i % h.rawParamValue.size()];
    return;
  }
  // find, not [], so that asking for an unknown name gives an empty text and adds nothing to
  // params.
  auto it = h.params.find(name);
  CopyOut(value, SKX_TEXT_SIZE, it == h.params.end() ? std::string() : it->second);
}

void SKX_STDCALL OnGetRegisterInfo(int ctx, int reg, int* info, int* number, char* t1, char* t2, char* dir) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  ++h.registerInfoCalls;
  *info = h.info;
  *number = h.number;
  CopyOut(t1, SKX_TEXT_SIZE, h.text1);
  CopyOut(t2, SKX_TEXT_SIZE, h.text2);
  CopyOut(dir, SKX_DIR_MAX + 1, h.directory);
}

void SKX_STDCALL OnAddMessage(int ctx, int reg, int kind, const char* text) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  // Counted even when keepLines is off, so long runs can still check how many lines came.
  ++h.lineCalls;
  if (h.keepLines) h.lines.push_back({kind, text, false});
}

void SKX_STDCALL OnReplaceLastMessage(int ctx, int reg, int kind, const char* text) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  ++h.lineCalls;
  // Kept as a record of its own instead of changing the previous one: CallLines needs the full
  // history, and Screen does the replacing later.
  if (h.keepLines) h.lines.push_back({kind, text, true});
}

int SKX_STDCALL OnGetVatRate(int ctx, int reg, int index, int* value) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  ++h.vatCalls;
  // Gives the index itself as the rate and always says there is more, so a reading loop ends only
  // by a limit of its own.
  if (h.vatNeverEnds) {
    *value = index;
    return 1;
  }
  // With three rates the indexes 0 to 2 are answered and 3 returns 0, leaving *value untouched.
  if (index < 0 || index >= static_cast<int>(h.vatRates.size())) return 0;
  *value = h.vatRates[static_cast<size_t>(index)];
  return 1;
}

int Answer(TestHost& h, int code) {
  auto it = h.saveAnswers.find(code);
  return it == h.saveAnswers.end() ? 1 : it->second;
}

int SKX_STDCALL OnSaveExport(int ctx, int reg) {
  H(ctx).Check(ctx, reg);
  H(ctx).saves.push_back(16);
  return Answer(H(ctx), 16);
}
int SKX_STDCALL OnSaveSales(int ctx, int reg) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  h.saves.push_back(17);
  // The host loads the day's kasa.imp now, before the next day takes its place.
  if (h.keepImports) h.imports.push_back(HostReads(h.directory + "kasa.imp"));
  // One queued answer is used up per call. With {0, 1} queued, the third call falls through to the
  // fixed answer for 17. The save is recorded whatever the answer is.
  if (!h.salesAnswers.empty()) {
    int a = h.salesAnswers.front();
    h.salesAnswers.pop_front();
    return a;
  }
  return Answer(h, 17);
}
int SKX_STDCALL OnSaveReceipt(int ctx, int reg) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  h.saves.push_back(18);
  // The file name is appended as it is, so directory must end with a separator.
  if (h.keepImports) h.receipts.push_back(HostReads(h.directory + "paragon.imp"));
  return Answer(h, 18);
}

int SKX_STDCALL OnSaveOwnParam(int ctx, int reg, const char* key, const char* value) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  h.ownParamSaves.emplace_back(key, value);
  int answer = Answer(h, 21);
  // A refused save stays in ownParamSaves but does not reach params, so a later read still gets
  // the old value.
  if (answer) h.params[key] = value;
  return answer;
}

int SKX_STDCALL OnAskUser(int ctx, int reg, const char* text, int flags) {
  TestHost& h = H(ctx);
  h.Check(ctx, reg);
  h.questions.emplace_back(text, flags);
  if (h.askAnswers.empty()) return 0;
  int a = h.askAnswers.front();
  h.askAnswers.pop_front();
  return a;
}

// Codes the library stores but never calls: a call would show as a bad context.
int SKX_STDCALL OnNeverCalled(int ctx, int) {
  ++H(ctx).badContextCalls;
  return 0;
}

// The function pointer loses its type here, so the compiler cannot match signature and code. Each
// function must have the parameters and calling convention its code is called with.
struct Entry {
  int code;
  void* fn;
};
const Entry kCallbacks[] = {
    {5, reinterpret_cast<void*>(&OnIsCancelled)},
    {6, reinterpret_cast<void*>(&OnGetParam)},
    {11, reinterpret_cast<void*>(&OnGetRegisterInfo)},
    {12, reinterpret_cast<void*>(&OnAddMessage)},
    {13, reinterpret_cast<void*>(&OnReplaceLastMessage)},
    {15, reinterpret_cast<void*>(&OnGetVatRate)},
    {16, reinterpret_cast<void*>(&OnSaveExport)},
    {17, reinterpret_cast<void*>(&OnSaveSales)},
    {18, reinterpret_cast<void*>(&OnSaveReceipt)},
    {21, reinterpret_cast<void*>(&OnSaveOwnParam)},
    {25, reinterpret_cast<void*>(&OnAskUser)},
    {14, reinterpret_cast<void*>(&OnNeverCalled)},
    {19, reinterpret_cast<void*>(&OnNeverCalled)},
    {20, reinterpret_cast<void*>(&OnNeverCalled)},
    {22, reinterpret_cast<void*>(&OnNeverCalled)},
    {23, reinterpret_cast<void*>(&OnNeverCalled)},
    {24, reinterpret_cast<void*>(&OnNeverCalled)},
    {28, reinterpret_cast<void*>(&OnNeverCalled)},
    {31, reinterpret_cast<void*>(&OnNeverCalled)},
    {32, reinterpret_cast<void*>(&OnNeverCalled)},
    {33, reinterpret_cast<void*>(&OnNeverCalled)},
};
}  // namespace

std::string HostLine::Text() const {
  size_t p = text.find('\x01');
  return p == std::string::npos ? text : text.substr(0, p);
}

// Splits at the first 0x01 only; a further one stays in the status.
std::string HostLine::Status() const {
  size_t p = text.find('\x01');
  return p == std::string::npos ? std::string() : text.substr(p + 1);
}

// Plain assignments, so the compiler checks each export's signature against the table, which the
// casts in Resolve cannot do.
SkxExports SkxExports::Linked() {
  SkxExports x;
  x.TypBiblioteki = &SKXDLLTypBiblioteki;
  x.Wlasciwosci = &SKXDLLWlasciwosci;
  x.WlasciwosciUrzadzenia = &SKXDLLWlasciwosciUrzadzenia;
  x.RejestrujBiblioteke = &SKXDLLRejestrujBiblioteke;
  x.RejestrujCallback = &SKXDLLRejestrujCallback;
  x.ZwolnijBiblioteke = &SKXDLLZwolnijBiblioteke;
  x.Parametr = &SKXDLLParametr;
  x.TekstListyParametru = &SKXDLLTekstListyParametru;
  x.JakSzukacParagonu = &SKXDLLSerKasJakSzukacParagonu;
  x.OpisOkna = &SKXDLLSerKasOpisOkna;
  x.PokazOkno = &SKXDLLSerKasPokazOkno;
  x.NazwaZasobuDzielonego = &SKXDLLSerKasNazwaZasobuDzielonego;
  x.Operacja = &SKXDLLSerKasOperacja;
  x.PodtrzymajSesje = &SKXDLLSerKasPodtrzymajSesje;
  return x;
}

bool SkxExports::Resolve(void* (*lookup)(void*, const char*), void* module) {
  bool ok = true;
  // A missing name sets ok to false but does not stop the search. The remaining pointers are still
  // filled and the missing one is null, so check the result before calling through the table.
  auto get = [&](auto& fn, const char* name) {
    void* p = lookup(module, name);
    if (!p) ok = false;
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(p);
  };
  get(TypBiblioteki, "SKXDLLTypBiblioteki");
  get(Wlasciwosci, "SKXDLLWlasciwosci");
  get(WlasciwosciUrzadzenia, "SKXDLLWlasciwosciUrzadzenia");
  get(RejestrujBiblioteke, "SKXDLLRejestrujBiblioteke");
  get(RejestrujCallback, "SKXDLLRejestrujCallback");
  get(ZwolnijBiblioteke, "SKXDLLZwolnijBiblioteke");
  get(Parametr, "SKXDLLParametr");
  get(TekstListyParametru, "SKXDLLTekstListyParametru");
  get(JakSzukacParagonu, "SKXDLLSerKasJakSzukacParagonu");
  get(OpisOkna, "SKXDLLSerKasOpisOkna");
  get(PokazOkno, "SKXDLLSerKasPokazOkno");
  get(NazwaZasobuDzielonego, "SKXDLLSerKasNazwaZasobuDzielonego");
  get(Operacja, "SKXDLLSerKasOperacja");
  get(PodtrzymajSesje, "SKXDLLSerKasPodtrzymajSesje");
  return ok;
}

// Context 0 asks for the next automatic number. A number given explicitly must not belong to
// another living host, as the map holds one host for each.
TestHost::TestHost(const SkxExports& exports, int context) : x_(exports) {
  std::lock_guard<std::mutex> lock(g_mutex);
  ctx_ = context ? context : g_nextContext++;
  Hosts()[ctx_] = this;
}

TestHost::~TestHost() {
  // Must come before the lock and the erase. A callback made while the library is freed still
  // finds its host, and ForContext takes the same non-recursive mutex, so holding it here would
  // deadlock.
  if (lib_) x_.ZwolnijBiblioteke(lib_);
  std::lock_guard<std::mutex> lock(g_mutex);
  Hosts().erase(ctx_);
}

TestHost* TestHost::ForContext(int ctx) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = Hosts().find(ctx);
  return it == Hosts().end() ? nullptr : it->second;
}

// Counts instead of failing at once, so the test decides when to look at badContextCalls.
void TestHost::Check(int ctx, int reg) {
  if (ctx != ctx_ || reg != regId) ++badContextCalls;
}

// A second call, or one after Adopt, keeps the library object and registers the callbacks again.
// leaveOut only skips codes; it does not take back one registered earlier, which is what
// Unregister does.
void TestHost::Register(const std::vector<int>& leaveOut) {
  if (!lib_) lib_ = x_.RejestrujBiblioteke(ctx_, 0, 0, nullptr);
  for (const Entry& e : kCallbacks) {
    bool skip = false;
    for (int c : leaveOut) skip = skip || c == e.code;
    if (!skip) x_.RejestrujCallback(lib_, e.fn, e.code);
  }
}

void TestHost::Unregister(int code) { x_.RejestrujCallback(lib_, nullptr, code); }

int TestHost::Operation(int code, int param, int session, std::string* text) {
  // session is passed by the address of the local parameter, so a value the library writes there
  // is dropped. The library gets a full-size buffer even when the caller passes no text.
  char buf[SKX_TEXT_SIZE] = {};
  if (text) CopyOut(buf, sizeof buf, *text);
  int result = x_.Operacja(lib_, regId, &session, buf, code, param);
  // strnlen keeps the read inside the buffer when the library filled it without a NUL.
  if (text) *text = std::string(buf, strnlen(buf, SKX_TEXT_SIZE));
  return result;
}

std::vector<HostLine> TestHost::Screen() const {
  std::vector<HostLine> screen;
  for (const HostLine& l : lines) {
    // Appending a and b and then replacing with c gives a, c. A replacement with nothing on the
    // screen is dropped.
    if (l.replace && !screen.empty())
      screen.back() = l;
    else if (!l.replace)
      screen.push_back(l);
  }
  return screen;
}

std::vector<std::string> TestHost::ScreenTexts() const {
  std::vector<std::string> r;
  for (const HostLine& l : Screen()) r.push_back(l.text);
  return r;
}

// Scripted answers, queues and the registration stay, so one host can serve several rounds.
// cancelAfter starts counting afresh because cancelChecks goes back to 0.
void TestHost::ClearRecords() {
  lines.clear();
  ownParamSaves.clear();
  saves.clear();
  questions.clear();
  paramReads.clear();
  imports.clear();
  receipts.clear();
  lineCalls = 0;
  cancelChecks = vatCalls = registerInfoCalls = badContextCalls = 0;
}

std::vector<std::string> TestHost::ScreenLines() const {
  std::vector<std::string> r;
  for (const HostLine& l : Screen()) r.push_back(std::to_string(l.kind) + " " + l.text);
  return r;
}

std::string TestHost::ScreenText() const {
  std::string r;
  for (const std::string& l : ScreenLines()) r += l + "\r\n";
  return r;
}

std::vector<std::string> TestHost::CallLines() const {
  std::vector<std::string> r;
  for (const HostLine& l : lines) r.push_back((l.replace ? "R" : "A") + std::to_string(l.kind) + " " + l.text);
  return r;
}
