#include "lessons/wizard.h"

#include <limits>
#include <map>
#include <utility>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "lessons/browser.h"
#include "lessons/page.h"
#include "views/pictures.h"

namespace {

constexpr Text::value_type kAllKeys[] = u"0|1|2|3|4|5|6|7|8|9|10|11";

// Step texts of interval lessons; chords and melodies replace some of them below. The option lines
// are counted by line number, so the texts' "|" breaks are part of the behaviour.
const std::map<int, Text>& IntervalTexts() {
  static const std::map<int, Text> texts = {
      {0, u"{{EXERCISE CREATION WIZZARD}}||{{Phrase24}}"},
      {1, u"{{Step}} 1 {{Phrase28}}"},
      {2, u"{{Step}} 1b||{{Phrase29}}"},
      {3, u"{{Step}} 1b||{{Phrase30}}"},
      {10, u"{{Step}} 2 {{Phrase31}}{{Phrase311}}{{Phrase313}}{{Phrase314}}  {{Phrase315}}"},
      {11, u"{{Step}} 2b||{{Phrase33}}  {{Phrase315}}"},
      {20, u"{{Step}} 3 {{Phrase34}}"},
      {21, u"{{Step}} 3b||{{Phrase35}}"},
      {30, u"{{Step}} 4 {{Phrase36}}{{Phrase362}}  {{Phrase315}}"},
      {31, u"{{Step}} 4b||{{Phrase37}}  {{Phrase315}}"},
      {40, u"{{Step}} 5 {{Phrase38}}"},
      {50,
       u"{{Step}} 6 {{Phrase39}}• {{Upwards}}||• {{Downwards}}||• {{Up- and Downwards}}||• "
       u"{{Simultaniously}}||• {{Random}}"},
      {51,
       u"{{Step}} 7 {{Phrase40}}• {{for absolut beginners}}||• {{for intermediate learner}}||• {{for "
       u"avarage musician}}||• {{for experienced musician}}||• {{for experts}}"},
      {60, u"{{Step}} 8 {{Phrase41}}"},
      {70, u"{{Ready}}"},
  };
  return texts;
}

const std::map<int, Text>& ChordTexts() {
  static const std::map<int, Text> texts = {
      {0, u"{{EXERCISE CREATION WIZZARD}}||{{Phrase25}}"},
      {2, u"{{Step}} 1b {{Phrase29}}"},
      {3, u"{{Step}} 1b {{Phrase30}}"},
      {10, u"{{Step}} 2 {{Phrase31}}{{Phrase312}}{{Phrase313}}{{Phrase314}}  {{Phrase315}}"},
      {11, u"{{Step}} 2b {{Phrase32}}  {{Phrase315}}"},
      {20, u"{{Step}} 3 {{Phrase341}}"},
      {21, u"{{Step}} 3b {{Phrase351}}"},
      {30, u"{{Step}} 4 {{Phrase361}}{{Phrase362}}  {{Phrase315}}"},
      {31, u"{{Step}} 4b {{Phrase371}}  {{Phrase315}}"},
      {50,
       u"{{Step}} 6 {{Phrase39}}• {{Upwards}}||• {{Downwards}}||• {{Up- And Downwards}}||• "
       u"{{Simultaniously}}||• {{Random}}"},
  };
  return texts;
}

const std::map<int, Text>& MelodyTexts() {
  static const std::map<int, Text> texts = {
      {0, u"{{EXERCISE CREATION WIZZARD}}||{{Phrase26}}"},
      {10, u"{{Step}} 2 {{Phrase31}}{{Phrase316}}{{Phrase313}}{{Phrase314}}  {{Phrase315}}"},
      {11, u"{{Step}} 2b||{{Phrase331}}  {{Phrase315}}"},
      {20, u"{{Step}} 3 {{Phrase342}}"},
      {21, u"{{Step}} 3b||{{Phrase352}}"},
      {30, u"{{Step}} 4 {{Phrase363}}{{Phrase362}}  {{Phrase315}}"},
      {31, u"{{Step}} 4b||{{Phrase372}}  {{Phrase315}}"},
      {50,
       u"{{Step}} 6 {{Phrase391}}• 3 {{Notes}}||• 4 {{Notes}}||• 5 {{Notes}}||• 6 {{Notes}}||• 7 {{Notes}}"},
  };
  return texts;
}

void ShowFields(bool on) {
  for (TextField* field : {LektionenAssistent::NameBox, LektionenAssistent::TextBox}) {
    if (!field) continue;
    if (on)
      field->Show();
    else
      field->Hide();
  }
}

// What the student picked on each step of this opening of the wizard: Back and Continue show a step
// with its picks as they were left, so going back to look never changes the lesson.
struct Picks {
  int selected, x, y;
  std::array<int, 22> multi, multi_x, multi_y;
};
std::map<int, Picks>& PicksByStep() {
  static std::map<int, Picks> picks;
  return picks;
}

void RememberPicks() {
  PicksByStep()[AssiStep] = {AssiSelected,      AssiSelectedX,      AssiSelectedY,
                             AssiMultiSelected, AssiMultiSelectedX, AssiMultiSelectedY};
}

bool RestorePicks() {
  auto it = PicksByStep().find(AssiStep);
  if (it == PicksByStep().end()) return false;
  const Picks& p = it->second;
  AssiSelected = p.selected;
  AssiSelectedX = p.x;
  AssiSelectedY = p.y;
  AssiMultiSelected = p.multi;
  AssiMultiSelectedX = p.multi_x;
  AssiMultiSelectedY = p.multi_y;
  return true;
}

void StepText(const std::map<int, Text>& own) {
  ResetMultiSelected();
  auto it = own.find(AssiStep);
  const auto& base = IntervalTexts();
  auto fallback = base.find(AssiStep);
  Text text = it != own.end() ? it->second : fallback != base.end() ? fallback->second : Text();
  if (!LektionenAssistent::Hinweis.empty()) {
    text += u"||" + LektionenAssistent::Hinweis;
    LektionenAssistent::Hinweis.clear();
  }
  AssiText.PText = Localize(text);
  if (!RestorePicks()) {
    if (AssiStep == 1 || AssiStep == 10 || AssiStep == 20 || AssiStep == 30) AssiSelected = 4;
    if (AssiStep == 50 || AssiStep == 51) AssiSelected = 6;
  }
  if (AssiStep == 40) ShowFields(true);
}

// " 0|4|7|": a blank, then every toggled pitch class followed by "|"; a blank alone for none.
Text KeyJoin() {
  Text join = u" ";
  for (int k = 0; k < 12; ++k)
    if (AssiMultiSelected[k] == 1) join += IntToText(k) + u"|";
  return join;
}

// "|1|5|": every toggled cell as its answer-button id. A chord lesson has 13 buttons: the grid's
// cells 13 to 16 name none and would load as chords that do not exist. A combined interval button
// ticked brings the single buttons of its two intervals, which the lesson then asks.
Text ButtonJoin(int was) {
  const int cells = was == 2 ? 13 : 17;
  std::vector<int> ids;
  for (int i = 0; i < cells; ++i)
    if (AssiMultiSelected[i] == 1) ids.push_back(i + 1);
  if (was != 2) return ButtonsAskingCombined(ids, was);
  Text join = u"|";
  for (int id : ids) join += IntToText(id) + u"|";
  return join;
}

// The direction codes in the order of the options: up, down, up-and-down, together, random.
constexpr int kRichtungOfOption[] = {0, 1, 3, 2, 4};

int OptionIndex(int p) {
  return (p >= 4 && p <= 12 && p % 2 == 0) ? (p - 4) / 2 : -1;
}

// The wizard stays on its step and says why under the step text.
bool Stay(const Text& hint) {
  LektionenAssistent::Hinweis = hint;
  return false;
}

// One write for the whole section: a kill or a failed save leaves the file with the lessons it had,
// never with a lesson cut short that would block its number for good.
bool WriteLesson(const Text& section, bool melody) {
  std::vector<std::pair<Text, Text>> keys = {
      {u"Name", AssiName},
      {u"Taster", LektionenAssistent::Taster},
      {u"Scala1", LektionenAssistent::Scala1},
      {u"Scala2", LektionenAssistent::Scala2},
      {u"Scala3", LektionenAssistent::Scala3},
      {u"Schwer", IntToText(AssiSchwer)},
      {u"Level", IntToText(LevelOfSchwer(AssiSchwer))},
  };
  if (melody)
    keys.emplace_back(u"Anzahl", IntToText(AssiRicht + 3));
  else
    keys.emplace_back(u"Richtung", IntToText(AssiRicht));
  keys.emplace_back(u"Beschreibung", AssiBeschreibung);
  // Where the save has to wait for another program writing the file, that program may file its own
  // lesson under this number: the lesson then takes the first number free after it
  // (FreeLessonSection).
  return IniClass::SchreibeSektionGanz(LektionenDatei(), section, keys, true);
}

// Returns false (and leaves a note) when nothing could be saved.
bool Save(int was) {
  AssiName = LessonFileLine(LektionenAssistent::NameBox ? LektionenAssistent::NameBox->GetText() : Text());
  // The page takes a description as HTML (the standard lessons' are); what a student types is text,
  // and a "<" in it must not open a tag that hides the rest.
  AssiBeschreibung = EscapeHtml(
      LessonFileLine(LektionenAssistent::TextBox ? LektionenAssistent::TextBox->GetText() : Text()));
  const Text prefix = was == 1 ? u"Intervall" : was == 2 ? u"Akkord" : was == 3 ? u"Melodie" : u"";
  if (prefix.empty()) return true;
  // The number must be free in the file as it is now: a lesson another program added since the
  // file was read has taken its number.
  IniClass::Refresh(LektionenDatei());
  const int n = FindeFreiINILektion(prefix);
  if (n == 0) return Stay(u"{{WizardFull}}");
  if (AssiName.empty()) AssiName = u"Lektion + " + IntToText(n);
  const Text section = prefix + u" " + IntToText(n);
  if (!WriteLesson(section, was == 3)) return Stay(u"{{WizardNotSaved}}");
  return true;
}

// How Continue takes a step's answer into the lesson being made.
enum class Take {
  Nothing,       // the step only leads on
  Fixed,         // the option's own bar list
  OneKey,        // the key picked on the keyboard picture
  Keys,          // the keys toggled on a keyboard picture
  Buttons,       // the cells toggled in the answer-button grid
  ThemeButtons,  // the theme's usual answer buttons
  SameScale,     // the first notes' scale again
  CloseFields,   // name and description are typed; their fields go
  Direction,     // the direction picked (melodies: the number of notes)
  Difficulty,    // the difficulty picked
  Save,          // the lesson written to the user's lesson file
};

constexpr int kAnyPick = std::numeric_limits<int>::min();

// One way on from a step: Continue with option line `pick` picked (kAnyPick: whatever is picked)
// goes to `next` once the answer is taken; an answer that is missing keeps the step.
struct Move {
  int step, pick, next;
  Take take;
  Text* value = nullptr;               // the lesson's bar list the answer goes to
  const char16_t* bar_list = nullptr;  // Take::Fixed
};

using Lesson = LektionenAssistent;
const Move kMoves[] = {
    {0, kAnyPick, 1, Take::Nothing},
    {1, 4, 10, Take::Fixed, &Lesson::Scala1, kAllKeys},
    {1, 6, 2, Take::Nothing},
    {1, 8, 3, Take::Nothing},
    {2, kAnyPick, 10, Take::OneKey, &Lesson::Scala1},
    {3, kAnyPick, 10, Take::Keys, &Lesson::Scala1},
    {10, 4, 20, Take::Fixed, &Lesson::Scala2, u"0"},
    {10, 5, 20, Take::Fixed, &Lesson::Scala2, kAllKeys},
    {10, 7, 20, Take::Fixed, &Lesson::Scala2, u"0|2|4|5|7|9|11"},
    {10, 8, 20, Take::Fixed, &Lesson::Scala2, u"0|2|3|5|7|8|10"},
    {10, 9, 20, Take::Fixed, &Lesson::Scala2, u"0|2|4|7|9"},
    {10, 10, 20, Take::Fixed, &Lesson::Scala2, u"0|2|4|6|8|10"},
    {10, 11, 20, Take::Fixed, &Lesson::Scala2, u"0|3|5|6|7|10"},
    {10, 13, 11, Take::Nothing},
    {11, kAnyPick, 20, Take::Keys, &Lesson::Scala2},
    {20, 4, 30, Take::ThemeButtons, &Lesson::Taster},
    {20, 6, 21, Take::Nothing},
    {21, kAnyPick, 30, Take::Buttons, &Lesson::Taster},
    {30, 4, 40, Take::Fixed, &Lesson::Scala3, kAllKeys},
    {30, 6, 40, Take::SameScale, &Lesson::Scala3},
    {30, 8, 31, Take::Nothing},
    {31, kAnyPick, 40, Take::Keys, &Lesson::Scala3},
    {40, kAnyPick, 50, Take::CloseFields},
    {50, kAnyPick, 51, Take::Direction},
    {51, kAnyPick, 60, Take::Difficulty},
    {60, kAnyPick, 70, Take::Save},
};

// False when the step has to stay: nothing picked where a pick is needed, or nothing saved.
bool TakeAnswer(const Move& move, int was, int p) {
  switch (move.take) {
    case Take::Nothing:
      return true;
    case Take::Fixed:
      *move.value = move.bar_list;
      return true;
    case Take::OneKey:
      if (p < 0) return Stay(u"{{WizardPickKey}}");
      *move.value = IntToText(p);
      return true;
    case Take::Keys:
      if (KeyJoin() == u" ") return Stay(u"{{WizardPickKeys}}");
      *move.value = KeyJoin();
      return true;
    case Take::Buttons:
      if (ButtonJoin(was) == u"|") return Stay(u"{{WizardPickButtons}}");
      *move.value = ButtonJoin(was);
      return true;
    case Take::ThemeButtons:
      *move.value = was == 2 ? u"|1|2|3|4|5|6|7|8|9|10|11|12|13|" : u"|1|2|3|5|6|8|9|10|11|12|14|15|17|";
      return true;
    case Take::SameScale:
      *move.value = Lesson::Scala2;
      return true;
    case Take::CloseFields:
      ShowFields(false);
      return true;
    case Take::Direction:
      if (OptionIndex(p) < 0) return false;
      AssiRicht = was == 3 ? OptionIndex(p) : kRichtungOfOption[OptionIndex(p)];
      return true;
    case Take::Difficulty:
      if (OptionIndex(p) < 0) return false;
      AssiSchwer = OptionIndex(p);
      return true;
    case Take::Save:
      return Save(was);
  }
  return false;
}

}  // namespace

