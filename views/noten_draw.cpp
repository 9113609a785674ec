/*
 * Loads the 18-frame note strip of 60 x 140 px and draws the staff window. It draws the shadow,
 * the paper, the green column of the note under check, each note, the clef (frame 0) and the five
 * lines. Drawing is clipped inside the frame's border. A staff step s sits at NotenY + 240 − 10 s.
 */
#include "views/noten_draw.h"

#include "core/paths.h"
#include "views/pictures.h"

void StaffDrawing::Create() {
  NotenBild = LoadAnimImage(DatenPfad + u"Noten.png", 60, 140, 0, 18);
}

void StaffDrawing::Draw() {
  const int32_t fx = Noten::FensterX, fy = Noten::FensterY, fb = Noten::FensterB, fh = Noten::FensterH;
  const int32_t nx = Noten::NotenX, ny = Noten::NotenY;
  // The paper's cross-fade may have left its alpha: the staff is opaque.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetColor(1, 1, 1);
  DrawSubImageRect(TastaturSchatten, fx + fb + 1, fy + 1, 100, 250, 620, 0, 80, 250);
  DrawSubImageRect(TastaturSchatten, fx + 1, fy + 201, fb, 50, 0, 200, fb, 50);
  SetColor(255, 245, 235);
  DrawRect(fx, fy, fb, fh);
  SetViewport(fx + 2, fy + 2, fb - 4, fh - 4);
  SetColor(200, 240, 200);
  // The column begins at NOTEN_X + WoCheck columns. The first note sits a quarter column further
  // right.
  DrawRect(nx + Noten::NOTEN_X + Noten::WoCheck * Noten::NotenBreit, ny + 10, Noten::NotenBreit, fh);
  SetColor(55, 55, 55);
  for (const Noten& n : Noten::Liste) DrawOne(n);
  DrawImage(NotenBild, nx, ny + 43, 0);
  SetAlpha(1.0);
  // Steps 9 to 17 give the lines at NotenY + 150 up to NotenY + 70.
  for (int32_t step = 9; step <= 17; step += 2) DrawRect(nx, ny + 240 - 10 * step, fb - 30, 1);
  ResetViewport();
}

void StaffDrawing::DrawOne(const Noten& n) {
  if (n.ErrorCheck == 1) {
    SetColor(250, 160, 160);
    DrawOval(Noten::NotenX + n.X - 10, Noten::NotenY - 10 * n.Y + 219, 46, 46);
  }
  SetColor(1, 1, 1);
  if (n.VorZeichen > 0)
    DrawImage(NotenBild, Noten::NotenX + n.X - 25, Noten::NotenY - 10 * n.Y + 170, 8 + n.VorZeichen);
  DrawImage(NotenBild, Noten::NotenX + n.X, Noten::NotenY - 10 * n.Y + 171, n.BildNr);
  DrawHilfsLinien(n);
  SetAlpha(1.0);
}

void StaffDrawing::DrawHilfsLinien(const Noten& n) {
  const bool whole = n.BildNr == 2;
  const int32_t x = Noten::NotenX + n.X - (whole ? 5 : 8), w = whole ? 50 : 40;
  // Ledger lines go on every second step from middle C (step 7) down to the note, and from step 19
  // up. A note at step 5 gets lines at 7 and 5. A whole note (frame 2) gets 50 px lines instead of
  // 40 px.
  for (int32_t step = 7; step >= n.Y; step -= 2) DrawRect(x, Noten::NotenY + 240 - 10 * step, w, 1);
  for (int32_t step = 19; step <= n.Y; step += 2) DrawRect(x, Noten::NotenY + 240 - 10 * step, w, 1);
}
