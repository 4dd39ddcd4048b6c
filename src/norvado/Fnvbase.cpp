#include "norvado/Fnvbase.h"

#include "platform/Platform.h"

namespace {
constexpr int kVkMenu = 0x12;  // Alt

// Clears the busy flag on the way out when this call set it.
class BusyGuard {
 public:
  explicit BusyGuard(bool& busy) : busy_(busy), set_(!busy) { busy_ = true; }
  ~BusyGuard() {
    if (set_) busy_ = false;
  }
  BusyGuard(const BusyGuard&) = delete;
  BusyGuard& operator=(const BusyGuard&) = delete;

 private:
  bool& busy_;
  bool set_;
};

void HideGridEditor(ui::Control* c) {
  if (c && c->IsA("TMCustomGrid")) static_cast<ui::CustomGrid*>(c)->HideEditorNoMove();
}
}  // namespace

// ---- TFmNvBase ------------------------------------------------------------------------------------

TFmNvBase::TFmNvBase() : TFmNvBase("FmNvBase") {
  Caption = "FmNvBase";
  Width = 248;
  Height = 53;
  FontName = "Arial";
  FontHeight = -13;
  FontCharset = 238;
}

TFmNvBase::TFmNvBase(std::string name) : ui::Form(std::move(name)) { Inherit("TFmNvBase"); }

TFmNvBase* TFmNvBase::Enclosing() {
  ui::Form* f = ParentForm();
  return f && f != this && f->IsA("TFmNvBase") ? static_cast<TFmNvBase*>(f) : nullptr;
}

void TFmNvBase::LockNavigation() {
  if (TFmNvBase* f = Enclosing()) f->LockNavigation();
}

void TFmNvBase::UnlockNavigation() {
  if (TFmNvBase* f = Enclosing()) f->UnlockNavigation();
}

bool TFmNvBase::IsNavigationLocked() {
  TFmNvBase* f = Enclosing();
  return f ? f->IsNavigationLocked() : false;
}

void TFmNvBase::UpdateButtons() {
  if (TFmNvBase* f = Enclosing()) f->UpdateButtons();
}

void TFmNvBase::AcceptAll() {
  if (TFmNvBase* f = Enclosing()) return f->AcceptAll();
  BusyGuard guard(busy_);
  for (ui::Control* c : TabOrderList()) {
    if (!c->IsA("TWinControl")) continue;
    try {
      if (c->IsA("TMCustomGrid")) {
        // The grid's editor may hand its text over as it closes; that change must be seen.
        busy_ = false;
        try {
          static_cast<ui::CustomGrid*>(c)->HideEditorNoMove();
        } catch (...) {
          busy_ = true;
          throw;
        }
        busy_ = true;
        if (c->IsA("TMEditor")) {
          auto* editor = static_cast<ui::MEditor*>(c);
          if (editor->Enabled && !editor->ReadOnly) {
            std::string text;
            GetControlText(text, c, false);
            editor->SetText(text);
            AcceptControl(c);
          }
        }
      } else {
        AcceptControl(c);
      }
    } catch (...) {
      FocusControl(c);
      throw;
    }
  }
}

void TFmNvBase::ShowAll() {
  if (TFmNvBase* f = Enclosing()) return f->ShowAll();
  {
    BusyGuard guard(busy_);
    for (ui::Control* c : TabOrderList())
      if (c->IsA("TWinControl")) ShowControl(c);
  }
  UpdateButtons();
}

void TFmNvBase::GetControlText(std::string& text, ui::Control* control, bool display) {
  if (TFmNvBase* f = EmbeddedFormOf(control)) f->GetControlText(text, control, display);
}

void TFmNvBase::AcceptControl(ui::Control* control) {
  if (TFmNvBase* f = EmbeddedFormOf(control)) f->AcceptControl(control);
}

void TFmNvBase::EnterKey(ui::Control* control, bool& moveNext, bool ctrlEnter) {
  if (TFmNvBase* f = EmbeddedFormOf(control)) f->EnterKey(control, moveNext, ctrlEnter);
}

void TFmNvBase::ShowControl(ui::Control* control) {
  if (TFmNvBase* f = EmbeddedFormOf(control)) f->ShowControl(control);
}