void ResetMultiSelected() {
  AssiMultiSelected.fill(0);
  AssiMultiSelectedX.fill(-99);
  AssiMultiSelectedY.fill(-99);
  AssiSelected = -1;
  AssiSelectedX = -99;
  AssiSelectedY = -99;
}

void AssiIntervall() {
  StepText(IntervalTexts());
}
void AssiAkkord() {
  StepText(ChordTexts());
}
void AssiMelodie() {
  StepText(MelodyTexts());
}

Text LessonFileLine(const Text& text) {
  Text line = text;
  for (char16_t& c : line) {
    // Control characters would also make the whole lesson file read as binary data, and so refused.
    if (c < u' ' || c == u'\x7F')
      c = u' ';
    else if (c == u'[')
      c = u'(';
  }
  return line;
}

bool TextFilter(const TypedKey& key) {
  return !key.is_return && key.text != u"=";
}

int FindeFreiINILektion(const Text& prefix) {
  for (int n = 1; n <= 99; ++n)
    if (IniClass::Lesen(LektionenDatei(), prefix + u" " + IntToText(n), u"Name").empty()) return n;
  return 0;
}

Text FreeLessonSection(const Text& section) {
  const Text prefix = section.substr(0, section.rfind(u' '));
  const int n = FindeFreiINILektion(prefix);
  return n == 0 ? Text() : prefix + u" " + IntToText(n);
}

