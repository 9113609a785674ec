// The real program on the commonest laptop screen, 1366 x 768, where the window comes out shorter than
// the playing field: the whole field is drawn smaller, and every piano key shows its lowest row on
// the canvas and takes a click there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "frame/mdi.h"
#include "in_process_program.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/state.h"

namespace {

TEST(SmallScreen, TheWholeFieldIsDrawnSmallerAndEveryPianoKeyIsWholeAndClickable) {
  ASSERT_NE(StartProgramInProcess(1366, 768), nullptr) << "needs Xvfb";
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  HandleEventsFor(300);
  ASSERT_EQ(AktInstrument, 0) << "the piano";
  const int canvas_h = gui::GadgetHeight(MDI::Canvas);
  ASSERT_LT(canvas_h, MDI::WindowHoehe) << "the window fits the screen";
  const double zoom = CanvasZoom(gui::CanvasGraphics(MDI::Canvas));
  EXPECT_NEAR(zoom, static_cast<double>(canvas_h) / MDI::WindowHoehe, 1e-9);

  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels));
  ASSERT_EQ(h, canvas_h);
  const int x0 = KlavierTyp::TastaturX + 3, y0 = KlavierTyp::TastaturY + 66;
  // The first key tested must not be the one that counts as pressed last before any press.
  int last = -1;
  for (const KlavierTyp& key : KlavierTyp::Liste) {
    SCOPED_TRACE(key.Midi);
    // Inside the key's hit box, at the lowest row of it: a white key's foot, a black key's tip.
    const bool black = key.Typ == 2;
    const int x = x0 + 21 * key.X + (black ? key.Xadd + 7 : 10);
    const int y = y0 + (black ? 74 : 124);
    const int px = static_cast<int>(std::lround(x * zoom)), py = static_cast<int>(std::lround(y * zoom));
    ASSERT_LT(py, h) << "the key's lowest row is off the canvas";
    const uint32_t p = pixels[static_cast<std::size_t>(py) * w + px];
    const int brightness = static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
    if (black)
      EXPECT_LT(brightness, 90) << std::hex << p;
    else
      EXPECT_GT(brightness, 170) << std::hex << p;

    gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, px, py);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, px, py);
    HandleEventsFor(120);
    EXPECT_EQ(KlavierTyp::Liste[KlavierTyp::Letzt].Midi, key.Midi) << "the click missed the key";
    EXPECT_NE(KlavierTyp::Letzt, last);
    last = KlavierTyp::Letzt;
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, px, py);
    HandleEventsFor(60);
  }
}

// A line one unit thin comes out thinner than a pixel: each of the staff's five lines must still
// show, or a note reads a line off.
TEST(SmallScreen, TheStaffKeepsAllFiveLines) {
  ASSERT_NE(StartProgramInProcess(1366, 768), nullptr) << "needs Xvfb";
  gui::ChooseMenu(MDI::Menus[MDI::MENU_WIS_INTERVALL]);
  HandleEventsFor(300);
  const double zoom = CanvasZoom(gui::CanvasGraphics(MDI::Canvas));
  ASSERT_LT(zoom, 1.0) << "the window fits the screen";
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels));
  auto dark = [&](int px, int py) {
    const uint32_t p = pixels[static_cast<std::size_t>(py) * w + px];
    return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255) < 3 * 100;
  };
  // Right of the clef and the notes, where only the lines cross the paper.
  const int x = Noten::NotenX + Noten::FensterB - 40;
  const int px = static_cast<int>(std::lround(x * zoom));
  for (int step = 9; step <= 17; step += 2) {
    SCOPED_TRACE(step);
    const double y = Noten::NotenY + 240 - 10 * step + 0.5;  // the line's middle
    const int py = static_cast<int>(std::floor(y * zoom));
    ASSERT_LT(py + 1, h);
    EXPECT_TRUE(dark(px, py - 1) || dark(px, py) || dark(px, py + 1)) << "the line is gone";
  }
}

}  // namespace
