// The bases of the driver's own windows. TFmNvBase gives every control of a form the same life:
// shown (filled from data), its text produced, accepted (validated and taken into data), and a
// reaction to Enter; the calls reach the form that owns the control, also in forms embedded in
// other forms. It also hands the dialog keys (arrows, Tab, F2 to F10) to the children, so that a
// button bar and the host's menu control see them. TFmNvDlgBase adds the button bar StatBar with
// four hidden navigation buttons: Up and Down move between fields, Enter accepts a field.
#pragma once

#include <string>

#include "ui/Forms.h"

class TFmNvBase : public ui::Form {
 public:
  TFmNvBase();

  virtual void LockNavigation();
  virtual void UnlockNavigation();
  virtual bool IsNavigationLocked();
  virtual void UpdateButtons();
  virtual void AcceptAll();
  virtual void ShowAll();
  virtual void GetControlText(std::string& text, ui::Control* control, bool display);
  virtual void AcceptControl(ui::Control* control);
  virtual void EnterKey(ui::Control* control, bool& moveNext, bool ctrlEnter);
  virtual void ShowControl(ui::Control* control);
  virtual void SetupButtonBar(ui::StatusButtonBar& bar);
  virtual bool ButtonBarClick(ui::StatusButton& button, bool a, bool b);

  bool SetFocusedControl(ui::Control* control) override;
  void ActiveChanged() override;
  void DialogKey(ui::KeyEvent& ev) override { CMDialogKey(ev); }
  void CMDialogKey(ui::KeyEvent& ev);

  // The outermost TFmNvBase among the control's parents below this form; none for a control
  // outside it.
  TFmNvBase* EmbeddedFormOf(ui::Control* control);
  ui::Control* ParentActiveControl();
  // Brings the control's tab sheets to the front and focuses it; a hidden tab stops it.
  void FocusControl(ui::Control* control);

  void MEditorAcceptText(ui::Control& sender, const std::string& text);
  void MEditorGetEditText(ui::Control& sender, std::string& text);
  void MEditorGetText(ui::Control& sender, std::string& text);
  // For change events of any control.
  void ZmianaKontrolki(ui::Control* control);

  bool Busy() const { return busy_; }

 protected:
  explicit TFmNvBase(std::string name);
  // The form this one is embedded in, when that is a TFmNvBase.
  TFmNvBase* Enclosing();
  // The TFmNvBase forms embedded directly in this one, in tab order.
  std::vector<TFmNvBase*> DirectlyEmbedded();

 private:
  // Shows and re-accepts a field after a change of the user's; on a failure the user is put back
  // on it.
  void AcceptChanged(ui::Control& control, bool accept, bool setText, const std::string& text);

  bool busy_ = false;  // a control is being accepted or shown: its change events are ignored
};

class TFmNvDlgBase : public TFmNvBase {
 public:
  TFmNvDlgBase();

  void LockNavigation() override { ++locks_; }
  void UnlockNavigation() override { --locks_; }
  bool IsNavigationLocked() override { return locks_ > 0; }
  void UpdateButtons() override;

  void StatBarButtonClick(ui::StatusButtonBar& sender, ui::StatusButton& button, bool& handled);

  ui::StatusButtonBar* StatBar;

 protected:
  explicit TFmNvDlgBase(std::string name);

 private:
  void Zbuduj();
  int locks_ = 0;
};
