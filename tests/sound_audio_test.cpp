// The test scale through the real samples and OpenAL Soft, recorded by its wave-file backend in real
// time and analysed here: where each note starts, at which pitch, and where its fade begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "platform/ogg_decode.h"
#include "queue_messages.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "test_home.h"
#include "wave_analysis.h"

namespace {

TEST(SoundAudioTest, TestScaleSoundsSixNotesWithTheirFades) {
  const std::string wav = WaveWriter();
  FreshHome home;
  RegisterDataArchive();
  SoundTyp::Devices.Install(SystemSoundDevices());
  AudioViaMidi = 0;
  SoundTyp::SoundListe.clear();

  // The recording starts when the device opens, and the wave writer keeps real time only while the
  // host gives it the processor: on a busy machine it falls behind and catches up in bursts, which
  // would shift the notes in the file against the clock that started them. So the queue runs on the
  // device's own clock here, which is the file's timeline; the tick stays a real 20 Hz timer, and
  // every check is made against the ticks as they actually ran.
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  ASSERT_GE(AudioOut::DeviceClockMs(), 0);
  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  ReloadAudioSounds(u"Piano");
  ASSERT_TRUE(SoundTyp::Audio[12]);

  // Half a second of silence first, so the first note's onset stands out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const int32_t queued = MillisecondClock();
  PlayTonleiter();
  std::vector<int32_t> due;
  for (const SoundTyp& e : SoundTyp::SoundListe) due.push_back(e.Zeit);
  ASSERT_EQ(due.size(), 6u);
  // The frame's 20 Hz tick, on the same clock.
  int32_t next_tick = ClockAdd(MillisecondClock(), 50);
  std::vector<TickSpan> ticks;
  while (SoundTyp::IsBussy()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int32_t now = MillisecondClock();
    if (!ClockPassed(next_tick, now + 1)) continue;
    next_tick = ClockAdd(now, 50);
    SoundTyp::CheckListe();
    ticks.push_back({now, MillisecondClock()});
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the last sample plays out
  ASSERT_FALSE(AudioOut::Resting()) << "the device rested mid-recording: the file's timeline is off";
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  std::string bytes;
  ASSERT_TRUE(Stream::ReadBytes(FromUtf8(wav), bytes));
  if (const char* keep = getenv("KELVO_KEEP_WAV")) Stream::Copy(FromUtf8(wav), FromUtf8(keep));
  const std::optional<Recording> rec = ParseWave(bytes);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->format_tag, 1);  // PCM inside the extensible header
  ASSERT_EQ(rec->rate, kRate);
  const std::vector<double>& x = rec->samples;

  const std::vector<std::size_t> found_blind = Onsets(x);
  std::string found, ran;
  for (std::size_t at : found_blind) found += std::to_string(at * 1000 / kRate) + " ms  ";
  for (const TickSpan& t : ticks) ran += std::to_string(t.began) + "-" + std::to_string(t.ended) + " ";
  SCOPED_TRACE("onsets at " + found + "; ticks at " + ran);
  // Each note is looked for where the program can have started it; every onset found without
  // knowing that lies at one of them, so nothing else sounded.
  std::vector<TimeWindow> sounds;
  std::vector<std::size_t> onsets;
  for (int k = 0; k < 6; ++k) {
    sounds.push_back(Sounds(ticks, due[k], queued));
    const std::optional<std::size_t> at = OnsetWithin(x, sounds[k].earliest - 10, sounds[k].latest + 10);
    ASSERT_TRUE(at) << "no note starts near " << sounds[k].earliest << " to " << sounds[k].latest << " ms";
    onsets.push_back(*at);
  }
  for (std::size_t blind : found_blind)
    EXPECT_TRUE(std::any_of(onsets.begin(), onsets.end(),
                            [blind](std::size_t at) {
                              return std::abs(static_cast<double>(blind) - static_cast<double>(at)) <=
                                     kRate / 50.0;
                            }))
        << "a note at " << blind * 1000 / kRate << " ms that was not queued";
  const int midi[] = {60, 62, 64, 67, 69, 72};
  std::vector<std::vector<double>> refs;
  for (int k = 0; k < 6; ++k) {
    refs.push_back(Reference(midi[k] - 48));
    // Each note starts while the one before still sounds.
    onsets[k] = k == 0 ? Align(x, refs[k], onsets[k])
                       : AlignBeside(x, refs[k], onsets[k], refs[k - 1], onsets[k - 1]);
  }

  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(testing::Message() << "note " << k << " (MIDI " << midi[k] << "), due at " << due[k]
                                    << " ms");
    // On its due time, not on the tick after it.
    EXPECT_GE(onsets[k] * 1000.0 / kRate, sounds[k].earliest - kOnsetToleranceMs);
    EXPECT_LE(onsets[k] * 1000.0 / kRate, sounds[k].latest + kOnsetToleranceMs);
    const double hz = Fundamental(x, onsets[k] + kRate * 30 / 1000, kRate * 150 / 1000);
    EXPECT_NEAR(MidiOfFrequency(hz), midi[k], 0.1) << hz << " Hz";
  }

