// Entering answers without a window: the mark rules of each theme, both transfers to the staff, the
// staff's layout and mouse editing, the piano's and the monochord's mouse tests and the MIDI input,
// each checked on the marks, the entered pitches, the written notes and the sound queue's entries.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/paths.h"
#include "platform/daten.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/asked.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"
#include "views/press.h"

namespace {

// The question the entries are made for, handed to every call as the tick hands the exercises' own.
AskedQuestion exercise;

int32_t now = 100000;

struct Heard {
  int32_t zeit, pitch, volume, lang;
  bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) {
  *os << "{t+" << h.zeit - now << ", pitch " << h.pitch << ", vol " << h.volume << ", " << h.lang << " ms}";
}

class Entry : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterDataArchive();
    DatenPfad = kDatenArchivPfad;
    SetMillisecondClockForTest([] { return now; });
    Noten::CreateIt(450, 280, 330, 200, exercise.erster_ton);
    KlavierTyp::CreateKeys();
  }
  void SetUp() override {
    exercise = {};
    mouse = {};
    SoundTyp::SoundListe.clear();
    KlavierTyp::MaxMarks = 3;
    KlavierTyp::DeMarkAll();
    KlavierTyp::LastMidi = 0;
    KlavierTyp::MidiListe.fill(0);
    Noten::ChangeWindow(450, 280, 330, 200, exercise.erster_ton);
    Noten::ChangeOneAtMaus(mouse, exercise);  // the editing sees the button up
  }

  // A question as the builders set it up: the reference mark, the slots, the staff.
  static void Question(int spiel, int first, int notes, int lang, int max_marks) {
    exercise.spiel_mode = spiel;
    exercise.erster_ton = first;
    KlavierTyp::MaxMarks = 3;
    KlavierTyp::AddMark(first, 1, exercise.spiel_mode);
    if (spiel == 1) KlavierTyp::AddMark(first, 0, exercise.spiel_mode);
    KlavierTyp::MaxMarks = max_marks;
    Noten::ResetAll(notes, Noten::ChromaVonMidi(first, exercise), lang, exercise.erster_ton);
  }
  static std::vector<int> Marked() {
    std::vector<int> out;
    for (const KlavierTyp& k : KlavierTyp::Liste)
      if (k.Marked) out.push_back(k.Midi);
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<int> Slots(int count) {
    return {KlavierTyp::Marks.begin(), KlavierTyp::Marks.begin() + count};
  }
  static std::vector<int> Entered(int count) {
    return {KlavierTyp::MidiListe.begin(), KlavierTyp::MidiListe.begin() + count};
  }
  static std::vector<int> Written() {
    std::vector<int> out;
    for (const Noten& n : Noten::Liste) out.push_back(Noten::PitchOfPosition(n.ChromaPos));
    return out;
  }
  static std::vector<Heard> Queue() {
    std::vector<Heard> out;
    for (const SoundTyp& s : SoundTyp::SoundListe) out.push_back({s.Zeit, s.Ton - 36, s.Volume, s.Lang});
    return out;
  }
  // An answer mark entered by a left or a right press.
  static void MarkKey(int r, bool right = false) { KlavierTyp::AddMark(r, 0, exercise.spiel_mode, right); }
  // The press as the frame holds it, handed to each check.
  static inline Press mouse;
  // The mouse as the event loop leaves it, then one tick of the chosen instrument's test.
  static void Mouse(int x, int y, int links, int rechts = 0) {
    mouse.MausX = x;
    mouse.MausY = y;
    mouse.MausLinks = links;
    mouse.MausRechts = rechts;
  }
};

TEST_F(Entry, IntervalMarksMoveTheOneAnswerMarkAndARightPressRemovesIt) {
  Question(1, 16, 2, 4, 1);
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 16}));  // the answer starts as the unison
  MarkKey(20);
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 20}));
  EXPECT_EQ(Marked(), (std::vector<int>{16, 20}));
  MarkKey(23);
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 23}));
  EXPECT_EQ(Marked(), (std::vector<int>{16, 23}));
  MarkKey(23);  // a left press on the marked key keeps it
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 23}));
  MarkKey(23, true);
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 0}));
  EXPECT_EQ(Marked(), (std::vector<int>{16}));
  MarkKey(23);
  MarkKey(16);  // the reference again: back to the unison
  EXPECT_EQ(Slots(2), (std::vector<int>{16, 16}));
  EXPECT_EQ(Marked(), (std::vector<int>{16}));
}

