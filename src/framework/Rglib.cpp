#include "framework/Rglib.h"

#include <climits>
#include <cstring>

#include "framework/Rgdriver.h"
#include "framework/Rgparwsp.h"
#include "platform/Platform.h"
#include "runtime/Text.h"

// ---- callback table ------------------------------------------------------------------------------

void* RGHostCallbacks::Get(int code) const {
  int slot = SlotOf(code);
  return slot < 0 ? nullptr : slots[slot];
}

// ---- library -------------------------------------------------------------------------------------

TRGLibrary::TRGLibrary(int hostContext) : KontekstHosta(hostContext) {}

int TRGLibrary::PokazOkno(TRGActionBase*, int, bool, int, int) { return 0; }

void TRGLibrary::SprawdzTypSesji(int session, const std::string&) {
  if (session != 0) throw Exception("Niezgodny typ sesji w sterowniku");
}

void TRGLibrary::PodtrzymajSesje(int*, std::string&, int, bool) {}

void TRGLibrary::RejestrujCallback(void* callback, int code) {
  int slot = RGHostCallbacks::SlotOf(code);
  if (slot >= 0) Callbacks.slots[slot] = callback;
}

std::string TRGLibrary::NazwaParametruWielkimi(const std::string& text) { return txt::Upper(text); }

bool TRGLibrary::TaSamaNazwaParametru(const char* a, const char* b) {
  std::string ta = txt::Trim(a ? a : ""), tb = txt::Trim(b ? b : "");
  return !ta.empty() && NazwaParametruWielkimi(ta) == NazwaParametruWielkimi(tb);
}

std::string TRGLibrary::NazwaWlasnegoParametru(const char* name) {
  return txt::Trim(DrvWlasciwoscBiblioteki(2)) + "_" + txt::Trim(name ? name : "");
}

// ---- wrappers ------------------------------------------------------------------------------------

namespace {
template <typename F>
F Callback(const TRGLibrary& lib, int code) {
  return reinterpret_cast<F>(lib.Callbacks.Get(code));
}

// The callbacks of every row of long runs, without the search for their slot.
template <typename F, int Code>
F Callback(const TRGLibrary& lib) {
  constexpr int slot = RGHostCallbacks::SlotOf(Code);
  static_assert(slot >= 0);
  return reinterpret_cast<F>(lib.Callbacks.slots[slot]);
}

// Buffers handed to the host are larger than the contract and zero-filled, so that a host that
// writes a little past it does not write into our stack.
struct HostBuffer {
  char data[1024] = {};
};
}  // namespace

bool CallIsCancelled(const TRGLibrary& lib, const TRGActionBase& action) {
  auto cb = Callback<SkxOnIsCancelled>(lib, cbIsCancelled);
  return !cb || cb(lib.KontekstHosta, action.IdKasy) != 0;
}

std::string CallGetParam(const TRGLibrary& lib, const TRGActionBase& action, const std::string& name) {
  HostBuffer value;
  if (auto cb = Callback<SkxOnGetParam>(lib, cbGetParam))
    cb(lib.KontekstHosta, action.IdKasy, txt::Trim(name).c_str(), value.data);
  return txt::FromBuffer(value.data, SKX_TEXT_MAX);
}

void CallGetRegisterInfo(const TRGLibrary& lib, TRGActionBase& action) {
  action.InfoKasy = -1;
  action.NumerKasy = 0;
  action.TekstKasy1.clear();
  action.TekstKasy2.clear();
  action.KatalogKasy.clear();
  action.KasaOdHosta = false;
  auto cb = Callback<SkxOnGetRegisterInfo>(lib, cbGetRegisterInfo);
  if (!cb) return;
  action.KasaOdHosta = true;
  HostBuffer t1, t2, dir;
  cb(lib.KontekstHosta, action.IdKasy, &action.InfoKasy, &action.NumerKasy, t1.data, t2.data, dir.data);
  action.TekstKasy1 = txt::FromBuffer(t1.data, SKX_TEXT_MAX);
  action.TekstKasy2 = txt::FromBuffer(t2.data, SKX_TEXT_MAX);
  action.KatalogKasy = txt::FromBuffer(dir.data, SKX_DIR_MAX);
  // Host-side names are this directory followed by the name.
  const std::string& d = action.KatalogKasy;
  if (!d.empty() && d.back() != '\\' && d.back() != '/') action.KatalogKasy += '\\';
}

