// The staff, the piano keyboard and the monochord in the real program after the real start-up, on an
// X display: their pixels read back from the canvas (with the real pictures from the data archive),
// and mouse input given to the real canvas as the window system delivers it, handled by the real
// event loop and tick. The millisecond clock is held, so every note a press queues stays in the sound
// queue to be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "exercises/asked.h"
#include "exercises/questions.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "frame/mdi.h"
#include "frame/press.h"
#include "frame/program.h"
#include "frame/tick.h"
#include "in_process_program.h"
#include "one_question.h"
#include "platform/draw.h"
#include "platform/gui.h"
#include "platform/png_image.h"
#include "platform/x11_driver.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"
#include "views/state.h"

namespace {

struct Rgb {
  int r, g, b;
};
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
bool NearBy(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}
bool Near(const Rgb& a, const Rgb& b) {
  return NearBy(a, b, 2);
}
// c drawn at alpha a over what was there.
Rgb Over(const Rgb& under, const Rgb& c, double a) {
  auto mix = [&](int u, int v) { return static_cast<int>(u * (1 - a) + v * a + 0.5); };
  return {mix(under.r, c.r), mix(under.g, c.g), mix(under.b, c.b)};
}
bool Dark(const Rgb& c) {
  return c.r < 40 && c.g < 40 && c.b < 40;
}

struct Frame {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  Rgb at(int x, int y) const {
    const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
    return {static_cast<int>(p >> 16 & 255), static_cast<int>(p >> 8 & 255), static_cast<int>(p & 255)};
  }
};

PngImage Picture(const char16_t* name) {
  std::string bytes;
  PngImage png;
  EXPECT_TRUE(Stream::ReadBytes(DatenPfad + name, bytes));
  EXPECT_TRUE(DecodePng(bytes, true, png));
  return png;
}
int AlphaOf(const PngImage& p, int x, int y) {
  return p.rgba[(static_cast<size_t>(y) * p.width + x) * 4 + 3];
}
Rgb ColourOf(const PngImage& p, int x, int y) {
  const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
  return {q[0], q[1], q[2]};
}

// Pixels where frame `drawn` of the note strip has ink and the frame it could be mistaken for has
// none are dark on the canvas, and the other way round light (a staff or ledger line may cross a few).
// (x0, y0) is where the frame's top left was drawn; the staff window clips at y 282 and 478.
void FramesRight(const Frame& f, const PngImage& strip, int x0, int y0, int drawn, int other,
                 const char* what) {
  int ink = 0, ink_dark = 0, blank = 0, blank_dark = 0;
  for (int y = 0; y < 140; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int a = AlphaOf(strip, 60 * drawn + x, y), b = AlphaOf(strip, 60 * other + x, y);
      const int cy = y0 + y;
      if (cy <= 282 || cy >= 478) continue;
      if (a == 255 && b == 0) {
        ++ink;
        ink_dark += Dark(f.at(x0 + x, cy));
      } else if (a == 0 && b == 255) {
        ++blank;
        blank_dark += Dark(f.at(x0 + x, cy));
      }
    }
  }
  EXPECT_GT(ink, 20) << what;
  EXPECT_GE(ink_dark, ink * 95 / 100) << what;
  EXPECT_LE(blank_dark, blank / 10) << what;
}

class Field : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = StartProgramInProcess();
    ASSERT_NE(home_, nullptr) << "needs Xvfb";
  }

  void SetUp() override {
    SetMillisecondClockForTest([] { return kNow; });
    gui::ShowGadget(MDI::Window);
    gui::EnableGadget(MDI::Window);
    Release();
    SoundTyp::SoundListe.clear();
    SpielMode = 2;
    ErsterTon = 16;
    StartTon = 0;
    AktInstrument = 0;
    Sichtbar(0, 0, 0, 0, 0);
    KlavierTyp::MaxMarks = 3;
    KlavierTyp::DeMarkAll();
    for (KlavierTyp& k : KlavierTyp::Liste) k.On = 0;
    KlavierTyp::LastMidi = 0;
    Noten::ChangeWindow(450, 280, 330, 200, ErsterTon);
  }
  void TearDown() override {
    Release();
    SetMillisecondClockForTest({});
    SoundTyp::SoundListe.clear();
  }

  static void Handle(int ms) { HandleEventsFor(ms); }
  // The user's hand: a move, press or release, then long enough for a few ticks to see it.
  static void Mouse(gui::MouseAction action, int x, int y, int button = 1) {
    gui::UserMouse(MDI::Canvas, action, action == gui::MouseAction::Move ? 0 : button, x, y);
    Handle(160);
  }
  static void Release() {
    gui::UserMouse(MDI::Canvas, gui::MouseAction::Release, 1, CurrentPress().MausX, CurrentPress().MausY);
    Handle(60);
  }
  static Frame Paint() {
    Malen();
    Frame f;
    EXPECT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), f.w, f.h, f.pixels));
    return f;
  }
  // Pitches of the queued note starts at one volume, in queue order.
  static std::vector<int> Heard(int volume) {
    std::vector<int> out;
    for (const SoundTyp& s : SoundTyp::SoundListe)
      if (s.Volume == volume && s.Lang > 0) out.push_back(s.Ton - 36);
    return out;
  }
  static int Held() {
    int held = -1;
    for (const KlavierTyp& k : KlavierTyp::Liste)
      if (k.On) held = k.Midi;
    return held;
  }
  static KlavierTyp& Key(int r) { return *KlavierTyp::KeyOf(r); }

  static constexpr int32_t kNow = 5000000;
  static inline FreshHome* home_ = nullptr;
};

