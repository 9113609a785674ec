// Questions of the three themes: what the choosers build from a lesson's rules, handed in with the
// chooser's memory and a seeded generator, and the sound-queue entries a question produces, on a
// clock the test sets.
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <vector>

#include "core/language.h"
#include "exercises/asked.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/questions_choice.h"
#include "exercises_fixture.h"
#include "key_table.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/paper.h"

namespace {

// One sound-queue entry as plain fields. The defaulted equality lets whole queues be compared as
// vectors.
struct Entry {
  int32_t zeit, ton, volume, lang, message;
  bool operator==(const Entry&) const = default;
};
// Lets googletest print entries readably when two queues differ.
std::ostream& operator<<(std::ostream& o, const Entry& e) {
  return o << "{" << e.zeit << ", " << e.ton << ", vol " << e.volume << ", " << e.lang << " ms, msg "
           << e.message << "}";
}

// Copies the sound queue in its order, so tests compare both the entries and the order they were
// queued in.
std::vector<Entry> Queue() {
  std::vector<Entry> v;
  for (const SoundTyp& s : SoundTyp::SoundListe) v.push_back({s.Zeit, s.Ton, s.Volume, s.Lang, s.Message});
  return v;
}

// Folds any pitch, negative too, into 0 to 11 before looking it up; for example -3 gives ((-3 %
// 12) + 12) % 12 = 9. The row must be one ScalaTonErlaubt has.
bool RowHas(int row, int pitch_class) {
  return ScalaTonErlaubt[static_cast<std::size_t>(row)]
                        [static_cast<std::size_t>(((pitch_class % 12) + 12) % 12)];
}

// Reads a file from the source tree's data folder byte for byte. A missing file gives an empty
// string, which the callers assert against.
std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(KELVO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Section names of a lesson file's text, such as "Intervall 3".
std::vector<std::pair<std::string, int>> Lessons(const std::string& text) {
  // Only lines starting with '[' are read. The name between '[' and ']' is split at its first
  // blank, and the rest is read as a number: "[Intervall 3]" gives ("Intervall", 3). A name
  // without a blank is skipped.
  std::vector<std::pair<std::string, int>> v;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '[') continue;
    std::string name = line.substr(1, line.find(']') - 1);
    std::size_t blank = name.find(' ');
    if (blank == std::string::npos) continue;
    v.emplace_back(name.substr(0, blank), std::atoi(name.c_str() + blank + 1));
  }
  return v;
}

// Rules with the allowed numbers, the first notes' row 2 and the further notes' row 3.
QuestionRules Rules(std::initializer_list<int> allowed, std::initializer_list<int> first,
                    std::initializer_list<int> further, int key = 0, int method = 0, int notes = 0) {
  // Only the flags, rows 2 and 3 and the values passed in are set; chord 0 gets tones 4 and 7
  // above its root, and no other chord has tones unless WithAllChords fills them.
  QuestionRules rules;
  for (int k : allowed) rules.allowed[static_cast<std::size_t>(k)] = 1;
  for (int c : first) rules.rows[2][static_cast<std::size_t>(c)] = 1;
  for (int c : further) rules.rows[3][static_cast<std::size_t>(c)] = 1;
  rules.key = key;
  rules.method = method;
  rules.notes = notes;
  rules.chord_tones[0] = {4, 7};
  return rules;
}
constexpr std::initializer_list<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::initializer_list<int> kChromatic = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

// The rules with every chord's tones as the lists file gives them.
QuestionRules WithAllChords(QuestionRules rules) {
  // Thirteen chords, numbered 0 to 12, each as its tones' semitones above the root.
  rules.chord_tones = {{{4, 7},
                        {4, 7, 9},
                        {4, 7, 10},
                        {4, 7, 11},
                        {2, 4, 7},
                        {3, 7},
                        {3, 7, 9},
                        {3, 7, 10},
                        {3, 6},
                        {3, 6, 9},
                        {4, 8},
                        {5, 7},
                        {4, 6, 10}}};
  return rules;
}

// Any theme other than 1 or 2 goes to the melody chooser.
std::optional<Question> Choose(int theme, const QuestionRules& rules, const LastQuestion& last,
                               std::mt19937& random) {
  if (theme == 1) return WaehleIntervall(rules, last, random);
  if (theme == 2) return WaehleAkkord(rules, last, random);
  return WaehleMelodie(rules, last, random);
}

// Adds a loader that starts the theme before loading, as the program does.
class QuestionTest : public ExerciseTest {
 protected:
  void Load(int mode, int n) {
    StartTheme(mode);
    if (mode == 1) LadeInterVallLektion(n);
    if (mode == 2) LadeAkkordLektion(n);
    if (mode == 3) LadeMelodieLektion(n);
  }
};

