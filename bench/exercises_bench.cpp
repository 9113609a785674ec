// One new question from queue message 3, as the tick runs it: a lesson of the standard set per theme,
// and the student's own lessons at their slowest, which must still end within a tick (50 ms): a
// melody of 18 notes that may only repeat, and lessons that allow no question at all.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_home.h"
#include "core/ini.h"
#include "core/paths.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "platform/daten.h"
#include "sound/sound.h"
#include "views/buttons.h"

namespace {

constexpr const char* kLessons =
    "[Intervall 1]\r\nTaster=|2|3|5|6|8|9|10|11|12|14|15|17|\r\nScala1=0|2|4|5|7|9|11\r\n"
    "Scala2=0|2|4|5|7|9|11\r\nScala3=0|2|4|5|7|9|11\r\nRichtung=4\r\n"
    "[Akkord 1]\r\nTaster=1|2|3|4|5|6|7|8|9|10|11|12|13|\r\nScala1=0|5|7\r\nScala2=0|2|4|5|7|9|11\r\n"
    "Scala3=0|2|4|5|7|9|11\r\nRichtung=4\r\n"
    "[Melodie 1]\r\nTaster=|1|2|3|5|6|8|\r\nScala1=0\r\nScala2=0|2|4|5|7|9|11\r\nScala3=0|2|4|5|7|9|11\r\n"
    "Anzahl=7\r\nShuffle=1\r\n"
    "[Melodie 2]\r\nTaster=|1|\r\nScala1=0\r\nScala2=0\r\nScala3=0\r\nAnzahl=18\r\n"
    "[Intervall 2]\r\nTaster=|2|\r\nScala1=0\r\nScala2=0\r\nScala3=5\r\n"
    "[Melodie 3]\r\nTaster=|3|\r\nScala1=0\r\nScala2=0\r\nScala3=5\r\nAnzahl=18\r\n";

void Prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  UseTemporaryUserFolder();
  std::filesystem::create_directories(ToUtf8(AppPfad));
  std::ofstream(ToUtf8(AppPfad) + "Lektionen.ini", std::ios::binary) << kLessons;
  ErstelleAntwortButtons();
  SeedRandom(1);
}

struct Lesson {
  const char* name;
  int mode, number;
};
constexpr Lesson kCases[] = {{"intervals, 12 allowed, random method", 1, 1},
                             {"chords, all 13, random method", 2, 1},
                             {"melody of 7 with swing", 3, 1},
                             {"melody of 18 that may only repeat", 3, 2},
                             {"interval lesson without a question", 1, 2},
                             {"melody of 18 at a dead end", 3, 3}};

void BM_NewQuestion(benchmark::State& state) {
  Prepare();
  const Lesson& lesson = kCases[state.range(0)];
  if (lesson.mode == 1) ErstelleIntervallButtons();
  if (lesson.mode == 2) ErstelleAkkordButtons();
  if (lesson.mode == 3) ErstelleMelodieButtons();
  if (lesson.mode == 1) LadeInterVallLektion(lesson.number);
  if (lesson.mode == 3) LadeMelodieLektion(lesson.number);
  for (auto _ : state) {
    AskNewQuestion(0);
    SoundTyp::SoundListe.clear();
  }
  state.SetLabel(lesson.name);
}
BENCHMARK(BM_NewQuestion)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