TEST_F(Entry, ChordMarksFillThreeSlotsThenMoveTheNearest) {
  Question(2, 16, 4, 2, 3);
  struct Step {
    int press;
    std::vector<int> slots;
    const char* what;
  };
  const Step steps[] = {
      {12, {16, 0, 0, 0}, "below the root: nothing"},
      {20, {16, 20, 0, 0}, "first free slot"},
      {23, {16, 20, 23, 0}, "second"},
      {27, {16, 20, 23, 27}, "third"},
      {26, {16, 20, 23, 26}, "full: 27 is nearest"},
      {16, {16, 20, 23, 26}, "the root again: nothing"},
      {5, {16, 20, 23, 26}, "below the root, below the marked range"},
  };
  for (const Step& s : steps) {
    MarkKey(s.press);
    EXPECT_EQ(Slots(4), s.slots) << s.what;
  }
  KlavierTyp::Marks = {16, 20, 24, 28};
  MarkKey(22);
  EXPECT_EQ(Slots(4), (std::vector<int>{16, 22, 24, 28})) << "a tie goes to the lower slot";
}

TEST_F(Entry, MarkRulesAtTheEdges) {
  // Melodies mark nothing but the reference.
  Question(3, 16, 4, 2, 0);
  MarkKey(20);
  EXPECT_EQ(Marked(), (std::vector<int>{16}));
  // Pitches below 9 take a slot but never mark a key.
  Question(1, 4, 2, 4, 1);
  MarkKey(7);
  EXPECT_EQ(Slots(2), (std::vector<int>{4, 7}));
  EXPECT_EQ(Marked(), (std::vector<int>{}));
  // A stray pitch 99 or more from every slot changes nothing (it used to pick no slot at all).
  Question(1, 79, 2, 4, 1);
  MarkKey(-48);
  EXPECT_EQ(Slots(2), (std::vector<int>{79, 79}));
  MarkKey(-19);
  EXPECT_EQ(Slots(2), (std::vector<int>{79, -19}));
}

TEST_F(Entry, IntervalAndChordTransfersWriteTheMarkedKeysInOrderThenTheRoot) {
  struct Case {
    int spiel, notes, lang, max_marks;
    std::vector<int> presses, entered, written;
    const char* what;
  };
  const Case cases[] = {
      {2, 4, 2, 3, {23, 20}, {16, 20, 23, 16, 1004, 1005}, {16, 20, 23, 16}, "triad without its top note"},
      {1, 2, 4, 1, {28}, {16, 28, 16, 28, 1004}, {16, 28}, "an octave stands twice"},
      {2, 4, 2, 3, {}, {16, 16, 1002, 1003}, {16, 16, 16, 16}, "only the root"},
      {2, 4, 2, 3, {5}, {16, 16, 1002}, {16, 16, 16, 16}, "a low key changes nothing"},
  };
  for (const Case& c : cases) {
    Question(c.spiel, 16, c.notes, c.lang, c.max_marks);
    for (int r : c.presses) MarkKey(r);
    KlavierTyp::MarkedPianoMidiToNoten(exercise);
    EXPECT_EQ(Entered(static_cast<int>(c.entered.size())), c.entered) << c.what;
    EXPECT_EQ(Written(), c.written) << c.what;
  }
}

TEST_F(Entry, MelodyEntriesFillTheStaffFromTheSecondNoteAndWrap) {
  exercise.anzahl_noten = 4;
  Question(3, 21, 4, 2, 0);
  for (int r : {21, 23, 24, 26}) {
    KlavierTyp::LastMidi = r;
    KlavierTyp::ThisPianoToNoten(exercise);
  }
  EXPECT_EQ(Entered(4), (std::vector<int>{21, 23, 24, 26}));
  EXPECT_EQ(Written(), (std::vector<int>{21, 23, 24, 26}));
  EXPECT_EQ(Noten::WoCheck, 0);
  KlavierTyp::LastMidi = 28;
  KlavierTyp::ThisPianoToNoten(exercise);
  EXPECT_EQ(Entered(2), (std::vector<int>{28, 23}));
  EXPECT_EQ(Noten::WoCheck, 1);
  // A melody of no notes never divides by its count: the entry stays at the first slot.
  exercise.anzahl_noten = 0;
  KlavierTyp::ThisPianoToNoten(exercise);
  EXPECT_EQ(Noten::WoCheck, 0);
  EXPECT_EQ(Written(), (std::vector<int>{21, 23, 24, 26}));
}

