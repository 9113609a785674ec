#pragma once
// Inside of the drawing layer, shared by the recorder (draw*.cpp) and the OpenGL side (gl_renderer,
// canvas_widget). Still free of Qt types: a canvas records without a GL context.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw.h"
#include "platform/font_raster.h"

// Pixels that become one texture (an image frame) or one atlas cell (a glyph). Shared, so that a frame
// already recorded can still be shown after its image was freed.
struct Bitmap {
  uint64_t serial = 0;  // unique for the program's life; texture caches key on it
  int width = 0;
  int height = 0;
  bool filtered = true;
  std::vector<uint8_t> rgba;  // straight alpha, rows from the top
};
using BitmapRef = std::shared_ptr<const Bitmap>;
uint64_t NextBitmapSerial();

// Reads a data file through the registered reader (see SetDataReader).
bool ReadDataFile(const std::u16string& name, std::string& bytes);

struct Image {
  int width = 0;  // of one frame
  int height = 0;
  std::vector<BitmapRef> frames;
};

struct Glyph {
  int left = 0;      // from the pen to the bitmap's left edge
  int top = 0;       // from the baseline up to the bitmap's top edge
  int advance = 0;   // whole pixels
  BitmapRef bitmap;  // null for glyphs without ink (blank)
};

struct ImageFont {
  int pixel_height = 0;
  bool smooth = true;
  int ascent = 0;       // baseline below the top of the line box
  int line_height = 0;  // TextHeight
  FontRaster raster;
  std::unordered_map<char32_t, Glyph> glyphs;
  const Glyph& GlyphFor(char32_t code);
};

enum class SpriteKind : uint8_t { Clear, Rect, Oval, Bitmap, Glyph };

struct ClipRect {
  bool on = false;
  int x = 0, y = 0, w = 0, h = 0;
};

// One recorded draw call: a quad with four free corners (top-left, top-right, bottom-right,
// bottom-left), or a clear.
struct Sprite {
  SpriteKind kind = SpriteKind::Rect;
  BlendMode blend = BlendMode::Alpha;
  float x[4] = {}, y[4] = {};
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // source rectangle in bitmap pixels
  float r = 1, g = 1, b = 1, a = 1;
  ClipRect clip;
  BitmapRef bitmap;
};

// The pixels a sprite can touch (its quad's bounds, one pixel wider on each side for smoothing and
// filtering), in drawing units; off for a clear, which may cover everything. Its own clip is not
// applied.
ClipRect Reach(const Sprite& s);

struct DrawState {
  int r = 255, g = 255, b = 255;
  double alpha = 1.0;
  BlendMode blend = BlendMode::Alpha;
  double sx = 1.0, sy = 1.0;
  ImageFont* font = nullptr;
  ClipRect clip;
  int cls_r = 0, cls_g = 0, cls_b = 0;
};

class Canvas {
 public:
  Canvas();
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  DrawState state;
  std::vector<Sprite> recording;
  // The last flipped frame; the widget replays it on every paint.
  std::vector<Sprite> shown;
  // What of `shown` differs from the picture the widget painted last, in drawing units: off (the
  // default, and after any change of the frame's length or of a clear) means all of it. The widget
  // repaints only this part and resets it to an empty rectangle after each paint.
  ClipRect changed;
  // The size as the widget has it right now (a hidden widget gets its resize event only when shown),
  // in drawing units: widget pixels divided by the zoom.
  std::function<void(int&, int&)> size;
  // Widget pixels per drawing unit (SetCanvasZoom).
  double zoom = 1.0;

  // Set by the widget that owns the canvas.
  std::function<void()> on_flip;
  std::function<bool(int&, int&, std::vector<uint32_t>&)> grab;
  std::function<void(const CanvasMouseEvent&)> mouse_handler;
};

// Every canvas alive, so that freeing a font can unselect it everywhere.
std::vector<Canvas*>& AllCanvases();
