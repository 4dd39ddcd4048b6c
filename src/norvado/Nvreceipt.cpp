// The receipt import: one receipt by its number (request 4 and its answer tr%05d.txt) or all the
// sale lines of one customer (the customer query of the sales import), written as the host's
// single-receipt file paragon.imp and handed to the host.
#include <cmath>
#include <memory>

#include "buffers/Rgexpbuf.h"
#include "buffers/Rgimpbuf.h"
#include "norvado/Nvaction.h"
#include "platform/Platform.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/ScopeExit.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"

namespace {

// The last column read from a sale line of the receipt answer: the end of its date.
constexpr size_t kKoniecDaty = 75;

// The register writes "19.90" for 1990 grosze: the first point goes, the rest is read as atold
// reads it, whatever the locale, and must be that number whole. Ten columns hold less than 10^10;
// a larger number (an exponent) would widen its field of paragon.imp to thousands of digits.
bool LiczbaBezKropki(const std::string& s, long double& v) {
  return rgexp::AtoLDWhole(txt::WithoutFirstPoint(s), v) && std::fabs(v) < 1e10L;
}

}  // namespace

void RGNorvadoAction::ImportParagonu() {
  Przygotuj();
  WymagajKatalogu();
  BuforImportu = nullptr;
  const int nrParagonu = CzytajParametrInt("NorvadoSMNrParagonu");
  const int nrKlienta = CzytajParametrInt("NorvadoSMNrKlienta");
  if (CzytajParametrInt("NorvadoSMTestOnline") != 0 && !JestPlik(PlikOnline2())) {
    DodajKomunikat(rlBlad, "Kasa wyłączona lub brak łączności!");
    return;
  }
  if (nrParagonu < 1) {
    if (nrKlienta < 1) throw Exception("Nieprawidłowy numer paragonu");
    PobierzSprzedaz(true, nrKlienta);
    // Archived with the customer's sales; a later sales import must not analyse it.
    platform::RemoveFile(PlikMoney2());
    try {
      AnalizaTransakcjiKlienta();
    } catch (...) {
      // Already in arch_s.imp; a later import must not read it again.
      platform::RemoveFile(PlikSales2());
      throw;
    }
    return;
  }

  Bufor = txt::Format("%05d", nrParagonu);
  const std::string zlecenie = PlikZlecenia(4, false);
  if (JestCos(zlecenie)) {
    // The register has not taken the previous request yet: it stays, and so does everything else.
    DodajKomunikat(rlBlad, "Kasa nie odpowiada");
    return;
  }
  const std::string odpowiedz = PlikParagonu(nrParagonu);
  if (JestPlik(odpowiedz) && !platform::RemoveFile(odpowiedz)) throw Exception("Błąd usunięcia pliku" + odpowiedz);

  RozpocznijPostep("Wysyłam zlecenie do kasy...", ptLinia, 100);
  ZapiszBufor(zlecenie, PlikZlecenia(4, true), false);
  UstawStanPostepu(ptGotowe);

  RozpocznijPostep("Czekam na odpowiedź kasy...", ptLicznik, 100);
  if (CzekajNaPlik(zlecenie, true, CzasOczekiwania) != czGotowe) {
    UstawStanPostepu(ptBlad);
    throw Exception("Kasa nie odpowiada lub przerwano import");
  }
  UstawStanPostepu(ptGotowe);

  const auto bufor = std::make_unique<RGImpBuf>();
  BuforImportu = bufor.get();
  const ScopeExit koniec([this] { BuforImportu = nullptr; });
  RozpocznijPostep("Analiza odpowiedzi z kasy...", ptLicznik, 100);
  // The register took the request but left no answer: say which file is missing.
  if (!JestPlik(odpowiedz)) throw Exception("Brak odpowiedzi kasy: nie ma pliku " + odpowiedz);
  TMFile plik;
  plik.SetPath(odpowiedz);
  plik.SprawdzajLinie(true);
  plik.Open();
  std::string line, kod;
  int licznik = 0, nrLinii = 0;
  while (plik.ReadLine(line)) {
    ++nrLinii;
    if (line.empty() || line[0] != 'S') continue;
    if (line.size() < kKoniecDaty)
      throw Exception(txt::Format("Brak daty sprzedaży w linii %d pliku ", nrLinii) + odpowiedz);
    long double ilosc = 0, wartosc = 0;
    if (!CzytajRekordParagonu(line, kod, ilosc, wartosc))
      throw Exception(txt::Format("Nieprawidłowa ilość lub cena w linii %d pliku ", nrLinii) + odpowiedz);
    TdtTools data;
    try {
      data = DataRekordu(line, 68);
    } catch (const EConvertError&) {
      throw Exception(txt::Format("Nieprawidłowa data sprzedaży w linii %d pliku ", nrLinii) + odpowiedz + ": \"" +
                      line.substr(kKoniecDaty - 8, 8) + "\"");
    }
    BuforImportu->AddLiniaParEx(kod, ilosc, wartosc, 0, "0", data, nrParagonu, -1, id_default);
    UstawPostep(++licznik);
  }
  plik.Close();
  UstawStanPostepu(ptGotowe);
  if (licznik == 0) throw Exception("Brak takiego paragonu na kasie !");
  ZapiszParagon(nrParagonu);
}