TEST_F(Field, KeyMarksBlendAtTheirAlphasOverTheKeys) {
  Sichtbar(-1, -1, -1, 1, -1);
  const Frame plain = Paint();
  KlavierTyp::AddMark(16, 1, SpielMode);  // E, the reference
  KlavierTyp::AddMark(18, 0, SpielMode);  // F#, a black answer key
  KlavierTyp::AddMark(24, 0, SpielMode);  // C, white
  KlavierTyp::AddMark(36, 0, SpielMode);  // the top C: a wider upper mark
  const Frame marked = Paint();
  const Rgb mark{222, 55, 0};
  struct Probe {
    int x, y;
    double alpha;
    const char* what;
  };
  // Key column c starts at 50 + 21 c; E is column 16, F# column 17 + 13, C column 21, top C 28.
  const Probe probes[] = {
      {50 + 21 * 16 + 12 + 5, 600, 0.4, "reference E, upper part"},
      {50 + 21 * 16 + 4 + 10, 670, 0.4, "reference E, lower part"},
      {50 + 21 * 17 + 13 + 3 + 6, 600, 0.3, "black answer key"},
      {50 + 21 * 21 + 1 + 3 + 6, 600, 0.2, "white answer key"},
      {50 + 21 * 21 + 4 + 10, 690, 0.2, "white answer key, lower part"},
      {50 + 21 * 28 + 1 + 3 + 16, 600, 0.2, "top C, 19 wide"},
      {50 + 21 * 17 + 4 + 10, 600, 0.0, "F's upper part beside the black key stays"},
      {50 + 21 * 16 + 12 + 5, 580 - 20, 0.0, "above the marks"},
  };
  for (const Probe& p : probes) {
    const Rgb want = p.alpha > 0 ? Over(plain.at(p.x, p.y), mark, p.alpha) : plain.at(p.x, p.y);
    EXPECT_PRED2(Near, marked.at(p.x, p.y), want) << p.what;
  }
  // Pitch 5 is never marked.
  KlavierTyp::AddMark(5, 1, SpielMode);
  EXPECT_EQ(Key(5).Marked, 0);
}

TEST_F(Field, PressedKeysShowTheirPicturesTheLowestCItsOwn) {
  Sichtbar(-1, -1, -1, 1, -1);
  struct Case {
    int pitch;
    const char16_t* picture;
    int x, y;
    const char* what;
  };
  const Case cases[] = {
      {0, u"Clinksdown.png", 50 + 21 * 7 + 1 - 1, 568, "lowest C"},
      {12, u"CFdown4.png", 50 + 21 * 14 + 1 - 1, 568, "middle C"},
      {13, u"SchwarzDown2.png", 50 + 21 * 14 + 13 + 3, 568, "C#"},
      {14, u"EHdown4.png", 50 + 21 * 15 - 2 - 1, 568, "D"},
  };
  for (const Case& c : cases) {
    for (KlavierTyp& k : KlavierTyp::Liste) k.On = 0;
    Key(c.pitch).On = 1;
    const Frame f = Paint();
    const PngImage png = Picture(c.picture);
    int checked = 0, matching = 0;
    for (int y = 0; y < png.height; y += 3) {
      for (int x = 0; x < png.width; ++x) {
        if (AlphaOf(png, x, y) != 255) continue;
        ++checked;
        if (NearBy(f.at(c.x + x, c.y + y), ColourOf(png, x, y), 3)) ++matching;
      }
    }
    ASSERT_GT(checked, 50) << c.what;
    EXPECT_EQ(matching, checked) << c.what;
  }
  // Where only the ordinary C picture has ink, the lowest C shows the released keyboard.
  for (KlavierTyp& k : KlavierTyp::Liste) k.On = 0;
  const Frame plain = Paint();
  Key(0).On = 1;
  const Frame lowest = Paint();
  const PngImage own = Picture(u"Clinksdown.png"), ordinary = Picture(u"CFdown4.png");
  int telling = 0;
  for (int y = 0; y < ordinary.height; ++y) {
    for (int x = 0; x < ordinary.width; ++x) {
      const bool only_ordinary =
          AlphaOf(ordinary, x, y) == 255 && (x > own.width || (x < own.width && AlphaOf(own, x, y) == 0));
      if (!only_ordinary || NearBy(ColourOf(ordinary, x, y), plain.at(196 + x, 568 + y), 10)) continue;
      ++telling;
      EXPECT_PRED2(Near, lowest.at(196 + x, 568 + y), plain.at(196 + x, 568 + y)) << x << ", " << y;
    }
  }
  EXPECT_GT(telling, 5);
}

