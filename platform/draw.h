#pragma once
// Immediate-mode 2D drawing on the program's canvases, free of Qt types.
//
// The paint routine runs from the program's own tick, not from the toolkit's paint callback: every
// draw call below is recorded into the current canvas's frame, and Flip() hands the finished frame to
// the canvas, which shows it (and shows it again on every expose) until the next Flip(). So a frame is
// always drawn whole, and a canvas that is not drawn keeps its last frame.
//
// Drawing state (colour, alpha, blend mode, scale, font, clipping viewport, clear colour) belongs to
// the canvas: SetGraphics() switches to the other canvas's state, and nothing resets it between
// frames. A new canvas starts with colour 255,255,255, alpha 1, alpha blending, scale 1,1, no font,
// no clipping and clear colour 0,0,0.
//
// Coordinates are canvas pixels, y downwards. Scale multiplies the size of what is drawn, not its
// position: DrawImage(img, x, y) under scale 2,2 covers x .. x + 2*width.
//
// Pictures and glyphs are tinted by the current colour: each of their colour channels is multiplied
// by the channel of SetColor / 255 (255,255,255 draws them unchanged; 1,1,1 turns them almost black
// and keeps their alpha, which is how shadows are made).
//
// Loading failures return nullptr; drawing or measuring with a null image or font does nothing (or
// gives 0). Every call made while no canvas is selected does nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Image;      // a picture or a strip of equally sized frames; loaded once, shared by all canvases
struct ImageFont;  // a TrueType font at one pixel height
class Canvas;      // one drawing surface; a canvas widget owns it (platform/canvas_widget.h)

// --- Reading data files ------------------------------------------------------------------------
// Images and fonts are read through the program's stream layer, which sits above this one: the frame
// registers Stream::ReadBytes here at start-up, before the first LoadImage. Without a reader, names
// are read as plain file-system paths.
using DataReader = std::function<bool(const std::u16string& name, std::string& bytes)>;
void SetDataReader(DataReader reader);

// --- Canvas selection, frames --------------------------------------------------------------------
void SetGraphics(Canvas* canvas);  // nullptr: no canvas selected
Canvas* CurrentGraphics();
int CanvasWidth();  // of the current canvas, in pixels; 0 without one
int CanvasHeight();
// Ends the frame being recorded on the current canvas and has the canvas show it. Never waits for the
// display. The next draw call starts a new, empty frame (draw Cls first to cover the old picture).
void Flip();

// --- State -----------------------------------------------------------------------------------
enum class BlendMode {
  Solid,  // pixels replace the canvas; alpha ignored
  Mask,   // pixels with alpha below 0.5 are left out, the others replace the canvas
  Alpha,  // source alpha over one minus source alpha (the default)
  Light,  // added to the canvas, weighted by alpha
  Shade,  // multiplies the canvas
};
void SetClsColor(int r, int g, int b);  // each channel clamped to 0..255
void Cls();                             // fills the viewport with the clear colour
void SetColor(int r, int g, int b);     // each channel clamped to 0..255
void GetColor(int& r, int& g, int& b);
void SetAlpha(double alpha);  // clamped to 0..1
double GetAlpha();
void SetBlend(BlendMode mode);
BlendMode GetBlend();
void SetScale(double sx, double sy);
void GetScale(double& sx, double& sy);
// Clips everything drawn afterwards (Cls too) to the rectangle, in unscaled canvas pixels.
void SetViewport(int x, int y, int w, int h);
void ResetViewport();  // the whole canvas again

// --- Shapes ----------------------------------------------------------------------------------
void DrawRect(double x, double y, double w, double h);      // filled
void DrawOval(double x, double y, double w, double h);      // filled ellipse in the box x, y, w, h
void DrawLine(double x1, double y1, double x2, double y2);  // 1 pixel wide

// --- Images ----------------------------------------------------------------------------------
// masked: in a picture without an alpha channel, pure black pixels become transparent (pictures with
// alpha keep their own). filtered: smooth (bilinear) sampling when drawn at another size.
Image* LoadImage(const std::u16string& name, bool masked = true, bool filtered = true);
// A strip cut into frames of frame_w x frame_h, read left to right and then top to bottom; frames
// first .. first + count - 1 become frames 0 .. count - 1 of the image. nullptr when the picture
// holds fewer frames.
Image* LoadAnimImage(const std::u16string& name, int frame_w, int frame_h, int first, int count,
                     bool masked = true, bool filtered = true);
Image* LoadImageFromBytes(std::string_view png_bytes, bool masked = true, bool filtered = true);
Image* LoadAnimImageFromBytes(std::string_view png_bytes, int frame_w, int frame_h, int first, int count,
                              bool masked = true, bool filtered = true);
// A picture from straight (not premultiplied) RGBA bytes, row by row from the top: w * h * 4 bytes.
Image* CreateImageFromPixels(int w, int h, const std::vector<uint8_t>& rgba, bool filtered = true);
void FreeImage(Image* image);
int ImageWidth(const Image* image);  // of one frame
int ImageHeight(const Image* image);
int ImageFrames(const Image* image);

// Frame numbers outside 0 .. ImageFrames - 1 draw nothing.
void DrawImage(const Image* image, double x, double y, int frame = 0);
// The whole frame stretched into the rectangle x, y, w, h (times the scale).
void DrawImageRect(const Image* image, double x, double y, double w, double h, int frame = 0);
// The frame's part at sx, sy of sw x sh pixels, stretched into the rectangle x, y, w, h.
void DrawSubImageRect(const Image* image, double x, double y, double w, double h, double sx, double sy,
                      double sw, double sh, int frame = 0);

// --- Text ------------------------------------------------------------------------------------
// smooth: anti-aliased glyphs; otherwise every pixel is fully inked or empty.
ImageFont* LoadImageFont(const std::u16string& name, int pixel_height, bool smooth);
ImageFont* LoadImageFontFromBytes(std::string bytes, int pixel_height, bool smooth);
void FreeImageFont(ImageFont* font);
void SetImageFont(ImageFont* font);  // for the current canvas
ImageFont* GetImageFont();
// The text's top-left corner (top of the line box, left of the first advance) goes to x, y.
void DrawText(std::u16string_view text, double x, double y);
int TextWidth(std::u16string_view text);   // sum of the advances in the current font, unscaled
int TextHeight(std::u16string_view text);  // the font's line height, unscaled, whatever the text

// --- Input and read-back ---------------------------------------------------------------------
struct CanvasMouseEvent {
  enum class Kind { Press, Release, Move };
  Kind kind = Kind::Move;
  int button = 0;  // 1 left, 2 right, 3 middle; 0 for moves
  int x = 0;       // canvas pixels
  int y = 0;
};
// Draws the canvas zoomed: a drawing unit covers `zoom` widget pixels, CanvasWidth/Height count
// drawing units, and mouse positions come in them too. 1 (the default) draws pixel for pixel; a
// canvas asks to be drawn anew when its zoom changes. GrabCanvas reads widget pixels.
void SetCanvasZoom(Canvas* canvas, double zoom);
double CanvasZoom(Canvas* canvas);
// Mouse presses, releases and moves over the canvas go to the handler (replacing any earlier one).
void SetCanvasMouseHandler(Canvas* canvas, std::function<void(const CanvasMouseEvent&)> handler);

// The last flipped frame as the canvas shows it: width * height pixels 0xAARRGGBB, row by row from
// the top. False when the canvas cannot render (not created yet, no GL context).
bool GrabCanvas(Canvas* canvas, int& width, int& height, std::vector<uint32_t>& pixels);
