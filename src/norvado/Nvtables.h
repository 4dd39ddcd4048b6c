// The driver's fixed tables: library type and properties, window captions, the parameter table
// and the captions of the choice parameters. They need no library object.
#pragma once

#include <string>

int NvTypBiblioteki();
std::string NvWlasciwoscBiblioteki(int id);
std::string NvOpisOkna(int window);
// Sets min and max to "" first; for a listed entry sets key, caption, default, min, max and flags
// and returns the type code; for any other pair returns 0 and leaves key, caption, default and
// flags as the caller preset them.
int NvParametr(int group, int index, std::string& key, std::string& caption, std::string& def,
               std::string& min, std::string& max, int& flags);
std::string NvTekstListyParametru(const std::string& key, int index);
