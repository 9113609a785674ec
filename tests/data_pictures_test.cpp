// The pictures of the data archive, read the way the program reads them: from the packed archive
// through the stream layer, decoded by the libpng decoder. Besides sizes and frame counts, the checks
// sample pixels where the views put their hit boxes, marks and staff rows, so artwork that has drifted
// against the geometry fails here instead of merely looking wrong on screen. The decoder itself is
// tested on one small file per pixel format and on damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "core/text.h"
#include "platform/daten.h"
#include "platform/png_image.h"

namespace {

struct Px {
  int r, g, b, a;
  int Luma() const { return (299 * r + 587 * g + 114 * b) / 1000; }
};

Px At(const PngImage& img, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * img.width + x) * 4;
  return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2], img.rgba[i + 3]};
}

std::string EntryBytes(const std::string& entry) {
  RegisterDataArchive();
  std::string bytes;
  EXPECT_TRUE(Stream::ReadBytes(Text(kDatenArchivPfad) + FromUtf8(entry), bytes)) << entry;
  return bytes;
}

PngImage Picture(const std::string& entry, bool masked = false) {
  PngImage img;
  EXPECT_TRUE(DecodePng(EntryBytes(entry), masked, img)) << entry;
  return img;
}

// ---------------------------------------------------------------------------------------------
// Every picture the program loads
// ---------------------------------------------------------------------------------------------

struct Entry {
  const char* name;  // as the program requests it
  int width, height;
};

// Sizes bind where the program draws a picture unscaled, cuts frames from it or hit-tests it; the
// three info-page pictures are shown at a width the page sets, so only their decoding counts.
const Entry kPictures[] = {
    {"ButtonM.png", 187, 44},
    {"ButtonHoch.png", 126, 88},
    {"SmilyNeutralB.png", 96, 96},
    {"SmilyLacht.png", 96, 96},
    {"SmilyTraurig.png", 96, 96},
    {"SmilyHeilig.png", 96, 113},
    {"WahlKlavier.png", 320, 139},
    {"WahlScala.png", 320, 139},
    {"20Button.png", 578, 224},
    {"Tastatur4.png", 616, 198},
    {"TastaturSchatten.png", 700, 250},
    {"CFdown3.png", 4, 50},
    {"CFdown4.png", 16, 127},
    {"Clinksdown.png", 14, 126},
    {"EHdown3.png", 4, 126},
    {"EHdown4.png", 20, 127},
    {"SchwarzDown2.png", 22, 76},
    {"Noten.png", 1080, 140},
    {"MonoChord.png", 682, 110},
    {"MonoSaite.png", 656, 5},
    {"toolbar2.png", 480, 48},
    {"AmpelRot.png", 40, 100},
    {"AmpelGelb.png", 40, 100},
    {"AmpelGrun.png", 40, 100},
    {"InfoFoto.png", 0, 0},
    {"InfoName.png", 0, 0},
    {"logo.png", 0, 0},
};

TEST(DataPictures, EveryPictureDecodesAtItsSize) {
  for (const Entry& e : kPictures) {
    SCOPED_TRACE(e.name);
    const PngImage img = Picture(e.name);
    ASSERT_GT(img.width, 0);
    ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    if (e.width > 0) {
      EXPECT_EQ(img.width, e.width);
      EXPECT_EQ(img.height, e.height);
    }
  }
}

// The drawing layer loads every picture masked. A picture without alpha of its own would lose each of
// its black pixels; none may depend on that.
TEST(DataPictures, MaskingTakesNoPixelFromAnyPicture) {
  for (const Entry& e : kPictures) {
    SCOPED_TRACE(e.name);
    const PngImage plain = Picture(e.name), masked = Picture(e.name, true);
    EXPECT_EQ(plain.rgba, masked.rgba);
  }
}

TEST(DataPictures, FacesHaveAlphaAndShareOneOutline) {
  const PngImage neutral = Picture("SmilyNeutralB.png");
  for (const char* name : {"SmilyNeutralB.png", "SmilyLacht.png", "SmilyTraurig.png", "SmilyHeilig.png"}) {
    SCOPED_TRACE(name);
    const PngImage face = Picture(name);
    EXPECT_TRUE(face.has_alpha);
    EXPECT_EQ(At(face, 0, 0).a, 0);
    EXPECT_EQ(At(face, face.width - 1, 0).a, 0);
    EXPECT_EQ(At(face, face.width / 2, face.height - 48).a, 255);
  }
  // The laughing and the sad face fade in over the neutral one: with the same outline only the
  // expression changes during the fade.
  for (const char* name : {"SmilyLacht.png", "SmilyTraurig.png"}) {
    SCOPED_TRACE(name);
    const PngImage face = Picture(name);
    int worst = 0;
    for (size_t i = 3; i < face.rgba.size(); i += 4)
      worst = std::max(worst, std::abs(face.rgba[i] - neutral.rgba[i]));
    EXPECT_LE(worst, 2);
  }
}

TEST(DataPictures, ButtonFacesCarryAWhiteLabel) {
  const Px answer = At(Picture("ButtonM.png"), 93, 20);
  EXPECT_GT(answer.g, answer.r + 40);  // green
  EXPECT_GT(answer.g, answer.b + 40);
  EXPECT_LT(answer.Luma(), 170);  // dark enough under white lettering
  const Px control = At(Picture("ButtonHoch.png"), 62, 42);
  EXPECT_GT(control.g, control.r + 60);  // turquoise
  EXPECT_GT(control.b, control.r + 60);
  EXPECT_LT(control.Luma(), 170);
}

