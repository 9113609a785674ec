// The drawing layer end to end: draw calls recorded, flipped, replayed by OpenGL in a real canvas
// widget and read back pixel by pixel. Needs an X display (xvfb-run).
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "platform/canvas_widget.h"
#include "platform/draw.h"
#include "platform/gl_frame.h"

namespace {

// 2 x 1 RGB without alpha: black, then (200, 0, 0).
const unsigned char kRgbBlackRed[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x02, 0x00, 0x00, 0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00,
                                      0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60, 0x60, 0x60, 0x38,
                                      0xc1, 0xc0, 0x00, 0x00, 0x02, 0x5f, 0x00, 0xc9, 0x5b, 0x85, 0xf4, 0x4d,
                                      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// The same two pixels as RGBA, both opaque.
const unsigned char kRgbaBlackRed[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4,
    0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x64,
    0x60, 0x60, 0xf8, 0x7f, 0x82, 0x81, 0x81, 0x01, 0x00, 0x08, 0x2d, 0x01, 0xc9, 0x7b, 0x5b,
    0x28, 0x27, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// 6 x 2 RGB strip of three 2 x 2 frames: red, green, blue.
const unsigned char kStripRgb[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xf4, 0x3f, 0x3a,
    0x09, 0x00, 0x00, 0x00, 0x15, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xfc, 0xcf, 0xc0, 0xc0,
    0xc0, 0xc0, 0xc0, 0x88, 0x44, 0x31, 0x31, 0x60, 0x00, 0x00, 0x5a, 0x4f, 0x03, 0x03, 0xf6, 0x58,
    0x92, 0xe8, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The string_view spans exactly N bytes, so zero bytes inside the encoded picture are kept rather
// than ending the text early; the loaders below take the picture this way.
template <size_t N>
std::string_view Bytes(const unsigned char (&data)[N]) {
  return {reinterpret_cast<const char*>(data), N};
}

// Each byte of the narrow path becomes one UTF-16 code unit, so a path made of ASCII characters
// converts unchanged. The reader in the font-sharing test narrows it back the same way.
const std::u16string kArial = [] {
  std::u16string path;
  for (char c : std::string(KELVO_SOURCE_DIR "/data/arial.ttf")) path += static_cast<char16_t>(c);
  return path;
}();

// A colour read back from the canvas. Tests compare it exactly with == or loosely with Near.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Lets GoogleTest print an Rgb as (r, g, b) in failure messages instead of its raw bytes.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// True when every channel differs by at most tolerance. For example, (150, 155, 172) is near (149,
// 155, 172) at tolerance 1, which absorbs rounding in blended or tinted pixels.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// The clear colour set in SetUp; any pixel a test does not draw on must read back as this.
constexpr Rgb kBackground{44, 55, 88};
// Show asserts that the grabbed picture has exactly this size, and At indexes rows kWidth pixels
// long.
constexpr int kWidth = 200, kHeight = 150;

// A picture of solid pixels given row by row as RGBA.
Image* Pixels(int w, int h, std::initializer_list<uint32_t> rgba, bool filtered = false) {
  // Four bytes per pixel, in the order the values are given. The caller must pass exactly w * h
  // values.
  std::vector<uint8_t> bytes;
  for (uint32_t p : rgba) {
    // The most significant byte comes first, so 0xC8644BFF becomes R 200, G 100, B 75, A 255.
    bytes.push_back(static_cast<uint8_t>(p >> 24));
    bytes.push_back(static_cast<uint8_t>(p >> 16));
    bytes.push_back(static_cast<uint8_t>(p >> 8));
    bytes.push_back(static_cast<uint8_t>(p));
  }
  // Every caller in this file leaves filtered false.
  return CreateImageFromPixels(w, h, bytes, filtered);
}

// Shares one QApplication across the suite. Each test gets a fresh canvas widget, made current for
// the free draw calls, plus helpers to flip, read back and inspect pixels.
class DrawTest : public ::testing::Test {
 protected:
  // Runs once per suite, and again for each derived suite. Without a display it creates nothing,
  // and SetUp then skips every test. qApp being set means an application already exists, and only
  // one may be made per process.
  static void SetUpTestSuite() {
    if (!std::getenv("DISPLAY") || qApp) return;
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      // Qt wants a private runtime folder; a fresh one keeps the test off the developer's.
      static std::string runtime = (std::filesystem::temp_directory_path() / "kelvo-draw-XXXXXX").string();
      // If mkdtemp fails, XDG_RUNTIME_DIR simply stays unset.
      if (mkdtemp(runtime.data())) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Removes the folder when the process exits. The error_code overload keeps a failed
        // removal from throwing during exit.
        std::atexit([] {
          std::error_code ec;
          std::filesystem::remove_all(runtime, ec);
        });
      }
    }
    PrepareCanvasSupport();
    // QApplication keeps references to argc and argv for its whole life, so they must outlive this
    // function; static storage gives them that.
    static int argc = 1;
    static char name[] = "platform_draw_test";
    static char* argv[] = {name, nullptr};
    // Never deleted: the application lives until the process ends and is reached through qApp
    // afterwards.
    new QApplication(argc, argv);
  }

  void SetUp() override {
    // Without a display no QApplication exists, so the test must stop here before any widget is
    // made.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display; run under xvfb-run";
    // Drops any reader an earlier test installed, so its captured variables cannot serve this
    // test's loads.
    SetDataReader(nullptr);
    // A new canvas per test keeps one test's recorded frame, zoom or state from reaching the next.
    widget_ = MakeCanvas();
    SetGraphics(widget_->canvas());
    SetClsColor(kBackground.r, kBackground.g, kBackground.b);
    // The clear is only recorded; it appears on screen with the test's first Flip.
    Cls();
  }

  // TearDown runs before the fixture's destructor frees widget_, so the draw layer is no longer
  // pointed at that canvas when it goes.
  void TearDown() override { SetGraphics(nullptr); }

  // Pumps events in 10 ms slices until the window is exposed. After 5 s it returns the widget
  // anyway, and the test's own assertions then decide the outcome.
  static std::unique_ptr<GlCanvas> MakeCanvas() {
    auto widget = std::make_unique<GlCanvas>();
    widget->resize(kWidth, kHeight);
    widget->show();
    QElapsedTimer clock;
    clock.start();
    while ((!widget->windowHandle() || !widget->windowHandle()->isExposed()) && clock.elapsed() < 5000)
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    return widget;
  }

  // Flips the current canvas and reads back what it shows.
  void Show() {
    // Flip hands over the recorded frame, and the pending events, the repaint among them, run
    // before GrabCanvas reads the picture back.
    Flip();
    QApplication::processEvents();
    int w = 0, h = 0;
    // An ASSERT inside this void helper returns only from Show, not from the calling test, which
    // then goes on with whatever pixels_ holds.
    ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
  }

  // pixels_ is row-major and kWidth wide, so At(3, 2) reads index 2 * 200 + 3 = 403; at() throws
  // past the end. Red comes from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top
  // byte is ignored.
  Rgb At(int x, int y) const {
    const uint32_t p = pixels_.at(static_cast<size_t>(y) * kWidth + x);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }

  // Starts inverted, so the first differing pixel sets all four sides at once.
  struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;  // inclusive; right < 0 when empty
  };
  // Pixels that differ from the colour of the background.
  Box InkBox(Rgb background) const {
    Box box;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!(At(x, y) == background)) {
          box.left = std::min(box.left, x), box.right = std::max(box.right, x);
          box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        }
    return box;
  }

