// Loads the built library as the host does and prints what the host learns from it.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/TestHost.h"
#include "platform/Platform.h"
#include "support/ExampleStore.h"
#include "support/SimProcess.h"
#include "support/TempDir.h"

namespace {

// Walks the library's exports in the order the demo prints them: properties, parameters, windows,
// then a series of operations against a simulated register. Each operation builds its own
// temporary directory, simulator process and TestHost, so nothing carries over from one to the
// next except the resolved export table and the command-line paths. The host's answers are filled
// in first, Register() follows, and Operation() then runs the driver. The results are read back
// from what TestHost recorded and from the files left on disk. This table serves Utf8, which looks
// up each byte from 0x80 upwards here.
const unsigned short kCp1250High[128] = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164,
    0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x0161, 0x203A,
    0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9,
    0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139,
    0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1,
    0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD,
    0x0163, 0x02D9};

// Windows-1250 to UTF-8 for the terminal; the status separator 0x01 shows as " | ".
std::string Utf8(const std::string& s) {
  // The loop variable is unsigned char on purpose: with a signed char, a byte such as 0xB3 would
  // be negative and the table index c - 0x80 would fall outside the array.
  std::string r;
  for (unsigned char c : s) {
    // The separator is caught before the conversion, because 0x01 is below 0x80 and would
    // otherwise reach the terminal as a bare control character.
    if (c == 0x01) {
      r += " | ";
      continue;
    }
    // Bytes below 0x80 are their own code point. The rest give an index from 0 to 127, which the
    // 128 entries cover exactly.
    unsigned u = c < 0x80 ? c : kCp1250High[c - 0x80];
    if (u < 0x80) {
      r += static_cast<char>(u);
    } else if (u < 0x800) {
      // Two-byte form for values from 0x80 to 0x7FF. For 0x0142 the upper bits are 5 and the lower
      // six are 2, which gives C5 82.
      r += static_cast<char>(0xC0 | (u >> 6));
      r += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      // Three-byte form. 0x20AC splits into 2, 2 and 0x2C, which gives E2 82 AC. The table's
      // 16-bit entries never need a fourth byte.
      r += static_cast<char>(0xE0 | (u >> 12));
      r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      r += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  // Five paths are required after the program name. A wrong call ends with 2, while a library or
  // input file that cannot be loaded ends with 1.
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: %s path/to/librgnorvad.so path/to/rg_register_sim path/to/kasa.exp path/to/journal.txt "
                 "path/to/money2.txt\n",
                 argv[0]);
    return 2;
  }
  // RTLD_NOW binds the library's undefined symbols during the load, so a missing dependency shows
  // up here and not in the middle of a later call. RTLD_LOCAL keeps its symbols from resolving
  // references in libraries loaded afterwards.
  void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  SkxExports x;
  // The order of the test matters: Resolve runs only once the module is known to be loaded. The
  // lambda hands the lookup over to dlsym.
  if (!module || !x.Resolve([](void* m, const char* n) { return dlsym(m, n); }, module)) {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], dlerror());
    return 1;
  }
  // One buffer is shared by the property, list and window calls below, so each text must be
  // printed before the next call overwrites it.
  char buf[SKX_TEXT_SIZE];
  std::printf("== Library\ntype: %d\n", x.TypBiblioteki());
  for (int id : {1, 2, 102, 103, 104, 105}) {
    x.Wlasciwosci(buf, id);
    std::printf("property %d: \"%s\"\n", id, Utf8(buf).c_str());
  }

  std::printf("\n== Parameters\n");
  for (int group = 101; group <= 107; ++group) {
    // Every index up to 31 is tried, and a type of 0 skips just that one. A gap in a group's
    // numbering therefore does not hide the parameters after it.
    for (int index = 0; index < 32; ++index) {
      // Each output gets a full SKX_TEXT_SIZE buffer, because the library may fill a host text up
      // to that size including its terminator.
      char name[SKX_TEXT_SIZE], caption[SKX_TEXT_SIZE], def[SKX_TEXT_SIZE], min[SKX_TEXT_SIZE], max[SKX_TEXT_SIZE];
      int flags = 0;
      int type = x.Parametr(group, index, name, caption, def, min, max, &flags);
      if (type == 0) continue;
      std::printf("%d/%-2d type %d flags %d  %s", group, index, type, flags, Utf8(name).c_str());
      if (caption[0]) std::printf("  \"%s\"", Utf8(caption).c_str());
      if (def[0]) std::printf("  default \"%s\"", Utf8(def).c_str());
      if (min[0] || max[0]) std::printf("  range %s..%s", min, max);
      std::printf("\n");
      if (type == 7) {
        // Only type 7 is asked for list texts. The list has no count, so the loop runs until the
        // export answers 0.
        for (int i = 0; x.TekstListyParametru(name, i, buf); ++i) std::printf("        %d = \"%s\"\n", i, Utf8(buf).c_str());
      }
    }
  }

  std::printf("\n== Windows\n");
  // The windows are counted in the same way: the first index answered with 0 ends the list.
  for (int w = 0; x.OpisOkna(buf, w); ++w) std::printf("window %d: \"%s\"\n", w, Utf8(buf).c_str());

  auto run = [&](const char* title, int code, const std::vector<std::string>& simArgs) {
    // The directory is declared before the simulator and the host, so it is destroyed after both
    // and outlives everything that works in it.
    TempDir dir;
    std::printf("\n== %s\n", title);
    std::printf("register's exchange directory: %s\n", platform::NativePath(dir.Path("SP01")).c_str());
    SimProcess sim(argv[2], dir.Path("SP01"), simArgs);
    TestHost host(x);
    // The driver is given the parent directory, while the simulator serves the SP01 folder inside
    // it.
    host.params["NorvadoSMPath"] = dir.Win();
    host.params["NorvadoSMTimeout"] = "3";
    host.number = 1;
    host.Register();
    std::string text;
    int result = host.Operation(code, 0, 0, &text);
    // This prints the raw sequence of calls, including lines that were later replaced. Screen()
    // below gives the window's contents instead.
    for (const HostLine& l : host.lines)
      std::printf("%s kind %d: %s\n", l.replace ? "replace" : "append ", l.kind, Utf8(l.text).c_str());
    std::printf("result %d; the host's window shows:\n", result);
    for (const HostLine& l : host.Screen()) std::printf("    %s\n", Utf8(l.text).c_str());
  };
  run("Connection test against the register simulator", -1, {});
  run("Connection test against a register that does not answer (time-out 3 s)", -1, {"--no-answer"});
  run("An operation the driver does not serve (code -8)", -8, {});

  {
    TempDir dir;
    std::printf("\n== Export of %s to the simulated register (full transmission)\n", argv[3]);
    std::string kasa;
    // The export file is read before the simulator starts, so a wrong path ends the demo without
    // launching a process.
    if (!platform::ReadWholeFile(argv[3], kasa)) {
      std::fprintf(stderr, "cannot read %s\n", argv[3]);
      return 1;
    }
    platform::ForceDirectories(dir.Path("host"));
    dir.Write("host\\kasa.exp", kasa);
    SimProcess sim(argv[2], dir.Path("kasy\\SP01"));
    TestHost host(x);
    ConfigureExampleExport(host, dir.Path("kasy"), dir.Path("host\\"));
    // Set after the example configuration, so this time-out holds whatever the configuration put
    // there. The import blocks below do the same.
    host.params["NorvadoSMTimeout"] = "10";
    host.Register();
    int result = host.Operation(-2);
    std::printf("result %d; the host's window shows:\n", result);
    for (const HostLine& l : host.Screen()) std::printf("    %s\n", Utf8(l.text).c_str());
    std::printf("saves of the export result: %zu\n", host.saves.size());
    std::printf("own parameters stored:\n");
    // Empty values are left out because a long parameter is stored in a fixed number of pieces and
    // the unused ones are saved empty.
    for (const auto& [key, value] : host.ownParamSaves)
      if (!value.empty()) std::printf("    %s (%zu characters)\n", key.c_str(), value.size());
    std::printf("register files in %s:\n", platform::NativePath(dir.Path("kasy\\SP01")).c_str());
    for (const std::string& f : dir.Files("kasy\\SP01"))
      std::printf("    %-12s %8lld bytes\n", f.c_str(), static_cast<long long>(platform::FileSize(dir.Path("kasy\\SP01\\" + f))));
    std::printf("host files:\n");
    for (const std::string& f : dir.Files("host"))
      std::printf("    %-12s %8lld bytes\n", f.c_str(), static_cast<long long>(platform::FileSize(dir.Path("host\\" + f))));
  }
  {
    TempDir dir;
    std::printf("\n== Sales import of the register's journal %s and money state %s (code -3)\n", argv[4], argv[5]);
    platform::ForceDirectories(dir.Path("host"));
    SimProcess sim(argv[2], dir.Path("kasy\\SP01"), {"--journal", argv[4], "--money", argv[5]});
    TestHost host(x);
    ConfigureExampleImport(host, dir.Path("kasy"), dir.Path("host\\"));
    host.params["NorvadoSMTimeout"] = "10";
    host.params["NorvadoSMParagony"] = "2";
    host.Register();
    int result = host.Operation(-3);
    std::printf("result %d; the host's window shows:\n", result);
    for (const HostLine& l : host.Screen()) std::printf("    %s\n", Utf8(l.text).c_str());
    std::printf("days handed to the host (callback 17): %zu\n", host.imports.size());
    // Each entry holds the text of one kasa.imp as it stood when the host was called, so the days
    // can be shown separately after the operation has ended.
    for (size_t day = 0; day < host.imports.size(); ++day) {
      std::printf("  kasa.imp of day %zu, its first lines:\n", day + 1);
      const std::string& imp = host.imports[day];
      size_t at = 0;
      // At most ten lines a day are shown. A last line without CR LF runs to the end of the text,
      // and stepping two past it then ends the loop through at < imp.size().
      for (int n = 0; n < 10 && at < imp.size(); ++n) {
        size_t end = imp.find("\r\n", at);
        if (end == std::string::npos) end = imp.size();
        std::printf("      %s\n", Utf8(imp.substr(at, end - at)).c_str());
        at = end + 2;
      }
    }
    std::string date;
    platform::ReadWholeFile(dir.Path("host\\nv2imptm.dat"), date);
    while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
    std::printf("date of the last import stored in nv2imptm.dat: \"%s\"\n", date.c_str());
    std::printf("host files:\n");
    for (const std::string& f : dir.Files("host"))
      std::printf("    %-12s %8lld bytes\n", f.c_str(), static_cast<long long>(platform::FileSize(dir.Path("host\\" + f))));
  }
  // Both receipt imports share this body. The calls below fill in either the receipt number or the
  // customer and pass "0" for the other.
  auto receipt = [&](const char* title, const char* number, const char* customer) {
    TempDir dir;
    std::printf("\n== %s (code -4)\n", title);
    platform::ForceDirectories(dir.Path("host"));
    SimProcess sim(argv[2], dir.Path("kasy\\SP01"), {"--journal", argv[4], "--money", argv[5]});
    TestHost host(x);
    ConfigureExampleImport(host, dir.Path("kasy"), dir.Path("host\\"));
    host.params["NorvadoSMTimeout"] = "10";
    host.params["NorvadoSMNrParagonu"] = number;
    host.params["NorvadoSMNrKlienta"] = customer;
    host.Register();
    int result = host.Operation(-4);
    for (const HostLine& l : host.lines)
      std::printf("%s kind %d: %s\n", l.replace ? "replace" : "append ", l.kind, Utf8(l.text).c_str());
    std::printf("result %d; receipts handed to the host (callback 18): %zu\n", result, host.saves.size());
    std::string paragon;
    platform::ReadWholeFile(dir.Path("host\\paragon.imp"), paragon);
    std::printf("paragon.imp:\n");
    // Here the whole file is printed, with no limit on lines. An empty file leaves just the
    // heading.
    for (size_t at = 0; at < paragon.size();) {
      size_t end = paragon.find("\r\n", at);
      if (end == std::string::npos) end = paragon.size();
      std::printf("    %s\n", Utf8(paragon.substr(at, end - at)).c_str());
      at = end + 2;
    }
  };
  receipt("Import of receipt 102 from the register's journal", "102", "0");
  receipt("Import of the transactions of customer 5", "0", "5");
  return 0;
}
