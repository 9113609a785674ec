// The sound queue with a clock the test moves by hand, on devices that sound nothing (or keep what
// reaches the MIDI port): what the queue carries out, in which order, and which entries it leaves.
// How the notes sound on the machine's devices is tests/sound_devices_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "silent_sound_devices.h"
#include "sound/clock.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "sound_queue_fixture.h"

namespace {

class SoundQueueTest : public QueueFixture {
 protected:
  void SetUp() override {
    InstallSilentSoundDevices();
    QueueFixture::SetUp();
  }
};

// A MIDI port that keeps what it is handed, read back in the order its sender sends it: by due time,
// and messages due at the same moment in the order they were handed over.
class RecordingPort : public SilentSoundDevices {
 public:
  void SendNote(int32_t, int32_t note, int32_t velocity) override { Keep(0, note, velocity); }
  uint64_t SendNoteAfter(int32_t, int32_t note, int32_t velocity, double delay_ms) override {
    Keep(delay_ms, note, velocity);
    return handed_.size();
  }
  std::vector<std::string> Sent() const {
    std::vector<std::pair<double, std::string>> by_time = handed_;
    std::stable_sort(by_time.begin(), by_time.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sent;
    for (const auto& [due, message] : by_time) sent.push_back(message);
    return sent;
  }

 private:
  void Keep(double delay_ms, int32_t note, int32_t velocity) {
    handed_.emplace_back(MillisecondClock() + delay_ms,
                         (velocity > 0 ? "on " : "off ") + std::to_string(note));
  }
  std::vector<std::pair<double, std::string>> handed_;
};

TEST_F(SoundQueueTest, EntryIsDueOnlyOnceTheClockHasPassedItsTime) {
  struct Case {
    int32_t zeit, clock;
    bool runs;
  };
  const Case cases[] = {
      {1000, 999, false},
      {1000, 1000, false},  // due exactly now: waits for the next tick
      {1000, 1001, true},
      {INT32_MAX - 10, INT32_MAX, true},
      {INT32_MAX - 10, INT32_MIN + 5, true},   // the clock wrapped after the entry was queued
      {INT32_MIN + 5, INT32_MAX - 10, false},  // queued just before the wrap, due just after it
      {-20, -10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "Zeit " << c.zeit << " clock " << c.clock);
    SoundTyp::SoundListe.clear();
    log.clear();
    Control(c.zeit, 5);
    Tick(c.clock);
    EXPECT_EQ(log, c.runs ? "5" : "");
    EXPECT_EQ(SoundTyp::IsBussy(), c.runs ? 0 : 1);
  }
}

TEST_F(SoundQueueTest, DueEntriesRunInOrderOfAdditionNotOfDueTime) {
  Control(200, 5);  // B
  Control(900, 3);  // not due: stays where it is
  Control(100, 3);  // A, due earlier than B
  Tick(300);
  EXPECT_EQ(log, "5 3");
  ASSERT_EQ(SoundTyp::SoundListe.size(), 1u);
  EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, 900);
}

TEST_F(SoundQueueTest, EntriesAppendedDuringTheWalkAreReachedUnlessAppendedByTheLastEntry) {
  struct Case {
    bool trigger_last;
    const char* first_tick;
    std::size_t left_after_first;
    const char* second_tick;
  };
  const Case cases[] = {{false, "3 5", 1, ""}, {true, "3", 2, "5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger_last ? "trigger last in the list" : "trigger followed by a waiting entry");
    SoundTyp::SoundListe.clear();
    log.clear();
    // Message 3 queues an entry that is already due, as the first note of a new question can be.
    QueueMessages().next_question = [this] {
      Log("3");
      Control(now - 1, 5);
    };
    if (c.trigger_last) Control(900, 0);
    Control(10, 3);
    if (!c.trigger_last) Control(900, 0);
    Tick(20);
    EXPECT_EQ(log, c.first_tick);
    EXPECT_EQ(SoundTyp::SoundListe.size(), c.left_after_first);
    log.clear();
    Tick(30);
    EXPECT_EQ(log, c.second_tick);
  }
}

TEST_F(SoundQueueTest, MessagesOtherThanThreeAndFiveDoNothing) {
  for (int32_t message : {0, 1, 2, 4, 6, -3, 53}) Control(10, message);
  Tick(11);
  EXPECT_EQ(log, "");
  EXPECT_EQ(SoundTyp::IsBussy(), 0);
}

TEST_F(SoundQueueTest, ANoteSchedulesItsEndingByOutput) {
  // Without samples or a MIDI port nothing sounds, but the endings are queued all the same.
  struct Case {
    int32_t audio_via_midi, lang;
    std::size_t endings;
  };
  const Case cases[] = {{1, 500, 1}, {1, 0, 0}, {0, 500, 21}, {0, 0, 0}, {2, 500, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "AudioViaMidi " << c.audio_via_midi << " Lang " << c.lang);
    SoundTyp::SoundListe.clear();
    AudioViaMidi = c.audio_via_midi;
    Note(1000, 60, 80, c.lang);
    Tick(1001);
    ASSERT_EQ(SoundTyp::SoundListe.size(), c.endings);
    for (const SoundTyp& e : SoundTyp::SoundListe) {
      EXPECT_EQ(e.Ton, 60);
      EXPECT_EQ(e.Kanal, 1);
      EXPECT_EQ(e.Volume, 0);
      EXPECT_EQ(e.Lang, 0);
      EXPECT_EQ(e.Message, 0);
    }
    if (c.audio_via_midi == 1 && c.endings == 1) {
      EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, 1500);
      EXPECT_FLOAT_EQ(SoundTyp::SoundListe.front().Vol2, 1.0f);
      EXPECT_FALSE(SoundTyp::SoundListe.front().Channel);
    }
  }
}

TEST_F(SoundQueueTest, FadeStartsAtThreeQuartersAndStepsEveryTwentyMilliseconds) {
  Note(1000, 50, 80, 500);
  Tick(1001);
  ASSERT_EQ(SoundTyp::SoundListe.size(), 21u);
  int k = 0;
  const double start = static_cast<double>(80.0f / 127.0f);
  for (const SoundTyp& step : SoundTyp::SoundListe) {
    SCOPED_TRACE(k);
    EXPECT_EQ(step.Zeit, 1375 + 20 * k);
    EXPECT_FLOAT_EQ(step.Vol2, static_cast<float>(std::pow(0.9, k) * start));
    ++k;
  }
  EXPECT_NEAR(SoundTyp::SoundListe.front().Vol2, 0.630, 0.0005);
  EXPECT_NEAR(SoundTyp::SoundListe.back().Vol2, 0.0766, 0.00005);
}

TEST_F(SoundQueueTest, FadeStartOfShortNotes) {
  struct Case {
    int32_t lang, first_step;
  };
  for (const Case& c : {Case{1, 0}, Case{3, 0}, Case{4, 3}, Case{7, 3}, Case{250, 186}, Case{1001, 750}}) {
    SCOPED_TRACE(c.lang);
    SoundTyp::SoundListe.clear();
    Note(2000, 40, 100, c.lang);
    Tick(2000 + 2 * c.lang + 2000);  // late enough that the note runs alone in this walk
    // Steps already due run in the same walk unless the note was last; here it was last.
    ASSERT_FALSE(SoundTyp::SoundListe.empty());
    EXPECT_EQ(SoundTyp::SoundListe.front().Zeit, 2000 + c.first_step);
  }
}

TEST_F(SoundQueueTest, FirstFadeStepOfAOneMillisecondNoteRunsInTheSameWalkUnlessTheNoteWasLast) {
  struct Case {
    bool note_last;
    std::size_t left;
  };
  for (const Case& c : {Case{false, 21}, Case{true, 22}}) {
    SCOPED_TRACE(c.note_last ? "note last" : "note followed by a waiting entry");
    SoundTyp::SoundListe.clear();
    if (c.note_last) Control(5000, 0);
    Note(100, 40, 80, 1);
    if (!c.note_last) Control(5000, 0);
    Tick(101);
    // Step 0 is due at Zeit + 0 = 100 < 101; step 1 at 120 is not.
    EXPECT_EQ(SoundTyp::SoundListe.size(), c.left);
  }
}

TEST_F(SoundQueueTest, ResetListeDropsWaitingNoteStartsOnly) {
  Note(100, 48, 80, 500);  // already sounding after the first tick: its fade stays
  Tick(101);
  Note(600, 50, 80, 500);
  Note(1100, 52, 80, 500, 3);                                     // a note start with a message goes too
  Control(600, 5);                                                // the question's re-enable stays
  SoundTyp::AddSound(700, 48, 1, 0, 0, 0, SoundChannel{}, 1.0f);  // a pending note-off stays
  SoundTyp::ResetListe();
  ASSERT_EQ(SoundTyp::SoundListe.size(), 23u);
  for (const SoundTyp& e : SoundTyp::SoundListe) EXPECT_EQ(e.Lang, 0);
  Tick(2000);
  EXPECT_EQ(log, "5");
  EXPECT_EQ(SoundTyp::IsBussy(), 0);
}

TEST_F(SoundQueueTest, ResetListeFromAQueueMessageDuringTheWalk) {
  // A message handler that drops the pending notes, the next one of which the walk holds as its
  // successor.
  QueueMessages().next_question = [this] {
    Log("3");
    SoundTyp::ResetListe();
  };
  Note(10, 48, 80, 500, 3);
  Note(10, 50, 80, 500);
  Note(10, 52, 80, 500);
  Control(10, 5);
  Tick(11);
  EXPECT_EQ(log, "3 5");
  // Only the first note sounded: its 21 fade steps wait.
  EXPECT_EQ(SoundTyp::SoundListe.size(), 21u);
  for (const SoundTyp& e : SoundTyp::SoundListe) EXPECT_EQ(e.Ton, 48);
}

TEST_F(SoundQueueTest, MessageOfASoundingEntryRunsAfterItsSound) {
  std::size_t queued_when_message_ran = 0;
  QueueMessages().next_question = [&] { queued_when_message_ran = SoundTyp::SoundListe.size(); };
  Note(10, 48, 80, 500, 3);
  Tick(11);
  // The note's own entry is still listed while it is carried out, its 21 steps already behind it.
  EXPECT_EQ(queued_when_message_ran, 22u);
}

TEST_F(SoundQueueTest, IsBussyUntilTheLastFadeStepHasRun) {
  Note(1000, 48, 80, 500);
  int32_t last_busy = 0;
  for (int32_t t = 950; t <= 1900; t += 50) {
    Tick(t);
    if (SoundTyp::IsBussy()) last_busy = t;
  }
  // The last step is due at 1775 and runs on the first tick past it.
  EXPECT_EQ(last_busy, 1750);
}

// A unison over MIDI: the first note ends on the very moment the second starts. Its note-off leaves
// first, or it would silence the second note as that starts.
TEST_F(SoundQueueTest, ARepeatedMidiNoteEndsBeforeItStartsAgain) {
  RecordingPort port;
  SoundTyp::Devices.Install(port);
  AudioViaMidi = 1;
  Note(1000, 60, 80, 500);
  Note(1500, 60, 80, 500);
  for (int32_t t = 1001; t <= 2101; t += 50) Tick(t);
  EXPECT_EQ(port.Sent(), (std::vector<std::string>{"on 72", "off 72", "on 72", "off 72"}));
  InstallSilentSoundDevices();
}

TEST_F(SoundQueueTest, TestScale) {
  now = 5000;
  PlayTonleiter();
  const int32_t expected_ton[] = {48, 50, 52, 55, 57, 60};
  ASSERT_EQ(SoundTyp::SoundListe.size(), 6u);
  int i = 0;
  for (const SoundTyp& e : SoundTyp::SoundListe) {
    SCOPED_TRACE(i);
    EXPECT_EQ(e.Zeit, 5100 + 300 * i);
    EXPECT_EQ(e.Ton, expected_ton[i]);
    EXPECT_EQ(e.Volume, 80);
    EXPECT_EQ(e.Kanal, 1);
    EXPECT_EQ(e.Lang, 250);
    EXPECT_EQ(e.Message, 0);
    EXPECT_FALSE(e.Channel);
    EXPECT_FLOAT_EQ(e.Vol2, 1.0f);
    ++i;
  }
}

}  // namespace
