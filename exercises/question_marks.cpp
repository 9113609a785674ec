#include "exercises/question_marks.h"

#include "exercises/state.h"
#include "views/klavier.h"
#include "views/noten.h"

void FrageAufPianoUndNoten(int marks, int notes, int lang) {
  // The reference mark clears the previous question's marks with the previous theme's slot count,
  // before the new count applies.
  KlavierTyp::AddMark(ErsterTon, 1);
  if (SpielMode == 1) KlavierTyp::AddMark(ErsterTon, 0);
  KlavierTyp::MaxMarks = marks;
  Noten::ResetAll(notes, Noten::ChromaVonMidi(ErsterTon), lang);
}
