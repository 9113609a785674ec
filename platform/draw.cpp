// Recording side of the drawing layer: state per canvas and the frame being built.
#include <algorithm>
#include <cmath>

#include "platform/gl_frame.h"

namespace {

Canvas* current = nullptr;

int ClampChannel(int v) {
  return std::clamp(v, 0, 255);
}

Sprite& Add(SpriteKind kind) {
  Sprite& s = current->recording.emplace_back();
  const DrawState& st = current->state;
  s.kind = kind;
  s.blend = st.blend;
  s.r = st.r / 255.0f;
  s.g = st.g / 255.0f;
  s.b = st.b / 255.0f;
  s.a = static_cast<float>(st.alpha);
  s.clip = st.clip;
  return s;
}

void SetAxisAlignedQuad(Sprite& s, double x, double y, double w, double h) {
  const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
  const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
  s.x[0] = x0, s.y[0] = y0;
  s.x[1] = x1, s.y[1] = y0;
  s.x[2] = x1, s.y[2] = y1;
  s.x[3] = x0, s.y[3] = y1;
}

// UTF-16 to code points; a lone surrogate stands for itself so that it still takes a (missing) glyph.
template <typename F>
void ForEachCodePoint(std::u16string_view text, F f) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    f(c);
  }
}

}  // namespace

std::vector<Canvas*>& AllCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

Canvas::Canvas() {
  AllCanvases().push_back(this);
}

Canvas::~Canvas() {
  std::erase(AllCanvases(), this);
  if (current == this) current = nullptr;
}

void SetGraphics(Canvas* canvas) {
  current = canvas;
}
Canvas* CurrentGraphics() {
  return current;
}
int CanvasWidth() {
  int w = 0, h = 0;
  if (current && current->size) current->size(w, h);
  return w;
}

int CanvasHeight() {
  int w = 0, h = 0;
  if (current && current->size) current->size(w, h);
  return h;
}

namespace {
bool SameSprite(const Sprite& a, const Sprite& b) {
  return a.kind == b.kind && a.blend == b.blend && std::equal(a.x, a.x + 4, b.x) &&
         std::equal(a.y, a.y + 4, b.y) && a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 &&
         a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && a.clip.on == b.clip.on &&
         a.clip.x == b.clip.x && a.clip.y == b.clip.y && a.clip.w == b.clip.w && a.clip.h == b.clip.h &&
         a.bitmap == b.bitmap;
}
}  // namespace

ClipRect Reach(const Sprite& s) {
  ClipRect r;
  if (s.kind == SpriteKind::Clear) return r;
  const float x0 = *std::min_element(s.x, s.x + 4), x1 = *std::max_element(s.x, s.x + 4);
  const float y0 = *std::min_element(s.y, s.y + 4), y1 = *std::max_element(s.y, s.y + 4);
  r.on = true;
  r.x = static_cast<int>(std::floor(x0)) - 1;
  r.y = static_cast<int>(std::floor(y0)) - 1;
  r.w = static_cast<int>(std::ceil(x1)) + 1 - r.x;
  r.h = static_cast<int>(std::ceil(y1)) + 1 - r.y;
  return r;
}

namespace {

// The smallest rectangle holding both; off (everything) wins.
ClipRect Union(const ClipRect& a, const ClipRect& b) {
  if (!a.on || !b.on) return ClipRect{};
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  ClipRect r;
  r.on = true;
  r.x = std::min(a.x, b.x);
  r.y = std::min(a.y, b.y);
  r.w = std::max(a.x + a.w, b.x + b.w) - r.x;
  r.h = std::max(a.y + a.h, b.y + b.h) - r.y;
  return r;
}

// Where two frames of the same sprites in the same order differ; off when they cannot be compared so.
ClipRect Difference(const std::vector<Sprite>& before, const std::vector<Sprite>& after) {
  if (before.size() != after.size()) return ClipRect{};
  ClipRect changed{true, 0, 0, 0, 0};
  for (std::size_t i = 0; i < after.size() && changed.on; ++i)
    if (!SameSprite(before[i], after[i])) changed = Union(changed, Union(Reach(before[i]), Reach(after[i])));
  return changed;
}
}  // namespace

void Flip() {
  if (!current) return;
  // The playing field is repainted on every tick but mostly stands still: a frame equal to the one on
  // screen needs no new paint, which keeps an idle program from redrawing the window 20 times a second,
  // and a frame where only the countdown's digits moved needs a paint of those digits only.
  const ClipRect changed = Difference(current->shown, current->recording);
  current->shown.swap(current->recording);
  current->recording.clear();
  if (changed.on && (changed.w <= 0 || changed.h <= 0)) return;
  current->changed = Union(current->changed, changed);
  if (current->on_flip) current->on_flip();
}

