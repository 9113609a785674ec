#include "lessons/pages_common.h"

#include "core/paths.h"
#include "core/problem.h"
#include "core/stream.h"
#include "platform/background.h"

bool WriteUserPage(const Text& file_name, bool have_bytes, const std::string& bytes,
                   const std::string& source) {
  if (!have_bytes) {
    ReportProblem("Kelvo: " + source + " cannot be read from the program's data; " + ToUtf8(file_name) +
                  " stays as it was");
    return false;
  }
  std::string error;
  Text page = AppPfad + file_name;
  if (!Stream::SaveBytes(page, bytes, &error)) {
    ReportProblem("Kelvo: could not write " + ToUtf8(page) + " (" + error + "); the page stays as it was");
    return false;
  }
  return true;
}

gui::Gadget* CreatePageWindow(const Text& title, int w, int h, gui::Gadget* owner, int ok_x,
                              gui::Gadget*& ok) {
  gui::Gadget* window = gui::CreateWindow(title, 0, 0, w, h, owner,
                                          gui::kTitleBar | gui::kToolWindow | gui::kHidden | gui::kCenter);
  gui::SetGadgetBackground(window, 155, 155, 155);
  ok = gui::CreateButton(u"{{OK}}", ok_x, 410, 100, 24, window);
  gui::SetDefaultButton(ok);
  return window;
}
