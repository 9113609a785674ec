// Scoring of judged answers and the listening aids: credits, counts, face and next question; the
// scale walks and chord pairs with their due times. Clock set by hand, no window.
#include <string>
#include <vector>

#include "exercises/aids.h"
#include "exercises/scoring.h"
#include "exercises_fixture.h"
#include "exercises_queue.h"
#include "views/buttons.h"
#include "views/paper.h"

namespace {

// Each test starts from freshly made answer buttons and a zeroed score, face and paper, so the
// expectations count only what the test itself triggers.
class ScoringTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    ButtonTyp::Liste.clear();
    ErstelleAntwortButtons();
    // PunkteAddier collects the credits still to be counted in. Punkte itself is left to the score
    // row, so the first test checks that it stays 0 after scoring.
    PunkteAddier = Punkte = SpielerRichtig = SpielerFalsch = SmilyState = SmilyTimer = 0;
    PapierText.clear();
  }
  void TearDown() override {
    ButtonTyp::Liste.clear();
    ExerciseTest::TearDown();
  }
  // Reads the Aktiv flag of buttons 32, 33 and 34, in that order. The buttons come from
  // ErstelleAntwortButtons in SetUp.
  static std::vector<int> ControlsActive() {
    std::vector<int> v;
    for (int id : {32, 33, 34}) v.push_back(ButtonTyp::FindeId(id)->Aktiv);
    return v;
  }
};

// Each case replays answers to one question worth 10 (FragePunkte) at given offsets. From the
// table, a right answer adds 10, every wrong one takes 5, and a second right answer adds nothing.
// So wrong then right gives -5 + 10 = 5, and three wrongs give -15. An ok of 2 is counted as
// wrong.
TEST_F(ScoringTest, AQuestionPaysOnceAndEveryWrongAnswerCosts) {
  struct Answer {
    int ok;
    int32_t at;  // ms after the question
  };
  struct Case {
    const char* what;
    std::vector<Answer> answers;
    int addier, richtig, falsch, smily;
    // The face lasts 3000 ms from the last answer, so the second case gives 400 + 3000 = 3400.
    int32_t smily_until;  // ms after the question
    // The next question is queued once, at the first right answer plus the delay: 400 + 2000 =
    // 2400. It is not queued when no answer was right.
    std::vector<int32_t> next_question_at;
    const char16_t* paper;
    // The three controls stay active (1) only while no answer has been right.
    std::vector<int> controls;
  };
  const Case cases[] = {
      {"first answer right", {{1, 0}}, 10, 1, 0, 1, 3000, {2000}, u"{{Phrase19}}", {0, 0, 0}},
      {"wrong, then right", {{0, 0}, {1, 400}}, 5, 1, 1, 1, 3400, {2400}, u"{{Phrase19}}", {0, 0, 0}},
      {"right twice: the second only keeps the face",
       {{1, 0}, {1, 1000}},
       10,
       1,
       0,
       1,
       4000,
       {2000},
       u"{{Phrase19}}",
       {0, 0, 0}},
      {"right, then wrong: still costs, sad face",
       {{1, 0}, {0, 500}},
       5,
       1,
       1,
       2,
       3500,
       {2000},
       u"{{Phrase20}}",
       {0, 0, 0}},
      {"wrong three times below zero",
       {{0, 0}, {0, 10}, {2, 20}},
       -15,
       0,
       3,
       2,
       3020,
       {},
       u"{{Phrase20}}",
       {1, 1, 1}},
  };
  // now is the fixture's hand-set clock. start is fixed once, so every case's times are offsets
  // from the same point.
  const int32_t start = now;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets buttons, score and paper between cases, because all cases run inside one test.
    SetUp();
    FragePunkte = 10;
    for (const Answer& a : c.answers) {
      // Moving now before each call places the answer in time, and the face timer and the queued
      // question's due time follow from it.
      now = start + a.at;
      PunkteStandAendern(a.ok, 2000);
    }
    EXPECT_EQ(PunkteAddier, c.addier);
    EXPECT_EQ(SpielerRichtig, c.richtig);
    EXPECT_EQ(SpielerFalsch, c.falsch);
    EXPECT_EQ(SmilyState, c.smily);
    EXPECT_EQ(SmilyTimer, start + c.smily_until);
    std::vector<int32_t> next;
    for (const QueuedEntry& e : QueuedEntries()) {
      // Scoring queues messages only, never a tone.
      EXPECT_EQ(e.ton, 0);
      if (e.message == 3) next.push_back(e.zeit - start);
    }
    EXPECT_EQ(next, c.next_question_at);
    EXPECT_EQ(PapierText, c.paper);
    EXPECT_EQ(ControlsActive(), c.controls);
    EXPECT_EQ(Punkte, 0) << "the score row counts credits in, not the scoring";
  }
}

