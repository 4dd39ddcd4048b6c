// The Norvado SM driver: its library object and its operation object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "buffers/Rgexpbuf.h"
#include "framework/Rgaction.h"
#include "buffers/Rgimpbuf.h"
#include "norvado/Dnisprz.h"
#include "norvado/Nvpola.h"
#include "norvado/Smparg.h"
#include "runtime/DateTime.h"

class TMFile;

class RGNorvadoAction : public RGAction {
 public:
  RGNorvadoAction(TRGLibrary* library, int registerId);
  ~RGNorvadoAction() override;

  void NazwaZasobuDzielonego(std::string& text) override;
  bool JakSzukacParagonu(int* a, int* b, int* c) override;
  void Operacja(HSKXDLLSRODOWISKO* context, int code, int parameter) override;
  void WlasciwosciUrzadzenia(int id, std::string& text) override;
  // The window of the VAT order: slots "A:" to "J:", stored when editable and confirmed.
  virtual void PokazKolejnoscStawek(bool editable);
  // The window of the date of the last import: shown, and stored when confirmed.
  void UstawDateImportu();

  void Przygotuj();
  // The runs that read or write the host's files: without the host's directory, or with an empty
  // one, they would use whatever directory the host process stands in.
  void WymagajKatalogu();
  // A whole-number setting: an empty text takes its default, and any other text that is no whole
  // number within int stops the run with an error naming the setting.
  int ParametrCalkowity(const std::string& name, int def);
  void UstawMapeStawek();
  int SlotStawki(int rate) const;
  void PrzeniesStareUstawienia();

  // ---- the register's exchange directory ----
  static std::string Rozszerzenie(bool tmp) { return tmp ? "tmp" : "txt"; }
  std::string PlikZlecenia(int n, bool tmp) const;
  std::string PlikOnline2() const { return KatalogSP + "online2"; }
  std::string PlikPrivil2(bool tmp) const { return KatalogSP + "privil2." + Rozszerzenie(tmp); }
  std::string PlikSales2() const { return KatalogSP + "sales2.txt"; }
  std::string PlikSales2Wplaty() const { return KatalogSP + "sales2.txt"; }
  std::string PlikMoney2() const { return KatalogSP + "money2.txt"; }
  std::string PlikCustomer(bool tmp) const { return KatalogSP + "customer." + Rozszerzenie(tmp); }
  std::string PlikTCust() const { return KatalogSP + "tcust.tmp"; }
  std::string PlikCust2(bool tmp) const { return KatalogSP + "cust2." + Rozszerzenie(tmp); }
  std::string PlikPaym2(bool tmp, bool answer) const {
    return KatalogSP + (answer ? "_" : "") + "paym2." + Rozszerzenie(tmp);
  }
  std::string PlikGroup2(bool tmp) const { return KatalogSP + "group2." + Rozszerzenie(tmp); }
  std::string PlikUnit2(bool tmp) const { return KatalogSP + "unit2." + Rozszerzenie(tmp); }
  std::string PlikTax2(bool tmp) const { return KatalogSP + "tax2." + Rozszerzenie(tmp); }
  std::string PlikItem2(bool tmp) const { return KatalogSP + "item2." + Rozszerzenie(tmp); }
  std::string PlikParagonu(int n) const;
  std::string PlikArchParagonu() const { return KatalogSP + "trxxxxx.arc"; }

  // ---- the host side ----
  std::string PlikKasaExp() const { return KatalogKasy + "kasa.exp"; }
  std::string PlikKasaImp() const { return KatalogKasy + "kasa.imp"; }
  std::string PlikArch1() const { return KatalogKasy + "arch1.imp"; }
  std::string PlikArchS() const { return KatalogKasy + "arch_s.imp"; }
  std::string PlikArchM() const { return KatalogKasy + "arch_m.imp"; }
  std::string PlikDatyImportu() const { return KatalogKasy + "nv2imptm.dat"; }

