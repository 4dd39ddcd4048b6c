// A library and an operation object whose behaviour a test scripts, to drive the framework
// through the exports without the driver.
#pragma once

#include <functional>
#include <string>

#include "framework/Rglib.h"

class ScriptedAction : public TRGActionBase {
 public:
  using TRGActionBase::TRGActionBase;
  void NazwaZasobuDzielonego(std::string& text) override {
    if (onResource) onResource(text);
  }
  void Operacja(HSKXDLLSRODOWISKO* context, int code, int parameter) override {
    if (onOperation)
      onOperation(*this, *context, code, parameter);
    else
      TRGActionBase::Operacja(context, code, parameter);
  }
  bool JakSzukacParagonu(int* a, int* b, int* c) override {
    return onSearch ? onSearch(a, b, c) : TRGActionBase::JakSzukacParagonu(a, b, c);
  }
  void WlasciwosciUrzadzenia(int id, std::string& text) override {
    if (onProperty)
      onProperty(id, text);
    else
      TRGActionBase::WlasciwosciUrzadzenia(id, text);
  }

  std::function<void(std::string&)> onResource;
  std::function<void(ScriptedAction&, HSKXDLLSRODOWISKO&, int, int)> onOperation;
  std::function<void(int, std::string&)> onProperty;
  std::function<bool(int*, int*, int*)> onSearch;
};

class ScriptedLibrary : public TRGLibrary {
 public:
  explicit ScriptedLibrary(int context) : TRGLibrary(context) {}
  TRGActionBase* UtworzAkcje(int registerId) override {
    ++created;
    if (failCreate) throw Exception("brak obiektu");
    auto* a = new ScriptedAction(this, registerId);
    a->onResource = onResource;
    a->onOperation = onOperation;
    a->onProperty = onProperty;
    a->onSearch = onSearch;
    return a;
  }

  bool failCreate = false;
  int created = 0;
  std::function<void(std::string&)> onResource;
  std::function<void(ScriptedAction&, HSKXDLLSRODOWISKO&, int, int)> onOperation;
  std::function<void(int, std::string&)> onProperty;
  std::function<bool(int*, int*, int*)> onSearch;
};
