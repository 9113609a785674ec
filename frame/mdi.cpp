#include "frame/mdi.h"

#include <unistd.h>

#include <cstdio>

#include "core/first_run.h"
#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "exercises/state.h"
#include "exercises/theme.h"
#include "frame/print.h"
#include "lessons/browser.h"
#include "lessons/info.h"
#include "lessons/std_sets.h"
#include "lessons/wizard.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "views/state.h"

#ifndef KELVO_HOMEPAGE
#define KELVO_HOMEPAGE ""
#endif
const char* const kHomepage = KELVO_HOMEPAGE;

namespace {

gui::Gadget* AddMenu(int slot, const Text& text, int id, gui::Gadget* parent) {
  gui::Gadget* item = gui::CreateMenu(text, id, parent);
  if (slot > 0) MDI::Menus[slot] = item;
  return item;
}

// After a theme has been started from the Theme menu.
void ThemeTail(int antwort_sichtbar) {
  MDI::SwitchSomeMenus({0}, {MDI::MENU_OPEN, MDI::MENU_CREATE});
  Sichtbar(1, antwort_sichtbar, 1, 1, 1);
}

}  // namespace

void MDI::FormLoad() {
  // Shown only once its canvas is in (below): the window system would otherwise make the window anew
  // for OpenGL when the canvas arrives, and a close request sent to the first one would be lost.
  Window =
      gui::CreateWindow(u"KELVO", 100, 100, WindowBreite, WindowHoehe, nullptr,
                        gui::kTitleBar | gui::kResizable | gui::kMenuBar | gui::kStatusBar | gui::kHidden);
  // The size of the client area it fills: its framebuffers grow with it, never beyond.
  Canvas = gui::CreateCanvas(0, 0, WindowBreite, WindowHoehe, Window);
  gui::SetGadgetLayout(Canvas, true, true, true, true);

  gui::Gadget* bar = gui::WindowMenu(Window);
  gui::Gadget* file = AddMenu(MENU_FILE, u"{{File}}   ", 0, bar);
  AddMenu(MENU_OPEN, u"{{Open}}                   ", MENU_OPEN, file);
  AddMenu(MENU_CREATE, u"{{Create exercise}}                   ", MENU_CREATE, file);
  AddMenu(0, u"", 0, file);
  AddMenu(MENU_EXIT, u"{{Exit}}", MENU_EXIT, file);

  gui::Gadget* theme = AddMenu(MENU_SPIEL, u"{{Theme}}   ", 0, bar);
  gui::Gadget* intervals = AddMenu(MENU_GRUPPE_INTERVALL, u"{{Intervalls}}", MENU_INTERVALL, theme);
  AddMenu(MENU_INTERVALL, u"{{Listening}}", MENU_INTERVALL, intervals);
  AddMenu(MENU_WIS_INTERVALL, u"{{Dictation}}", MENU_WIS_INTERVALL, intervals);
  gui::Gadget* chords = AddMenu(MENU_GRUPPE_AKKORD, u"{{Chords}}", MENU_AKKORD, theme);
  AddMenu(MENU_AKKORD, u"{{Listening}}", MENU_AKKORD, chords);
  AddMenu(MENU_WIS_AKKORD, u"{{Dictation}}", MENU_WIS_AKKORD, chords);
  AddMenu(MENU_MELODIE, u"{{Melody}}", MENU_MELODIE, theme);

  gui::Gadget* options = AddMenu(MENU_OPTI, u"{{Options}}   ", 0, bar);
  AddMenu(MENU_ABOUT, u"{{Info about}} Kelvo", MENU_ABOUT, options);
  AddMenu(MENU_PARA, u"{{Parameter}}", MENU_PARA, options);
  AddMenu(MENU_INTERNET, u"Homepage Veltrasson", MENU_INTERNET, options);
  AddMenu(MENU_HELP, u"{{Help}}", MENU_HELP, options);
  // A build without the maker's address has nowhere to go.
  if (!*kHomepage) gui::DisableGadget(Menus[MENU_INTERNET]);
  // Shown with its menus in, so the canvas has its final size at its first frame: no framebuffers
  // made for a size it keeps only until the menu bar fills.
  gui::ShowGadget(Window);

  SwitchSomeMenus({MENU_OPEN, MENU_CREATE}, {0});
  SwitchSprache(SpracheSetting.Stored());
  gui::UpdateWindowMenu(Window);
}