namespace {
// The host takes a line without blanks at its ends. Blanks in front only, as the progress lines
// of long runs may have once per row, are stepped over: the rest still ends with the text's NUL.
template <typename Fn>
void CallWithLine(Fn cb, const TRGLibrary& lib, const TRGActionBase& action, int kind, const std::string& text) {
  size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= 0x20) ++first;
  if (first < text.size() && static_cast<unsigned char>(text.back()) <= 0x20)
    cb(lib.KontekstHosta, action.IdKasy, kind, txt::Trim(text).c_str());
  else
    cb(lib.KontekstHosta, action.IdKasy, kind, text.c_str() + first);
}
}  // namespace

void CallAddMessage(const TRGLibrary& lib, const TRGActionBase& action, int kind, const std::string& text) {
  if (auto cb = Callback<SkxOnAddMessage, cbAddMessage>(lib)) CallWithLine(cb, lib, action, kind, text);
}

void CallReplaceLastMessage(const TRGLibrary& lib, const TRGActionBase& action, int kind, const std::string& text) {
  if (auto cb = Callback<SkxOnReplaceLastMessage, cbReplaceLastMessage>(lib)) CallWithLine(cb, lib, action, kind, text);
}

void CallLoadVatSet(const TRGLibrary& lib, TRGActionBase& action, TQelSetOfIntegers& set) {
  set.Clear();
  auto cb = Callback<SkxOnGetVatRate>(lib, cbGetVatRate);
  if (!cb) return;
  // A host that never says "no more" stops at the set's capacity.
  for (int index = 0; index < set.GetCapacity(); ++index) {
    int value = 0;
    if (cb(lib.KontekstHosta, action.IdKasy, index, &value) == 0) break;
    set.Add(value);
  }
}

namespace {
bool CallSave(const TRGLibrary& lib, const TRGActionBase& action, int code) {
  auto cb = Callback<SkxOnSave>(lib, code);
  return cb && cb(lib.KontekstHosta, action.IdKasy) != 0;
}
}  // namespace

bool CallSaveExportResult(const TRGLibrary& lib, const TRGActionBase& action) {
  return CallSave(lib, action, cbSaveExportResult);
}
bool CallSaveSalesImport(const TRGLibrary& lib, const TRGActionBase& action) {
  return CallSave(lib, action, cbSaveSalesImport);
}
bool CallSaveReceipt(const TRGLibrary& lib, const TRGActionBase& action) {
  return CallSave(lib, action, cbSaveReceipt);
}

bool CallSaveOwnParam(const TRGLibrary& lib, const TRGActionBase& action, const std::string& key,
                      const std::string& value) {
  auto cb = Callback<SkxOnSaveOwnParam>(lib, cbSaveOwnParam);
  return cb && cb(lib.KontekstHosta, action.IdKasy, txt::Trim(key).c_str(), value.c_str()) != 0;
}

int CallAskUser(const TRGLibrary& lib, const TRGActionBase& action, const std::string& text, int flags) {
  auto cb = Callback<SkxOnAskUser>(lib, cbAskUser);
  return cb ? cb(lib.KontekstHosta, action.IdKasy, text.c_str(), flags) : -1;
}

// ---- operation object ----------------------------------------------------------------------------

TRGActionBase::TRGActionBase(TRGLibrary* library, int registerId) : Biblioteka(library), IdKasy(registerId) {
  CallGetRegisterInfo(*Biblioteka, *this);
}

TRGActionBase::~TRGActionBase() = default;

