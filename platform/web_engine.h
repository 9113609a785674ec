#pragma once
// The seam between platform/web_view.cpp and the web engine module (platform/web_engine_module.cpp),
// which alone links Qt WebEngine. The module is loaded with dlopen the first time a page is shown, so
// that the program's start neither maps nor relocates the engine's libraries (about 30 MB of memory
// and tens of milliseconds). Both sides are built together from this tree, so they share C++ and Qt
// types freely.
#include <QString>
#include <QWidget>
#include <functional>

struct WebEngineModule {
  // Starts the engine (once) and puts a locked-down page view into `pane`, filling it; `finished` is
  // called with each load's success, `asked` with each navigation the engine asks about (the
  // program's own loads and the page's attempts) and whether it went ahead.
  QWidget* (*create_view)(QWidget* pane, std::function<void(bool)> finished, std::function<void(bool)> asked);
  // Shows one of the program's own pages: the view may go back to it later, and the pictures of its
  // folder may show.
  void (*load)(QWidget* view, const QString& url);
  // As a page's own navigation (a followed link): refused unless it leads to one of the pages above.
  void (*follow)(QWidget* view, const QString& url);
  QString (*address)(QWidget* view);
  // Asks for the page's laid-out text; `done` gets it later, from the toolkit's event loop.
  void (*plain_text)(QWidget* view, std::function<void(const QString&)> done);
};

// The module's one exported symbol.
extern "C" const WebEngineModule* kelvo_web_engine_module();