  // Owns the current test's canvas widget; the draw layer is given its canvas() only.
  std::unique_ptr<GlCanvas> widget_;
  // The picture last read back by Show or GrabCanvas, one 32-bit value per canvas pixel.
  std::vector<uint32_t> pixels_;
};

// The rectangle is 1200 high, far past the 150-pixel canvas, so it is cut at the bottom edge.
// Width 30 from x 100 covers columns 100 to 129; columns 99 and 130 stay background.
TEST_F(DrawTest, ClearColourAndRectangleEdgesAreExact) {
  SetColor(64, 75, 108);
  DrawRect(100, 0, 30, 1200);
  Show();
  EXPECT_EQ(At(0, 0), kBackground);
  EXPECT_EQ(At(99, 70), kBackground);
  EXPECT_EQ(At(100, 70), (Rgb{64, 75, 108}));
  EXPECT_EQ(At(129, 149), (Rgb{64, 75, 108}));
  EXPECT_EQ(At(130, 70), kBackground);
}

TEST_F(DrawTest, AlphaIsClampedAndBlendsOverTheCanvas) {
  struct Case {
    double alpha;
    double effective;
  };
  // Alpha above 1 clamps to 1 and below 0 clamps to 0. Each case draws a white 20 x 20 square, the
  // squares placed side by side starting at x 0, 20 and so on to 100.
  const Case cases[] = {{2.0, 1.0}, {1.0, 1.0}, {0.5, 0.5}, {0.25, 0.25}, {0.0, 0.0}, {-1.0, 0.0}};
  int x = 0;
  for (const Case& c : cases) {
    SetAlpha(c.alpha);
    EXPECT_DOUBLE_EQ(GetAlpha(), c.effective);
    SetColor(255, 255, 255);
    DrawRect(x, 0, 20, 20);
    x += 20;
  }
  Show();
  x = 0;
  for (const Case& c : cases) {
    // White over the background at the effective alpha, rounded. For alpha 0.5 and a red channel
    // of 44: 44 + 211 * 0.5 + 0.5 = 150.
    auto mix = [&](int bg) { return static_cast<int>(bg + (255 - bg) * c.effective + 0.5); };
    EXPECT_PRED3(Near, At(x + 10, 10), (Rgb{mix(44), mix(55), mix(88)}), 1) << "alpha " << c.alpha;
    x += 20;
  }
}