bool TRGActionBase::JakSzukacParagonu(int*, int*, int*) { return false; }

void TRGActionBase::Operacja(HSKXDLLSRODOWISKO*, int, int) {
  throw Exception("Urządzenie nie obsługuje zleconego typu operacji");
}

void TRGActionBase::WlasciwosciUrzadzenia(int id, std::string& text) {
  if (id == 1101 || id == 1103)
    text = "0";
  else
    text.clear();
}

int TRGActionBase::LiczbaStawekVat() { return 10; }

bool TRGActionBase::CzyPrzerwano() { return CallIsCancelled(*Biblioteka, *this); }

void TRGActionBase::PrzerwijJesliAnulowano() {
  if (CzyPrzerwano()) throw EAbort();
}

std::string TRGActionBase::CzytajParametr(const std::string& name) { return CallGetParam(*Biblioteka, *this, name); }

int TRGActionBase::CzytajParametrInt(const std::string& name) { return txt::StrToIntDef(CzytajParametr(name), 0); }

std::string TRGActionBase::CzytajParametrStr(const std::string& name) { return CzytajParametr(name); }

std::string TRGActionBase::CzytajWlasnyParametr(const std::string& name) {
  return CzytajParametr(TRGLibrary::NazwaWlasnegoParametru(name.c_str()));
}

void TRGActionBase::ZapiszWlasnyParametr(const std::string& name, const std::string& value) {
  ZapiszParametrDoBazy(TRGLibrary::NazwaWlasnegoParametru(name.c_str()), value);
}

void TRGActionBase::ZapiszWlasnyParametrCzesci(const std::string& name, const std::string& value, int n) {
  size_t pos = 0;
  for (int i = 1; i <= n; ++i) {
    size_t len = value.size() - pos < 250 ? value.size() - pos : 250;
    ZapiszWlasnyParametr(name + txt::IntToStr(i), value.substr(pos, len));
    pos += len;
  }
}

std::string TRGActionBase::CzytajWlasnyParametrCzesci(const std::string& name, int n) {
  std::string r;
  for (int i = 1; i <= n; ++i) r += CzytajWlasnyParametr(name + txt::IntToStr(i));
  return r;
}

void TRGActionBase::ZapiszWynikEksportuDoBazy() {
  if (!CallSaveExportResult(*Biblioteka, *this)) throw Exception("Błąd zapisu wyniku eksportu do bazy danych");
}

void TRGActionBase::ZapiszImportSprzedazyDoBazy() {
  if (!CallSaveSalesImport(*Biblioteka, *this)) throw Exception("Błąd zapisu importu sprzedaży do bazy danych");
}

void TRGActionBase::ZapiszParagonDoBazy() {
  if (!CallSaveReceipt(*Biblioteka, *this)) throw Exception("Błąd zapisu pojedynczego paragonu do bazy danych");
}

void TRGActionBase::ZapiszParametrDoBazy(const std::string& key, const std::string& value) {
  if (!CallSaveOwnParam(*Biblioteka, *this, key, value))
    throw Exception("Błąd zapisu własnego parametru '" + key + "' do bazy danych");
}

int TRGActionBase::ZapytajUzytkownika(const std::string& text, int flags) {
  return CallAskUser(*Biblioteka, *this, text, flags);
}

