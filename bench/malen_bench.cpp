// One frame of the paint routine of the real program with the playing field's buttons, face, paper
// and score row on screen: recorded alone, and recorded, replayed by OpenGL and read back. Each is
// reported against the 50-ms budget of the 20 Hz tick. Needs an X display (xvfb-run); starts the
// program in a throw-away home.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "frame/tick.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "sound/clock.h"
#include "views/buttons.h"
#include "views/paper_draw.h"
#include "views/state.h"

namespace {

bool StartProgram() {
  static bool started = [] {
    if (!std::getenv("DISPLAY")) return false;
    std::string home = (std::filesystem::temp_directory_path() / "kelvo-malen-XXXXXX").string();
    if (!mkdtemp(home.data())) return false;
    const std::string runtime = home + "/runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    ::setenv("JACK_DEFAULT_SERVER", "kelvo-bench-nobody", 1);
    ProgrammStart();
    MDI::MenuAction(MDI::MENU_INTERVALL);
    // Every element of the playing field that has landed, as during a lesson in practise mode.
    SpielMode = 1;
    EditMethode = 0;
    const char16_t* labels[] = {
        u"Unison", u"Minor second",  u"Major second",  u"Seconds",  u"Minor third", u"Major third",
        u"Thirds", u"Fourth",        u"Tritone",       u"Fifth",    u"Minor sixth", u"Major sixth",
        u"Sixths", u"Minor seventh", u"Major seventh", u"Sevenths", u"Octave"};
    for (ButtonTyp& b : ButtonTyp::Liste) {
      if (b.Id <= 17) b.Text = labels[b.Id - 1];
      b.Aktiv = 1;
    }
    ButtonTyp::FindeId(30)->Text = u"Practise";
    ButtonTyp::FindeId(31)->Text = u"Upwards";
    ButtonsAnordnen(EditMethode);
    PapierText =
        u"Listen to the interval and name it with one of the buttons on the right.|Right answers earn "
        u"credits, wrong ones cost some.";
    SpielerZeit = MillisecondClock() + 600000;
    SpielerRichtig = 12;
    SpielerFalsch = 3;
    Punkte = 120;
    // Let the window show and settle.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
    while (std::chrono::steady_clock::now() < until) {
      Event e = WaitEventFor(20);
      if (e.kind != EventKind::None) HandleEvent(e);
    }
    return true;
  }();
  return started;
}

// A face in the middle of its fade and credits still counting: nothing of the frame stands still.
void KeepEverythingMoving() {
  const int32_t now = MillisecondClock();
  SmilyState = 1;
  SmilyTimer = now + 2875;
  PunkteAddier = 50;
}

// Wall time per frame as a share of the tick's 50 ms, from the loop's own clock.
class TickShare {
 public:
  TickShare() : start_(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& state) const {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    const double per_frame = state.iterations() ? ms / static_cast<double>(state.iterations()) : 0;
    state.counters["ms_per_frame"] = per_frame;
    state.counters["percent_of_50ms_tick"] = per_frame / 50 * 100;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void BM_MalenRecorded(benchmark::State& state) {
  if (!StartProgram()) {
    state.SkipWithError("needs an X display");
    return;
  }
  TickShare share;
  for (auto _ : state) {
    KeepEverythingMoving();
    Malen();
  }
  share.Report(state);
}
BENCHMARK(BM_MalenRecorded)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replayed by OpenGL and read back, which forces llvmpipe to finish the frame: an upper bound that
// includes a read of the whole canvas the program never does.
void BM_MalenShownAndReadBack(benchmark::State& state) {
  if (!StartProgram()) {
    state.SkipWithError("needs an X display");
    return;
  }
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  TickShare share;
  for (auto _ : state) {
    KeepEverythingMoving();
    Malen();
    GrabCanvas(gui::CanvasGraphics(MDI::Canvas), w, h, pixels);
  }
  share.Report(state);
}
BENCHMARK(BM_MalenShownAndReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
