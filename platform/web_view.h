#pragma once
// HTML views: a pane that shows one local HTML page (a file of the user folder) with its pictures.
//
// Positions are pixels in the parent's client area; paths are file-system paths (UTF-8); a null
// gadget is ignored. The pages are the program's own, but their texts come from language files and
// lesson files the user may edit (or got from someone), so a view is locked down: no scripts, no
// remote addresses, no frames, no navigation a page starts by itself (a refresh, even of itself),
// links only to pages the program itself loaded into a view, pictures only from those pages'
// folders, and no profile on disk. A page whose window is hidden runs nothing until it shows again.
//
// The web engine behind the views is large (a browser engine with processes of its own). Creating a
// view only reserves its place: the engine starts the first time a page is loaded into any view, so
// starting the program never loads it. Loads are asynchronous: the page is there once the toolkit's
// events have delivered its load-finished report (HtmlViewLoads counts them).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui.h"

namespace gui {

Gadget* CreateHtmlView(int x, int y, int w, int h, Gadget* parent);
// Starts loading the file; a missing file shows the engine's own error page. False when the web
// engine module cannot be loaded (WebEngineProblem says why): the view shows nothing of it.
bool HtmlViewLoadFile(Gadget* view, const std::string& path);
// Why the web engine module cannot be loaded; "" when it can (trying to load it once).
std::string WebEngineProblem();
// A text in the view's place, for as long as it has no engine to show pages with.
void HtmlViewShowNotice(Gadget* view, const Text& text);

// --- What tests and benchmarks look at -------------------------------------------------------
// The text shown in the view's place; "" when none.
Text HtmlViewNotice(Gadget* view);
// Looks for the web engine module at `path` only; before the first page is shown.
void UseWebEngineModuleAt(const std::string& path);
// True once the web engine has been started in this process.
bool WebEngineStarted();
// The file last asked for; "" before the first load.
std::string HtmlViewFile(Gadget* view);
// Loads finished so far, and whether the last one succeeded. A refused navigation may end as a
// failed load too.
int HtmlViewLoads(Gadget* view);
// Navigations the engine asked about so far (the program's loads, followed links, a page's own
// attempts such as a refresh), and of those the ones it went ahead with.
int HtmlViewNavigations(Gadget* view);
int HtmlViewLoadsBegun(Gadget* view);
bool HtmlViewLastLoadOk(Gadget* view);
// The address shown now (a refused navigation leaves it unchanged).
std::string HtmlViewAddress(Gadget* view);
// The page's text as the engine has laid it out; asks the engine and waits up to timeout_ms for its
// answer while the toolkit's events run. "" when none came. The engine answers from a process of its
// own, which a crowded machine may hold up for seconds: the default only ends a wait for an engine
// that is gone.
Text HtmlViewPlainText(Gadget* view, int timeout_ms = 60000);
// The view as it is drawn on screen, 0xRRGGBB per pixel, row by row; empty when it cannot be read.
std::vector<uint32_t> GrabHtmlView(Gadget* view, int& w, int& h);
// As a click on a link to `address` inside the page: a navigation request the view may refuse.
void UserFollowLink(Gadget* view, const std::string& address);

}  // namespace gui