// ---------------------------------------------------------------------------------------------
// Staff glyphs: 18 frames of 60 x 140, heads centred on row 69
// ---------------------------------------------------------------------------------------------

class NotenStrip : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { strip_ = new PngImage(Picture("Noten.png")); }
  static void TearDownTestSuite() { delete strip_; }
  static int Alpha(int frame, int x, int y) { return At(*strip_, frame * 60 + x, y).a; }
  static long Ink(int frame, int x0, int x1, int y0, int y1) {
    long sum = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) sum += Alpha(frame, x, y);
    return sum;
  }
  // Alpha-weighted mean row of the ink in a box.
  static double CentreRow(int frame, int x0, int x1, int y0, int y1) {
    double sum = 0, weight = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        sum += static_cast<double>(Alpha(frame, x, y)) * y;
        weight += Alpha(frame, x, y);
      }
    return weight > 0 ? sum / weight : -1;
  }
  static PngImage* strip_;
};
PngImage* NotenStrip::strip_ = nullptr;

TEST_F(NotenStrip, BlackGlyphsOnTransparentWithEmptyTail) {
  ASSERT_EQ(strip_->width, 18 * 60);
  EXPECT_TRUE(strip_->has_alpha);
  for (int f = 0; f < 18; ++f) {
    SCOPED_TRACE(f);
    long ink = Ink(f, 0, 59, 0, 139);
    if (f <= 10)
      EXPECT_GT(ink, 255 * 60);
    else
      EXPECT_EQ(ink, 0);
  }
  for (size_t i = 0; i < strip_->rgba.size(); i += 4)
    if (strip_->rgba[i + 3] > 0)
      ASSERT_EQ(strip_->rgba[i] + strip_->rgba[i + 1] + strip_->rgba[i + 2], 0) << i / 4;
}

// The strip is cut into frames by position: ink on a frame's outer row or column would be cut off
// (or bleed into the neighbour when the picture is filtered), so every glyph keeps a blank border.
TEST_F(NotenStrip, EveryGlyphStaysInsideItsFrame) {
  for (int f = 0; f < 18; ++f) {
    SCOPED_TRACE(f);
    EXPECT_EQ(Ink(f, 0, 59, 0, 0), 0) << "top row";
    EXPECT_EQ(Ink(f, 0, 59, 139, 139), 0) << "bottom row";
    EXPECT_EQ(Ink(f, 0, 0, 0, 139), 0) << "left column";
    EXPECT_EQ(Ink(f, 59, 59, 0, 139), 0) << "right column";
  }
}

TEST_F(NotenStrip, HeadsAreCentredOnRow69InTheirColumns) {
  struct Head {
    int frame, left, right;  // the columns the head must fill
  };
  // Head-only columns are sampled for the centre, clear of stems (columns 1-2 and 23-24) and flags.
  for (const Head h :
       {Head{2, 11, 43}, {3, 1, 24}, {4, 1, 24}, {5, 1, 24}, {6, 1, 24}, {7, 1, 24}, {8, 1, 24}}) {
    SCOPED_TRACE(h.frame);
    const int inner0 = h.frame == 2 ? 13 : 5, inner1 = h.frame == 2 ? 41 : 19;
    EXPECT_NEAR(CentreRow(h.frame, inner0, inner1, 52, 86), 69.0, 0.5);
    int first = -1, last = -1;
    for (int x = 0; x < 60; ++x)
      for (int y = 60; y <= 78; ++y)
        if (Alpha(h.frame, x, y) > 128) {
          if (first < 0) first = x;
          last = std::max(last, x);
        }
    EXPECT_EQ(first, h.left);
    EXPECT_EQ(last, h.right);
    // Nothing but the head in the head's rows: stems run away from it, flags start well above or below.
    EXPECT_EQ(Ink(h.frame, 0, h.left - 1, 60, 78), 0);
    EXPECT_EQ(Ink(h.frame, h.right + 1, 59, 60, 78), 0);
  }
}

TEST_F(NotenStrip, StemsFlagsAndFillsMatchTheirFrames) {
  for (int f : {3, 5, 7}) {  // stem up, at the head's right
    SCOPED_TRACE(f);
    EXPECT_GT(Ink(f, 22, 24, 8, 40), 255 * 40);
    EXPECT_EQ(Ink(f, 0, 59, 100, 139), 0);
  }
  for (int f : {4, 6, 8}) {  // stem down, at the head's left
    SCOPED_TRACE(f);
    EXPECT_GT(Ink(f, 1, 3, 100, 130), 255 * 40);
    EXPECT_EQ(Ink(f, 0, 59, 0, 40), 0);
  }
  // Only the eighths have flags, beside the stem's far end.
  EXPECT_GT(Ink(7, 27, 40, 8, 40), 255 * 20);
  EXPECT_GT(Ink(8, 5, 18, 100, 132), 255 * 20);
  EXPECT_EQ(Ink(5, 27, 59, 0, 50), 0);
  EXPECT_EQ(Ink(6, 5, 59, 95, 139), 0);
  // Half and whole notes are hollow, quarters and eighths filled.
  EXPECT_LT(Alpha(3, 12, 69), 64);
  EXPECT_LT(Alpha(4, 12, 69), 64);
  EXPECT_LT(Alpha(2, 27, 69), 64);
  EXPECT_EQ(Alpha(5, 12, 69), 255);
  EXPECT_EQ(Alpha(8, 12, 69), 255);
}

