// Answers from every input judged alike: answer buttons, piano keys, monochord frets, the staff and a
// MIDI keyboard, each driven as the student drives it (mouse on the canvas, a received note-on) and
// confirmed on the face; and the click dispatch of the top row. No window: the views run without
// pictures, the clock is set by hand.
#include <string>
#include <vector>

#include "core/paths.h"
#include "exercises/answers.h"
#include "exercises/asked.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises_fixture.h"
#include "exercises_queue.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"
#include "views/paper.h"
#include "views/press.h"
#include "views/state.h"

namespace {

struct Verdict {
  int smily, addier, richtig, falsch;
  std::vector<int> circled;  // staff notes counted from 1
  bool operator==(const Verdict&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Verdict& v) {
  o << "{face " << v.smily << ", credits " << v.addier << ", right " << v.richtig << ", wrong " << v.falsch
    << ", circled";
  for (int k : v.circled) o << " " << k;
  return o << "}";
}

class AnswerTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    DatenPfad = kDatenArchivPfad;
    if (KlavierTyp::Liste.empty()) KlavierTyp::CreateKeys();
    Noten::CreateIt(450, 280, 330, 200, ErsterTon);
    ButtonTyp::Liste.clear();
    ErstelleAntwortButtons();
    AntwortButtonX = 800;
    AntwortButtonSichtbar = 1;
    mouse = {};
    PunkteAddier = SpielerRichtig = SpielerFalsch = SmilyState = 0;
    KlavierTyp::LastMidi = 0;
  }
  void TearDown() override {
    ButtonTyp::Liste.clear();
    Noten::Liste.clear();
    ExerciseTest::TearDown();
  }

  void Solutions(const char16_t* section) {
    for (ButtonTyp& b : ButtonTyp::Liste)
      if (b.Id <= 17) b.Loesung = IniClass::Lesen(DatenPfad + u"Listen.ini", section, IntToText(b.Id - 1));
  }
  // A question as the presenters leave it: the reference mark, the answer slots and the staff.
  void IntervalQuestion(int first, int second, const std::vector<int>& allowed) {
    SpielMode = 1;
    Solutions(u"IntervallLoesung");
    ErsterTon = first;
    ZweiterTon = second;
    InterVall = std::abs(second - first);
    SpielRichtung = second < first ? 1 : 0;
    ZeitDistanz = 500;
    IntervallErlaubt = {};
    for (int v : allowed) IntervallErlaubt[static_cast<std::size_t>(v)] = 1;
    FragePunkte = 10;
    QuestionAsked = true;
    KlavierTyp::MaxMarks = 1;
    KlavierTyp::AddMark(first, 1, SpielMode);
    KlavierTyp::AddMark(first, 0, SpielMode);
    Noten::ResetAll(2, Noten::ChromaVonMidi(first, AskedNow()), 4, ErsterTon);
    SoundTyp::SoundListe.clear();
  }
  void ChordQuestion(int t1, int t2, int t3, int t4) {
    SpielMode = 2;
    Solutions(u"AkkordLoesung");
    ErsterTon = t1;
    ZweiterTon = t2;
    DritterTon = t3;
    VierterTon = t4;
    SpielRichtung = 0;
    FragePunkte = 10;
    QuestionAsked = true;
    KlavierTyp::MaxMarks = 3;
    KlavierTyp::AddMark(t1, 1, SpielMode);
    Noten::ResetAll(4, Noten::ChromaVonMidi(t1, AskedNow()), 2, ErsterTon);
    SoundTyp::SoundListe.clear();
  }
  // A melody question of these notes, the first given, played at normal tempo without swing.
  void MelodyQuestion(const std::vector<int>& notes) {
    SpielMode = 3;
    AnzahlNoten = static_cast<int>(notes.size());
    Melodie = {};
    std::copy(notes.begin(), notes.end(), Melodie.begin());
    ZeitDistanz = 500;
    SpielSchnell = 1;
    SpielShuffle = 0;
    FragePunkte = 10;
    KlavierTyp::MaxMarks = 0;
    Noten::ResetAll(AnzahlNoten, Noten::ChromaVonMidi(notes[0], AskedNow()), 2, ErsterTon);
    QuestionAsked = true;
  }

