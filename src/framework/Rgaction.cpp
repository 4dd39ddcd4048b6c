#include "framework/Rgaction.h"

#include "buffers/Rgexpbuf.h"
#include "buffers/Rgimpbuf.h"
#include "platform/Platform.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"

RGAction::RGAction(TRGLibrary* library, int registerId)
    : TRGActionBase(library, registerId), Narzedzia(std::make_unique<TZTools>()) {}

RGAction::~RGAction() = default;

void RGAction::PlikLogu(std::string& path) { path = KatalogKasy + "kasa.log"; }

void RGAction::ZapiszLog(const std::string& header) {
  try {
    std::string path;
    PlikLogu(path);
    // Each part ends with a line break: the dashes, the header, the lines, an empty line.
    std::string text = std::string(80, '-') + "\r\n" + header + "\r\n";
    for (const std::string& line : LinieLogu) text += line + "\r\n";
    text += "\r\n\r\n";
    TMFile file;
    file.SetPath(path);
    file.SetReadOnly(false);
    file.Open();
    file.SetPointer(file.GetSize());
    file.Write(text);
    file.Close();
    LinieLogu.clear();
  } catch (...) {
  }
}

int RGAction::Komunikat(const std::string& text, const std::string& caption, int type) {
  LinieLogu.push_back(caption + " (" + text + ")");
  switch (type & 0x0F) {
    case 2: return 5;  // Abort, Retry, Ignore: Ignore
    case 3:            // Yes, No, Cancel
    case 5:            // Retry, Cancel
    case 6: return 2;  // Cancel, Try again, Continue: Cancel
    case 4: return 7;  // Yes, No: No
    default: return 1; // OK
  }
}

int RGAction::CzekajNaPlik(const std::string& fileName, bool untilGone, int timeoutSeconds) {
  platform::Clock& clock = platform::GetClock();
  const int64_t start = clock.MonotonicMs();
  int counter = 1;
  for (;;) {
    // A file the system cannot tell of has neither gone nor come: the wait goes on.
    const platform::Presence p = platform::Probe(fileName);
    if (p != platform::Presence::Unknown && (p == platform::Presence::File) != untilGone) return czGotowe;
    if (CzyPrzerwano()) return czPrzerwano;
    std::string status;
    if (timeoutSeconds != 0) {
      // The register side counts a second as 0.0000115 of a day.
      long double days = static_cast<long double>(clock.MonotonicMs() - start) / 86400000.0L;
      long long elapsed = static_cast<long long>(days * 86956.52173913043L);
      long long left = static_cast<long long>(timeoutSeconds) - elapsed;
      if (left <= 0) return czCzasMinal;
      status = txt::IntToStr(left);
    } else {
      status = txt::IntToStr(counter++);
    }
    ZmienOstatniKomunikat(rlZwykla, OstatniKomunikat(true) + "\x01" + status);
    clock.Sleep(1000);
  }
}

void RGAction::PodsumowanieEksportu(bool all) {
  if (BuforEksportu) BuforEksportu->PodsumowanieEksportu(*this, all);
}

void RGAction::PokazWartoscSprzedazy(RGImpBuf* buffer) {
  if (!buffer) buffer = BuforImportu;
  if (buffer) ::PokazWartoscSprzedazy(*this, *buffer);
}
