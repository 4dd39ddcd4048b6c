// The fourteen functions the host calls. Each one has a catch-all guard: no exception and no
// null pointer of the host ever crosses this boundary, and the host's floating-point settings
// are its own again when the call returns.
#include <memory>

#include "framework/Rgdriver.h"
#include "framework/Rglib.h"
#include "framework/SkxApi.h"
#include "platform/Platform.h"
#include "runtime/Text.h"

namespace {

TRGLibrary* Lib(SkxLibraryHandle handle) { return static_cast<TRGLibrary*>(handle); }

// A host text of at most 300 characters, also when its buffer lacks the NUL.
std::string FromHost(const char* text) { return txt::FromBuffer(text, SKX_TEXT_MAX); }

void ToHost(char* out, const std::string& text) { txt::ToBuffer(out, SKX_TEXT_SIZE, text); }

// The frame of the calls that need an operation object: a failure of the call becomes error
// lines, the object is always destroyed.
template <typename F>
void WithAction(TRGLibrary* lib, int reg, const char* description, F&& call) {
  std::unique_ptr<TRGActionBase> action(lib->UtworzAkcje(reg));
  if (!action) return;
  try {
    call(*action);
  } catch (const std::exception& e) {
    action->ZglosBlad(description, &e);
  } catch (...) {
    action->ZglosBlad(description, nullptr);
  }
}

}  // namespace

extern "C" {

SKX_EXPORT int SKX_STDCALL SKXDLLTypBiblioteki(void) {
  platform::FloatingPointGuard fpu;
  try {
    return DrvTypBiblioteki();
  } catch (...) {
    return 1;
  }
}

SKX_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* out, int id) {
  platform::FloatingPointGuard fpu;
  if (!out) return;
  try {
    ToHost(out, txt::Trim(DrvWlasciwoscBiblioteki(id)));
  } catch (...) {
    out[0] = 0;
  }
}

SKX_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(SkxLibraryHandle lib, int reg, char* out, int id) {
  platform::FloatingPointGuard fpu;
  if (!out) return;
  try {
    if (!lib) {
      out[0] = 0;
      return;
    }
    std::string text;
    WithAction(Lib(lib), reg, "właściwości urządzenia", [&](TRGActionBase& a) { a.WlasciwosciUrzadzenia(id, text); });
    ToHost(out, txt::Trim(text));
  } catch (...) {
    out[0] = 0;
  }
}

SKX_EXPORT SkxLibraryHandle SKX_STDCALL SKXDLLRejestrujBiblioteke(int ctx, int, int, SkxWindowHandle window) {
  platform::FloatingPointGuard fpu;
  TRGLibrary* lib = nullptr;
  try {
    lib = DrvRejestrujBiblioteke(ctx);
  } catch (...) {
    return nullptr;
  }
  try {
    platform::SetDialogParent(window);
  } catch (...) {
  }
  return lib;
}

SKX_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(SkxLibraryHandle lib, void* callback, int code) {
  platform::FloatingPointGuard fpu;
  try {
    if (lib) Lib(lib)->RejestrujCallback(callback, code);
  } catch (...) {
  }
}

