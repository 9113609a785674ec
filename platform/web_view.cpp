/*
 * Gives each HTML view gadget a white pane whose web engine view is made only on the first page
 * load, from a shared library that Module() searches for once per process. Module() tries an
 * override set by UseWebEngineModuleAt, or else the library beside the executable and then a
 * build-time path. It caches the first table found, or null with the reason in g_module_error.
 * HtmlViewLoadFile records the file, gets the view through HtmlPane::View and asks the module to
 * load it. Callbacks given to create_view keep the pane's counters that the query functions read
 * back. UseWebEngineModuleAt has effect only before the first call of Module(), because that
 * result is computed once.
 */
#include "platform/web_view.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <climits>
#include <cstdio>
#include <memory>

#include "platform/gui_control.h"
#include "platform/web_engine.h"

#ifndef KELVO_WEB_ENGINE_MODULE
#define KELVO_WEB_ENGINE_MODULE ""
#endif

namespace gui {
namespace {

// Set by the first HtmlPane::View that creates an engine view, and never cleared.
bool g_engine_started = false;
std::string g_module_path;   // tests: the one place to look
std::string g_module_error;  // why the module could not be loaded

// Beside the program first (a copied or installed program), then where the build put it.
const WebEngineModule* Module() {
  // The lambda runs on the first call only, so a failure is cached too: later calls report the
  // same reason without trying dlopen again.
  static const WebEngineModule* module = []() -> const WebEngineModule* {
    std::vector<std::string> candidates;
    char exe[PATH_MAX];
    // readlink does not null-terminate, so n serves as the string length below; on failure n is -1
    // and the beside-the-program candidate is left out.
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (!g_module_path.empty()) {
      candidates.push_back(g_module_path);
    } else {
      if (n > 0) {
        std::string dir(exe, static_cast<std::size_t>(n));
        // Keeps the directory through its last slash, e.g. "/opt/app/bin/prog" becomes
        // "/opt/app/bin/".
        dir.resize(dir.rfind('/') + 1);
        candidates.push_back(dir + "libkelvo_web_engine.so");
      }
      if (*KELVO_WEB_ENGINE_MODULE) candidates.push_back(KELVO_WEB_ENGINE_MODULE);
    }
    std::string errors;
    for (const std::string& path : candidates) {
      // RTLD_NOW resolves every symbol at load, so a module with unresolved dependencies fails
      // here, with its dlerror text, rather than on a later call; RTLD_LOCAL keeps its symbols out
      // of the rest of the process.
      void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!handle) {
        // Reasons are joined with "; " so every failed candidate is named in WebEngineProblem's
        // message.
        errors += (errors.empty() ? "" : "; ") + std::string(::dlerror());
        continue;
      }
      using Entry = const WebEngineModule* (*)();
      auto entry = reinterpret_cast<Entry>(::dlsym(handle, "kelvo_web_engine_module"));
      // The handle is kept open, so the returned table's code stays mapped for the life of the
      // process.
      if (entry) return entry();
      errors += (errors.empty() ? "" : "; ") + path + " has no entry point";
    }
    // With no candidate at all (no override, readlink failed, no build path) errors stays empty,
    // hence this message.
    g_module_error = errors.empty() ? "no place to look for it" : errors;
    return nullptr;
  }();
  return module;
}

// In the page's place while the engine is missing.
class Notice : public QLabel {
 public:
  explicit Notice(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("kelvo-page-notice"));
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setMargin(12);
  }
};

// The gadget's widget: a white pane that receives the engine's view on its first load.
class HtmlPane : public QWidget {
 public:
  explicit HtmlPane(QWidget* parent) : QWidget(parent) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
  }

  // Without a module this returns null and leaves any notice in place; once a view exists, later
  // calls return it unchanged.
  QWidget* View() {
    if (view_ || !Module()) return view_;
    // The notice only stands in for a missing engine, so it is removed before the view takes the
    // pane.
    delete findChild<Notice*>();
    g_engine_started = true;
    view_ = Module()->create_view(
        this,
        [this](bool ok) {
          ++loads;
          last_ok = ok;
        },
        [this](bool went_ahead) {
          ++navigations;
          // went_ahead adds 1 or 0, so loads_begun never exceeds navigations.
          loads_begun += went_ahead;
        });
    // Starting the engine hands the window system's focus back to the program's first window; the
    // window showing the page was the one opened last and keeps it (the program routes by it).
    QWidget* window = this->window();
    if (window->isVisible()) {
      window->activateWindow();
      // The zero-delay timer activates the window again once the queued events have been handled,
      // so a focus change the engine's start left queued is undone as well.
      QTimer::singleShot(0, window, [window] {
        if (window->isVisible()) window->activateWindow();
      });
    }
    return view_;
  }
  // Never creates the engine, so the queries that use it leave the engine unstarted.
  QWidget* ExistingView() const { return view_; }

  // Set before the view is made, so the file is recorded even when the module cannot be loaded.
  std::string file;
  int loads = 0;
  int navigations = 0;
  int loads_begun = 0;
  bool last_ok = false;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (view_) view_->setGeometry(rect());
    if (auto* notice = findChild<Notice*>()) notice->setGeometry(rect());
  }

 private:
  QWidget* view_ = nullptr;
};