TEST_F(Entry, LayoutSpacesTheNotesAcrossTheWindow) {
  struct Case {
    int width, n;
    std::vector<int> xs;
  };
  const Case cases[] = {{230, 2, {77, 145}},
                        {330, 4, {75, 135, 195, 255}},
                        {530, 7, {75, 137, 199, 261, 323, 385, 447}},
                        {530, 3, {93, 227, 361}}};
  exercise.erster_ton = 14;
  for (const Case& c : cases) {
    Noten::ChangeWindow(450, 280, c.width, 200, exercise.erster_ton);
    EXPECT_EQ(KlavierTyp::MidiListe[0], 14);
    Noten::ResetAll(c.n, 20, 2, exercise.erster_ton);
    std::vector<int> xs;
    for (const Noten& n : Noten::Liste) xs.push_back(n.X);
    EXPECT_EQ(xs, c.xs) << c.width << " wide, " << c.n << " notes";
    EXPECT_EQ(Entered(c.n + 1), std::vector<int>(c.n + 1, 14));
  }
  // Lengths and stems: half notes below the middle line stem up, quarters from it stem down.
  Noten::ResetAll(2, 17, 4, exercise.erster_ton);
  EXPECT_EQ(Noten::Liste[0].BildNr, 3);
  Noten::Liste[0].ChangeOne(Noten::ChromaVonMidi(23, exercise), 0);  // B, the middle line
  EXPECT_EQ(Noten::Liste[0].BildNr, 4);
  Noten::Liste[1].ChangeOne(20 * 17 / 7, 8);
  EXPECT_EQ(Noten::Liste[1].BildNr, 2);
}

// The interval layout at the start-up place: NotenX 470, NotenY 270, notes at x 77 and 145.
TEST_F(Entry, StaffEditingRespellsSoundsEachNewRowOnceAndReplays) {
  Noten::ChangeWindow(450, 280, 230, 200, exercise.erster_ton);
  Question(1, 12, 2, 4, 1);
  exercise.erster_ton = 14;  // the key of D from here on
  Noten::Liste[0].ErrorCheck = Noten::Liste[1].ErrorCheck = 1;
  const int x2 = 470 + 145;
  struct Step {
    int x, y, links;
    std::vector<Heard> heard;  // added by this paint
    int written;               // pitch of the second note after it
    const char* what;
  };
  const Step steps[] = {
      {x2, 402, 1, {{now, 18, 40, 500}}, 18, "row 26: pitch class 6"},
      {x2, 402, 1, {}, 18, "held still: nothing more"},
      {x2, 403, 1, {}, 18, "moved within the row: same position, silent"},
      {x2, 406, 1, {}, 18, "row 25, the sharp row of the same pitch class: the same F#"},
      {x2, 398, 1, {{now, 19, 40, 500}}, 19, "next row up: G"},
      {x2, 458, 1, {{now, 9, 40, 500}}, 9, "the band's lowest point: row 13, A"},
      {x2, 459, 1, {}, 9, "below the band"},
      {x2, 301, 1, {{now, 36, 40, 500}}, 36, "back in at the band's top: row 51"},
      {x2, 301, 0, {}, 36, "released"},
      {x2, 440, 1, {{now, 12, 40, 500}}, 12, "a new press at middle C's row"},
      {x2, 440, 0, {}, 12, "released"},
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    Mouse(s.x, s.y, s.links);
    Noten::ChangeOneAtMaus(mouse, exercise);
    EXPECT_EQ(Queue(), s.heard) << s.what;
    EXPECT_EQ(Noten::Liste[1].ChromaPos == Noten::ChromaVonMidi(s.written, exercise), true) << s.what;
    EXPECT_EQ(mouse.MausX, s.x) << "the shared mouse stays where the user put it: " << s.what;
  }
  EXPECT_EQ(Noten::WoCheck, 1);
  EXPECT_EQ(KlavierTyp::MidiListe[1], 12);
  EXPECT_EQ(Noten::Liste[0].ErrorCheck + Noten::Liste[1].ErrorCheck, 0);
  EXPECT_EQ(Noten::Liste[0].ChromaPos, 17) << "the given note never changes";

  // Off the notes (x 122 relative) with the queue empty: the whole staff, 500 ms apart.
  SoundTyp::SoundListe.clear();
  Mouse(470 + 122, 400, 1);
  Noten::ChangeOneAtMaus(mouse, exercise);
  EXPECT_EQ(Queue(), (std::vector<Heard>{{now, 12, 80, 375}, {now + 500, 12, 80, 375}}));
  EXPECT_EQ(Noten::WoCheck, 0);
  // The first note plays only when nothing at all is queued.
  Mouse(470 + 77, 400, 0);
  Noten::ChangeOneAtMaus(mouse, exercise);
  Mouse(470 + 77, 400, 1);
  Noten::ChangeOneAtMaus(mouse, exercise);
  EXPECT_EQ(Queue().size(), 2u);
  SoundTyp::SoundListe.clear();
  Mouse(470 + 78, 400, 1);
  Noten::ChangeOneAtMaus(mouse, exercise);
  EXPECT_EQ(Queue(), (std::vector<Heard>{{now, 12, 40, 500}}));
}