bool SaveIntervallLektion(int n) {
  return WriteLesson(u"Intervall " + IntToText(n), false);
}
bool SaveAkkordLektion(int n) {
  return WriteLesson(u"Akkord " + IntToText(n), false);
}
bool SaveMelodieLektion(int n) {
  return WriteLesson(u"Melodie " + IntToText(n), true);
}

void LektionWeiterschalten(int was) {
  const int p = AssiSelected;
  for (const Move& move : kMoves)
    if (move.step == AssiStep && (move.pick == kAnyPick || move.pick == p)) {
      if (TakeAnswer(move, was, p)) AssiStep = move.next;
      return;
    }
}

void LektionenAssistent::FormLoad(gui::Gadget* owner) {
  Owner = owner;
  Window = gui::CreateWindow(u"{{Create lesson}}", 0, 0, 640, 440, owner,
                             gui::kTitleBar | gui::kToolWindow | gui::kHidden | gui::kCenter);
  gui::SetWindowBackground(Window, 155, 155, 155);
  Canvas = gui::CreateCanvas(3, 3, 630, 380, Window);
  gui::SetGadgetLayout(Canvas, true, true, true, true);
  TextBox = new TextField(TextField::Lines::Many, 50, 250, 500, 90, Canvas, 13);
  TextBox->SetKeyFilter(TextFilter);
  NameBox = new TextField(TextField::Lines::One, 50, 200, 300, 20, Canvas, 13);
  Button[BUT_OK] = gui::CreateButton(u"{{Continue}}", 500, 410, 100, 24, Window);
  Button[BUT_BACK] = gui::CreateButton(u"{{Back}}", 350, 410, 100, 24, Window);
  Button[BUT_HELP] = gui::CreateButton(u"{{Help}}", 100, 410, 100, 24, Window);
  // No step has a help text of its own (each step's text box says what to do): a button that did
  // nothing would only puzzle.
  gui::DisableGadget(Button[BUT_HELP]);
  Progress = new ProgressBar(40, 385, 500, 12, Window, 0, 0, 255);
}

