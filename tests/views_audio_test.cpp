// A click off the staff's notes, heard end to end: the replay through the real piano samples and
// OpenAL Soft, recorded by its wave-file backend in real time, with each note's start, pitch and
// volume found in the recording.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/asked.h"
#include "views/klavier.h"
#include "views/noten.h"
#include "views/press.h"
#include "wave_analysis.h"

namespace {

// The question the entries are made for, handed to every call as the tick hands the exercises' own.
AskedQuestion exercise;

TEST(StaffReplay, AClickOffTheNotesPlaysTheStaffHalfASecondApart) {
  const std::string wav = WaveWriter();
  FreshHome home;
  RegisterDataArchive();
  DatenPfad = kDatenArchivPfad;
  SoundTyp::Devices.Install(SystemSoundDevices());
  AudioViaMidi = 0;
  SoundTyp::SoundListe.clear();
  // The queue runs on the device's clock, the recording's own timeline (see sound_audio_test).
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  ReloadAudioSounds(u"Piano");

  exercise = {2, 12, 0, 0};
  Noten::CreateIt(450, 280, 330, 200, exercise.erster_ton);
  KlavierTyp::CreateKeys();
  Noten::ResetAll(3, 17, 2, exercise.erster_ton);
  const int pitches[] = {12, 16, 19};
  for (int k = 1; k < 3; ++k) Noten::Liste[k].ChangeOne(Noten::ChromaVonMidi(pitches[k], exercise), 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  // A press in the band but between the clef and the first note.
  Press press;
  press.MausX = Noten::NotenX + 20;
  press.MausY = 400;
  press.MausLinks = 1;
  const int32_t clicked_from = MillisecondClock();
  Noten::ChangeOneAtMaus(press, exercise);
  const int32_t clicked_to = MillisecondClock();
  ASSERT_EQ(SoundTyp::SoundListe.size(), 3u);
  std::vector<int32_t> due;
  for (const SoundTyp& e : SoundTyp::SoundListe) due.push_back(e.Zeit);
  int32_t next_tick = ClockAdd(MillisecondClock(), 50);
  std::vector<TickSpan> ticks;
  while (SoundTyp::IsBussy()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int32_t now = MillisecondClock();
    if (!ClockPassed(next_tick, now + 1)) continue;
    next_tick = ClockAdd(now, 50);
    SoundTyp::CheckListe();
    ticks.push_back({now, MillisecondClock()});
    Noten::ChangeOneAtMaus(press, exercise);  // held still: no second replay
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  const std::optional<Recording> rec = ReadWave(wav);
  ASSERT_TRUE(rec) << "no recording at " << wav;
  const std::vector<double>& x = rec->samples;
  std::vector<std::size_t> onsets = Onsets(x);
  ASSERT_EQ(onsets.size(), 3u);
  std::vector<std::vector<double>> refs;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(testing::Message() << "note " << k);
    refs.push_back(Reference(pitches[k]));
    const std::vector<double>& ref = refs.back();
    onsets[k] =
        k == 0 ? Align(x, ref, onsets[k]) : AlignBeside(x, ref, onsets[k], refs[k - 1], onsets[k - 1]);
    // Due 500 ms apart from the click: the first at once, so it sounds on the next tick; the others on
    // their due times, which the ticks before them handed to the device ahead.
    EXPECT_GE(ClockDifference(due[k], clicked_from), 500 * k);
    EXPECT_LE(ClockDifference(due[k], clicked_to), 500 * k);
    const TimeWindow sounds = Sounds(ticks, due[k], clicked_from);
    EXPECT_GE(onsets[k] * 1000.0 / kRate, sounds.earliest - kOnsetToleranceMs);
    EXPECT_LE(onsets[k] * 1000.0 / kRate, sounds.latest + kOnsetToleranceMs);
    const double hz = Fundamental(x, onsets[k] + kRate * 30 / 1000, kRate * 150 / 1000);
    EXPECT_NEAR(MidiOfFrequency(hz), pitches[k] + 48, 0.1) << hz << " Hz";
    // The later notes start while their predecessor fades, which the fit cannot take apart.
    if (k == 0) EXPECT_NEAR(GainAt(x, ref, onsets[k], 10, 150), 80.0 / 127, 0.01);
  }
}

}  // namespace