  // The fade of the first and of the last note; the notes between overlap their neighbours more. A
  // note starts at 80/127. Its fade starts at 3/4 of 250 ms, where step 0 sets the start volume again,
  // so the level first falls with step 1, due 206 ms after the note, on the first tick past that.
  for (int k : {0, 5}) {
    SCOPED_TRACE(testing::Message() << "fade of note " << k);
    const std::vector<double>& ref = refs[k];
    const std::size_t at = onsets[k];
    EXPECT_NEAR(GainAt(x, ref, at, 10, 150), 80.0 / 127, 0.01);
    double drop_ms = -1;
    for (double ms = 100; ms < 600; ms += 2) {
      if (GainAt(x, ref, at, ms, 20) < 0.59) {
        drop_ms = ms + 10;
        break;
      }
    }
    const TimeWindow step = CarriedOut(ticks, ClockAdd(due[k], 206));
    // The 20 ms window finds the drop within about half its width.
    EXPECT_GE(drop_ms, step.earliest - at * 1000.0 / kRate - 12);
    EXPECT_LE(drop_ms, step.latest - at * 1000.0 / kRate + 12);
  }
  // After the 21st step (due 586 ms after the note) the last note plays on at 0.9^20 of its start volume.
  const double last_step_ms = CarriedOut(ticks, ClockAdd(due[5], 586)).latest - onsets[5] * 1000.0 / kRate;
  EXPECT_NEAR(GainAt(x, refs[5], onsets[5], last_step_ms + 10, 300), 0.0766, 0.008);
}

// A resting device stops its mixer; the wave-file writer would lose the rested time from its file
// (and rewrites its header on the stop), so a recording device stays awake through a quiet spell.
TEST(SoundAudioTest, TheWaveWriterNeverRestsThroughAQuietSpell) {
  WaveWriter();
  FreshHome home;
  RegisterDataArchive();
  SoundTyp::Devices.Install(SystemSoundDevices());
  SoundTyp::SoundListe.clear();
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  // Ticks with nothing to play, for longer than the quiet spell after which a device rests.
  for (int tick = 0; tick < 60; ++tick) {
    SoundTyp::CheckListe();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(AudioOut::Resting());
}

TEST(SoundAudioTest, DriverNamesListTheActiveBackends) {
  WaveWriter();
  // One device per active backend.
  EXPECT_EQ(AudioOut::DriverNames(), std::vector<std::string>{"Wave File Writer"});
}

TEST(SoundAudioDeathTest, WithoutAnOutputDeviceTheQueueRunsSilentlyAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: OpenAL reads its setup once
  EXPECT_EXIT(
      {
        TempFolder folder;
        // A wave writer that cannot create its file: the device fails to open on any machine.
        folder.Write("alsoft.conf",
                     "[general]\ndrivers = wave\n[wave]\nfile = " + folder.path() + "/missing/out.wav\n");
        setenv("ALSOFT_CONF", (folder.path() + "/alsoft.conf").c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        FreshHome home;
        RegisterDataArchive();
        SoundTyp::Devices.Install(SystemSoundDevices());
        testing::internal::CaptureStderr();
        ReloadAudioSounds(u"Piano");
        int32_t now = 1000;
        SetMillisecondClockForTest([&] { return now; });
        InstallQueueMessages().enable_controls = [&] { now += 100000; };
        SoundTyp::AddSound(1000, 48, 1, 80, 500, 5, SoundChannel{}, 1.0f);
        now = 1001;
        SoundTyp::CheckListe();  // the note sounds nothing, its message still runs
        SoundTyp::CheckListe();
        const std::string err = testing::internal::GetCapturedStderr();
        std::size_t said = 0;
        for (std::size_t at = err.find("no audio output device"); at != std::string::npos;
             at = err.find("no audio output device", at + 1)) {
          ++said;
        }
        const bool silent = !AudioOut::DeviceAvailable() && !SoundTyp::Audio[0] && SoundTyp::IsBussy() == 0;
        std::fprintf(stderr, "said %zu times; silent %d\n", said, silent);
        std::_Exit(said == 1 && silent ? 0 : 1);
      },
      testing::ExitedWithCode(0), "said 1 times; silent 1");
}

}  // namespace
