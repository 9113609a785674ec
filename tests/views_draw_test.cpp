// The playing field's views drawn on a real OpenGL canvas and read back pixel by pixel (run under
// Xvfb; the test starts its own X server): button tints and labels with their shadow, the paper
// sheet with its shadow and wrapped text, the face's fade, the LED fields.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/language.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/x11_driver.h"
#include "sound/clock.h"
#include "test_home.h"
#include "views/buttons_draw.h"
#include "views/face_draw.h"
#include "views/noten_draw.h"
#include "views/paper_draw.h"
#include "views/pictures.h"
#include "views/press.h"
#include "views/score_draw.h"
#include "views/state.h"

namespace {

// The size of the window and the canvas; Frame::At uses kW as the stride of a row.
constexpr int kW = 990, kH = 700;

struct Rgb {
  int r, g, b;
  // The default comparison lets EXPECT_EQ compare colours channel by channel.
  bool operator==(const Rgb&) const = default;
};
// gtest finds this overload, so a failed comparison prints the colour as a triple.
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// Allows blended colours some rounding: each channel may differ by up to `tolerance`, so half of
// 255 may read 127 or 128.
bool Near(Rgb a, Rgb b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::u16string DataFile(const char* name) {
  std::u16string path;
  // Builds the path under the source tree's data folder, widening each byte to one UTF-16 unit.
  for (char c : std::string(KELVO_SOURCE_DIR "/data/") + name) path += static_cast<char16_t>(c);
  return path;
}

// A picture of one opaque colour.
Image* Solid(int w, int h, Rgb c) {
  // Four bytes per pixel in red, green, blue and alpha order, with alpha always 255.
  std::vector<uint8_t> bytes;
  for (int i = 0; i < w * h; ++i) {
    bytes.insert(bytes.end(),
                 {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
  }
  return CreateImageFromPixels(w, h, bytes, false);
}

// One frame as the canvas shows it.
struct Frame {
  std::vector<uint32_t> pixels;
  Rgb At(int x, int y) const {
    // Each pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; at() throws if x
    // or y lies outside the frame.
    const uint32_t p = pixels.at(static_cast<size_t>(y) * kW + x);
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
  }
  // Every pixel for which the test holds, as x, y pairs.
  std::vector<std::pair<int, int>> Where(const std::function<bool(Rgb)>& test, int x0 = 0, int y0 = 0,
                                         int x1 = kW, int y1 = kH) const {
    // Scans the rectangle row by row, with x1 and y1 exclusive.
    std::vector<std::pair<int, int>> found;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (test(At(x, y))) found.emplace_back(x, y);
    return found;
  }
};

// One X server, window and canvas serve the whole suite; each test then draws frames on the canvas
// and reads them back.
class Views : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The window is kept in statics, so a second run of the suite set-up reuses it.
    if (window_) return;
    ASSERT_TRUE(x11::StartPrivateDisplay()) << "needs Xvfb";
    // Static, so the runtime folder lives as long as the process; the XDG base directory rules
    // want it readable by its owner alone, hence mode 0700.
    static TempFolder runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    gui::StartApplication(u"Kelvo");
    window_ = gui::CreateWindow(u"views", 0, 0, kW, kH, nullptr, gui::kTitleBar);
    canvas_ = gui::CreateCanvas(0, 0, kW, kH, window_);
    SetDataReader(nullptr);
    // Every font and the keyboard shadow come from the source tree; a missing one fails the suite
    // before any test draws.
    ArialFett = LoadImageFont(DataFile("ariblk.ttf"), 19, true);
    ArialNormal = LoadImageFont(DataFile("arial.ttf"), 24, true);
    ArialAssi = LoadImageFont(DataFile("arial.ttf"), 18, true);
    Digital = LoadImageFont(DataFile("Digital Readout Upright.ttf"), 70, false);
    TastaturSchatten = LoadImage(DataFile("TastaturSchatten.png"));
    ASSERT_TRUE(ArialFett && ArialNormal && ArialAssi && Digital && TastaturSchatten);
  }

  void SetUp() override {
    // The clock reads the fixture's `now`, so a fade's progress depends only on the values the
    // test sets.
    SetMillisecondClockForTest([this] { return now; });
    SetGraphics(gui::CanvasGraphics(canvas_));
    SetLocalizationMode(true);
    AntwortButtonSichtbar = 1;
    // Answer buttons are drawn shifted right to x 800; control buttons are not shifted.
    AntwortButtonX = 800;
    HellBalkenX = 650;
    Begin();
  }
  void TearDown() override {
    // Buttons and pictures are reset so the next test draws only what it sets up itself.
    SetGraphics(nullptr);
    SetMillisecondClockForTest({});
    ButtonTyp::Liste.clear();
    Button = ButtonHoch = nullptr;
  }

  // A new frame as the paint routine starts it.
  static void Begin() {
    // The state a frame starts in: full alpha, white colour, no scaling, alpha blending, and the
    // whole canvas cleared to the background.
    SetAlpha(1);
    SetColor(255, 255, 255);
    SetScale(1, 1);
    SetBlend(BlendMode::Alpha);
    SetClsColor(kBackground.r, kBackground.g, kBackground.b);
    Cls();
  }
  // Shows the frame, then polls up to 300 times at 10 ms (about 3 s) until the grab gives a frame
  // of the full canvas size.
  static Frame Show() {
    Flip();
    Frame f;
    int w = 0, h = 0;
    for (int i = 0; i < 300; ++i) {
      FlushToolkitEvents();
      if (GrabCanvas(gui::CanvasGraphics(canvas_), w, h, f.pixels) && w == kW && h == kH) return f;
      usleep(10000);
    }
    ADD_FAILURE() << "the canvas never showed a frame";
    // A black frame on failure keeps the later At calls inside the frame.
    f.pixels.assign(kW * kH, 0);
    return f;
  }

  // A background unlike any tint the views use, so an untouched pixel can be told from a drawn
  // one.
  static constexpr Rgb kBackground{44, 55, 88};
  static inline gui::Gadget* window_ = nullptr;
  static inline gui::Gadget* canvas_ = nullptr;
  // A clock far from 0, so times set before `now` stay positive.
  int32_t now = 1000000;
};

TEST_F(Views, ButtonTintFollowsItsStateAndTheHeldMouse) {
  // A white picture shows the tint itself: 233 at rest, 255 while held, 177 when inactive.
  ButtonHoch = Solid(126, 88, {255, 255, 255});
  ButtonTyp::AddButton(32, 310, 20, u"", u"");
  ButtonTyp& b = ButtonTyp::Liste.back();
  struct Case {
    const char* what;
    int aktiv, maus_x, links, rechts, expected;
  };
  const Case cases[] = {
      {"active, mouse elsewhere", 1, 0, 0, 0, 233},
      {"active, mouse on it without a button held", 1, 350, 0, 0, 233},
      {"active, held with the left button", 1, 350, 1, 0, 255},
      {"active, held with the right button", 1, 350, 0, 1, 255},
      {"active, held but beside it", 1, 450, 1, 0, 233},
      {"inactive, held on it", 0, 350, 1, 0, 177},
  };
  for (const Case& c : cases) {
    Begin();
    b.Aktiv = c.aktiv;
    Press mouse;
    // y 60 lies inside the picture's rows 20 to 107; only x and the held button vary.
    mouse.MausX = c.maus_x, mouse.MausY = 60, mouse.MausLinks = c.links, mouse.MausRechts = c.rechts;
    DrawAllButtons(mouse);
    Frame f = Show();
    // The picture covers x 310 to 435 and y 20 to 107; the checks beside it show that the tint
    // stops at the edge.
    EXPECT_EQ(f.At(315, 25), (Rgb{c.expected, c.expected, c.expected})) << c.what;
    EXPECT_EQ(f.At(309, 25), kBackground) << c.what;
    EXPECT_EQ(f.At(435, 107), (Rgb{c.expected, c.expected, c.expected})) << c.what;
    EXPECT_EQ(f.At(436, 107), kBackground) << c.what;
  }
}

TEST_F(Views, AnswerButtonsAreShiftedAndHiddenWithTheirFlag) {
  Button = Solid(187, 44, {255, 255, 255});
  ButtonHoch = Solid(126, 88, {255, 255, 255});
  // Placed at x 0 but drawn at AntwortButtonX, so it covers x 800 to 986 and y 100 to 143.
  ButtonTyp::AddButton(3, 0, 100, u"", u"");
  ButtonTyp::AddButton(30, 40, 20, u"", u"");
  DrawAllButtons(Press{});
  Frame shown = Show();
  EXPECT_EQ(shown.At(800, 100), (Rgb{233, 233, 233}));
  EXPECT_EQ(shown.At(986, 143), (Rgb{233, 233, 233}));
  EXPECT_EQ(shown.At(799, 100), kBackground);
  EXPECT_EQ(shown.At(5, 110), kBackground);

  Begin();
  // The flag hides the answer buttons only.
  AntwortButtonSichtbar = 0;
  DrawAllButtons(Press{});
  Frame hidden = Show();
  EXPECT_EQ(hidden.At(800, 100), kBackground);
  EXPECT_EQ(hidden.At(45, 25), (Rgb{233, 233, 233})) << "control buttons still show";
}

// Labels on a black picture: the label's own pixels white, its shadow grey 177 one pixel higher.
TEST_F(Views, LabelsSitOnOneOrTwoLinesWithTheirShadowAbove) {
  struct Case {
    const char* what;
    Text label;
    std::vector<std::pair<Text, int>> lines;  // text and centre y relative to the picture's middle
    // The picture's width, set smaller in the last case to force a wrap at exactly one pixel too
    // narrow.
    int width = 187;                          // of the picture
  };
  SetImageFont(ArialFett);
  const int t = TextHeight(u"T");
  // The first line's centre offset when the label wraps; for t = 26 this gives -14, and the second
  // line's centre lies at +12.
  const int y1 = -(t / 2) - 1;
  // The label's own width, so one case has a picture exactly this wide and another one pixel
  // narrower.
  const int seventh = TextWidth(u"Major seventh");
  const Case cases[] = {
      {"fits: one line through the middle", u"Third", {{u"Third", 0}}},
      {"wider with blanks: split after the first word",
       u"Augmented fourth tritone",
       {{u"Augmented", y1}, {u"fourth tritone", y1 + t}}},
      {"wider without a blank: half a line up", u"Unisonooctavedecima", {{u"Unisonooctavedecima", y1}}},
      {"exactly as wide as the picture still fits", u"Major seventh", {{u"Major seventh", 0}}, seventh},
      {"a pixel wider than the picture",
       u"Major seventh",
       {{u"Major", y1}, {u"seventh", y1 + t}},
       seventh - 1},
  };
  for (const Case& c : cases) {
    const int w = c.width;
    Button = Solid(w, 44, {0, 0, 0});
    ButtonTyp::Liste.clear();
    ButtonTyp::AddButton(5, 0, 300, c.label, u"");
    // The button's width follows the picture, so the wrap is judged against w.
    ButtonTyp::Liste.back().Breit = w;
    // The centre of the shifted 44-high picture, one pixel left of its exact middle, where the
    // reference must draw for the pixels to match.
    const int cx = 800 + w / 2 - 1, cy = 300 + 22;
    // The label's lines drawn white alone on the same black, where the button should put them.
    Begin();
    SetColor(0, 0, 0);
    DrawRect(800, 300, w, 44);
    SetColor(255, 255, 255);
    SetImageFont(ArialFett);
    for (const auto& [text, dy] : c.lines) DrawCenterText(text, cx, cy + dy);
    Frame reference = Show();
    Begin();
    DrawAllButtons(Press{});
    Frame button = Show();

    const Rgb black{0, 0, 0}, white{255, 255, 255};
    auto full_ink = [&](Rgb p) { return p == white; };
    // Pure white pixels of the reference, searched in a box around the button.
    const auto label = reference.Where(full_ink, 700, 250, kW, 400);
    ASSERT_GT(label.size(), 20u) << c.what;
    for (const auto& [x, y] : label) EXPECT_EQ(button.At(x, y), white) << c.what << " at " << x << "," << y;
    // The converse: the button may show pure white only where the reference has strong ink,
    // allowing for antialiased edges.
    for (const auto& [x, y] : button.Where(full_ink, 700, 250, kW, 400))
      EXPECT_GT(reference.At(x, y).r, 200)
          << c.what << ": white where the label has no ink, " << x << "," << y;
    // Where the label's ink starts just below a pixel, that pixel shows the shadow.
    int shadow = 0;
    // A reference pixel with two black pixels above it starts a stroke from above; the one just
    // above it must show the shadow, drawn one pixel higher.
    for (const auto& [x, y] : label) {
      if (reference.At(x, y - 1) == black && reference.At(x, y - 2) == black) {
        EXPECT_TRUE(Near(button.At(x, y - 1), {177, 177, 177}, 1)) << c.what << " at " << x << "," << y - 1;
        ++shadow;
      }
    }
    EXPECT_GT(shadow, 5) << c.what;
  }
}

TEST_F(Views, InactiveLabelIsGrey) {
  Button = Solid(187, 44, {0, 0, 0});
  ButtonTyp::AddButton(5, 0, 300, u"Third", u"");
  ButtonTyp::Liste.back().Aktiv = 0;
  DrawAllButtons(Press{});
  Frame f = Show();
  // No pixel brighter than 180 in red, yet some at exactly 177: the whole label is drawn grey.
  EXPECT_TRUE(f.Where([](Rgb p) { return p.r > 180; }, 800, 300, 987, 344).empty());
  EXPECT_FALSE(f.Where([](Rgb p) { return Near(p, {177, 177, 177}, 0); }, 800, 300, 987, 344).empty());
}

TEST_F(Views, PaperSheetShadowAndWrappedText) {
  PapierText = u"Choose a theme in the menu first, then listen and answer with the buttons";
  PapierTimer = 0;
  AltText = AktText = u"";
  // The first call starts the fade in; after 600 ms the second call draws the sheet at full
  // strength.
  TextPaperGame();
  now += 600;  // the fade in is over
  Begin();
  TextPaperGame();
  Frame f = Show();
  const Rgb sheet{255, 235, 215};
  // The sheet covers x 50 to 415 and y 280 to 477; the pixels checked beside it are background.
  EXPECT_EQ(f.At(50, 280), sheet);
  EXPECT_EQ(f.At(415, 477), sheet);
  EXPECT_EQ(f.At(52, 470), sheet);
  EXPECT_EQ(f.At(49, 300), kBackground);
  EXPECT_EQ(f.At(60, 279), kBackground);
  // The shadow darkens the background to the right of and under the sheet, fading away from it.
  auto darker = [](Rgb p) { return p.b < kBackground.b - 20; };
  EXPECT_TRUE(darker(f.At(420, 350)));
  EXPECT_TRUE(darker(f.At(200, 482)));
  EXPECT_FALSE(darker(f.At(200, 540)));
  EXPECT_EQ(f.At(200, 478), kBackground) << "the sheet is 198 high, the shadow starts 3 px lower";

  // Text from (80, 310), wrapped to 300 px: dark ink on at least two lines, none beyond the width.
  auto ink = [](Rgb p) { return p.r < 150; };
  SetImageFont(ArialNormal);
  const int t = TextHeight(u"T");
  // At least two lines of ink, the second a text height below the first.
  EXPECT_FALSE(f.Where(ink, 80, 310, 380, 310 + t).empty());
  EXPECT_FALSE(f.Where(ink, 80, 310 + t, 380, 310 + 2 * t).empty());
  EXPECT_TRUE(f.Where(ink, 381, 280, 416, 478).empty());
  EXPECT_TRUE(f.Where(ink, 50, 280, 80, 478).empty());
}

// A change during a running fade shows at once at the fading-in alpha; the text it replaces fades out
// only in the fade that follows.
TEST_F(Views, TextChangedDuringAFadeShowsAtOnceAtTheFadingInAlpha) {
  // A text box at 20, 20 that is 500 wide, in the assistant font.
  TextTyp box = TextTyp::CreateOne(20, 20, 500, ArialAssi);
  // The same text drawn directly in colour 55 at a given alpha, to compare against whole frames.
  auto text_at = [](const Text& text, double alpha) {
    Begin();
    SetImageFont(ArialAssi);
    SetColor(55, 55, 55);
    SetAlpha(alpha);
    DrawText(text, 20, 20);
    return Show();
  };
  const int32_t start = now;
  box.PText = u"first text";
  Begin();
  box.Draw();
  Show();

  // Halfway through the 500 ms fade: the new text shows at once at the fade's alpha of 0.5.
  now = start + 250;
  box.PText = u"second text";
  Begin();
  box.Draw();
  Frame during = Show();
  EXPECT_EQ(during.pixels, text_at(u"second text", 0.5).pixels);

  // Just past the first fade: the next fade starts again from the first text at full alpha.
  now = start + 501;  // the first fade is over: the next one starts from the first text
  Begin();
  box.Draw();
  Frame next = Show();
  EXPECT_EQ(next.pixels, text_at(u"first text", 1.0).pixels);

  // That second fade is over, and only the new text shows.
  now = start + 1001;
  Begin();
  box.Draw();
  Frame after = Show();
  EXPECT_EQ(after.pixels, text_at(u"second text", 1.0).pixels);
}

TEST_F(Views, FaceFadesInOverTheNeutralOneAndIsGoneAfterItsTime) {
  // The neutral face blue and the other red, so the fade shows as the mix of the two.
  Smily[0] = Solid(96, 96, {0, 0, 255});
  Smily[1] = Solid(96, 96, {255, 0, 0});
  struct Case {
    const char* what;
    int32_t left;  // ms until the face ends
    Rgb expected;
  };
  // Half at 125 ms from either end means a 250 ms fade at both the start and the end of the face's
  // 3000 ms.
  const Case cases[] = {
      {"at its start, invisible", 3000, {0, 0, 255}}, {"125 ms into the fade in, half", 2875, {128, 0, 128}},
      {"in the middle, whole", 1500, {255, 0, 0}},    {"125 ms before its end, half", 125, {128, 0, 128}},
      {"at its end, gone", 0, {0, 0, 255}},           {"after its end, gone", -50, {0, 0, 255}},
  };
  for (const Case& c : cases) {
    Begin();
    Smilys(1, ClockAdd(now, c.left));
    Frame f = Show();
    // The middle and the corner of the 96-pixel face at 670, 140; 669 and 766 lie just outside it.
    EXPECT_TRUE(Near(f.At(670 + 48, 140 + 48), c.expected))
        << c.what << ": " << ::testing::PrintToString(f.At(718, 188));
    EXPECT_TRUE(Near(f.At(670, 140), c.expected)) << c.what;
    EXPECT_EQ(f.At(669, 140), kBackground) << c.what;
    EXPECT_EQ(f.At(766, 236), kBackground) << c.what;
  }
  Smily[0] = Smily[1] = nullptr;
}

TEST_F(Views, LedFieldShowsUnlitEightsAndTheLastDigitsRightAligned) {
  const int x = 383, y = 150;
  SetImageFont(Digital);
  // The width of one digit cell; the cells start 10 px into the field.
  const int cell = TextWidth(u"8");
  auto lit = [](Rgb p) { return p.r > 240 && p.g < 30; };
  auto unlit = [](Rgb p) { return p == Rgb{105, 0, 0}; };

  // Value 7 in three digits, with a label above.
  DigitalFeld(x, y, 7, 3, u"Credits");
  Frame seven = Show();
  EXPECT_EQ(seven.At(x + 5, y + 5), (Rgb{66, 1, 1}));
  // The field is 3 * 32 + 20 wide with its light edge at x + 120, so x + 121 is background.
  EXPECT_EQ(seven.At(x + 3 * 32 + 24, y + 30), (Rgb{222, 222, 222})) << "light edge at the right";
  EXPECT_EQ(seven.At(x + 30, y + 65), (Rgb{222, 222, 222})) << "light edge at the bottom";
  EXPECT_EQ(seven.At(x + 3 * 32 + 25, y + 30), kBackground);
  const auto lit7 = seven.Where(lit, x, y, x + 121, y + 66);
  ASSERT_FALSE(lit7.empty());
  // A lone digit lights only the last cell; the first two keep their unlit eights.
  for (const auto& [px, py] : lit7) EXPECT_GE(px, x + 10 + 2 * cell) << "a lit segment outside the last cell";
  EXPECT_FALSE(seven.Where(unlit, x + 10, y, x + 10 + cell, y + 66).empty());
  EXPECT_FALSE(seven.Where(unlit, x + 10 + cell, y, x + 10 + 2 * cell, y + 66).empty());
  // The label in light grey, centred over the field with its top 23 px above it.
  const auto label =
      seven.Where([](Rgb p) { return p.r > 150 && p.g > 150; }, x - 20, y - 30, x + 141, y - 1);
  ASSERT_FALSE(label.empty());
  int left = kW, right = 0;
  for (const auto& [px, py] : label) left = std::min(left, px), right = std::max(right, px);
  // The label's centre must lie within 3 px of the field's centre, x + 58.
  EXPECT_NEAR((left + right) / 2.0, x + (3 * 32 + 20) / 2.0, 3);

  // 1234 in three digits shows 234: the same pixels as 234 itself.
  Begin();
  // Only the last three digits show, so 1234 draws the same pixels as 234.
  DigitalFeld(x, y, 1234, 3, u"");
  Frame wide = Show();
  Begin();
  DigitalFeld(x, y, 234, 3, u"");
  Frame exact = Show();
  EXPECT_EQ(wide.pixels, exact.pixels);
  EXPECT_FALSE(wide.Where(lit, x + 10, y, x + 10 + cell, y + 66).empty()) << "the 2 fills the first cell";

  // A blank field keeps its unlit eights and shows nothing lit.
  Begin();
  // -999 draws the field blank: only the unlit eights.
  DigitalFeld(x, y, -999, 3, u"");
  Frame blank = Show();
  EXPECT_TRUE(blank.Where(lit, x, y, x + 121, y + 66).empty());
  EXPECT_FALSE(blank.Where(unlit, x, y, x + 121, y + 66).empty());
}

TEST_F(Views, ScoreRowStandsEdgeToEdgeAndShowsNothingWithoutATheme) {
  int punkte = 0, addier = 0;
  // With theme 0 the row draws nothing at all.
  DrawPunkte(0, 0, {now + 30000, 1, 2, punkte, addier, 0, 0});
  Frame none = Show();
  EXPECT_TRUE(none.Where([](Rgb p) { return !(p == kBackground); }).empty());

  Begin();
  DrawPunkte(1, 0, {now + 30000, 1, 2, punkte, addier, 0, 0});
  Frame row = Show();
  // The four fields start at these x values, each with the dark fill 66, 1, 1.
  for (int x : {90, 209, 296, 383}) EXPECT_EQ(row.At(x + 2, 152), (Rgb{66, 1, 1})) << x;
  EXPECT_EQ(row.At(89, 160), kBackground);
  EXPECT_EQ(row.At(503, 160), (Rgb{222, 222, 222}));
  EXPECT_EQ(row.At(504, 160), kBackground);
  // The second field overlaps the first, so the first one's light edge is hidden under it.
  EXPECT_EQ(row.At(210, 160), (Rgb{66, 1, 1})) << "the first field's light edge lies under the second";
}

// The face and the paper fade by the drawing alpha and leave it behind; each view drawn after them
// draws as it would on a fresh frame.
TEST_F(Views, EachViewDrawsAtItsOwnAlphaAfterAFadingOne) {
  Smily[0] = Solid(96, 96, {0, 0, 255});
  Smily[1] = Solid(96, 96, {255, 0, 0});
  ButtonHoch = Solid(126, 88, {255, 255, 255});
  ButtonTyp::AddButton(32, 310, 20, u"Next", u"");
  Noten::CreateIt(450, 280, 230, 200, 0);
  StaffDrawing::Create();
  int punkte = 12, addier = 0;
  struct Leftover {
    const char* what;
    std::function<void()> draw;
  };
  // Views that change the drawing alpha; each is drawn before every view below.
  const Leftover leftovers[] = {
      {"the face halfway into its fade", [this] { Smilys(1, ClockAdd(now, 2875)); }},
      {"the paper halfway through a cross-fade",
       [this] {
         AltText = u"before";
         AktText = u"after";
         PapierText = u"after";
         PapierTimer = ClockAdd(now, 250);
         TextPaperGame();
       }},
  };
  struct View {
    const char* what;
    std::function<void()> draw;
  };
  const View views[] = {
      {"buttons", [] { DrawAllButtons(Press{}); }},
      {"face at rest", [this] { Smilys(0, ClockAdd(now, -1)); }},
      {"paper at rest",
       [this] {
         AltText = AktText = PapierText = u"A verdict";
         PapierTimer = ClockAdd(now, -1);
         TextPaperGame();
       }},
      {"score row",
       [&] {
         DrawPunkte(1, 0, {ClockAdd(now, 30000), 1, 2, punkte, addier, 0, 0});
       }},
      {"staff", [] { StaffDrawing::Draw(); }},
  };
  for (const Leftover& l : leftovers) {
    for (const View& v : views) {
      SCOPED_TRACE(std::string(v.what) + " after " + l.what);
      Begin();
      l.draw();
      // What the paint routine would set between the two, were it not for the views themselves.
      SetAlpha(1);
      SetBlend(BlendMode::Alpha);
      SetColor(255, 255, 255);
      v.draw();
      const Frame fresh = Show();
      Begin();
      l.draw();
      v.draw();
      const Frame after = Show();
      // The whole frame must match: any state left by the fading view would change some pixel.
      EXPECT_TRUE(after.pixels == fresh.pixels);
    }
  }
  Smily[0] = Smily[1] = nullptr;
  Noten::Liste.clear();
}

// The time field counts the lesson's countdown down to 0 and stays there; a countdown set to 0 (as
// opening the wizard does) shows 0 in either half of the clock.
TEST_F(Views, TheSecondsFieldShowsWhatIsLeftAndNeverLessThanZero) {
  struct Case {
    const char* what;
    int32_t clock;
    int32_t ends;  // SpielerZeit
    int shown;
  };
  // Whole seconds left, rounded down (12.5 s shows 12), and never below 0, even across the clock's
  // wrap.
  const Case cases[] = {
      {"12.5 s left", 1000000, 1012500, 12},
      {"the whole countdown", 1000000, 1306000, 306},
      {"ended 5 s ago", 1000000, 995000, 0},
      {"ended 200 s ago", 1000000, 800000, 0},
      {"set to 0", 1000000, 0, 0},
      {"set to 0, in the clock's negative half", INT32_MIN + 5000, 0, 0},
      {"across the wrap", INT32_MAX - 1000, ClockAdd(INT32_MAX - 1000, 10500), 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    now = c.clock;
    int punkte = 0, addier = 0;
    Begin();
    // The countdown's end is passed as SpielerZeit; the other values have no effect on the time
    // field.
    DrawPunkte(1, 0, {c.ends, 0, 0, punkte, addier, 0, 0});
    const Frame row = Show();
    Begin();
    // The field drawn directly with the expected value and the same label as the reference.
    DigitalFeld(90, 150, c.shown, 3, Localize(u"{{Time}}"));
    const Frame field = Show();
    // The time field up to where the next field begins.
    bool same = true;
    // Compares only the time field's box, which ends before the next field begins at x 209.
    for (int y = 120; y < 217; ++y)
      for (int x = 85; x < 205; ++x) same = same && row.At(x, y) == field.At(x, y);
    EXPECT_TRUE(same);
  }
}

}  // namespace
