// A host for the tests: every callback code, each call recorded, the answers scripted.
// It drives the library through a table of the fourteen exports: the linked ones for scenario
// tests, or those of a loaded library for the ABI tests.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "framework/SkxApi.h"

struct SkxExports {
  int(SKX_STDCALL* TypBiblioteki)(void) = nullptr;
  void(SKX_STDCALL* Wlasciwosci)(char*, int) = nullptr;
  void(SKX_STDCALL* WlasciwosciUrzadzenia)(SkxLibraryHandle, int, char*, int) = nullptr;
  SkxLibraryHandle(SKX_STDCALL* RejestrujBiblioteke)(int, int, int, SkxWindowHandle) = nullptr;
  void(SKX_STDCALL* RejestrujCallback)(SkxLibraryHandle, void*, int) = nullptr;
  void(SKX_STDCALL* ZwolnijBiblioteke)(SkxLibraryHandle) = nullptr;
  int(SKX_STDCALL* Parametr)(int, int, char*, char*, char*, char*, char*, int*) = nullptr;
  int(SKX_STDCALL* TekstListyParametru)(const char*, int, char*) = nullptr;
  int(SKX_STDCALL* JakSzukacParagonu)(SkxLibraryHandle, int, int*, int*, int*) = nullptr;
  int(SKX_STDCALL* OpisOkna)(char*, int) = nullptr;
  int(SKX_STDCALL* PokazOkno)(SkxLibraryHandle, int, int, int, int, int) = nullptr;
  void(SKX_STDCALL* NazwaZasobuDzielonego)(SkxLibraryHandle, int, char*) = nullptr;
  int(SKX_STDCALL* Operacja)(SkxLibraryHandle, int, int*, char*, int, int) = nullptr;
  void(SKX_STDCALL* PodtrzymajSesje)(SkxLibraryHandle, int*, char*, int, int) = nullptr;

  // The exports linked into this program (the static core).
  static SkxExports Linked();
  // Resolves the exports of a loaded library through a symbol lookup; false when one is missing.
  bool Resolve(void* (*lookup)(void* module, const char* name), void* module);
};

struct HostLine {
  int kind;
  std::string text;  // as the host received it, status part included
  bool replace;      // callback 13, not 12
  std::string Text() const;    // the part before 0x01
  std::string Status() const;  // the part after 0x01, "" without one
};

class TestHost {
 public:
  explicit TestHost(const SkxExports& exports = SkxExports::Linked(), int context = 0);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  // Registers the library and every callback code except those named.
  void Register(const std::vector<int>& leaveOut = {});
  void Unregister(int code);
  // Uses a library object made by the test instead of registering one; freed like the host frees.
  void Adopt(SkxLibraryHandle lib) { lib_ = lib; }
  SkxLibraryHandle Library() const { return lib_; }
  const SkxExports& Exports() const { return x_; }

  // Runs one operation; returns the export's result, text holds what came back.
  int Operation(int code, int param = 0, int session = 0, std::string* text = nullptr);
  int Context() const { return ctx_; }

  // ---- scripted answers ----
  std::map<std::string, std::string> params;  // callback 6, by the name as received; own params land here too
  std::vector<int> vatRates;                   // callback 15
  int cancelAfter = -1;       // callback 5: checks before the first "yes"; -1 never
  std::map<int, int> saveAnswers;  // callbacks 16, 17, 18, 21: the answer (1 when not set)
  std::deque<int> salesAnswers;    // callback 17: these answers first, in turn
  std::deque<int> askAnswers;      // callback 25, then 0
  bool vatNeverEnds = false;       // callback 15 never says "no more"
  int info = 7, number = 1;
  std::string text1 = "Kasa 1", text2 = "", directory;
  std::string rawParamValue;      // when set, callback 6 fills all 301 bytes with it, no NUL

  // ---- records ----
  std::vector<HostLine> lines;     // every line call in order
  std::vector<std::pair<std::string, std::string>> ownParamSaves;  // callback 21
  std::vector<int> saves;          // codes 16, 17, 18 in order
  std::vector<std::pair<std::string, int>> questions;
  std::vector<std::string> paramReads;
  // callback 17: the bytes of directory + "kasa.imp" at each call
  std::vector<std::string> imports;
  // callback 18: the bytes of directory + "paragon.imp" at each call
  std::vector<std::string> receipts;
  bool keepImports = true;  // imports and receipts
  bool keepLines = true;  // false: lines are only counted, for long runs
  long long lineCalls = 0;
  int cancelChecks = 0, vatCalls = 0, registerInfoCalls = 0;
  int badContextCalls = 0;         // callbacks that came with another context or register id
  int regId = 5;

  // The host's window: appended lines with the last one rewritten by callback 13.
  std::vector<HostLine> Screen() const;
  std::vector<std::string> ScreenTexts() const;
  // "kind text" of each line of the window; the same each followed by "\r\n", as the goldens
  // keep them; and "A" or "R" (appended, replaced) + "kind text" of every line call.
  std::vector<std::string> ScreenLines() const;
  std::string ScreenText() const;
  std::vector<std::string> CallLines() const;
  void ClearRecords();

  static TestHost* ForContext(int ctx);
  void Check(int ctx, int reg);

 private:
  SkxExports x_;
  int ctx_;
  SkxLibraryHandle lib_ = nullptr;
};