TEST_F(DrawTest, SolidAndMaskBlendIgnoreTranslucency) {
  // The top pixel is opaque red; the bottom pixel is green with alpha 0x40.
  Image* half = Pixels(1, 2, {0xFF0000FFu, 0x00FF0040u});  // opaque red over a faint green
  // No SetColor has been made yet, so the rectangle uses the default colour, which the expectation
  // takes to be white; Solid draws it fully opaque despite alpha 0.5.
  SetBlend(BlendMode::Solid);
  SetAlpha(0.5);
  DrawRect(0, 0, 10, 10);
  SetAlpha(1);
  // The picture is stretched to 10 x 20, so each source pixel covers 10 x 10. Under Mask the
  // opaque red shows fully and the faint green not at all.
  SetBlend(BlendMode::Mask);
  DrawImageRect(half, 20, 0, 10, 20);
  Show();
  EXPECT_EQ(At(5, 5), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(25, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(25, 15), kBackground);
  FreeImage(half);
}

TEST_F(DrawTest, PicturesAreTintedByTheCurrentColour) {
  // The four cases draw this one pixel at 10 x 10 each, at x 0, 10, 20 and 30.
  Image* picture = Pixels(1, 1, {0xC8644BFFu});  // 200, 100, 75
  struct Case {
    Rgb tint;
    Rgb expected;
  };
  // Each expected channel is the picture channel times the tint channel over 255, rounded. For
  // example, 200 * 128 / 255 ≈ 100 and 75 * 51 / 255 = 15; with tint 1, 200 / 255 ≈ 0.78 gives 1
  // and 100 / 255 ≈ 0.39 gives 0.
  const Case cases[] = {
      {{255, 255, 255}, {200, 100, 75}},
      {{255, 0, 0}, {200, 0, 0}},
      {{128, 255, 51}, {100, 100, 15}},
      {{1, 1, 1}, {1, 0, 0}},  // the shadow tint: nearly black
  };
  int x = 0;
  for (const Case& c : cases) {
    SetColor(c.tint.r, c.tint.g, c.tint.b);
    DrawImageRect(picture, x, 0, 10, 10);
    x += 10;
  }
  Show();
  x = 0;
  for (const Case& c : cases) {
    EXPECT_PRED3(Near, At(x + 5, 5), c.expected, 1);
    x += 10;
  }
  FreeImage(picture);
}

TEST_F(DrawTest, MaskingMakesBlackTransparentOnlyInPicturesWithoutAlpha) {
  struct Case {
    std::string_view png;
    bool masked;
    bool black_shows;
  };
  // Masking is asked for in rows one and three, but only the RGB picture loses its black. Each
  // picture is stretched to 40 x 20, so its left pixel is sampled at x 10 and its right pixel at x
  // 30.
  const Case cases[] = {
      {Bytes(kRgbBlackRed), true, false},
      {Bytes(kRgbBlackRed), false, true},
      {Bytes(kRgbaBlackRed), true, true},
      {Bytes(kRgbaBlackRed), false, true},
  };
  std::vector<Image*> images;
  int y = 0;
  for (const Case& c : cases) {
    Image* image = LoadImageFromBytes(c.png, c.masked, false);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ImageWidth(image), 2);
    EXPECT_EQ(ImageHeight(image), 1);
    DrawImageRect(image, 0, y, 40, 20);
    images.push_back(image);
    y += 20;
  }
  Show();
  y = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(At(10, y + 10), c.black_shows ? (Rgb{0, 0, 0}) : kBackground) << "row at " << y;
    EXPECT_EQ(At(30, y + 10), (Rgb{200, 0, 0}));
    y += 20;
  }
  for (Image* image : images) FreeImage(image);
}

TEST_F(DrawTest, StretchedImagesAndSubRectanglesLandWhereAsked) {
  // 2 x 2: red, green / blue, white.
  Image* quad = Pixels(2, 2, {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu});
  // Unscaled, the four pixels land on (0, 0) to (1, 1), so (2, 2) stays background.
  DrawImage(quad, 0, 0);                               // unscaled: 2 x 2 pixels
  DrawImageRect(quad, 10, 10, 40, 40);                 // each source pixel 20 x 20
  // The last four arguments are source x, y, width and height, as the expectations show: here the
  // source is column 1, two pixels high.
  DrawSubImageRect(quad, 60, 10, 20, 40, 1, 0, 1, 2);  // the right column, 20 x 40
  DrawSubImageRect(quad, 90, 10, 30, 10, 0, 1, 2, 1);  // the bottom row, 30 x 10
  Show();
  EXPECT_EQ(At(0, 0), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(1, 1), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(2, 2), kBackground);
  EXPECT_EQ(At(15, 15), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(45, 15), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(15, 45), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(45, 45), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(50, 30), kBackground);
  EXPECT_EQ(At(70, 15), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(70, 45), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(92, 15), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(117, 15), (Rgb{255, 255, 255}));
  FreeImage(quad);
}

TEST_F(DrawTest, StripFramesAreCutLeftToRightFromTheFirstAsked) {
  // Cells are 2 x 2, the first frame is cell 1 and the count is 2. The strip is cut left to right
  // from there, so frame 0 is green, frame 1 is blue and the red cell is skipped.
  Image* strip = LoadAnimImageFromBytes(Bytes(kStripRgb), 2, 2, 1, 2, true, false);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(ImageFrames(strip), 2);
  EXPECT_EQ(ImageWidth(strip), 2);
  DrawImageRect(strip, 0, 0, 10, 10, 0);
  DrawImageRect(strip, 10, 0, 10, 10, 1);
  // A frame outside 0 to 1, including -1 on the next line, draws nothing.
  DrawImageRect(strip, 20, 0, 10, 10, 2);  // beyond the last frame: nothing
  DrawImageRect(strip, 30, 0, 10, 10, -1);
  Show();
  EXPECT_EQ(At(5, 5), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(15, 5), (Rgb{0, 0, 255}));
  EXPECT_EQ(At(25, 5), kBackground);
  EXPECT_EQ(At(35, 5), kBackground);
  // Starting at cell 2 with two frames needs cells 2 and 3, but the 6-pixel-wide strip holds cells
  // 0 to 2 only, so the load fails.
  EXPECT_EQ(LoadAnimImageFromBytes(Bytes(kStripRgb), 2, 2, 2, 2), nullptr) << "only three frames";
  FreeImage(strip);
}

TEST_F(DrawTest, FailedLoadsGiveNullAndNullDrawsNothing) {
  // An in-memory file set: one valid picture and one file whose bytes are not a picture. Any other
  // name is reported missing.
  std::map<std::u16string, std::string> files = {
      {u"ZIP::Incbin::DATEN.ZIP//Red.png", std::string(Bytes(kRgbBlackRed))},
      {u"broken.png", "not a picture"}};
  // The lambda captures files by reference, so it must not be used after this test. SetUp of the
  // next test replaces it with nullptr.
  SetDataReader([&](const std::u16string& name, std::string& bytes) {
    auto it = files.find(name);
    if (it == files.end()) return false;
    bytes = it->second;
    return true;
  });
  // The whole name reaches the reader unchanged and is used as the map key.
  Image* found = LoadImage(u"ZIP::Incbin::DATEN.ZIP//Red.png");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ImageWidth(found), 2);
  EXPECT_EQ(LoadImage(u"missing.png"), nullptr);
  EXPECT_EQ(LoadImage(u"broken.png"), nullptr);
  EXPECT_EQ(LoadAnimImage(u"missing.png", 1, 1, 0, 1), nullptr);
  EXPECT_EQ(LoadImageFont(u"missing.ttf", 20, true), nullptr);
  EXPECT_EQ(LoadImageFont(u"broken.png", 20, true), nullptr);
  // Null images and a null font are accepted by every call. The InkBox check after Show proves
  // that not a single pixel changed.
  DrawImage(nullptr, 0, 0);
  DrawImageRect(nullptr, 0, 0, 10, 10);
  DrawSubImageRect(nullptr, 0, 0, 10, 10, 0, 0, 1, 1);
  EXPECT_EQ(ImageWidth(nullptr), 0);
  SetImageFont(nullptr);
  DrawText(u"nothing", 0, 0);
  EXPECT_EQ(TextWidth(u"nothing"), 0);
  Show();
  EXPECT_EQ(InkBox(kBackground).right, -1);
  FreeImage(found);
}

