// The receipt import through the exports (-4): one receipt by its number, answered by
// tr%05d.txt, or the sale lines of one customer, answered by sales2.txt of the customer query.
//
// Input: parameters | tr%05d.txt | sales2.txt, cut at 0x1E (see FuzzSupport.h). Receipt 17 is
// asked for unless the parameters say otherwise (NorvadoSMNrParagonu 0 and NorvadoSMNrKlienta
// above 0 ask for a customer's sales).
#include "FuzzSupport.h"
#include "framework/Rglib.h"
#include "host/TestHost.h"
#include "platform/Platform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  world.Reset();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> parts = fz::Parts(data, size, 3);
  world.answers[4]["tr"] = parts[1];
  world.answers[0]["sales2.txt"] = parts[2];
  world.answers[2]["money2.txt"] = "";

  std::map<std::string, std::string> params = {
      {"NorvadoSMTimeout", "45"},      {"NorvadoSMTestOnline", "1"}, {"NorvadoSMNrParagonu", "17"},
      {"NorvadoSMNrKlienta", "0"},     {"NorvadoSMOdDaty", "CURRENT"}, {"NorvadoSMDoDaty", "CURRENT"},
      {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
  };
  for (const auto& [name, value] : fz::Params(parts[0])) params[name] = value;

  TestHost host;
  fz::Configure(host, world, params);
  host.vatRates = {23, 8, 5, 0, -1};
  host.Register();
  std::string text = "t";
  host.Operation(opImportParagonu, 0, 0, &text);
  if (text != "t") std::abort();
  std::string receipt;
  if (platform::ReadWholeFile(world.Path("host\\paragon.imp"), receipt)) fz::ExpectNumbers("paragon.imp", receipt, input);
  return 0;
}