  void ZmienNazwe(const std::string& from, const std::string& to);
  void ZapiszBufor(const std::string& finalName, const std::string& tmpName, bool append);

  void TestPolaczenia();
  // Sends an empty request n and waits until the register takes it: the wait's result, or
  // czNieUtworzono when it could not be made (the sending line then shows the error).
  int ZlecenieBezTresci(int n, const std::string& linePrefix);

  // ---- the export ----
  void Eksport();
  void ImportFormPlatnosci();
  void EksportAsortymentow();
  void EksportJednostek();
  void EksportStawekVat();
  void EksportKontrahentow();
  std::string UzupelnijKodKarty(const std::string& code) const;
  static std::string ObetnijZeraKodu(const std::string& code);
  void TransmisjaTowarow();
  void PrzygotujRekordyTowarow();
  void RekordPlu(RGTowRec& rec);
  void RekordBarkodu(RGTowRec& rec);
  static std::string RekordCzyscPlu();
  void EksportTowarow();
  static std::string NvDopelnijSpacjami(const std::string& text, int width);

  // ---- the sales import ----
  void ImportSprzedazy();
  // Requests 0 and 2, each waited for, and the answers archived.
  void PobierzSprzedaz(bool zapytanieKlienta, int nrKlienta);
  void ZapiszSprzedaz();
  void ZapiszDni();
  void UsunBuforyDni();
  void UsunParagony();
  void UsunPlikiOdpowiedzi();
  // 0 when a date was found, -1 when none; the date goes to DataImportu, "" when none. A date file
  // that is there but cannot be read throws.
  int CzytajDateImportu();
  // The first line of nv2imptm.dat ("" for an empty file); false when there is no such file. A
  // file that is there but cannot be read throws.
  bool CzytajPlikDaty(std::string& line);
  // DataImportu one minute on, into the current buffer and nv2imptm.dat; -1 when the file could
  // not be written.
  int ZapiszDateImportu();
  void AnalizaSprzedazy();
  void AnalizaWplat();
  void AnalizaStanuKasy();
  void BuforDnia(const TdtTools& data);
  void InicjujBuforDnia();
  // Midnight of the eight digits at column (from 1); EConvertError when they are no date.
  static TdtTools DataRekordu(std::string_view line, int column);
  static void CzytajRekordS(std::string_view line, std::string& kod, bool& opakowanie, int& zero,
                            long double& rabat, long double& wartosc, long double& ilosc);
  static void CzytajRekordWplaty(std::string_view line, long double& kwota, int& rodzaj);
  static int IndeksFormyPlatnosci(unsigned forma);
  void ImportParagonowSzczegolowych();
  // Writes the detailed receipts numbered in ktore (in the order read) to a day's file.
  void ZapiszParagonySzczegolowe(TMFile& plik, const std::vector<size_t>& ktore);

  // ---- the receipt import ----
  // One receipt by NorvadoSMNrParagonu, or the sale lines of the customer NorvadoSMNrKlienta.
  void ImportParagonu();
  void AnalizaTransakcjiKlienta();
  // paragon.imp of the current import buffer, the archives and the host's save; n is the receipt
  // number, 0 for a customer's transactions.
  void ZapiszParagon(int n);
  // A sale line of tr%05d.txt: the code with its leading zeros, the quantity in thousandths and
  // the value in grosze. False when the price or the quantity is no number to its end, or not
  // below 10^10, which ten columns of digits cannot reach.
  static bool CzytajRekordParagonu(const std::string& line, std::string& kod, long double& ilosc,
                                   long double& wartosc);

  std::vector<std::unique_ptr<RGImpBuf>> BuforyDni;
  std::unique_ptr<ListaParagonow> Paragony;  // none before they are read and after they are freed