  // The press as the frame holds it: the event loop's record of the mouse, handed to every check.
  static inline ::Press mouse;

  // One frame as the paint routine runs it, the frame's latch included.
  static void Frame() {
    bool taken = false;
    if (SpielMode == 1) taken = Spiel_FindeIntervall(mouse);
    if (SpielMode == 2) taken = Spiel_FindeAkkord(mouse);
    if (SpielMode == 3) taken = Spiel_FindeMelodie(mouse);
    if (taken) mouse.MausHit = 2;
    CheckSmily(mouse);
  }
  // Press and release as the event loop records them, one frame each.
  static void PressAt(int x, int y, bool right = false) {
    mouse.MausX = x;
    mouse.MausY = y;
    mouse.MausLinks = right ? 0 : 1;
    mouse.MausRechts = right ? 1 : 0;
    mouse.MausHit = 1;
  }
  static void Release() {
    mouse.MausLinks = mouse.MausRechts = mouse.MausHit = 0;
    Frame();
  }
  static void ClickButton(int id, bool right = false) {
    const ButtonTyp* b = ButtonTyp::FindeId(id);
    PressAt(b->X + (id < 18 ? AntwortButtonX : 0) + b->Breit / 2, b->Y + b->Hoch / 2, right);
    Frame();
    Release();
  }
  static void ClickFace() {
    PressAt(SmilyX(), kSmilyY);
    Frame();
    Release();
  }
  // A white key in its lower half, a black key in its upper half.
  static void PressKey(int r) {
    const KlavierTyp* k = KlavierTyp::KeyOf(r);
    ASSERT_NE(k, nullptr);
    const int x = KlavierTyp::TastaturX + 3 + 21 * k->X + (k->Typ == 2 ? k->Xadd + 7 : 10);
    PressAt(x, KlavierTyp::TastaturY + (k->Typ == 2 ? 100 : 150));
    KlavierTyp::Check(mouse, AskedNow());
    Release();
    KlavierTyp::Check(mouse, AskedNow());
  }
  static void PressFret(int r) {
    PressAt(MonoChord::TastaturX + 20 + MonoChord::MonoBreit * (r - 8), MonoChord::TastaturY + 50);
    MonoChord::Check(mouse, AskedNow());
    Release();
    MonoChord::Check(mouse, AskedNow());
  }
  static void PlayMidi(int r) {
    MonoChord::CheckFromExternesMidi(MonoChord::NOTE_ON_TYP, r + 48, 100, mouse.MausRechts != 0, AskedNow());
  }
  // Staff note k (from 0) dragged to pitch p, spelled with the first name of its pitch class.
  static void WriteNote(int k, int p) {
    int j = 0;
    while (Noten::Chroma[static_cast<std::size_t>(j)].Midi != ((p % 12) + 12) % 12) ++j;
    const int row = 17 * (p / 12) + j;
    // The staff divides the height above its middle-C row by 4, truncating toward zero, so below that
    // row the mouse sits at the bottom of its 4-px band, above it at the top.
    const int above = 4 * (row - 17) + (row >= 17 ? 1 : -1);
    PressAt(Noten::NotenX + Noten::Liste[static_cast<std::size_t>(k)].X + Noten::NotenBreit / 6,
            Noten::NotenY + 170 - above);
    Noten::ChangeOneAtMaus(mouse, AskedNow());
    Release();
    Noten::ChangeOneAtMaus(mouse, AskedNow());
  }

  static Verdict Now() {
    Verdict v{SmilyState, PunkteAddier, SpielerRichtig, SpielerFalsch, {}};
    for (std::size_t i = 0; i < Noten::Liste.size(); ++i)
      if (Noten::Liste[i].ErrorCheck) v.circled.push_back(static_cast<int>(i) + 1);
    return v;
  }
};

const Verdict kRight{1, 10, 1, 0, {}};
const Verdict kWrongInterval{2, -5, 0, 1, {2}};