TEST_F(NotenStrip, AccidentalsStandLeftOfTheHeadOnTheirPitchRow) {
  // An accidental frame is drawn 25 px left of and 1 px above its note frame: the head then fills
  // its columns 26 to 49 and its pitch lies on row 70.
  for (int f : {9, 10}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(Ink(f, 24, 59, 0, 139), 0);
  }
  EXPECT_NEAR(CentreRow(9, 0, 23, 0, 139), 70.0, 2.0);  // a sharp is centred on the pitch
  int flat_bottom = 0, flat_top = 139;
  for (int y = 0; y < 140; ++y)
    if (Ink(10, 0, 23, y, y) > 0) {
      flat_bottom = y;
      flat_top = std::min(flat_top, y);
    }
  EXPECT_NEAR(flat_bottom, 84, 2);  // a flat's bowl sits on it, the stem rises above
  EXPECT_LT(flat_top, 45);
}

TEST_F(NotenStrip, TrebleClefCurlsAroundTheGLine) {
  // The clef frame stands 43 px below the staff origin: the G line is its row 87, the top and bottom
  // lines rows 27 and 107. The clef reaches beyond both outer lines and is centred low.
  EXPECT_GT(Ink(0, 0, 59, 5, 20), 0);
  EXPECT_GT(Ink(0, 0, 59, 112, 135), 0);
  EXPECT_NEAR(CentreRow(0, 0, 59, 0, 139), 80.0, 10.0);
  EXPECT_GT(Ink(0, 0, 59, 85, 89), 255 * 10);
}

// ---------------------------------------------------------------------------------------------
// Piano keyboard: the picture stands at (91, 499) for the keyboard area at (50, 500)
// ---------------------------------------------------------------------------------------------

constexpr int kPicX = 91, kPicY = 499;

struct Key {
  const char* name;
  int column, xadd, typ;
};
// One octave of the key table; the others repeat it 7 columns on.
const Key kOctave[] = {{"C#", 14, 13, 2}, {"D#", 15, 15, 2}, {"F#", 17, 13, 2}, {"G#", 18, 14, 2},
                       {"A#", 19, 15, 2}, {"C", 14, 1, 0},   {"D", 15, -2, 1},  {"E", 16, 0, 1},
                       {"F", 17, 1, 0},   {"G", 18, -2, 1},  {"A", 19, -1, 1},  {"B", 20, 0, 1}};

// Canvas columns of a white key's surface (its hit box) and of a black key's body (hit box and mark).
int SurfaceLeft(int column) {
  return 54 + 21 * column;
}
int SurfaceRight(int column) {
  return 73 + 21 * column;
}
int BlackLeft(int column, int xadd) {
  return 53 + 21 * column + xadd;
}
bool OnBlackKey(int canvas_x) {
  for (int o = -7; o <= 7; o += 7)
    for (const Key& k : kOctave)
      if (k.typ == 2 && canvas_x >= BlackLeft(k.column + o, k.xadd) &&
          canvas_x <= BlackLeft(k.column + o, k.xadd) + 13)
        return true;
  return false;
}

TEST(Keyboard, WhiteKeysFillTheirHitColumns) {
  const PngImage kb = Picture("Tastatur4.png");
  for (int c = 7; c <= 28; ++c) {
    SCOPED_TRACE(c);
    const int gap = 53 + 21 * c - kPicX;
    EXPECT_LT(At(kb, gap, 180).Luma(), 110);
    for (int x = SurfaceLeft(c); x <= SurfaceRight(c); ++x)
      EXPECT_GT(At(kb, x - kPicX, 180).Luma(), 200) << x;
    // Keys run from canvas row 568 (the felt above) to 693 (the rail below).
    int x = SurfaceLeft(c);
    while (OnBlackKey(x)) ++x;
    EXPECT_GT(At(kb, x - kPicX, 568 - kPicY).Luma(), 180);
    EXPECT_LT(At(kb, x - kPicX, 566 - kPicY).Luma(), 130);
    EXPECT_GT(At(kb, x - kPicX, 693 - kPicY).Luma(), 150);
    EXPECT_LT(At(kb, x - kPicX, 695 - kPicY).Luma(), 110);
  }
  EXPECT_LT(At(kb, 53 + 21 * 29 - kPicX, 180).Luma(), 110);  // right of the top C
}

TEST(Keyboard, BlackKeysCoverTheirHitBoxes) {
  const PngImage kb = Picture("Tastatur4.png");
  for (int o = -7; o <= 7; o += 7)
    for (const Key& k : kOctave) {
      if (k.typ != 2) continue;
      SCOPED_TRACE(std::string(k.name) + " octave " + std::to_string(o / 7 + 1));
      const int left = BlackLeft(k.column + o, k.xadd) - kPicX;
      for (int x = left; x <= left + 13; ++x)
        for (int y : {570, 600, 640}) EXPECT_LT(At(kb, x, y - kPicY).Luma(), 120) << x << "," << y;
      EXPECT_GT(At(kb, left - 1, 600 - kPicY).Luma(), 170);
      EXPECT_GT(At(kb, left + 14, 600 - kPicY).Luma(), 170);
      EXPECT_GT(At(kb, left + 4, 650 - kPicY).Luma(), 170);  // below the key, white again
    }
}