std::string TRGActionBase::KatalogWymiany(const std::string& parameterName) {
  std::string dir = CzytajParametr(parameterName);
  if (!platform::DirectoryExists(dir)) {
    DodajKomunikat(rlZwykla, "Katalog \"" + dir + "\" nie istnieje, próba utworzenia");
    platform::ForceDirectories(dir);
    if (!platform::DirectoryExists(dir)) throw Exception("Próba utworzenia katalogu zakończona błędem");
  }
  std::string base = dir;
  if (!base.empty()) base = txt::WithBackslash(base);
  // Probe with a name of our own and delete only what this call created: a file the user keeps
  // under the probe's name is left alone and the next name is tried.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string probe = base + (attempt == 0 ? std::string("test") : "test" + txt::IntToStr(attempt));
    platform::CreateResult r = platform::CreateFileExclusive(probe, "test");
    if (r == platform::CreateResult::Created) {
      bool present = platform::FileExists(probe);
      // A directory where the probe cannot be deleted again would collect probes and refuse the
      // driver's own replacing of files later: say so now.
      if (!platform::RemoveFile(probe) && platform::PathExists(probe))
        throw Exception("Sklepix nie ma uprawnień do usuwania plików w katalogu \"" + dir +
                        "\", nadaj uprawnienia aby kontynuować");
      if (present) return dir;
      break;
    }
    if (r == platform::CreateResult::Failed) break;
  }
  throw Exception("Sklepix nie ma uprawnień do zapisu w katalogu \"" + dir + "\", nadaj uprawnienia aby kontynuować");
}

TQelSetOfIntegers& TRGActionBase::ZbiorStawek() {
  if (!ZbiorStawekVat) {
    auto set = std::make_unique<TQelSetOfIntegers>(100);
    CallLoadVatSet(*Biblioteka, *this, *set);
    ZbiorStawekVat = std::move(set);
  }
  return *ZbiorStawekVat;
}

TRGStawkiKolejne& TRGActionBase::KolejnoscStawek() {
  if (!KolejnoscStawekVat) {
    KolejnoscStawekVat = std::make_unique<TRGStawkiKolejne>();
    WczytajKolejnoscStawek();
  }
  return *KolejnoscStawekVat;
}

void TRGActionBase::WczytajKolejnoscStawek() {
  if (!KolejnoscStawekVat) KolejnoscStawekVat = std::make_unique<TRGStawkiKolejne>();
  std::string text = CzytajWlasnyParametr("PosortowaneStawkiVat");
  if (!txt::Trim(text).empty())
    KolejnoscStawekVat->FromText(text);
  else
    KolejnoscStawekVat->FromSet(ZbiorStawek());
  KolejnoscStawekVat->ClearFrom(LiczbaStawekVat());
}

void TRGActionBase::ZapiszKolejnoscStawek() { ZapiszWlasnyParametr("PosortowaneStawkiVat", KolejnoscStawek().ToText()); }

// ---- message lines and progress ------------------------------------------------------------------

void TRGActionBase::DodajKomunikat(int kind, const std::string& text) {
  CallAddMessage(*Biblioteka, *this, kind, text);
  OstatniaLinia = text;
}

std::string TRGActionBase::ZmienOstatniKomunikat(int kind, const std::string& text) {
  CallReplaceLastMessage(*Biblioteka, *this, kind, text);
  std::string previous = std::move(OstatniaLinia);
  OstatniaLinia = text;
  return previous;
}

std::string TRGActionBase::OstatniKomunikat(bool cut) const {
  if (!cut) return OstatniaLinia;
  size_t p = OstatniaLinia.find('\x01');
  return p == std::string::npos ? OstatniaLinia : OstatniaLinia.substr(0, p);
}

namespace {
const struct {
  int code;
  const char* description;
} kOperacje[] = {
    {opTestPolaczenia, "test połączenia"},
    {opEksport, "eksport"},
    {opImportSprzedazy, "import sprzedaży"},
    {opImportParagonu, "import paragonu"},
    {opEksportAutomatyczny, "eksport automatyczny"},
    {opImportAutomatyczny, "import automatyczny"},
    {opNasluch, "nasłuch"},
    {opImportLicznika, "import licznika"},
};
}  // namespace

std::string OpisOperacji(int code) {
  for (const auto& op : kOperacje)
    if (op.code == code) return op.description;
  return "operacja [" + txt::IntToStr(code) + "]";
}

namespace {
int KindOfMode(int mode) { return mode == ptBlad ? rlBlad : mode == ptOstrzezenie ? rlOstrzezenie : rlZwykla; }
}  // namespace

std::string TRGActionBase::ProcentTekst() const {
  return txt::IntToStr(Procent()) + " %";
}

