// The operation class every register driver of the family derives from: host-side file names,
// the wait for a register file, the output buffer, the tools and the operation log.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Rglib.h"
#include "tools/Ztools.h"

class RGExpBuf;
class RGImpBuf;

// What a wait for a register file ended with; czNieUtworzono: a request that could not be made.
enum RGWynikCzekania { czGotowe = 1, czPrzerwano = 0, czCzasMinal = -1, czNieUtworzono = -2 };

class RGAction : public TRGActionBase {
 public:
  RGAction(TRGLibrary* library, int registerId);
  ~RGAction() override;

  // Appends the collected lines to the operation log; never throws.
  virtual void ZapiszLog(const std::string& header);
  virtual void PlikLogu(std::string& path);
  // Stands in for a message box in unattended work: logs the text, answers the default button.
  virtual int Komunikat(const std::string& text, const std::string& caption, int type);

  std::string PlikWynikExp() const { return KatalogKasy + "wynik.exp"; }
  std::string PlikParagonImp() const { return KatalogKasy + "paragon.imp"; }
  std::string PlikArchParImp() const { return KatalogKasy + "archpar.imp"; }

  // czGotowe when the file appeared (or is gone, with untilGone), czPrzerwano on the host's cancel,
  // czCzasMinal when the time-out in seconds ran out; a time-out of 0 waits without limit.
  int CzekajNaPlik(const std::string& fileName, bool untilGone, int timeoutSeconds);

  // The counter lines of the current export buffer; with all also those of a count of 0.
  void PodsumowanieEksportu(bool all);
  // The sales value line of an import buffer, the current one when none is given.
  void PokazWartoscSprzedazy(RGImpBuf* buffer);

  // A step under its own progress line: the line starts, the body runs, and the line ends done,
  // or in error when the body throws (the failure passes on).
  template <typename F>
  void Krok(const std::string& line, int mode, F&& body) {
    Krok(line, mode, 100, std::forward<F>(body));
  }
  template <typename F>
  void Krok(const std::string& line, int mode, int maximum, F&& body) {
    RozpocznijPostep(line, mode, maximum);
    try {
      body();
    } catch (...) {
      UstawStanPostepu(ptBlad);
      throw;
    }
    UstawStanPostepu(ptGotowe);
  }

  std::string Bufor;
  RGExpBuf* BuforEksportu = nullptr;  // owned by the export run
  RGImpBuf* BuforImportu = nullptr;   // owned by the import runs
  std::unique_ptr<TZTools> Narzedzia;
  bool Automatycznie = false;
  std::vector<std::string> LinieLogu;
};