// Null for a gadget whose widget is not an HtmlPane, which makes each function below return its
// empty value for it.
HtmlPane* PaneOf(Gadget* view) {
  return dynamic_cast<HtmlPane*>(ControlWidget(view));
}

}  // namespace

Gadget* CreateHtmlView(int x, int y, int w, int h, Gadget* parent) {
  auto* pane = new HtmlPane(ChildArea(parent));
  return AdoptControl(GadgetKind::HtmlView, pane, parent, x, y, w, h);
}

bool HtmlViewLoadFile(Gadget* view, const std::string& path) {
  HtmlPane* pane = PaneOf(view);
  // Only a missing engine reports failure; a gadget that is not an HTML view counts as success.
  if (!pane) return true;
  pane->file = path;
  QWidget* v = pane->View();
  if (!v) return false;
  // Module() is non-null here, since View returned a view.
  Module()->load(v, QUrl::fromLocalFile(QString::fromStdString(path)).toString());
  return true;
}

std::string WebEngineProblem() {
  return Module() ? std::string() : g_module_error;
}

void HtmlViewShowNotice(Gadget* view, const Text& text) {
  HtmlPane* pane = PaneOf(view);
  // Once an engine view exists, notices are ignored.
  if (!pane || pane->ExistingView()) return;
  Notice* notice = pane->findChild<Notice*>();
  if (!notice) {
    notice = new Notice(pane);
    notice->setGeometry(pane->rect());
    notice->show();
  }
  notice->setText(ToQString(text));
}

Text HtmlViewNotice(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  Notice* notice = pane ? pane->findChild<Notice*>() : nullptr;
  return notice ? FromQString(notice->text()) : Text();
}

void UseWebEngineModuleAt(const std::string& path) {
  g_module_path = path;
}

bool WebEngineStarted() {
  return g_engine_started;
}

std::string HtmlViewFile(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  return pane ? pane->file : std::string();
}

int HtmlViewLoads(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  return pane ? pane->loads : 0;
}

int HtmlViewNavigations(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  return pane ? pane->navigations : 0;
}

int HtmlViewLoadsBegun(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  return pane ? pane->loads_begun : 0;
}

bool HtmlViewLastLoadOk(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  return pane && pane->last_ok;
}

std::string HtmlViewAddress(Gadget* view) {
  HtmlPane* pane = PaneOf(view);
  QWidget* v = pane ? pane->ExistingView() : nullptr;
  return v ? Module()->address(v).toStdString() : std::string();
}

Text HtmlViewPlainText(Gadget* view, int timeout_ms) {
  HtmlPane* pane = PaneOf(view);
  QWidget* v = pane ? pane->ExistingView() : nullptr;
  if (!v) return {};
  // Shared with the callback, so an answer that arrives after a timeout writes into memory that
  // still exists.
  auto answer = std::make_shared<std::pair<bool, QString>>(false, QString());
  Module()->plain_text(v, [answer](const QString& text) {
    answer->first = true;
    answer->second = text;
  });
  QElapsedTimer waited;
  waited.start();
  // Each processEvents call runs for at most 20 ms, so the clock is checked often; without an
  // answer the string stays empty and "" is returned.
  while (!answer->first && waited.elapsed() < timeout_ms)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return FromQString(answer->second);
}

std::vector<uint32_t> GrabHtmlView(Gadget* view, int& w, int& h) {
  w = h = 0;
  HtmlPane* pane = PaneOf(view);
  // A hidden pane, or one on no screen, gives an empty result with w and h left at 0.
  if (!pane || !pane->isVisible() || !pane->screen()) return {};
  QPoint at = pane->mapToGlobal(QPoint(0, 0));
  // Grabs that screen rectangle rather than the widget, so whatever covers the pane is captured
  // too.
  QImage image = pane->screen()
                     ->grabWindow(0, at.x(), at.y(), pane->width(), pane->height())
                     .toImage()
                     .convertToFormat(QImage::Format_RGB32);
  w = image.width();
  h = image.height();
  std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y) * w + x] = image.pixel(x, y) & 0xFFFFFF;
  return pixels;
}

void UserFollowLink(Gadget* view, const std::string& address) {
  HtmlPane* pane = PaneOf(view);
  QWidget* v = pane ? pane->ExistingView() : nullptr;
  // Without an engine view the request is dropped.
  if (v) Module()->follow(v, QString::fromStdString(address));
}

}  // namespace gui