void LektionenAssistent::ShowAs(int was, const Text&) {
  gui::ShowGadget(Window);
  gui::DisableGadget(Owner);
  WasIstZuSehen = was;
  AssiText = TextTyp::CreateOne(20, 20, 500, ArialAssi);
  AssiText.PText = u"";
  Hinweis.clear();
  PicksByStep().clear();
  // Closed with the close box at step 40 they would still be showing; their texts stay.
  ShowFields(false);
  AssiStep = 0;
  ShowAssiForWas();
}

void LektionenAssistent::ShowAssiForWas() {
  if (WasIstZuSehen == 1) AssiIntervall();
  if (WasIstZuSehen == 2) AssiAkkord();
  if (WasIstZuSehen == 3) AssiMelodie();
  if (Progress) Progress->SetFraction(static_cast<double>(AssiStep + 1) / (LastAssiStep + 1));
}

void LektionenAssistent::Event(gui::Gadget* source) {
  if (!source) return;
  if (source == Button[BUT_OK]) {
    if (AssiStep == LastAssiStep) {
      gui::EnableGadget(Owner);
      gui::HideGadget(Window);
      AssiStep = 0;
      return;
    }
    RememberPicks();
    LektionWeiterschalten(WasIstZuSehen);
    ShowAssiForWas();
  } else if (source == Button[BUT_BACK]) {
    RememberPicks();
    static const std::map<int, int> back = {{0, 0},   {1, 0},   {2, 1},   {3, 1},   {10, 1},
                                            {11, 10}, {20, 10}, {21, 20}, {30, 20}, {31, 30},
                                            {40, 30}, {50, 40}, {51, 50}, {60, 50}, {70, 70}};
    if (AssiStep == 31 || AssiStep == 40) ShowFields(false);
    if (AssiStep == 50) ShowFields(true);
    if (auto it = back.find(AssiStep); it != back.end()) AssiStep = it->second;
    ShowAssiForWas();
  }
}
