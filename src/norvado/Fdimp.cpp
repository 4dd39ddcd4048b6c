#include "norvado/Fdimp.h"

#include <memory>

#include "buffers/Rgexpbuf.h"
#include "norvado/Nvaction.h"
#include "runtime/DateTime.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

TFDtImp::TFDtImp() : TFmNvDlgBase("FDtImp") {
  Caption = "Data i czas ostatniego importu";
  SystemMenu = false;
  BorderStyle = SingleBorder;
  Width = 266;
  Height = 58;
  FontName = "MS Sans Serif";
  FontHeight = -11;
  FontCharset = 238;

  DTPData = &Add<ui::DateTimePicker>("DTPData", ui::DateTimePicker::Date);
  DTPData->SetBounds(8, 8, 161, 21);
  DTPData->TabOrder = 0;
  DTPCzas = &Add<ui::DateTimePicker>("DTPCzas", ui::DateTimePicker::Time);
  DTPCzas->SetBounds(176, 8, 82, 21);
  DTPCzas->TabOrder = 2;
  StatBar->SetBounds(0, 37, 266, 21);
  StatBar->TabOrder = 1;

  // The hidden navigation buttons of this dialog: Enter is found before CtrlEnter, so Enter
  // accepts a field and moves on, and Ctrl+Enter is not bound.
  StatBar->FindButton("PrevCtrl")->Text = "PrevCtrl";
  StatBar->FindButton("NextCtrl")->Text = "NextCtrl";
  StatBar->FindButton("CtrlEnter")->ShortCut = ui::kKeyReturn;
  StatBar->AddButton("Zapisz", "Zapisz", ui::kKeyF2).OnClick = [this](ui::StatusButtonBar& bar, ui::StatusButton& b) {
    StatBarButtonsZapiszClick(bar, b);
  };
  StatBar->AddButton("Wyjscie", "Wyjście", ui::kKeyEscape).OnClick =
      [this](ui::StatusButtonBar& bar, ui::StatusButton& b) { MStatusButtonBar1ButtonsWyjscieClick(bar, b); };
}

void TFDtImp::FormShow() {
  DTPData->Value = Data;
  DTPCzas->Value = Czas;
}

void TFDtImp::StatBarButtonsZapiszClick(ui::StatusButtonBar&, ui::StatusButton&) {
  Data = DTPData->Value;
  Czas = DTPCzas->Value;
  ModalResult = ui::mrOk;
}

void TFDtImp::MStatusButtonBar1ButtonsWyjscieClick(ui::StatusButtonBar&, ui::StatusButton&) {
  ModalResult = ui::mrCancel;
}

bool FormaDatyImportu(const std::string& text) {
  if (text.size() != 13 || text[8] != ' ') return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 8 && (text[i] < '0' || text[i] > '9')) return false;
  return true;
}

namespace {
// The pieces of "yyyymmdd hhnn" as CzytajTekstDatyImportu reads them; false when the text is not
// of that form or no moment.
bool CzytajChwile(const std::string& text, double& data, double& czas) {
  if (!FormaDatyImportu(text)) return false;
  try {
    CzytajTekstDatyImportu(text, data, czas);
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}
}  // namespace

std::string TekstDatyImportu(double data, double czas) {
  TdtParts d = TdtTools(data).Decode();
  TdtParts t = TdtTools(czas).Decode();
  return txt::Format("%04d%02d%02d %02d%02d", d.year, d.month, d.day, t.hour, t.minute);
}

void CzytajTekstDatyImportu(const std::string& text, double& data, double& czas) {
  TdtParts d, t;
  d.year = rgexp::StrToInt(txt::Columns(text, 1, 4));
  d.month = rgexp::StrToInt(txt::Columns(text, 5, 2));
  d.day = rgexp::StrToInt(txt::Columns(text, 7, 2));
  t.hour = rgexp::StrToInt(txt::Columns(text, 10, 2));
  t.minute = rgexp::StrToInt(txt::Columns(text, 12, 2));
  t.year = 1899;
  t.month = 12;
  t.day = 30;
  TdtTools dd, tt;
  if (!TdtTools::Encode(d, dd)) throw EConvertError("'" + text + "' nie zawiera poprawnej daty");
  if (!TdtTools::Encode(t, tt)) throw EConvertError("'" + text + "' nie zawiera poprawnego czasu");
  data = dd.Value();
  czas = tt.Value();
}

bool PoprawnyTekstDatyImportu(const std::string& text) {
  double data = 0, czas = 0;
  return CzytajChwile(text, data, czas);
}

std::string ZlaDataImportu(const std::string& where, const std::string& text) {
  return "Nieprawidłowa data ostatniego importu " + where + ": \"" + text + "\"";
}

void RGNorvadoAction::UstawDateImportu() {
  double data = 0, czas = 0;
  const std::string stored = CzytajWlasnyParametr("NorvadoSMDataImportu");
  bool odczytana = CzytajChwile(stored, data, czas);
  if (!odczytana) {
    // Without a stored value the next import asks from the date file's moment, which the window
    // shows. A stored text that is no moment stops the import, which sends the user here to mend
    // it: the date file tells how far the imports went; the start, stored as it stands, would
    // bring the whole journal again.
    std::string zPliku;
    odczytana = !KatalogKasy.empty() && CzytajPlikDaty(zPliku) && CzytajChwile(zPliku, data, czas);
    if (!odczytana && !stored.empty()) {
      const std::string where = "w parametrze " + TRGLibrary::NazwaWlasnegoParametru("NorvadoSMDataImportu");
      DodajKomunikat(rlOstrzezenie, ZlaDataImportu(where, stored) + ". Należy ustawić właściwą datę.");
    }
  }
  if (!odczytana) {
    TdtTools poczatek;
    TdtTools::Encode({1980, 1, 1, 0, 0, 0, 0}, poczatek);
    data = poczatek.Value();
    czas = 0;
  }
  auto form = std::make_unique<TFDtImp>();
  form->Data = data;
  form->Czas = czas;
  if (form->ShowModal() != ui::mrOk) return;
  ZapiszWlasnyParametr("NorvadoSMDataImportu", TekstDatyImportu(form->Data, form->Czas));
}
