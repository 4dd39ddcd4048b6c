// The export through the exports (-2, or -5 for the automatic one): the host's kasa.exp, the
// stored own parameters (VAT order, the group and unit maps in their six pieces) and the
// register's answers _paym2.txt and customer.txt, whose card codes meet the host's customers.
//
// Input: parameters | kasa.exp | _paym2.txt | customer.txt, cut at 0x1E (see FuzzSupport.h). The
// pseudo-parameter "@op" picks the operation; "@repeat" has kasa.exp repeated past the readers'
// and writers' 64 KB blocks.
#include "FuzzSupport.h"
#include "framework/Rglib.h"
#include "host/TestHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  world.Reset();
  const std::vector<std::string> parts = fz::Parts(data, size, 4);
  const std::map<std::string, std::string> given = fz::Params(parts[0]);
  world.Write("host\\kasa.exp", given.count("@repeat") ? fz::Repeated(parts[1], 1000) : parts[1]);
  world.answers[3]["_paym2.txt"] = parts[2];
  world.answers[1]["customer.txt"] = parts[3];

  std::map<std::string, std::string> params = {
      {"NorvadoSMTimeout", "45"},     {"NorvadoSMTestOnline", "1"}, {"NorvadoSMPrecyzja", "1"},
      {"NorvadoSMCzyEuro", "1"},      {"NorvadoSMFormaEuro", "5"},  {"RodzajTransmisji", "3"},
      {"NorvadoSMKontrahenci", "1"},  {"NorvadoSMWersja", "0"},     {"NorvadoSMDlugUzuKsk", "13"},
      {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
      {"RG_NorvadoSM_NorvadoSMAsortymenty1", "10=0\r\n20=1\r\n"},
      {"RG_NorvadoSM_NorvadoSMJednostki1", "2=5\r\n1=100\r\n"},
  };
  for (const auto& [name, value] : given) params[name] = value;
  const int op = params["@op"] == "-5" ? opEksportAutomatyczny : opEksport;

  TestHost host;
  fz::Configure(host, world, params);
  host.vatRates = {23, 8, 5, 0, -1};
  host.Register();
  std::string text = "t";
  host.Operation(op, 0, 0, &text);
  if (text != "t") std::abort();
  return 0;
}