void MDI::SwitchSomeMenus(std::initializer_list<int> disable, std::initializer_list<int> enable) {
  for (int id : disable) {
    if (id == 0) break;
    if (id > 0 && id < static_cast<int>(Menus.size())) gui::DisableGadget(Menus[id]);
  }
  for (int id : enable) {
    if (id == 0) break;
    if (id > 0 && id < static_cast<int>(Menus.size())) gui::EnableGadget(Menus[id]);
  }
  gui::UpdateWindowMenu(Window);
}

void MDI::SwitchSprache(int n) {
  PrintLine(u"SWITCH SPRACHE TO " + IntToText(n));
  // A slot without a language (the user language without its file "new.ini", a hand-edited number)
  // would show every text as its token's name: English stands in, and the stored choice stays, so the
  // language comes once its file is there.
  if (n < 0 || n >= static_cast<int>(Language.size()) || !Language[n]) {
    static bool said = false;
    if (!said && Language[0])
      ReportProblem(n == 3 ? problem_text::kUserLanguageMissing : problem_text::kLanguageMissing,
                    {std::to_string(n), ToUtf8(AppPfad)});
    said = said || Language[0];
    n = 0;
  }
  AktSprache = n;
  SetActiveLanguage(Language[n]);
  gui::UpdateWindowMenu(Window);
  SwitchSomeMenus({MENU_OPEN, MENU_CREATE}, {0});
  Sichtbar(0, 0, 0, 0, 0);
  KopiereAppDateien();
  KopiereStdDateien();
  SpielMode = 0;
}

void MDI::MenuAction(int id) {
  PrintLine(u"EVENT=" + IntToText(id));
  switch (id) {
    case MENU_OPEN:
      // Notes not yet started are dropped; a pending re-enable of the controls still comes.
      SoundTyp::ResetListe();
      LektionenBrowser::Show();
      break;
    case MENU_CREATE:
      // The round goes on behind the wizard: its clock is the student's, not the wizard's.
      SoundTyp::ResetListe();
      LektionenAssistent::ShowAs(SpielMode, u"");
      break;
    case MENU_EXIT:
      ProgrammBeenden();
      return;
    case MENU_INTERVALL:
    case MENU_WIS_INTERVALL:
      FrageVorspielen = id == MENU_INTERVALL ? 1 : 0;
      ErstelleIntervallButtons();
      ThemeTail(FrageVorspielen);
      break;
    case MENU_AKKORD:
    case MENU_WIS_AKKORD:
      FrageVorspielen = id == MENU_AKKORD ? 1 : 0;
      ErstelleAkkordButtons();
      ThemeTail(FrageVorspielen);
      break;
    case MENU_MELODIE:
      FrageVorspielen = 1;
      ErstelleMelodieButtons();
      ThemeTail(0);
      break;
    case MENU_INTERNET:
      // Failing to open the page is not reported. Without an address the item is disabled.
      if (*kHomepage) gui::OpenInBrowser(kHomepage);
      break;
    case MENU_ABOUT:
      InfoFenster::ShowAs(0, u"info");
      break;
    case MENU_HELP:
      InfoFenster::ShowAs(1, u"anleitung");
      break;
    case MENU_PARA:
      Parameter::FormLoad();
      break;
    default:
      break;
  }
  // The output is applied from the settings file after every choice; over MIDI this also sends the
  // chosen program again, so a synthesizer switched on or reset meanwhile has the right instrument.
  SoundTyp::StartUp();
}

void ChangeWindowTitle() {
  gui::SetGadgetText(MDI::Window, Localize(u"KELVO {{Ear training}}") + u" 1.11");
}

void ProgrammBeenden() {
  // Before the window goes: the one line about changes kept for the next start reaches standard
  // error all the same.
  IniClass::KeepWaitingChanges();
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