std::vector<TFmNvBase*> TFmNvBase::DirectlyEmbedded() {
  std::vector<TFmNvBase*> forms;
  for (ui::Control* c : TabOrderList()) {
    if (c == this || !c->IsA("TFmNvBase")) continue;
    ui::Control* p = c->Parent();
    while (p && !p->IsA("TFmNvBase")) p = p->Parent();
    if (p == this) forms.push_back(static_cast<TFmNvBase*>(c));
  }
  return forms;
}

void TFmNvBase::SetupButtonBar(ui::StatusButtonBar& bar) {
  for (TFmNvBase* f : DirectlyEmbedded()) f->SetupButtonBar(bar);
}

bool TFmNvBase::ButtonBarClick(ui::StatusButton& button, bool a, bool b) {
  for (TFmNvBase* f : DirectlyEmbedded())
    if (f->ButtonBarClick(button, a, b)) return true;
  return false;
}

bool TFmNvBase::SetFocusedControl(ui::Control* control) {
  bool result = ui::Form::SetFocusedControl(control);
  UpdateButtons();
  return result;
}

void TFmNvBase::ActiveChanged() { UpdateButtons(); }

void TFmNvBase::CMDialogKey(ui::KeyEvent& ev) {
  if (ev.Has(ui::kAlt) || platform::KeyState(kVkMenu) < 0) return ui::Form::DialogKey(ev);
  switch (ev.key) {
    case ui::kKeyTab:
      if (ev.Has(ui::kCtrl)) {
        ev.result = 1;
        return;
      }
      [[fallthrough]];
    case ui::kKeyLeft:
    case ui::kKeyRight: {
      ui::Control* a = ActiveControl();
      if (a && a->IsA("TSKXMenu"))
        Broadcast(ev);
      else
        ui::Form::DialogKey(ev);
      return;
    }
    case ui::kKeyUp:
    case ui::kKeyDown:
      Broadcast(ev);
      return;
    default:
      if (ev.key >= ui::kKeyF2 && ev.key <= ui::kKeyF10) {
        Broadcast(ev);
        ev.result = 1;
        return;
      }
      ui::Form::DialogKey(ev);
  }
}

TFmNvBase* TFmNvBase::EmbeddedFormOf(ui::Control* control) {
  if (!control) return nullptr;
  TFmNvBase* outer = nullptr;
  for (ui::Control* p = control->Parent(); p; p = p->Parent()) {
    if (p == this) return outer;
    if (p->IsA("TFmNvBase")) outer = static_cast<TFmNvBase*>(p);
  }
  return nullptr;
}

ui::Control* TFmNvBase::ParentActiveControl() {
  ui::Form* f = ParentForm();
  return f ? f->ActiveControl() : ActiveControl();
}

void TFmNvBase::FocusControl(ui::Control* control) {
  if (!control) return;
  for (ui::Control* p = control->Parent(); p; p = p->Parent()) {
    if (!p->IsA("TTabSheet")) continue;
    auto* sheet = static_cast<ui::TabSheet*>(p);
    ui::PageControl* pages = sheet->GetPageControl();
    if (!sheet->TabVisible || !pages) return;
    pages->SetActivePage(sheet);
  }
  if (control->CanFocus())
    if (ui::Form* f = control->ParentForm()) f->SetFocusedControl(control);
}

