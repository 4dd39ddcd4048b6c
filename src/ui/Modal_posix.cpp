#include "ui/Modal.h"

namespace ui {

// No window system in this build: a headless runner without a script, so every form answers
// Cancel at once.
int RunDefault(Form& form) {
  HeadlessRunner runner;
  return runner.RunModal(form);
}

}  // namespace ui
