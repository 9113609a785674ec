#include "lessons/browser.h"

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/setup.h"
#include "exercises/state.h"
#include "lessons/page.h"
#include "lessons/pages_common.h"
#include "platform/background.h"
#include "platform/list_box.h"
#include "platform/panel.h"
#include "platform/toggle_button.h"
#include "platform/web_view.h"

int LevelOfSchwer(int schwer) {
  return schwer + 1;
}

int LessonLevel(const Text& file, const Text& section) {
  const Text level = IniClass::Lesen(file, section, u"Level");
  if (!level.empty()) return TextToInt(level);
  const Text schwer = IniClass::Lesen(file, section, u"Schwer");
  return schwer.empty() ? 0 : LevelOfSchwer(TextToInt(schwer));
}

namespace {

void ShowLessonPage() {
  ShowUserPage(LektionenBrowser::HtmlView, Stream::ResolvePath(AppPfad + u"Lektion.html"));
}

// The lesson takes over the running exercise at once; its first question sounds only once the
// browser no longer covers the field.
void LoadLesson(int nr) {
  LastLektionNr = nr;
  TakeOverLesson(nr);
  LektionenBrowser::FirstQuestionDue = true;
}

void AskDueQuestion() {
  if (!LektionenBrowser::FirstQuestionDue) return;
  LektionenBrowser::FirstQuestionDue = false;
  AskFirstQuestion();
}

// The list is 360 px wide: no font shows more than this many characters of a name on one line, and
// a name of a megabyte (a damaged or hostile file) would keep the list busy measuring it for seconds.
constexpr std::size_t kShownNameLength = 160;

Text ShownName(const Text& name) {
  if (name.size() <= kShownNameLength) return name;
  std::size_t cut = kShownNameLength;
  // Never half a surrogate pair.
  if (name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF) --cut;
  return name.substr(0, cut) + u"\u2026";
}

}  // namespace

void LektionenBrowser::FormLoad(gui::Gadget* main_window) {
  Owner = main_window;
  Window = CreatePageWindow(u"{{Change exercise...}}", 820, 440, Owner, 700, Button[BUT_OK]);
  HtmlView = gui::CreateHtmlView(385, 5, 430, 390, Window);
  LevelPanel = gui::CreatePanel(u"", 5, 5, 380, 390, Window, gui::PanelStyle::Bordered);
  gui::SetGadgetBackground(LevelPanel, 200, 200, 200);
  ListBox = gui::CreateListBox(8, 55, 360, 320, LevelPanel);
  gui::SetListBoxFont(ListBox, u"sans-serif", 13);
  Button[BUT_ALL] = gui::CreateRadioButton(u"{{All}}", 5, 5, 150, 24, LevelPanel);
  Button[BUT_ANF] = gui::CreateRadioButton(u"{{Beginners}}", 5, 25, 150, 24, LevelPanel);
  Button[BUT_FORT] = gui::CreateRadioButton(u"{{Moderates}}", 200, 5, 150, 24, LevelPanel);
  Button[BUT_EXP] = gui::CreateRadioButton(u"{{Experts}}", 200, 25, 150, 24, LevelPanel);
  gui::SetRadioState(Button[BUT_ALL], true);
}

void LektionenBrowser::Show() {
  switch (SpielMode) {
    case 1:
      Sektion = u"Intervall ";
      break;
    case 2:
      Sektion = u"Akkord ";
      break;
    case 3:
      Sektion = u"Melodie ";
      break;
    default:
      return;
  }
  // Opening anew, not a level filter rebuilding the list: nothing picked yet.
  if (gui::GadgetHidden(Window)) FirstQuestionDue = false;
  gui::ShowGadget(Window);
  gui::DisableGadget(Owner);
  gui::ClearListBox(ListBox);

  const Text file = LektionenDatei();
  int selected = 0;
  for (int i = 0; i <= 99; ++i) {
    Text section = Sektion + IntToText(i);
    Text name = IniClass::Lesen(file, section, u"Name");
    if (name.empty()) continue;
    if (!ListedAtLevel(LessonLevel(file, section), SuchLevel)) continue;
    gui::AddListItem(ListBox, u"\u2022 " + ShownName(name), IntToText(i));
    if (i == LastLektionNr) selected = gui::ListItemCount(ListBox) - 1;
  }
  if (gui::ListItemCount(ListBox) == 0) return;
  // When the filter hides the current lesson the first item is highlighted: the page describes that
  // one, and OK starts it. The running lesson stays until then (the close box keeps it).
  gui::SelectListItem(ListBox, selected);
  HtmlAusLektion(Sektion + gui::ListItemData(ListBox, selected));
  ShowLessonPage();
}

void LektionenBrowser::Closed() {
  AskDueQuestion();
}

void LektionenBrowser::Event(gui::Gadget* source, int data) {
  if (!source) return;
  if (source == Button[BUT_OK]) {
    const int highlighted = gui::SelectedListItem(ListBox);
    const Text nr = highlighted >= 0 ? gui::ListItemData(ListBox, highlighted) : Text();
    if (!nr.empty() && TextToInt(nr) != LastLektionNr) LoadLesson(TextToInt(nr));
    gui::EnableGadget(Owner);
    gui::HideGadget(Window);
    // A new round; credits still pending from the last answer stay.
    SpielReset();
    AskDueQuestion();
    return;
  }
  const int levels[] = {0, 0, 1, 3, 5};
  for (int slot = BUT_ALL; slot <= BUT_EXP; ++slot) {
    if (source == Button[slot]) {
      SuchLevel = levels[slot];
      Show();
      return;
    }
  }
  if (source != ListBox) return;
  Text nr = gui::ListItemData(ListBox, data);
  if (nr.empty()) return;
  LastLektionNr = TextToInt(nr);
  // The page is written before the lesson is loaded; the browser stays open.
  HtmlAusLektion(Sektion + nr);
  ShowLessonPage();
  LoadLesson(LastLektionNr);
}
