// The library object that lives between host calls, its table of host callbacks, and the
// per-call operation object with every service of the host.
#pragma once

#include <memory>
#include <string>

#include "framework/SkxApi.h"
#include "runtime/Exceptions.h"
#include "runtime/IntSet.h"
#include "runtime/Progress.h"

class TRGActionBase;
class TRGStawkiKolejne;

// The operation codes of the host.
enum RGKodOperacji : int {
  opTestPolaczenia = -1,
  opEksport = -2,
  opImportSprzedazy = -3,
  opImportParagonu = -4,
  opEksportAutomatyczny = -5,
  opImportAutomatyczny = -6,
  opNasluch = -7,
  opImportLicznika = -9,
};
// The description of an operation in its error lines: "operacja [code]" for a code the host has not.
std::string OpisOperacji(int code);

// The record SKXDLLSerKasOperacja hands to an operation.
struct HSKXDLLSRODOWISKO {
  std::string Tekst;
  int* Sesja = nullptr;
  int Wynik = 0;
};

enum RGCallbackCode {
  cbIsCancelled = 5,
  cbGetParam = 6,
  cbGetRegisterInfo = 11,
  cbAddMessage = 12,
  cbReplaceLastMessage = 13,
  cbGetVatRate = 15,
  cbSaveExportResult = 16,
  cbSaveSalesImport = 17,
  cbSaveReceipt = 18,
  cbSaveOwnParam = 21,
  cbAskUser = 25,
};

// One pointer per registered callback code, in the host's slot order.
struct RGHostCallbacks {
  static constexpr int kCodes[21] = {5, 6, 11, 12, 13, 14, 15, 32, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 31, 33};
  void* slots[21] = {};
  // The slot index of a code, -1 when the host table has no such code.
  static constexpr int SlotOf(int code) {
    for (int i = 0; i < 21; ++i)
      if (kCodes[i] == code) return i;
    return -1;
  }
  void* Get(int code) const;
};

class TRGLibrary {
 public:
  explicit TRGLibrary(int hostContext);
  virtual ~TRGLibrary() = default;
  TRGLibrary(const TRGLibrary&) = delete;
  TRGLibrary& operator=(const TRGLibrary&) = delete;

  virtual TRGActionBase* UtworzAkcje(int registerId) = 0;
  virtual int PokazOkno(TRGActionBase* action, int window, bool editable, int p5, int p6);
  virtual void SprawdzTypSesji(int session, const std::string& text);
  virtual void PodtrzymajSesje(int* session, std::string& text, int a, bool flag);

  void RejestrujCallback(void* callback, int code);
  static bool TaSamaNazwaParametru(const char* a, const char* b);
  static std::string NazwaParametruWielkimi(const std::string& text);
  static std::string NazwaWlasnegoParametru(const char* name);

  int KontekstHosta;
  RGHostCallbacks Callbacks;
};

// Wrappers: the only code that calls into the host.
bool CallIsCancelled(const TRGLibrary& lib, const TRGActionBase& action);
std::string CallGetParam(const TRGLibrary& lib, const TRGActionBase& action, const std::string& name);
void CallGetRegisterInfo(const TRGLibrary& lib, TRGActionBase& action);
void CallAddMessage(const TRGLibrary& lib, const TRGActionBase& action, int kind, const std::string& text);
void CallReplaceLastMessage(const TRGLibrary& lib, const TRGActionBase& action, int kind, const std::string& text);
void CallLoadVatSet(const TRGLibrary& lib, TRGActionBase& action, TQelSetOfIntegers& set);
bool CallSaveExportResult(const TRGLibrary& lib, const TRGActionBase& action);
bool CallSaveSalesImport(const TRGLibrary& lib, const TRGActionBase& action);
bool CallSaveReceipt(const TRGLibrary& lib, const TRGActionBase& action);
bool CallSaveOwnParam(const TRGLibrary& lib, const TRGActionBase& action, const std::string& key,
                      const std::string& value);
int CallAskUser(const TRGLibrary& lib, const TRGActionBase& action, const std::string& text, int flags);