// Every lesson of the three standard sets, thousands of seeded questions each way the lesson can be
// played: each question lies in the lesson's allowed set, its scales and the playable range.
TEST_F(QuestionTest, StandardLessonsOnlyAskWhatTheyAllow) {
  // The three lesson sets are written in turn to the path the loaders read. Each lesson is then
  // loaded several times per method, so the key note is drawn anew, and it is asked 25 questions
  // per load with one chooser memory per theme.
  int lessons = 0;
  long questions = 0;
  std::set<std::pair<int, int>> directions_by_method;  // (method, direction) for intervals and chords
  std::mt19937 random(12345);
  LastQuestion last[4];
  for (const char* set : {"Lektionen.ini.de", "Lektionen.ini.en", "LektionenVoll.ini.de"}) {
    const std::string text = SourceFile(set);
    ASSERT_FALSE(text.empty()) << set;
    home_->Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", text);
    // The list is emptied before the new set's lessons are loaded, so they are read from the file
    // just written.
    IniClass::Liste.clear();
    for (const auto& [theme, n] : Lessons(text)) {
      SCOPED_TRACE(std::string(set) + " " + theme + " " + std::to_string(n));
      const int mode = theme == "Intervall" ? 1 : theme == "Akkord" ? 2 : 3;
      ++lessons;
      // Intervals and chords are tried with each method 0 to 4 over the lesson's own. Melodies are
      // tried once, with their own rules.
      for (int method = 0; method < (mode == 3 ? 1 : 5); ++method) {
        for (int load = 0; load < 4; ++load) {
          Load(mode, n);
          QuestionRules rules = CurrentRules();
          if (mode != 3) rules.method = method;
          const int key = rules.key;
          // The key note must be one of row 1's pitch classes.
          ASSERT_TRUE(RowHas(1, key));
          for (int q = 0; q < 25; ++q, ++questions) {
            const std::optional<Question> chosen = Choose(mode, rules, last[mode], random);
            ASSERT_TRUE(chosen.has_value());
            const Question& question = *chosen;
            // Each question's memory is handed to the next, as the program does between questions.
            last[mode] = question.remembered;
            if (mode == 1) {
              // Intervals: the distance between the notes equals the interval drawn. The first
              // note lies in row 2 and the second in row 3, both relative to the key, and the
              // second note stays from 9 to 36. No time gap counts as together (direction 2);
              // otherwise a falling interval goes with direction 1.
              const int up = question.zweite - question.erste;
              ASSERT_TRUE(IntervallErlaubt[static_cast<std::size_t>(question.zufall)]);
              ASSERT_EQ(std::abs(up), question.zufall);
              ASSERT_TRUE(RowHas(2, question.erste - key));
              ASSERT_TRUE(RowHas(3, question.zweite - key));
              ASSERT_GE(question.zweite, 9);
              ASSERT_LE(question.zweite, 36);
              const int direction = question.zeit_distanz == 0 ? 2 : question.richtung;
              if (question.zufall != 0) ASSERT_EQ(up < 0, direction == 1);
              directions_by_method.insert({method, direction});
            } else if (mode == 2) {
              ASSERT_TRUE(IntervallErlaubt[static_cast<std::size_t>(question.zufall)]);
              ASSERT_TRUE(RowHas(2, question.erste - key));
              // Chords: the root lies from 12 to 24, and each further tone lies above it by at
              // most an octave, in row 3 or exactly the octave on top.
              ASSERT_GE(question.erste, 12);
              ASSERT_LE(question.erste, 24);
              for (int tone : {question.zweite, question.dritte, question.vierte}) {
                ASSERT_GT(tone, question.erste);
                ASSERT_LE(tone, question.erste + 12);
                ASSERT_TRUE(RowHas(3, tone - key) || tone == question.erste + 12);
              }
              directions_by_method.insert({method, question.richtung});
            } else {
              // Melodies: the length is the loaded count of at least 3, every note lies from 9 to
              // 35, and each step is at most an octave and allowed.
              ASSERT_GE(AnzahlNoten, 3);
              ASSERT_EQ(question.melodie.size(), static_cast<std::size_t>(AnzahlNoten));
              ASSERT_TRUE(RowHas(2, question.melodie[0] - key));
              for (int i = 0; i < AnzahlNoten; ++i) {
                const int note = question.melodie[static_cast<std::size_t>(i)];
                ASSERT_GE(note, 9);
                ASSERT_LE(note, 35);
                if (i == 0) continue;
                ASSERT_TRUE(RowHas(3, note - key));
                const int step = std::abs(note - question.melodie[static_cast<std::size_t>(i - 1)]);
                ASSERT_LE(step, 12);
                ASSERT_TRUE(IntervallErlaubt[static_cast<std::size_t>(step)]);
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(lessons, 100);
  EXPECT_GT(questions, 20000);
  // The methods' directions: 0 upwards, 1 downwards, 2 together, 3 up or down, 4 all three. Each
  // pair must occur at least once.
  const std::set<std::pair<int, int>> all_methods{{0, 0}, {1, 1}, {2, 2}, {3, 0},
                                                  {3, 1}, {4, 0}, {4, 1}, {4, 2}};
  for (const auto& expected : all_methods)
    EXPECT_TRUE(directions_by_method.count(expected)) << expected.first << "/" << expected.second;
  EXPECT_FALSE(directions_by_method.count({3, 2})) << "up-and-downwards never plays together";
  EXPECT_FALSE(directions_by_method.count({0, 1}));
}

// The harmonic-minor chord lesson in each of the twelve keys asks exactly the chords tonal finds in
// the key among the chord types the lesson allows (its triads and its diminished seventh), the
// augmented triad and the diminished seventh on any of their tones since they are the same chord on
// each, and no other: not F-Ab-B in C minor, whose fifth the key writes as B, not Cb.
TEST_F(QuestionTest, TheHarmonicMinorChordLessonAsksOnlyChordsOfTheKey) {
  // The keys' harmonic-minor chords come from the test fixture, one list per pitch class.
  const KeyTable table = ReadKeyTable();
  ASSERT_EQ(table.harmonic_minor_chords.size(), 12u) << "tests/fixtures/keys.txt";
  SpeakEnglish();
  const std::string text = SourceFile("LektionenVoll.ini.de");
  home_->Write(".local/share/Veltrasson/Kelvo/Lektionen.ini", text);
  IniClass::Liste.clear();
  int lesson = 0;
  for (const auto& [theme, n] : Lessons(text)) {
    if (theme != "Akkord") continue;
    Load(2, n);
    // Pitch classes 0, 2, 3, 5, 7, 8 and 11. The lesson whose rows 2 and 3 both equal this array
    // is used; if several do, the last one found.
    const std::array<int, 12> harmonic{1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 0, 1};
    if (ScalaTonErlaubt[3] == harmonic && ScalaTonErlaubt[2] == harmonic) lesson = n;
  }
  ASSERT_NE(lesson, 0) << "no chord lesson on harmonic minor";
  Load(2, lesson);
  // The chord number's label is the text of button chord + 1; an id without a button gives an
  // empty label.
  auto label = [](int chord) {
    const ButtonTyp* b = ButtonTyp::FindeId(chord + 1);
    return b ? ToUtf8(b->Text) : std::string();
  };
  std::mt19937 random(7);
  LastQuestion last;
  for (int key = 0; key < 12; ++key) {
    QuestionRules rules = CurrentRules();
    rules.key = key;
    std::set<std::pair<std::string, int>> expected, asked;
    // For each chord of the key that the lesson allows under the same label, its root is expected.
    // Aug and Dim7 roots are also expected on each of their tones, as (root + tone) mod 12.
    for (const KeyChord& c : table.harmonic_minor_chords.at(key)) {
      for (int chord = 0; chord <= 12; ++chord) {
        if (label(chord) != c.label || rules.allowed[static_cast<std::size_t>(chord)] != 1) continue;
        expected.insert({c.label, c.root});
        const std::vector<int>& tones = rules.chord_tones[static_cast<std::size_t>(chord)];
        if (c.label == "Aug" || c.label == "Dim7")
          for (int t : tones) expected.insert({c.label, (c.root + t) % 12});
      }
    }
    // 3000 questions per key, so that every expected label and root pair turns up.
    for (int q = 0; q < 3000; ++q) {
      const std::optional<Question> chosen = WaehleAkkord(rules, last, random);
      ASSERT_TRUE(chosen.has_value());
      last = chosen->remembered;
      // Collects each asked question as label and root pitch class.
      asked.insert({label(chosen->zufall), chosen->erste % 12});
    }
    // Both sets are printed as text so a failure shows which pairs are missing or extra.
    auto list = [](const std::set<std::pair<std::string, int>>& v) {
      std::string t;
      for (const auto& [l, r] : v) t += " " + l + "/" + std::to_string(r);
      return t;
    };
    EXPECT_EQ(list(asked), list(expected)) << "harmonic minor on pitch class " << key;
  }
}

// A first note is drawn again when it repeats the previous question's (up to ten times, so in two
// thousand questions from seven first notes none repeats); with four or more allowed, so is an
// interval or a chord.
TEST(QuestionChoice, AvoidsTheLastFirstNoteAndWithFourOrMoreTheLastInterval) {
  // Each case gives the rules straight to a chooser and says what 2000 questions must show.
  struct Case {
    const char* what;
    int theme;
    QuestionRules rules;
    bool number_differs;      // the interval differs from the previous one
    std::set<int> numbers;    // every interval or chord asked
    std::size_t first_notes;  // distinct first notes asked
  };
  const Case cases[] = {
      {"one interval allowed: it repeats every time, the first note never",
       1,
       Rules({7}, kMajor, kChromatic),
       false,
       {7},
       7},
      {"five intervals from one first note: the interval never repeats",
       1,
       Rules({1, 2, 3, 4, 5}, {0}, kChromatic),
       true,
       {1, 2, 3, 4, 5},
       1},
      {"one chord on the roots of C major", 2, Rules({0}, kMajor, kChromatic), false, {0}, 7},
      {"five chord types on the roots of C major: the chord type never repeats",
       2,
       WithAllChords(Rules({0, 5, 8, 10, 11}, kMajor, kChromatic)),
       true,
       {0, 5, 8, 10, 11},
       7},
      {"melodies of unisons from the notes of C major",
       3,
       Rules({0}, kMajor, kChromatic, 0, 0, 3),
       false,
       {0},
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from its own seed and an empty memory, so its result does not depend on the
    // cases before.
    std::mt19937 random(12345);
    LastQuestion last;
    std::optional<Question> previous;
    std::set<int> firsts, numbers;
    for (int q = 0; q < 2000; ++q) {
      const std::optional<Question> question = Choose(c.theme, c.rules, last, random);
      ASSERT_TRUE(question.has_value());
      if (previous) {
        // The first-note check is made only when more than one first note is possible; with one,
        // it must repeat.
        if (c.first_notes > 1) ASSERT_NE(question->erste, previous->erste) << "question " << q;
        if (c.number_differs) ASSERT_NE(question->zufall, previous->zufall) << "question " << q;
      }
      firsts.insert(question->erste);
      if (c.theme != 3) numbers.insert(question->zufall);
      // The chooser's memory is taken from the question just asked.
      last = question->remembered;
      previous = question;
    }
    EXPECT_EQ(firsts.size(), c.first_notes);
    if (c.theme != 3) EXPECT_EQ(numbers, c.numbers);
  }
}

// Only the octave is allowed and row 2 holds one pitch class. With key 11 and first note 11,
// upwards gives 22 and 34. With key 0 downwards gives 24 and 12, and upwards gives 12 and 24.
TEST(QuestionChoice, IntervalFoldKeepsTheSecondNoteBetweenNineAndThirtySix) {
  struct Case {
    const char* what;
    int key, first;  // the key note and row 2's one pitch class
    int method;
    int erster, zweiter;
  };
  const Case cases[] = {
      {"key 11, first note 11, octave up: folded down", 11, 11, 0, 22, 34},
      {"key 0, first note 0, octave down: folded up", 0, 0, 1, 24, 12},
      {"key 0, first note 0, octave up: stays", 0, 0, 0, 12, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::mt19937 random(12345);
    const std::optional<Question> q =
        WaehleIntervall(Rules({12}, {c.first}, kChromatic, c.key, c.method), LastQuestion{}, random);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->erste, c.erster);
    EXPECT_EQ(q->zweite, c.zweiter);
  }
}

// The program keeps each chooser's memory from question to question: the questions it asks one after
// the other avoid the previous first note and, with four or more allowed, the previous interval or
// chord type.
TEST_F(QuestionTest, QuestionsAskedInTurnAvoidTheLastOne) {
  // The questions go through AskNewQuestion, so the memory kept between them is the program's own,
  // not one handed in.
  struct Case {
    const char* what;
    int mode;
    const char* lesson;
    bool first_differs, interval_differs;
  };
  const Case cases[] = {
      {"a fifth on the notes of C major", 1,
       "[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n",
       true, false},
      {"five intervals from C", 1,
       "[Intervall 1]\nTaster=|2|3|5|6|8|\nScala1=0\nScala2=0\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n", false,
       true},
      {"one chord on the roots of C major", 2,
       "[Akkord 1]\nTaster=1|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n", true,
       false},
      {"four chord types on C", 2,
       "[Akkord 1]\nTaster=|1|6|9|11|\nScala1=0\nScala2=0\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n", false, true},
      {"melodies of unisons from the notes of C major", 3,
       "[Melodie "
       "1]\nTaster=|1|\nScala1=0\nScala2=0|2|4|5|7|9|11\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\nAnzahl=3\n",
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(c.lesson);
    Load(c.mode, 1);
    SpielMode = c.mode;
    // The starting value -1 lets the first question pass either check.
    int last_first = -1, last_number = -1;
    for (int q = 0; q < 300; ++q) {
      AskNewQuestion(0);
      // The interval, or the chord number of a chord question.
      const int number = c.mode == 2 ? ZufallWahl : InterVall;
      if (c.first_differs) ASSERT_NE(ErsterTon, last_first) << "question " << q;
      if (c.interval_differs) ASSERT_NE(number, last_number) << "question " << q;
      last_first = ErsterTon;
      last_number = number;
    }
  }
}

// Each case's queue after one question at a fixed clock. Message 5 comes 500 ms after the
// question, or 1500 ms for melodies. Chord tones fall 250 ms apart, from 100 to 850 upwards and
// the reverse downwards. In melodies, notes are 500 ms apart from 600, and swing moves the second
// and fourth to 1265 and 2265.
TEST_F(QuestionTest, QueueEntriesOfAQuestion) {
  struct Case {
    const char* what;
    int mode;
    const char* lesson;  // its section is number 1
    int method;          // -1: as the lesson says
    int neu, delay;
    std::vector<Entry> entries;  // due times relative to now
  };
  // Key F (5), root C (7 above F): the C major chord at relative pitch 24 over a bass at 12.
  const char* c_major = "[Akkord 1]\nTaster=1|\nScala1=5\nScala2=7\nScala3=7|11|2\n";
  const char* fifth_up = "[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0\nScala3=7\n";
  // At Schnell=1 the steps halve: notes at 350 and 850, 187 ms long, with the swung one at 682.
  const char* four_notes = "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=4\n";
  const char* five_swing = "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=5\nShuffle=1\n";
  const char* five_fast_swing =
      "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=3\nSchnell=1\nShuffle=1\n";
  const Case cases[] = {
      {"chord upwards from Next",
       2,
       c_major,
       0,
       1,
       100,
       {{500, 0, 0, 0, 5},
        {100, 48, 80, 1000, 0},
        {100, 60, 50, 250, 0},
        {350, 64, 80, 250, 0},
        {600, 67, 80, 250, 0},
        {850, 72, 80, 250, 0}}},
      {"chord downwards: the top tone with the bass, the root last",
       2,
       c_major,
       1,
       1,
       100,
       {{500, 0, 0, 0, 5},
        {100, 48, 80, 1000, 0},
        {850, 60, 50, 250, 0},
        {600, 64, 80, 250, 0},
        {350, 67, 80, 250, 0},
        {100, 72, 80, 250, 0}}},
      {"chord together: five entries at once, tones 1000 ms",
       2,
       c_major,
       2,
       1,
       100,
       {{500, 0, 0, 0, 5},
        {100, 48, 80, 1000, 0},
        {100, 60, 50, 1000, 0},
        {100, 64, 80, 1000, 0},
        {100, 67, 80, 1000, 0},
        {100, 72, 80, 1000, 0}}},
      {"chord repeated: the notes again, no message 5",
       2,
       c_major,
       0,
       0,
       0,
       {{0, 48, 80, 1000, 0},
        {0, 60, 50, 250, 0},
        {250, 64, 80, 250, 0},
        {500, 67, 80, 250, 0},
        {750, 72, 80, 250, 0}}},
      {"interval from message 3",
       1,
       fifth_up,
       0,
       1,
       0,
       {{500, 0, 0, 0, 5}, {0, 48, 80, 500, 0}, {500, 55, 80, 500, 0}}},
      {"interval from Next",
       1,
       fifth_up,
       0,
       1,
       100,
       {{500, 0, 0, 0, 5}, {100, 48, 80, 500, 0}, {600, 55, 80, 500, 0}}},
      {"interval together",
       1,
       "[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0\nScala3=7\n",
       2,
       1,
       100,
       {{500, 0, 0, 0, 5}, {100, 48, 80, 500, 0}, {100, 55, 80, 500, 0}}},
      {"four-note melody",
       3,
       four_notes,
       -1,
       1,
       0,
       {{1500, 0, 0, 0, 5},
        {600, 48, 80, 375, 0},
        {1100, 48, 80, 375, 0},
        {1600, 48, 80, 375, 0},
        {2100, 48, 80, 375, 0}}},
      {"melody with swing",
       3,
       five_swing,
       -1,
       1,
       0,
       {{1500, 0, 0, 0, 5},
        {600, 48, 80, 375, 0},
        {1265, 48, 80, 375, 0},
        {1600, 48, 80, 375, 0},
        {2265, 48, 80, 375, 0},
        {2600, 48, 80, 375, 0}}},
      {"melody fast with swing",
       3,
       five_fast_swing,
       -1,
       1,
       0,
       {{1500, 0, 0, 0, 5}, {350, 48, 80, 187, 0}, {682, 48, 80, 187, 0}, {850, 48, 80, 187, 0}}},
      // Schnell 249 divides the step by 250 and Schnell 999 by 1000: three quarters of 2 ms and of
      // 0 ms. Each note still lasts a tick, so it sounds and its ending is queued (over MIDI a
      // note-off).
      {"melody at Schnell 249: notes 2 ms apart, each a tick long",
       3,
       "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=3\nSchnell=249\n",
       -1,
       1,
       0,
       {{1500, 0, 0, 0, 5}, {102, 48, 80, 50, 0}, {104, 48, 80, 50, 0}, {106, 48, 80, 50, 0}}},
      {"melody at Schnell 999: all at once, each a tick long",
       3,
       "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=3\nSchnell=999\n",
       -1,
       1,
       0,
       {{1500, 0, 0, 0, 5}, {100, 48, 80, 50, 0}, {100, 48, 80, 50, 0}, {100, 48, 80, 50, 0}}},
      {"melody repeated: no message 5",
       3,
       four_notes,
       -1,
       0,
       0,
       {{600, 48, 80, 375, 0}, {1100, 48, 80, 375, 0}, {1600, 48, 80, 375, 0}, {2100, 48, 80, 375, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(c.lesson);
    Load(c.mode, 1);
    // A method of -1 keeps what the lesson loaded; any other value replaces it.
    if (c.method >= 0) LektionMethode = c.method;
    if (c.neu != 1) {  // a repeat needs a question first
      if (c.mode == 2) WaehleEinAkkord(1, 0);
      if (c.mode == 3) WaehleEineMelodie(1);
    }
    SoundTyp::SoundListe.clear();
    // The clock is fixed at 50000 so each case's times are known.
    now = 50000;
    if (c.mode == 1) WaehleEinIntervall(c.neu, c.delay);
    if (c.mode == 2) WaehleEinAkkord(c.neu, c.delay);
    if (c.mode == 3) WaehleEineMelodie(c.neu);
    std::vector<Entry> expected = c.entries;
    // Cases give due times from now, so each is shifted by the fixed clock.
    for (Entry& e : expected) e.zeit += now;
    EXPECT_EQ(Queue(), expected);
    // A new question and a repeat both leave the question worth 10.
    EXPECT_EQ(FragePunkte, 10);
  }
}

// With FrageVorspielen 0, a new interval is named on the paper, and only the control buttons'
// message 5 is queued.
TEST_F(QuestionTest, DictationNamesTheQuestionOnThePaperWithoutPlaying) {
  SpeakEnglish();
  FrageVorspielen = 0;
  struct Case {
    const char* what;
    int method;
    const char16_t* paper;
  };
  const Case cases[] = {
      {"upwards", 0, u"Play a Fifth upwards or write the interval down in notes!"},
      {"downwards", 1, u"Play a Fifth downwards or write the interval down in notes!"},
      {"together counts as upwards", 2, u"Play a Fifth upwards or write the interval down in notes!"},
  };
  WriteLessons("[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0\nScala3=5|7\n");
  StartTheme(1);
  LadeInterVallLektion(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Method 2, together, is named upwards, as the third case expects.
    LektionMethode = c.method;
    SoundTyp::SoundListe.clear();
    WaehleEinIntervall(1, 100);
    EXPECT_EQ(PapierText, c.paper);
    ASSERT_EQ(Queue().size(), 1u) << "only the control buttons' message";
    EXPECT_EQ(Queue()[0].message, 5);
  }
}

// With FrageVorspielen 1, each theme replaces whatever the paper held with its listening question
// and queues its notes.
TEST_F(QuestionTest, ListeningAsksOnThePaperForWhatIsPlayed) {
  SpeakEnglish();
  FrageVorspielen = 1;
  struct Case {
    const char* what;
    int mode;
    const char* lesson;
    const char16_t* paper;
  };
  const Case cases[] = {
      {"interval", 1, "[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0\nScala3=7\n",
       u"Define the interval you hear!"},
      {"chord", 2, "[Akkord 1]\nTaster=1|\nScala1=0\nScala2=0\nScala3=0|4|7\n",
       u"Define the chord you hear!"},
      {"melody", 3, "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=3\n",
       u"Define the melody you hear!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(c.lesson);
    Load(c.mode, 1);
    PapierText = u"before";
    SoundTyp::SoundListe.clear();
    AskNewQuestion(100);
    EXPECT_EQ(PapierText, c.paper);
    EXPECT_GT(Queue().size(), 2u) << "and the question is played";
  }
}

// Steps of 0 and 2 semitones, all pitch classes: every drawn step fits, so a repeat's chance at
// note k is the chance to accept a drawn 0 against the certain 2: 1 / (N + w - k + 3).
TEST(QuestionChoice, RepeatedMelodyNotesGetRarerAfterEachRepeatAndCommonerTowardsTheEnd) {
  // First notes 18 to 21: three steps of 2 from there never leave the range, so both directions fit.
  const QuestionRules rules = Rules({0, 2}, {6, 7, 8, 9}, kChromatic, 0, 0, 5);
  // One seed and one memory carried through 60000 melodies of five notes.
  std::mt19937 random(12345);
  LastQuestion last;
  // count[k][r]: melodies with r repeats before note k; hits[k][r]: of those, note k repeats.
  std::map<std::pair<int, int>, std::pair<int, int>> seen;
  for (int m = 0; m < 60000; ++m) {
    const std::optional<Question> q = WaehleMelodie(rules, last, random);
    ASSERT_TRUE(q.has_value());
    last = q->remembered;
    const std::vector<int>& melodie = q->melodie;
    int repeats = 0;
    for (int k = 1; k < 5; ++k) {
      const bool repeat = melodie[static_cast<std::size_t>(k)] == melodie[static_cast<std::size_t>(k - 1)];
      // The key (k, repeats) counts melodies by note and the repeats made before it; hits counts
      // those where note k repeats too.
      auto& [count, hits] = seen[{k, repeats}];
      ++count;
      if (repeat) ++hits, ++repeats;
    }
  }
  auto rate = [&](int k, int r) {
    const auto& [count, hits] = seen[{k, r}];
    return static_cast<double>(hits) / count;
  };
  // N is 5 and w grows from 1 to 3 to 9 with each repeat. Traced: note 1 with none gives 1/8, and
  // note 4 gives 1/5, 1/7 and 1/13 after 0, 1 and 2 repeats.
  auto expected = [](int k, int w) { return 1.0 / (5 + w - k + 3); };
  EXPECT_NEAR(rate(1, 0), expected(1, 1), 0.01);
  EXPECT_NEAR(rate(4, 0), expected(4, 1), 0.01);
  // Fewer melodies reach two repeats, so the tolerances widen.
  EXPECT_NEAR(rate(4, 1), expected(4, 3), 0.015);
  EXPECT_NEAR(rate(4, 2), expected(4, 9), 0.03);
  // The last note repeats more often than the first, and a repeat lowers the chance of the next.
  EXPECT_GT(rate(4, 0), rate(1, 0));
  EXPECT_LT(rate(4, 1), rate(4, 0));
}

// Even when no question can be drawn, AskNewQuestion queues message 5 first, at +500 or +1500 for
// melodies. The asks flag says whether notes follow it.
TEST_F(QuestionTest, LessonsWithoutAQuestionPresentNothingButBringTheButtonsBack) {
  struct Case {
    const char* what;
    int mode;
    const char* lesson;
    bool asks;  // a question (notes) follows
  };
  const Case cases[] = {
      {"interval: nothing allowed", 1, "[Intervall 1]\nTaster=|4|7|\nScala1=0\nScala2=0\nScala3=0\n", false},
      {"interval: empty first-note row", 1, "[Intervall 1]\nTaster=|1|\nScala1=0\nScala2=\nScala3=0\n",
       false},
      {"interval: no second note in row 3", 1,
       "[Intervall 1]\nTaster=|2|\nScala1=0\nScala2=0\nScala3=5\nRichtung=0\n", false},
      {"interval: only downwards reaches row 3", 1,
       "[Intervall 1]\nTaster=|2|\nScala1=0\nScala2=0\nScala3=11\nRichtung=3\n", true},
      {"interval: missing section", 1, "[Akkord 1]\nTaster=1|\n", false},
      {"chord: no chord fits row 3", 2, "[Akkord 1]\nTaster=1|2|\nScala1=0\nScala2=0\nScala3=0|3|7\n", false},
      {"chord: only a button without a chord", 2,
       "[Akkord 1]\nTaster=15|\nScala1=0\nScala2=0\nScala3=0|4|7\n", false},
      {"chord: Richtung 9 plays upwards", 2,
       "[Akkord 1]\nTaster=1|\nScala1=0\nScala2=0\nScala3=0|4|7\nRichtung=9\n", true},
      {"melody: empty first-note row", 3, "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=\nScala3=0\nAnzahl=3\n",
       false},
      {"melody: missing section", 3, "[Intervall 1]\nTaster=|1|\n", false},
      {"melody: no step allowed", 3, "[Melodie 1]\nTaster=|4|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=7\n",
       true},
      {"melody: dead end after the first note", 3,
       "[Melodie 1]\nTaster=|3|\nScala1=0\nScala2=0\nScala3=5\nAnzahl=6\n", true},
      {"melody: only repeats, first note outside row 3", 3,
       "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=5\nAnzahl=18\n", true},
      {"melody: only repeats", 3, "[Melodie 1]\nTaster=|1|\nScala1=0\nScala2=0\nScala3=0\nAnzahl=40\n", true},
      {"melody: Schnell -1, Anzahl 0", 3,
       "[Melodie 1]\nTaster=|2|3|\nScala1=0\nScala2=0|2|4\nScala3=0|1|2|3|4\nAnzahl=0\nSchnell=-1\n", true},
      {"melody: the top of the range with key 11", 3,
       "[Melodie 1]\nTaster=|17|\nScala1=11\nScala2=11\nScala3=11\nAnzahl=9\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(c.lesson);
    Load(c.mode, 1);
    for (int q = 0; q < 20; ++q) {
      SoundTyp::SoundListe.clear();
      AskNewQuestion(0);
      const std::vector<Entry> entries = Queue();
      ASSERT_FALSE(entries.empty());
      EXPECT_EQ(entries[0].message, 5);
      // Melodies give message 5 later than intervals and chords, as in the queue test.
      EXPECT_EQ(entries[0].zeit, now + (c.mode == 3 ? 1500 : 500));
      EXPECT_EQ(entries.size() > 1, c.asks);
      for (std::size_t i = 1; i < entries.size(); ++i) {
        // Queued pitches are the relative pitch plus 36, as 48 for a bass at 12 shows. Chords may
        // start at relative 0, the other themes at 9, and none goes above relative 36.
        EXPECT_GE(entries[i].ton, 36 + (c.mode == 2 ? 0 : 9));
        EXPECT_LE(entries[i].ton, 36 + 36);
        EXPECT_GT(entries[i].lang, 0);
      }
    }
  }
}

// Chord dictation names the root and chord on the paper, plays nothing, and still marks the root
// on the piano and writes four staff notes.
TEST_F(QuestionTest, ChordDictationNamesTheRootAndTheChordAndPreparesPianoAndStaff) {
  SpeakEnglish();
  FrageVorspielen = 0;
  struct Case {
    const char* what;
    const char* scala2;
    const char* taster;
    const char16_t* paper;
  };
  const Case cases[] = {
      {"C major", "0", "1|", u"Play a C-Maj-chord or write the chord down in notes!"},
      {"E flat minor spelled as a flat", "3", "6|", u"Play a Eb-Min-chord or write the chord down in notes!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(std::string("[Akkord 1]\nTaster=") + c.taster + "\nScala1=0\nScala2=" + c.scala2 +
                 "\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n");
    Load(2, 1);
    SoundTyp::SoundListe.clear();
    WaehleEinAkkord(1, 100);
    EXPECT_EQ(PapierText, c.paper);
    ASSERT_EQ(Queue().size(), 1u) << "dictation plays nothing";
    EXPECT_EQ(KlavierTyp::Marks[0], ErsterTon);
    EXPECT_EQ(KlavierTyp::MaxMarks, 3);
    EXPECT_EQ(Noten::Liste.size(), 4u);
  }
}

// A new question sets the piano marks and the staff; a repeat only plays again.
TEST_F(QuestionTest, NewQuestionsPreparePianoAndStaffAndRepeatsLeaveThemAlone) {
  struct Case {
    const char* what;
    int mode;
    const char* lesson;
    int max_marks;
    int slot1;     // answer slot 1 after the question: the first note for intervals, else free
    int notes;     // staff notes
    int lang;      // their length code
    int wo_check;  // the staff note under check
  };
  const Case cases[] = {
      {"interval: reference and unison answer, two half notes, note 2 checked", 1,
       "[Intervall 1]\nTaster=|10|\nScala1=0\nScala2=0|2\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n", 1, -1, 2, 4,
       1},
      {"chord: reference, three answer slots, four quarter notes", 2,
       "[Akkord 1]\nTaster=1|\nScala1=0\nScala2=0|2\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\n", 3, 0, 4, 2, 0},
      {"melody: reference only, one quarter note per melody note", 3,
       "[Melodie 1]\nTaster=|2|3|\nScala1=0\nScala2=0|2\nScala3=0|1|2|3|4|5|6|7|8|9|10|11\nAnzahl=5\n", 0, 0,
       5, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLessons(c.lesson);
    Load(c.mode, 1);
    // The marks are preset to 30 and three slots, so the test sees which ones the question
    // rewrites.
    KlavierTyp::MaxMarks = 3;
    KlavierTyp::Marks.fill(30);
    AskNewQuestion(100);
    EXPECT_EQ(KlavierTyp::Marks[0], ErsterTon);
    EXPECT_EQ(KlavierTyp::Marks[1], c.slot1 < 0 ? ErsterTon : c.slot1);
    EXPECT_EQ(KlavierTyp::MaxMarks, c.max_marks);
    ASSERT_EQ(Noten::Liste.size(), static_cast<std::size_t>(c.notes));
    for (const Noten& n : Noten::Liste) {
      // Every staff note is placed at the first note's position in the key asked.
      EXPECT_EQ(n.ChromaPos, Noten::ChromaVonMidi(ErsterTon, AskedNow()));
      EXPECT_EQ(n.Lang, c.lang);
    }
    EXPECT_EQ(Noten::WoCheck, c.wo_check);

    // A repeat plays again and leaves the marks and the staff as the student has them.
    KlavierTyp::Marks[1] = ErsterTon + 3;
    Noten::WoCheck = 2;
    SoundTyp::SoundListe.clear();
    if (c.mode == 1) WaehleEinIntervall(0, 0);
    if (c.mode == 2) WaehleEinAkkord(0, 0);
    if (c.mode == 3) WaehleEineMelodie(0);
    EXPECT_EQ(KlavierTyp::Marks[1], ErsterTon + 3);
    EXPECT_EQ(Noten::Liste.size(), static_cast<std::size_t>(c.notes));
    // A chord repeat keeps the WoCheck the student reached, while intervals and melodies go back
    // to their starting value.
    EXPECT_EQ(Noten::WoCheck, c.mode == 2 ? 2 : c.wo_check) << "intervals check note 2, melodies start again";
    // A repeat never queues message 5.
    for (const SoundTyp& e : SoundTyp::SoundListe) EXPECT_NE(e.Message, 5);
  }
}

}  // namespace
