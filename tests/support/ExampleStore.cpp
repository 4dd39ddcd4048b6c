#include "support/ExampleStore.h"

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "support/SimProcess.h"

std::string SourcePath(const std::string& relative) {
#ifdef RG_SOURCE_DIR
  std::string p = BuildTreePath(std::string(RG_SOURCE_DIR) + "/" + relative);
#else
  std::string p = relative;
#endif
#if defined(_WIN32)
  for (char& c : p)
    if (c == '/') c = '\\';
#endif
  return p;
}

std::string ReadSource(const std::string& relative) {
  std::string s;
  platform::ReadWholeFile(SourcePath(relative), s);
  return s;
}

void ConfigureExampleExport(TestHost& host, const std::string& registers, const std::string& hostDir) {
  host.params["NorvadoSMPath"] = registers;
  host.params["NorvadoSMTimeout"] = "45";
  host.params["NorvadoSMTestOnline"] = "1";
  host.params["NorvadoSMPrecyzja"] = "1";
  host.params["NorvadoSMCzyEuro"] = "1";
  host.params["NorvadoSMFormaEuro"] = "5";
  host.params["RodzajTransmisji"] = "3";
  host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "23\r\n8\r\n5\r\n0\r\n-1";
  host.number = 1;
  host.directory = hostDir;
}

void ConfigureExampleImport(TestHost& host, const std::string& registers, const std::string& hostDir) {
  host.params["NorvadoSMPath"] = registers;
  host.params["NorvadoSMTimeout"] = "45";
  host.params["NorvadoSMTestOnline"] = "1";
  host.params["NorvadoSMKasaImp"] = "0";
  host.params["NorvadoSMParagony"] = "0";
  host.params["NorvadoSMDoklPlu"] = "0";
  host.params["NorvadoSMWersja"] = "1";
  host.params["NorvadoSMOdDaty"] = "CURRENT";
  host.params["NorvadoSMDoDaty"] = "CURRENT";
  host.params["RG_NorvadoSM_PosortowaneStawkiVat"] = "23\r\n8\r\n5\r\n0\r\n-1";
  host.params["RG_NorvadoSM_NorvadoSMDataImportu"] = "20240301 0000";
  host.number = 1;
  host.directory = hostDir;
}