class TRGActionBase : public RGPostep {
 public:
  TRGActionBase(TRGLibrary* library, int registerId);
  ~TRGActionBase() override;
  TRGActionBase(const TRGActionBase&) = delete;
  TRGActionBase& operator=(const TRGActionBase&) = delete;

  virtual void NazwaZasobuDzielonego(std::string& text) = 0;
  virtual bool JakSzukacParagonu(int* a, int* b, int* c);
  virtual void Operacja(HSKXDLLSRODOWISKO* context, int code, int parameter);
  virtual void WlasciwosciUrzadzenia(int id, std::string& text);
  virtual int LiczbaStawekVat();

  void UstawParametrOperacji(int value) { ParametrOperacji = value; }

  // Cancel checks.
  bool CzyPrzerwano();
  void PrzerwijJesliAnulowano();

  // Configuration parameters.
  std::string CzytajParametr(const std::string& name);
  int CzytajParametrInt(const std::string& name);
  std::string CzytajParametrStr(const std::string& name);

  // Own parameters.
  std::string CzytajWlasnyParametr(const std::string& name);
  void ZapiszWlasnyParametr(const std::string& name, const std::string& value);
  void ZapiszWlasnyParametrCzesci(const std::string& name, const std::string& value, int n);
  std::string CzytajWlasnyParametrCzesci(const std::string& name, int n);

  // Saves into the host's database.
  void ZapiszWynikEksportuDoBazy();
  void ZapiszImportSprzedazyDoBazy();
  void ZapiszParagonDoBazy();
  void ZapiszParametrDoBazy(const std::string& key, const std::string& value);

  int ZapytajUzytkownika(const std::string& text, int flags);
  std::string KatalogWymiany(const std::string& parameterName);

  // VAT rates of the host and their order on the register.
  TQelSetOfIntegers& ZbiorStawek();
  TRGStawkiKolejne& KolejnoscStawek();
  void WczytajKolejnoscStawek();
  void ZapiszKolejnoscStawek();
  // The dialog of the order; stores the order when editable and confirmed.
  void PokazOknoKolejnosciStawek(const std::string& labelStart, bool editable, const std::string& specialCaption);

  // Message lines and progress.
  void DodajKomunikat(int kind, const std::string& text);
  std::string ZmienOstatniKomunikat(int kind, const std::string& text);
  std::string OstatniKomunikat(bool cut) const;
  void RozpocznijPostep(const char* text, int mode, int maximum);
  void RozpocznijPostep(const std::string& text, int mode, int maximum) override;
  void UstawPostep(int position) override;
  void UstawStanPostepu(int mode) override;
  // Reports a failure; never throws. error is null when it was no exception of ours.
  void ZglosBlad(const std::string& description, const std::exception* error);

  TRGLibrary* Biblioteka;
  int IdKasy;
  int InfoKasy = -1;
  int NumerKasy = 0;
  std::string TekstKasy1, TekstKasy2;
  std::string KatalogKasy;   // the host's directory of the register, "" or with a closing separator
  bool KasaOdHosta = false;  // the host told the register's identity and its directory
  std::unique_ptr<TQelSetOfIntegers> ZbiorStawekVat;
  std::unique_ptr<TRGStawkiKolejne> KolejnoscStawekVat;
  std::string PostepTekst;
  int PostepTryb = ptLinia;
  int PostepMaks = 100;
  int PostepPozycja = 0;
  int ParametrOperacji = 0;
  std::string OstatniaLinia;

 private:
  std::string ProcentTekst() const;
  // PostepPozycja * 100 / PostepMaks.
  long long Procent() const;
  // The last progress line of UstawPostep: PostepTekst and ":\x01" (postepPoczatek_ characters,
  // 0 before the first line), then the number postepLiczba_ as mode postepTryb_ shows it.
  std::string liniaPostepu_;
  size_t postepPoczatek_ = 0;
  long long postepLiczba_ = 0;
  int postepTryb_ = ptLinia;
};
