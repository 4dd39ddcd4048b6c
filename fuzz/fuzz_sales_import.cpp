// The sales import through the exports (-3, or -6 for the automatic one), the register answering
// with the input's files: sales2.txt read by the sales, payment and receipt analyses, money2.txt,
// customer.txt (the card dictionary of the older register software), and the stored date of the
// last import, as the own parameter or as nv2imptm.dat.
//
// Input: parameters | sales2.txt | money2.txt | customer.txt | nv2imptm.dat, cut at 0x1E (see
// FuzzSupport.h). The pseudo-parameter "@op" picks the operation; "@repeat" has sales2.txt
// repeated past the readers' 64 KB blocks.
#include "FuzzSupport.h"
#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  world.Reset();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = fz::Parts(data, size, 5);
  std::map<std::string, std::string> given = fz::Params(parts[0]);
  world.answers[0]["sales2.txt"] = given.count("@repeat") ? fz::Repeated(parts[1], 1000) : parts[1];
  world.answers[2]["money2.txt"] = parts[2];
  world.answers[1]["customer.txt"] = parts[3];
  if (!parts[4].empty()) world.Write("host\\nv2imptm.dat", parts[4]);

  std::map<std::string, std::string> params = {
      {"NorvadoSMTimeout", "45"},       {"NorvadoSMTestOnline", "1"},
      {"NorvadoSMKasaImp", "0"},        {"NorvadoSMParagony", "2"},
      {"NorvadoSMDoklPlu", "0"},        {"NorvadoSMWersja", "0"},
      {"NorvadoSMOdDaty", "CURRENT"},   {"NorvadoSMDoDaty", "CURRENT"},
      {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
      {"RG_NorvadoSM_NorvadoSMDataImportu", "20240301 0000"},
  };
  for (const auto& [name, value] : given) params[name] = value;
  const int op = params["@op"] == "-6" ? opImportAutomatyczny : opImportSprzedazy;

  TestHost host;
  fz::Configure(host, world, params);
  host.keepImports = true;
  host.vatRates = {23, 8, 5, 0, -1};
  host.Register();
  std::string text = "t";
  host.Operation(op, 0, 0, &text);
  if (text != "t") std::abort();  // the host's text comes back as it was
  for (const std::string& day : host.imports) fz::ExpectNumbers("kasa.imp", day, input);
  return 0;
}