TEST_F(DrawTest, ViewportClipsDrawingAndClearingUntilReset) {
  // The viewport covers x 50 to 69 and y 40 to 49.
  SetViewport(50, 40, 20, 10);
  SetColor(255, 0, 0);
  // Although the rectangle is canvas-sized, only the viewport turns red.
  DrawRect(0, 0, kWidth, kHeight);
  SetClsColor(0, 0, 255);
  // This Cls clears only the viewport to blue, covering the red.
  Cls();                     // only the viewport
  // The oval's box spans (60, 45) to (99, 74), so inside the viewport only its upper-left part is
  // drawn.
  DrawOval(60, 45, 40, 30);  // reaches out of the viewport to the right and below
  ResetViewport();
  SetColor(0, 255, 0);
  DrawRect(0, 0, 5, 5);
  Show();
  EXPECT_EQ(At(50, 40), (Rgb{0, 0, 255}));
  // (61, 46) sits in the corner of the oval's box, outside the ellipse, so the blue clear shows
  // there.
  EXPECT_EQ(At(61, 46), (Rgb{0, 0, 255})) << "the oval's box corner lies outside the oval";
  // (69, 49) lies inside both the ellipse and the viewport, so the red oval shows there.
  EXPECT_EQ(At(69, 49), (Rgb{255, 0, 0}));
  // These four points lie one pixel outside each edge of the viewport.
  EXPECT_EQ(At(49, 45), kBackground);
  EXPECT_EQ(At(70, 49), kBackground);
  EXPECT_EQ(At(60, 39), kBackground);
  EXPECT_EQ(At(69, 50), kBackground);
  // After ResetViewport, drawing reaches the whole canvas again.
  EXPECT_EQ(At(2, 2), (Rgb{0, 255, 0}));
}

TEST_F(DrawTest, OvalsFillTheirEllipseOnly) {
  SetColor(255, 255, 255);
  // The box runs from (20, 20) to (65, 65) with its centre near (43, 43). Its corners (22, 22) and
  // (64, 64) lie outside the ellipse, while (21, 43) near the left edge lies inside.
  DrawOval(20, 20, 46, 46);  // the staff's red circle size
  // This wide oval is centred near (130, 30); the point (103, 22) lies in a box corner, outside
  // the ellipse.
  DrawOval(100, 20, 60, 20);
  Show();
  EXPECT_EQ(At(43, 43), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(21, 43), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(22, 22), kBackground);
  EXPECT_EQ(At(64, 64), kBackground);
  EXPECT_EQ(At(101, 30), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(130, 21), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(103, 22), kBackground);
  EXPECT_EQ(At(130, 40), kBackground);
}

TEST_F(DrawTest, LinesArePixelWideFromEndToEnd) {
  SetColor(255, 255, 255);
  // Both end points are inked, (10, 20) and (60, 20), and the line is exactly one pixel thick.
  DrawLine(10, 20, 60, 20);
  DrawLine(100, 10, 100, 70);
  Show();
  EXPECT_EQ(At(10, 20), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(60, 20), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(35, 19), kBackground);
  EXPECT_EQ(At(35, 21), kBackground);
  EXPECT_EQ(At(62, 20), kBackground);
  EXPECT_EQ(At(100, 40), (Rgb{255, 255, 255}));
  EXPECT_EQ(At(99, 40), kBackground);
  EXPECT_EQ(At(101, 40), kBackground);
}