SKX_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(SkxLibraryHandle lib) {
  platform::FloatingPointGuard fpu;
  try {
    delete Lib(lib);
  } catch (...) {
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLParametr(int group, int index, char* name, char* caption, char* def, char* min,
                                          char* max, int* flags) {
  platform::FloatingPointGuard fpu;
  try {
    std::string n, c, d, lo, hi;
    int f = 0;
    int type = DrvParametr(group, index, n, c, d, lo, hi, f);
    ToHost(name, n);
    ToHost(caption, c);
    ToHost(def, d);
    ToHost(min, lo);
    ToHost(max, hi);
    if (flags) *flags = f;
    return type;
  } catch (...) {
    return 0;
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLTekstListyParametru(const char* name, int index, char* out) {
  platform::FloatingPointGuard fpu;
  try {
    if (!out) return 0;
    std::string text = txt::Trim(DrvTekstListyParametru(FromHost(name), index));
    ToHost(out, text);
    return text.empty() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(SkxLibraryHandle lib, int reg, int* a, int* b, int* c) {
  platform::FloatingPointGuard fpu;
  try {
    if (!lib || !a || !b || !c) return 0;
    bool result = false;
    WithAction(Lib(lib), reg, "jak szukać paragonu", [&](TRGActionBase& act) { result = act.JakSzukacParagonu(a, b, c); });
    return result ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLSerKasOpisOkna(char* out, int window) {
  platform::FloatingPointGuard fpu;
  try {
    if (!out) return 0;
    std::string text = txt::Trim(DrvOpisOkna(window));
    ToHost(out, text);
    return text.empty() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLSerKasPokazOkno(SkxLibraryHandle lib, int reg, int window, int editable, int p5,
                                                 int p6) {
  platform::FloatingPointGuard fpu;
  try {
    if (!lib) return 0;
    int result = 0;
    WithAction(Lib(lib), reg, "wyświetlanie okna",
               [&](TRGActionBase& a) { result = Lib(lib)->PokazOkno(&a, window, editable != 0, p5, p6); });
    return result;
  } catch (...) {
    return 0;
  }
}

SKX_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(SkxLibraryHandle lib, int reg, char* out) {
  platform::FloatingPointGuard fpu;
  if (!out) return;
  out[0] = 0;
  try {
    if (!lib) return;
    std::string text;
    WithAction(Lib(lib), reg, "identyfikacja zasobu dzielonego", [&](TRGActionBase& a) { a.NazwaZasobuDzielonego(text); });
    ToHost(out, text);
  } catch (...) {
    out[0] = 0;
  }
}

SKX_EXPORT int SKX_STDCALL SKXDLLSerKasOperacja(SkxLibraryHandle lib, int reg, int* session, char* text, int code,
                                                int param) {
  platform::FloatingPointGuard fpu;
  int result = 0;
  try {
    if (!lib || !session || !text) return 0;
    std::string description = "weryfikacja typu sesji";
    std::unique_ptr<TRGActionBase> action(Lib(lib)->UtworzAkcje(reg));
    if (!action) throw Exception("Brak obiektu operacji");
    HSKXDLLSRODOWISKO context;
    context.Tekst = FromHost(text);
    try {
      Lib(lib)->SprawdzTypSesji(*session, context.Tekst);
    } catch (...) {
      action->DodajKomunikat(rlZwykla, "Oczekiwanie na zamknięcie sesji '" + context.Tekst + "'");
      platform::GetClock().Sleep(1000);
      return 1;
    }
    try {
      action->UstawParametrOperacji(param);
      description = OpisOperacji(code);
      context.Sesja = session;
      context.Wynik = 0;
      action->Operacja(&context, code, param);
    } catch (const std::exception& e) {
      action->ZglosBlad(description, &e);
      context.Wynik = 0;
    } catch (...) {
      action->ZglosBlad(description, nullptr);
      context.Wynik = 0;
    }
    action.reset();
    result = context.Wynik;
    ToHost(text, context.Tekst);
    return result;
  } catch (...) {
    try {
      platform::ShowMessageBox("Wyjątek w SKXDLLSerKasOperacja", "Uwaga!!!", 0);
    } catch (...) {
    }
    return result;
  }
}

SKX_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(SkxLibraryHandle lib, int* session, char* text, int a,
                                                        int flag) {
  platform::FloatingPointGuard fpu;
  try {
    if (!lib || !session || !text) return;
    std::string t = FromHost(text);
    Lib(lib)->SprawdzTypSesji(*session, t);
    Lib(lib)->PodtrzymajSesje(session, t, a, flag != 0);
    ToHost(text, t);
  } catch (...) {
  }
}

}  // extern "C"