void SetClsColor(int r, int g, int b) {
  if (!current) return;
  current->state.cls_r = ClampChannel(r);
  current->state.cls_g = ClampChannel(g);
  current->state.cls_b = ClampChannel(b);
}

void Cls() {
  if (!current) return;
  // A clear of the whole canvas hides everything before it; dropping that also keeps a canvas that
  // is drawn but never flipped from growing its frame without end.
  if (!current->state.clip.on) current->recording.clear();
  Sprite& s = Add(SpriteKind::Clear);
  s.r = current->state.cls_r / 255.0f;
  s.g = current->state.cls_g / 255.0f;
  s.b = current->state.cls_b / 255.0f;
  s.a = 1;
}

void SetColor(int r, int g, int b) {
  if (!current) return;
  current->state.r = ClampChannel(r);
  current->state.g = ClampChannel(g);
  current->state.b = ClampChannel(b);
}

void GetColor(int& r, int& g, int& b) {
  r = current ? current->state.r : 255;
  g = current ? current->state.g : 255;
  b = current ? current->state.b : 255;
}

void SetAlpha(double alpha) {
  if (!current) return;
  // NaN would otherwise slip through clamp and poison every vertex colour.
  current->state.alpha = std::isnan(alpha) ? 0.0 : std::clamp(alpha, 0.0, 1.0);
}

double GetAlpha() {
  return current ? current->state.alpha : 1.0;
}

void SetBlend(BlendMode mode) {
  if (current) current->state.blend = mode;
}

BlendMode GetBlend() {
  return current ? current->state.blend : BlendMode::Alpha;
}

void SetScale(double sx, double sy) {
  if (!current) return;
  current->state.sx = sx;
  current->state.sy = sy;
}

void GetScale(double& sx, double& sy) {
  sx = current ? current->state.sx : 1.0;
  sy = current ? current->state.sy : 1.0;
}

void SetViewport(int x, int y, int w, int h) {
  if (!current) return;
  current->state.clip = ClipRect{true, x, y, std::max(w, 0), std::max(h, 0)};
}

void ResetViewport() {
  if (current) current->state.clip = ClipRect{};
}

void DrawRect(double x, double y, double w, double h) {
  if (!current) return;
  Sprite& s = Add(SpriteKind::Rect);
  SetAxisAlignedQuad(s, x, y, w * current->state.sx, h * current->state.sy);
}

void DrawOval(double x, double y, double w, double h) {
  if (!current) return;
  Sprite& s = Add(SpriteKind::Oval);
  SetAxisAlignedQuad(s, x, y, w * current->state.sx, h * current->state.sy);
}

void DrawLine(double x1, double y1, double x2, double y2) {
  if (!current) return;
  const double sx = current->state.sx, sy = current->state.sy;
  const double ex = x1 + (x2 - x1) * sx, ey = y1 + (y2 - y1) * sy;
  const double dx = ex - x1, dy = ey - y1;
  const double len = std::hypot(dx, dy);
  // Pixel centres lie at +0.5: a horizontal line from (0,5) fills row 5.
  const double ax = x1 + 0.5, ay = y1 + 0.5, bx = ex + 0.5, by = ey + 0.5;
  double nx = 0, ny = 0.5, tx = 0.5, ty = 0;
  if (len > 0) {
    nx = -dy / len * 0.5, ny = dx / len * 0.5;
    tx = dx / len * 0.5, ty = dy / len * 0.5;
  }
  Sprite& s = Add(SpriteKind::Rect);
  s.x[0] = static_cast<float>(ax - tx + nx), s.y[0] = static_cast<float>(ay - ty + ny);
  s.x[1] = static_cast<float>(bx + tx + nx), s.y[1] = static_cast<float>(by + ty + ny);
  s.x[2] = static_cast<float>(bx + tx - nx), s.y[2] = static_cast<float>(by + ty - ny);
  s.x[3] = static_cast<float>(ax - tx - nx), s.y[3] = static_cast<float>(ay - ty - ny);
}

void DrawSubImageRect(const Image* image, double x, double y, double w, double h, double sx, double sy,
                      double sw, double sh, int frame) {
  if (!current || !image || frame < 0 || frame >= static_cast<int>(image->frames.size())) return;
  Sprite& s = Add(SpriteKind::Bitmap);
  SetAxisAlignedQuad(s, x, y, w * current->state.sx, h * current->state.sy);
  s.u0 = static_cast<float>(sx);
  s.v0 = static_cast<float>(sy);
  s.u1 = static_cast<float>(sx + sw);
  s.v1 = static_cast<float>(sy + sh);
  s.bitmap = image->frames[frame];
}

