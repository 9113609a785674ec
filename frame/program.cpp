#include "frame/program.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/print.h"
#include "frame/resources.h"
#include "frame/tick.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/std_sets.h"
#include "platform/daten.h"
#include "platform/draw.h"
#include "views/state.h"

Text StartTimeText(long long seconds_since_epoch) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t t = static_cast<std::time_t>(seconds_since_epoch);
  std::tm local{};
  localtime_r(&t, &local);
  char line[40];
  std::snprintf(line, sizeof line, "%02d %s %04d %02d:%02d:%02d", local.tm_mday, kMonths[local.tm_mon],
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
  return FromUtf8(line);
}

int TimeStamp() {
  return static_cast<int>(static_cast<uint32_t>(static_cast<long long>(std::time(nullptr))));
}

void ProgrammStart() {
  gui::StartApplication(u"Kelvo");

  RegisterDataArchive();
  SetDataReader(
      [](const std::u16string& name, std::string& bytes) { return Stream::ReadBytes(name, bytes); });
  AppTitle = u"Kelvo";
  ErmittleProgrammDatei();
  SetzePfade();
  DatenPfad = kDatenArchivPfad;
  // On a first start this still runs with the initial language slot 1, so the German files go in.
  KopiereAppDateien();
  // Nothing reads the start time; writing it creates the settings file, the first-run marker.
  xxxIni::Schreiben(u"Allgemein", u"LastStart", StartTimeText(std::time(nullptr)));

  SprachLoader(0, u"english");
  SprachLoader(1, u"deutsch");
  SprachLoader(2, u"czech");
  SprachLoader(3, u"new");
  gui::SetLocalizer(LocalizationOn, Localize);
  AddLanguageListener(gui::RelocalizeGadgets);
  SetLocalizationMode(true);
  SetActiveLanguage(Language[AktSprache]);

  DatenLaden();
  MDI::FormLoad();
  InfoFenster::FormLoad(MDI::Window);
  PrintLine(u"HIER");
  // The language switch inside MDI::FormLoad has copied the set already; this second copy finds it
  // in place.
  KopiereStdDateien();
  LektionenBrowser::FormLoad(MDI::Window);
  // The lesson wizard (hidden) is built here once it exists.
  ChangeWindowTitle();
  // Still to come here, with the playing-field views: the answer and control buttons, the staff
  // (450, 280, 330 x 200), the piano keyboard and the monochord's pictures.
  AktInstrument = xxxIni::Value(u"Allgemein", u"Instrument");
  // The exercises register their handlers for queue messages 3 and 5 (SoundTyp::NextQuestionHandler,
  // SoundTyp::EnableControlsHandler) before the first tick, once they exist.
  TickTimer = gui::CreateTimer(20.0);
  SpielMode = 0;
  Sichtbar(0, 0, 0, 0, 0);
  // The exercises' random generator is seeded here from MillisecondClock() once it exists.
  AllesBeiResizeWindow();
}

void EventLoop() {
  for (;;) {
    Event event = WaitEvent();
    if (event.kind == EventKind::None) return;
    HandleEvent(event);
  }
}

namespace {

void MouseDown(const Event& event) {
  if (event.data == 1) MausLinks = 1;
  if (event.data == 2) MausRechts = 1;
  // A press on the lesson wizard's canvas goes to the wizard's mouse handler, once it exists.
  if (event.source == MDI::Canvas && MausLinks + MausRechts > 0 && MausHit == 0) MausHit = 1;
}

void MouseUp(const Event& event) {
  if (event.data == 1) MausLinks = 0;
  if (event.data == 2) MausRechts = 0;
  MausHit = 0;
}

// Routed by the window that holds the focus, not by the window of the control. The main window
// takes none; the lesson wizard and the settings dialog join here as they are built.
void ControlAction(const Event& event) {
  if (IstAktivesFenster(InfoFenster::Window))
    InfoFenster::Event(event.source);
  else if (IstAktivesFenster(LektionenBrowser::Window))
    LektionenBrowser::Event(event.source, event.data);
}

// Only the lesson browser takes list selections.
void ListSelect(const Event& event) {
  if (IstAktivesFenster(LektionenBrowser::Window)) LektionenBrowser::Event(event.source, event.data);
}

void CloseRequest(const Event& event) {
  if (event.source == MDI::Window) ProgrammBeenden();
  gui::EnableGadget(MDI::Window);
  gui::HideGadget(event.source);
}

}  // namespace

void HandleEvent(const Event& event) {
  switch (event.kind) {
    case EventKind::MouseDown:
      MouseDown(event);
      break;
    case EventKind::MouseUp:
      MouseUp(event);
      break;
    case EventKind::MouseMove:
      MausX = event.x;
      MausY = event.y;
      break;
    case EventKind::AppQuit:
      ProgrammBeenden();
    case EventKind::Timer:
      TimerTickt();
      break;
    case EventKind::ControlAction:
      ControlAction(event);
      break;
    case EventKind::GadgetPaint:
      Malen();
      break;
    case EventKind::ListSelect:
      ListSelect(event);
      break;
    case EventKind::WindowResize:
      AllesBeiResizeWindow();
      break;
    case EventKind::WindowClose:
      CloseRequest(event);
      break;
    case EventKind::MenuAction:
      gui::RedrawGadget(MDI::Canvas);
      MDI::MenuAction(event.data);
      break;
    default:
      break;
  }
}

void ProgrammBeenden() {
  gui::FreeGadget(MDI::Canvas);
  MDI::Canvas = nullptr;
  std::fflush(stdout);
  // At once: no destructors of the toolkit's objects run behind the freed canvas. The MIDI ports are
  // not closed either; the process's end releases them (tearing down a JACK client by hand now and
  // then crashes inside libjack).
  _exit(0);
}

gui::Gadget* AktivesFenster() {
  for (gui::Gadget* g = gui::ActiveGadget(); g; g = gui::GadgetParent(g))
    if (g->kind() == gui::GadgetKind::Window) return g;
  return nullptr;
}

bool IstAktivesFenster(gui::Gadget* window) {
  return window && AktivesFenster() == window;
}

void AllesBeiResizeWindow() {
  gui::Gadget* window = MDI::Window;
  int h = gui::GadgetHeight(window);
  int desktop = gui::DesktopHeight();
  PrintLine(u"alles bei Resize");
  PrintLine(IntToText(h));
  PrintLine(IntToText(desktop));

  int min_h = 700;
  if (desktop < h + 100) {
    // A desktop too low for the window: use all of it but a margin.
    min_h = desktop - 100;
    gui::SetGadgetShape(window, 50, 50, gui::GadgetWidth(window), desktop - 100);
  }
  int w = std::max(gui::GadgetWidth(window), 990);
  h = std::max(gui::GadgetHeight(window), min_h);
  gui::SetGadgetShape(window, gui::GadgetX(window), gui::GadgetY(window), w, h);

  gui::SetGadgetShape(MDI::Canvas, 0, 0, w, h);
  gui::SetGadgetLayout(MDI::Canvas, true, true, true, true);
  gui::RedrawGadget(MDI::Canvas);
  HellBalkenX = w - 350;
  AntwortButtonX = w - 200;
  // The answer column is arranged here (ButtonsAnordnen(EditMethode)) once the canvas buttons exist.
}
