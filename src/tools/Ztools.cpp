#include "tools/Ztools.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Platform.h"
#include "runtime/DateTime.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"
#include "runtime/TextFile.h"

namespace {

constexpr int kCodePages = 14;
constexpr int kLetters = 18;

// The 18 Polish letters in each character set the registers use, columns
// Ą Ć Ę Ł Ń Ó Ś Ż Ź ą ć ę ł ń ó ś ż ź.
const unsigned char kPolishLetters[kCodePages][kLetters] = {
    // 0: CP852 (DOS Latin-2)
    {0xA4, 0x8F, 0xA8, 0x9D, 0xE3, 0xE0, 0x97, 0xBD, 0x8D, 0xA5, 0x86, 0xA9, 0x88, 0xE4, 0xA2, 0x98, 0xBE, 0xAB},
    // 1: Mazovia
    {0x8F, 0x95, 0x90, 0x9C, 0xA5, 0xA3, 0x98, 0xA1, 0xA0, 0x86, 0x8D, 0x91, 0x92, 0xA4, 0xA2, 0x9E, 0xA7, 0xA6},
    // 2: Windows-1250
    {0xA5, 0xC6, 0xCA, 0xA3, 0xD1, 0xD3, 0x8C, 0xAF, 0x8F, 0xB9, 0xE6, 0xEA, 0xB3, 0xF1, 0xF3, 0x9C, 0xBF, 0x9F},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x88, 0x87, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x91, 0x90},
    {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8},
    {0x80, 0x82, 0x84, 0x8B, 0x8D, 0x8E, 0x92, 0x97, 0x99, 0xA0, 0xA2, 0xA4, 0xAB, 0xAD, 0xAE, 0xB2, 0xB7, 0xB9},
    // 6: plain letters without diacritics
    {'A', 'C', 'E', 'L', 'N', 'O', 'S', 'Z', 'Z', 'a', 'c', 'e', 'l', 'n', 'o', 's', 'z', 'z'},
    {0xC0, 0xC3, 0xC6, 0xCC, 0xCE, 0xD0, 0xD5, 0xDD, 0xDC, 0xE0, 0xE3, 0xE6, 0xEC, 0xEE, 0xF0, 0xF5, 0xFD, 0xFC},
    {0x79, 0x78, 0x7A, 0x6C, 0x4E, 0x74, 0x53, 0x5A, 0x5A, 0x79, 0x78, 0x7A, 0x6C, 0x4E, 0x74, 0x53, 0x5A, 0x5A},
    {0x79, 0x78, 0x7A, 0x6C, 0x7B, 0x74, 0x7C, 0x7D, 0x7E, 0x79, 0x78, 0x7A, 0x6C, 0x7B, 0x74, 0x7C, 0x7D, 0x7E},
    {0x02, 0x01, 0x03, 0xF8, 0x04, 0x99, 0x05, 0x06, 0x06, 0x02, 0x01, 0x03, 0xF8, 0x04, 0x99, 0x05, 0x06, 0x06},
    {0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD4, 0xD3, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCB, 0xCA},
    {0x7B, 0x7D, 0x7F, 0x81, 0x83, 0x85, 0x87, 0x8B, 0x89, 0x7C, 0x7E, 0x80, 0x82, 0x84, 0x86, 0x88, 0x8C, 0x8A},
    {0xB8, 0xB9, 0x7D, 0xBA, 0xC0, 0xB6, 0xBB, 0xBF, 0xBC, 0xB8, 0xB9, 0x7D, 0xBA, 0xC0, 0xB6, 0xBB, 0xBF, 0xBC},
};

constexpr size_t kCopyChunk = 64 * 1024;

std::string NowText(int format) { return TdtTools(platform::GetClock().Now()).ToString(format); }

void OpenForWriting(TMFile& file, const std::string& path) {
  file.SetPath(path);
  file.SetReadOnly(false);
  file.Open();
}

void OpenForReading(platform::File& in, const std::string& path) {
  if (!in.Open(path, platform::File::OpenRead)) throw Exception("Nie można otworzyć pliku \"" + path + "\"");
}

