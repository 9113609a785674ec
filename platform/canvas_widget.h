#pragma once
// The widget that shows a canvas. The program draws from its own tick through platform/draw.h; the
// widget only replays the last flipped frame whenever the toolkit asks it to paint, and reports the
// mouse. Used inside platform/ only.
#include <QOpenGLWidget>
#include <functional>
#include <memory>

#include "platform/draw.h"

class GlRenderer;

// Call before the QApplication exists: canvases in several windows share their textures, and flips
// do not wait for the display's vertical retrace.
void PrepareCanvasSupport();

class GlCanvas : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit GlCanvas(QWidget* parent = nullptr);
  ~GlCanvas() override;

  // The drawing target for SetGraphics().
  Canvas* canvas() const { return canvas_.get(); }
  // Presses and releases (button 1 left, 2 right, 3 middle) and moves, in canvas pixels. The same
  // handler as SetCanvasMouseHandler(canvas(), ...).
  void SetMouseHandler(std::function<void(const CanvasMouseEvent&)> handler);
  // Called after the widget changed its size; the canvas already has the new size.
  std::function<void(int width, int height)> on_resize;

  // Texture uploads so far (images, glyph atlas); for tests and the benchmark.
  int TextureUploads() const;
  // Paints so far (the toolkit's, and the ones a flip asks for); for tests.
  int Paints() const { return paints_; }
  // The part of the canvas the last paint drew, in canvas pixels (all of it, or what the last flips
  // changed); for tests.
  int LastPaintedArea() const { return last_painted_area_; }

 protected:
  void initializeGL() override;
  void paintGL() override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void ReleaseGl();
  void Report(CanvasMouseEvent::Kind kind, QMouseEvent* event);
  bool Grab(int& width, int& height, std::vector<uint32_t>& pixels);

  std::unique_ptr<Canvas> canvas_;
  std::unique_ptr<GlRenderer> renderer_;
  int paints_ = 0;
  int last_painted_area_ = 0;
};