// A pressed picture is drawn over the released keyboard; wherever it lies over another key it must
// be transparent, and over its own key's upper part (beside the black keys) it must cover.
void ExpectPieceStaysOnItsKey(const PngImage& piece, int canvas_x, int column, int rows) {
  for (int j = 0; j < piece.width; ++j) {
    const int x = canvas_x + j;
    const bool own = x >= SurfaceLeft(column) && x <= SurfaceRight(column);
    for (int row = 0; row < rows; ++row) {
      const bool upper = row < 76;
      const int a = At(piece, j, row).a;
      if (!own || (upper && OnBlackKey(x)))
        ASSERT_EQ(a, 0) << "column " << j << " row " << row;
      else if (upper && j >= piece.width - 8)
        ASSERT_EQ(a, 255) << "column " << j << " row " << row;
    }
  }
}

TEST(Keyboard, PressedPiecesStayOnTheirKey) {
  const PngImage cf = Picture("CFdown4.png"), eh = Picture("EHdown4.png"), c_only = Picture("Clinksdown.png");
  for (int o = -7; o <= 7; o += 7)
    for (const Key& k : kOctave) {
      const int col = k.column + o;
      SCOPED_TRACE(std::string(k.name) + " octave " + std::to_string(o / 7 + 1));
      if (k.typ == 0)
        ExpectPieceStaysOnItsKey(col == 7 ? c_only : cf, 50 + 21 * col + k.xadd - 1, col, 126);
      else if (k.typ == 1)
        ExpectPieceStaysOnItsKey(eh, 50 + 21 * col + k.xadd - 1, col, 126);
    }
  // The top C uses the same picture as every C.
  ExpectPieceStaysOnItsKey(cf, 50 + 21 * 28 + 1 - 1, 28, 126);

  const PngImage black = Picture("SchwarzDown2.png");
  for (int y = 0; y < 76; ++y) {
    for (int x = 0; x <= 13 && y < 74; ++x) ASSERT_EQ(At(black, x, y).a, 255) << x << "," << y;
    for (int x = 14; x < 22; ++x) ASSERT_EQ(At(black, x, y).a, 0) << x << "," << y;
  }
}

TEST(Keyboard, ShadowIsAnOpaqueBodyWithSoftRightAndBottomEdges) {
  const PngImage s = Picture("TastaturSchatten.png");
  EXPECT_EQ(At(s, 300, 100).a, 255);
  EXPECT_EQ(At(s, 590, 170).a, 255);
  for (int x = 591; x < 700; ++x) ASSERT_LE(At(s, x, 100).a, At(s, x - 1, 100).a) << x;
  for (int y = 171; y < 250; ++y) ASSERT_LE(At(s, 300, y).a, At(s, 300, y - 1).a) << y;
  EXPECT_LE(At(s, 699, 100).a, 4);
  EXPECT_LE(At(s, 300, 249).a, 4);
  // The strips the views cut from x 620 and y 200 start dark enough to read as a shadow.
  EXPECT_GT(At(s, 620, 100).a, 96);
  EXPECT_GT(At(s, 300, 200).a, 96);
}

// ---------------------------------------------------------------------------------------------
// Monochord: fret column k covers board x 9 + 22k .. 30 + 22k, marks x 13 + 22k .. 30 + 22k
// ---------------------------------------------------------------------------------------------

TEST(Monochord, FretWiresBoundEveryColumnAndLeaveTheMarksFree) {
  const PngImage board = Picture("MonoChord.png");
  for (int k = 0; k <= 29; ++k) {
    SCOPED_TRACE(k);
    for (int y : {20, 50, 80}) {
      EXPECT_LT(At(board, 9 + 22 * k, y).Luma(), 170);
      EXPECT_LT(At(board, 12 + 22 * k, y).Luma(), 170);
    }
    if (k == 29) break;
    for (int x = 13 + 22 * k; x <= 30 + 22 * k; ++x) EXPECT_GT(At(board, x, 50).Luma(), 180) << x;
  }
  // The fingerboard spans the press rows 10 to 88, between darker wood.
  EXPECT_GT(At(board, 20, 10).Luma(), 180);
  EXPECT_GT(At(board, 20, 88).Luma(), 180);
  EXPECT_LT(At(board, 20, 8).Luma(), 140);
  EXPECT_LT(At(board, 20, 90).Luma(), 140);

  const PngImage string = Picture("MonoSaite.png");
  for (int x = 0; x < string.width; ++x) ASSERT_EQ(At(string, x, 2).a, 255) << x;
}

// ---------------------------------------------------------------------------------------------
// Lesson wizard pictures
// ---------------------------------------------------------------------------------------------

struct WizardKey {
  int left, top, width, height;
};
// Hit rectangles in picture coordinates; a pick is marked by a 30-px circle on the rectangle's centre.
const WizardKey kWhite[] = {{12, 86, 41, 56},  {54, 86, 41, 56},  {96, 86, 41, 56}, {138, 86, 41, 56},
                            {180, 86, 41, 56}, {222, 86, 41, 56}, {264, 86, 41, 56}};
