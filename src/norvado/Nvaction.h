// The Norvado SM driver: its library object and its operation object.
#pragma once

#include "framework/Rglib.h"

class RGNorvadoAction : public TRGActionBase {
 public:
  RGNorvadoAction(TRGLibrary* library, int registerId);
  void NazwaZasobuDzielonego(std::string& text) override;
};

class TRGNorVadoLibrary : public TRGLibrary {
 public:
  explicit TRGNorVadoLibrary(int hostContext) : TRGLibrary(hostContext) {}
  TRGActionBase* UtworzAkcje(int registerId) override;
  int PokazOkno(TRGActionBase* action, int window, bool editable, int p5, int p6) override;
};

TRGNorVadoLibrary* NvRejestrujBiblioteke(int hostContext);
