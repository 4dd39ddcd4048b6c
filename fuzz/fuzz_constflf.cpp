// The fixed-width reader over any layout and any file, and the register's receipts as the detailed
// sales import reads them from sales2.txt through it.
//
// Input: a flags byte (1 short lines are records too, 2 read as the receipts of sales2.txt,
// 4 totals only, 8 the file repeated past the reader's 64 KB blocks), a field count n, n fields of five bytes (offset and length as little-endian
// 16-bit signed numbers, then the type: int, char, bool or decimal), then the file.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "norvado/Smparg.h"
#include "runtime/Exceptions.h"

namespace {

class Reader : public ConstFieldLenFile {
 public:
  using ConstFieldLenFile::Linia;
  using ConstFieldLenFile::PomijajKrotkie;
};

struct Field {
  int offset, length, type;
};

// How the detailed sales import walks sales2.txt.
void Receipts(const std::string& path, bool totalsOnly) {
  CFLFSales2 file;
  file.open(path);
  if (!file.is_open()) std::abort();
  ListaParagonow list;
  int headers = 0;
  while (file.peek() != CFLFSales2::kEof) {
    if (file.peek() != 'T') {
      bool full = false;
      file.NastepnyRekord(full);
      continue;
    }
    ++headers;
    SMParagon receipt(totalsOnly);
    try {
      if (!receipt.Czytaj(file)) continue;
    } catch (const EConvertError&) {
      return;  // a decimal field that is no number ends the import with its error
    }
    list.Dodaj(receipt);
  }
  file.close();
  if (list.Ile() > headers) std::abort();
}

void Fields(const std::string& path, bool shortLines, const std::vector<Field>& fields) {
  Reader file;
  for (const Field& f : fields) {
    try {
      file.DodajPole(f.offset, f.length);
    } catch (const Exception&) {
    }
  }
  file.PomijajKrotkie(!shortLines);
  file.open(path);
  if (!file.is_open()) std::abort();
  // A field count of zero throws on every extraction; the records are then only lines.
  for (int records = 0; records < 100000 && file.peek() != ConstFieldLenFile::kEof; ++records) {
    try {
      for (const Field& f : fields) {
        switch (f.type & 3) {
          case 0: { int v = 0; file >> v; break; }
          case 1: { char v = 0; file >> v; break; }
          case 2: { bool v = false; file >> v; break; }
          default: { TxfTools v; file >> v; break; }
        }
      }
      if (fields.empty() && !file.CzytajLinie()) break;
    } catch (const Exception&) {
      if (!file.CzytajLinie()) break;
    }
    if (file.Linia().size() > ConstFieldLenFile::kMaksLinii) std::abort();
    file.LiczbaPol();
  }
  file.close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fz::World world;
  if (size < 2) return 0;
  world.Reset();
  const int flags = data[0];
  const size_t n = data[1];
  size_t at = 2;
  std::vector<Field> fields;
  for (size_t i = 0; i < n && at + 5 <= size; ++i, at += 5) {
    const int16_t offset = static_cast<int16_t>(data[at] | data[at + 1] << 8);
    const int16_t length = static_cast<int16_t>(data[at + 2] | data[at + 3] << 8);
    fields.push_back({offset, length, data[at + 4]});
  }
  std::string file(reinterpret_cast<const char*>(data) + at, size - at);
  if (flags & 8) file = fz::Repeated(file, 1000);
  world.Write("sales2.txt", file);
  const std::string path = world.Path("sales2.txt");
  if (flags & 2)
    Receipts(path, (flags & 4) != 0);
  else
    Fields(path, (flags & 1) != 0, fields);
  return 0;
}