TEST_F(DrawTest, ScaleStretchesSizesButNotPositions) {
  Image* dot = Pixels(1, 1, {0x00FF00FFu});
  // The scale multiplies sizes but not the starting point: the 5 x 5 rectangle at (10, 10) covers
  // x 10 to 19 and y 10 to 24.
  SetScale(2, 3);
  SetColor(255, 0, 0);
  DrawRect(10, 10, 5, 5);  // 10 x 15
  // A white tint leaves the green dot's colour unchanged.
  SetColor(255, 255, 255);
  // The 1 x 1 dot becomes 2 x 3, covering x 40 to 41 and y 10 to 12.
  DrawImage(dot, 40, 10);  // 2 x 3
  double sx = 0, sy = 0;
  GetScale(sx, sy);
  EXPECT_EQ(sx, 2);
  EXPECT_EQ(sy, 3);
  Show();
  EXPECT_EQ(At(10, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(19, 24), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(20, 15), kBackground);
  EXPECT_EQ(At(15, 25), kBackground);
  EXPECT_EQ(At(41, 12), (Rgb{0, 255, 0}));
  EXPECT_EQ(At(42, 12), kBackground);
  EXPECT_EQ(At(41, 13), kBackground);
  FreeImage(dot);
}

// Instantiated with Bool(), so each test runs once with smooth text and once without.
class DrawTextTest : public DrawTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DrawTextTest, TextSitsBelowAndRightOfItsPointAndMatchesItsWidth) {
  const bool smooth = GetParam();
  ImageFont* font = LoadImageFont(kArial, 24, smooth);
  ASSERT_NE(font, nullptr);
  SetImageFont(font);
  const int width = TextWidth(u"HOH");
  const int height = TextHeight(u"HOH");
  // TextHeight returns the line height whatever the characters in the text are.
  EXPECT_EQ(TextHeight(u"T"), height) << "the line height, whatever the text";
  EXPECT_GE(height, 24);
  EXPECT_LE(height, 32);
  // The width of repeated text adds up exactly, with nothing gained or lost where the two copies
  // meet.
  EXPECT_EQ(TextWidth(u"HOHHOH"), 2 * width);
  EXPECT_EQ(TextWidth(u""), 0);
  SetClsColor(0, 0, 0);
  Cls();
  SetColor(255, 0, 0);
  DrawText(u"HOH", 20, 30);
  Show();
  // Text is drawn red on black, so the ink box takes in every pixel that is not black.
  const Box ink = InkBox({0, 0, 0});
  ASSERT_GE(ink.right, 0) << "no ink at all";
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.left, 24);
  EXPECT_GT(ink.top, 30) << "capitals start below the top of the line box";
  EXPECT_LE(ink.top, 30 + height / 3);
  EXPECT_LT(ink.bottom, 30 + height);
  // Within 5 pixels, allowing for the space on either side of the glyphs that TextWidth counts but
  // leaves without ink.
  EXPECT_NEAR(ink.right - ink.left + 1, width, 5);
  int partial = 0;
  // Every pixel in the box has green and blue at zero; only red varies, even on smoothed edges.
  for (int y = ink.top; y <= ink.bottom; ++y)
    for (int x = ink.left; x <= ink.right; ++x) {
      const Rgb c = At(x, y);
      EXPECT_EQ(c.g, 0);
      EXPECT_EQ(c.b, 0);
      if (c.r > 0 && c.r < 255) ++partial;
    }
  // Smooth text must have more than 10 partly red pixels; mono text must have none.
  if (smooth)
    EXPECT_GT(partial, 10) << "anti-aliased edges";
  else
    EXPECT_EQ(partial, 0) << "every pixel fully inked or empty";
  SetImageFont(nullptr);
  FreeImageFont(font);
}

INSTANTIATE_TEST_SUITE_P(SmoothAndMono, DrawTextTest, ::testing::Bool());

