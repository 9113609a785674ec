#pragma once
// The monochord, the second on-screen instrument: a board with one string and 29 frets a semitone
// apart, relative pitches 8 to 36. It keeps no marks of its own and shows the piano keys' marks, so a
// pitch marked on one instrument shows on the other. It also takes the notes of an external MIDI
// keyboard, whichever instrument is shown.
//
// Units: canvas pixels (y downwards). Fret column k (0 to 28) covers x TastaturX + 9 + 22 k to
// TastaturX + 30 + 22 k and stands for pitch k + 8; presses count inside x TastaturX + 13 to + 645,
// y TastaturY + 10 to + 88.
//
// GUI thread only: the tick calls Check with the frame's press on every tick while the monochord is
// the chosen instrument, and CheckFromExternesMidi with each message a MIDI poll brought. The board's
// pictures and drawing are views/monochord_draw.h.
#include <cstdint>

#include "views/asked.h"
#include "views/press.h"

struct MonoChord {
  static inline int32_t TastaturX = 50;
  static inline int32_t TastaturY = 550;
  static inline int32_t MonoBreit = 22;  // one fret column, one semitone
  // The mark of pitch r starts at TastaturX + MonoOffX + r * MonoBreit, 4 px into its column.
  static inline int32_t MonoOffX = -163;
  static constexpr int32_t NOTE_ON_TYP = 9;

  // The mouse test of the press: one pitch per press, re-armed on release or on leaving the board.
  // q: the question being asked, whose rules the entered pitch follows.
  static void Check(const Press& press, const AskedQuestion& q);
  // One incoming MIDI message, as the tick takes it from the MIDI input (its type, status byte >> 4,
  // and its two data bytes); a note-on of velocity 2 or more is entered as a fret press. right_held:
  // the main canvas's right button is down, so a played pitch marked already loses its mark as under
  // a right press.
  static void CheckFromExternesMidi(int32_t typ, int32_t note, int32_t volume, bool right_held,
                                    const AskedQuestion& q);
};