const WizardKey kBlackKeys[] = {
    {37, 12, 29, 74}, {82, 12, 29, 74}, {163, 12, 29, 74}, {208, 12, 29, 74}, {253, 12, 29, 74}};

TEST(Wizard, KeyPicturesMatchTheHitRectangles) {
  for (const char* name : {"WahlKlavier.png", "WahlScala.png"}) {
    SCOPED_TRACE(name);
    const PngImage img = Picture(name);
    const Px bar = At(img, 160, 6);
    EXPECT_GT(bar.r, 150);  // the red bar over the keys
    EXPECT_LT(bar.g, 90);
    for (const WizardKey& k : kWhite) {
      SCOPED_TRACE(k.left);
      const int cx = k.left + k.width / 2;
      EXPECT_GT(At(img, cx, 114).Luma(), 220);
      // The key's outline lies on the rectangle's excluded edges.
      EXPECT_LT(At(img, k.left, 120).Luma(), 190);
      EXPECT_LT(At(img, k.left + k.width, 120).Luma(), 190);
      EXPECT_GT(At(img, k.left + 3, 120).Luma(), 220);
      EXPECT_GT(At(img, k.left + k.width - 3, 120).Luma(), 220);
    }
    for (const WizardKey& k : kBlackKeys) {
      SCOPED_TRACE(k.left);
      for (int x = k.left; x <= k.left + k.width; ++x) EXPECT_LT(At(img, x, 49).Luma(), 130) << x;
      EXPECT_LT(At(img, k.left + 14, 84).Luma(), 140);
      EXPECT_GT(At(img, k.left - 2, 49).Luma(), 200);
      EXPECT_GT(At(img, k.left + k.width + 3, 49).Luma(), 170);
      EXPECT_GT(At(img, k.left + 5, 104).Luma(), 200);
    }
  }
}

TEST(Wizard, ScaleDegreesStayClearOfTheChoiceCircles) {
  const PngImage keys = Picture("WahlKlavier.png"), scale = Picture("WahlScala.png");
  auto differs = [&](int x, int y) {
    const Px a = At(keys, x, y), b = At(scale, x, y);
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
  };
  std::vector<WizardKey> all(std::begin(kWhite), std::end(kWhite));
  all.insert(all.end(), std::begin(kBlackKeys), std::end(kBlackKeys));
  for (const WizardKey& k : all) {
    SCOPED_TRACE(k.left);
    const int cx = k.left + k.width / 2, cy = k.top + k.height / 2;
    int under_circle = 0, elsewhere = 0;
    for (int y = std::max(0, k.top); y < std::min(139, k.top + k.height); ++y)
      for (int x = k.left; x <= k.left + k.width; ++x) {
        const bool inside = (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 16 * 16;
        (inside ? under_circle : elsewhere) = std::max(inside ? under_circle : elsewhere, differs(x, y));
      }
    EXPECT_LE(under_circle, 3);  // a chosen key's circle hides no label
    EXPECT_GT(elsewhere, 100);   // and every key has its label
  }
}

// Read at 1:1 in the wizard, a degree name must be tall and in strong contrast: near-black capitals
// of at least 10 rows on the white keys, pure white ones on the black keys.
TEST(Wizard, ScaleDegreesAreLegibleAtFullSize) {
  const PngImage keys = Picture("WahlKlavier.png"), scale = Picture("WahlScala.png");
  struct Place {
    const char* what;
    WizardKey key;
    int row0, row1;  // the band that holds the label, clear of the choice circle
    bool on_black;
  };
  std::vector<Place> places;
  for (const WizardKey& k : kWhite) places.push_back({"white key", k, 86, 97, false});
  for (const WizardKey& k : kBlackKeys) places.push_back({"black key", k, 62, 85, true});
  for (const Place& p : places) {
    SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(p.key.left));
    int top = 999, bottom = -1, darkest = 255, brightest = 0;
    for (int y = p.row0; y <= p.row1; ++y)
      for (int x = p.key.left; x <= p.key.left + p.key.width; ++x) {
        const Px a = At(keys, x, y), b = At(scale, x, y);
        if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) <= 100) continue;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        darkest = std::min(darkest, b.Luma());
        brightest = std::max(brightest, b.Luma());
      }
    EXPECT_GE(bottom - top + 1, 10);
    if (p.on_black)
      EXPECT_GE(brightest, 250);
    else
      EXPECT_LE(darkest, 30);
  }
}

