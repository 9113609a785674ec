#include "exercises/control.h"

#include "core/language.h"
#include "exercises/adjust.h"
#include "exercises/lesson.h"
#include "exercises/questions.h"
#include "exercises/setup.h"
#include "exercises/state.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/paper.h"
#include "views/state.h"

namespace {

void SetAktiv(int id, int aktiv) {
  if (ButtonTyp* b = ButtonTyp::FindeId(id)) b->Aktiv = aktiv;
}

void SetText(int id, const Text& text) {
  if (ButtonTyp* b = ButtonTyp::FindeId(id)) b->Text = text;
}

}  // namespace

void SchalteMenus(int s) {
  if (s == 1) {
    for (int id : {32, 33, 34}) SetAktiv(id, 0);
  } else if (s == 0) {
    for (int id : {31, 32, 33, 34}) SetAktiv(id, 1);
  }
}

void WechselLektionButton() {
  SoundTyp::DropPendingQuestion();
  ButtonTyp* b30 = ButtonTyp::FindeId(30);
  EditMethode = b30 && b30->State == 0 ? 1 : 0;
  if (b30) b30->State = EditMethode;
  if (EditMethode == 1) {
    PapierText = PapierWechselEditText;
    SchalteMenus(1);
    // Adjust mode shows every answer button to switch, and nothing to answer with.
    Sichtbar(1, 1, 1, 0, 0);
  } else {
    PapierText = Localize(u"{{Phrase2}} '{{next}}'!");
    SchalteMenus(0);
    // Melodies are answered on the instrument or the staff, never with a button.
    Sichtbar(1, SpielMode == 3 ? 0 : 1, 1, 1, 1);
  }
  SetText(30, Localize(u"{{Practice/ Adjust}}"));
  SetText(32, Localize(u"{{Next}}"));
  SetText(33, Localize(u"{{Help}}"));
  SetText(34, Localize(u"{{Repeat}}"));
  SpielReset();
  if (SpielMode == 1 || SpielMode == 3) IntervallButtonsAusString(TasterZeile);
  if (SpielMode == 2) AkkordButtonsAusString(TasterZeile);
  if (EditMethode == 1) ShowLessonFigures();
}

void WaehleNextFrage() {
  // The student hears one question at a time: the rest of a melody still playing stops here.
  SoundTyp::DropPendingQuestion();
  AskNewQuestion(100);
  SchalteMenus(1);
}

void WithdrawQuestion() {
  SoundTyp::DropPendingQuestion();
  QuestionAsked = false;
}

void TakeOverLesson(int n) {
  if (SpielMode < 1 || SpielMode > 3) return;
  WithdrawQuestion();
  if (SpielMode == 1) LadeInterVallLektion(n);
  if (SpielMode == 2) LadeAkkordLektion(n);
  if (SpielMode == 3) LadeMelodieLektion(n);
  if (EditMethode != 0)
    ShowLessonFigures();
  else
    SchalteMenus(1);  // no Help or Repeat of the withdrawn question
}

void AskFirstQuestion() {
  if (SpielMode < 1 || SpielMode > 3 || EditMethode != 0) return;
  MessageVorbereiten(SoundTyp::kNextQuestion, 300);
  SchalteMenus(1);
}

void WechselMethodeButton(int a) {
  if (a != -1) {
    ShowMethodButton();
    return;
  }
  ButtonTyp* b31 = ButtonTyp::FindeId(31);
  if (SpielMode == 3) {
    // 3 to 7 notes in turn; the remainder keeps the dividend's sign, so 2 gives 3 and 8 gives 4.
    AnzahlNoten = (AnzahlNoten - 2) % 5 + 3;
  } else {
    // The method moves on from what the button shows, not from the lesson's own.
    LektionMethode = ((b31 ? b31->State : 0) + 1) % 5;
    if (b31) b31->State = LektionMethode;
  }
  const Text label = MethodButtonLabel();
  WaehleNextFrage();
  if (b31) b31->Text = label;
}
