// The fourteen SKXDLL functions as a hostile host calls them: the bytes choose the calls, their
// numbers, null pointers and texts without an end, the host's settings and its callbacks'
// answers. The register is the in-process simulator on the fake clock, with the example store's
// kasa.exp and journal, and a fault the bytes choose.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "framework/Rglib.h"
#include "framework/SkxApi.h"
#include "host/TestHost.h"
#include "register/RegisterSim.h"
#include "support/ExampleJournal.h"

namespace {

// Host draws an index into this table from the input, so inserting or reordering names changes
// what a saved input means. A name drawn twice keeps the later text, since the texts go into a map
// keyed by name.
const char* const kParams[] = {
    "NorvadoSMTimeout",     "NorvadoSMTestOnline",  "NorvadoSMKasaImp",     "NorvadoSMParagony",
    "NorvadoSMDoklPlu",     "NorvadoSMWersja",      "NorvadoSMOdDaty",      "NorvadoSMDoDaty",
    "NorvadoSMPrecyzja",    "NorvadoSMCzyEuro",     "NorvadoSMFormaEuro",   "RodzajTransmisji",
    "NorvadoSMKontrahenci", "NorvadoSMDlugUzuKsk",  "NorvadoSMNrParagonu",  "NorvadoSMNrKlienta",
    "NorvadoSMZbiorcze",    "NorvadoIdTow",         "NorvadoEksportnrDrukKuch",
    "RG_NorvadoSM_PosortowaneStawkiVat",   "RG_NorvadoSM_NorvadoSMDataImportu",
    "RG_NorvadoSM_NorvadoSMAsortymenty1",  "RG_NorvadoSM_NorvadoSMAsortymenty2",
    "RG_NorvadoSM_NorvadoSMJednostki1",    "RG_Norvado_SM_PosortowaneStawkiVat",
    "RG_Norvado_SM_NorvadoSMDataImportu",
};
// Case 12 picks from this table with the literal range 0 to 7, so that range has to change
// together with the number of entries.
const int kOperations[] = {-1, -2, -3, -4, -5, -6, -7, -9};

// A host text buffer of the contract's size, filled by the bytes, maybe without its NUL.
struct Text {
  char buf[SKX_TEXT_SIZE];
  explicit Text(FuzzedDataProvider& in) {
    // The string may be up to ten bytes longer than the buffer, so a long input can fill every
    // byte and leave no NUL. The copy cuts off the excess, and a shorter string ends in the zeros
    // set before it.
    const std::string s = in.ConsumeRandomLengthString(SKX_TEXT_SIZE + 10);
    std::memset(buf, 0, sizeof buf);
    std::memcpy(buf, s.data(), std::min(s.size(), sizeof buf));
  }
};

// Draw 0 gives a number around zero, draw 1 one from 100 to 1200, and draws 2 and 3 any int, so
// about half the numbers are unrestricted. With the input used up, each draw returns its minimum
// and the result is -2.
int Int(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegralInRange(-2, 3);
    case 1: return in.ConsumeIntegralInRange(100, 1200);
    default: return in.ConsumeIntegral<int>();
  }
}

// Texts that name no path of the machine: separators would make one out of a hostile value.
std::string NoPath(std::string s) {
  for (char& c : s)
    if (c == '/' || c == '\\') c = '_';
  return s;
}

