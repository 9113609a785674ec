/*
 * Loads the keyboard pictures and draws the piano while it is the chosen instrument, AktInstrument
 * 0. The shadow and the keyboard are drawn first. Then, for each key in Liste order, a held key
 * gets its pressed picture and a marked key gets translucent red boxes. Create builds the keys as
 * well as the pictures, so it has to run before Draw.
 */
#include "views/klavier_draw.h"

#include "core/paths.h"
#include "platform/draw.h"
#include "views/pictures.h"
#include "views/state.h"

namespace {

// With C on column 7, remainder 2 is E and 6 is H.
bool IsEorB(int32_t column) {
  return column % 7 == 2 || column % 7 == 6;
}

}  // namespace

void PianoDrawing::Create() {
  KlavierTyp::CreateKeys();
  Tastatur = LoadImage(DatenPfad + u"Tastatur4.png");
  CF = LoadImage(DatenPfad + u"CFdown4.png");
  EH = LoadImage(DatenPfad + u"EHdown4.png");
  CIS = LoadImage(DatenPfad + u"SchwarzDown2.png");
  CF2 = LoadImage(DatenPfad + u"CFdown3.png");
  EH2 = LoadImage(DatenPfad + u"EHdown3.png");
  C_only = LoadImage(DatenPfad + u"Clinksdown.png");
  TastaturSchatten = LoadImage(DatenPfad + u"TastaturSchatten.png");
}

void PianoDrawing::Draw() {
  if (AktInstrument != 0) return;
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  // The shadow is tinted near black, and the keyboard then drawn untinted over it.
  SetColor(1, 1, 1);
  DrawImage(TastaturSchatten, KlavierTyp::TastaturX + 41, KlavierTyp::TastaturY - 1);
  SetColor(255, 255, 255);
  DrawImage(Tastatur, KlavierTyp::TastaturX + 41, KlavierTyp::TastaturY - 1);
  for (const KlavierTyp& k : KlavierTyp::Liste) {
    if (k.On == 1) DrawOne(k);
    if (k.Marked == 1) DrawOneMark(k);
  }
}

void PianoDrawing::DrawOne(const KlavierTyp& k) {
  const int32_t left = KlavierTyp::TastaturX + 21 * k.X;
  const int32_t top = KlavierTyp::TastaturY;
  switch (k.Typ) {
    case 0:
      // The lowest C, column 7, has a picture of its own.
      DrawImage(k.X == 7 ? C_only : CF, left + k.Xadd - 1, top + 68);
      DrawImage(CF2, left + k.Xadd + 20, top + 144);
      break;
    case 1:
      DrawImage(EH, left + k.Xadd - 1, top + 68);
      if (IsEorB(k.X)) {
        DrawImage(EH2, left + 21, top + 68);
      } else {
        DrawImage(CF2, left + 21, top + 144);
      }
      break;
    default:
      DrawImage(CIS, left + k.Xadd + 3, top + 68);
      break;
  }
}

void PianoDrawing::DrawOneMark(const KlavierTyp& k) {
  // The reference mark is twice as strong as an answer mark: 0.6 against 0.3 on black keys, 0.4
  // against 0.2 on white.
  const bool reference = k.Midi == KlavierTyp::Marks[0];
  const int32_t left = KlavierTyp::TastaturX + 21 * k.X;
  const int32_t top = KlavierTyp::TastaturY;
  SetColor(222, 55, 0);
  if (k.Typ == 2) {
    SetAlpha(reference ? 0.6 : 0.3);
    DrawRect(left + k.Xadd + 3, top + 68, 12, 76);
  } else {
    SetAlpha(reference ? 0.4 : 0.2);
    if (k.Typ == 0) {
      // The top C, pitch 36, has no black key beside it, so its upper box is 19 wide.
      DrawRect(left + k.Xadd + 3, top + 68, k.Midi == 36 ? 19 : 12, 76);
    } else {
      DrawRect(left + k.Xadd + 12, top + 68, IsEorB(k.X) ? 11 : 9, 76);
    }
    // White keys also get a lower box below where the black keys end.
    DrawRect(left + 4, top + 144, 19, 50);
  }
  // Alpha and colour go back to opaque white for whatever is drawn next.
  SetAlpha(1.0);
  SetColor(255, 255, 255);
}