// The delay argument goes through unchanged. One right answer queues exactly one entry, due now +
// delay, with message 3 and no tone, volume or length.
TEST_F(ScoringTest, NextQuestionDelayIsTheCallersPerTheme) {
  for (int32_t delay : {2000, 3000, 5 * 500 + 1000}) {
    SCOPED_TRACE(delay);
    SoundTyp::SoundListe.clear();
    FragePunkte = 10;
    PunkteStandAendern(1, delay);
    ASSERT_EQ(QueuedEntries().size(), 1u);
    EXPECT_EQ(QueuedEntries()[0], (QueuedEntry{now + delay, 0, 0, 0, 3}));
  }
}

// A wrong answer in dictation follows a question that was named, not played: its verdict sends the
// student back to the notes entered, in the language of the interface.
TEST_F(ScoringTest, TheWrongVerdictFitsListeningAndDictation) {
  const struct {
    const char* what;
    int vorspielen;
    const char16_t* language_file;
    const char* paper;
  } cases[] = {
      {"listening, English", 1, u"English.ini", "Wrong. Listen again carefully!"},
      {"dictation, English", 0, u"English.ini", "Wrong. Check your notes and try again!"},
      {"dictation, German", 0, u"deutsch.ini",
       "Leider falsch. Prüfe deine Töne und versuche es noch einmal!"},
      {"dictation, Czech", 0, u"Czech.Ini", "Bohužel chybně. Zkontroluj své tóny a zkus to znovu!"},
      {"listening, Czech", 1, u"Czech.Ini", "Bohužel chybně. Poslouchej ještě jednou pozorně!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Loads the language from the data path and makes it both Language[0] and the active language,
    // so the verdict is looked up in that file.
    SetActiveLanguage(Language[0] = LoadLanguageFile(DatenPfad + c.language_file));
    // With localization on, PapierText holds the language's sentence rather than the {{Phrase20}}
    // key seen in the first test.
    SetLocalizationMode(true);
    // 1 is a question that was played (listening) and 0 is one that was only named (dictation).
    // The verdict text differs by it.
    FrageVorspielen = c.vorspielen;
    FragePunkte = 10;
    PunkteStandAendern(0, 2000);
    EXPECT_EQ(PapierText, FromUtf8(c.paper));
    EXPECT_EQ(SmilyState, 2);
  }
}

// --- Listening aids -------------------------------------------------------------------------------

// (ms after now, relative pitch, volume) of a queued note.
struct Played {
  int32_t at;
  int pitch, volume;
  bool operator==(const Played&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Played& p) {
  return o << "{" << p.at << " ms, " << p.pitch << ", vol " << p.volume << "}";
}

// Fixture for the listening aids. It sets C major on key 0 in both scale rows and 500 ms between
// the two repeated tones, and each case overrides these.
class AidTest : public ExerciseTest {
 protected:
  void SetUp() override {
    ExerciseTest::SetUp();
    Scala3 = u"0|2|4|5|7|9|11";
    StartTon = 0;
    ScalaTonErlaubt = {};
    Rows({0, 2, 4, 5, 7, 9, 11}, {0, 2, 4, 5, 7, 9, 11});
    ZeitDistanz = 500;
  }
  // Marks the given pitch classes, 0 to 11, as allowed in rows 2 and 3 of ScalaTonErlaubt,
  // clearing every other row first.
  static void Rows(const std::vector<int>& row2, const std::vector<int>& row3) {
    ScalaTonErlaubt = {};
    for (int p : row2) ScalaTonErlaubt[2][static_cast<std::size_t>(p)] = 1;
    for (int p : row3) ScalaTonErlaubt[3][static_cast<std::size_t>(p)] = 1;
  }
  // Notes queued by the aids, as offsets from now and pitches relative to tone 36. Entries with
  // tone 0 are messages and are left out.
  std::vector<Played> Notes() const {
    std::vector<Played> v;
    for (const QueuedEntry& e : QueuedEntries())
      if (e.ton > 0) v.push_back({e.zeit - now, e.ton - 36, e.volume});
    return v;
  }
};

// In the first case, the walk from 12 to 19 plays 12, 14, 16, 17 and 19 every 250 ms at volume 60.
// Then, 500 ms after its last note, the first tone plays again at volume 80, and the second
// follows ZeitDistanz later: 1000 + 500 = 1500, then 2000. With ZeitDistanz 0, both repeated tones
// share one time, as at 1750 in the pentatonic cases.
TEST_F(AidTest, ScaleWalkFillsTheIntervalAndPlaysItAgain) {
  struct Case {
    const char* what;
    std::vector<int> row2, row3;
    const char16_t* scala3;
    int start_ton, a, b, zeit_distanz;
    std::vector<Played> notes;
  };
  const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
  // When no step fits the scale, as with only pitch class 0 allowed, the first tone fills the walk
  // eight times from 0 to 1750 ms, and the second tone follows at 2000.
  const Case cases[] = {
      {"rising fifth in C major",
       major,
       major,
       u"0|2|4|5|7|9|11",
       0,
       12,
       19,
       500,
       {{0, 12, 60},
        {250, 14, 60},
        {500, 16, 60},
        {750, 17, 60},
        {1000, 19, 60},
        {1500, 12, 80},
        {2000, 19, 80}}},
      {"falling third A to F in C major: down through the scale, no G sharp",
       major,
       major,
       u"0|2|4|5|7|9|11",
       0,
       21,
       17,
       500,
       {{0, 21, 60}, {250, 19, 60}, {500, 17, 60}, {1000, 21, 80}, {1500, 17, 80}}},
      {"falling octave in A minor pentatonic: steps of three from row 3 downwards too",
       {0, 3, 5, 7, 10},
       {0, 3, 5, 7, 10},
       u"0|3|5|7|10",
       9,
       21,
       9,
       0,
       {{0, 21, 60},
        {250, 19, 60},
        {500, 16, 60},
        {750, 14, 60},
        {1000, 12, 60},
        {1250, 9, 60},
        {1750, 21, 80},
        {1750, 9, 80}}},
      {"falling fifth: down through the scale from the first tone",
       major,
       major,
       u"0|2|4|5|7|9|11",
       0,
       19,
       12,
       500,
       {{0, 19, 60},
        {250, 17, 60},
        {500, 16, 60},
        {750, 14, 60},
        {1000, 12, 60},
        {1500, 19, 80},
        {2000, 12, 80}}},
      {"chromatic following notes walk in major steps",
       {0},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       u"0|1|2|3|4|5|6|7|8|9|10|11",
       0,
       12,
       17,
       0,
       {{0, 12, 60}, {250, 14, 60}, {500, 16, 60}, {750, 17, 60}, {1250, 12, 80}, {1250, 17, 80}}},
      {"chromatic following notes fall through the major scale laid up from the second tone",
       {0},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       u"0|1|2|3|4|5|6|7|8|9|10|11",
       0,
       17,
       12,
       0,
       {{0, 17, 60}, {250, 16, 60}, {500, 14, 60}, {750, 12, 60}, {1250, 17, 80}, {1250, 12, 80}}},
      {"no usable step: the first tone eight times",
       {0},
       {0},
       u"0",
       0,
       12,
       19,
       500,
       {{0, 12, 60},
        {250, 12, 60},
        {500, 12, 60},
        {750, 12, 60},
        {1000, 12, 60},
        {1250, 12, 60},
        {1500, 12, 60},
        {1750, 12, 60},
        {2000, 19, 60},
        {2500, 12, 80},
        {3000, 19, 80}}},
      {"unison",
       major,
       major,
       u"0|2|4|5|7|9|11",
       0,
       14,
       14,
       0,
       {{0, 14, 60}, {250, 14, 60}, {750, 14, 80}, {750, 14, 80}}},
      {"a step of three from row 3 (A minor pentatonic on key 9)",
       {0, 3, 5, 7, 10},
       {0, 3, 5, 7, 10},
       u"0|3|5|7|10",
       9,
       9,
       21,
       0,
       {{0, 9, 60},
        {250, 12, 60},
        {500, 14, 60},
        {750, 16, 60},
        {1000, 19, 60},
        {1250, 21, 60},
        {1750, 9, 80},
        {1750, 21, 80}}},
      {"below the key note the place still wraps into the scale",
       major,
       major,
       u"0|2|4|5|7|9|11",
       5,
       2,
       7,
       0,
       {{0, 2, 60}, {250, 4, 60}, {500, 5, 60}, {750, 7, 60}, {1250, 2, 80}, {1250, 7, 80}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundTyp::SoundListe.clear();
    Rows(c.row2, c.row3);
    Scala3 = c.scala3;
    StartTon = c.start_ton;
    ZeitDistanz = c.zeit_distanz;
    // The first and second tone of the interval. Their order sets the walk's direction, as the
    // falling cases show.
    ScalenHilfe(c.a, c.b);
    EXPECT_EQ(Notes(), c.notes);
    for (const QueuedEntry& e : QueuedEntries()) {
      // Every aid note lasts 800 ms and carries no message.
      EXPECT_EQ(e.lang, 800);
      EXPECT_EQ(e.message, 0);
    }
  }
}

// Each pair plays its lower tone, then its upper tone 500 ms later. Pairs start 1500 ms apart from
// the given start of 100: at 100, 1600 and 3100. Only the very first tone is at volume 50.
TEST_F(AidTest, ChordPairsThenTheWholeChordThenTheControls) {
  struct Case {
    const char* what;
    int t4;
    std::vector<Played> pairs;
    int32_t chord_bass_at;
  };
  const Case cases[] = {
      {"three pairs while t4 is above 0",
       24,
       {{100, 12, 50}, {600, 16, 80}, {1600, 16, 80}, {2100, 19, 80}, {3100, 19, 80}, {3600, 24, 80}},
       4500},
      {"two pairs without a fourth tone",
       0,
       {{100, 12, 50}, {600, 16, 80}, {1600, 16, 80}, {2100, 19, 80}},
       3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SoundTyp::SoundListe.clear();
    ErsterTon = 12;
    ZweiterTon = 16;
    DritterTon = 19;
    VierterTon = 24;
    SpielRichtung = 0;
    // A t4 of 0 drops the third pair. The whole chord still ends on 24, matching the VierterTon
    // set above.
    SpieleAkkordHilfe(12, 16, 19, c.t4, 100);
    const std::vector<Played> notes = Notes();
    ASSERT_GT(notes.size(), c.pairs.size());
    EXPECT_EQ(std::vector<Played>(notes.begin(), notes.begin() + static_cast<long>(c.pairs.size())), c.pairs);
    // The whole chord: its bass an octave under the root, then the question's four tones upwards.
    EXPECT_EQ(notes[c.pairs.size()], (Played{c.chord_bass_at, 0, 80}));
    EXPECT_EQ(notes.back(), (Played{c.chord_bass_at + 750, 24, 80}));
    const QueuedEntry last = QueuedEntries().back();
    // The last entry is message 5, with no tone, due 6000 ms from now whatever t4 is.
    EXPECT_EQ(last, (QueuedEntry{now + 6000, 0, 0, 0, 5}));
  }
}

}  // namespace
