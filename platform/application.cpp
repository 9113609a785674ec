// The application object, the platform's quit command, the program's timer and what the desktop
// offers (its size, the user's web browser).
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <cstdlib>

#include "platform/canvas_widget.h"
#include "platform/gui.h"
#include "platform/gui_impl.h"

namespace gui {

namespace {

// Never destroyed: at process exit Qt's own globals are already gone, and the program ends with
// _exit anyway.
QApplication* g_app = nullptr;

// Catches the platform's quit command before QGuiApplication closes the windows on its own.
class QuitFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == qApp && event->type() == QEvent::Quit) {
      PostEvent({EventKind::AppQuit});
      return true;
    }
    return false;
  }
};

}  // namespace

void StartApplication(const Text& title) {
  if (g_app) return;
  // The web view of the info pages cannot run its sandbox as root.
  if (::geteuid() == 0) ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  // The canvases and the later web view share GL resources.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  PrepareCanvasSupport();
  // The program takes no arguments; Qt gets none of the command line either.
  static int argc = 1;
  static char name[] = "kelvo";
  static char* argv[] = {name, nullptr};
  g_app = new QApplication(argc, argv);
  QApplication::setApplicationName(ToQString(title));
  QApplication::setQuitOnLastWindowClosed(false);
  qApp->installEventFilter(new QuitFilter);
}

bool ApplicationStarted() {
  return g_app != nullptr;
}

void RequestApplicationQuit() {
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
}

Gadget* CreateTimer(double hz) {
  Gadget* g = NewGadget(GadgetKind::Timer, nullptr);
  auto* timer = new QTimer;
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(static_cast<int>(std::lround(1000.0 / hz)));
  QObject::connect(timer, &QTimer::timeout, [g] { PostEvent({EventKind::Timer, g}); });
  g->impl()->timer = timer;
  Bind(g, timer);
  timer->start();
  return g;
}

bool OpenInBrowser(const std::string& address) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

int DesktopWidth() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().width() : 0;
}
int DesktopHeight() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().height() : 0;
}

}  // namespace gui