// The melody staff is 530 px wide, so its right end lies at x 920 and beyond: a press there is one
// press like any other, also while it is held and the queue has played out meanwhile.
TEST_F(Entry, PressesAtTheRightEndOfTheMelodyStaffActOnce) {
  Noten::ChangeWindow(450, 280, 530, 200, exercise.erster_ton);
  Question(3, 12, 7, 2, 0);
  std::vector<Heard> staff;
  for (int k = 0; k < 7; ++k) staff.push_back({now + 500 * k, k == 6 ? 16 : 12, 80, 375});
  struct Step {
    int x, links;
    std::vector<Heard> heard;  // added by this paint, the queue emptied before it
    const char* what;
  };
  const Step steps[] = {
      {940, 1, {{now, 16, 40, 500}}, "on the last note (x 898 to 957): E written"},
      {940, 1, {}, "held still"},
      {940, 0, {}, "released"},
      {975, 1, staff, "right of the last note: the staff played"},
      {975, 1, {}, "held still: played once"},
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    Mouse(s.x, 416, s.links);
    Noten::ChangeOneAtMaus(mouse, exercise);
    EXPECT_EQ(Queue(), s.heard) << s.what;
  }
  EXPECT_EQ(Written(), (std::vector<int>{12, 12, 12, 12, 12, 12, 16}));
  EXPECT_EQ(KlavierTyp::MidiListe[6], 16);
}

// A click on the given first note, with nothing queued, sounds it; in melodies it also takes the
// entry back to the first note, so the student can play the melody again from its start.
TEST_F(Entry, AClickOnTheFirstNoteSoundsItAndRestartsAMelodyEntry) {
  struct Case {
    const char* what;
    int spiel;
    int wo_check;  // after the click
  };
  for (const Case& c : {Case{"melody", 3, 0}, Case{"chord", 2, 2}}) {
    SCOPED_TRACE(c.what);
    Question(c.spiel, 12, 4, 2, c.spiel == 2 ? 3 : 0);
    Noten::WoCheck = 2;
    Noten::Liste[2].ErrorCheck = 1;
    SoundTyp::SoundListe.clear();
    Mouse(470 + Noten::Liste[0].X + 3, 400, 0);
    Noten::ChangeOneAtMaus(mouse, exercise);
    Mouse(470 + Noten::Liste[0].X + 3, 400, 1);
    Noten::ChangeOneAtMaus(mouse, exercise);
    EXPECT_EQ(Queue(), (std::vector<Heard>{{now, 12, 40, 500}}));
    EXPECT_EQ(Noten::WoCheck, c.wo_check);
    EXPECT_EQ(Noten::Liste[2].ErrorCheck, 0);
    EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[0].ChromaPos), 12) << "the given note stays";
    Mouse(0, 0, 0);
    Noten::ChangeOneAtMaus(mouse, exercise);
  }
}

