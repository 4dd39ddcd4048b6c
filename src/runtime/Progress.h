// The progress line of a running operation, as the parts below the operation object see it.
#pragma once

#include <string>

// Kinds of a message line as the host shows it.
enum RGRodzajLinii { rlZwykla = 0, rlOstrzezenie = 1, rlBlad = 2 };

// Progress modes of a status line.
enum RGPostepTryb { ptGotowe = 0, ptBlad = 1, ptOstrzezenie = 2, ptProcent = 3, ptLicznik = 4, ptLinia = 5 };

class RGPostep {
 public:
  virtual ~RGPostep() = default;
  virtual void RozpocznijPostep(const std::string& text, int mode, int maximum) = 0;
  virtual void UstawPostep(int position) = 0;
  virtual void UstawStanPostepu(int mode) = 0;
};

// A progress line that shows nothing, for work that runs without an operation.
inline RGPostep& BezPostepu() {
  struct Nic : RGPostep {
    void RozpocznijPostep(const std::string&, int, int) override {}
    void UstawPostep(int) override {}
    void UstawStanPostepu(int) override {}
  };
  static Nic nic;
  return nic;
}
