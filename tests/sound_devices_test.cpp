// The sound queue on the machine's devices: sampled notes go to OpenAL Soft's null backend, which
// mixes in silence without any sound card, so channel volumes can be read back; the MIDI side meets
// a machine without any MIDI service. The clock is moved by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "sound_queue_fixture.h"
#include "test_home.h"

namespace {

// The piano's samples from the program's own archive, loaded once for the tests that need a channel.
class SampledQueueTest : public QueueFixture {
 protected:
  static void SetUpTestSuite() {
    setenv("ALSOFT_DRIVERS", "null", 1);
    SoundTyp::Devices.Install(SystemSoundDevices());
    home_ = new FreshHome;
    RegisterDataArchive();
    ReloadAudioSounds(u"Piano");
  }
  static void TearDownTestSuite() {
    SoundTyp::Audio.fill(nullptr);
    AudioOut::Shutdown();
    delete home_;
  }
  static inline FreshHome* home_ = nullptr;
};

TEST_F(SampledQueueTest, ANoteStartsAChannelAtItsVelocityAndTheFadeLowersIt) {
  Note(1000, 40, 80, 500);
  Tick(1001);
  const AudioChannel channel = DeviceChannel(SoundTyp::SoundListe.front().Channel);
  ASSERT_TRUE(channel);
  EXPECT_NEAR(AudioOut::Volume(channel), 0.630, 0.0005);
  for (const SoundTyp& step : SoundTyp::SoundListe) EXPECT_EQ(DeviceChannel(step.Channel), channel);
  Tick(1376);
  EXPECT_NEAR(AudioOut::Volume(channel), 0.630, 0.0005);  // step 0 sets the start volume again
  Tick(1396);
  EXPECT_NEAR(AudioOut::Volume(channel), 0.567, 0.0005);
  Tick(1776);
  EXPECT_NEAR(AudioOut::Volume(channel), 0.0766, 0.00005);
  EXPECT_TRUE(AudioOut::IsPlaying(channel));  // it plays on to the sample's end
}

TEST_F(SampledQueueTest, OnlyPitchesWithASampleSound) {
  struct Case {
    int32_t ton;
    bool sounds;
  };
  for (const Case& c : {Case{35, false}, Case{36, true}, Case{72, true}, Case{73, false}, Case{98, false}}) {
    SCOPED_TRACE(c.ton);
    SoundTyp::SoundListe.clear();
    Note(10, c.ton, 80, 100);
    Tick(11);
    ASSERT_EQ(SoundTyp::SoundListe.size(), 21u);
    EXPECT_EQ(static_cast<bool>(SoundTyp::SoundListe.front().Channel), c.sounds);
  }
}

TEST_F(SampledQueueTest, ManyNotesSoundAtOnce) {
  // Notes queued faster than samples end (2 s each) must all get a channel of their own.
  const int before = AudioOut::ActiveChannels();
  for (int i = 0; i < 100; ++i) Note(10, 36 + i % 37, 80, 0);
  Tick(11);
  EXPECT_EQ(AudioOut::ActiveChannels(), before + 100);
  EXPECT_GE(AudioOut::ChannelCapacity(), 200);
}

TEST_F(SampledQueueTest, AChannelThatPlayedOutIsReclaimedAndItsHandleGoesStale) {
  const AudioChannel channel = AudioOut::StartPaused(SoundTyp::Audio[0]->sample);
  AudioOut::Resume(channel);
  ASSERT_TRUE(AudioOut::IsPlaying(channel));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (AudioOut::IsPlaying(channel) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_FALSE(AudioOut::IsPlaying(channel));
  EXPECT_EQ(AudioOut::Volume(channel), -1.0f);
  // Its source serves the next note; the old handle must not reach it.
  const AudioChannel next = AudioOut::StartPaused(SoundTyp::Audio[1]->sample);
  ASSERT_TRUE(next);
  AudioOut::SetVolume(next, 0.25f);
  AudioOut::SetVolume(channel, 0.75f);
  EXPECT_FLOAT_EQ(AudioOut::Volume(next), 0.25f);
}

TEST_F(SampledQueueTest, BeyondCapacityTheOldestNoteGivesWay) {
  std::vector<AudioChannel> channels;
  for (int i = 0; i < AudioOut::ChannelCapacity(); ++i)
    channels.push_back(AudioOut::StartPaused(SoundTyp::Audio[i % 37]->sample));
  ASSERT_TRUE(channels.back());
  const AudioChannel extra = AudioOut::StartPaused(SoundTyp::Audio[0]->sample);
  ASSERT_TRUE(extra);
  EXPECT_EQ(AudioOut::Volume(channels[0]), -1.0f);
  EXPECT_EQ(AudioOut::Volume(channels[1]), 1.0f);
  EXPECT_EQ(AudioOut::Volume(extra), 1.0f);
}

TEST_F(SampledQueueTest, AStepForAChannelThatHasGoneDoesNothing) {
  SoundTyp::AddSound(10, 40, 1, 0, 0, 0, SoundChannel{987654}, 0.5f);
  SoundTyp::AddSound(10, 40, 1, 0, 0, 0, SoundChannel{}, 0.5f);
  Tick(11);
  EXPECT_EQ(SoundTyp::IsBussy(), 0);
}

TEST_F(SampledQueueTest, TheDeviceRestsWhenQuietAndWakesForTheNextNote) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!AudioOut::Resting() && std::chrono::steady_clock::now() < deadline) {
    Tick(now + 50);  // the tick lets the device rest once nothing has sounded for a while
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(AudioOut::Resting());
  EXPECT_EQ(AudioOut::ActiveChannels(), 0);
  // Its clock keeps pace while the mixer stands.
  const double rested_at = AudioOut::DeviceClockMs();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double woken_at = AudioOut::DeviceClockMs();
  EXPECT_GE(woken_at - rested_at, 90);
  // A note coming due wakes it on the tick that hands the note over, before the note sounds.
  Note(now + 100, 40, 80, 500);
  Tick(now);
  EXPECT_FALSE(AudioOut::Resting());
  const AudioChannel channel = DeviceChannel(SoundTyp::SoundListe.front().Channel);
  ASSERT_TRUE(channel);
  EXPECT_TRUE(AudioOut::IsPlaying(channel));
  EXPECT_GE(AudioOut::DeviceClockMs(), woken_at);
}

TEST(SoundInstrumentTest, ReloadLoadsTheNamedSetOrThePiano) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  FreshHome home;
  RegisterDataArchive();
  struct Case {
    const char16_t* name;
    const char16_t* loaded;
  };
  const Case cases[] = {
      {u"Orgel ", u"Orgel "},  {u"Flute", u"Flute"}, {u"", u"Piano"},
      {u"Trompete", u"Piano"}, {u"Orgel", u"Piano"},  // the organ's name keeps its blank
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    SoundTyp::Audio.fill(nullptr);
    ReloadAudioSounds(c.name);
    for (int i = 0; i < 99; ++i) EXPECT_EQ(static_cast<bool>(SoundTyp::Audio[i]), i < 37) << i;
    // The temporary file holds the last sample copied.
    std::string expected;
    ASSERT_TRUE(Stream::ReadBytes(DatenPfad + c.loaded + u"36.ogg", expected));
    EXPECT_EQ(home.Read(home.UserFolder().substr(home.path().size() + 1) + "tempSounds/temp.ogg"), expected);
  }
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
}

TEST(SoundMidiServiceTest, WithoutAnyMidiServiceBothSidesStayWithoutAClientAndItIsSaidOnce) {
  // No ALSA sequencer on this kind of machine, and a JACK server name that nobody runs.
  setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  FreshHome home;
  Stream::CreateFolder(AppPfad);
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  SoundTyp::Devices.Install(SystemSoundDevices());
  testing::internal::CaptureStderr();
  SoundTyp::StartUp();  // a menu action
  SoundTyp::StartUp();  // and another
  MIDI::SendNote(1, 60, 80);
  EXPECT_EQ(MIDI::Receive(), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  if (MIDI::OutStarted != 0) GTEST_SKIP() << "this machine has a MIDI service";
  EXPECT_EQ(AudioViaMidi, 1);
  EXPECT_EQ(MIDI::InStarted, 0);
  EXPECT_EQ(MIDI::IsAnyMessage(), 0);
  std::size_t said = 0;
  for (std::size_t at = err.find("no MIDI service"); at != std::string::npos;
       at = err.find("no MIDI service", at + 1)) {
    ++said;
  }
  EXPECT_EQ(said, 1u) << err;
  AudioViaMidi = 0;
  MIDI::Close();
}

}  // namespace