TEST_F(Entry, StaffEditingKeepsChordNotesAboveTheRootAndWritesEachRowBandEdge) {
  Question(2, 16, 4, 2, 3);
  Noten::Liste[2].ChangeOne(Noten::ChromaVonMidi(20, exercise), 0);
  const int x3 = 470 + 195;
  Mouse(x3, 440, 1);  // middle C, below the root E
  Noten::ChangeOneAtMaus(mouse, exercise);
  EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[2].ChromaPos), 20);
  EXPECT_EQ(Noten::WoCheck, 2);
  EXPECT_TRUE(Queue().empty());
  struct Case {
    int y, pitch;
  };
  // A below middle C lies under the root E; below the band nothing is edited.
  for (const Case& c : {Case{301, 36}, Case{458, 36}, Case{459, 36}, Case{386, 21}}) {
    Mouse(x3, c.y, 1);
    Noten::ChangeOneAtMaus(mouse, exercise);
    EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[2].ChromaPos), c.pitch) << "y " << c.y;
  }
  // The piano follows the staff: root, then the chord notes by the mark rules.
  EXPECT_EQ(Marked(), (std::vector<int>{16, 21}));
}

// A dragged note is written as the question writes its notes: by its distance from the interval's
// first note, as a degree of the chord, as a step of the melody's scale. Both rows of a black key
// give the same spelling.
TEST_F(Entry, StaffEditingSpellsTheNoteAsTheQuestionWould) {
  std::array<int, 12> minor{};
  for (int s : {0, 2, 3, 5, 7, 8, 10}) minor[static_cast<std::size_t>(s)] = 1;
  struct Case {
    int spiel, first, start;
    std::function<void()> plan;
    int notes, note, pitch;
    const char* written;
    const char* what;
  };
  const Case cases[] = {
      {1, 12, 0, [] { Noten::PlanInterval(12, 20); }, 2, 1, 20, "Ab",
       "a minor sixth over C (the key writes G#)"},
      {1, 14, 0, [] { Noten::PlanInterval(14, 10); }, 2, 1, 10, "Bb",
       "a major third under D (the key writes A#)"},
      {1, 13, 0, [] { Noten::PlanInterval(13, 16); }, 2, 1, 20, "G#", "a fifth over the C# that writes C#-E"},
      {2, 13, 0,
       [] {
         Noten::PlanChord(13, {3, 7, 12});
       },
       4, 2, 20, "G#", "the fifth of C# minor"},
      {3, 12, 0, [minor] { Noten::PlanScale(0, minor); }, 5, 3, 20, "Ab", "the sixth step of C minor"},
      {1, 24, 0, [] { Noten::PlanInterval(12, 20); }, 2, 1, 32, "G#",
       "a plan for another first note: the key's"},
      {1, 13, 0,
       [] {
         Noten::PlanChord(13, {3, 7, 12});
       },
       2, 1, 20, "Ab", "a chord's plan in the interval theme"},
  };
  auto name = [](int pos) {
    const ChromaTyp& c = Noten::Chroma[static_cast<std::size_t>(pos % 17)];
    return std::string(1, "CDEFGAB"[c.NotenPos]) + (c.VorZeichen == 1 ? "#" : c.VorZeichen == 2 ? "b" : "");
  };
  for (const Case& c : cases) {
    exercise = {c.spiel, c.first, c.start};
    c.plan();
    Question(c.spiel, c.first, c.notes, 2, c.spiel == 1 ? 1 : 3);
    const int x = Noten::NotenX + Noten::Liste[static_cast<std::size_t>(c.note)].X + 5;
    // The sharp row and the flat row of the pitch class: 17 rows of 4 px per octave.
    for (int j = 0; j < 17; ++j) {
      if (Noten::Chroma[j].Midi != c.pitch % 12) continue;
      const int row = 17 * (c.pitch / 12) + j;
      Noten::Liste[static_cast<std::size_t>(c.note)].ChangeOne(Noten::ChromaVonMidi(c.first, exercise), 0);
      Mouse(x, 440 - 4 * (row - 17), 1);
      Noten::ChangeOneAtMaus(mouse, exercise);
      const int pos = Noten::Liste[static_cast<std::size_t>(c.note)].ChromaPos;
      EXPECT_EQ(Noten::PitchOfPosition(pos), c.pitch) << c.what << ", row " << row;
      EXPECT_EQ(name(pos), c.written) << c.what << ", row " << row;
      Mouse(x, 440 - 4 * (row - 17), 0);
      Noten::ChangeOneAtMaus(mouse, exercise);
    }
  }
}