// E up to G#, a major third, answered by each input with the same second note.
TEST_F(AnswerTest, IntervalAnswersFromEveryInputGetTheSameVerdict) {
  struct Case {
    const char* what;
    int answer;  // the second note entered
    int button;  // the button that stands for it
    Verdict verdict;
  };
  const Case cases[] = {
      {"the major third", 20, 6, kRight},
      {"a minor third", 19, 5, kWrongInterval},
      {"a fifth", 23, 10, kWrongInterval},
  };
  const char* const inputs[] = {"button", "piano", "monochord", "MIDI", "staff"};
  for (const Case& c : cases) {
    for (const char* input : inputs) {
      SCOPED_TRACE(std::string(c.what) + " by " + input);
      SetUp();
      IntervalQuestion(16, 20, {3, 4, 7});
      const std::string in = input;
      if (in == "button") {
        ClickButton(c.button);
      } else {
        if (in == "piano") PressKey(c.answer);
        if (in == "monochord") PressFret(c.answer);
        if (in == "MIDI") PlayMidi(c.answer);
        if (in == "staff") WriteNote(1, c.answer);
        EXPECT_EQ(KlavierTyp::Marks[1], c.answer);
        ClickFace();
      }
      EXPECT_EQ(Now(), c.verdict);
      EXPECT_EQ(KlavierTyp::Marks[1], c.answer) << "the answer stays marked";
    }
  }
}

TEST_F(AnswerTest, TwoIntervalButtonStandsForTheQuestionOrTheAllowedOne) {
  struct Case {
    const char* what;
    int second;
    std::vector<int> allowed;
    int button;
    int heard;  // second answer note queued
    Verdict verdict;
  };
  const Case cases[] = {
      {"3|4 for a major third", 20, {3, 4}, 7, 20, kRight},
      {"3|4 for a minor third", 19, {3, 4}, 7, 19, kRight},
      {"3|4 for a fourth with 4 allowed: the major third, wrong", 21, {4, 5}, 7, 20, kWrongInterval},
      {"3|4 for a fourth with 4 not allowed: the minor third", 21, {3, 5}, 7, 19, kWrongInterval},
      {"10|11 for a falling minor seventh", 6, {10, 11}, 16, 6, kRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    IntervalQuestion(16, c.second, c.allowed);
    ClickButton(c.button);
    EXPECT_EQ(Now(), c.verdict);
    const std::vector<QueuedEntry> q = QueuedEntries();
    ASSERT_GE(q.size(), 2u);
    EXPECT_EQ(q[0], (QueuedEntry{now, 16 + 36, 80, 500, 0}));
    EXPECT_EQ(q[1], (QueuedEntry{now + 500, c.heard + 36, 80, 500, 0}));
    EXPECT_EQ(KlavierTyp::Marks[1], c.heard);
  }
}

TEST_F(AnswerTest, AnIndexBeyondTheFlagsInADamagedListsFileIsNotAllowed) {
  IntervalQuestion(16, 21, {5});
  ButtonTyp::FindeId(7)->Loesung = u"03|99";
  EXPECT_EQ(FindeButtonIntervall(7), 3);
  ButtonTyp::FindeId(7)->Loesung = u"03|-9";
  EXPECT_EQ(FindeButtonIntervall(7), 3);
}

TEST_F(AnswerTest, RightClickOnlyListensAndCostsOneCredit) {
  IntervalQuestion(16, 20, {3, 4});
  ClickButton(5, true);
  EXPECT_EQ(Now(), (Verdict{0, -1, 0, 0, {}}));
  EXPECT_EQ(KlavierTyp::Marks[1], 19);
  EXPECT_EQ(QueuedEntries().size(), 2u);
  ChordQuestion(12, 16, 19, 24);
  ClickButton(6, true);  // minor: plays the clicked chord 100 ms on
  EXPECT_EQ(PunkteAddier, -2);
  EXPECT_EQ(SmilyState, 0);
  ASSERT_FALSE(QueuedEntries().empty());
  EXPECT_EQ(QueuedEntries()[0], (QueuedEntry{now + 100, 0 + 36, 80, 1000, 0})) << "the bass an octave down";
  EXPECT_EQ(QueuedEntries()[2].ton, 15 + 36) << "the minor third";
}

// A chord button plays the tones its solution lists in their places: an empty field, or a bar at
// either end, stands for the root; with no third field the octave is the fourth tone.
TEST_F(AnswerTest, AChordButtonReadsEveryFieldOfItsSolution) {
  const struct {
    const char16_t* solution;
    std::vector<int> tones;  // what the right click plays, without the bass, in order of pitch
  } cases[] = {
      {u"04|07", {12, 16, 19, 24}},  {u"04||07", {12, 12, 16, 19}},   {u"04|07|", {12, 12, 16, 19}},
      {u"|04|07", {12, 12, 16, 19}}, {u"04|07|10", {12, 16, 19, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.solution));
    ChordQuestion(12, 16, 19, 24);
    ButtonTyp::FindeId(6)->Loesung = c.solution;
    ClickButton(6, true);
    std::vector<int> heard;
    for (const QueuedEntry& e : QueuedEntries())
      if (e.volume > 0 && e.ton - 36 >= 12) heard.push_back(e.ton - 36);
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, c.tones);
  }
}