TEST(Wizard, GridBoxesFrameTheHighlightOfTheirCell) {
  // The grid is drawn at (30, 150); a chosen cell is filled at (7 .. 143, 4 .. 41) of its
  // 144 x 45 cell, exactly the box's inside.
  const PngImage grid = Picture("20Button.png");
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 5; ++r) {
      SCOPED_TRACE(std::to_string(c) + "," + std::to_string(r));
      const int x = 144 * c, y = 45 * r;
      for (const auto& [fx, fy] :
           {std::pair{x + 6, y + 20}, {x + 144, y + 20}, {x + 70, y + 3}, {x + 70, y + 42}}) {
        const Px f = At(grid, fx, fy);
        EXPECT_EQ(f.a, 255);
        EXPECT_LT(f.Luma(), 190);
      }
      for (const auto& [ix, iy] : {std::pair{x + 7, y + 4}, {x + 143, y + 41}, {x + 70, y + 22}}) {
        const Px i = At(grid, ix, iy);
        EXPECT_EQ(i.a, 255);
        EXPECT_GT(i.Luma(), 225);
        EXPECT_GT(i.r, i.b);  // cream
      }
      EXPECT_EQ(At(grid, x + 3, y + 20).a, 0);  // the gaps between boxes
      EXPECT_EQ(At(grid, x + 70, y + 1).a, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Settings dialog pictures
// ---------------------------------------------------------------------------------------------

TEST(SettingsPictures, ToolbarCellsMakeTheItems) {
  // One toolbar item per 48-px cell with a picture, a space for a fully transparent one.
  const PngImage bar = Picture("toolbar2.png");
  auto opaque_pixels = [&](int cell, int* max_column) {
    int n = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x)
        if (At(bar, cell * 48 + x, y).a > 0) {
          ++n;
          *max_column = std::max(*max_column, x);
        }
    return n;
  };
  for (int cell = 0; cell < 10; ++cell) {
    SCOPED_TRACE(cell);
    int max_column = -1;
    const int n = opaque_pixels(cell, &max_column);
    if (cell == 0 || cell == 2 || cell == 3) {
      EXPECT_GT(n, 400);
    } else if (cell == 4) {
      EXPECT_EQ(n, 6);  // the OUT arrow's tip, at the cell's left edge
      EXPECT_LE(max_column, 1);
    } else {
      EXPECT_EQ(n, 0);
    }
  }
  const Px in = At(bar, 2 * 48 + 24, 34), out = At(bar, 3 * 48 + 24, 12);
  EXPECT_GT(in.r, in.g + 40);  // purple
  EXPECT_GT(in.b, in.g + 40);
  EXPECT_GT(out.g, out.r + 60);  // teal
  EXPECT_GT(out.b, out.r + 60);
}

TEST(SettingsPictures, EachSignalLightLightsItsOwnLamp) {
  const char* names[] = {"AmpelRot.png", "AmpelGelb.png", "AmpelGrun.png"};
  const int lamp_y[] = {22, 54, 86};
  for (int lit = 0; lit < 3; ++lit) {
    SCOPED_TRACE(names[lit]);
    const PngImage img = Picture(names[lit]);
    auto glow = [&](int lamp) {
      const Px p = At(img, 20, lamp_y[lamp]);
      return std::max({p.r, p.g, p.b});
    };
    for (int other = 0; other < 3; ++other)
      if (other != lit) EXPECT_GT(glow(lit), glow(other) + 80);
    const Px p = At(img, 20, lamp_y[lit]);
    if (lit == 0) EXPECT_GT(p.r, p.g + 80);
    if (lit == 1) EXPECT_TRUE(p.r > 180 && p.g > 130 && p.b < 110);
    if (lit == 2) EXPECT_GT(p.g, p.r + 60);
  }
}

// ---------------------------------------------------------------------------------------------
// The decoder
// ---------------------------------------------------------------------------------------------

struct FormatCase {
  const char* name;
  std::string png;
  int width, height;
  bool has_alpha;
  std::vector<int> rgba;
};

// Written chunk by chunk by tools/pictures/png_cases.py, each exactly the format it names.
const std::vector<FormatCase>& FormatCases() {
  static const std::vector<FormatCase> cases = {
      {"rgb 8 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x02"
           "\x08\x02\x00\x00\x00\x12\x16\xf1\x4d\x00\x00\x00\x17\x49\x44\x41\x54\x78\xda\x63\x60\x60\x60\x68"
           "\x68\x68\xf8\x0f\xa4\x18\x40\xc4\x7f\x20\x00\x00\x35\x75\x07\x7b\x4e\xbc\x47\x6e\x00\x00\x00\x00"
           "\x49\x45\x4e\x44\xae\x42\x60\x82",
           80),
       3,
       2,
       false,
       {0, 0,   0, 255, 128, 128, 128, 255, 255, 0,   0,   255,
        0, 255, 0, 255, 0,   0,   255, 255, 255, 255, 255, 255}},
      {"rgba 8 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01"
           "\x08\x06\x00\x00\x00\x1b\xe0\x14\xb4\x00\x00\x00\x14\x49\x44\x41\x54\x78\xda\x63\x60\x60\x60\xf8"
           "\xff\x9f\x81\xa1\xe1\x3f\x90\x04\x00\x1c\x73\x05\x7c\xa9\xe9\x91\x1f\x00\x00\x00\x00\x49\x45\x4e"
           "\x44\xae\x42\x60\x82",
           77),
       3,
       1,
       true,
       {0, 0, 0, 255, 255, 0, 0, 128, 255, 255, 255, 0}},
      {"grey 8 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01"
           "\x08\x00\x00\x00\x00\x3e\x8b\x4b\x68\x00\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63\x60\x68\xf8\x0f"
           "\x00\x02\x03\x01\x80\x1a\x9c\x26\x3b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           69),
       3,
       1,
       false,
       {0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}},
      {"grey 1 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x01"
           "\x01\x00\x00\x00\x00\x3e\x85\x59\x5e\x00\x00\x00\x0a\x49\x44\x41\x54\x78\xda\x63\xc8\x00\x00\x00"
           "\x6a\x00\x69\x94\xce\x30\x07\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           67),
       5,
       1,
       false,
       {0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
      {"grey+alpha 8 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
           "\x08\x04\x00\x00\x00\x5e\x2b\xb7\x01\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x60\xf8\x7f\x22"
           "\x05\x00\x04\xf6\x02\x2c\x62\x2e\x05\x3b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           70),
       2,
       1,
       true,
       {0, 0, 0, 255, 200, 200, 200, 100}},
      {"palette 4 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x01"
           "\x04\x03\x00\x00\x00\x0b\x12\x12\xfe\x00\x00\x00\x09\x50\x4c\x54\x45\x00\x00\x00\x0a\x14\x1e\xfa"
           "\xc8\x96\xa5\x42\x46\x79\x00\x00\x00\x0b\x49\x44\x41\x54\x78\xda\x63\x50\x10\x02\x00\x00\x55\x00"
           "\x33\xaf\x82\x6c\x5b\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           89),
       4,
       1,
       false,
       {250, 200, 150, 255, 0, 0, 0, 255, 10, 20, 30, 255, 250, 200, 150, 255}},
      {"palette 8 bit + tRNS",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01"
           "\x08\x03\x00\x00\x00\x2c\x3e\xe4\x86\x00\x00\x00\x09\x50\x4c\x54\x45\x00\x00\x00\x0a\x14\x1e\xfa"
           "\xc8\x96\xa5\x42\x46\x79\x00\x00\x00\x02\x74\x52\x4e\x53\xff\x80\x08\x0f\xb3\x6a\x00\x00\x00\x0c"
           "\x49\x44\x41\x54\x78\xda\x63\x60\x60\x64\x02\x00\x00\x08\x00\x04\x08\x1d\x63\x0a\x00\x00\x00\x00"
           "\x49\x45\x4e\x44\xae\x42\x60\x82",
           104),
       3,
       1,
       true,
       {0, 0, 0, 255, 10, 20, 30, 128, 250, 200, 150, 255}},
      {"rgb 16 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
           "\x10\x02\x00\x00\x00\x2b\xd0\x34\x9e\x00\x00\x00\x11\x49\x44\x41\x54\x78\xda\x63\x60\x00\x03\x13"
           "\x93\x8c\x8c\x0b\x17\x00\x07\x91\x02\xd9\x12\x91\xc4\x7a\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42"
           "\x60\x82",
           74),
       2,
       1,
       false,
       {0, 0, 0, 255, 52, 104, 208, 255}},
      {"rgba 16 bit",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00\x01"
           "\x10\x06\x00\x00\x00\xa4\xb2\xa3\xc9\x00\x00\x00\x19\x49\x44\x41\x54\x78\xda\x63\x60\x64\x64\x62"
           "\x62\x66\xfe\xff\xff\xc4\x89\x94\x14\x23\x23\x5f\x5f\x00\x25\xe1\x05\x61\x42\xe1\xa3\x5f\x00\x00"
           "\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           82),
       2,
       1,
       true,
       {1, 2, 3, 255, 200, 100, 50, 77}},
      {"rgb 8 bit + tRNS key",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01"
           "\x08\x02\x00\x00\x00\x94\x82\x83\xe3\x00\x00\x00\x06\x74\x52\x4e\x53\x00\x00\x00\xff\x00\x00\xd0"
           "\x3e\x33\x7c\x00\x00\x00\x10\x49\x44\x41\x54\x78\xda\x63\x60\x00\x82\xff\x0c\x9c\x9c\x9c\x00\x05"
           "\x3b\x01\x1b\x61\x99\xde\x79\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           91),
       3,
       1,
       true,
       {0, 0, 0, 255, 0, 255, 0, 0, 9, 9, 9, 255}},
      {"grey 8 bit + tRNS key",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x03\x00\x00\x00\x01"
           "\x08\x00\x00\x00\x00\x3e\x8b\x4b\x68\x00\x00\x00\x02\x74\x52\x4e\x53\x00\x4d\x7e\xfe\xf0\x15\x00"
           "\x00\x00\x0c\x49\x44\x41\x54\x78\xda\x63\x60\xf0\xfd\x0f\x00\x01\x9d\x01\x4d\xb4\x2c\x22\xc1\x00"
           "\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           83),
       3,
       1,
       true,
       {0, 0, 0, 255, 77, 77, 77, 0, 255, 255, 255, 255}},
      {"rgb 8 bit interlaced",
       std::string(
           "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x05"
           "\x08\x02\x00\x00\x01\x75\x0a\x81\x24\x00\x00\x00\x54\x49\x44\x41\x54\x78\xda\x0d\xc4\x31\x0a\xc2"
           "\x00\x00\x43\xd1\xbf\x75\x10\x1c\x0a\x0a\x82\x42\x05\x41\x41\x41\x88\xe0\x20\x74\xe8\xd6\x83\xe4"
           "\x4c\x39\x53\x8e\x65\xdf\xf0\x60\x53\xce\x5b\xaf\x76\xc5\xec\x71\x7f\xe0\xa3\x7d\xab\x85\x18\xc2"
           "\x01\xf9\x12\x3f\x51\x3f\xe9\x02\xda\x49\xa3\x75\x8a\xa6\xea\x0e\xb9\x2a\x0f\xe7\x9d\x7c\x9b\xf9"
           "\x0f\x83\x36\x17\x0d\xf1\xcc\x52\xba\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
           141),
       5,
       5,
       false,
       {0, 0,   0,  255, 50, 0,   7,  255, 100, 0,   14, 255, 150, 0,   21, 255, 200, 0,   28, 255,
        0, 50,  11, 255, 50, 50,  18, 255, 100, 50,  25, 255, 150, 50,  32, 255, 200, 50,  39, 255,
        0, 100, 22, 255, 50, 100, 29, 255, 100, 100, 36, 255, 150, 100, 43, 255, 200, 100, 50, 255,
        0, 150, 33, 255, 50, 150, 40, 255, 100, 150, 47, 255, 150, 150, 54, 255, 200, 150, 61, 255,
        0, 200, 44, 255, 50, 200, 51, 255, 100, 200, 58, 255, 150, 200, 65, 255, 200, 200, 72, 255}},
  };
  return cases;
}