// Appends the bytes of in (named path) to out; true when the copy ended in "\r\n". Copies the
// size the file had when opened, so a file appended to itself cannot grow without end.
bool AppendFileBytes(platform::File& in, const std::string& path, TMFile& out, int64_t& copied) {
  int64_t remaining = in.Size();
  if (remaining < 0) throw Exception("Błąd odczytu pliku \"" + path + "\"");
  std::vector<char> buf(kCopyChunk);
  char last[2] = {0, 0};
  copied = 0;
  while (remaining > 0) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(remaining, static_cast<int64_t>(buf.size())));
    const long long n = in.Read(buf.data(), want);
    if (n < 0) throw Exception("Błąd odczytu pliku \"" + path + "\"");
    if (n == 0) break;
    out.Write(buf.data(), static_cast<size_t>(n));
    if (n >= 2) {
      last[0] = buf[static_cast<size_t>(n) - 2];
      last[1] = buf[static_cast<size_t>(n) - 1];
    } else {
      last[0] = last[1];
      last[1] = buf[0];
    }
    remaining -= n;
    copied += n;
  }
  return copied >= 2 && last[0] == '\r' && last[1] == '\n';
}

[[noreturn]] void ThrowBadDigit(const char* kind, char c) {
  throw EConvertError(std::string("Nieprawidłowa cyfra ") + kind + " \"" + std::string(1, c) + "\"");
}

unsigned HexValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  ThrowBadDigit("szesnastkowa", c);
}

// A half of a packed byte as Bin2Dec writes it: "0" plus the half, so "0".."9" and ":".."?".
unsigned DecValue(char c) {
  if (c >= '0' && c <= '0' + 15) return static_cast<unsigned>(c - '0');
  ThrowBadDigit("dziesiętna", c);
}

void CheckEvenDigits(std::string_view digits) {
  if (digits.size() % 2 != 0)
    throw EConvertError("Nieparzysta liczba cyfr (" + std::to_string(digits.size()) + ") w zapisie bajtów");
}

}  // namespace

TZTools::TZTools() = default;

// ---- files ----

namespace {

// What stands at path; a system that cannot tell stops the caller with an error naming the file.
platform::Presence PresenceOf(const std::string& path) {
  const platform::Presence present = platform::Probe(path);
  if (present == platform::Presence::Unknown)
    throw Exception("Nie można sprawdzić, czy istnieje plik \"" + path + "\"");
  return present;
}

// What ArchiveFile adds to the archive for the open source in, at out's position.
void WriteArchiveEntry(platform::File& in, const std::string& source, TMFile& out, bool isExport, int kind,
                       bool header, const std::string& extra) {
  if (header) {
    if (isExport) {
      out.WriteLine("\r\n----------- [EKSPORT WYKONANY DNIA: " + NowText(7) + "] ------------", "\r\n");
      static const char* const kKinds[] = {"OTWARTA ZM. FISK.", "ZAMKNIETA ZM. FISK.", "WSZYSTKIE", "ZMIANA LISTY"};
      if (kind >= 0 && kind < 4) out.WriteLine(kKinds[kind], "\r\n");
    } else {
      out.WriteLine("\r\n------------ [IMPORT WYKONANY DNIA: " + NowText(7) + "] ------------", "\r\n");
    }
  }
  if (!extra.empty()) out.WriteLine(extra, "\r\n");
  // Line by line at "\r\n" with "\r\n" after each line is the bytes themselves, plus "\r\n" when
  // the last line has none; copying blocks gives exactly that, lone CR or LF bytes included.
  int64_t copied = 0;
  if (!AppendFileBytes(in, source, out, copied) && copied > 0) out.Write("\r\n");
}

}  // namespace

void TZTools::ArchiveFile(const std::string& source, const std::string& archive, bool isExport, int kind,
                          bool header, const std::string& extra) {
  if (!platform::FileExists(source)) return;
  platform::File in;
  OpenForReading(in, source);
  TMFile out;
  OpenForWriting(out, archive);
  out.SetPointer(out.GetSize());
  WriteArchiveEntry(in, source, out, isExport, kind, header, extra);
  out.Close();
}