void TRGActionBase::RozpocznijPostep(const char* text, int mode, int maximum) {
  RozpocznijPostep(std::string(text ? text : ""), mode, maximum);
}

void TRGActionBase::RozpocznijPostep(const std::string& text, int mode, int maximum) {
  std::vector<std::string> lines = txt::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    if (i + 1 == lines.size()) {
      if (mode == ptGotowe) line += "\x01OK";
      else if (mode == ptProcent) line += ":\x01" "0 %";
      else if (mode == ptLicznik) line += ":\x01" "0";
    }
    DodajKomunikat(KindOfMode(mode), line);
  }
  if (lines.empty()) return;
  PostepTekst = lines.back();
  PostepTryb = mode;
  PostepMaks = maximum < 1 ? 1 : maximum;
  PostepPozycja = 0;
}

long long TRGActionBase::Procent() const {
  const long long p = PostepPozycja, m = PostepMaks;
  // In 32 bits where the product fits: once per row, and the 32-bit build divides 64-bit numbers
  // by a call.
  if (p >= 0 && p <= INT_MAX / 100 && m > 0) return static_cast<int>(p) * 100 / static_cast<int>(m);
  return p * 100 / m;
}

void TRGActionBase::UstawPostep(int position) {
  if (position == PostepPozycja) return;
  PostepPozycja = position;
  if (PostepTryb != ptProcent && PostepTryb != ptLicznik) return;
  // Called once per row of long runs, while the percentage changes once in many rows: the line is
  // kept, and only its number is written again when it changes.
  const long long value = PostepTryb == ptProcent ? Procent() : PostepPozycja;
  const size_t prefix = PostepTekst.size() + 2;
  const bool sameText = postepPoczatek_ == prefix && liniaPostepu_.compare(0, PostepTekst.size(), PostepTekst) == 0;
  if (!sameText) {
    liniaPostepu_.assign(PostepTekst).append(":\x01");
    postepPoczatek_ = prefix;
  }
  if (!sameText || value != postepLiczba_ || PostepTryb != postepTryb_) {
    liniaPostepu_.resize(prefix);
    txt::AppendInt(liniaPostepu_, value);
    if (PostepTryb == ptProcent) liniaPostepu_ += " %";
    postepLiczba_ = value;
    postepTryb_ = PostepTryb;
  }
  CallReplaceLastMessage(*Biblioteka, *this, rlZwykla, liniaPostepu_);
  OstatniaLinia = liniaPostepu_;
}

void TRGActionBase::UstawStanPostepu(int mode) {
  if (mode == PostepTryb) return;
  PostepTryb = mode;
  std::string line = PostepTekst;
  if (mode == ptGotowe) line += "\x01OK";
  else if (mode == ptProcent) line += ":\x01" + ProcentTekst();
  else if (mode == ptLicznik) line += ":\x01" + txt::IntToStr(PostepPozycja);
  ZmienOstatniKomunikat(KindOfMode(mode), line);
}

void TRGActionBase::ZglosBlad(const std::string& description, const std::exception* error) {
  try {
    std::string text;
    const Exception* own = dynamic_cast<const Exception*>(error);
    if (!error) {
      text = "Podczas wykonywania operacji '" + description + "' wystąpił nierozpoznawalny błąd";
    } else if (own && IsNameOfObjectParentClass(*own, "EAbort")) {
      text = "Operacja '" + description + "' została przerwana";
    } else {
      text = "Podczas wykonywania operacji '" + description + "' wystąpił błąd:\r\n";
      if (own && IsNameOfObjectParentClass(*own, "EMException")) {
        for (const EMTopic& t : static_cast<const EMException*>(own)->GetTopics())
          text += "[" + t.GetCode() + "] " + t.GetTitle() + "\r\n" + t.GetDescription() + "\r\n";
      } else {
        text += error->what();
      }
    }
    RozpocznijPostep(text, ptBlad, 100);
  } catch (...) {
  }
}