TEST_F(Entry, PianoPressesSoundOnceMarkAndReachTheStaff) {
  Question(2, 16, 4, 2, 3);
  KlavierTyp::Check(mouse, exercise);
  struct Step {
    int x, y, links, rechts;
    int held;  // pitch drawn pressed, -1 none
    std::vector<int> heard;
    const char* what;
  };
  const Step steps[] = {
      {362, 600, 1, 0, 13, {13}, "black key over the white one"},
      {362, 600, 1, 0, 13, {}, "held: once"},
      {355, 600, 1, 0, 12, {12}, "to middle C: released C#, pressed C"},
      {362, 660, 1, 0, 12, {}, "below the black keys: still middle C"},
      {367, 660, 1, 0, 12, {}, "right edge of middle C"},
      {368, 660, 1, 0, -1, {}, "the border column of C and D: no key, C released"},
      {369, 660, 1, 0, 14, {14}, "D"},
      {369, 660, 0, 0, -1, {}, "released"},
      {395, 660, 1, 0, 16, {16}, "the root: no new mark"},
      {395, 660, 0, 0, -1, {}, "released"},
      {415, 660, 1, 0, 17, {17}, "F"},
      {415, 660, 1, 1, 17, {}, "right button added: still held, nothing new"},
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    Mouse(s.x, s.y, s.links, s.rechts);
    KlavierTyp::Check(mouse, exercise);
    std::vector<int> heard;
    for (const Heard& h : Queue()) {
      heard.push_back(h.pitch);
      EXPECT_EQ(h.volume, 80);
      EXPECT_EQ(h.lang, 500);
    }
    EXPECT_EQ(heard, s.heard) << s.what;
    int held = -1;
    for (const KlavierTyp& k : KlavierTyp::Liste)
      if (k.On) held = k.Midi;
    EXPECT_EQ(held, s.held) << s.what;
  }
  EXPECT_EQ(Slots(4), (std::vector<int>{16, 17, 0, 0}));
  EXPECT_EQ(Written(), (std::vector<int>{16, 17, 16, 16}));
  // Released, then a right press on the marked F: the press takes its mark off.
  Mouse(415, 660, 0, 0);
  KlavierTyp::Check(mouse, exercise);
  Mouse(415, 660, 0, 1);
  KlavierTyp::Check(mouse, exercise);
  EXPECT_EQ(Slots(4), (std::vector<int>{16, 0, 0, 0}));
  EXPECT_EQ(KlavierTyp::KeyOf(17)->Marked, 0);
}

TEST_F(Entry, PianoBorderColumnsAndTheAreaAboveTheKeys) {
  // Column 14's left border (x 50 + 3 + 294) hits no white key, and no black key stands there.
  Mouse(347, 660, 1);
  KlavierTyp::Check(mouse, exercise);
  EXPECT_TRUE(Queue().empty());
  Noten::WoCheck = 2;
  Mouse(347, 660, 1);
  KlavierTyp::Check(mouse, exercise);
  EXPECT_EQ(Noten::WoCheck, 0) << "a press on no key starts the melody entry again";
  // A key held, then the mouse slides above the keys: released first, the reset one tick later.
  Mouse(355, 600, 1);
  KlavierTyp::Check(mouse, exercise);
  Noten::WoCheck = 2;
  Mouse(355, 560, 1);
  KlavierTyp::Check(mouse, exercise);
  EXPECT_EQ(Noten::WoCheck, 2);
  KlavierTyp::Check(mouse, exercise);
  EXPECT_EQ(Noten::WoCheck, 0);
}

TEST_F(Entry, AMelodyPlayedOnThePianoAdvancesTheEntry) {
  exercise.anzahl_noten = 3;
  Question(3, 21, 3, 2, 0);
  for (int x : {378, 399, 415}) {  // D, E, F
    Mouse(x, 660, 1);
    KlavierTyp::Check(mouse, exercise);
    Mouse(x, 660, 0);
    KlavierTyp::Check(mouse, exercise);
  }
  // The first press fills slot 0, which only the given note's place holds on the staff.
  EXPECT_EQ(Entered(3), (std::vector<int>{14, 16, 17}));
  EXPECT_EQ(Written(), (std::vector<int>{21, 16, 17}));
  EXPECT_EQ(Noten::WoCheck, 0);
}

