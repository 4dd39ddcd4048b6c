// General tools of the driver framework: writing, replacing and archiving files, the Polish
// letters of the registers' character sets, VAT texts, cutting and padding, digit texts, EAN-13
// check digits, a debug log with hex dumps and the host's installation directory.
//
// Texts are Windows-1250 byte strings; positions in texts count from 1. File failures throw
// Exception (Polish message naming the file), conversion failures EConvertError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TMFile;

class TZTools {
 public:
  enum e_just { just_right = 0, just_left = 1 };

  TZTools();

  // Rows plstring converts between (0 CP852, 1 Mazovia, 2 Windows-1250, ... 13); set directly.
  int32_t CodePageFrom = 2;
  int32_t CodePageTo = 2;
  bool DebugOn = false;
  std::string DebugFileName;

  // ---- files ----
  // Appends the whole source file to archive, after an optional dated header and extra line;
  // every line of the copy ends in "\r\n". A missing source does nothing at all.
  void ArchiveFile(const std::string& source, const std::string& archive, bool isExport, int kind, bool header,
                   const std::string& extra);
  // An import's entry of an archive: text, then what ArchiveFile appends with the import header
  // for each source in turn (a missing one gives nothing), added all at once: a failure cuts the
  // archive back to its old end. With nothing to add nothing happens. A source whose presence the
  // system cannot tell throws before the archive is touched.
  void ArchiveImportEx(const std::vector<std::string>& sources, const std::string& archive, const std::string& text);
  // The file holds exactly buffer afterwards.
  void BufToFile(const std::string& buffer, const std::string& fileName);
  // buffer appended as it is; nothing else is added.
  void BufToAppendFile(const std::string& buffer, const std::string& fileName);
  // Writes through tempName and then moves it onto fileName, so fileName is only ever seen whole.
  // With append, the new fileName is its old content followed by buffer.
  void BufToFileEx(const std::string& buffer, const std::string& fileName, const std::string& tempName,
                   bool append);
  // Writes the bytes of fileName at out's position: the old content of a file that is written
  // anew under a temporary name. A missing file gives nothing; one whose presence the system
  // cannot tell, or that cannot be read, throws.
  void CopyFileTo(const std::string& fileName, TMFile& out);
  // Moves oldName onto newName, replacing it in one step. A failure leaves both as they were and
  // throws "Błąd usunięcia pliku " + newName when newName is a file that could not be replaced,
  // otherwise "Błąd zmiany nazwy pliku" + newName.
  void RenFile(const std::string& oldName, const std::string& newName);
  // True when path (wildcards * and ? allowed in its name) names at least one plain file:
  // not a directory, and on Windows neither hidden nor system.
  bool IsFile(const std::string& path);
  // Writes each string as a line ending in "\r\n"; null does nothing. Never throws: a failure
  // leaves what it could do.
  void SaveListToFile(const std::vector<std::string>* list, const std::string& fileName);
  // Renames every base_NNNN.ext beside fileName (base.ext) to base_(NNNN+1).ext, highest first,
  // so that a new copy can take number 1. Never throws; a name that does not fit or a rename that
  // fails is skipped.
  void ArchiveFileUpdateFileNames(const std::string& fileName);

  // ---- texts ----
  // Converts value in place from row CodePageFrom to row CodePageTo and returns it (no copy: the
  // goods file goes through here whole). Throws Exception for a row outside 0..13.
  const std::string& plstring(std::string& value);
  // -1 is "zw" (exempt).
  std::string Vat2Str(int rate) const;
  // "zw" is -1; anything else must be a decimal integer (EConvertError otherwise).
  int Str2Vat(const std::string& text) const;
  // out := source from position start up to the first character of stops; also returned.
  std::string CopyTill(const std::string& source, std::string& out, const std::string& stops, int start) const;
  // value cut to max characters; with dots a cut text longer than 3 ends in "...".
  std::string StrMax(const std::string& value, int max, bool dots) const;
  // Cuts or pads value in place to size characters (a negative size counts as 0); returns a copy.
  std::string StrSize(std::string& value, int size, char fill, e_just pad, e_just cut) const;
  // The decimal text times 10^decimals, rounded half away from zero. EConvertError for a
  // non-number or a result outside the int range.
  int Str2Int(const std::string& number, unsigned int decimals) const;
  // Turns code in place into 13 digits: its digits, cut or right-padded with zeros to 12, then
  // the check digit.
  void KorygujCyfreKontrolnaEAN13(std::string& code) const;

  // ---- digits and bytes ----
  // Raw buffers of the caller: out must hold 2n characters (Bin2Hex, Bin2Dec) or n bytes; no NUL
  // is written; n <= 0 does nothing. A character that is no digit of the kind throws
  // EConvertError (whatever was converted before it is in out).
  int Bin2Hex(const unsigned char* in, char* out, int n) const;     // "0"-"9", "A"-"F"; returns 2n
  unsigned char Hex2BinDigit(const char* two) const;                 // also "a"-"f"
  void Hex2Bin(const char* in, unsigned char* out, int n) const;
  unsigned char Dec2BinDigit(const char* two) const;                 // packed decimal; "0".."?" per half
  void Dec2Bin(const char* in, unsigned char* out, int n) const;     // the same as Hex2Bin
  int Bin2Dec(const unsigned char* in, char* out, int n) const;     // "0" + each half; returns 2n
  // The same over whole texts; an odd number of digits throws EConvertError.
  std::string Bin2Hex(std::string_view bytes) const;
  std::string Hex2Bin(std::string_view digits) const;
  std::string Dec2Bin(std::string_view digits) const;
  std::string Bin2Dec(std::string_view bytes) const;

  // ---- system ----
  bool Is_Win_NT() const;                                   // false outside Windows
  std::string GetDirShortPath(const std::string& path) const;  // "0" on failure and outside Windows
  // The host's installation directory with a closing backslash, or "" (never throws).
  std::string WczytajSciezkeDoBinariow() const;

  // ---- debug log ----
  // Starts the log in fileName with a dated header; a failure is silent and leaves DebugOn.
  void InitDebug(const std::string& fileName);
  // When the log is on: the time, a and b on one line.
  void DebugIt(const std::string& a, const std::string& b);
  // When the log is on: a hex dump, 16 bytes a row.
  void DebugItHex(const unsigned char* data, int length);

 private:
  void AppendToDebugFile(const std::string& text);

  // The plstring lookup table, built for the pair of rows it was last asked for.
  int tableFrom_ = -1;
  int tableTo_ = -1;
  unsigned char table_[256] = {};
};