// The paper's and the wizard's text are one typeface at two sizes: its file is read and kept once
// while either lives, and each size still draws at its own height.
TEST_F(DrawTest, TwoSizesOfOneFontFileShareTheFileAndKeepTheirHeights) {
  // Reads real files from disk and counts every call, to show the font file is read once for both
  // sizes.
  int reads = 0;
  SetDataReader([&](const std::u16string& name, std::string& bytes) {
    ++reads;
    // Narrows each UTF-16 unit back to a char, the reverse of how kArial was built.
    std::ifstream in(std::string(name.begin(), name.end()), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file fails to open, setting failbit without eof, so the reader returns false. A
    // full read ends at eof and returns true.
    return in.good() || in.eof();
  });
  ImageFont* big = LoadImageFont(kArial, 24, true);
  ImageFont* small = LoadImageFont(kArial, 18, true);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(reads, 1);
  // Both sizes point at one byte buffer, so the file's bytes are held once.
  EXPECT_EQ(big->raster.Bytes().get(), small->raster.Bytes().get()) << "one copy of the file";
  SetImageFont(big);
  const int big_width = TextWidth(u"HOH");
  SetImageFont(small);
  EXPECT_LT(TextWidth(u"HOH"), big_width);
  EXPECT_LT(TextHeight(u"HOH"), big->line_height);
  SetImageFont(nullptr);

  // Once no font holds the file, a new load reads it again (it may have changed).
  FreeImageFont(big);
  FreeImageFont(small);
  // Both fonts have been freed, so this load reads the file again and reads becomes 2.
  ImageFont* again = LoadImageFont(kArial, 20, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(reads, 2);
  FreeImageFont(again);
  // The reader captures the local reads, so it is removed before this test ends.
  SetDataReader(nullptr);
}

// A label of tens of thousands of characters (a language file may hold one) is drawn in every
// frame: only the glyphs that can reach the canvas are recorded, and the picture is the same.
TEST_F(DrawTest, TextBeyondTheRightEdgeIsNotRecordedAndShowsTheSame) {
  ImageFont* font = LoadImageFont(kArial, 18, true);
  ASSERT_NE(font, nullptr);
  SetImageFont(font);
  std::u16string longer;
  // 100000 copies of "x|", which is 200000 characters.
  for (int i = 0; i < 100000; ++i) longer += u"x|";
  // As many characters as reach a line height past the right edge, and a few more.
  size_t fits = 0;
  while (TextWidth(std::u16string_view(longer).substr(0, fits)) < kWidth + 2 * TextHeight(u"x")) ++fits;
  // Four characters more than that; the longer text must show exactly the same pixels as this cut
  // one.
  const std::u16string cut = longer.substr(0, fits + 4);
  // Counts the Glyph sprites recorded so far for the frame being built, before Show flips it.
  auto glyphs = [&] {
    size_t n = 0;
    for (const Sprite& s : widget_->canvas()->recording) n += s.kind == SpriteKind::Glyph;
    return n;
  };
  SetClsColor(0, 0, 0);
  Cls();
  SetColor(255, 255, 255);
  DrawText(cut, 10, 10);
  const size_t drawn_cut = glyphs();
  Show();
  const std::vector<uint32_t> picture_cut = pixels_;
  Cls();
  DrawText(longer, 10, 10);
  // The full 200000 characters may record no more glyphs than the cut text.
  EXPECT_LE(glyphs(), drawn_cut) << "glyphs recorded past the right edge";
  Show();
  EXPECT_TRUE(pixels_ == picture_cut) << "the visible part changed";

  // Starting far left of the canvas, the text shows as it does starting a little left of it.
  size_t tail = 0;
  // The tail grows by whole "x|" pairs until it is at least 10 plus two line heights wide. Drawn
  // so that it ends at x 10, the tail then starts that far left of the canvas.
  while (TextWidth(std::u16string_view(longer).substr(longer.size() - tail)) < 10 + 2 * TextHeight(u"x"))
    tail += 2;
  // longer itself ends with the same tail, so near and far show identical characters around the
  // canvas.
  const std::u16string near = longer.substr(longer.size() - tail) + cut;
  Cls();
  // The start x puts the tail wholly left of x 10, so cut always begins at x 10.
  DrawText(near, 10.0 - TextWidth(std::u16string_view(near).substr(0, tail)), 10);
  const size_t drawn_near = glyphs();
  Show();
  const std::vector<uint32_t> picture_near = pixels_;
  const std::u16string far = longer + cut;
  Cls();
  // Here cut also begins at x 10, with the rest of longer extending about 200000 characters' width
  // to the left.
  DrawText(far, 10.0 - TextWidth(longer), 10);
  EXPECT_LE(glyphs(), drawn_near) << "glyphs recorded left of the left edge";
  Show();
  EXPECT_TRUE(pixels_ == picture_near) << "the visible part changed";
  SetImageFont(nullptr);
  FreeImageFont(font);
}

// Tests that scaling enlarges the drawn text while TextWidth and TextHeight keep reporting
// unscaled sizes.
TEST_F(DrawTest, ScaledTextGrowsButMeasuresUnscaled) {
  ImageFont* font = LoadImageFont(kArial, 18, true);
  ASSERT_NE(font, nullptr);
  SetImageFont(font);
  const int width = TextWidth(u"II");
  SetScale(2, 2);
  // Measuring ignores the current scale.
  EXPECT_EQ(TextWidth(u"II"), width);
  SetClsColor(0, 0, 0);
  Cls();
  DrawText(u"IIII", 10, 10);
  Show();
  const Box ink = InkBox({0, 0, 0});
  // "IIII" is twice the width of "II" and is doubled again by the scale, so the ink spans about 4
  // * width, within 8 pixels.
  EXPECT_NEAR(ink.right - ink.left + 1, 2 * 2 * width, 8);
  // The bottom of the ink lies between one and two line heights below y 10, which shows the height
  // was scaled too.
  EXPECT_LT(ink.bottom, 10 + 2 * TextHeight(u"I"));
  EXPECT_GT(ink.bottom, 10 + TextHeight(u"I"));
  FreeImageFont(font);
}

TEST_F(DrawTest, CanvasShowsItsLastFlippedFrameUntilTheNextFlip) {
  SetColor(255, 0, 0);
  DrawRect(0, 0, 10, 10);
  Show();
  // This drawing is recorded but not flipped, so a repaint forced now still shows the red frame.
  SetColor(0, 255, 0);  // recorded, not flipped yet
  DrawRect(0, 0, 10, 10);
  widget_->update();
  QApplication::processEvents();
  int w = 0, h = 0;
  ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
  EXPECT_EQ(At(5, 5), (Rgb{255, 0, 0}));
  EXPECT_EQ(At(50, 50), kBackground);
  Show();
  EXPECT_EQ(At(5, 5), (Rgb{0, 255, 0}));
  // A frame without a Cls starts from black, not from kBackground or the previous picture.
  EXPECT_EQ(At(50, 50), (Rgb{0, 0, 0})) << "the second frame had no Cls";
  // The canvas reports the widget's size.
  EXPECT_EQ(CanvasWidth(), kWidth);
  EXPECT_EQ(CanvasHeight(), kHeight);
}

TEST_F(DrawTest, CanvasMovedToAnotherWindowDrawsItsPicturesAgain) {
  Image* dot = Pixels(1, 1, {0x00FF00FFu});
  DrawImageRect(dot, 0, 0, 10, 10);
  Show();
  ASSERT_EQ(At(5, 5), (Rgb{0, 255, 0}));
  QWidget window;
  window.resize(kWidth, kHeight);
  // Reparenting moves the canvas into a new top-level window; pictures drawn afterwards must still
  // show.
  widget_->setParent(&window);
  window.show();
  QElapsedTimer clock;
  clock.start();
  while (!window.windowHandle()->isExposed() && clock.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  Cls();
  DrawImageRect(dot, 20, 0, 10, 10);
  Show();
  // The Cls in the new window removed the earlier dot.
  EXPECT_EQ(At(5, 5), kBackground);
  EXPECT_EQ(At(25, 5), (Rgb{0, 255, 0}));
  // The window would delete its child widget_ when it goes out of scope, while unique_ptr also
  // owns it. Detaching first leaves one owner.
  widget_->setParent(nullptr);
  FreeImage(dot);
}

TEST_F(DrawTest, HiddenCanvasCanStillBeReadBack) {
  // Never shown, yet its canvas takes the size set by resize and can still be cleared, flipped and
  // read.
  GlCanvas hidden;
  hidden.resize(40, 30);
  SetGraphics(hidden.canvas());
  EXPECT_EQ(CanvasWidth(), 40);
  EXPECT_EQ(CanvasHeight(), 30);
  SetClsColor(9, 8, 7);
  Cls();
  Flip();
  int w = 0, h = 0;
  ASSERT_TRUE(GrabCanvas(hidden.canvas(), w, h, pixels_));
  ASSERT_EQ(w, 40);
  // Only the low 24 bits are compared, 0xRRGGBB; the top byte is ignored.
  EXPECT_EQ(pixels_.at(0) & 0xFFFFFFu, 0x090807u);
}

// Colour and alpha belong to each canvas: the new one starts white at alpha 1, and switching back
// restores red at 0.5.
TEST_F(DrawTest, EachCanvasKeepsItsOwnState) {
  auto other = MakeCanvas();
  SetColor(255, 0, 0);
  SetAlpha(0.5);
  SetGraphics(other->canvas());
  int r = 0, g = 0, b = 0;
  GetColor(r, g, b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 255);
  EXPECT_DOUBLE_EQ(GetAlpha(), 1.0);
  SetColor(0, 0, 255);
  SetGraphics(widget_->canvas());
  GetColor(r, g, b);
  EXPECT_EQ(b, 0);
  EXPECT_DOUBLE_EQ(GetAlpha(), 0.5);
  // With no current canvas, drawing and Flip are ignored and CanvasWidth returns 0.
  SetGraphics(nullptr);
  DrawRect(0, 0, 10, 10);  // no canvas: ignored
  Flip();
  EXPECT_EQ(CanvasWidth(), 0);
}

// Three identical frames after the first must not upload any texture again.
TEST_F(DrawTest, TexturesAreUploadedOnceNotPerFrame) {
  Image* quad = Pixels(2, 2, {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFFFFFFu});
  ImageFont* font = LoadImageFont(kArial, 18, true);
  ASSERT_NE(font, nullptr);
  auto frame = [&] {
    Cls();
    // The same image drawn 50 times still needs only one texture.
    for (int i = 0; i < 50; ++i) DrawImage(quad, i * 3, 0);
    SetImageFont(font);
    DrawText(u"Next Help Repeat", 10, 40);
    Show();
  };
  frame();
  // This baseline already includes the first uploads of the image and the glyphs.
  const int uploads = widget_->TextureUploads();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(widget_->TextureUploads(), uploads);
  FreeImageFont(font);
  FreeImage(quad);
}

// A frame with more large glyphs than the first, small glyph atlas holds: the atlas grows, and a
// glyph drawn with them looks as it does alone.
TEST_F(DrawTest, ManyLargeGlyphsInOneFrameLookAsEachDoesAlone) {
  ImageFont* font = LoadImageFont(kArial, 80, true);
  ASSERT_NE(font, nullptr);
  SetImageFont(font);
  SetColor(255, 255, 255);
  Cls();
  DrawText(u"Wg", 10, 0);
  Show();
  // Only the first 95 rows are compared, the rows holding "Wg"; the second text starts at y 100.
  const std::vector<uint32_t> alone(pixels_.begin(), pixels_.begin() + 95 * kWidth);
  Cls();
  DrawText(u"Wg", 10, 0);
  // About 90 glyphs of some 40 x 60 pixels: far more than 256 x 256. Drawn below the compared rows.
  DrawText(u"ABCDEFGHIJKLMNOPQRSTUVXYZabcdefhijklmnopqrstuvwxyz0123456789#$%&()*+-/<=>?@[]{}", 0, 100);
  Show();
  const std::vector<uint32_t> among(pixels_.begin(), pixels_.begin() + 95 * kWidth);
  EXPECT_TRUE(alone == among);
  // At least one pixel differs from the top-left one, so the compared rows are not blank.
  EXPECT_NE(std::count(alone.begin(), alone.end(), alone[0]), static_cast<long>(alone.size())) << "no ink";
  FreeImageFont(font);
}

TEST_F(DrawTest, AFrameEqualToTheOneShownAsksForNoPaint) {
  // Every call builds and flips the same frame except for the bar's x.
  auto frame = [](int bar_x) {
    SetClsColor(44, 55, 88);
    Cls();
    SetColor(64, 75, 108);
    DrawRect(bar_x, 0, 40, kHeight);
    Flip();
    QApplication::processEvents();
  };
  frame(20);
  // Paints are counted from the end of the first frame.
  const int paints = widget_->Paints();
  frame(20);
  frame(20);
  // Flipping an unchanged frame causes no paint.
  EXPECT_EQ(widget_->Paints(), paints);
  // Moving the bar by one pixel repaints: column 20 returns to the background and column 21 joins
  // the bar.
  frame(21);
  EXPECT_GT(widget_->Paints(), paints);
  int w = 0, h = 0;
  ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
  EXPECT_EQ(At(21, 5), (Rgb{64, 75, 108}));
  EXPECT_EQ(At(20, 5), (Rgb{44, 55, 88}));
}

TEST_F(DrawTest, AFrameWhereOneShapeMovedRepaintsOnlyWhereItWasAndIs) {
  auto frame = [](int box_x, int box_y) {
    SetClsColor(44, 55, 88);
    Cls();
    SetColor(200, 0, 0);
    DrawRect(4, 4, 30, 30);
    SetColor(0, 200, 0);
    DrawRect(box_x, box_y, 12, 12);
    Flip();
    QApplication::processEvents();
  };
  // The box moves from (60, 10) to (100, 60). The paint must cover less than a quarter of the
  // canvas (7500 pixels), yet more than nothing; the two 12 x 12 boxes cover 288.
  frame(60, 10);
  frame(100, 60);
  EXPECT_LT(widget_->LastPaintedArea(), kWidth * kHeight / 4);
  EXPECT_GT(widget_->LastPaintedArea(), 0);
  int w = 0, h = 0;
  ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
  EXPECT_EQ(At(65, 15), (Rgb{44, 55, 88})) << "where the box was";
  EXPECT_EQ(At(105, 65), (Rgb{0, 200, 0})) << "where it is";
  EXPECT_EQ(At(10, 10), (Rgb{200, 0, 0})) << "what stood still";
  // A far corner, untouched by either frame, stays background.
  EXPECT_EQ(At(kWidth - 2, kHeight - 2), (Rgb{44, 55, 88}));
}

// When a few digits change, the paint draws only the sprites that reach them: what lies under, over and
// beside the digits, clipped, blended or scaled, must come out exactly as a paint of the whole frame.
TEST_F(DrawTest, APartialPaintLooksExactlyAsAWholePaintOfTheSameFrame) {
  struct Case {
    const char* what;
    double zoom;
  };
  // A zoom of 1.37 maps drawing units to fractional device pixels, so edges fall between pixels.
  const Case cases[] = {
      {"one canvas pixel per drawing unit", 1.0},
      {"a zoom that puts edges between device pixels", 1.37},
  };
  ImageFont* font = LoadImageFont(kArial, 20, true);
  ASSERT_NE(font, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The zoom is set for each case and set back to 1 after the loop.
    SetCanvasZoom(widget_->canvas(), c.zoom);
    auto frame = [font](const char16_t* digits) {
      SetClsColor(44, 55, 88);
      Cls();
      SetBlend(BlendMode::Alpha);
      SetAlpha(1);
      SetColor(90, 0, 0);  // a panel behind the first digit, ending inside the second
      DrawRect(30, 30, 34, 40);
      SetColor(0, 90, 0);  // far from them: it may be left out
      DrawRect(5, 100, 20, 20);
      SetViewport(40, 20, 30, 60);  // clipped, partly over them
      SetColor(200, 200, 0);
      DrawRect(0, 0, 200, 45);
      ResetViewport();
      SetImageFont(font);
      SetColor(255, 40, 40);
      DrawText(digits, 50, 38);
      SetColor(0, 160, 160);  // begins inside the second digit
      DrawRect(66, 48, 30, 10);
      SetBlend(BlendMode::Light);  // reaches into it from below right
      SetColor(0, 0, 255);
      DrawOval(70, 50, 40, 30);
      SetBlend(BlendMode::Alpha);
      SetAlpha(0.5);  // over everything
      SetColor(255, 255, 255);
      DrawRect(0, 45, 200, 8);
      SetAlpha(1);
      Flip();
      QApplication::processEvents();
    };
    // From "12" to "13" only the second digit changes, so only sprites reaching it are repainted.
    frame(u"12");
    frame(u"13");
    ASSERT_GT(widget_->LastPaintedArea(), 0);
    ASSERT_LT(widget_->LastPaintedArea(), kWidth * kHeight / 4) << "the paint was not partial";
    int w = 0, h = 0;
    ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
    const std::vector<uint32_t> partial = pixels_;
    // The same frame once more, all of it.
    widget_->canvas()->changed = ClipRect{};
    widget_->update();
    QApplication::processEvents();
    // The full area in drawing units. At zoom 1.37: lround(200 / 1.37) = 146 and lround(150 /
    // 1.37) = 109, giving 146 * 109 = 15914.
    ASSERT_EQ(widget_->LastPaintedArea(), static_cast<int>(std::lround(kWidth / c.zoom)) *
                                              static_cast<int>(std::lround(kHeight / c.zoom)));
    ASSERT_TRUE(GrabCanvas(CurrentGraphics(), w, h, pixels_));
    int differ = 0, first = -1;
    for (size_t i = 0; i < pixels_.size(); ++i)
      if (pixels_[i] != partial[i] && differ++ == 0) first = static_cast<int>(i);
    // Turns the first index back into x = i % w and y = i / w.
    EXPECT_EQ(differ, 0) << "first at x " << first % w << ", y " << first / w;
  }
  SetCanvasZoom(widget_->canvas(), 1.0);
  FreeImageFont(font);
}

// A Qt event type and button go in; the canvas kind and button number expected out.
struct MouseCase {
  const char* name;
  QEvent::Type type;
  Qt::MouseButton button;
  CanvasMouseEvent::Kind kind;
  // 1 for left, 2 for right, 3 for middle, and 0 for a move without buttons.
  int expected_button;
};

class CanvasMouseTest : public DrawTest, public ::testing::WithParamInterface<MouseCase> {};

TEST_P(CanvasMouseTest, MouseEventsReachTheHandlerInCanvasPixels) {
  const MouseCase& c = GetParam();
  std::vector<CanvasMouseEvent> seen;
  SetCanvasMouseHandler(widget_->canvas(), [&](const CanvasMouseEvent& e) { seen.push_back(e); });
  // The position is given in widget coordinates; the handler sees (12, 34), truncated, since 12.6
  // would round to 13.
  QMouseEvent event(c.type, QPointF(12.6, 34.2), widget_->mapToGlobal(QPointF(12.6, 34.2)), c.button,
                    c.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(c.button),
                    Qt::NoModifier);
  // sendEvent delivers at once, so seen is filled by the time it returns.
  QApplication::sendEvent(widget_.get(), &event);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, c.kind);
  EXPECT_EQ(seen[0].button, c.expected_button);
  EXPECT_EQ(seen[0].x, 12);
  EXPECT_EQ(seen[0].y, 34);
}

// Each instance is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Buttons, CanvasMouseTest,
    ::testing::Values(
        MouseCase{"LeftPress", QEvent::MouseButtonPress, Qt::LeftButton, CanvasMouseEvent::Kind::Press, 1},
        MouseCase{"RightPress", QEvent::MouseButtonPress, Qt::RightButton, CanvasMouseEvent::Kind::Press, 2},
        MouseCase{"MiddlePress", QEvent::MouseButtonPress, Qt::MiddleButton, CanvasMouseEvent::Kind::Press,
                  3},
        MouseCase{"RightRelease", QEvent::MouseButtonRelease, Qt::RightButton,
                  CanvasMouseEvent::Kind::Release, 2},
        MouseCase{"Move", QEvent::MouseMove, Qt::NoButton, CanvasMouseEvent::Kind::Move, 0}),
    [](const ::testing::TestParamInfo<MouseCase>& info) { return std::string(info.param.name); });

}  // namespace
