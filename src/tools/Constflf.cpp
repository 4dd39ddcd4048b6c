#include "tools/Constflf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/Exceptions.h"
#include "runtime/TextFile.h"
#include "tools/Liczby.h"

namespace {

constexpr size_t kBlok = 64 * 1024;
constexpr unsigned kMbOkIconWarning = 0x30;
// Longer layouts do not fit the line buffer of 1024 characters with its terminator.
constexpr int64_t kMaksRekordu = 1023;

}  // namespace

ConstFieldLenFile::ConstFieldLenFile() { pola.reserve(kMaksPol); }

ConstFieldLenFile::~ConstFieldLenFile() = default;

void ConstFieldLenFile::DodajPole(int offset, int length) {
  if (offset < 0 || length < 0)
    throw Exception("Niepoprawny opis pola klasy ConstFieldLenFile (" + std::to_string(offset) + ", " +
                    std::to_string(length) + ")");
  if (iloscPol >= kMaksPol)
    throw Exception("Klasa ConstFieldLenFile przyjmuje najwyżej " + std::to_string(kMaksPol) + " pól");
  pola.push_back(pole{offset, length});
  ++iloscPol;
  dlugoscRekordu += length;
  if (dlugoscRekordu > kMaksRekordu)
    platform::ShowMessageBox("Rozmiar linii zgłaszany klasie ConstFieldLenFile\r\nprzekracza rozmiar bufora!",
                             "Uwaga!!!", kMbOkIconWarning, true);
}

void ConstFieldLenFile::open(const std::string& path) {
  close();
  plik_.Open(path, platform::File::OpenRead);
  if (blok_.size() != kBlok) blok_.resize(kBlok);
  koniec_ = false;
  blad_ = false;
  nrLinii_ = 0;
  sciezka_ = path;
  bufor.clear();
  nrPola = 0;
}

void ConstFieldLenFile::close() {
  plik_.Close();
  pozycja_ = koniecBloku_ = 0;
}

bool ConstFieldLenFile::Zapewnij(size_t n) {
  if (koniecBloku_ - pozycja_ >= n) return true;
  if (!plik_.IsOpen()) return false;
  if (pozycja_ > 0) {
    std::memmove(blok_.data(), blok_.data() + pozycja_, koniecBloku_ - pozycja_);
    koniecBloku_ -= pozycja_;
    pozycja_ = 0;
  }
  while (koniecBloku_ < n) {
    const long long got = plik_.Read(blok_.data() + koniecBloku_, blok_.size() - koniecBloku_);
    if (got < 0) blad_ = true;
    if (got <= 0) return false;  // the end, or a file that cannot be read: either way no more bytes
    koniecBloku_ += static_cast<size_t>(got);
  }
  return true;
}

bool ConstFieldLenFile::WczytajWiersz(size_t& length) {
  bufor.clear();
  length = 0;
  bool any = false;
  char last = 0;
  while (Zapewnij(1)) {
    if (!any) ++nrLinii_;
    any = true;
    const char* start = blok_.data() + pozycja_;
    const size_t avail = koniecBloku_ - pozycja_;
    const char* nl = static_cast<const char*>(std::memchr(start, '\n', avail));
    const size_t k = nl ? static_cast<size_t>(nl - start) : avail;
    if (sprawdzajLinie_) {
      // The whole line, also past what the buffer keeps. A CR that ends a piece is judged once the
      // next byte is known: only the LF may follow it.
      if (length > 0 && last == '\r' && k > 0) BladZnakuLinii('\r', nrLinii_, sciezka_);
      SprawdzZnakiLinii(std::string_view(start, k > 0 && start[k - 1] == '\r' ? k - 1 : k), nrLinii_, sciezka_);
    }
    if (bufor.size() < kMaksLinii) bufor.append(start, std::min(k, kMaksLinii - bufor.size()));
    if (k > 0) last = start[k - 1];
    length += k;
    pozycja_ += nl ? k + 1 : k;
    if (nl) {
      if (length > 0 && last == '\r') {
        --length;
        if (bufor.size() > length) bufor.resize(length);
      }
      return true;
    }
  }
  if (sprawdzajLinie_ && length > 0 && last == '\r') BladZnakuLinii('\r', nrLinii_, sciezka_);
  return any;
}

