#include "views/score_draw.h"

#include <algorithm>
#include <cmath>

#include "core/language.h"
#include "platform/draw.h"
#include "sound/clock.h"
#include "views/pictures.h"

namespace {

constexpr int kRowY = 150;

// The next credit's gap shrinks with the square root of what is pending: 150 ms for one point,
// 47 ms for ten, 15 ms for a hundred.
constexpr int32_t kLongestCreditGapMs = 150;

void CountOneCredit(const ScoreRow& row, int32_t now) {
  if (!SpanPassed(PunkteZeit, now, kLongestCreditGapMs)) return;
  const int pending = std::abs(row.PunkteAddier);
  // Nothing pending: the next step is due at once (150 / sqrt(0) would be infinite).
  PunkteZeit = pending == 0 ? ClockAdd(now, -1)
                            : ClockAdd(now, static_cast<int32_t>(kLongestCreditGapMs / std::sqrt(pending)));
  const int s = row.PunkteAddier > 0 ? 1 : row.PunkteAddier < 0 ? -1 : 0;
  row.PunkteAddier -= s;
  row.Punkte += s;
}

}  // namespace

void DigitalFeld(int x, int y, int value, int digits, const Text& label) {
  SetImageFont(ArialAssi);
  SetAlpha(1);
  SetBlend(BlendMode::Alpha);
  const Text shown = value == kNoFigure ? Text() : Right(u"      " + IntToText(value), digits);
  SetColor(222, 222, 222);
  DrawText(label, x + (32 * digits + 20 - TextWidth(label)) / 2, y - 23);
  DrawRect(x, y, 32 * digits + 25, 66);
  // The dark face leaves a light 2-px edge at the right and at the bottom.
  SetColor(66, 1, 1);
  DrawRect(x, y, 32 * digits + 23, 64);
  SetImageFont(Digital);
  SetColor(105, 0, 0);
  DrawText(Left(u"888888", digits), x + 10, y + 1);
  SetColor(255, 0, 0);
  DrawText(shown, x + 10, y + 1);
}

void DrawPunkte(int spiel_mode, int edit_methode, const ScoreRow& row) {
  if (spiel_mode == 0) return;
  if (edit_methode == 1) {
    DrawWahrscheinlichkeiten(row);
    return;
  }
  const int32_t now = MillisecondClock();
  CountOneCredit(row, now);
  // Credits lost below 0 are used up without effect.
  if (row.Punkte < 0) row.Punkte = 0;
  // An ended countdown (or one never started, still at 0) shows 0, never a negative count.
  const int seconds =
      SpanPassed(row.SpielerZeit, now, kCountdownMs) ? 0 : ClockDifference(row.SpielerZeit, now) / 1000;
  DigitalFeld(90, kRowY, seconds, 3, LocalizeOnce(u"{{Time}}"));
  DigitalFeld(209, kRowY, row.SpielerRichtig, 2, LocalizeOnce(u"{{Right}}"));
  DigitalFeld(296, kRowY, row.SpielerFalsch, 2, LocalizeOnce(u"{{Wrong}}"));
  DigitalFeld(383, kRowY, row.Punkte, 3, LocalizeOnce(u"{{Credits}}"));
}

void DrawWahrscheinlichkeiten(const ScoreRow& row) {
  if (row.Punkte < 0) row.Punkte = 0;
  DigitalFeld(90, kRowY, kNoFigure, 3, u"");
  DigitalFeld(209, kRowY, row.Wahrscheinlichkeit, 2, LocalizeOnce(u"{{Probability in %}}"));
  DigitalFeld(296, kRowY, kNoFigure, 2, u"");
  DigitalFeld(383, kRowY, row.Moeglichkeiten, 3, LocalizeOnce(u"{{Posibilities}}"));
}