void TZTools::ArchiveImportEx(const std::vector<std::string>& sources, const std::string& archive,
                              const std::string& text) {
  // Taken for absent, a source the system could not look at would be left out of the entry unsaid.
  std::vector<const std::string*> present;
  for (const std::string& source : sources)
    if (PresenceOf(source) == platform::Presence::File) present.push_back(&source);
  if (text.empty() && present.empty()) return;
  TMFile out;
  OpenForWriting(out, archive);
  const int64_t old = out.GetSize();
  try {
    out.SetPointer(old);
    out.Write(text);
    for (const std::string* source : present) {
      platform::File in;
      OpenForReading(in, *source);
      WriteArchiveEntry(in, *source, out, false, -1, true, "");
    }
    out.Close();
  } catch (...) {
    // Cut back to where the entry began: an archive only ever grows by whole entries, and it is
    // never copied, however large it has grown. The cut goes through a fresh open, as a failed
    // close has closed the file already and what it wrote may be on the disk all the same.
    try {
      out.Close();
    } catch (...) {
    }
    try {
      TMFile cut;
      OpenForWriting(cut, archive);
      cut.SetPointer(old);
      cut.SetEof();
      cut.Close();
    } catch (...) {
    }
    throw;
  }
}

void TZTools::BufToFile(const std::string& buffer, const std::string& fileName) {
  TMFile file;
  OpenForWriting(file, fileName);
  file.SetPointer(0);
  file.SetEof();
  file.Write(buffer);
  file.Close();
}

void TZTools::BufToAppendFile(const std::string& buffer, const std::string& fileName) {
  TMFile file;
  OpenForWriting(file, fileName);
  file.SetPointer(file.GetSize());
  file.Write(buffer);
  file.Close();
}

void TZTools::BufToFileEx(const std::string& buffer, const std::string& fileName, const std::string& tempName,
                          bool append) {
  // The temporary file starts empty and, with append, gets a copy of the current content first,
  // so fileName stays in place and whole until the final move replaces it.
  // Taken for absent, a file the system could not look at would be replaced by buffer alone.
  const platform::Presence present = append ? PresenceOf(fileName) : platform::Presence::Absent;
  TPlikTymczasowy temp(tempName);
  if (present == platform::Presence::File) {
    platform::File current;
    OpenForReading(current, fileName);
    int64_t copied = 0;
    AppendFileBytes(current, fileName, temp.Plik(), copied);
  }
  temp.Plik().Write(buffer);
  temp.Publikuj([&](const std::string& name) { RenFile(name, fileName); });
}

void TZTools::CopyFileTo(const std::string& fileName, TMFile& out) {
  // Taken for absent, a file the system could not look at would lose its content.
  if (PresenceOf(fileName) != platform::Presence::File) return;
  platform::File current;
  OpenForReading(current, fileName);
  int64_t copied = 0;
  AppendFileBytes(current, fileName, out, copied);
}

void TZTools::RenFile(const std::string& oldName, const std::string& newName) {
  if (platform::RenameReplace(oldName, newName)) return;
  if (platform::FileExists(oldName) && platform::FileExists(newName))
    throw Exception("Błąd usunięcia pliku " + newName);
  throw Exception("Błąd zmiany nazwy pliku" + newName);
}

bool TZTools::IsFile(const std::string& path) {
  for (const platform::DirEntry& e : platform::FindEntries(path))
    if (e.plainFile) return true;
  return false;
}

void TZTools::SaveListToFile(const std::vector<std::string>* list, const std::string& fileName) {
  if (!list) return;
  try {
    platform::RemoveFile(fileName);
    TMFile file;
    OpenForWriting(file, fileName);
    // When the old file could not be removed, its tail must not survive behind the new lines.
    file.SetPointer(0);
    file.SetEof();
    for (const std::string& s : *list) file.WriteLine(s, "\r\n");
    file.Close();
  } catch (...) {
    // Best effort by contract: the caller is not told.
  }
}

void TZTools::ArchiveFileUpdateFileNames(const std::string& fileName) {
  try {
    const std::string dir = txt::DirectoryOf(fileName);
    const std::string name = fileName.substr(dir.size());
    const size_t dot = name.find('.');
    const std::string base = dot == std::string::npos ? std::string() : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? name : name.substr(dot + 1);

    std::vector<std::string> names;
    for (const platform::DirEntry& e : platform::FindEntries(dir + base + "_*." + ext))
      if (e.name != "." && e.name != "..") names.push_back(e.name);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      const std::string la = txt::Lower(a), lb = txt::Lower(b);
      return la != lb ? la < lb : a < b;
    });

    // Highest first, so no copy is moved onto one that has not moved yet.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      const size_t underscore = it->find('_');
      if (underscore == std::string::npos) continue;
      int number = 0;
      if (!txt::TryParseInt(it->substr(underscore + 1, 4), number)) continue;
      const std::string target = dir + txt::Format("%s_%04d.%s", base.c_str(), number + 1, ext.c_str());
      platform::RenameNoReplace(dir + *it, target);
    }
  } catch (...) {
    // Rotation is a courtesy; it never fails the caller.
  }
}

