// The reference for bench/startup_idle.sh: the least a Qt program can do to show what kelvo shows
// when idle: a 990 x 700 GL canvas under a menu bar and above a status bar, cleared to the
// background colour 20 times a second. Qt is included here only because Qt itself is what is measured.
//   plain_qt_window                    as above, until closed
//   plain_qt_window countdown SECONDS  the same window, but once a second only a patch of the size of
//                                      kelvo's countdown digits (60 x 26) changes and nothing else is
//                                      drawn; after a settling time prints the CPU time of SECONDS as
//                                      rest_probe does (whole process, per paint, per thread) and ends:
//                                      what one small change a second costs whatever the program draws.
//   plain_qt_window still              the same window, painted only when the toolkit asks (a new size,
//                                      an exposure), as kelvo's start screen is: for bench/resize_probe.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "thread_cpu.h"

namespace {

class PlainCanvas : public QOpenGLWidget, protected QOpenGLFunctions {
 public:
  // Countdown mode: after the first full paint only the patch changes, as kelvo's digits do.
  bool countdown = false;
  int paints = 0;

 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    ++paints;
    glClearColor(44 / 255.0f, 55 / 255.0f, 88 / 255.0f, 1.0f);
    if (!countdown || paints == 1) {
      glClear(GL_COLOR_BUFFER_BIT);
      return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(150, height() - 250, 60, 26);
    glClearColor(paints % 2 ? 1.0f : 0.4f, 0, 0, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  }
};

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapInterval(0);
  QSurfaceFormat::setDefaultFormat(format);
  QApplication app(argc, argv);
  QMainWindow window;
  window.menuBar()->addMenu("File   ");
  window.statusBar();
  auto* canvas = new PlainCanvas;
  window.setCentralWidget(canvas);
  window.move(100, 100);
  window.show();
  window.resize(990, 700 + window.height() - canvas->height());
  window.activateWindow();
  if (argc > 1 && std::strcmp(argv[1], "still") == 0) return app.exec();
  const bool countdown = argc > 2 && std::strcmp(argv[1], "countdown") == 0;
  const int seconds = countdown ? std::max(1, std::atoi(argv[2])) : 0;
  canvas->countdown = countdown;
  canvas->setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, canvas, qOverload<>(&QWidget::update));
  repaint.start(countdown ? 1000 : 50);
  if (!countdown) return app.exec();

  // Past the first paints and the toolkit's start, as rest_probe waits; then one stretch.
  std::map<std::string, long> threads;
  double cpu = 0;
  int paints = 0;
  QTimer::singleShot(4000, [&] {
    threads = ThreadTicks();
    cpu = ProcessCpuSeconds();
    paints = canvas->paints;
  });
  QTimer::singleShot(4000 + seconds * 1000, [&] {
    const double spent = ProcessCpuSeconds() - cpu;
    const int painted = canvas->paints - paints;
    std::printf(
        "plain-qt countdown  idle_cpu_percent=%.2f paints_per_s=%.2f cpu_ms_per_paint=%.1f window=%dx%d\n",
        100.0 * spent / seconds, static_cast<double>(painted) / seconds,
        painted > 0 ? 1000.0 * spent / painted : 0.0, window.width(), window.height());
    PrintThreadShares(threads, seconds);
    std::fflush(stdout);
    app.quit();
  });
  return app.exec();
}
