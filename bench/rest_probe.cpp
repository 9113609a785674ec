// What the program costs while it waits: the real program (in this process, on an X server of its own,
// with OpenAL Soft's silent real-time output as a sound card would give) idles on the start screen,
// then Theme > Intervals asks the first question and it waits for the answer. For each stretch: CPU
// time of the whole process (GUI thread, mixer, renderer) in % of one core, how often the GUI thread
// woke, the canvas paints per second and how many pixels they drew, and whether the audio device
// rested. Prints one line each, and below it the CPU time by thread (GUI, renderer, mixer, ...).
//   bench/rest_probe [SECONDS]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "event_loop.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "platform/audio.h"
#include "platform/gl_frame.h"
#include "platform/gui.h"
#include "thread_cpu.h"

namespace {

// Flips that asked the canvas for a paint, and the pixels those paints had to draw.
long paints = 0;
double painted_pixels = 0;

void CountPaints() {
  ::Canvas* canvas = gui::CanvasGraphics(MDI::Canvas);
  auto show = canvas->on_flip;
  canvas->on_flip = [canvas, show] {
    ++paints;
    const ClipRect& changed = canvas->changed;
    int w = 0, h = 0;
    canvas->size(w, h);
    painted_pixels += changed.on ? double(std::max(changed.w, 0)) * std::max(changed.h, 0) : double(w) * h;
    if (show) show();
  };
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Times this (the GUI) thread went to sleep and was woken: the tick's own 20 a second are the floor.
long Wakeups() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

void Measure(const char* what, int seconds) {
  const std::map<std::string, long> threads = ThreadTicks();
  const long wakeups = Wakeups();
  const long paints_before = paints;
  const double pixels_before = painted_pixels;
  const double cpu = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  Handle(seconds * 1000);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf(
      "kelvo %-18s idle_cpu_percent=%.2f gui_wakeups_per_s=%.1f paints_per_s=%.2f painted_kpixels_per_s=%.1f "
      "device_resting=%s\n",
      what, 100.0 * (CpuSeconds() - cpu) / wall, (Wakeups() - wakeups) / wall,
      (paints - paints_before) / wall, (painted_pixels - pixels_before) / wall / 1000,
      AudioOut::Resting() ? "yes" : "no");
  PrintThreadShares(threads, wall);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  setenv("ALSOFT_DRIVERS", "null", 1);
  if (!StartProgramInProcess()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  CountPaints();
  // Past the start's paper fade and the device's first rest.
  Handle(4000);
  Measure("start-screen", seconds);
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  // The question is asked and played; then the student thinks.
  Handle(4000);
  if (SpielMode != 1) std::fprintf(stderr, "no question was asked\n");
  Measure("question-waiting", seconds);
  return 0;
}