TEST_F(Entry, MonochordFretsEnterOnePitchPerPress) {
  Question(2, 0, 4, 2, 3);
  const int tx = 50, ty = 550;
  struct Step {
    int x, links;
    std::vector<int> heard;
    const char* what;
  };
  const Step steps[] = {
      {tx + 12, 1, {}, "left of the board"},
      {tx + 13, 1, {8}, "the lowest fret"},
      {tx + 31, 1, {}, "slide to 9 with the button down: nothing"},
      {tx + 646, 1, {}, "off the board"},
      {tx + 645, 1, {36}, "back in: the fret reached"},
      {tx + 645, 0, {}, "released"},
      {tx + 75, 1, {11}, "a new press"},
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    Mouse(s.x, ty + 50, s.links);
    MonoChord::Check(mouse, exercise);
    std::vector<int> heard;
    for (const Heard& h : Queue()) heard.push_back(h.pitch);
    EXPECT_EQ(heard, s.heard) << s.what;
  }
  // Pitch 8 takes a slot but no key mark, so it never reaches the staff.
  EXPECT_EQ(Slots(4), (std::vector<int>{0, 8, 36, 11}));
  EXPECT_EQ(Marked(), (std::vector<int>{11, 36}));
  EXPECT_EQ(Written(), (std::vector<int>{0, 11, 36, 36})) << "36 is also an octave of the root";
  for (int y : {ty + 9, ty + 89}) {
    Mouse(tx + 300, 0, 0);
    MonoChord::Check(mouse, exercise);
    SoundTyp::SoundListe.clear();
    Mouse(tx + 300, y, 1);
    MonoChord::Check(mouse, exercise);
    EXPECT_TRUE(Queue().empty()) << "y " << y;
  }
  // A right press on the marked fret 11 takes its mark off.
  Mouse(tx + 75, ty + 50, 0);
  MonoChord::Check(mouse, exercise);
  Mouse(tx + 75, ty + 50, 0, 1);
  MonoChord::Check(mouse, exercise);
  EXPECT_EQ(Slots(4), (std::vector<int>{0, 8, 36, 0}));
  EXPECT_EQ(Marked(), (std::vector<int>{36}));
}

TEST_F(Entry, MidiNoteOnsOfVelocityTwoOrMoreAreEntered) {
  Question(1, 12, 2, 4, 1);
  struct Message {  // as the tick takes it from the input: type, channel, note, velocity
    int Typ, Kanal, Note, Volume;
  };
  struct Case {
    Message m;
    std::vector<int> heard;
    int answer;  // Marks[1] afterwards
    int second;  // pitch of the second staff note afterwards
    const char* what;
  };
  const Case cases[] = {
      {{9, 0, 60, 100}, {12}, 12, 12, "note 60: middle C, the unison"},
      {{9, 3, 64, 2}, {16}, 16, 16, "velocity 2 on another channel"},
      {{9, 0, 67, 1}, {}, 16, 16, "velocity 1"},
      {{9, 0, 67, 0}, {}, 16, 16, "velocity 0 ends a note"},
      {{8, 0, 67, 64}, {}, 16, 16, "note-off"},
      {{9, 0, 67, 0}, {}, 16, 16, "a two-byte message reads velocity 0"},
      {{9, 0, 50, 90}, {2}, 2, 16, "note 50: sounds and takes the slot, but not the staff"},
      {{9, 0, 57, 90}, {9}, 9, 9, "note 57: the first to reach the staff"},
      {{9, 0, 127, 90}, {79}, 79, 12, "above the keyboard: the slot, but no key to write"},
      {{0, 0, 0, 0}, {}, 79, 12, "nothing waiting"},
  };
  for (const Case& c : cases) {
    SoundTyp::SoundListe.clear();
    const Message& m = c.m;
    MonoChord::CheckFromExternesMidi(m.Typ, m.Note, m.Volume, mouse.MausRechts != 0, exercise);
    std::vector<int> heard;
    for (const Heard& h : Queue()) {
      heard.push_back(h.pitch);
      EXPECT_EQ(h.volume, 80) << c.what;
    }
    EXPECT_EQ(heard, c.heard) << c.what;
    EXPECT_EQ(KlavierTyp::Marks[1], c.answer) << c.what;
    EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[1].ChromaPos), c.second) << c.what;
  }
  EXPECT_EQ(Marked(), (std::vector<int>{12}));
}

}  // namespace