void DrawImageRect(const Image* image, double x, double y, double w, double h, int frame) {
  if (!image) return;
  DrawSubImageRect(image, x, y, w, h, 0, 0, image->width, image->height, frame);
}

void DrawImage(const Image* image, double x, double y, int frame) {
  if (!image) return;
  DrawSubImageRect(image, x, y, image->width, image->height, 0, 0, image->width, image->height, frame);
}

int ImageWidth(const Image* image) {
  return image ? image->width : 0;
}
int ImageHeight(const Image* image) {
  return image ? image->height : 0;
}
int ImageFrames(const Image* image) {
  return image ? static_cast<int>(image->frames.size()) : 0;
}

void SetImageFont(ImageFont* font) {
  if (current) current->state.font = font;
}

ImageFont* GetImageFont() {
  return current ? current->state.font : nullptr;
}

void DrawText(std::u16string_view text, double x, double y) {
  if (!current || !current->state.font) return;
  ImageFont& font = *current->state.font;
  const double sx = current->state.sx, sy = current->state.sy;
  // Unscaled text lands on whole pixels, so each glyph's coverage maps one to one onto the canvas.
  double pen = x, base = y + font.ascent * sy;
  if (sx == 1.0 && sy == 1.0) {
    pen = std::floor(x + 0.5);
    base = std::floor(y + 0.5) + font.ascent;
  }
  // Only what can reach the canvas is recorded: a label of tens of thousands of characters (a
  // language file can hold one, and a centred one starts far left of the canvas) would otherwise
  // cost a glyph each in every frame. Text runs left to right, so once the pen is past the right
  // edge nothing after it shows. The margin of a line height covers a glyph reaching beyond its
  // pen's advance on either side.
  const double margin = font.line_height * std::max(std::fabs(sx), 1.0);
  double left = 0, right = CanvasWidth();
  if (current->state.clip.on) {
    left = std::max(left, static_cast<double>(current->state.clip.x));
    right = std::min(right, static_cast<double>(current->state.clip.x + current->state.clip.w));
  }
  left -= margin;
  right += margin;
  bool past = false;
  ForEachCodePoint(text, [&](char32_t c) {
    if (past || (sx > 0 && pen > right)) {
      past = true;
      return;
    }
    const Glyph& g = font.GlyphFor(c);
    if (g.bitmap && !(sx > 0 && pen + g.advance * sx < left)) {
      Sprite& s = Add(SpriteKind::Glyph);
      SetAxisAlignedQuad(s, pen + g.left * sx, base - g.top * sy, g.bitmap->width * sx,
                         g.bitmap->height * sy);
      s.u1 = static_cast<float>(g.bitmap->width);
      s.v1 = static_cast<float>(g.bitmap->height);
      s.bitmap = g.bitmap;
    }
    pen += g.advance * sx;
  });
}

int TextWidth(std::u16string_view text) {
  if (!current || !current->state.font) return 0;
  ImageFont& font = *current->state.font;
  int width = 0;
  ForEachCodePoint(text, [&](char32_t c) { width += font.GlyphFor(c).advance; });
  return width;
}

int TextHeight(std::u16string_view) {
  if (!current || !current->state.font) return 0;
  return current->state.font->line_height;
}

void FreeImageFont(ImageFont* font) {
  // No canvas may keep a dangling pointer to it; glyphs already recorded live on in their frames.
  for (Canvas* canvas : AllCanvases())
    if (canvas->state.font == font) canvas->state.font = nullptr;
  delete font;
}

void SetCanvasZoom(Canvas* canvas, double zoom) {
  if (!canvas || !(zoom > 0) || zoom == canvas->zoom) return;
  canvas->zoom = zoom;
  // Every pixel moves with the zoom: the whole picture is painted anew.
  canvas->changed = ClipRect{};
  if (canvas->on_flip) canvas->on_flip();
}

double CanvasZoom(Canvas* canvas) {
  return canvas ? canvas->zoom : 1.0;
}

void SetCanvasMouseHandler(Canvas* canvas, std::function<void(const CanvasMouseEvent&)> handler) {
  if (canvas) canvas->mouse_handler = std::move(handler);
}

bool GrabCanvas(Canvas* canvas, int& width, int& height, std::vector<uint32_t>& pixels) {
  if (!canvas || !canvas->grab) return false;
  return canvas->grab(width, height, pixels);
}