// C major triad (its fourth tone the root on top) and C7 (its fourth the seventh).
TEST_F(AnswerTest, ChordAnswersFromEveryInputGetTheSameVerdict) {
  struct Case {
    const char* what;
    std::vector<int> question;
    std::vector<int> keys;  // marked above the root
    int button;             // 0: no button gives these keys
    Verdict verdict;
  };
  const Case cases[] = {
      {"triad by third and fifth", {12, 16, 19, 24}, {16, 19}, 0, kRight},
      {"triad with its top root", {12, 16, 19, 24}, {16, 19, 24}, 1, kRight},
      // The root below the marked keys leaves no root to fill the fourth entry: forgiven.
      {"triad on a low root by third and fifth", {7, 11, 14, 19}, {11, 14}, 0, kRight},
      {"triad on a low root with a wrong fifth", {7, 11, 15, 19}, {11, 14}, 0, {2, -5, 0, 1, {3}}},
      {"triad with a sixth on top", {12, 16, 19, 24}, {16, 19, 21}, 2, {2, -5, 0, 1, {4}}},
      {"minor for major", {12, 16, 19, 24}, {15, 19}, 0, {2, -5, 0, 1, {2}}},
      {"seventh chord by third and fifth only", {12, 16, 19, 22}, {16, 19}, 0, {2, -5, 0, 1, {4}}},
      {"seventh chord whole", {12, 16, 19, 22}, {16, 19, 22}, 3, kRight},
      // Judged by pitch class above the root, as a teacher hears it.
      {"triad with its fifth below the third", {12, 16, 19, 24}, {19, 28}, 0, kRight},
      {"add9 with the ninth above the octave", {12, 14, 16, 19}, {16, 19, 26}, 0, kRight},
      {"add9 as its buttons marks it", {12, 14, 16, 19}, {14, 16, 19}, 5, kRight},
      {"add9 with a minor third on top: only that is circled",
       {12, 14, 16, 19},
       {16, 19, 27},
       0,
       {2, -5, 0, 1, {4}}},
      {"triad with the root on top for its fifth", {12, 16, 19, 24}, {16, 24}, 0, {2, -5, 0, 1, {3}}},
      {"seventh chord with its third twice", {12, 16, 19, 22}, {16, 19, 28}, 0, {2, -5, 0, 1, {4}}},
      {"F major with A flat beside its right tones", {17, 21, 24, 29}, {20, 24, 29}, 0, {2, -5, 0, 1, {2}}},
  };
  for (const Case& c : cases) {
    for (const char* input : {"button", "piano", "MIDI", "staff"}) {
      const std::string in = input;
      if (in == "button" && c.button == 0) continue;
      SCOPED_TRACE(std::string(c.what) + " by " + input);
      SetUp();
      ChordQuestion(c.question[0], c.question[1], c.question[2], c.question[3]);
      if (in == "button") {
        ClickButton(c.button);
      } else {
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
          if (in == "piano") PressKey(c.keys[i]);
          if (in == "MIDI") PlayMidi(c.keys[i]);
          if (in == "staff") WriteNote(static_cast<int>(i) + 1, c.keys[i]);
        }
        ClickFace();
      }
      EXPECT_EQ(Now(), c.verdict);
    }
  }
}

