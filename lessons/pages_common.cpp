/*
 * Shared by the info and lesson pages: WriteUserPage stores a page's bytes in the user folder,
 * ShowUserPage loads it into an HTML view or shows a localized notice there, and CreatePageWindow
 * builds the hidden gray window with its OK button. On a failure the problem is reported and the
 * caller carries on.
 */
#include "lessons/pages_common.h"

#include <set>
#include <utility>
#include <vector>

#include "core/language.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"
#include "platform/background.h"
#include "platform/web_view.h"

namespace {

// Each page is written again at every pick and every opening: what keeps a page from being written
// is said once per run, as for the other files.
void SayOncePerPage(const ProblemWording& wording, std::vector<std::string> values) {
  // Keyed by the wording's address and its values: the same wording with another file or error
  // text is reported again.
  static std::set<std::pair<const ProblemWording*, std::vector<std::string>>> said;
  if (said.insert({&wording, values}).second) ReportProblem(wording, std::move(values));
}

}  // namespace

bool WriteUserPage(const Text& file_name, bool have_bytes, const std::string& bytes,
                   const std::string& source) {
  Text page = AppPfad + file_name;
  if (!have_bytes) {
    SayOncePerPage(problem_text::kPageSourceMissing, {source, ToUtf8(file_name)});
    return false;
  }
  std::string error;
  if (!Stream::SaveBytes(page, bytes, &error)) {
    SayOncePerPage(problem_text::kPageNotWritten, {ToUtf8(page), error});
    return false;
  }
  return true;
}

void ShowUserPage(gui::Gadget* view, const std::string& path) {
  if (gui::HtmlViewLoadFile(view, path)) return;
  const ProblemLine line{&problem_text::kNoWebEngine, {gui::WebEngineProblem()}};
  // Only the first failure of the run is reported; every failure still puts the notice in the
  // view.
  static bool said = false;
  if (!said) ReportProblem(*line.wording, line.values);
  said = true;
  gui::HtmlViewShowNotice(view, LocalizeProblem(line));
}

gui::Gadget* CreatePageWindow(const Text& title, int w, int h, gui::Gadget* owner, int ok_x,
                              gui::Gadget*& ok) {
  gui::Gadget* window = gui::CreateWindow(title, 0, 0, w, h, owner,
                                          gui::kTitleBar | gui::kToolWindow | gui::kHidden | gui::kCenter);
  gui::SetGadgetBackground(window, 155, 155, 155);
  // Written through the reference into the caller's button slot; y 410 lies below both callers'
  // views, which end at 395.
  ok = gui::CreateButton(u"{{OK}}", ok_x, 410, 100, 24, window);
  gui::SetDefaultButton(ok);
  return window;
}
