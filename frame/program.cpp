#include "frame/program.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <optional>

#include "core/first_run.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/setting.h"
#include "core/stream.h"
#include "exercises/control.h"
#include "exercises/questions.h"
#include "exercises/random.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/press.h"
#include "frame/print.h"
#include "frame/resources.h"
#include "frame/tick.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/std_sets.h"
#include "lessons/wizard.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "platform/draw.h"
#include "platform/midi_port.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/klavier_draw.h"
#include "views/monochord_draw.h"
#include "views/noten.h"
#include "views/noten_draw.h"
#include "views/state.h"

namespace {
constexpr Setting<Text> LastStartSetting{u"Allgemein", u"LastStart"};

// The settings dialog switches the language and refreshes the title through the frame.
class DialogHost final : public SettingsHost {
 public:
  gui::Gadget* MainWindow() override { return MDI::Window; }
  void SwitchSprache(int slot) override { MDI::SwitchSprache(slot); }
  void ChangeWindowTitle() override { ::ChangeWindowTitle(); }
};

// The queue's messages start the next question of the theme and re-enable the control buttons.
class QueueMessages final : public SoundQueueClient {
 public:
  void NextQuestion() override { AskNewQuestion(0); }
  void EnableControls() override { SchalteMenus(0); }
};

}  // namespace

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
  // Beyond a file-size limit (ulimit -f) a write then fails like one on a full disk: the save keeps
  // the old file and says so, where the signal's default would end the program without a word.
  std::signal(SIGXFSZ, SIG_IGN);
  gui::StartApplication(u"Kelvo");

  RegisterDataArchive();
  // What the sound and MIDI layers say takes the problem path, which keeps it for the status bar
  // until the window stands.
  SetMidiNoticeHandler(problem_text::ReportPlatformLine);
  AudioOut::SetNoticeHandler(problem_text::ReportPlatformLine);
  // The queue plays on them from the first tick and menu action on.
  SoundTyp::Devices.Install(SystemSoundDevices());
  SetDataReader(
      [](const std::u16string& name, std::string& bytes) { return Stream::ReadBytes(name, bytes); });
  AppTitle = u"Kelvo";
  // A wizard lesson whose number another program took while its save waited goes to the next free
  // number of its theme, in this run or, kept at the end, in the next.
  IniClass::FreeSection = FreeLessonSection;
  ErmittleProgrammDatei();
  SetzePfade();
  DatenPfad = kDatenArchivPfad;
  // Left by saves killed between writing and renaming; a minute spares a save that another running
  // instance has under way.
  Stream::RemoveStaleTemporaryFiles(AppPfad, 60);
  // In the language the window will open in (the stored one; English on a first start, which has
  // none), so a student never starts with lessons in another language than the menus'.
  KopiereAppDateien(SpracheSetting.Stored());
  // Nothing reads the start time; writing it creates the settings file, the first-run marker.
  LastStartSetting.Write(StartTimeText(std::time(nullptr)));
  ReportSettingsOutOfRange();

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
  // A desktop user never sees standard error: problems with the user's files show in the status bar
  // too, those met before the window stood at once, in the interface language. The line shown is
  // kept, so that a language switch says it again in the new language.
  static std::optional<ProblemLine> shown;
  SetProblemHandler([](const ProblemLine& line) {
    shown = line;
    gui::SetStatusBarText(MDI::Window, LocalizeProblem(line));
  });
  AddLanguageListener([] {
    if (shown) gui::SetStatusBarText(MDI::Window, LocalizeProblem(*shown));
  });
  InfoFenster::FormLoad(MDI::Window);
  static DialogHost dialog_host;
  Parameter::Host.Install(dialog_host);
  PrintLine(u"HIER");
  // The language switch inside MDI::FormLoad has copied the set already; this second copy finds it
  // in place.
  KopiereStdDateien();
  LektionenBrowser::FormLoad(MDI::Window);
  LektionenAssistent::FormLoad(MDI::Window);
  // Changes that waited for another program when Kelvo last ended, made on the files as they are
  // now, lessons on the lesson set just copied.
  IniClass::TakeWaitingChanges();
  ChangeWindowTitle();
  ErstelleAntwortButtons();
  Noten::CreateIt(450, 280, 330, 200, ErsterTon);
  StaffDrawing::Create();
  PianoDrawing::Create();
  MonochordDrawing::Create();
  InstrumentSetting.Apply();
  static QueueMessages queue_messages;
  SoundTyp::Client.Install(queue_messages);
  TickTimer = gui::CreateTimer(20.0);
  SpielMode = 0;
  Sichtbar(0, 0, 0, 0, 0);
  Parameter::Host.Require();
  SoundTyp::Devices.Require();
  SoundTyp::Client.Require();
  SeedRandom(static_cast<uint32_t>(MillisecondClock()));
  AllesBeiResizeWindow();
  // Everything the start reads from the archive is in by now; an instrument loaded later reads its
  // samples in again.
  ReleaseDataArchivePages();
}

