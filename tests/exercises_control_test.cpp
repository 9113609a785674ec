// Exercise control and theme start on the real canvas buttons, without a window: which buttons a
// lesson's list switches on, practise and adjust mode, the method button, and what a theme start
// leaves behind.
#include <set>
#include <vector>

#include <functional>
#include <vector>

#include "core/language.h"
#include "exercises/aids.h"
#include "exercises/answers.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/scoring.h"
#include "exercises/setup.h"
#include "exercises/theme.h"
#include "exercises_fixture.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/noten.h"
#include "views/paper.h"
#include "views/press.h"
#include "views/state.h"

namespace {

class ControlTest : public ExerciseTest {
 protected:
  static std::set<int> ActiveAnswers() {
    std::set<int> s;
    for (const ButtonTyp& b : ButtonTyp::Liste)
      if (b.Id <= 29 && b.Aktiv) s.insert(b.Id);
    return s;
  }
  static int Aktiv(int id) { return ButtonTyp::FindeId(id)->Aktiv; }
  static const Text& Label(int id) { return ButtonTyp::FindeId(id)->Text; }
  bool QueueHasNotes() const {
    for (const SoundTyp& s : SoundTyp::SoundListe)
      if (s.Ton > 0) return true;
    return false;
  }
};

TEST_F(ControlTest, ButtonListSwitchesExactlyItsButtonsWithTheCombinedRuleInPractiseOnly) {
  struct Case {
    const char* what;
    int mode, edit;
    const char* ids;
    std::set<int> active;
  };
  const Case cases[] = {
      {"combined 4 hides 2 and 3; 5 stays without |7", 1, 0, "|1|4|5|", {1, 4, 5}},
      {"listed singles behind a combined button still go off", 1, 0, "|2|3|4|", {4}},
      {"no bar before 4: the rule does not fire", 1, 0, "4|2|3|", {2, 3, 4}},
      {"adjust mode shows combined and singles", 1, 1, "|2|3|4|", {2, 3, 4}},
      {"combined 13 and 16", 3, 0, "|11|12|13|14|15|16|", {13, 16}},
      {"chords: no combined rule", 2, 0, "|1|4|7|", {1, 4, 7}},
      {"empty list and unknown ids", 1, 0, "||0|99|-4|", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpielMode = c.mode;
    EditMethode = c.edit;
    for (ButtonTyp& b : ButtonTyp::Liste) b.Aktiv = 1;
    if (c.mode == 2)
      AkkordButtonsAusString(FromUtf8(c.ids));
    else
      IntervallButtonsAusString(FromUtf8(c.ids));
    EXPECT_EQ(ActiveAnswers(), c.active);
    for (int id = 30; id <= 34; ++id) EXPECT_EQ(Aktiv(id), 1) << "control buttons keep theirs";
  }
}

TEST_F(ControlTest, PractiseAndAdjustModeInTheMelodyTheme) {
  WriteLessons("[Melodie 1]\nTaster=|1|2|4|5|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=4\n");
  ErstelleMelodieButtons();
  EXPECT_EQ(EditMethode, 0);
  EXPECT_EQ(ButtonTyp::FindeId(30)->State, 0);
  struct Step {
    const char* what;
    int edit;
    int antwort, instrument, noten;
    std::set<int> active;
  };
  const Step steps[] = {
      // A melody takes no combined button: the lesson's button 4 is its two single steps.
      {"to adjust: answer buttons shown, instrument and staff hidden", 1, 1, 0, 0, {1, 2, 3, 5}},
      {"back to practise: answer buttons hidden again", 0, 0, 1, 1, {1, 2, 3, 5}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Punkte = 20;
    SpielerRichtig = 2;
    now += 1000;
    WechselLektionButton();
    EXPECT_EQ(EditMethode, s.edit);
    EXPECT_EQ(ButtonTyp::FindeId(30)->State, s.edit);
    EXPECT_EQ(AlleButtonSichtbar, 1);
    EXPECT_EQ(AntwortButtonSichtbar, s.antwort);
    EXPECT_EQ(DigitalSichtbar, 1);
    EXPECT_EQ(InstrumentSichtbar, s.instrument);
    EXPECT_EQ(NotenSichtbar, s.noten);
    EXPECT_EQ(ActiveAnswers(), s.active);
    EXPECT_EQ(PapierText, s.edit ? Localize(u"{{Phrase1}}") : Localize(u"{{Phrase2}} '{{next}}'!"));
    EXPECT_EQ(Aktiv(32), s.edit ? 0 : 1);
    EXPECT_EQ(Punkte, 0);
    EXPECT_EQ(SpielerRichtig, 0);
    EXPECT_EQ(SpielerZeit, now + 306000);
  }
}

TEST_F(ControlTest, SchalteMenusLocksNextHelpRepeatAndReleasesThemWithTheMethodButton) {
  struct Case {
    int s;
    int before31;
    std::array<int, 4> after;  // buttons 31 to 34
  };
  const Case cases[] = {
      {1, 0, {0, 0, 0, 0}}, {1, 1, {1, 0, 0, 0}}, {0, 0, {1, 1, 1, 1}}, {2, 0, {0, 1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    ButtonTyp::FindeId(31)->Aktiv = c.before31;
    ButtonTyp::FindeId(32)->Aktiv = 1;
    ButtonTyp::FindeId(33)->Aktiv = 0;
    ButtonTyp::FindeId(34)->Aktiv = 1;
    SchalteMenus(c.s);
    for (int i = 0; i < 4; ++i)
      if (c.s != 2 || i != 0) EXPECT_EQ(Aktiv(31 + i), c.after[static_cast<std::size_t>(i)]) << 31 + i;
  }
}

TEST_F(ControlTest, MethodButtonCyclesFromWhatItShowsAndStartsANewQuestion) {
  WriteLessons(
      "[Intervall 1]\nTaster=|8|10|\nScala1=0\nScala2=0\nScala3=0|5|7\nRichtung=2\n"
      "[Melodie 1]\nTaster=|3|\nScala1=0\nScala2=0\nScala3=0|2|4\nAnzahl=7\n");
  ErstelleIntervallButtons();
  EXPECT_EQ(ButtonTyp::FindeId(31)->State, 2) << "loading shows the lesson's method";
  EXPECT_EQ(Label(31), Localize(u"{{Simultan- iously}}"));
  ButtonTyp::FindeId(31)->State = 4;
  SoundTyp::SoundListe.clear();
  WechselMethodeButton(-1);
  EXPECT_EQ(LektionMethode, 0);
  EXPECT_EQ(ButtonTyp::FindeId(31)->State, 0);
  EXPECT_EQ(Label(31), Localize(u"{{Upwards}}"));
  EXPECT_TRUE(QueueHasNotes());
  EXPECT_EQ(Aktiv(32), 0);
  EXPECT_EQ(Aktiv(31), 1);

  SoundTyp::SoundListe.clear();
  LektionMethode = 3;
  WechselMethodeButton(0);
  EXPECT_EQ(ButtonTyp::FindeId(31)->State, 3);
  EXPECT_EQ(LektionMethode, 3) << "relabelling never changes the method";
  EXPECT_TRUE(SoundTyp::SoundListe.empty()) << "relabelling never starts a question";

  ErstelleMelodieButtons();
  EXPECT_EQ(Label(31), Localize(u"7 {{Notes}}"));
  struct Case {
    int before, after;
  };
  for (const Case& c : {Case{7, 3}, Case{3, 4}, Case{6, 7}, Case{2, 3}, Case{8, 4}}) {
    SCOPED_TRACE(c.before);
    AnzahlNoten = c.before;
    SoundTyp::SoundListe.clear();
    WechselMethodeButton(-1);
    EXPECT_EQ(AnzahlNoten, c.after);
    EXPECT_EQ(Label(31), Localize(IntToText(c.after) + u" {{Notes}}"));
    EXPECT_TRUE(QueueHasNotes());
  }
}

// Adjust mode with every answer switched off, then a click on button 31: no question exists, and the
// control buttons still come back with message 5.
TEST_F(ControlTest, MethodButtonWithNothingAllowedPresentsNothingAndReleasesTheButtons) {
  WriteLessons("[Akkord 1]\nTaster=1|\nScala1=0\nScala2=0\nScala3=0|4|7\n");
  ErstelleAkkordButtons();
  WechselLektionButton();
  ASSERT_EQ(EditMethode, 1);
  WaehleEinAkkord(1, 0);
  const int root = ErsterTon;
  ASSERT_EQ(root, 12);
  IntervallErlaubt.fill(0);
  SoundTyp::SoundListe.clear();
  int released = 0;
  QueueMessages().enable_controls = [&] {
    ++released;
    SchalteMenus(0);
  };
  WechselMethodeButton(-1);
  EXPECT_FALSE(QueueHasNotes());
  EXPECT_EQ(ErsterTon, root);
  EXPECT_EQ(Aktiv(32), 0);
  now += 501;
  SoundTyp::CheckListe();
  EXPECT_EQ(released, 1);
  for (int id = 31; id <= 34; ++id) EXPECT_EQ(Aktiv(id), 1) << id;
  QueueMessages().enable_controls = {};
}

TEST_F(ControlTest, MelodyLessonAfterAnIntervalLessonKeepsTheMethodAndShowsTheNoteCount) {
  WriteLessons(
      "[Intervall 1]\nTaster=|2|\nScala1=0\nRichtung=4\n[Melodie 1]\nTaster=|2|\nScala1=0\nAnzahl=5\n");
  ErstelleIntervallButtons();
  EXPECT_EQ(Label(31), Localize(u"{{Random}}"));
  SpielMode = 3;
  LadeMelodieLektion(1);
  EXPECT_EQ(LektionMethode, 4);
  EXPECT_EQ(Label(31), Localize(u"5 {{Notes}}"));
}

TEST_F(ControlTest, NextWithoutAThemeAsksNothingButLocksTheButtons) {
  SpielMode = 0;
  WaehleNextFrage();
  EXPECT_TRUE(SoundTyp::SoundListe.empty());
  EXPECT_EQ(Aktiv(32), 0);
  EXPECT_EQ(Aktiv(33), 0);
  EXPECT_EQ(Aktiv(34), 0);
}

// In German, where every label has words of its own: the control row as start-up creates it, and as
// each switch between practise and adjust mode labels it again.
TEST_F(ControlTest, TheControlRowIsLabelledInTheActiveLanguage) {
  SetActiveLanguage(Language[1] = LoadLanguageFile(DatenPfad + u"deutsch.ini"));
  SetLocalizationMode(true);
  AktSprache = 1;
  ButtonTyp::Liste.clear();
  ErstelleAntwortButtons();
  const std::vector<Text> german = {u"Nächster", u"Hilfe", u"Wiederholen"};
  const auto labels = [] { return std::vector<Text>{Label(32), Label(33), Label(34)}; };
  EXPECT_EQ(labels(), german) << "at creation";
  SpielMode = 1;
  for (const char* mode : {"adjust", "practise"}) {
    for (int id : {32, 33, 34}) ButtonTyp::FindeId(id)->Text = u"?";
    WechselLektionButton();
    EXPECT_EQ(labels(), german) << mode;
  }
  Language[1] = nullptr;
}

TEST_F(ControlTest, ThemeStartLabelsTheButtonsLoadsLessonOneAndAsksAfter300Ms) {
  SpeakEnglish();
  WriteLessons(
      "[Akkord 1]\nTaster=1|6|\nScala1=0\nScala2=0\nScala3=0|3|4|7\n"
      "[Intervall 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\n"
      "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=3\n");
  const std::string lessons_before = LessonFileBytes();
  ErstelleAkkordButtons();
  EXPECT_EQ(SpielMode, 2);
  EXPECT_EQ(EditMethode, 0);
  EXPECT_EQ(LastLektionNr, 1);
  EXPECT_EQ(Label(1), u"Maj");
  EXPECT_EQ(ButtonTyp::FindeId(1)->Loesung, u"04|07");
  EXPECT_EQ(Label(13), u"Tristan");
  EXPECT_EQ(ButtonTyp::FindeId(13)->Loesung, u"04|06|10");
  for (int id = 14; id <= 17; ++id) {
    EXPECT_EQ(Label(id), u"");
    EXPECT_EQ(ButtonTyp::FindeId(id)->Loesung, u"");
    EXPECT_EQ(IntervallNamen[static_cast<std::size_t>(id - 1)], u"");
  }
  EXPECT_EQ(ActiveAnswers(), (std::set<int>{1, 6}));
  EXPECT_EQ(PapierWechselEditText, u"Define, which chords are allowed.");
  EXPECT_EQ(Noten::FensterB, 330);
  EXPECT_TRUE(Noten::Liste.empty());
  ASSERT_EQ(SoundTyp::SoundListe.size(), 1u);
  EXPECT_EQ(SoundTyp::SoundListe.front().Message, 3);
  EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, now + 300);

  SoundTyp::SoundListe.clear();
  ErstelleMelodieButtons();
  EXPECT_EQ(Label(4), u"Second");
  EXPECT_EQ(ButtonTyp::FindeId(4)->Loesung, u"01|02");
  EXPECT_EQ(IntervallNamen[16], u"Octave");
  EXPECT_EQ(Noten::FensterB, 530);
  EXPECT_EQ(AntwortButtonSichtbar, 0);

  // The first question falls due with the tick 300 ms on.
  QueueMessages().next_question = [] { AskNewQuestion(0); };
  now += 301;
  SoundTyp::CheckListe();
  EXPECT_EQ(Melodie[0], 12);
  QueueMessages().next_question = {};

  // Switching modes and loading again never write the student's lesson file.
  WechselLektionButton();
  WechselLektionButton();
  LadeMelodieLektion(1);
  EXPECT_EQ(LessonFileBytes(), lessons_before);

  // The interval staff holds two half notes.
  ErstelleIntervallButtons();
  EXPECT_EQ(SpielMode, 1);
  EXPECT_EQ(Noten::FensterB, 230);
}

// One question at a time: whatever the student does mid-question (switching mode, method or theme,
// asking for the next one, picking a lesson), the old question's notes stop, its pending messages never
// fire, and nothing is judged against it. The queue runs with the program's own handlers.
class OneQuestionTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    WriteLessons(
        "[Intervall 1]\nTaster=|6|10|\nScala1=0\nScala2=0\nScala3=0|2|4|5|7|9|11\n"
        "[Akkord 1]\nTaster=|1|6|\nScala1=0\nScala2=0\nScala3=0|3|4|7\n"
        "[Melodie 1]\nTaster=|3|5|\nScala1=0\nScala2=0\nScala3=0|2|4|5|7|9|11\nAnzahl=4\n"
        "[Melodie 2]\nTaster=|3|5|\nScala1=0\nScala2=0\nScala3=0|2|4|5|7|9|11\nAnzahl=7\n");
    QueueMessages().next_question = [this] {
      ++asked;
      AskNewQuestion(0);
    };
    QueueMessages().enable_controls = [] { SchalteMenus(0); };
    SpielerRichtig = SpielerFalsch = PunkteAddier = 0;
    asked = 0;
  }
  void TearDown() override {
    QueueMessages().next_question = {};
    QueueMessages().enable_controls = {};
    ControlTest::TearDown();
  }
  // The 20 Hz tick's queue work for ms milliseconds.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 50) {
      now += 50;
      SoundTyp::CheckListe();
    }
  }
  // A theme started from the menu, and its first question asked.
  void Begin(int mode) {
    if (mode == 1) ErstelleIntervallButtons();
    if (mode == 2) ErstelleAkkordButtons();
    if (mode == 3) ErstelleMelodieButtons();
    Run(350);
  }
  // Relative pitches of the notes still to start, in queue order.
  static std::vector<int> NotesToStart() {
    std::vector<int> v;
    for (const SoundTyp& e : SoundTyp::SoundListe)
      if (e.Lang > 0 && e.Volume > 0) v.push_back(e.Ton - 36);
    return v;
  }
  static std::vector<int> CurrentMelody() {
    return std::vector<int>(Melodie.begin(), Melodie.begin() + AnzahlNoten);
  }
  // The question as its notes, whatever the theme.
  static std::vector<int> Question() {
    if (SpielMode == 3) return CurrentMelody();
    return {ErsterTon, ZweiterTon, DritterTon, VierterTon};
  }
  // A left press on the face, one frame held and one released.
  static void ClickFace() {
    Press press;
    press.MausLinks = 1;
    press.MausX = SmilyX();
    press.MausY = kSmilyY;
    CheckSmily(press);
    press.MausLinks = 0;
    CheckSmily(press);
  }
  int asked = 0;  // questions asked by queue message 3
};

