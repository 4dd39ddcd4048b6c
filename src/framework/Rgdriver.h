// What the driver linked into the library supplies to the framework: its fixed tables and its
// library object. The framework calls only these.
#pragma once

#include <string>

class TRGLibrary;

int DrvTypBiblioteki();
std::string DrvWlasciwoscBiblioteki(int id);
std::string DrvOpisOkna(int window);
int DrvParametr(int group, int index, std::string& key, std::string& caption, std::string& def, std::string& min,
                std::string& max, int& flags);
std::string DrvTekstListyParametru(const std::string& key, int index);
TRGLibrary* DrvRejestrujBiblioteke(int hostContext);