// ---- texts ----

const std::string& TZTools::plstring(std::string& value) {
  if (CodePageFrom < 0 || CodePageFrom >= kCodePages || CodePageTo < 0 || CodePageTo >= kCodePages)
    throw Exception("Nieprawidłowy numer strony kodowej: " + std::to_string(CodePageFrom) + " -> " +
                    std::to_string(CodePageTo));
  if (tableFrom_ != CodePageFrom || tableTo_ != CodePageTo) {
    for (int c = 0; c < 256; ++c) table_[c] = static_cast<unsigned char>(c);
    // From the last column to the first, so the first column holding a byte wins.
    for (int col = kLetters - 1; col >= 0; --col)
      table_[kPolishLetters[CodePageFrom][col]] = kPolishLetters[CodePageTo][col];
    tableFrom_ = CodePageFrom;
    tableTo_ = CodePageTo;
  }
  for (char& c : value) c = static_cast<char>(table_[static_cast<unsigned char>(c)]);
  return value;
}

std::string TZTools::Vat2Str(int rate) const { return rate == -1 ? std::string("zw") : std::to_string(rate); }

int TZTools::Str2Vat(const std::string& text) const {
  if (text == "zw") return -1;
  int value = 0;
  if (!txt::TryParseInt(text, value)) throw EConvertError("'" + text + "' nie jest poprawną liczbą całkowitą");
  return value;
}

std::string TZTools::CopyTill(const std::string& source, std::string& out, const std::string& stops,
                              int start) const {
  const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
  if (from >= source.size()) {
    out.clear();
  } else {
    const size_t stop = source.find_first_of(stops, from);
    out = source.substr(from, stop == std::string::npos ? std::string::npos : stop - from);
  }
  return out;
}

std::string TZTools::StrMax(const std::string& value, int max, bool dots) const {
  const size_t limit = max < 0 ? 0 : static_cast<size_t>(max);
  if (value.size() <= limit) return value;
  std::string result = value.substr(0, limit);
  if (dots && result.size() > 3) result.replace(result.size() - 3, 3, "...");
  return result;
}

std::string TZTools::StrSize(std::string& value, int size, char fill, e_just pad, e_just cut) const {
  const size_t n = size < 0 ? 0 : static_cast<size_t>(size);
  if (value.size() > n) {
    if (cut == just_left)
      value.resize(n);
    else
      value.erase(0, value.size() - n);
  } else if (value.size() < n) {
    if (pad == just_left)
      value.append(n - value.size(), fill);
    else
      value.insert(0, n - value.size(), fill);
  }
  return value;
}

int TZTools::Str2Int(const std::string& number, unsigned int decimals) const {
  long double scaled = TxfTools().FromString(number).Value();
  // Powers of ten up to 10^27 are exact, so each step rounds once; past the int range (or at 0)
  // more steps change nothing that matters.
  for (unsigned left = decimals; left > 0 && scaled != 0 && std::fabs(scaled) < 1e12L;) {
    const unsigned step = std::min(left, 27u);
    long double power = 1;
    for (unsigned i = 0; i < step; ++i) power *= 10;
    scaled *= power;
    left -= step;
  }
  const long double whole = TxfTools(scaled).Round(0);
  if (!(whole >= static_cast<long double>(std::numeric_limits<int>::min()) &&
        whole <= static_cast<long double>(std::numeric_limits<int>::max())))
    throw EConvertError("Liczba '" + number + "' jest poza zakresem");
  return static_cast<int>(whole);
}

void TZTools::KorygujCyfreKontrolnaEAN13(std::string& code) const {
  std::string digits;
  for (char c : code)
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.size() > 12) digits.resize(12);
  digits.append(12 - digits.size(), '0');
  int sum = 0;
  for (size_t i = 0; i < 12; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 1 : 3);
  digits.push_back(static_cast<char>('0' + (10 - sum % 10) % 10));
  code = digits;
}

// ---- digits and bytes ----

