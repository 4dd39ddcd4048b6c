// The dialog "Data i czas ostatniego importu": the date and time from which the next sales import
// asks the register for its sales.
#pragma once

#include "norvado/Fnvbase.h"

class TFDtImp : public TFmNvDlgBase {
 public:
  TFDtImp();

  void FormShow();
  void StatBarButtonsZapiszClick(ui::StatusButtonBar& sender, ui::StatusButton& button);
  void MStatusButtonBar1ButtonsWyjscieClick(ui::StatusButtonBar& sender, ui::StatusButton& button);

  void DoShow() override { FormShow(); }

  ui::DateTimePicker* DTPData;
  ui::DateTimePicker* DTPCzas;

  double Data = 0;  // the day counts
  double Czas = 0;  // the time of day counts
};

// "yyyymmdd hhnn" of the date's day and the time's hour and minute.
std::string TekstDatyImportu(double data, double czas);
// Reads "yyyymmdd hhnn" into a day and a time of day; a piece that is no number, or no real day
// or time, throws EConvertError.
void CzytajTekstDatyImportu(const std::string& text, double& data, double& czas);
// Whether text is "yyyymmdd hhnn" to the letter, 8 digits, a blank and 4 digits: read by columns, a
// text a digit short would still give a moment.
bool FormaDatyImportu(const std::string& text);
// Whether text is "yyyymmdd hhnn" of a real moment, to the letter.
bool PoprawnyTekstDatyImportu(const std::string& text);
// What is said of a stored date of the last import that is no moment: where it is stored
// ("w pliku ...") and the text itself.
std::string ZlaDataImportu(const std::string& where, const std::string& text);
