#include "lessons/pages_common.h"

#include <set>

#include "core/paths.h"
#include "core/problem.h"
#include "core/stream.h"
#include "platform/background.h"
#include "platform/web_view.h"

namespace {

// Each page is written again at every pick and every opening: what keeps a page from being written
// is said once per run, as for the other files.
void SayOncePerPage(const std::string& line) {
  static std::set<std::string> said;
  if (said.insert(line).second) ReportProblem(line);
}

}  // namespace

bool WriteUserPage(const Text& file_name, bool have_bytes, const std::string& bytes,
                   const std::string& source) {
  Text page = AppPfad + file_name;
  if (!have_bytes) {
    SayOncePerPage("Kelvo: " + source + " cannot be read from the program's data; " + ToUtf8(file_name) +
                   " stays as it was");
    return false;
  }
  std::string error;
  if (!Stream::SaveBytes(page, bytes, &error)) {
    SayOncePerPage("Kelvo: could not write " + ToUtf8(page) + " (" + error + "); the page stays as it was");
    return false;
  }
  return true;
}

void ShowUserPage(gui::Gadget* view, const std::string& path) {
  if (gui::HtmlViewLoadFile(view, path)) return;
  const std::string line =
      "Kelvo: pages cannot be shown: the web engine module libkelvo_web_engine.so, "
      "which belongs beside the kelvo program, cannot be loaded (" +
      gui::WebEngineProblem() + ")";
  static bool said = false;
  if (!said) ReportProblem(line);
  said = true;
  gui::HtmlViewShowNotice(view, FromUtf8(line));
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