int TZTools::Bin2Hex(const unsigned char* in, char* out, int n) const {
  if (n <= 0 || !in || !out) return 0;
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < n; ++i) {
    out[2 * i] = kDigits[in[i] >> 4];
    out[2 * i + 1] = kDigits[in[i] & 0x0F];
  }
  return 2 * n;
}

unsigned char TZTools::Hex2BinDigit(const char* two) const {
  const unsigned high = HexValue(two[0]);
  return static_cast<unsigned char>(high * 16 + HexValue(two[1]));
}

void TZTools::Hex2Bin(const char* in, unsigned char* out, int n) const {
  if (n <= 0 || !in || !out) return;
  for (int i = 0; i < n; ++i) out[i] = Hex2BinDigit(in + 2 * i);
}

unsigned char TZTools::Dec2BinDigit(const char* two) const {
  const unsigned high = DecValue(two[0]);
  return static_cast<unsigned char>(high * 16 + DecValue(two[1]));
}

void TZTools::Dec2Bin(const char* in, unsigned char* out, int n) const { Hex2Bin(in, out, n); }

int TZTools::Bin2Dec(const unsigned char* in, char* out, int n) const {
  if (n <= 0 || !in || !out) return 0;
  for (int i = 0; i < n; ++i) {
    out[2 * i] = static_cast<char>('0' + (in[i] >> 4));
    out[2 * i + 1] = static_cast<char>('0' + (in[i] & 0x0F));
  }
  return 2 * n;
}

std::string TZTools::Bin2Hex(std::string_view bytes) const {
  std::string out(bytes.size() * 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    Bin2Hex(reinterpret_cast<const unsigned char*>(bytes.data() + i), out.data() + 2 * i, 1);
  return out;
}

std::string TZTools::Hex2Bin(std::string_view digits) const {
  CheckEvenDigits(digits);
  std::string out(digits.size() / 2, '\0');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(Hex2BinDigit(digits.data() + 2 * i));
  return out;
}

std::string TZTools::Dec2Bin(std::string_view digits) const { return Hex2Bin(digits); }

std::string TZTools::Bin2Dec(std::string_view bytes) const {
  std::string out(bytes.size() * 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i)
    Bin2Dec(reinterpret_cast<const unsigned char*>(bytes.data() + i), out.data() + 2 * i, 1);
  return out;
}

// ---- system ----

bool TZTools::Is_Win_NT() const { return platform::IsWindowsNT(); }

std::string TZTools::GetDirShortPath(const std::string& path) const {
  const std::string shortPath = platform::ShortPath(path);
  return shortPath.empty() ? "0" : shortPath;
}

std::string TZTools::WczytajSciezkeDoBinariow() const {
  std::string value = txt::Trim(platform::MachineRegistryText("SOFTWARE\\TERVIX\\SKXWin\\Instalacja", "Binaria"));
  if (!value.empty()) value = txt::WithBackslash(value);
  return value;
}

// ---- debug log ----

void TZTools::InitDebug(const std::string& fileName) {
  DebugFileName = fileName;
  try {
    BufToAppendFile("\r\n--- [KOMUNIKACJA Z DNIA: " + NowText(7) + "] ---\r\n", fileName);
    DebugOn = true;
  } catch (...) {
    // The log is optional: without it the work goes on unlogged.
  }
}

void TZTools::AppendToDebugFile(const std::string& text) { BufToAppendFile(text, DebugFileName); }

void TZTools::DebugIt(const std::string& a, const std::string& b) {
  if (!DebugOn) return;
  AppendToDebugFile(NowText(5) + " " + a + " " + b + "\r\n");
}

void TZTools::DebugItHex(const unsigned char* data, int length) {
  if (!DebugOn) return;
  if (!data || length < 0) length = 0;
  static const char kDigits[] = "0123456789ABCDEF";
  const std::string moment = NowText(5);
  std::string text;
  int offset = 0;
  do {
    const int count = std::min(16, length - offset);
    std::string hex, chars;
    for (int i = 0; i < count; ++i) {
      const unsigned char b = data[offset + i];
      hex += kDigits[b >> 4];
      hex += kDigits[b & 0x0F];
      hex += ' ';
      chars += b < 0x20 ? '.' : static_cast<char>(b);
    }
    hex.resize(48, ' ');
    chars.resize(16, ' ');
    text += (offset == 0 ? moment : std::string(12, ' ')) + "   " + hex + "  " + chars + "\r\n";
    offset += 16;
  } while (offset < length);
  AppendToDebugFile(text);
}
