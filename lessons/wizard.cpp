#include "lessons/wizard.h"

#include <map>
#include <utility>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "lessons/browser.h"
#include "lessons/page.h"
#include "platform/draw.h"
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

// The option lines a press may pick, by step; the step texts put them there.
const std::map<int, std::vector<int>>& OptionLines() {
  static const std::map<int, std::vector<int>> lines = {
      {1, {4, 6, 8}},  {10, {4, 5, 7, 8, 9, 10, 11, 13}}, {20, {4, 6}},
      {30, {4, 6, 8}}, {50, {4, 6, 8, 10, 12}},           {51, {4, 6, 8, 10, 12}},
  };
  return lines;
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
// cells 13 to 16 name none and would load as chords that do not exist.
Text ButtonJoin(int was) {
  const int cells = was == 2 ? 13 : 17;
  Text join = u"|";
  for (int i = 0; i < cells; ++i)
    if (AssiMultiSelected[i] == 1) join += IntToText(i + 1) + u"|";
  return join;
}

// The direction codes in the order of the options: up, down, up-and-down, together, random.
constexpr int kRichtungOfOption[] = {0, 1, 3, 2, 4};

int OptionIndex(int p) {
  return (p >= 4 && p <= 12 && p % 2 == 0) ? (p - 4) / 2 : -1;
}

void Stay(const Text& hint) {
  LektionenAssistent::Hinweis = hint;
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
  return IniClass::SchreibeSektionGanz(LektionenDatei(), section, keys);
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
  const int n = FindeFreiINILektion(prefix);
  if (n == 0) {
    Stay(u"{{WizardFull}}");
    return false;
  }
  if (AssiName.empty()) AssiName = u"Lektion + " + IntToText(n);
  const Text section = prefix + u" " + IntToText(n);
  if (!WriteLesson(section, was == 3)) {
    Stay(u"{{WizardNotSaved}}");
    return false;
  }
  return true;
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
  auto& a = LektionenAssistent::Scala1;
  switch (AssiStep) {
    case 0:
      AssiStep = 1;
      break;
    case 1:
      if (p == 4) {
        a = kAllKeys;
        AssiStep = 10;
      } else if (p == 6) {
        AssiStep = 2;
      } else if (p == 8) {
        AssiStep = 3;
      }
      break;
    case 2:
      if (p < 0) return Stay(u"{{WizardPickKey}}");
      a = IntToText(p);
      AssiStep = 10;
      break;
    case 3:
      if (KeyJoin() == u" ") return Stay(u"{{WizardPickKeys}}");
      a = KeyJoin();
      AssiStep = 10;
      break;
    case 10: {
      static const std::map<int, Text> scales = {
          {4, u"0"},         {5, kAllKeys},         {7, u"0|2|4|5|7|9|11"}, {8, u"0|2|3|5|7|8|10"},
          {9, u"0|2|4|7|9"}, {10, u"0|2|4|6|8|10"}, {11, u"0|3|5|6|7|10"},
      };
      if (auto it = scales.find(p); it != scales.end()) {
        LektionenAssistent::Scala2 = it->second;
        AssiStep = 20;
      } else if (p == 13) {
        AssiStep = 11;
      }
      break;
    }
    case 11:
      if (KeyJoin() == u" ") return Stay(u"{{WizardPickKeys}}");
      LektionenAssistent::Scala2 = KeyJoin();
      AssiStep = 20;
      break;
    case 20:
      if (p == 4) {
        LektionenAssistent::Taster =
            was == 2 ? u"|1|2|3|4|5|6|7|8|9|10|11|12|13|" : u"|1|2|3|5|6|8|9|10|11|12|14|15|17|";
        AssiStep = 30;
      } else if (p == 6) {
        AssiStep = 21;
      }
      break;
    case 21:
      if (ButtonJoin(was) == u"|") return Stay(u"{{WizardPickButtons}}");
      LektionenAssistent::Taster = ButtonJoin(was);
      AssiStep = 30;
      break;
    case 30:
      if (p == 4) {
        LektionenAssistent::Scala3 = kAllKeys;
        AssiStep = 40;
      } else if (p == 6) {
        LektionenAssistent::Scala3 = LektionenAssistent::Scala2;
        AssiStep = 40;
      } else if (p == 8) {
        AssiStep = 31;
      }
      break;
    case 31:
      if (KeyJoin() == u" ") return Stay(u"{{WizardPickKeys}}");
      LektionenAssistent::Scala3 = KeyJoin();
      AssiStep = 40;
      break;
    case 40:
      ShowFields(false);
      AssiStep = 50;
      break;
    case 50:
      if (const int k = OptionIndex(p); k >= 0) {
        AssiRicht = was == 3 ? k : kRichtungOfOption[k];
        AssiStep = 51;
      }
      break;
    case 51:
      if (const int k = OptionIndex(p); k >= 0) {
        AssiSchwer = k;
        AssiStep = 60;
      }
      break;
    case 60:
      if (Save(was)) AssiStep = 70;
      break;
    default:
      break;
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

// --- Canvas ---------------------------------------------------------------------------------------

namespace {

struct KeyRect {
  int pitch_class, x, y, w, h;
};
// White keys first: their rectangles and the black keys' do not overlap, but a press is meant for
// the key it lands on, and that order is the one the circles were laid out by.
constexpr KeyRect kKeys[] = {
    {0, 12, 86, 41, 56},  {2, 54, 86, 41, 56},  {4, 96, 86, 41, 56},   {5, 138, 86, 41, 56},
    {7, 180, 86, 41, 56}, {9, 222, 86, 41, 56}, {11, 264, 86, 41, 56}, {1, 37, 12, 29, 74},
    {3, 82, 12, 29, 74},  {6, 163, 12, 29, 74}, {8, 208, 12, 29, 74},  {10, 253, 12, 29, 74},
};

constexpr int kPictureX = 50;
constexpr int kPictureY = 200;
constexpr int kGridX = 30;
constexpr int kGridY = 150;
constexpr int kCellW = 144;
constexpr int kCellH = 45;

void Circle(int cx, int cy) {
  DrawOval(cx - 15, cy - 15, 30, 30);
}

void KeysWithCircles(Image* picture) {
  SetColor(255, 255, 255);
  DrawImage(picture, kPictureX, kPictureY);
  SetColor(0, 155, 0);
  for (int k = 0; k < 12; ++k)
    if (AssiMultiSelected[k] > 0) Circle(AssiMultiSelectedX[k], AssiMultiSelectedY[k]);
}

}  // namespace

bool MausIn(int maus_x, int maus_y, int x, int y, int w, int h) {
  const int lx = maus_x - kPictureX;
  const int ly = maus_y - kPictureY;
  if (!(x < lx && lx < x + w && y < ly && ly < y + h)) return false;
  AssiSelectedX = x + w / 2 + kPictureX;
  AssiSelectedY = y + h / 2 + kPictureY;
  return true;
}

int SelectAusWahlKlavier(int maus_x, int maus_y) {
  for (const KeyRect& key : kKeys)
    if (MausIn(maus_x, maus_y, key.x, key.y, key.w, key.h)) return key.pitch_class;
  return -1;
}

int SelectAusWahlIntervalle(int maus_x, int maus_y) {
  if (maus_x < kGridX || maus_x > kGridX + 4 * kCellW - 1 || maus_y < kGridY ||
      maus_y > kGridY + 5 * kCellH - 1)
    return 21;
  const int cell = 5 * ((maus_x - kGridX) / kCellW) + (maus_y - kGridY) / kCellH;
  return cell >= 17 ? 21 : cell;
}

void LektionenAssistent::MausEvent(int x, int y) {
  if (auto it = OptionLines().find(AssiStep); it != OptionLines().end()) {
    const int line = AssiText.IsLine(y);
    for (int option : it->second)
      if (option == line) AssiSelected = line;
    return;
  }
  switch (AssiStep) {
    case 2:
      if (const int k = SelectAusWahlKlavier(x, y); k >= 0) AssiSelected = k;
      break;
    case 3:
    case 11:
    case 31:
      if (const int k = SelectAusWahlKlavier(x, y); k >= 0) {
        AssiSelected = k;
        AssiMultiSelected[k] = 1 - AssiMultiSelected[k];
        AssiMultiSelectedX[k] = AssiSelectedX;
        AssiMultiSelectedY[k] = AssiSelectedY;
      }
      break;
    case 21: {
      const int c = SelectAusWahlIntervalle(x, y);
      AssiSelected = c;
      AssiMultiSelected[c] = 1 - AssiMultiSelected[c];
      break;
    }
    default:
      break;
  }
}

void ShowAssistent() {
  // Over the text box, whose cross-fade leaves its alpha behind: the marks and pictures are opaque.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetColor(0, 255, 0);
  switch (AssiStep) {
    case 1:
    case 10:
    case 20:
    case 30:
    case 50:
    case 51:
      DrawOval(18, AssiText.GiveY(AssiSelected) - 5, 10, 10);
      break;
    case 2:
      SetColor(255, 255, 255);
      DrawImage(WahlKlavier, kPictureX, kPictureY);
      SetColor(0, 155, 0);
      Circle(AssiSelectedX, AssiSelectedY);
      break;
    case 3:
      KeysWithCircles(WahlKlavier);
      break;
    case 11:
    case 31:
      KeysWithCircles(WahlScala);
      break;
    case 21:
      SetColor(255, 255, 255);
      DrawImage(ZwanzigButton, kGridX, kGridY);
      for (int i = 0; i <= 17; ++i) {
        const int column = i / 5;
        const int row = i % 5;
        if (AssiMultiSelected[i] > 0) {
          SetColor(222, 255, 212);
          DrawRect(37 + kCellW * column, 154 + kCellH * row, 137, 38);
        }
        SetColor(5, 5, 5);
        DrawText(Localize(IntervallNamen[i]), 40 + kCellW * column, 170 + kCellH * row);
      }
      break;
    default:
      break;
  }
}

void LektionenAssistent::Malen() {
  SetGraphics(gui::CanvasGraphics(Canvas));
  SetAlpha(1.0);
  SetColor(255, 255, 255);
  SetScale(1.0, 1.0);
  SetClsColor(255, 245, 235);
  Cls();
  AssiText.Draw();
  ShowAssistent();
  Flip();
}
