#include "exercises/theme.h"

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "exercises/control.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/setup.h"
#include "exercises/state.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/noten.h"

namespace {

struct Theme {
  const char16_t* edit_text;
  const char16_t* label_section;
  const char16_t* solution_section;
  int mode;
  void (*load)(int);
  int staff_width;
};

// Labels are localised anew at every start, so a language switch shows on the next theme start;
// solutions are semitone codes and stay as the lists file has them.
void Start(const Theme& theme) {
  // The last theme's question is over: nothing of it sounds on, fires later or is judged.
  WithdrawQuestion();
  PapierWechselEditText = Localize(theme.edit_text);
  const Text lists = DatenPfad + u"Listen.ini";
  for (int k = 0; k <= 16; ++k) {
    const Text label = Localize(IniClass::Lesen(lists, theme.label_section, IntToText(k)));
    IntervallNamen[static_cast<std::size_t>(k)] = label;
    if (ButtonTyp* b = ButtonTyp::FindeId(k + 1)) {
      b->Text = label;
      b->Loesung = IniClass::Lesen(lists, theme.solution_section, IntToText(k));
    }
  }
  if (ButtonTyp* b30 = ButtonTyp::FindeId(30)) b30->State = 1;
  SpielMode = theme.mode;
  WechselLektionButton();
  theme.load(1);
  MessageVorbereiten(SoundTyp::kNextQuestion, 300);
  Noten::ChangeWindow(450, 280, theme.staff_width, 200, ErsterTon);
  SpielReset();
}

}  // namespace

void ErstelleIntervallButtons() {
  Start({u"{{Phrase11}}", u"IntervallButton", u"IntervallLoesung", 1, LadeInterVallLektion, 230});
}

void ErstelleAkkordButtons() {
  Start({u"{{Phrase5}}", u"AkkordButton", u"AkkordLoesung", 2, LadeAkkordLektion, 330});
}

void ErstelleMelodieButtons() {
  Start({u"{{Phrase1}}", u"IntervallButton", u"IntervallLoesung", 3, LadeMelodieLektion, 530});
}
