/*
 * Queues the notes of the listening aids: a scale walk between two tones followed by the interval
 * again, and a chord played in neighbouring pairs and then whole. HilfeSchritte derives the walk's
 * steps from the lesson's scale rows, and ScalenHilfe turns them into pitches. Every note goes
 * through Note, which reads the millisecond clock afresh and adds its offset.
 */
#include "exercises/aids.h"

#include "exercises/questions.h"
#include "exercises/state.h"
#include "sound/clock.h"
#include "sound/sound.h"

namespace {

constexpr int32_t kWalkStepMs = 250;
constexpr int32_t kReplayPauseMs = 500;
constexpr int32_t kWalkLang = 800;
constexpr int32_t kPairLang = 500;
constexpr int kLeise = 60;
constexpr int kLaut = 80;
constexpr int kRootVolume = 50;

void Note(int32_t offset, int pitch, int volume, int32_t lang) {
  QueueRelativeNote(ClockAdd(MillisecondClock(), offset), pitch, volume, lang);
}

bool InRow(int row, int place) {
  return ScalaTonErlaubt[static_cast<std::size_t>(row)][static_cast<std::size_t>(((place % 12) + 12) % 12)] ==
         1;
}

}  // namespace

std::array<int, 7> HilfeSchritte(int a, int richtung) {
  // The chromatic scale would walk in half steps only: too many to count by ear.
  if (Scala3.size() > 19) return {2, 2, 1, 2, 2, 2, 1};
  std::array<int, 7> s{};
  // The position is taken relative to the key, so the rows can be indexed by pitch class.
  int c = a - StartTon;
  for (int& step : s) {
    // A whole step is preferred, then a half step, then a step of three.
    if (InRow(2, c + 2 * richtung))
      step = 2;
    else if (InRow(2, c + richtung))
      step = 1;
    else if (InRow(3, c + 3 * richtung))
      step = 3;
    else
      step = 0;
    c += richtung * step;
  }
  return s;
}

void ScalenHilfe(int a, int b) {
  const bool rising = a < b;
  std::array<int, 8> p{};
  p[0] = a;
  // m stays 8 when seven steps never reach b, so all seven walk tones sound before b.
  int m = 8;
  if (rising || Scala3.size() <= 19) {
    // From the first tone towards the second, through the lesson's scale in either direction.
    const int richtung = rising ? 1 : -1;
    const std::array<int, 7> s = HilfeSchritte(a, richtung);
    for (int j = 1; j <= 7; ++j) {
      p[static_cast<std::size_t>(j)] =
          p[static_cast<std::size_t>(j - 1)] + richtung * s[static_cast<std::size_t>(j - 1)];
      // The first tone at or past b ends the walk, and b is played in its place: rising from 0 to
      // 4 in whole steps gives m 2, with tones 0, 2 and 4 at 0, 250 and 500 ms.
      if (rising ? p[static_cast<std::size_t>(j)] >= b : p[static_cast<std::size_t>(j)] <= b) {
        m = j;
        break;
      }
    }
  } else {
    // A chromatic lesson falls through the major scale laid up from the second tone: every tone
    // lies in the lesson's scale either way.
    const std::array<int, 7> s = HilfeSchritte(b, 1);
    std::array<int, 8> up{};
    up[0] = b;
    for (int j = 1; j <= 7; ++j) {
      up[static_cast<std::size_t>(j)] =
          up[static_cast<std::size_t>(j - 1)] + s[static_cast<std::size_t>(j - 1)];
      if (up[static_cast<std::size_t>(j)] >= a) {
        m = j;
        break;
      }
    }
    // Reversed so that the walk falls: with b 0, a 5 and steps 2, 2, 1, up is 0, 2, 4, 5, m is 3,
    // and the tones are 5, 4, 2, 0.
    for (int k = 1; k < m; ++k) p[static_cast<std::size_t>(k)] = up[static_cast<std::size_t>(m - k)];
  }
  Note(0, a, kLeise, kWalkLang);
  for (int k = 1; k < m; ++k) Note(kWalkStepMs * k, p[static_cast<std::size_t>(k)], kLeise, kWalkLang);
  Note(kWalkStepMs * m, b, kLeise, kWalkLang);
  const int32_t replay = kWalkStepMs * m + kReplayPauseMs;
  Note(replay, a, kLaut, kWalkLang);
  Note(replay + ZeitDistanz, b, kLaut, kWalkLang);
}

void SpieleAkkordHilfe(int t1, int t2, int t3, int t4, int32_t d) {
  Note(d, t1, kRootVolume, kPairLang);
  Note(d + 500, t2, kLaut, kPairLang);
  Note(d + 1500, t2, kLaut, kPairLang);
  Note(d + 2000, t3, kLaut, kPairLang);
  int32_t chord = 3000;
  if (t4 > 0) {
    Note(d + 3000, t3, kLaut, kPairLang);
    Note(d + 3500, t4, kLaut, kPairLang);
    chord = 4500;
  }
  // Plays the current question's chord from the state, not t1 to t4.
  PlayAkkord(ErsterTon, ZweiterTon, DritterTon, VierterTon, chord, 0);
  MessageVorbereiten(SoundTyp::kEnableControls, 6000);
}