TEST(PngDecoder, DecodesEveryPixelFormatToRgba) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    PngImage img;
    ASSERT_TRUE(DecodePng(c.png, false, img));
    EXPECT_EQ(img.width, c.width);
    EXPECT_EQ(img.height, c.height);
    EXPECT_EQ(img.has_alpha, c.has_alpha);
    EXPECT_EQ(std::vector<int>(img.rgba.begin(), img.rgba.end()), c.rgba);
  }
}

TEST(PngDecoder, MaskingClearsBlackOnlyInPicturesWithoutTransparency) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    PngImage img;
    ASSERT_TRUE(DecodePng(c.png, true, img));
    for (size_t i = 0; i < c.rgba.size(); i += 4) {
      const bool black = c.rgba[i] == 0 && c.rgba[i + 1] == 0 && c.rgba[i + 2] == 0;
      EXPECT_EQ(img.rgba[i + 3], black && !c.has_alpha ? 0 : c.rgba[i + 3]) << "pixel " << i / 4;
      EXPECT_EQ(img.rgba[i], c.rgba[i]) << "pixel " << i / 4;
    }
  }
}

// CRC-32 of PNG chunks, to damage a file behind its checksums' back.
uint32_t Crc32(const std::string& bytes, size_t from, size_t to) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < to; ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The IHDR chunk of every PNG starts at byte 8: length 8..11, type 12..15, data 16..28, CRC 29..32.
std::string WithHeaderField(std::string png, size_t offset, uint32_t value) {
  PutBigEndian(png, 16 + offset, value);
  PutBigEndian(png, 29, Crc32(png, 12, 29));
  return png;
}