void TFmNvBase::AcceptChanged(ui::Control& control, bool accept, bool setText, const std::string& text) {
  busy_ = true;
  try {
    if (setText) static_cast<ui::MEditor&>(control).SetText(text);
    if (accept) AcceptControl(&control);
  } catch (...) {
    try {
      ShowControl(&control);
      UpdateButtons();
      FocusControl(&control);
    } catch (...) {
    }
    busy_ = false;
    throw;
  }
  try {
    ShowControl(&control);
    UpdateButtons();
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
}

void TFmNvBase::MEditorAcceptText(ui::Control& sender, const std::string& text) {
  if (busy_ || !sender.IsA("TMEditor")) return;
  AcceptChanged(sender, true, true, text);
}

void TFmNvBase::MEditorGetEditText(ui::Control& sender, std::string& text) {
  if (sender.IsA("TMEditor")) GetControlText(text, &sender, false);
}

void TFmNvBase::MEditorGetText(ui::Control& sender, std::string& text) {
  if (sender.IsA("TMEditor")) GetControlText(text, &sender, true);
}

void TFmNvBase::ZmianaKontrolki(ui::Control* control) {
  if (busy_ || !control || !control->IsA("TWinControl")) return;
  busy_ = true;
  if (control->IsA("TEdit") && control != ParentActiveControl() && control->Enabled) {
    auto* edit = static_cast<ui::Edit*>(control);
    if (edit->SelLength > 0 || edit->SelStart > 0) {
      edit->SelStart = 0;
      edit->SelLength = 0;
    }
  }
  AcceptChanged(*control, !control->IsA("TMCustomGrid"), false, {});
}

// ---- TFmNvDlgBase ---------------------------------------------------------------------------------

TFmNvDlgBase::TFmNvDlgBase() : TFmNvDlgBase("FmNvDlgBase") {
  Caption = "FmNvDlgBase";
  Width = 283;
  Height = 139;
  FontName = "Arial";
  FontHeight = -13;
  FontCharset = 238;
  StatBar->SetBounds(0, Height - 22, Width, 22);
}

TFmNvDlgBase::TFmNvDlgBase(std::string name) : TFmNvBase(std::move(name)) { Zbuduj(); }

void TFmNvDlgBase::Zbuduj() {
  StatBar = &Add<ui::StatusButtonBar>("StatBar");
  StatBar->HelpShortCut = ui::kKeyF1;
  StatBar->OnButtonClick = [this](ui::StatusButtonBar& bar, ui::StatusButton& button, bool& handled) {
    StatBarButtonClick(bar, button, handled);
  };
  struct {
    const char* name;
    const char* text;
    int shortCut;
  } const buttons[] = {
      {"PrevCtrl", "Poprz. pole", ui::kKeyUp},
      {"NextCtrl", "Nast. pole", ui::kKeyDown},
      {"Enter", "Zatw. pole", ui::kKeyReturn},
      {"CtrlEnter", "Zatw. pole", ui::kCtrl | ui::kKeyReturn},
  };
  for (const auto& b : buttons) StatBar->AddButton(b.name, b.text, b.shortCut).SetVisible(false);
}

void TFmNvDlgBase::UpdateButtons() {
  StatBar->BeginUpdate();
  try {
    for (const char* name : {"PrevCtrl", "NextCtrl", "Enter", "CtrlEnter"}) {
      if (ui::StatusButton* b = StatBar->FindButton(name)) {
        b->SetEnabled(true);
        b->SetVisible(false);
      }
    }
    SetupButtonBar(*StatBar);
  } catch (...) {
    StatBar->EndUpdate();
    throw;
  }
  StatBar->EndUpdate();
}

void TFmNvDlgBase::StatBarButtonClick(ui::StatusButtonBar&, ui::StatusButton& button, bool& handled) {
  handled = false;
  bool mayMove = true, mayEnter = true, a = true, b = true;
  if (IsNavigationLocked()) return;
  bool prev = button.IsTheSameName("PrevCtrl"), next = button.IsTheSameName("NextCtrl");
  ui::Control* active = ActiveControl();
  if (active) {
    // An open list or calendar, a grid editing on its own and the host's menu keep the keys.
    if ((active->IsA("TCustomComboBox") && static_cast<ui::ComboBox*>(active)->DroppedDown()) ||
        (active->IsA("TDateTimePicker") && static_cast<ui::DateTimePicker*>(active)->DroppedDown()) ||
        (active->IsA("TMCustomGrid") && static_cast<ui::CustomGrid*>(active)->GetExtendedEdition()) ||
        active->IsA("TSKXMenu")) {
      mayMove = mayEnter = a = b = false;
    } else if (active->IsA("TMCustomGrid")) {
      // The arrows move inside a grid and leave it only at its edges.
      auto* grid = static_cast<ui::CustomGrid*>(active);
      mayMove = grid->RowCount == 0 || (grid->Row == 0 && prev) || (grid->Row == grid->RowCount - 1 && next);
    }
  }
  if (prev || next) {
    if (!mayMove) return;
    HideGridEditor(active);
    SelectNext(active, next, true);
    handled = true;
  } else if (button.IsTheSameName("Enter") || button.IsTheSameName("CtrlEnter")) {
    if (!mayEnter) return;
    handled = true;
    bool ctrlEnter = button.IsTheSameName("CtrlEnter");
    bool moveNext = !ctrlEnter;
    EnterKey(active, moveNext, ctrlEnter);
    if (moveNext) {
      ui::Control* now = ActiveControl();
      HideGridEditor(now);
      SelectNext(now, true, true);
    }
  } else {
    handled = ButtonBarClick(button, a, b);
  }
}
