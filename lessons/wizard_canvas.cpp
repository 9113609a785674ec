// The wizard's canvas: where a press lands on each step, and the marks and pictures each step draws
// over its text.
#include <map>
#include <vector>

#include "core/language.h"
#include "exercises/state.h"
#include "lessons/wizard.h"
#include "platform/draw.h"
#include "views/pictures.h"

namespace {

// The option lines a press may pick, by step; the step texts put them there.
const std::map<int, std::vector<int>>& OptionLines() {
  static const std::map<int, std::vector<int>> lines = {
      {1, {4, 6, 8}},  {10, {4, 5, 7, 8, 9, 10, 11, 13}}, {20, {4, 6}},
      {30, {4, 6, 8}}, {50, {4, 6, 8, 10, 12}},           {51, {4, 6, 8, 10, 12}},
  };
  return lines;
}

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
        // Localised once per language: a language file may make a name costly to expand.
        DrawText(LocalizeOnce(IntervallNamen[i]), 40 + kCellW * column, 170 + kCellH * row);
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
