#pragma once
// What the lesson browser and the info window share: writing a page into the user folder, and the
// shape of their windows. GUI thread only.
#include <string>

#include "core/text.h"
#include "platform/gui.h"

// Writes `bytes` as the user-folder page `file_name` when `have_bytes` (its source could be read).
// Either failure keeps the page that was there and is reported once per page and run, naming
// `source` or the page.
bool WriteUserPage(const Text& file_name, bool have_bytes, const std::string& bytes,
                   const std::string& source);

// Shows the file `path` in the HTML view `view`. Without the web engine the view says so in the
// page's place, and the problem path once per run.
void ShowUserPage(gui::Gadget* view, const std::string& path);

// A hidden tool window centred on `owner`, client area w x h, grey 155, with its default OK button of
// 100 x 24 at (ok_x, 410).
gui::Gadget* CreatePageWindow(const Text& title, int w, int h, gui::Gadget* owner, int ok_x,
                              gui::Gadget*& ok);
