#include "platform/canvas_widget.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <algorithm>
#include <cmath>

#include "platform/gl_frame.h"
#include "platform/gl_renderer.h"

void PrepareCanvasSupport() {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setSwapInterval(0);
  QSurfaceFormat::setDefaultFormat(format);
}

GlCanvas::GlCanvas(QWidget* parent)
    : QOpenGLWidget(parent), canvas_(std::make_unique<Canvas>()), renderer_(std::make_unique<GlRenderer>()) {
  setMouseTracking(true);
  // A flip repaints only what changed: the rest of the picture must stay in the framebuffer.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  canvas_->size = [this](int& w, int& h) {
    w = static_cast<int>(std::lround(width() / canvas_->zoom));
    h = static_cast<int>(std::lround(height() / canvas_->zoom));
  };
  canvas_->on_flip = [this] { update(); };
  canvas_->grab = [this](int& w, int& h, std::vector<uint32_t>& pixels) { return Grab(w, h, pixels); };
}

GlCanvas::~GlCanvas() {
  // The base class destroys the context after this object is gone: no late call into ReleaseGl.
  if (context()) disconnect(context(), nullptr, this, nullptr);
  ReleaseGl();
}

void GlCanvas::ReleaseGl() {
  if (!context()) return;
  makeCurrent();
  renderer_->Release();
  doneCurrent();
}

void GlCanvas::SetMouseHandler(std::function<void(const CanvasMouseEvent&)> handler) {
  canvas_->mouse_handler = std::move(handler);
}

int GlCanvas::TextureUploads() const {
  return renderer_->TextureUploads();
}

void GlCanvas::initializeGL() {
  // Moving the widget to another window replaces its context: the textures go with the old one and
  // initializeGL runs again for the new one.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &GlCanvas::ReleaseGl, Qt::UniqueConnection);
  canvas_->changed = ClipRect{};
  // A canvas that cannot build its shaders stays black; the program itself carries on.
  if (!renderer_->Initialize()) qWarning("canvas: OpenGL shaders did not build");
}

void GlCanvas::paintGL() {
  ++paints_;
  // Drawn in drawing units over the whole widget: the frame comes out zoomed.
  const double zoom = canvas_->zoom;
  const int w = static_cast<int>(std::lround(width() / zoom));
  const int h = static_cast<int>(std::lround(height() / zoom));
  const ClipRect& changed = canvas_->changed;
  last_painted_area_ = changed.on ? std::max(changed.w, 0) * std::max(changed.h, 0) : w * h;
  renderer_->Render(canvas_->shown, w, h, devicePixelRatioF() * zoom, changed);
  canvas_->changed = ClipRect{true, 0, 0, 0, 0};
}

void GlCanvas::resizeEvent(QResizeEvent* event) {
  // A new size brings a new framebuffer: all of it is painted.
  canvas_->changed = ClipRect{};
  QOpenGLWidget::resizeEvent(event);
  if (on_resize) on_resize(event->size().width(), event->size().height());
}

void GlCanvas::Report(CanvasMouseEvent::Kind kind, QMouseEvent* event) {
  if (!canvas_->mouse_handler) return;
  CanvasMouseEvent e;
  e.kind = kind;
  if (kind != CanvasMouseEvent::Kind::Move) {
    switch (event->button()) {
      case Qt::LeftButton:
        e.button = 1;
        break;
      case Qt::RightButton:
        e.button = 2;
        break;
      case Qt::MiddleButton:
        e.button = 3;
        break;
      default:
        return;  // other buttons mean nothing to the program
    }
  }
  const QPointF p = event->position() / canvas_->zoom;
  e.x = static_cast<int>(std::floor(p.x()));
  e.y = static_cast<int>(std::floor(p.y()));
  canvas_->mouse_handler(e);
}

void GlCanvas::mousePressEvent(QMouseEvent* event) {
  Report(CanvasMouseEvent::Kind::Press, event);
}
void GlCanvas::mouseReleaseEvent(QMouseEvent* event) {
  Report(CanvasMouseEvent::Kind::Release, event);
}
void GlCanvas::mouseMoveEvent(QMouseEvent* event) {
  Report(CanvasMouseEvent::Kind::Move, event);
}

bool GlCanvas::Grab(int& width, int& height, std::vector<uint32_t>& pixels) {
  const QImage image = grabFramebuffer().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return false;
  width = image.width();
  height = image.height();
  pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    std::copy(row, row + width, pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  }
  return true;
}
