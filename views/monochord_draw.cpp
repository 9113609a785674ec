/*
 * Loads the board and string pictures once. Each paint draws the shadow, the board, a translucent
 * brown bar on the fret of every marked piano key, and then the string, which lies over the bars.
 * The marks come from KlavierTyp::Liste, so the monochord shows whatever is marked on the piano.
 */
#include "views/monochord_draw.h"

#include "core/paths.h"
#include "views/klavier.h"
#include "views/pictures.h"
#include "views/state.h"

void MonochordDrawing::Create() {
  Tastatur = LoadImage(DatenPfad + u"MonoChord.png");
  Saite = LoadImage(DatenPfad + u"MonoSaite.png");
}

void MonochordDrawing::Draw(int32_t erster_ton) {
  if (AktInstrument != 1) return;
  const int32_t tx = MonoChord::TastaturX, ty = MonoChord::TastaturY;
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetColor(1, 1, 1);
  // The shadow is drawn in near-black from three pieces of the shared shadow picture: one for the
  // right edge and two for the bottom.
  DrawSubImageRect(TastaturSchatten, tx + 683, ty + 1, 80, 110, 620, 0, 80, 110);
  DrawSubImageRect(TastaturSchatten, tx + 1, ty + 111, 467, 50, 0, 200, 467, 50);
  DrawSubImageRect(TastaturSchatten, tx + 467, ty + 111, 300, 50, 400, 200, 300, 50);
  SetColor(255, 255, 255);
  DrawImage(Tastatur, tx, ty);
  for (const KlavierTyp& k : KlavierTyp::Liste)
    if (k.Marked == 1) DrawOneMark(k.Midi, erster_ton);
  DrawImage(Saite, tx + 11, ty + 41);
}

void MonochordDrawing::DrawOneMark(int32_t r, int32_t erster_ton) {
  SetAlpha(r == erster_ton ? 0.5 : 0.33);
  SetColor(122, 55, 0);
  // Pitch 8 gives x = TastaturX − 163 + 176 = TastaturX + 13, which is 4 px into its column, and
  // the bar is 18 px wide.
  DrawRect(MonoChord::TastaturX + MonoChord::MonoOffX + r * MonoChord::MonoBreit, MonoChord::TastaturY + 11,
           MonoChord::MonoBreit - 4, 76);
  // Restores the alpha and white so that the string is not tinted.
  SetAlpha(1.0);
  SetColor(255, 255, 255);
}
