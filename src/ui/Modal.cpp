#include "ui/Modal.h"

#include <exception>

#include "platform/Platform.h"

namespace ui {

namespace {
// The test seam: a runner installed by a test, else the default of the build.
DialogRunner* g_runner = nullptr;

constexpr unsigned kMbIconError = 0x10;

template <class T>
T* Find(Form& form, const std::string& name, const char* className) {
  Control* c = form.Find(name);
  return c && c->IsA(className) ? static_cast<T*>(c) : nullptr;
}
}  // namespace

int RunModal(Form& form) { return g_runner ? g_runner->RunModal(form) : RunDefault(form); }

DialogRunner* SetDialogRunner(DialogRunner* runner) {
  DialogRunner* previous = g_runner;
  g_runner = runner;
  return previous;
}

std::string ReportFailure(const Form& form) {
  std::string text;
  try {
    throw;
  } catch (const std::exception& e) {
    text = e.what();
  } catch (...) {
    text = "Nierozpoznawalny błąd";
  }
  platform::ShowMessageBox(text, form.Caption, kMbIconError);
  return text;
}

HeadlessRunner& HeadlessRunner::Then(std::string what, std::function<bool(Form&)> act) {
  steps_.push_back({std::move(what), std::move(act)});
  return *this;
}

HeadlessRunner& HeadlessRunner::Key(int key, int shift) {
  return Then("Key " + std::to_string(key | shift), [key, shift](Form& f) {
    KeyEvent ev{key, shift, 0};
    f.KeyDown(ev);
    return true;
  });
}

HeadlessRunner& HeadlessRunner::Focus(const std::string& control) {
  return Then("Focus " + control, [control](Form& f) {
    Control* c = f.Find(control);
    return c && f.SetFocusedControl(c);
  });
}

HeadlessRunner& HeadlessRunner::Select(const std::string& comboBox, int index) {
  return Then("Select " + comboBox + " " + std::to_string(index), [comboBox, index](Form& f) {
    ComboBox* c = Find<ComboBox>(f, comboBox, "TCustomComboBox");
    return c && f.SetFocusedControl(c) && c->UserSelect(index);
  });
}

HeadlessRunner& HeadlessRunner::SelectText(const std::string& comboBox, const std::string& text) {
  return Then("SelectText " + comboBox + " " + text, [comboBox, text](Form& f) {
    ComboBox* c = Find<ComboBox>(f, comboBox, "TCustomComboBox");
    return c && f.SetFocusedControl(c) && c->UserSelect(c->IndexOf(text));
  });
}

HeadlessRunner& HeadlessRunner::Type(const std::string& control, const std::string& text) {
  return Then("Type " + control + " " + text, [control, text](Form& f) {
    Control* c = f.Find(control);
    if (!c || !f.SetFocusedControl(c)) return false;
    if (c->IsA("TCustomEdit")) return static_cast<Edit*>(c)->UserSetText(text);
    if (c->IsA("TCustomComboBox")) return static_cast<ComboBox*>(c)->UserSetText(text);
    return false;
  });
}

HeadlessRunner& HeadlessRunner::SetDate(const std::string& picker, double value) {
  return Then("SetDate " + picker, [picker, value](Form& f) {
    DateTimePicker* c = Find<DateTimePicker>(f, picker, "TDateTimePicker");
    return c && f.SetFocusedControl(c) && c->UserSetValue(value);
  });
}

HeadlessRunner& HeadlessRunner::Click(const std::string& button) {
  return Then("Click " + button, [button](Form& f) {
    Button* b = Find<Button>(f, button, "TButton");
    return b && b->UserClick();
  });
}

HeadlessRunner& HeadlessRunner::ClickBarButton(const std::string& bar, const std::string& button) {
  return Then("ClickBarButton " + bar + " " + button, [bar, button](Form& f) {
    StatusButtonBar* b = Find<StatusButtonBar>(f, bar, "TMStatusButtonBar");
    StatusButton* sb = b ? b->FindButton(button) : nullptr;
    return sb && b->UserClick(*sb);
  });
}

HeadlessRunner& HeadlessRunner::SelectPage(const std::string& pageControl, const std::string& page) {
  return Then("SelectPage " + pageControl + " " + page, [pageControl, page](Form& f) {
    PageControl* pc = Find<PageControl>(f, pageControl, "TPageControl");
    Control* p = f.Find(page);
    return pc && p && p->IsA("TTabSheet") && pc->UserSelectPage(static_cast<TabSheet*>(p));
  });
}

HeadlessRunner& HeadlessRunner::Close() {
  return Then("Close", [](Form& f) {
    f.Close();
    return true;
  });
}

HeadlessRunner& HeadlessRunner::Inspect(std::function<void(Form&)> look) {
  return Then("Inspect", [look = std::move(look)](Form& f) {
    look(f);
    return true;
  });
}

int HeadlessRunner::RunModal(Form& form) {
  ++runs_;
  form.BeginModal();
  while (form.ModalResult == mrNone && !steps_.empty()) {
    Step step = std::move(steps_.front());
    steps_.pop_front();
    try {
      if (!step.act(form)) refused_.push_back(step.what);
    } catch (...) {
      errors_.push_back(ReportFailure(form));
    }
  }
  // Nobody left to answer: the user cancels.
  if (form.ModalResult == mrNone) form.Close();
  form.EndModal();
  return form.ModalResult;
}

}  // namespace ui