// F major entered as A flat and C, then mended with A: on an instrument the A takes the A flat's
// place; on the staff the student writes each note where it stands, so the A flat stays until it
// is moved, and only it is circled.
TEST_F(AnswerTest, AKeyBesideAChordMarkMendsItAndOnlyWrongTonesAreCircled) {
  struct Case {
    const char* input;
    std::vector<int> marks;
    Verdict verdict;
  };
  const Case cases[] = {
      {"piano", {21, 24, 0}, kRight},
      {"monochord", {21, 24, 0}, kRight},
      {"MIDI", {21, 24, 0}, kRight},
      {"staff", {20, 24, 21}, {2, -5, 0, 1, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    SetUp();
    ChordQuestion(17, 21, 24, 29);
    const std::string in = c.input;
    const int entered[] = {20, 24, 21};
    for (int i = 0; i < 3; ++i) {
      if (in == "piano") PressKey(entered[i]);
      if (in == "monochord") PressFret(entered[i]);
      if (in == "MIDI") PlayMidi(entered[i]);
      if (in == "staff") WriteNote(i + 1, entered[i]);
    }
    EXPECT_EQ((std::vector<int>{KlavierTyp::Marks[1], KlavierTyp::Marks[2], KlavierTyp::Marks[3]}), c.marks);
    EXPECT_EQ(KlavierTyp::KeyOf(20)->Marked, in == "staff" ? 1 : 0);
    ClickFace();
    EXPECT_EQ(Now(), c.verdict);
  }
  // The neighbour of a lone mark moves it too; a right press on a marked key still removes it.
  SetUp();
  ChordQuestion(17, 21, 24, 29);
  PressKey(21);
  PressKey(22);
  EXPECT_EQ((std::vector<int>{KlavierTyp::Marks[1], KlavierTyp::Marks[2]}), (std::vector<int>{22, 0}));
  KlavierTyp::EnterMark(22, SpielMode, true);
  EXPECT_EQ(KlavierTyp::Marks[1], 0);
  EXPECT_EQ(KlavierTyp::KeyOf(22)->Marked, 0);
}

// A key beside a chord mark replaces it (the mending above): that holds only while no chord of the
// lists file asks two tones a semitone apart, in any octave, above its root.
TEST_F(AnswerTest, NoChordAsksTwoTonesASemitoneApart) {
  Solutions(u"AkkordLoesung");
  for (int id = 1; id <= 13; ++id) {
    const std::vector<int> tones = BarListValues(ButtonTyp::FindeId(id)->Loesung);
    ASSERT_GE(tones.size(), 2u) << id;
    for (int a : tones)
      for (int b : tones)
        EXPECT_NE(((a - b) % 12 + 12) % 12, 1) << "chord " << id << ": " << a << " and " << b;
  }
}

// A right answer entered on the instrument or the staff sounds the question again, so the student
// hears what was right; a wrong one plays nothing.
TEST_F(AnswerTest, ARightChordOrMelodyIsPlayedAgain) {
  const auto notes = [] {
    std::vector<QueuedEntry> v;
    for (const QueuedEntry& e : QueuedEntries())
      if (e.ton > 0) v.push_back(e);
    return v;
  };
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "wrong");
    SetUp();
    ChordQuestion(12, 16, 19, 24);
    PressKey(16);
    PressKey(right ? 19 : 20);
    SoundTyp::SoundListe.clear();
    ClickFace();
    const std::vector<QueuedEntry> chord = {{now, 0 + 36, 80, 1000, 0},
                                            {now, 12 + 36, 50, 250, 0},
                                            {now + 250, 16 + 36, 80, 250, 0},
                                            {now + 500, 19 + 36, 80, 250, 0},
                                            {now + 750, 24 + 36, 80, 250, 0}};
    EXPECT_EQ(notes(), right ? chord : std::vector<QueuedEntry>{}) << "chord";

    SetUp();
    MelodyQuestion({12, 14, 16});
    KlavierTyp::MidiListe[1] = 14;
    KlavierTyp::MidiListe[2] = right ? 16 : 17;
    ClickFace();
    const std::vector<QueuedEntry> melody = {{now + 600, 12 + 36, 80, 375, 0},
                                             {now + 1100, 14 + 36, 80, 375, 0},
                                             {now + 1600, 16 + 36, 80, 375, 0}};
    EXPECT_EQ(notes(), right ? melody : std::vector<QueuedEntry>{}) << "melody";
  }
}