TEST(PngDecoder, RefusesDamagedFiles) {
  const std::string good = FormatCases()[0].png;  // 3 x 2 RGB
  PngImage img;
  ASSERT_TRUE(DecodePng(good, false, img));
  // IDAT starts after IHDR at byte 33: length 33..36, type 37..40, zlib data from 41.
  std::string flipped_idat = good;
  flipped_idat[43] ^= 0x40;
  std::string broken_zlib = good;  // a wrong zlib stream under a correct chunk CRC
  broken_zlib[41] = 0x00;
  const uint32_t idat_len = (static_cast<uint8_t>(good[33]) << 24) | (static_cast<uint8_t>(good[34]) << 16) |
                            (static_cast<uint8_t>(good[35]) << 8) | static_cast<uint8_t>(good[36]);
  PutBigEndian(broken_zlib, 41 + idat_len, Crc32(broken_zlib, 37, 41 + idat_len));
  std::string flipped_header = good;
  flipped_header[17] ^= 0x01;
  struct Damage {
    const char* what;
    std::string bytes;
  };
  const Damage damaged[] = {
      {"nothing", ""},
      {"another format", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
      {"signature only", good.substr(0, 8)},
      {"header bit flipped", flipped_header},
      {"pixel data bit flipped", flipped_idat},
      {"pixel data not zlib", broken_zlib},
      {"width 0", WithHeaderField(good, 0, 0)},
      {"width beyond any picture", WithHeaderField(good, 0, 0x7FFFFFFF)},
      {"1 million pixels a side", WithHeaderField(WithHeaderField(good, 0, 1000000), 4, 1000000)},
      {"height larger than the data", WithHeaderField(good, 4, 200)},
  };
  for (const Damage& d : damaged) {
    SCOPED_TRACE(d.what);
    img.width = 99;
    EXPECT_FALSE(DecodePng(d.bytes, false, img));
    EXPECT_EQ(img.width, 0);
    EXPECT_TRUE(img.rgba.empty());
  }
}

TEST(PngDecoder, RefusesEveryTruncation) {
  const std::string good = EntryBytes("CFdown3.png");
  PngImage img;
  ASSERT_TRUE(DecodePng(good, false, img));
  for (size_t n = 0; n < good.size(); ++n)
    ASSERT_FALSE(DecodePng(good.substr(0, n), false, img)) << n << " bytes";
}

TEST(PngDecoder, SurvivesEveryByteDamagedInTurn) {
  // No damage may crash the decoder; what it accepts must be a whole picture.
  const std::string good = FormatCases().back().png;
  for (size_t i = 0; i < good.size(); ++i)
    for (uint8_t mask : {0x01, 0x80, 0xFF}) {
      std::string bad = good;
      bad[i] = static_cast<char>(bad[i] ^ mask);
      PngImage img;
      if (DecodePng(bad, true, img))
        ASSERT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4) << i;
      else
        ASSERT_TRUE(img.rgba.empty()) << i;
    }
}

}  // namespace
