// The host's interface: the fourteen exports, the callback types and the buffer sizes.
// Included by the library and by the test host alike.
#pragma once

#if defined(_WIN32)
#define SKX_STDCALL __stdcall
#define SKX_EXPORT
#else
#define SKX_STDCALL
#define SKX_EXPORT __attribute__((visibility("default")))
#endif

enum {
  SKX_TEXT_SIZE = 301,  // every text buffer exchanged with the host
  SKX_TEXT_MAX = 300,
  SKX_DIR_MAX = 260,    // the register's host-side directory from callback 11
};

// Host callbacks; the first two arguments are the host's context and the register id.
typedef int(SKX_STDCALL* SkxOnIsCancelled)(int ctx, int reg);                                   // 5
typedef void(SKX_STDCALL* SkxOnGetParam)(int ctx, int reg, const char* name, char* value);      // 6
typedef void(SKX_STDCALL* SkxOnGetRegisterInfo)(int ctx, int reg, int* info, int* number, char* text1,
                                                char* text2, char* directory);                  // 11
typedef void(SKX_STDCALL* SkxOnAddMessage)(int ctx, int reg, int kind, const char* text);       // 12
typedef void(SKX_STDCALL* SkxOnReplaceLastMessage)(int ctx, int reg, int kind, const char* text);  // 13
typedef int(SKX_STDCALL* SkxOnGetVatRate)(int ctx, int reg, int index, int* value);             // 15
typedef int(SKX_STDCALL* SkxOnSave)(int ctx, int reg);                                          // 16, 17, 18
typedef int(SKX_STDCALL* SkxOnSaveOwnParam)(int ctx, int reg, const char* key, const char* value);  // 21
typedef int(SKX_STDCALL* SkxOnAskUser)(int ctx, int reg, const char* text, int flags);          // 25

typedef void* SkxLibraryHandle;
typedef void* SkxWindowHandle;

#ifdef __cplusplus
extern "C" {
#endif

SKX_EXPORT int SKX_STDCALL SKXDLLTypBiblioteki(void);
SKX_EXPORT void SKX_STDCALL SKXDLLWlasciwosci(char* out, int id);
SKX_EXPORT void SKX_STDCALL SKXDLLWlasciwosciUrzadzenia(SkxLibraryHandle lib, int reg, char* out, int id);
SKX_EXPORT SkxLibraryHandle SKX_STDCALL SKXDLLRejestrujBiblioteke(int ctx, int unused1, int unused2,
                                                                  SkxWindowHandle window);
SKX_EXPORT void SKX_STDCALL SKXDLLRejestrujCallback(SkxLibraryHandle lib, void* callback, int code);
SKX_EXPORT void SKX_STDCALL SKXDLLZwolnijBiblioteke(SkxLibraryHandle lib);
SKX_EXPORT int SKX_STDCALL SKXDLLParametr(int group, int index, char* name, char* caption, char* def, char* min,
                                          char* max, int* flags);
SKX_EXPORT int SKX_STDCALL SKXDLLTekstListyParametru(const char* name, int index, char* out);
SKX_EXPORT int SKX_STDCALL SKXDLLSerKasJakSzukacParagonu(SkxLibraryHandle lib, int reg, int* a, int* b, int* c);
SKX_EXPORT int SKX_STDCALL SKXDLLSerKasOpisOkna(char* out, int window);
SKX_EXPORT int SKX_STDCALL SKXDLLSerKasPokazOkno(SkxLibraryHandle lib, int reg, int window, int editable, int p5,
                                                 int p6);
SKX_EXPORT void SKX_STDCALL SKXDLLSerKasNazwaZasobuDzielonego(SkxLibraryHandle lib, int reg, char* out);
SKX_EXPORT int SKX_STDCALL SKXDLLSerKasOperacja(SkxLibraryHandle lib, int reg, int* session, char* text, int code,
                                                int param);
SKX_EXPORT void SKX_STDCALL SKXDLLSerKasPodtrzymajSesje(SkxLibraryHandle lib, int* session, char* text, int a,
                                                        int flag);

#ifdef __cplusplus
}
#endif