  std::vector<std::string> MapaJednostek;
  std::vector<std::string> MapaGrup;
  std::vector<std::string> Ostrzezenia;
  std::vector<std::string> MapaStawek;
  int NrKasy = 0;
  std::string KatalogSP;
  bool EksportDrukKuchni = false;
  int DlugoscKoduKarty = 0;
  bool JestSprzedaz = false;
  std::string DataImportu;
  int NumerKolejny = 0;
  int TrybIdTowaru = 0;
  int WersjaKasy = 0;
  int CzasOczekiwania = 45;  // NorvadoSMTimeout: seconds a request may wait, 0 without limit
  int TrybParagonow = 0;     // NorvadoSMParagony, read when the sales import starts
  bool DoklejPlu = false;    // NorvadoSMDoklPlu is 1, or the import is automatic
  int FormaEuro = 99;        // NorvadoSMFormaEuro
  int BezMiejscaStawki = 0;  // goods of the export left out: their VAT rate has no register slot

 private:
  std::vector<std::string> CzytajMape(const std::string& name);
  // Stores a map in its six pieces; a map too long for them is cut at a line end.
  void ZapiszMape(const std::string& name, const std::vector<std::string>& map, std::vector<std::string>& warnings);
  void ZapiszSlownik(const std::string& finalName, const std::string& tmpName);
  int RejestrGrupy(int hostNumber) const;
  int RejestrJednostki(int hostNumber) const;
  int SlotTowaru(int rate) const;
  // While the goods records are built: the maps read once, by host number.
  nvpola::MapaLiczb indeksGrup_, indeksJednostek_, indeksStawek_;
  bool indeksy_ = false;

  void CzekajNaOdpowiedz(int n);
  // Sets the sales-seen flag and the date from a record; a record without its moment throws.
  void ZnacznikSprzedazy(std::string_view line, int nrLinii);
  // A new day buffer of that date, made the current one, for the day dni_ has just made: the two
  // number their days alike.
  void DolaczBuforDnia(const TdtTools& data);
  // The detailed receipts of each day in the order of the plan, by the day of their first sale
  // line, or of their header's moment when they have none.
  std::vector<std::vector<size_t>> ParagonyDni(const DniSprzedazy::Plan& plan) const;
  // kasa.imp of the current buffer, with its receipts when it carries them, published once.
  void ZapiszPlikDnia(bool zParagonami, const std::vector<size_t>& paragony);
  // Whether a file stands at path; a system that cannot tell stops the run with an error naming
  // the file.
  static bool JestPlik(const std::string& path);
  // The same for anything at path: a file, a directory or another kind.
  static bool JestCos(const std::string& path);
  // An answer of the register left by an earlier run goes before its request is sent.
  void UsunStaraOdpowiedz(const std::string& path);
  // Stops the run when the date of the last import, as stored at where, is no real moment.
  static void SprawdzDateImportu(const std::string& data, const std::string& where);
  // -1 when nv2imptm.dat could not be written.
  int ZapiszPlikDaty(const std::string& data);
  // Says once a run that nv2imptm.dat could not be written.
  void OstrzezONiezapisanejDacie();
  // The register's customer numbers and their cards; false when the register gave none.
  bool SlownikKart(std::unordered_map<std::string, std::string>& karty);
  // What each day buffer of the sales import holds, by its place in BuforyDni.
  DniSprzedazy dni_;
  bool ostrzezonoODacie_ = false;
};

// The export buffer of this driver: the register's extra information is a goods number.
class RGNorvadoExpBuf : public RGExpBuf {
 public:
  RGNorvadoExpBuf() : RGExpBuf(nullptr) {}
  void DodInfo2TowRec(const std::string& dodinfo, RGTowRec* rec) override;
};

class TRGNorVadoLibrary : public TRGLibrary {
 public:
  explicit TRGNorVadoLibrary(int hostContext) : TRGLibrary(hostContext) {}
  TRGActionBase* UtworzAkcje(int registerId) override;
  int PokazOkno(TRGActionBase* action, int window, bool editable, int p5, int p6) override;
};

TRGNorVadoLibrary* NvRejestrujBiblioteke(int hostContext);

// The value of the first line "name=value" of a map; false when there is none.
bool WartoscMapy(const std::vector<std::string>& map, const std::string& name, std::string& value);
