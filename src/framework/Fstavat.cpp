#include "framework/Fstavat.h"

#include <climits>
#include <memory>

#include "framework/Rglib.h"
#include "framework/Rgparwsp.h"
#include "runtime/Decimal.h"
#include "runtime/Exceptions.h"
#include "runtime/Text.h"

namespace {
constexpr int kPierwszyWiersz = 16;  // top of the first list
constexpr int kOdstep = 20;          // between two rows
}  // namespace

TFrmStawkiNaKasie::TFrmStawkiNaKasie() : ui::Form("FrmStawkiNaKasie") {
  Caption = "Stawki VAT na kasie";
  BorderStyle = DialogBorder;
  SystemMenu = true;
  Width = 248;
  Height = 229;
  FontName = "Arial";
  FontCharset = 238;

  GroupBox1 = &Add<ui::GroupBox>("GroupBox1");
  GroupBox1->SetBounds(8, 0, 145, 225);
  for (int i = 0; i < kWiersze; ++i) {
    std::string n = txt::IntToStr(i + 1);
    int top = kPierwszyWiersz + i * kOdstep;
    ui::Label& label = GroupBox1->Add<ui::Label>("Label" + n, n + ":");
    label.SetBounds(7, top + 3, 22, 14);
    label.Align = ui::Label::RightJustify;
    ui::ComboBox& list = GroupBox1->Add<ui::ComboBox>("ComboBox" + n, ui::ComboBox::DropDownList);
    list.SetBounds(32, top, 105, 21);
    EtykietyStawek.push_back(&label);
    PolaStawek.push_back(&list);
  }
  // The special row lies over the last row. Its list shows a fixed text, so it is one with a
  // text of its own, and it is never enabled.
  int top = kPierwszyWiersz + (kWiersze - 1) * kOdstep;
  LabelSpec = &GroupBox1->Add<ui::Label>("LabelSpec", "11:");
  LabelSpec->SetBounds(7, top + 3, 22, 14);
  LabelSpec->Align = ui::Label::RightJustify;
  LabelSpec->Visible = false;
  CBSpec = &GroupBox1->Add<ui::ComboBox>("CBSpec", ui::ComboBox::DropDown);
  CBSpec->SetBounds(32, top, 105, 21);
  CBSpec->Visible = false;

  btn_ok = &Add<ui::BitBtn>("btn_ok", "OK", ui::mrOk, ui::BitBtn::OkGlyph);
  btn_ok->SetBounds(160, 152, 81, 33);
  btn_cancel = &Add<ui::BitBtn>("btn_cancel", "Anuluj", ui::mrCancel, ui::BitBtn::CancelGlyph);
  btn_cancel->SetBounds(160, 192, 81, 33);
  btn_cancel->Cancel = true;
}

std::string TFrmStawkiNaKasie::StawkaNaTekst(int stawka) {
  if (stawka < TRGStawkiKolejne::kZwolniona) return "<pusta>";
  if (stawka == TRGStawkiKolejne::kZwolniona) return "zw";
  return txt::IntToStr(stawka > 100 ? 100 : stawka);
}

int TFrmStawkiNaKasie::TekstNaStawke(const std::string& tekst) {
  std::string t = txt::Trim(tekst);
  if (txt::Lower(t) == "zw") return TRGStawkiKolejne::kZwolniona;
  try {
    long double v = TxfTools().FromString(t).Round(0);
    // A number no slot can hold is no rate either.
    if (v < INT_MIN || v > INT_MAX) return TRGStawkiKolejne::kPusta;
    return static_cast<int>(v);
  } catch (const EConvertError&) {
    return TRGStawkiKolejne::kPusta;
  }
}

void TFrmStawkiNaKasie::WypelnijStawki(const TQelSetOfIntegers& stawki) {
  for (ui::ComboBox* list : PolaStawek) {
    list->ClearItems();
    list->AddItem("<pusta>", TRGStawkiKolejne::kPusta);
    // Each item keeps its own rate: the text of a rate above 100 does not tell which one it is.
    for (int v : stawki.GetValues()) list->AddItem(StawkaNaTekst(v), v);
    list->SetItemIndex(0);
  }
}

