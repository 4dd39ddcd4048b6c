// The host's export file kasa.exp: read into the export buffer as the export reads it, then every
// table read back and looked up, the register's codes reconciled, the customers made into card
// goods and wynik.exp written; and each line given to every record reader on its own.
//
// A first line "#*" (a comment to the reader) has the file repeated, so that reading, archiving
// and writing pass their blocks of 64 KB.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "norvado/Nvaction.h"
#include "runtime/Exceptions.h"

namespace {

using fz::Try;

// The first lines only: the readers of a line do not depend on the lines before it.
void RecordReaders(std::string_view file) {
  for (int lines = 0; lines < 40 && !file.empty(); ++lines) {
    const size_t end = file.find('\n');
    const std::string line(file.substr(0, end));
    file.remove_prefix(end == std::string_view::npos ? file.size() : end + 1);
    Try([&] { RGTowRec().FromLine(line); });
    Try([&] { RGKontrRec().FromLine(line); });
    Try([&] { RGAsort().FromLine(line); });
    RGKasjer k(line);
    Try([&] { k.GetNumer(); });
    Try([&] { k.GetNazwisko(); });
    Try([&] { k.GetPoziomUprawnien(); });
    Try([&] { k.GetIdentyfikator(); });
    Try([&] { k.GetKodKarty(); });
    RGWaluta w(line);
    Try([&] { w.GetKod(); });
    Try([&] { w.GetNazwa(); });
    Try([&] { w.GetKurs(); });
    Try([&] { w.GetCzyDomyslna(); });
    Try([&] { w.GetCzyMoznaWydawacReszte(); });
  }
}

void Tables(fz::World& world, RGNorvadoExpBuf& buf) {
  const int goods = buf.GoodsRowCount;
  RGTowRec rec;
  for (int i = 0; i < goods; ++i) {
    buf.CzytajRec(i, &rec);
    const int found = buf.FindRec(rec.kod, goods);
    if (found < 0) std::abort();  // a code of the table must be found
    char plu[64];
    buf.CzytajPluRec(i, plu, sizeof plu);
    buf.AddInPlu(rec.kod, std::to_string(rec.plu));
    buf.AddInPlu("000" + rec.kod, "");
  }
  RGKontrRec customer;
  for (int i = 0; i < buf.CountKontrahents(); ++i) buf.CzytajRec(i, &customer);
  RGAsort assortment;
  for (int i = 0; i < buf.CountAsort(); ++i) buf.CzytajAsort(i, &assortment);
  for (int i = 0; i < buf.CountKasjer(); ++i) {
    RGKasjer* k = buf.GetKasjer(i);
    Try([&] { buf.GetKasjerByNumer(k->GetNumer()); });
    Try([&] { k->GetPoziomUprawnien(); });
    Try([&] { k->GetKodKarty(); });
  }
  for (int i = 0; i < buf.CountWaluty(); ++i) {
    RGWaluta* w = buf.GetWaluta(i);
    Try([&] { w->GetKurs(); });
    Try([&] { w->GetCzyDomyslna(); });
  }
  for (int i = 0; i < static_cast<int>(buf.UnitList.size()); ++i) {
    Try([&] { buf.NazwaJedn(buf.IdxJednId(i)); });
    Try([&] { buf.IdxJednPrec(i); });
    Try([&] { buf.IdxJednNazwa(i); });
  }
  for (const std::string& rate : buf.VatList) Try([&] { buf.NumerStawki(rgexp::StrToIntDef(rate, 0)); });
  for (const std::string& rate : buf.VatPrecList) Try([&] { buf.NumerStawkiPrec(rgexp::StrToIntDef(rate, 0)); });

  // The loyalty cards of the customers, after formats of every kind of section.
  for (const char* format : {"2kkkkkkkkkkkx", "sskkkkkyymmdr", "kkkkkkYYYYMMDD", "29kkkkkkkkkkk"}) {
    std::string debug;
    Try([&] { buf.UtworzTowaryZKontrahentow(1000000, format, debug); });
  }
  Try([&] { buf.AnalizujCancelBufor(true); });
  Try([&] { buf.ComparePLUSets(false); });
  Try([&] { buf.ZapiszWynikEksp(world.Path("host\\wynik.exp")); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  world.Reset();
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("#*", 0) == 0) bytes = fz::Repeated(bytes, 1000);
  world.Write("host\\kasa.exp", bytes);
  RecordReaders(bytes);
  RGNorvadoExpBuf buf;
  try {
    buf.ReadFromFile(world.Path("host\\kasa.exp"), true, -1);
  } catch (const Exception&) {
    // A file that cannot be read leaves nothing of it behind.
    if (buf.GoodsRowCount != 0 || buf.CountKontrahents() != 0 || buf.CountAsort() != 0 || !buf.VatList.empty())
      std::abort();
    return 0;
  }
  Tables(world, buf);
  return 0;
}
