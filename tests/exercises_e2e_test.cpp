// The real program on a private X display in a fresh home, as on a first start: Theme > Intervals >
// Listening plays the first question of lesson 1, recorded by OpenAL Soft's wave writer, its two
// notes found in the recording at their due times and pitches.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/stream.h"
#include "event_loop.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "queue_messages.h"
#include "sound/clock.h"
#include "sound/sound.h"
#include "wave_analysis.h"

namespace {

// The program's event loop for a while, with each tick (the only event that walks the sound queue)
// recorded as it ran on the queue's clock.
void HandleTicks(int ms, std::vector<TickSpan>& ticks) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    const Event e = WaitEventFor(std::max(static_cast<int>(left.count()), 0));
    if (e.kind == EventKind::None) continue;
    const int32_t began = MillisecondClock();
    HandleEvent(e);
    if (e.kind == EventKind::Timer) ticks.push_back({began, MillisecondClock()});
  }
}

// The same until the condition holds; true when it holds.
template <class Condition>
bool HandleTicksUntil(Condition done, std::vector<TickSpan>& ticks) {
  for (int waited = 0; waited < kPatientWaitMs && !done(); waited += 20) HandleTicks(20, ticks);
  return done();
}

TEST(ExercisesEndToEnd, ThemeIntervalsPlaysTheFirstQuestionAtItsDueTimes) {
  const std::string wav = WaveWriter();
  ASSERT_TRUE(StartProgramInProcess()) << "needs Xvfb";

  // The queue runs on the device's clock, the recording's own timeline (see the audio test); the
  // tick stays the program's real 20 Hz timer, and the notes are checked against the ticks as they
  // ran: a crowded machine may hold a tick back past the time it should hand a note to the device.
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  // When message 3 runs (the clock before and after), and the due times of the notes it queues.
  int32_t asked_from = 0, asked_to = 0;
  std::vector<int32_t> due;
  SoundQueueClient& program = *SoundTyp::Client;
  TestQueueClient& messages = InstallQueueMessages();
  messages.next_question = [&] {
    std::set<const SoundTyp*> before;
    for (const SoundTyp& e : SoundTyp::SoundListe) before.insert(&e);
    asked_from = MillisecondClock();
    program.NextQuestion();
    asked_to = MillisecondClock();
    for (const SoundTyp& e : SoundTyp::SoundListe)
      if (!before.count(&e) && e.Ton > 0 && e.Volume > 0)
        due.push_back(ClockAdd(SoundTyp::StartZeit, e.Zeit));
  };
  messages.enable_controls = [&] { program.EnableControls(); };
  std::vector<TickSpan> ticks;
  HandleTicks(500, ticks);  // silence before the question, so its first onset stands out
  const int32_t chosen = MillisecondClock();
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  ASSERT_TRUE(HandleTicksUntil([&] { return !due.empty(); }, ticks)) << "the question asked";
  ASSERT_EQ(SpielMode, 1);
  const int erster = ErsterTon, zweiter = ZweiterTon;
  ASSERT_TRUE(HandleTicksUntil([] { return !SoundTyp::IsBussy(); }, ticks)) << "the question played";
  HandleTicks(2000, ticks);  // the second note plays out
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  const std::optional<Recording> rec = ReadWave(wav);
  ASSERT_TRUE(rec) << "no recording at " << wav;
  const std::vector<double>& x = rec->samples;
  std::vector<std::size_t> onsets = Onsets(x);
  std::string found, ran;
  for (std::size_t at : onsets) found += std::to_string(at * 1000 / kRate) + " ms  ";
  for (const TickSpan& t : ticks) ran += std::to_string(t.began) + "-" + std::to_string(t.ended) + " ";
  SCOPED_TRACE("onsets at " + found + "; menu chosen at " + std::to_string(chosen) +
               " ms, question asked at " + std::to_string(asked_from) + " ms; ticks at " + ran);
  ASSERT_EQ(onsets.size(), 2u);
  ASSERT_EQ(due.size(), 2u);
  onsets[0] = Align(x, Reference(erster), onsets[0]);
  // The second note starts while the first still sounds.
  onsets[1] = AlignBeside(x, Reference(zweiter), onsets[1], Reference(erster), onsets[0]);

  // Message 3 falls due 300 ms after the choice and runs on a tick; the first note is due at once,
  // the second 500 ms after it. Each sounds on its due time when a tick handed it to the device
  // ahead, else when the tick that found it due handed it over.
  EXPECT_GT(ClockDifference(asked_to, chosen), 300);
  EXPECT_GE(ClockDifference(due[0], asked_from), 0);
  EXPECT_LE(ClockDifference(due[0], asked_to), 0);
  EXPECT_EQ(ClockDifference(due[1], due[0]), 500);
  int k = 0;
  for (int pitch : {erster, zweiter}) {
    SCOPED_TRACE(testing::Message() << "note " << k << " at relative pitch " << pitch);
    const TimeWindow sounds = Sounds(ticks, due[k], asked_from);
    EXPECT_GE(onsets[k] * 1000.0 / kRate, sounds.earliest - kOnsetToleranceMs);
    EXPECT_LE(onsets[k] * 1000.0 / kRate, sounds.latest + kOnsetToleranceMs);
    const double hz = Fundamental(x, onsets[k] + kRate * 30 / 1000, kRate * 150 / 1000);
    // Neighbouring keys lie a whole unit apart.
    EXPECT_NEAR(MidiOfFrequency(hz), pitch + 48, 0.3) << hz << " Hz";
    ++k;
  }
}

}  // namespace
