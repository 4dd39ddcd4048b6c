#include "norvado/Nvaction.h"

#include "framework/Rgdriver.h"
#include "norvado/Nvtables.h"

RGNorvadoAction::RGNorvadoAction(TRGLibrary* library, int registerId) : TRGActionBase(library, registerId) {}

void RGNorvadoAction::NazwaZasobuDzielonego(std::string& text) { text.clear(); }

TRGActionBase* TRGNorVadoLibrary::UtworzAkcje(int registerId) { return new RGNorvadoAction(this, registerId); }

int TRGNorVadoLibrary::PokazOkno(TRGActionBase*, int, bool, int, int) { return 0; }

TRGNorVadoLibrary* NvRejestrujBiblioteke(int hostContext) { return new TRGNorVadoLibrary(hostContext); }

// ---- what the framework asks of the driver ----

int DrvTypBiblioteki() { return NvTypBiblioteki(); }
std::string DrvWlasciwoscBiblioteki(int id) { return NvWlasciwoscBiblioteki(id); }
std::string DrvOpisOkna(int window) { return NvOpisOkna(window); }
int DrvParametr(int group, int index, std::string& key, std::string& caption, std::string& def, std::string& min,
                std::string& max, int& flags) {
  return NvParametr(group, index, key, caption, def, min, max, flags);
}
std::string DrvTekstListyParametru(const std::string& key, int index) { return NvTekstListyParametru(key, index); }
TRGLibrary* DrvRejestrujBiblioteke(int hostContext) { return NvRejestrujBiblioteke(hostContext); }