void RGNorvadoAction::AnalizaTransakcjiKlienta() {
  const auto bufor = std::make_unique<RGImpBuf>();
  BuforImportu = bufor.get();
  const ScopeExit koniec([this] { BuforImportu = nullptr; });
  RozpocznijPostep("Analiza odpowiedzi z kasy...", ptLicznik, 100);
  TMFile plik;
  plik.SetPath(PlikSales2());
  plik.SprawdzajLinie(true);
  plik.Open();
  std::string line, kod;
  int licznik = 0;
  while (plik.ReadLine(line)) {
    if (line.empty() || line[0] != 'S') continue;
    bool opakowanie = false;
    int zero = 0;
    long double rabat = 0, wartosc = 0, ilosc = 0;
    CzytajRekordS(line, kod, opakowanie, zero, rabat, wartosc, ilosc);
    BuforImportu->AddLiniaParEx(kod, ilosc, wartosc, 0, txt::IntToStr(zero), DataRekordu(line, 2), -1, -1,
                                id_default);
    UstawPostep(++licznik);
  }
  plik.Close();
  UstawStanPostepu(ptGotowe);
  if (licznik == 0) throw Exception("Brak transakcji tego klienta na kasie !");
  ZapiszParagon(0);
}

void RGNorvadoAction::ZapiszParagon(int n) {
  if (!BuforImportu) throw Exception("Brak bufora importu paragonu");
  RozpocznijPostep("Zapis...", ptLinia, 100);
  BuforImportu->SaveOneParag(PlikParagonImp());
  const std::string odpowiedz = n > 0 ? PlikParagonu(n) : PlikSales2();
  // The answer and the receipt made of it are one entry of the archive.
  Narzedzia->ArchiveImportEx({odpowiedz, PlikParagonImp()}, PlikArchParImp(), "");
  if (n > 0) {
    ZmienNazwe(odpowiedz, PlikArchParagonu());
  } else if (JestPlik(odpowiedz) && !platform::RemoveFile(odpowiedz)) {
    // Archived twice by now; read again by a later import it would count the sales twice.
    throw Exception("Błąd usunięcia pliku" + odpowiedz);
  }
  ZapiszParagonDoBazy();
  UstawStanPostepu(ptGotowe);
}

bool RGNorvadoAction::CzytajRekordParagonu(const std::string& line, std::string& kod, long double& ilosc,
                                           long double& wartosc) {
  kod = txt::Trim(txt::Columns(line, 2, 6));
  long double cena = 0;
  if (!LiczbaBezKropki(txt::Columns(line, 48, 10), cena) || !LiczbaBezKropki(txt::Columns(line, 58, 10), ilosc))
    return false;
  wartosc = TxfTools(ilosc * 0.001L * cena * 0.01L * 100).Round(0);
  return true;
}
