#include "views/face_draw.h"

#include "platform/draw.h"
#include "sound/clock.h"
#include "views/pictures.h"

void Smilys(int smily_state, int32_t smily_timer) {
  // The neutral face is opaque, whatever a fading view drawn before left behind.
  SetAlpha(1.0);
  SetBlend(BlendMode::Alpha);
  SetColor(255, 255, 255);
  DrawImage(Smily[0], SmilyX(), kSmilyY);
  const int32_t now = MillisecondClock();
  const int32_t d = ClockDifference(smily_timer, now);
  if (d <= 0 || SpanPassed(smily_timer, now, kSmilyMs)) return;
  // Above 1 the layer clamps: between the two fades the face is opaque.
  SetAlpha(d >= 2751 ? 1 - (d - 2750) / 250.0 : d / 250.0);
  if (smily_state >= 0 && smily_state < static_cast<int>(Smily.size()))
    DrawImage(Smily[smily_state], SmilyX(), kSmilyY);
}
