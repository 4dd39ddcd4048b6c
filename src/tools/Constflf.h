// A reader of text files whose lines are records of fixed-width fields. The fields are described
// once (offset and length, in column order); each extraction takes the next field of the current
// record and reads a new line first when a record begins.
//
// The file is read in binary mode through the platform seam, in large blocks, so both builds see
// the same bytes: a line ends at LF and a CR right before the LF is not part of it. A line keeps
// at most kMaksLinii characters; the rest of a longer line is passed over. The end of the file is
// reported only once a read found no line left, so a last line without a line end is read and
// reported like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "runtime/Decimal.h"

class ConstFieldLenFile {
 public:
  struct pole {
    int offset;  // 0-based column of the first character
    int length;
  };

  static constexpr int kMaksPol = 100;
  static constexpr size_t kMaksLinii = 1022;
  static constexpr int kEof = -1;  // what peek gives at the end

  ConstFieldLenFile();
  virtual ~ConstFieldLenFile();
  ConstFieldLenFile(const ConstFieldLenFile&) = delete;
  ConstFieldLenFile& operator=(const ConstFieldLenFile&) = delete;

  // Appends a field. A layout of 1024 characters or more shows a warning box for each field that
  // keeps it there, and the field is kept. A negative offset or length, or a field beyond
  // kMaksPol, throws Exception and leaves the layout as it was.
  void DodajPole(int offset, int length);
  // Reads the next line that is at least as long as the record (shorter ones are skipped). False
  // when no line is left, the file is not open or cannot be read; the current line is then empty
  // and eof() is true.
  bool CzytajLinie();
  // The number of fields after which the next extraction starts a new record: taken once, from
  // the first line that gave a field.
  int LiczbaPol();

  // Each takes the next field. A field that begins at or after the end of the line gives 0, a
  // blank, false or zero and ends the record. An integer field without digits or out of the int
  // range leaves the target as it was. A decimal field loses its first "." and must then be a
  // number (EConvertError otherwise). Throws Exception when no field was added.
  ConstFieldLenFile& operator>>(int& value);
  ConstFieldLenFile& operator>>(char& value);
  ConstFieldLenFile& operator>>(bool& value);  // the field's last column: "1", "T", "t" are true
  ConstFieldLenFile& operator>>(TxfTools& value);

  // For files another program writes: a line with a CR of its own or a NUL, anywhere in it,
  // throws as SprawdzZnakiLinii (runtime/TextFile.h) says, with its number counted from open.
  void SprawdzajLinie(bool on) { sprawdzajLinie_ = on; }
  // The number of the line read last, from 1; 0 before the first.
  int NrLinii() const { return nrLinii_; }

  // The stream operations, named as the standard streams name them. open starts a new record;
  // whether it worked is told by is_open.
  void open(const std::string& path);
  bool is_open() const { return plik_.IsOpen(); }
  // The next character without taking it; "\r\n" shows as "\n". kEof at the end, which also sets
  // the end state.
  int peek();
  bool eof() const { return koniec_; }
  // The file could not be read: the end came early.
  bool bad() const { return blad_; }
  void close();

 protected:
  // Off: every line is a record, also one shorter than the layout.
  void PomijajKrotkie(bool on) { pomijajKrotkie = on; }
  // The current line as read, cut to kMaksLinii.
  const std::string& Linia() const { return bufor; }
  // The next extraction takes field n of the current line; 0 starts a new record.
  void ZacznijOdPola(int n) { nrPola = n; }

 private:
  // The field at nrPola of the current line, seen through pole_ until the next line is read;
  // null when the line ends before it (the record is then over).
  const pole* WezPole();
  void NastepnePole();
  // One line, cut to kMaksLinii; length gets its full length. False when no byte was left.
  bool WczytajWiersz(size_t& length);
  // At least n bytes ahead in the block, unless the file ends first.
  bool Zapewnij(size_t n);

  std::string bufor;
  std::string_view pole_;
  int nrPola = 0;
  int64_t dlugoscRekordu = 0;
  std::vector<pole> pola;
  int iloscPol = 0;
  bool pomijajKrotkie = true;
  int liczbaPolLinii = -1;

  platform::File plik_;
  std::vector<char> blok_;
  size_t pozycja_ = 0, koniecBloku_ = 0;  // unread bytes: blok_[pozycja_, koniecBloku_)
  bool koniec_ = false;
  bool blad_ = false;
  bool sprawdzajLinie_ = false;
  int nrLinii_ = 0;  // lines read since open
  std::string sciezka_;
};
