// The real program on a 4K screen, its window made as big as the screen: the program keeps it below
// the desktop's height and lays the field out once for the size it keeps. Every piano key shows where
// its click is taken, on the canvas and on the screen the student sees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <vector>

#include "frame/mdi.h"
#include "in_process_program.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/x11_driver.h"
#include "views/klavier.h"
#include "views/state.h"

namespace {

int Brightness(uint32_t p) {
  return static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3;
}

TEST(BigWindow, AfterAResizeToTheWholeScreenEveryPianoKeyShowsAndSoundsWhereItIsClicked) {
  constexpr int kScreenW = 3840, kScreenH = 2160;
  ASSERT_NE(StartProgramInProcess(kScreenW, kScreenH), nullptr) << "needs Xvfb";
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  HandleEventsFor(300);
  ASSERT_EQ(AktInstrument, 0) << "the piano";

  // As a window manager maximising it: taller than the program allows, so it answers with its own size.
  gui::UserResizeWindow(MDI::Window, kScreenW, kScreenH);
  const int kept_h = gui::DesktopHeight() - 100;
  for (int i = 0; i < 600; ++i) {
    if (gui::GadgetWidth(MDI::Window) == kScreenW && gui::GadgetHeight(MDI::Window) == kept_h &&
        gui::GadgetWidth(MDI::Canvas) == kScreenW && gui::GadgetHeight(MDI::Canvas) == kept_h)
      break;
    HandleEventsFor(50);
  }
  HandleEventsFor(500);
  ASSERT_EQ(gui::GadgetWidth(MDI::Window), kScreenW);
  ASSERT_EQ(gui::GadgetHeight(MDI::Window), kept_h);
  ASSERT_EQ(gui::GadgetWidth(MDI::Canvas), kScreenW);
  ASSERT_EQ(gui::GadgetHeight(MDI::Canvas), kept_h);
  EXPECT_EQ(CanvasZoom(gui::CanvasGraphics(MDI::Canvas)), 1.0)
      << "a tall window shows the field pixel for pixel";

  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels));
  ASSERT_EQ(w, kScreenW);
  ASSERT_EQ(h, kept_h);

  // The window on the screen: the canvas starts below the menu bar, at the first row of the field's
  // background colour.
  unsigned long window = 0;
  for (const x11::TopWindow& top : x11::ViewableTopWindows())
    if (top.pid == getpid() && top.width == kScreenW) window = top.id;
  ASSERT_NE(window, 0u) << "the main window is not on the screen";
  int canvas_top = -1;
  for (int y = 0; y < 200 && canvas_top < 0; ++y)
    if (x11::ReadPixel(window, 5, y) == 0x2C3758) canvas_top = y;
  ASSERT_GE(canvas_top, 0) << "the field is not painted on the screen";

  // Inside each key's hit box, at the lowest row of it: a white key's foot, a black key's tip.
  const int x0 = KlavierTyp::TastaturX + 3, y0 = KlavierTyp::TastaturY + 66;
  auto foot = [&](const KlavierTyp& key, int& x, int& y) {
    const bool black = key.Typ == 2;
    x = x0 + 21 * key.X + (black ? key.Xadd + 7 : 10);
    y = y0 + (black ? 74 : 124);
  };
  // Before any click marks a key: drawn on the canvas and shown on the screen alike. A key the question
  // sounds is tinted while it fades, so white only needs to stand clear of black.
  for (const KlavierTyp& key : KlavierTyp::Liste) {
    SCOPED_TRACE(key.Midi);
    int x = 0, y = 0;
    foot(key, x, y);
    ASSERT_LT(y, h);
    const int drawn = Brightness(pixels[static_cast<std::size_t>(y) * w + x]);
    const long shown = x11::ReadPixel(window, x, canvas_top + y);
    ASSERT_GE(shown, 0);
    if (key.Typ == 2) {
      EXPECT_LT(drawn, 90);
      EXPECT_LT(Brightness(static_cast<uint32_t>(shown)), 90) << "on the screen";
    } else {
      EXPECT_GT(drawn, 120);
      EXPECT_GT(Brightness(static_cast<uint32_t>(shown)), 120) << "on the screen";
    }
  }
  int last = -1;
  for (const KlavierTyp& key : KlavierTyp::Liste) {
    SCOPED_TRACE(key.Midi);
    int x = 0, y = 0;
    foot(key, x, y);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Move, 0, x, y);
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Press, 1, x, y);
    HandleEventsFor(120);
    EXPECT_EQ(KlavierTyp::Liste[KlavierTyp::Letzt].Midi, key.Midi) << "the click missed the key";
    EXPECT_NE(KlavierTyp::Letzt, last);
    last = KlavierTyp::Letzt;
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, x, y);
    HandleEventsFor(60);
  }
}

}  // namespace