bool ConstFieldLenFile::CzytajLinie() {
  if (!koniec_) {
    size_t length;
    while (WczytajWiersz(length)) {
      // A line is judged by its length in the file, so a long record cut to the buffer still counts.
      if (static_cast<int64_t>(length) >= dlugoscRekordu || !pomijajKrotkie) return true;
    }
  }
  // After the end the last line must not be taken for a record again.
  koniec_ = true;
  bufor.clear();
  return false;
}

int ConstFieldLenFile::peek() {
  if (koniec_ || !Zapewnij(1)) {
    koniec_ = true;
    return kEof;
  }
  const char c = blok_[pozycja_];
  if (c == '\r' && Zapewnij(2) && blok_[pozycja_ + 1] == '\n') return '\n';
  return static_cast<unsigned char>(c);
}

int ConstFieldLenFile::LiczbaPol() {
  if (liczbaPolLinii >= 0) return liczbaPolLinii;
  int n = 0;
  if (static_cast<int64_t>(bufor.size()) >= dlugoscRekordu) {
    n = iloscPol;
  } else {
    while (n < iloscPol && static_cast<size_t>(pola[n].offset) < bufor.size()) ++n;
  }
  // Before any line gave a field the count would be 0, and kept, it would stop every record.
  if (n > 0) liczbaPolLinii = n;
  return n;
}

const ConstFieldLenFile::pole* ConstFieldLenFile::WezPole() {
  if (iloscPol == 0) throw Exception("Klasa ConstFieldLenFile nie ma opisu pól");
  if (nrPola == 0) CzytajLinie();
  const pole& p = pola.at(static_cast<size_t>(nrPola));
  const size_t offset = static_cast<size_t>(p.offset);
  if (bufor.size() <= offset) {
    nrPola = 0;
    return nullptr;
  }
  pole_ = std::string_view(bufor).substr(offset, static_cast<size_t>(p.length));
  return &p;
}

void ConstFieldLenFile::NastepnePole() {
  // Once per field: the count is mostly known, and the next field mostly lies before it.
  const int n = liczbaPolLinii >= 0 ? liczbaPolLinii : LiczbaPol();
  nrPola = nrPola + 1 < n ? nrPola + 1 : (nrPola + 1) % n;
}

ConstFieldLenFile& ConstFieldLenFile::operator>>(int& value) {
  if (!WezPole()) {
    value = 0;
    return *this;
  }
  liczby::Calkowita(pole_, value);
  NastepnePole();
  return *this;
}

ConstFieldLenFile& ConstFieldLenFile::operator>>(char& value) {
  if (!WezPole()) {
    value = ' ';
    return *this;
  }
  value = pole_.empty() ? '\0' : pole_[0];
  NastepnePole();
  return *this;
}

ConstFieldLenFile& ConstFieldLenFile::operator>>(bool& value) {
  const pole* p = WezPole();
  if (!p) {
    value = false;
    return *this;
  }
  // Only a column the field really has counts; a field cut by the line end is false.
  const size_t last = static_cast<size_t>(p->length) - 1;
  const char c = p->length > 0 && last < pole_.size() ? pole_[last] : '\0';
  value = c == '1' || c == 'T' || c == 't';
  NastepnePole();
  return *this;
}

ConstFieldLenFile& ConstFieldLenFile::operator>>(TxfTools& value) {
  if (!WezPole()) {
    value = TxfTools(0);
    return *this;
  }
  // The point goes, so "    12.345" is 12345 in the field's smallest unit. The field is taken
  // also when it is no number: a caller that carries on reads the next one.
  const std::string_view pole = pole_;
  NastepnePole();
  value = TxfTools(liczby::BezPierwszejKropki(pole));
  return *this;
}