// Runs after fz::Configure, so a parameter drawn here replaces the working default of the same
// name while the others stay. The order of the draws is part of the input format.
void Host(FuzzedDataProvider& in, TestHost& host) {
  const int n = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < n; ++i)
    host.params[kParams[in.ConsumeIntegralInRange<size_t>(0, std::size(kParams) - 1)]] =
        in.ConsumeRandomLengthString(320);
  host.vatRates.clear();
  const int rates = in.ConsumeIntegralInRange(0, 12);
  for (int i = 0; i < rates; ++i) host.vatRates.push_back(Int(in));
  // A draw of 0 has one chance in 16, but it is also what an exhausted provider returns, so a very
  // short input sets this flag. The other tests against 0 behave the same way.
  host.vatNeverEnds = in.ConsumeIntegralInRange(0, 15) == 0;
  host.cancelAfter = in.ConsumeIntegralInRange(-1, 40);
  // Draws 1 to 3 answer 1, so about three answers in four are 1 and the rest come from Int.
  for (int code : {16, 17, 18, 21}) host.saveAnswers[code] = in.ConsumeIntegralInRange(0, 3) ? 1 : Int(in);
  const int asks = in.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < asks; ++i) host.askAnswers.push_back(Int(in));
  if (in.ConsumeIntegralInRange(0, 7) == 0) host.info = Int(in);
  if (in.ConsumeIntegralInRange(0, 7) == 0) host.number = Int(in);
  if (in.ConsumeIntegralInRange(0, 7) == 0) host.text1 = in.ConsumeRandomLengthString(320);
  if (in.ConsumeIntegralInRange(0, 15) == 0) host.rawParamValue = NoPath(in.ConsumeRandomLengthString(40));
}