TEST_F(Field, MonochordMarksLieUnderTheStringAtHalfAndAThird) {
  Sichtbar(-1, -1, -1, 1, -1);
  AktInstrument = 1;
  const Frame plain = Paint();
  KlavierTyp::AddMark(16, 1, SpielMode);
  KlavierTyp::MaxMarks = 3;
  KlavierTyp::AddMark(21, 0, SpielMode);
  const Frame marked = Paint();
  const PngImage string = Picture(u"MonoSaite.png");
  const Rgb brown{122, 55, 0};
  struct Probe {
    int pitch;
    double alpha;
  };
  for (const Probe& p : {Probe{16, 0.5}, Probe{21, 0.33}}) {
    const int left = 50 - 163 + 22 * p.pitch;
    for (int x = left + 1; x < left + 17; x += 3) {
      EXPECT_PRED2(Near, marked.at(x, 550 + 20), Over(plain.at(x, 550 + 20), brown, p.alpha)) << p.pitch;
      EXPECT_PRED2(Near, marked.at(x, 550 + 80), Over(plain.at(x, 550 + 80), brown, p.alpha)) << p.pitch;
      // Where the string is opaque it covers the mark.
      for (int sy = 0; sy < string.height; ++sy)
        if (AlphaOf(string, x - 61, sy) == 255)
          EXPECT_PRED2(Near, marked.at(x, 591 + sy), plain.at(x, 591 + sy))
              << p.pitch << " string row " << sy;
    }
    EXPECT_PRED2(Near, marked.at(left + 8, 550 + 8), plain.at(left + 8, 550 + 8)) << "above the mark";
  }
}

TEST_F(Field, StaffDrawsNotesWithTheirFramesLedgerLinesAccidentalsAndTheErrorCircle) {
  Sichtbar(-1, -1, -1, -1, 1);
  SpielMode = 2;
  ErsterTon = 12;
  Noten::ResetAll(4, 17, 2, ErsterTon);                                // X 75, 135, 195, 255
  Noten::Liste[1].ChangeOne(Noten::ChromaVonMidi(30, AskedNow()), 0);  // Gb above the staff in C, stem down
  Noten::Liste[2].ChangeOne(Noten::ChromaVonMidi(17, AskedNow()), 0);  // F, circled
  Noten::Liste[2].ErrorCheck = 1;
  Noten::Liste[3].ChangeOne(Noten::ChromaVonMidi(36, AskedNow()), 8);  // the top C, a whole note
  ASSERT_EQ(Noten::Liste[1].VorZeichen, 2);
  ASSERT_EQ(Noten::Liste[1].BildNr, 6);
  ASSERT_EQ(Noten::Liste[3].BildNr, 2);
  const Frame f = Paint();
  const PngImage strip = Picture(u"Noten.png");
  const int nx = 470, ny = 270;
  auto frames_right = [&](int x0, int y0, int drawn, int other, const char* what) {
    FramesRight(f, strip, x0, y0, drawn, other, what);
  };
  frames_right(nx + 75, ny - 70 + 171, 5, 6, "middle C: quarter, stem up");
  frames_right(nx + 135, ny - 180 + 171, 6, 5, "Gb at step 18: stem down");
  frames_right(nx + 135 - 25, ny - 180 + 170, 10, 9, "its flat");
  frames_right(nx + 255, ny - 210 + 171, 2, 5, "top C: whole note");
  frames_right(nx, ny + 43, 0, 1, "treble clef");
  // Ledger lines: middle C one on its own step, the top C on steps 19 and 21, 50 wide from x - 5.
  auto line_y = [&](int step) { return ny + 240 - 10 * step; };
  EXPECT_TRUE(Dark(f.at(nx + 75 - 7, line_y(7))));
  EXPECT_FALSE(Dark(f.at(nx + 75 - 7, line_y(7) + 10)));
  EXPECT_FALSE(Dark(f.at(nx + 75 - 9, line_y(7))));
  for (int step : {19, 21}) {
    EXPECT_TRUE(Dark(f.at(nx + 255 - 5, line_y(step)))) << step;
    EXPECT_FALSE(Dark(f.at(nx + 255 - 6, line_y(step)))) << step;
  }
  EXPECT_FALSE(Dark(f.at(nx + 135 - 5, line_y(19)))) << "step 18 has no ledger line";
  // The five staff lines, and the red circle left of the circled F's head.
  for (int step : {9, 11, 13, 15, 17}) EXPECT_TRUE(Dark(f.at(nx + 40, line_y(step)))) << step;
  EXPECT_PRED2(Near, f.at(nx + 195 - 7, ny - 100 + 242), (Rgb{250, 160, 160}));
  // The green column of the note under check behind the first note, the window's colour elsewhere.
  EXPECT_PRED2(Near, f.at(nx + 60 + 5, 300), (Rgb{200, 240, 200}));
  EXPECT_PRED2(Near, f.at(nx + 60 + 65, 300), (Rgb{255, 245, 235}));
}

