// The dialog "Stawki VAT na kasie": one row per VAT slot of the register, each a list of the
// host's rates, the exempt rate and the empty slot.
#pragma once

#include <string>
#include <vector>

#include "runtime/IntSet.h"
#include "ui/Forms.h"

class TRGStawkiKolejne;

class TFrmStawkiNaKasie : public ui::Form {
 public:
  static constexpr int kWiersze = 10;

  TFrmStawkiNaKasie();

  // "<pusta>" for an empty slot, "zw" for the exempt rate, else the number (above 100: "100").
  static std::string StawkaNaTekst(int stawka);
  // "zw" (any case) gives -1, a number its rounded value, anything else -999.
  static int TekstNaStawke(const std::string& tekst);

  // Every list: "<pusta>" and then the host's rates in the set's order; item 0 selected.
  void WypelnijStawki(const TQelSetOfIntegers& stawki);
  // Each row selects the item of the order's rate, "<pusta>" when the list lacks it. The lists
  // and OK are enabled exactly when the order may be edited.
  void WczytajStawki(const TRGStawkiKolejne& kolejnosc, bool edycja);
  void PokazPozycje(int n);
  // "A" gives "A:" to "J:", a number n gives "n:" onwards.
  void UstawEtykiety(const std::string& poczatek);
  // Each row's chosen rate into the order; "<pusta>" or no choice empties the slot.
  void ZapiszStawki(TRGStawkiKolejne& kolejnosc) const;
  void UstawStawkeSpecjalna(const std::string& etykieta, int stawka);
  void PokazStawkeSpecjalna(bool pokaz);

  ui::GroupBox* GroupBox1;
  ui::Label* LabelSpec;
  ui::ComboBox* CBSpec;
  ui::BitBtn* btn_ok;
  ui::BitBtn* btn_cancel;
  std::vector<ui::ComboBox*> PolaStawek;   // ComboBox1 .. ComboBox10
  std::vector<ui::Label*> EtykietyStawek;  // Label1 .. Label10

  bool SpecjalnaWidoczna = false;
  std::string SpecjalnaEtykieta;
  int SpecjalnaStawka = -1;
};