void Simulator(FuzzedDataProvider& in, RegisterSim& sim) {
  sim.journal = ExampleJournal();
  sim.money = ExampleMoney();
  sim.online = in.ConsumeIntegralInRange(0, 7) != 0;
  sim.answers = in.ConsumeIntegralInRange(0, 7) != 0;
  sim.delayPolls = in.ConsumeIntegralInRange(0, 3);
  // The cast does not check the number, so the range 0 to 4 has to follow the enumerators of
  // Fault.
  sim.fault = static_cast<RegisterSim::Fault>(in.ConsumeIntegralInRange(0, 4));
  sim.trailingEmptyLine = in.ConsumeBool();
  sim.noFinalLineEnd = in.ConsumeBool();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  static const std::string kasa = fz::ReadSource("examples/kasa.exp");
  // Without the example file every run would work on an empty export, so the target stops at once.
  if (kasa.empty()) std::abort();
  world.Reset();
  world.Write("host\\kasa.exp", kasa);
  FuzzedDataProvider in(data, size);

  RegisterSim sim(world.SP());
  Simulator(in, sim);
  sim.Poll();
  // The world is static and outlives this run, while the hook holds a reference to the local
  // simulator; it is cleared before returning.
  world.otherRegister = [&sim] { sim.Poll(); };

  TestHost host;
  // These settings are a usable starting point, so an input that changes few of them can still get
  // beyond the first parameter checks.
  fz::Configure(host, world,
                {{"NorvadoSMTimeout", "45"}, {"NorvadoSMTestOnline", "1"}, {"NorvadoSMPrecyzja", "1"},
                 {"NorvadoSMCzyEuro", "1"}, {"NorvadoSMFormaEuro", "5"}, {"RodzajTransmisji", "3"},
                 {"NorvadoSMParagony", "2"}, {"NorvadoSMWersja", "1"}, {"NorvadoSMOdDaty", "CURRENT"},
                 {"NorvadoSMDoDaty", "CURRENT"}, {"NorvadoSMNrParagonu", "2"},
                 {"RG_NorvadoSM_PosortowaneStawkiVat", "23\r\n8\r\n5\r\n0\r\n-1"},
                 {"RG_NorvadoSM_NorvadoSMDataImportu", "20240301 0000"}});
  Host(in, host);
  // Up to two callback codes from 0 to 34 are left unregistered; both draws may name the same one.
  std::vector<int> leaveOut;
  const int left = in.ConsumeIntegralInRange(0, 2);
  for (int i = 0; i < left; ++i) leaveOut.push_back(in.ConsumeIntegralInRange(0, 34));
  host.Register(leaveOut);
  const SkxExports& x = host.Exports();

  // Libraries the host registered besides its own: they have no callbacks.
  std::vector<SkxLibraryHandle> others;
  // Draw 0 gives null, 1 an extra library if there is one, and the rest the host's own. While
  // others is empty, draw 1 also falls through to the host's.
  auto lib = [&]() -> SkxLibraryHandle {
    const int k = in.ConsumeIntegralInRange(0, 7);
    if (k == 0) return nullptr;
    if (k == 1 && !others.empty()) return others[in.ConsumeIntegralInRange<size_t>(0, others.size() - 1)];
    return host.Library();
  };
  auto reg = [&] { return in.ConsumeIntegralInRange(0, 7) ? host.regId : Int(in); };
  auto maybe = [&](char* p) { return in.ConsumeIntegralInRange(0, 7) ? p : nullptr; };

  // Twelve calls bound the time of one input. A call begun on the last bytes still completes: its
  // remaining draws return their minimum, which makes maybe() pass null.
  for (int calls = 0; calls < 12 && in.remaining_bytes() > 0; ++calls) {
    Text out(in);
    // The range has to grow with the cases, or a new one is never chosen.
    switch (in.ConsumeIntegralInRange(0, 13)) {
      case 0:
        x.TypBiblioteki();
        break;
      case 1:
        x.Wlasciwosci(maybe(out.buf), Int(in));
        break;
      case 2:
        x.WlasciwosciUrzadzenia(lib(), reg(), maybe(out.buf), Int(in));
        break;
      case 3:
        // At most four extra libraries are held at once, and a null handle is not kept.
        if (others.size() < 4) {
          if (SkxLibraryHandle h = x.RejestrujBiblioteke(Int(in), Int(in), Int(in), nullptr)) others.push_back(h);
        }
        break;
      case 4: {
        const int code = in.ConsumeIntegralInRange(-1, 40);
        if (in.ConsumeBool())
          host.Unregister(code);
        else
          x.RejestrujCallback(in.ConsumeBool() || others.empty() ? nullptr : others.back(), nullptr, code);
        break;
      }
      case 5:
        if (!others.empty() && in.ConsumeBool()) {
          // The handle leaves the list right after its release, so lib() cannot hand it out again
          // and the final loop cannot release it twice.
          x.ZwolnijBiblioteke(others.back());
          others.pop_back();
        } else {
          x.ZwolnijBiblioteke(nullptr);
        }
        break;
      case 6: {
        Text a(in), b(in), c(in), d(in);
        int flags = 0;
        x.Parametr(in.ConsumeBool() ? in.ConsumeIntegralInRange(100, 108) : Int(in), Int(in), maybe(out.buf),
                   maybe(a.buf), maybe(b.buf), maybe(c.buf), maybe(d.buf), in.ConsumeBool() ? &flags : nullptr);
        break;
      }
      case 7: {
        Text name(in);
        x.TekstListyParametru(maybe(name.buf), Int(in), maybe(out.buf));
        break;
      }
      case 8: {
        int a = 0, b = 0, c = 0;
        x.JakSzukacParagonu(lib(), reg(), in.ConsumeBool() ? &a : nullptr, in.ConsumeBool() ? &b : nullptr,
                            in.ConsumeBool() ? &c : nullptr);
        break;
      }
      case 9:
        x.OpisOkna(maybe(out.buf), Int(in));
        break;
      case 10:
        x.PokazOkno(lib(), reg(), Int(in), Int(in), Int(in), Int(in));
        break;
      case 11:
        x.NazwaZasobuDzielonego(lib(), reg(), maybe(out.buf));
        break;
      case 12: {
        // The session starts at 0 in about seven calls of eight; otherwise it is a number the host
        // made up, as it is on each call of case 13.
        int session = in.ConsumeIntegralInRange(0, 7) ? 0 : Int(in);
        const int code = in.ConsumeIntegralInRange(0, 7) ? kOperations[in.ConsumeIntegralInRange(0, 7)] : Int(in);
        x.Operacja(lib(), reg(), in.ConsumeBool() ? &session : nullptr, maybe(out.buf), code, Int(in));
        break;
      }
      case 13: {
        int session = Int(in);
        x.PodtrzymajSesje(lib(), in.ConsumeBool() ? &session : nullptr, maybe(out.buf), Int(in), Int(in));
        break;
      }
    }
  }
  // The static world carries on into the next input, so the libraries still held are released
  // here.
  for (SkxLibraryHandle h : others) x.ZwolnijBiblioteke(h);
  world.otherRegister = nullptr;
  return 0;
}