// Real questions on the real staff, written as a music teacher writes them: the minor sixth over C,
// dragged into place, shows a flat before A (not a sharp before G); C# minor entered on the piano
// shows C#, E, G# and C# (not Db, E, Ab).
TEST_F(Field, TheStaffWritesTheQuestionsNotesAsATeacherWould) {
  Sichtbar(-1, -1, -1, -1, 1);
  const PngImage strip = Picture(u"Noten.png");
  const int nx = 470, ny = 270;
  auto at_step = [&](int step) { return ny - 10 * step; };  // frame top of a note on that step, less 171
  ErstelleIntervallButtons();                               // the theme as the Theme menu starts it
  AllowOneQuestion(1, 8, 0, 0);
  FrageVorspielen = 1;
  WaehleEinIntervall(1, 0);
  ASSERT_EQ(ZweiterTon, 20);
  for (int row : {28, 29}) {  // the sharp and the flat row of pitch class 8
    Mouse(gui::MouseAction::Move, nx + 145, 440 - 4 * (row - 17));
    Mouse(gui::MouseAction::Press, nx + 145, 440 - 4 * (row - 17));
    Mouse(gui::MouseAction::Release, nx + 145, 440 - 4 * (row - 17));
    ASSERT_EQ(KlavierTyp::MidiListe[1], 20) << "row " << row;
    const Frame f = Paint();
    FramesRight(f, strip, nx + 145 - 25, at_step(12) + 170, 10, 9, "a flat before A");
    FramesRight(f, strip, nx + 145, at_step(12) + 171, 3, 4, "a half note on A, stem up");
  }

  ErstelleAkkordButtons();
  AllowOneQuestion(2, 5, 1, 0);
  WaehleEinAkkord(1, 0);
  ASSERT_EQ(ErsterTon, 13);
  for (int tone : {ZweiterTon, DritterTon, VierterTon}) KlavierTyp::AddMark(tone, 0, SpielMode);
  KlavierTyp::MarkedPianoMidiToNoten(AskedNow());
  const Frame f = Paint();
  FramesRight(f, strip, nx + 75 - 25, at_step(7) + 170, 9, 10, "a sharp before C");
  FramesRight(f, strip, nx + 75, at_step(7) + 171, 5, 6, "the root on C");
  FramesRight(f, strip, nx + 135, at_step(9) + 171, 5, 6, "the third on E");
  FramesRight(f, strip, nx + 195 - 25, at_step(11) + 170, 9, 10, "a sharp before G");
  FramesRight(f, strip, nx + 195, at_step(11) + 171, 5, 6, "the fifth on G");
  FramesRight(f, strip, nx + 255 - 25, at_step(14) + 170, 9, 10, "a sharp before the upper C");
  SoundTyp::SoundListe.clear();
}

TEST_F(Field, AKeyHeldTwoSecondsSoundsOnce) {
  Mouse(gui::MouseAction::Move, 355, 600);
  Mouse(gui::MouseAction::Press, 355, 600);
  Handle(2000);
  EXPECT_EQ(Heard(80), (std::vector<int>{12}));
  EXPECT_EQ(Held(), 12);
  EXPECT_EQ(SoundTyp::SoundListe.front().Lang, 500);
  EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, kNow);
  Mouse(gui::MouseAction::Release, 355, 600);
  EXPECT_EQ(Held(), -1);
}

