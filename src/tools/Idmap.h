// Stable small ids for a set of numeric keys, kept in a map of "key=id" lines that the caller
// stores between runs. A key seen before keeps its id, a key that has gone frees its id, and a
// new key takes the lowest free id or, with none free, the one above the highest id the map had.
#pragma once

#include <string>
#include <vector>

class IdMap {
 public:
  IdMap();
  ~IdMap();

  // Brings map up to date with the keys (one per line; a key given twice counts once). Keys are
  // matched as texts ("010" is not "10") and ordered as integers; new keys are numbered in key
  // order, and the map comes back ordered by id. A key or id that is not an integer, a line
  // without "=", a negative id, or no id left in the int range throw EConvertError or Exception
  // and leave map as it was.
  void Aktualizuj(std::vector<std::string>& map, const std::string& keys);

  // Orderings of lines read as integers, -1, 0 or 1 (EConvertError for a text that is none):
  static int PorownajLiczby(const std::string& a, const std::string& b);    // the whole lines
  static int PorownajKlucze(const std::string& a, const std::string& b);    // the text before the first "="
  static int PorownajWartosci(const std::string& a, const std::string& b);  // the text after it

 private:
  std::vector<std::string> klucze_;  // the key set of the last update: byte order, each key once
};