void TFrmStawkiNaKasie::WczytajStawki(const TRGStawkiKolejne& kolejnosc, bool edycja) {
  for (int i = 0; i < kWiersze; ++i) {
    ui::ComboBox* list = PolaStawek[static_cast<size_t>(i)];
    int stawka = kolejnosc.Get(i);
    int wybor = 0;
    for (int k = 0; k < list->ItemCount(); ++k) {
      if (list->ItemData(k) == stawka) {
        wybor = k;
        break;
      }
    }
    list->SetItemIndex(wybor);
    list->Enabled = edycja;
  }
  btn_ok->Enabled = edycja;
}

void TFrmStawkiNaKasie::PokazPozycje(int n) {
  for (int i = 0; i < kWiersze; ++i) {
    EtykietyStawek[static_cast<size_t>(i)]->Visible = i < n;
    PolaStawek[static_cast<size_t>(i)]->Visible = i < n;
  }
}

void TFrmStawkiNaKasie::UstawEtykiety(const std::string& poczatek) {
  // Without a start text the rows are numbered from 1.
  int n = 1;
  bool liczba = poczatek.empty() || (txt::TryParseInt(poczatek, n) && n >= 0);
  unsigned char c = poczatek.empty() ? 0 : static_cast<unsigned char>(poczatek[0]);
  for (int i = 0; i < kWiersze; ++i) {
    std::string etykieta = liczba ? txt::IntToStr(static_cast<long long>(n) + i)
                                  : std::string(1, static_cast<char>(static_cast<unsigned char>(c + i)));
    EtykietyStawek[static_cast<size_t>(i)]->Caption = etykieta + ":";
  }
}

void TFrmStawkiNaKasie::ZapiszStawki(TRGStawkiKolejne& kolejnosc) const {
  for (int i = 0; i < kWiersze; ++i) {
    const ui::ComboBox* list = PolaStawek[static_cast<size_t>(i)];
    int k = list->ItemIndex();
    kolejnosc.Set(i, k > 0 && k < list->ItemCount() ? list->ItemData(k) : TRGStawkiKolejne::kPusta);
  }
}

void TFrmStawkiNaKasie::UstawStawkeSpecjalna(const std::string& etykieta, int stawka) {
  SpecjalnaEtykieta = etykieta;
  SpecjalnaStawka = stawka;
}

void TFrmStawkiNaKasie::PokazStawkeSpecjalna(bool pokaz) {
  if (pokaz == SpecjalnaWidoczna) return;
  SpecjalnaWidoczna = pokaz;
  if (pokaz) {
    CBSpec->SetText(StawkaNaTekst(SpecjalnaStawka));
    CBSpec->Enabled = false;
    LabelSpec->Caption = SpecjalnaEtykieta;
  }
  CBSpec->Visible = pokaz;
  LabelSpec->Visible = pokaz;
}

void TRGActionBase::PokazOknoKolejnosciStawek(const std::string& labelStart, bool editable,
                                              const std::string& specialCaption) {
  auto form = std::make_unique<TFrmStawkiNaKasie>();
  form->WypelnijStawki(ZbiorStawek());
  form->WczytajStawki(KolejnoscStawek(), editable);
  form->PokazPozycje(LiczbaStawekVat());
  form->UstawEtykiety(labelStart);
  if (!specialCaption.empty()) {
    form->UstawStawkeSpecjalna(specialCaption, TRGStawkiKolejne::kZwolniona);
    form->PokazStawkeSpecjalna(true);
  }
  if (form->ShowModal() != ui::mrOk || !editable) return;
  // A store the host refuses leaves the order as the host still has it.
  TRGStawkiKolejne& kolejnosc = KolejnoscStawek();
  TRGStawkiKolejne przed = kolejnosc;
  form->ZapiszStawki(kolejnosc);
  try {
    ZapiszKolejnoscStawek();
  } catch (...) {
    kolejnosc = przed;
    throw;
  }
}