TEST_F(AnswerTest, OnePressActsOnceAndOnlyWhereItStarts) {
  IntervalQuestion(16, 20, {4});
  // Beside the face, then slid onto it: nothing.
  PressAt(SmilyX() - 5, kSmilyY);
  Frame();
  mouse.MausX = SmilyX() + 1;
  Frame();
  EXPECT_EQ(SpielerFalsch + SpielerRichtig, 0);
  Release();
  // Held on the face over several frames: one verdict.
  KlavierTyp::AddMark(20, 0, SpielMode);
  PressAt(SmilyX(), kSmilyY);
  Frame();
  Frame();
  Frame();
  EXPECT_EQ(Now(), kRight);
  Release();
  // Again after the release: the question is played again, the face restarts, no further credits.
  now += 1000;
  SoundTyp::SoundListe.clear();
  ClickFace();
  EXPECT_EQ(Now(), kRight);
  EXPECT_EQ(SmilyTimer, now + 3000);
  EXPECT_EQ(QueuedEntries().size(), 2u);
  // A press beside every button, slid onto an answer button: the press is taken, nothing answers.
  const ButtonTyp* b = ButtonTyp::FindeId(5);
  PressAt(10, 10);
  Frame();
  EXPECT_EQ(mouse.MausHit, 2);
  mouse.MausX = AntwortButtonX + b->Breit / 2;
  mouse.MausY = b->Y + b->Hoch / 2;
  Frame();
  EXPECT_EQ(SpielerFalsch, 0);
  Release();
}

TEST_F(AnswerTest, TopRowButtons) {
  IntervalQuestion(16, 20, {4});
  Scala3 = u"0|2|4|5|7|9|11";
  StartTon = 0;
  for (int p : {0, 2, 4, 5, 7, 9, 11}) ScalaTonErlaubt[2][static_cast<std::size_t>(p)] = 1;
  // A disabled Help still takes the press.
  ButtonTyp::FindeId(33)->Aktiv = 0;
  ClickButton(33);
  EXPECT_TRUE(QueuedEntries().empty());
  ButtonTyp::FindeId(33)->Aktiv = 1;
  ClickButton(33);
  EXPECT_EQ(QueuedEntries().size(), 6u) << "16, 17 (F), 19, 20, then the interval again";
  // Repeat plays the question at once.
  SoundTyp::SoundListe.clear();
  ClickButton(34);
  ASSERT_EQ(QueuedEntries().size(), 2u);
  EXPECT_EQ(QueuedEntries()[0], (QueuedEntry{now, 16 + 36, 80, 500, 0}));
  // The practise/adjust button and the method button drop the old question's notes still to start
  // and its pending next question; the endings of notes already sounding stay.
  for (int id : {30, 31}) {
    SCOPED_TRACE(id);
    SoundTyp::SoundListe.clear();
    SoundTyp::AddSound(now + 5000, 60, 1, 80, 500, 0, SoundChannel{}, 1.0f);
    SoundTyp::AddSound(now + 2000, 0, 0, 0, 0, SoundTyp::kNextQuestion, SoundChannel{}, 1.0f);
    SoundTyp::AddSound(now + 300, 61, 1, 0, 0, 0, SoundChannel{}, 0.5f);
    ClickButton(id);
    bool next = false, old_note = false, ending = false;
    for (const QueuedEntry& e : QueuedEntries()) {
      next |= e.message == SoundTyp::kNextQuestion;
      old_note |= e.ton == 60;
      ending |= e.ton == 61;
    }
    EXPECT_FALSE(next);
    EXPECT_FALSE(old_note);
    EXPECT_TRUE(ending);
  }
}

