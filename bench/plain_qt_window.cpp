// The reference for bench/startup_idle.sh: the least a Qt program can do to show what kelvo shows
// when idle: a 990 x 700 GL canvas under a menu bar and above a status bar, cleared to the
// background colour 20 times a second. Qt is included here only because Qt itself is what is measured.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QStatusBar>
#include <QSurfaceFormat>
#include <QTimer>

namespace {

class PlainCanvas : public QOpenGLWidget, protected QOpenGLFunctions {
 protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    glClearColor(44 / 255.0f, 55 / 255.0f, 88 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
};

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
  QTimer repaint;
  QObject::connect(&repaint, &QTimer::timeout, canvas, qOverload<>(&QWidget::update));
  repaint.start(50);
  return app.exec();
}
