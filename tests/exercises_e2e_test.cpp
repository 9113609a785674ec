// The real program on a private X display in a fresh home, as on a first start: Theme > Intervals >
// Listening plays the first question of lesson 1, recorded by OpenAL Soft's wave writer, its two
// notes found in the recording at their due times and pitches.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

constexpr double kMsPerTick = 50.0;

TEST(ExercisesEndToEnd, ThemeIntervalsPlaysTheFirstQuestionAtItsDueTimes) {
  const std::string wav = WaveWriter();
  ASSERT_TRUE(StartProgramInProcess()) << "needs Xvfb";

  // The queue runs on the device's clock, the recording's own timeline (see the audio test); the
  // tick stays the program's real 20 Hz timer.
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  // When message 3 runs: the tick that carries it out may come late on a busy machine, and the notes
  // are timed from it.
  double asked_ms = -1;
  SoundQueueClient& program = *SoundTyp::Client;
  TestQueueClient& messages = InstallQueueMessages();
  messages.next_question = [&] {
    asked_ms = MillisecondClock();
    program.NextQuestion();
  };
  messages.enable_controls = [&] { program.EnableControls(); };
  Handle(500);  // silence before the question, so its first onset stands out
  const double chosen_ms = MillisecondClock();
  gui::ChooseMenu(MDI::Menus[MDI::MENU_INTERVALL]);
  Handle(300 + 1000);
  ASSERT_EQ(SpielMode, 1);
  const int erster = ErsterTon, zweiter = ZweiterTon;
  Handle(2000);  // the second note plays out
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  const std::optional<Recording> rec = ReadWave(wav);
  ASSERT_TRUE(rec) << "no recording at " << wav;
  const std::vector<double>& x = rec->samples;
  std::vector<std::size_t> onsets = Onsets(x);
  std::string found;
  for (std::size_t at : onsets) found += std::to_string(at * 1000 / kRate) + " ms  ";
  SCOPED_TRACE("onsets at " + found + "; menu chosen at " + std::to_string(chosen_ms) +
               " ms, question asked at " + std::to_string(asked_ms) + " ms");
  ASSERT_EQ(onsets.size(), 2u);
  onsets[0] = Align(x, Reference(erster), onsets[0]);
  onsets[1] = Align(x, Reference(zweiter), onsets[1]);

  // Message 3 falls due 300 ms after the choice and runs on a tick; the first note, due at once,
  // sounds on the tick after; the second 500 ms after the first.
  EXPECT_GT(asked_ms, chosen_ms + 300);
  const double first_ms = onsets[0] * 1000.0 / kRate;
  EXPECT_GT(first_ms, asked_ms);
  EXPECT_LT(first_ms, asked_ms + 2 * kMsPerTick);
  EXPECT_NEAR((double(onsets[1]) - double(onsets[0])) * 1000.0 / kRate, 500, kMsPerTick + 5);
  int k = 0;
  for (int pitch : {erster, zweiter}) {
    SCOPED_TRACE(testing::Message() << "note " << k << " at relative pitch " << pitch);
    const double hz = Fundamental(x, onsets[k] + kRate * 30 / 1000, kRate * 150 / 1000);
    // Neighbouring keys lie a whole unit apart.
    EXPECT_NEAR(MidiOfFrequency(hz), pitch + 48, 0.3) << hz << " Hz";
    ++k;
  }
}

}  // namespace
