// Showing a form modally. A runner plays the part of the user: the Win32 view (the default of the
// Windows build) shows real windows owned by the host's window; the headless runner (the default
// of the native build) plays a script of user actions and, when it has none left, closes the form
// as the user's Cancel, so nothing ever waits for a user that is not there.
//
// While a form runs, a failure inside one of its handlers is shown to the user in a message box
// and the form stays open, as a form library does; it never unwinds through the runner.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ui/Forms.h"

namespace ui {

class DialogRunner {
 public:
  virtual ~DialogRunner() = default;
  // Shows the form until it has a modal result, and returns it (mrCancel when it was closed).
  virtual int RunModal(Form& form) = 0;
};

// Through the installed runner, else the default runner of this build.
int RunModal(Form& form);
// The default runner of this build, whatever is installed.
int RunDefault(Form& form);
// Installs a runner (tests); nullptr restores the default. Returns the previous one.
DialogRunner* SetDialogRunner(DialogRunner* runner);

// Installs a runner for the life of this object.
class ScopedDialogRunner {
 public:
  explicit ScopedDialogRunner(DialogRunner& runner) : previous_(SetDialogRunner(&runner)) {}
  ~ScopedDialogRunner() { SetDialogRunner(previous_); }
  ScopedDialogRunner(const ScopedDialogRunner&) = delete;
  ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

 private:
  DialogRunner* previous_;
};

// Plays what a user does, in order, while a form is open. Each action acts only as a user can:
// on a control that is showing and enabled, with an item that is there; any other action is
// refused and listed. Actions left when the form closes wait for the next form.
class HeadlessRunner : public DialogRunner {
 public:
  HeadlessRunner& Key(int key, int shift = 0);
  HeadlessRunner& Focus(const std::string& control);  // clicks into the control
  HeadlessRunner& Select(const std::string& comboBox, int index);
  HeadlessRunner& SelectText(const std::string& comboBox, const std::string& text);
  HeadlessRunner& Type(const std::string& control, const std::string& text);  // an edit, a list with free text
  HeadlessRunner& SetDate(const std::string& picker, double value);
  HeadlessRunner& Click(const std::string& button);
  HeadlessRunner& ClickBarButton(const std::string& bar, const std::string& button);
  HeadlessRunner& SelectPage(const std::string& pageControl, const std::string& page);
  HeadlessRunner& Close();  // the close box
  // A look at the open form between two actions.
  HeadlessRunner& Inspect(std::function<void(Form&)> look);

  int RunModal(Form& form) override;

  const std::vector<std::string>& Refused() const { return refused_; }
  const std::vector<std::string>& Errors() const { return errors_; }  // failures shown to the user
  int Runs() const { return runs_; }
  size_t Pending() const { return steps_.size(); }

 private:
  struct Step {
    std::string what;
    std::function<bool(Form&)> act;  // false: refused
  };
  HeadlessRunner& Then(std::string what, std::function<bool(Form&)> act);
  std::deque<Step> steps_;
  std::vector<std::string> refused_, errors_;
  int runs_ = 0;
};

// Inside a catch block: shows the failure being handled to the user in a message box captioned
// with the form's caption, and returns its text.
std::string ReportFailure(const Form& form);

}  // namespace ui