void EventLoop() {
  for (;;) {
    Event event = WaitEvent();
    if (event.kind == EventKind::None) return;
    HandleEvent(event);
  }
}

namespace {

// Routed by the window that holds the focus, not by the window of the control. The main window
// takes none.
void ControlAction(const Event& event) {
  if (IstAktivesFenster(InfoFenster::Window))
    InfoFenster::Event(event.source);
  else if (IstAktivesFenster(LektionenBrowser::Window))
    LektionenBrowser::Event(event.source, event.data);
  else if (IstAktivesFenster(Parameter::Window))
    Parameter::Event(event.source, event.data);
  else if (IstAktivesFenster(LektionenAssistent::Window))
    LektionenAssistent::Event(event.source);
}

// Only the lesson browser takes list selections.
void ListSelect(const Event& event) {
  if (IstAktivesFenster(LektionenBrowser::Window)) LektionenBrowser::Event(event.source, event.data);
}

void CloseRequest(const Event& event) {
  if (event.source == MDI::Window) ProgrammBeenden();
  gui::EnableGadget(MDI::Window);
  gui::HideGadget(event.source);
  if (event.source == LektionenBrowser::Window) LektionenBrowser::Closed();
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
      MouseMove(event);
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

namespace {

// The size the last reshape asked for. Its own resize events coming back (one or more per reshape,
// all handled after it) must not apply the size rule again: on a desktop under 800 px high the rule
// alone flips the window between two heights for ever (700 and 668 on a 768-px screen).
struct AskedSize {
  int w = -1, h = -1;
  bool waiting = false;  // asked, and no event has shown that size yet
};
AskedSize asked;

void FitPlayingField() {
  const int w = gui::GadgetWidth(MDI::Window);
  const int h = gui::GadgetHeight(MDI::Window);
  if (gui::GadgetWidth(MDI::Canvas) != w || gui::GadgetHeight(MDI::Canvas) != h ||
      gui::GadgetX(MDI::Canvas) != 0 || gui::GadgetY(MDI::Canvas) != 0) {
    gui::SetGadgetShape(MDI::Canvas, 0, 0, w, h);
  }
  gui::SetGadgetLayout(MDI::Canvas, true, true, true, true);
  // The field is laid out for the height the window is made with; a shorter one (a 768-px screen
  // leaves less) shows the whole field smaller, so every key and button stays whole and clickable.
  // Clicks come back in the field's units. A taller window shows it pixel for pixel.
  const double zoom = h > 0 && h < MDI::WindowHoehe ? static_cast<double>(h) / MDI::WindowHoehe : 1.0;
  SetCanvasZoom(gui::CanvasGraphics(MDI::Canvas), zoom);
  gui::RedrawGadget(MDI::Canvas);
  LayOutPlayingField(static_cast<int>(std::lround(w / zoom)), static_cast<int>(std::lround(h / zoom)),
                     EditMethode);
}

}  // namespace

void AllesBeiResizeWindow() {
  gui::Gadget* window = MDI::Window;
  const int w = gui::GadgetWidth(window);
  const int h = gui::GadgetHeight(window);
  if (w == asked.w && h == asked.h) {
    asked.waiting = false;
    FitPlayingField();
    return;
  }
  const int desktop = gui::DesktopHeight();
  PrintLine(u"alles bei Resize");
  PrintLine(IntToText(h));
  PrintLine(IntToText(desktop));

  const WindowShape shape = WindowShapeFor(w, h, desktop);
  // Asked for this very size and given another: the window system refuses it; asking again could
  // bounce events back and forth.
  const bool refused = asked.waiting && shape.w == asked.w && shape.h == asked.h;
  // The first layout reshapes whatever the size reads: until the window has been laid out once its
  // client area reads as asked at creation, and only a reshape makes room for the menu and status bars.
  const bool first = asked.w < 0;
  if (!refused && (first || shape.w != w || shape.h != h)) {
    if (shape.to_corner) gui::SetGadgetShape(window, 50, 50, w, shape.h);
    gui::SetGadgetShape(window, gui::GadgetX(window), gui::GadgetY(window), shape.w, shape.h);
    asked = {shape.w, shape.h, true};
  } else {
    asked.waiting = false;
  }
  FitPlayingField();
}