TEST_F(OneQuestionTest, NoPendingNoteOrMessageOfAnOldQuestionOutlivesIt) {
  struct Case {
    const char* what;
    int theme;
    bool right_answer;  // the question answered right first: the next one is pending
    std::function<void()> action;
    int asked_after;                 // message-3 questions asked from the action on
    std::vector<int> (*sounding)();  // the notes still to start right after the action
  };
  auto none = [] { return std::vector<int>(); };
  const Case cases[] = {
      {"practise/adjust button after a right answer", 1, true, [] { WechselLektionButton(); }, 0, none},
      {"method button after a right answer", 1, true, [] { WechselMethodeButton(-1); }, 0,
       [] {
         return std::vector<int>{ErsterTon, ZweiterTon};
       }},
      {"theme start after a right answer", 1, true, [] { ErstelleAkkordButtons(); }, 1, none},
      {"practise/adjust button during the chord help", 2, false,
       [] {
         SpieleAkkordHilfe(ErsterTon, ZweiterTon, DritterTon, VierterTon, 100);
         WechselLektionButton();
       },
       0, none},
      {"Next while a melody plays", 3, false, [] { WaehleNextFrage(); }, 0, CurrentMelody},
      {"theme start while a melody plays", 3, false, [] { ErstelleIntervallButtons(); }, 1, none},
      {"method button while a melody plays", 3, false, [] { WechselMethodeButton(-1); }, 0, CurrentMelody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    Begin(c.theme);
    ASSERT_EQ(asked, 1);
    if (c.right_answer) PianoLoestIntervall(ZweiterTon);
    Run(700);  // the first notes of a melody are sounding
    c.action();
    EXPECT_EQ(NotesToStart(), c.sounding());
    const std::vector<int> question = Question();
    const int before = asked;
    Run(350);
    const std::vector<int> first = Question();
    Run(8000);
    EXPECT_EQ(asked - before, c.asked_after);
    EXPECT_EQ(Question(), c.asked_after == 0 ? question : first) << "no later question replaced it";
    if (EditMethode == 1) {
      EXPECT_EQ(PapierText, PapierWechselEditText) << "adjust mode keeps its instructions";
      for (int id : {32, 33, 34}) EXPECT_EQ(Aktiv(id), 0) << id << " stays locked in adjust mode";
    }
    TearDown();
  }
}

// Until the new theme's first question is asked there is nothing to answer: the last theme's
// question, still in the state, neither pays its stake nor costs credits, nor plays.
TEST_F(OneQuestionTest, AnswersRightAfterAThemeStartWaitForItsFirstQuestion) {
  struct Case {
    const char* what;
    int old_theme, new_theme;
    std::function<void(Press)> answer;  // by a left press
  };
  const Case cases[] = {
      {"chord button", 1, 2, [](Press left) { EinAkkordButtton(1, left); }},
      {"interval button", 2, 1, [](Press left) { EinIntervallButtton(6, left); }},
      {"face", 1, 2,
       [](Press) {
         KlavierTyp::AddMark(ZweiterTon, 0, SpielMode);
         ClickFace();
       }},
      {"Repeat", 1, 2,
       [](Press left) {
         left.MausHit = 1;
         const ButtonTyp* b = ButtonTyp::FindeId(34);
         left.MausX = b->X + b->Breit / 2;
         left.MausY = b->Y + b->Hoch / 2;
         Spiel_FindeAkkord(left);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    for (ButtonTyp& b : ButtonTyp::Liste) {
      b.Breit = 126;
      b.Hoch = 88;
    }
    Begin(c.old_theme);
    ASSERT_EQ(FragePunkte, 10);
    if (c.new_theme == 1) ErstelleIntervallButtons();
    if (c.new_theme == 2) ErstelleAkkordButtons();
    Press left;
    left.MausLinks = 1;
    c.answer(left);
    EXPECT_EQ(SpielerRichtig + SpielerFalsch, 0);
    EXPECT_EQ(PunkteAddier, 0);
    EXPECT_EQ(NotesToStart(), std::vector<int>());
    TearDown();
  }
}

// A lesson with more notes per melody picked while a melody of the last one is current; the student
// returns to the field later.
TEST_F(OneQuestionTest, ALessonPickedInTheBrowserIsAskedAndJudgedOnItsOwnQuestion) {
  Begin(3);
  ASSERT_EQ(AnzahlNoten, 4);
  TakeOverLesson(2);
  EXPECT_EQ(NotesToStart(), std::vector<int>()) << "the old melody stops";
  EXPECT_EQ(Aktiv(34), 0) << "no Repeat of a melody that is no longer asked";
  for (int i = 1; i < 7; ++i)
    KlavierTyp::MidiListe[static_cast<std::size_t>(i)] = Melodie[static_cast<std::size_t>(i)];
  ClickFace();
  EXPECT_EQ(SpielerRichtig + SpielerFalsch, 0) << "judged against no old question";
  Run(1000);
  EXPECT_EQ(asked, 1) << "nothing is asked while the browser covers the field";

  AskFirstQuestion();
  Run(350);
  EXPECT_EQ(asked, 2) << "the picked lesson asks its own first question";
  ASSERT_EQ(AnzahlNoten, 7);
  EXPECT_EQ(NotesToStart(), CurrentMelody());
  Run(4000);
  EXPECT_EQ(Aktiv(34), 1);
  for (int i = 1; i < 7; ++i)
    KlavierTyp::MidiListe[static_cast<std::size_t>(i)] = Melodie[static_cast<std::size_t>(i)];
  ClickFace();
  EXPECT_EQ(SpielerRichtig, 1) << "the melody played is judged right";
  EXPECT_EQ(SpielerFalsch, 0);

  // In adjust mode a pick asks nothing; the withdrawn question waits for Next.
  WechselLektionButton();
  TakeOverLesson(1);
  AskFirstQuestion();
  Run(1000);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(PapierText, PapierWechselEditText);
  EXPECT_FALSE(QuestionAsked);
}

}  // namespace
