#include "platform/Platform.h"

namespace platform {

namespace {
Clock* g_clock = nullptr;            // a test's fake clock, when one is installed
MessageBoxHook g_messageBoxHook = nullptr;
void* g_dialogParent = nullptr;
FileFaults* g_fileFaults = nullptr;
}  // namespace

FileFaults* SetFileFaults(FileFaults* faults) {
  FileFaults* previous = g_fileFaults;
  g_fileFaults = faults;
  return previous;
}

bool StepFails(FileStep step, const std::string& path) { return g_fileFaults && g_fileFaults->Fails(step, path); }

Clock& RealClock();
int NativeMessageBox(const std::string& text, const std::string& caption, unsigned type, bool unowned);

Clock& GetClock() { return g_clock ? *g_clock : RealClock(); }

Clock* SetClock(Clock* clock) {
  Clock* previous = g_clock;
  g_clock = clock;
  return previous;
}

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned type, bool unowned) {
  if (g_messageBoxHook) return g_messageBoxHook(text, caption, type);
  return NativeMessageBox(text, caption, type, unowned);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  MessageBoxHook previous = g_messageBoxHook;
  g_messageBoxHook = hook;
  return previous;
}

void SetDialogParent(void* window) { g_dialogParent = window; }
void* GetDialogParent() { return g_dialogParent; }

bool ReadWholeFile(const std::string& path, std::string& out) {
  File f;
  if (!f.Open(path, File::OpenRead)) return false;
  out.clear();
  char buf[65536];
  for (;;) {
    long long n = f.Read(buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace platform