TEST_F(AnswerTest, MelodyHelpCirclesWithoutSoundOrScore) {
  MelodyQuestion({12, 14, 16, 17});
  KlavierTyp::MidiListe[1] = 14;
  KlavierTyp::MidiListe[2] = 15;
  KlavierTyp::MidiListe[3] = 17;
  ClickButton(33);
  EXPECT_EQ(Now(), (Verdict{0, 0, 0, 0, {3}}));
  EXPECT_TRUE(QueuedEntries().empty());
  FragePunkte = 10;
  KlavierTyp::MidiListe[2] = 16;
  ClickFace();
  EXPECT_EQ(Now(), (Verdict{1, 10, 1, 0, {3}})) << "a face click adds to the circles still shown";
  EXPECT_EQ(QueuedEntries().back(), (QueuedEntry{now + 3000, 0, 0, 0, 3})) << "4 notes: 500 each + 1000";
  AnzahlNoten = 1;
  EXPECT_EQ(MelodieVergleich(), 1);
}

// Dictation hides the answer buttons (the student writes the answer on piano or staff), and so does
// practise in the melody theme: where a hidden button lies, a click neither answers nor plays a
// candidate to listen to.
TEST_F(AnswerTest, HiddenAnswerButtonsTakeNoClicks) {
  struct Case {
    const char* what;
    int theme;
    int button;
    bool right;
  };
  const Case cases[] = {
      {"interval dictation, the right button", 1, 6, false},
      {"interval dictation, listening", 1, 5, true},
      {"chord dictation, the right button", 2, 1, false},
      {"chord dictation, listening", 2, 6, true},
      {"melody practise, listening", 3, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.theme == 2)
      ChordQuestion(12, 16, 19, 24);
    else
      IntervalQuestion(16, 20, {3, 4});
    SpielMode = c.theme;
    for (ButtonTyp& b : ButtonTyp::Liste) b.Aktiv = 1;
    ButtonsAnordnen(0);
    AntwortButtonSichtbar = 0;
    const auto marks = KlavierTyp::Marks;
    ClickButton(c.button, c.right);
    EXPECT_EQ(Now(), (Verdict{0, 0, 0, 0, {}}));
    EXPECT_TRUE(QueuedEntries().empty());
    EXPECT_EQ(KlavierTyp::Marks, marks);
    // Shown again, the same click acts: the place is the button's.
    AntwortButtonSichtbar = 1;
    ClickButton(c.button, c.right);
    EXPECT_FALSE(QueuedEntries().empty());
  }
}

// A chord answered with a left click on its button is judged, not played: only a right answer
// sounds, as the question chord again at once.
TEST_F(AnswerTest, ALeftClickOnAChordButtonPlaysOnlyTheRightQuestionChord) {
  ChordQuestion(12, 16, 19, 24);
  ClickButton(6);  // minor for major
  EXPECT_EQ(Now(), (Verdict{2, -5, 0, 1, {2}}));
  EXPECT_TRUE(QueuedEntries().empty()) << "the clicked chord is not played";
  ClickButton(1);
  EXPECT_EQ(Now(), (Verdict{1, 5, 1, 1, {}}));
  std::vector<int> heard;
  for (const QueuedEntry& e : QueuedEntries())
    if (e.volume > 0) heard.push_back(e.ton - 36);
  EXPECT_EQ(heard, (std::vector<int>{0, 12, 16, 19, 24})) << "bass, root, third, fifth, octave";
  EXPECT_EQ(QueuedEntries().front(), (QueuedEntry{now, 36, 80, 1000, 0}));
}

// The chord help plays for six seconds; Next, Help and Repeat wait for its message 5.
TEST_F(AnswerTest, ChordHelpLocksNextHelpAndRepeatUntilItHasPlayed) {
  ChordQuestion(12, 16, 19, 24);
  QueueMessages().enable_controls = [] { SchalteMenus(0); };
  ClickButton(33);
  for (int id : {32, 33, 34}) EXPECT_EQ(ButtonTyp::FindeId(id)->Aktiv, 0) << id;
  now += 5990;
  SoundTyp::CheckListe();
  for (int id : {32, 33, 34}) EXPECT_EQ(ButtonTyp::FindeId(id)->Aktiv, 0) << id;
  now += 20;
  SoundTyp::CheckListe();
  for (int id : {32, 33, 34}) EXPECT_EQ(ButtonTyp::FindeId(id)->Aktiv, 1) << id;
  QueueMessages().enable_controls = {};
}

}  // namespace
