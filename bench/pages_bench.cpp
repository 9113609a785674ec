// What the pages cost, in one process on an X server of its own: the program's start-up with its
// memory (the web engine not loaded), the first page shown (the engine starts), the lesson browser
// opened with its page, and the repeated work behind them: writing a lesson page, the lesson copy.
// Prints figures; run it under no load for steady numbers.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/page.h"
#include "lessons/std_sets.h"
#include "platform/event.h"
#include "platform/web_view.h"
#include "platform/x11_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

template <class Condition>
void RunUntil(Condition done) {
  for (int waited = 0; waited < 20000 && !done(); waited += 10) {
    Event e = WaitEventFor(10);
    if (e.kind != EventKind::None) HandleEvent(e);
  }
}

}  // namespace

int main() {
  if (!x11::StartPrivateDisplay()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  std::string home = "/tmp/kelvo-pages-bench-XXXXXX";
  if (!mkdtemp(home.data())) return 1;
  std::string runtime = home + "/run";
  mkdir(runtime.c_str(), 0700);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::fclose(stdout);  // the program's diagnostic lines
  FILE* out = fdopen(dup(2), "w");

  auto start = Clock::now();
  ProgrammStart();
  double startup_ms = MsSince(start);
  long startup_rss = StatusKb("VmRSS:");
  bool engine_at_start = gui::WebEngineStarted();
  MDI::SwitchSprache(1);

  start = Clock::now();
  InfoFenster::ShowAs(0, u"info");
  RunUntil([] { return gui::HtmlViewLoads(InfoFenster::HtmlView) > 0; });
  double info_ms = MsSince(start);
  long info_rss = StatusKb("VmRSS:");
  InfoFenster::Event(InfoFenster::Button[InfoFenster::BUT_OK]);

  SpielMode = 1;
  start = Clock::now();
  LektionenBrowser::Show();
  RunUntil([] { return gui::HtmlViewLoads(LektionenBrowser::HtmlView) > 0; });
  double browser_ms = MsSince(start);

  const int pages = 200;
  start = Clock::now();
  for (int i = 0; i < pages; ++i) HtmlAusLektion(LektionenBrowser::Sektion + IntToText(1 + i % 22));
  double page_us = MsSince(start) * 1000.0 / pages;

  const int copies = 50;
  start = Clock::now();
  for (int i = 0; i < copies; ++i) KopiereStdDateien();
  double copy_us = MsSince(start) * 1000.0 / copies;

  // A lesson file with a name of a megabyte (damaged or hostile): File > Open and a filter click,
  // each rebuilding the list, with the huge lesson the current one (its page written too).
  MDI::SwitchSprache(0);
  SpielMode = 1;
  {
    std::ofstream lessons(home + "/.local/share/Veltrasson/Kelvo/Lektionen.ini", std::ios::binary);
    lessons << "[Intervall 1]\r\nName=Short\r\nTaster=2|3|\r\n[Intervall 2]\r\nName="
            << std::string(1 << 20, 'x') << "\r\nTaster=2|3|\r\n";
  }
  IniClass::UpdateIniFile(AppPfad + u"Lektionen.ini");
  LastLektionNr = 2;
  const int opens = 5;
  start = Clock::now();
  for (int i = 0; i < opens; ++i) LektionenBrowser::Show();
  double huge_open_ms = MsSince(start) / opens;
  start = Clock::now();
  for (int i = 0; i < opens; ++i)
    LektionenBrowser::Event(LektionenBrowser::Button[LektionenBrowser::BUT_ANF]);
  double huge_filter_ms = MsSince(start) / opens;

  std::fprintf(out, "start-up (all steps)          %8.1f ms   RSS %7ld KB   web engine started: %s\n",
               startup_ms, startup_rss, engine_at_start ? "yes" : "no");
  std::fprintf(out, "info page, first shown        %8.1f ms   RSS %7ld KB   (+%ld KB)\n", info_ms, info_rss,
               info_rss - startup_rss);
  std::fprintf(out, "lesson browser with its page  %8.1f ms\n", browser_ms);
  std::fprintf(out, "lesson page written           %8.1f us\n", page_us);
  std::fprintf(out, "standard lesson copy (German) %8.1f us\n", copy_us);
  std::fprintf(out, "File > Open, 1 MB lesson name  %8.1f ms\n", huge_open_ms);
  std::fprintf(out, "filter click, 1 MB name       %8.1f ms\n", huge_filter_ms);
  std::fprintf(out, "peak RSS                               %7ld KB\n", StatusKb("VmHWM:"));
  std::fflush(out);
  std::filesystem::remove_all(home);
  // At once: the toolkit's and the engine's objects need no orderly teardown for a measurement.
  _exit(0);
}