TEST_F(Field, ADragAcrossFiveKeysEntersEachOnceAndHoldsTheLast) {
  SpielMode = 2;
  ErsterTon = 12;
  KlavierTyp::AddMark(12, 1, SpielMode);
  Noten::ResetAll(4, 17, 2, ErsterTon);
  Mouse(gui::MouseAction::Move, 378, 660);
  Mouse(gui::MouseAction::Press, 378, 660);
  for (int x : {399, 415, 440, 460}) Mouse(gui::MouseAction::Move, x, 660);
  Handle(300);
  EXPECT_EQ(Heard(80), (std::vector<int>{14, 16, 17, 19, 21}));
  EXPECT_EQ(Held(), 21);
  // Three answer slots: F, a semitone from E, took E's mark; G filled the last slot and A moved the
  // nearest mark.
  EXPECT_EQ(std::vector<int>(KlavierTyp::Marks.begin(), KlavierTyp::Marks.begin() + 4),
            (std::vector<int>{12, 14, 17, 21}));
  EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[3].ChromaPos), 21);
}

TEST_F(Field, SlidingAcrossFretsEntersOnlyTheFirst) {
  AktInstrument = 1;
  Mouse(gui::MouseAction::Move, 50 + 31, 600);
  Mouse(gui::MouseAction::Press, 50 + 31, 600);
  for (int x : {50 + 53, 50 + 75, 50 + 97}) Mouse(gui::MouseAction::Move, x, 600);
  EXPECT_EQ(Heard(80), (std::vector<int>{9}));
  Mouse(gui::MouseAction::Move, 50 + 97, 700);  // off the board
  Mouse(gui::MouseAction::Move, 50 + 97, 600);  // and back with the button down
  EXPECT_EQ(Heard(80), (std::vector<int>{9, 12}));
}

TEST_F(Field, DraggingAStaffNoteRespellsAndSoundsEachNewRowOnce) {
  Sichtbar(-1, -1, -1, -1, 1);
  SpielMode = 1;
  ErsterTon = 14;  // the key of D
  Noten::ChangeWindow(450, 280, 230, 200, ErsterTon);
  Noten::ResetAll(2, Noten::ChromaVonMidi(14, AskedNow()), 4, ErsterTon);
  const int x = 470 + 145;
  Mouse(gui::MouseAction::Move, x, 402);
  Mouse(gui::MouseAction::Press, x, 402);  // row 26: pitch class 6
  Handle(500);                             // held still
  EXPECT_EQ(Heard(40), (std::vector<int>{18}));
  for (int y : {403, 405, 406, 398, 394, 390, 386}) Mouse(gui::MouseAction::Move, x, y);
  // Rows 25 and 26 both write the key's F#, rows 28 and 29 both D's Ab; then G, Ab, A.
  EXPECT_EQ(Heard(40), (std::vector<int>{18, 19, 20, 21}));
  EXPECT_EQ(Noten::Liste[1].ChromaPos, 17 + 13);
  EXPECT_EQ(KlavierTyp::MidiListe[1], 21);
  EXPECT_EQ(CurrentPress().MausX, x);
  Mouse(gui::MouseAction::Release, x, 390);
  // A press held still on the note's own row adds nothing.
  SoundTyp::SoundListe.clear();
  Mouse(gui::MouseAction::Press, x, 390);
  Handle(1000);
  EXPECT_TRUE(SoundTyp::SoundListe.empty());
  EXPECT_EQ(Noten::WoCheck, 1);
}

TEST_F(Field, TheTickHandsAReceivedNoteToTheInstrumentWhicheverIsShown) {
  SpielMode = 1;
  ErsterTon = 12;
  KlavierTyp::AddMark(12, 1, SpielMode);
  KlavierTyp::MaxMarks = 1;
  Noten::ResetAll(2, 17, 4, ErsterTon);
  for (int instrument : {1, 0}) {
    AktInstrument = instrument;
    SoundTyp::SoundListe.clear();
    const int note = instrument == 1 ? 67 : 64;
    MIDI::InMessages.push_back({9, 0, note, 100});
    MidiInTimer = ClockAdd(kNow, -1);  // the poll is due
    TimerTickt();
    EXPECT_TRUE(MIDI::InMessages.empty()) << instrument;
    EXPECT_EQ(Heard(80), std::vector<int>{note - 48}) << instrument;
    EXPECT_EQ(KlavierTyp::Marks[1], note - 48) << instrument;
    EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[1].ChromaPos), note - 48) << instrument;
  }
}

}  // namespace
