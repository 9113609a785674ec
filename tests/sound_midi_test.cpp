// The MIDI ports against real peers on a JACK server (tests/run_with_jack.sh starts one on the dummy
// driver): devices the program sends to, and a keyboard that sends to the program, all virtual ports
// of this process. The peers are made once and live as long as the process: closing JACK clients
// now and then crashes inside libjack, so the tests close as few as they can.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
#include "platform/midi_port.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "test_home.h"

// Outside the anonymous namespace, where GoogleTest looks for it.
void PrintTo(const MidiMessageTyp& m, std::ostream* os) {
  *os << "{Typ " << m.Typ << ", Kanal " << m.Kanal << ", Note " << m.Note << ", Volume " << m.Volume << "}";
}

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// A device the program can send to: a virtual input port, listed as "<client>:in".
class Device {
 public:
  explicit Device(const std::string& client_name) : name_(client_name + ":in") {
    client_ = MidiInClient::Create(client_name, 1000, MidiService::Jack);
    if (!client_) return;
    client_->IgnoreTypes(false, false, false, false);
    client_->OpenVirtualPort("in");
  }
  bool ok() const { return client_ != nullptr; }
  const std::string& name() const { return name_; }

  // Everything that arrives until count messages are in or the time is up. The default limit is far
  // above a crowded machine's delivery; it is spent only when messages are lost.
  std::vector<Bytes> Collect(std::size_t count, std::chrono::milliseconds wait = 30s) {
    std::vector<Bytes> got;
    const auto until = std::chrono::steady_clock::now() + wait;
    Bytes m;
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      if (client_->NextMessage(m)) {
        got.push_back(m);
      } else {
        std::this_thread::sleep_for(2ms);
      }
    }
    return got;
  }
  // The same with the moment each message was taken, which is never before it arrived.
  struct Arrival {
    Bytes bytes;
    std::chrono::steady_clock::time_point taken;
  };
  std::vector<Arrival> CollectTimed(std::size_t count, std::chrono::milliseconds wait = 30s) {
    std::vector<Arrival> got;
    const auto until = std::chrono::steady_clock::now() + wait;
    Bytes m;
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
      if (client_->NextMessage(m)) {
        got.push_back({m, std::chrono::steady_clock::now()});
      } else {
        std::this_thread::sleep_for(1ms);
      }
    }
    return got;
  }
  // Whatever arrives within a short wait: for checks that nothing came.
  std::vector<Bytes> Quiet() { return Collect(1000, 300ms); }
  void Drain() {
    Bytes m;
    while (client_->NextMessage(m)) {
    }
  }

 private:
  std::string name_;
  std::unique_ptr<MidiInClient> client_;
};

// A keyboard that sends to the program: a virtual output port.
class Keyboard {
 public:
  explicit Keyboard(const std::string& client_name) : name_(client_name + ":out") {
    client_ = MidiOutClient::Create(client_name, MidiService::Jack);
    if (client_) client_->OpenVirtualPort("out");
  }
  bool ok() const { return client_ != nullptr; }
  const std::string& name() const { return name_; }
  void Send(const Bytes& m) { client_->Send(m.data(), m.size()); }

 private:
  std::string name_;
  std::unique_ptr<MidiOutClient> client_;
};

bool peers_made = false;
Device& SynthA() {
  static Device* d = (peers_made = true, new Device("KelvoSynthA"));
  return *d;
}
Device& SynthB() {
  static Device* d = (peers_made = true, new Device("KelvoSynthB"));
  return *d;
}
Keyboard& Keys() {
  static Keyboard* k = new Keyboard("KelvoKeys");
  return *k;
}

class MidiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Stream::CreateFolder(AppPfad);
    SoundTyp::Devices.Install(SystemSoundDevices());
    MIDI::Service = MidiService::Jack;
    MIDI::Close();
    MIDI::InMessages.clear();
    AudioViaMidi = 0;
    SoundTyp::SoundListe.clear();
  }
  void TearDown() override {
    MIDI::Close();
    MIDI::InMessages.clear();
    AudioViaMidi = 0;
    SoundTyp::SoundListe.clear();
    SetMillisecondClockForTest({});
  }

  static void Setting(const char16_t* key, const std::string& value) {
    xxxIni::Schreiben(u"MIDI", key, FromUtf8(value));
  }
  // The program's index of an output port, -1 when it does not list it.
  static int OutIndex(const std::string& name) {
    for (int i = 0; i < 64; ++i) {
      const Text listed = MIDI::ListOutDevices(i);
      if (listed.empty()) break;
      if (listed == FromUtf8(name)) return i;
    }
    return -1;
  }

  FreshHome home;
};

// Runs first: no device exists yet.
TEST_F(MidiTest, NoOutputPortAtClientCreationStaysSilentForTheRun) {
  if (peers_made) GTEST_SKIP() << "needs to run before the test devices exist";
  MIDI::StartUp();
  ASSERT_EQ(MIDI::OutStarted, 1) << "another output port exists on the server";
  Device& late = SynthA();  // plugged in after the client was made
  ASSERT_TRUE(late.ok());
  MIDI::SendNote(1, 60, 80);
  EXPECT_EQ(MIDI::OutStarted, 1);
  EXPECT_EQ(MIDI::OutPortExists(), 1);  // the client sees it now, but the side stays where it was
  EXPECT_TRUE(late.Quiet().empty());
  EXPECT_EQ(MIDI::ListOutDevices(0), u"");
}

// Two devices, listed in some order by the service: which one is port 0 is read, not assumed.
class TwoDevicesTest : public MidiTest {
 protected:
  void SetUp() override {
    MidiTest::SetUp();
    ASSERT_TRUE(a.ok() && b.ok()) << "no JACK server: run through tests/run_with_jack.sh";
    a.Drain();
    b.Drain();
    MIDI::StartUp();
    ASSERT_EQ(MIDI::OutStarted, 2);
    const int ia = OutIndex(a.name()), ib = OutIndex(b.name());
    ASSERT_GE(ia, 0);
    ASSERT_GE(ib, 0);
    ASSERT_TRUE(ia == 0 || ib == 0) << "port 0 is neither test device";
    first = ia == 0 ? &a : &b;
    second = ia == 0 ? &b : &a;
  }
  // The queue's notes go to the second device, on a clock the test moves; opened first where the
  // wait for the server's graph must not fall between a tick and what it sends.
  void OverMidiToSecond(bool open_first = false) {
    Setting(u"MidiOutDevice", second->name());
    if (open_first) {
      MIDI::SendProgrammChange(1, 0);
      ASSERT_EQ(second->Collect(1).size(), 1u);
    }
    SetMillisecondClockForTest([this] { return now; });
    AudioViaMidi = 1;
  }

  Device& a = SynthA();
  Device& b = SynthB();
  Device* first = nullptr;
  Device* second = nullptr;
  int32_t now = 1000;
};

TEST_F(TwoDevicesTest, FirstMenuActionOpensTheStoredPortAndSendsThreeProgramChanges) {
  // The clients were made by the fixture; a fresh run makes them inside StartUp the same way.
  MIDI::Close();
  Setting(u"SignalOut", "1");
  Setting(u"MidiOutDevice", second->name());
  Setting(u"MidiInstrument", "40");
  SoundTyp::StartUp();
  EXPECT_EQ(AudioViaMidi, 1);
  EXPECT_EQ(MIDI::OutStarted, 3);
  EXPECT_GE(MIDI::InStarted, 1);
  EXPECT_EQ(second->Collect(3), (std::vector<Bytes>{{0xC0, 0x28}, {0xC1, 0x28}, {0xC2, 0x28}}));
  EXPECT_TRUE(first->Quiet().empty());
}

TEST_F(TwoDevicesTest, PortChoiceByStoredName) {
  struct Case {
    std::string stored;
    bool to_second;
  };
  std::string other_case = second->name();
  for (char& c : other_case) c = static_cast<char>(std::islower(c) ? std::toupper(c) : std::tolower(c));
  const Case cases[] = {
      {second->name(), true}, {other_case, false},  // names compare exactly: port 0
      {"Nobody:in", false},   {"", false},         {second->name() + " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored \"" + c.stored + "\"");
    MIDI::Close();
    MIDI::StartUp();
    Setting(u"MidiOutDevice", c.stored);
    MIDI::SendNote(1, 60, 80);
    EXPECT_EQ(MIDI::OutStarted, 3);
    Device* to = c.to_second ? second : first;
    Device* not_to = c.to_second ? first : second;
    EXPECT_EQ(to->Collect(1), (std::vector<Bytes>{{0x90, 60, 80}}));
    EXPECT_TRUE(not_to->Quiet().empty());
  }
}

TEST_F(TwoDevicesTest, QueuedNoteOverMidiSendsNoteOnAndLaterItsEndingOnce) {
  OverMidiToSecond();
  SoundTyp::AddSound(1000, 60, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  now = 1001;
  SoundTyp::CheckListe();
  EXPECT_EQ(second->Collect(1), (std::vector<Bytes>{{0x90, 72, 80}}));
  now = 1500 - SoundTyp::kAheadMs - 1;  // the ending is not yet near enough to hand over
  SoundTyp::CheckListe();
  EXPECT_TRUE(second->Quiet().empty());
  now = 1500 - SoundTyp::kAheadMs;
  SoundTyp::CheckListe();
  EXPECT_EQ(second->Collect(1), (std::vector<Bytes>{{0x90, 72, 0}}));
  now = 1501;  // the tick that carries the ending out sends it no second time
  SoundTyp::CheckListe();
  EXPECT_TRUE(second->Quiet().empty());
  EXPECT_EQ(SoundTyp::IsBussy(), 0);
}

// One tick hands a melody to the port's sender, which sends each note at its own time: the notes come
// in order, with their pitches, none before its time after that tick, and no later tick is needed.
TEST_F(TwoDevicesTest, NotesLeaveAtTheirDueTimesBetweenTicks) {
  OverMidiToSecond(true);
  struct Note {
    int32_t after_tick_ms, ton;
  };
  // Uneven gaps, none a multiple of the tick; the last one just inside the hand-over window.
  const Note melody[] = {{17, 60}, {58, 64}, {81, 55}, {SoundTyp::kAheadMs, 72}};
  for (const Note& n : melody)
    SoundTyp::AddSound(now + n.after_tick_ms, n.ton, 1, 90, 400, 0, SoundChannel{}, 1.0f);
  const auto tick = std::chrono::steady_clock::now();
  SoundTyp::CheckListe();
  const auto got = second->CollectTimed(std::size(melody));
  ASSERT_EQ(got.size(), std::size(melody));
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "note " << i);
    EXPECT_EQ(got[i].bytes, (Bytes{0x90, static_cast<uint8_t>(melody[i].ton + 12), 90}));
    // A busy machine can only make a note later; none leaves before its scheduled gap to the tick.
    EXPECT_GE(got[i].taken - tick, std::chrono::milliseconds(melody[i].after_tick_ms));
  }
  EXPECT_TRUE(second->Quiet().empty());
}

// A unison: the first note ends on the very moment the second starts. The ending goes first, or the
// second note would be silenced as it starts.
TEST_F(TwoDevicesTest, ARepeatedNoteEndsBeforeItStartsAgain) {
  OverMidiToSecond();
  SoundTyp::AddSound(1000, 60, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  SoundTyp::AddSound(1500, 60, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  for (now = 1001; now <= 1500; now += 50) SoundTyp::CheckListe();
  EXPECT_EQ(second->Collect(3), (std::vector<Bytes>{{0x90, 72, 80}, {0x90, 72, 0}, {0x90, 72, 80}}));
}

// Dropping a question's notes takes back what the sender still holds; a note that has left already
// (on a machine that stalled past its time) gets its ending all the same, so nothing hangs.
TEST_F(TwoDevicesTest, DroppedNotesAreTakenBackOrEnded) {
  OverMidiToSecond(true);
  SoundTyp::AddSound(1000 + SoundTyp::kAheadMs, 60, 1, 80, 300, 0, SoundChannel{}, 1.0f);
  const auto tick = std::chrono::steady_clock::now();
  SoundTyp::CheckListe();
  SoundTyp::DropPendingQuestion();
  // The sender holds the note until kAheadMs after the tick at the earliest.
  const bool dropped_before_its_time =
      std::chrono::steady_clock::now() - tick < std::chrono::milliseconds(SoundTyp::kAheadMs);
  for (now = 1000; now <= 1600; now += 50) SoundTyp::CheckListe();
  if (dropped_before_its_time)
    EXPECT_TRUE(second->Quiet().empty());
  else
    EXPECT_EQ(second->Collect(2), (std::vector<Bytes>{{0x90, 72, 80}, {0x90, 72, 0}}));
  EXPECT_EQ(SoundTyp::IsBussy(), 0);
}

// The output switched to samples while a note sounds on the port: its ending still goes there.
TEST_F(TwoDevicesTest, ANoteOnThePortEndsThereWhenTheOutputChanges) {
  OverMidiToSecond();
  SoundTyp::AddSound(1000, 60, 1, 80, 500, 0, SoundChannel{}, 1.0f);
  now = 1001;
  SoundTyp::CheckListe();
  AudioViaMidi = 0;
  for (now = 1051; now <= 1551; now += 50) SoundTyp::CheckListe();
  EXPECT_EQ(second->Collect(2), (std::vector<Bytes>{{0x90, 72, 80}, {0x90, 72, 0}}));
}

TEST_F(TwoDevicesTest, FadeStepAfterTheOutputWasSwitchedToMidiEndsTheNote) {
  Setting(u"MidiOutDevice", second->name());
  int32_t now = 1000;
  SetMillisecondClockForTest([&] { return now; });
  SoundTyp::AddSound(1000, 48, 1, 80, 500, 0, SoundChannel{}, 1.0f);  // starts as a sample
  now = 1001;
  SoundTyp::CheckListe();
  AudioViaMidi = 1;
  now = 1376;  // the first fade step
  SoundTyp::CheckListe();
  EXPECT_EQ(second->Collect(1), (std::vector<Bytes>{{0x90, 60, 0}}));
}

TEST_F(TwoDevicesTest, DataBytesStayBelow128WhateverTheSettingsHold) {
  Setting(u"MidiOutDevice", second->name());
  Setting(u"SignalOut", "1");
  struct Case {
    std::string program;
    uint8_t sent;
  };
  for (const Case& c : {Case{"87", 87}, Case{"200", 0}, Case{"-1", 0}, Case{"$7F", 127}, Case{"x", 0}}) {
    SCOPED_TRACE(c.program);
    Setting(u"MidiInstrument", c.program);
    SoundTyp::StartUp();
    EXPECT_EQ(second->Collect(3), (std::vector<Bytes>{{0xC0, c.sent}, {0xC1, c.sent}, {0xC2, c.sent}}));
  }
  MIDI::SendNote(1, 200, 300);
  MIDI::SendProgrammChange(3, 128);
  EXPECT_EQ(second->Collect(2), (std::vector<Bytes>{{0x90, 200 & 0x7F, 300 & 0x7F}, {0xC2, 0}}));
}

TEST_F(TwoDevicesTest, AllNotesOffAndStop) {
  Setting(u"MidiOutDevice", second->name());
  MIDI::AllNotesOff();  // port not open yet: nothing
  EXPECT_TRUE(second->Quiet().empty());
  MIDI::SendNote(1, 60, 80);
  ASSERT_EQ(second->Collect(1).size(), 1u);
  const auto start = std::chrono::steady_clock::now();
  MIDI::AllNotesOff();
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  std::vector<Bytes> expected;
  for (uint8_t c = 0; c < 16; ++c) expected.push_back({static_cast<uint8_t>(0xB0 + c), 123, 0});
  EXPECT_EQ(second->Collect(16), expected);

  MIDI::InMessages.push_back(MidiMessageTyp{9, 0, 60, 80});
  MIDI::Stop();
  EXPECT_EQ(MIDI::OutStarted, 2);
  EXPECT_TRUE(MIDI::InMessages.empty());
  EXPECT_EQ(second->Collect(16).size(), 16u);  // Stop sends all notes off before closing
}

TEST_F(TwoDevicesTest, ListOutDevicesGivesEmptyBeyondTheLastPortAndBeforePortsExist) {
  int count = 0;
  while (!MIDI::ListOutDevices(count).empty()) ++count;
  EXPECT_EQ(count, static_cast<int>(MIDI::MidiOut->PortCount()));
  EXPECT_EQ(MIDI::ListOutDevices(-1), u"");
  MIDI::Close();
  EXPECT_EQ(MIDI::ListOutDevices(0), u"");
}

// ---------------------------------------------------------------------------------------------------

class KeyboardTest : public MidiTest {
 protected:
  void SetUp() override {
    MidiTest::SetUp();
    ASSERT_TRUE(keys.ok()) << "no JACK server: run through tests/run_with_jack.sh";
  }
  // Sends the messages and gives the library time to queue them all.
  void Play(const std::vector<Bytes>& messages) {
    for (const Bytes& m : messages) keys.Send(m);
    std::this_thread::sleep_for(200ms);
  }
  // One tick's poll and the consumer's take. A busy machine may deliver late, so a poll that finds
  // nothing is tried again for a while.
  MidiMessageTyp Tick(std::chrono::milliseconds patience = 30s) {
    PollUntilSomethingCame(patience);
    return MIDI::GetNextMessage();
  }
  static void PollUntilSomethingCame(std::chrono::milliseconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    do {
      MIDI::Receive();
      if (MIDI::IsAnyMessage()) break;
      std::this_thread::sleep_for(5ms);
    } while (std::chrono::steady_clock::now() < until);
  }
  Keyboard& keys = Keys();
};

// What the program never uses is dropped where it arrives, whichever port was opened; the rest is
// taken by one poll, all of it, in the order played.
TEST_F(KeyboardTest, OnePollTakesEveryWaitingMessageInOrderAndNothingUnused) {
  const MidiMessageTyp note_on{9, 3, 60, 100}, controller{11, 0, 64, 127}, program{12, 0, 5, 0},
      note_off{8, 3, 60, 0};
  const std::vector<Bytes> played = {{0x93, 0x3C, 0x64},
                                     {0xFE},
                                     {0xF8},
                                     {0xD3, 0x40},
                                     {0xA3, 0x3C, 0x40},
                                     {0xF1, 0x10},
                                     {0xB0, 0x40, 0x7F},
                                     {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
                                     {0xC0, 0x05},
                                     {0x83, 0x3C, 0x00}};
  for (const bool by_name : {true, false}) {
    SCOPED_TRACE(by_name ? "opened by name" : "opened as port 0");
    MIDI::Close();
    MIDI::InMessages.clear();
    Setting(u"MidiInDevice", by_name ? keys.name() : "Unplugged Keyboard");
    MIDI::StartUp();
    ASSERT_EQ(MIDI::InStarted, 2);
    MIDI::Receive();  // the first poll opens the port
    ASSERT_EQ(MIDI::InStarted, 3);
    std::this_thread::sleep_for(100ms);  // the connection settles
    Play(played);
    // The burst arrives within a cycle or two of the server; a busy machine may hold it back, so the
    // polls wait for its start. Two polls then take all of it, however many messages wait.
    PollUntilSomethingCame(30s);
    std::this_thread::sleep_for(100ms);
    MIDI::Receive();
    EXPECT_EQ(std::vector<MidiMessageTyp>(MIDI::InMessages.begin(), MIDI::InMessages.end()),
              (std::vector<MidiMessageTyp>{note_on, controller, program, note_off}));
    MIDI::InMessages.clear();
    EXPECT_EQ(Tick(300ms), MidiMessageTyp{}) << "and then nothing more";
  }
}

// A system-exclusive message cut short (no F7: a cable pulled mid-dump, a faulty controller) ends at
// the next status byte that is not a real-time one: the notes after it are heard, whether they come
// as events of their own or in the dump's event, and a later complete dump changes nothing.
TEST_F(KeyboardTest, NotesAfterAnUnendedSystemExclusiveMessageAreHeard) {
  const MidiMessageTyp note_on{9, 0, 60, 100}, note_off{8, 0, 60, 0};
  const struct {
    const char* what;
    std::vector<Bytes> played;
  } cases[] = {
      {"dump and note as events of their own", {{0xF0, 0x01, 0x02}, {0x90, 0x3C, 0x64}}},
      {"dump and note in one event", {{0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64}}},
      {"dump over two events, clock inside", {{0xF0, 0x01}, {0xF8}, {0x02, 0x03}, {0x90, 0x3C, 0x64}}},
      {"two cut dumps in a row", {{0xF0, 0x01}, {0xF0, 0x02}, {0x90, 0x3C, 0x64}}},
  };
  Setting(u"MidiInDevice", keys.name());
  MIDI::StartUp();
  MIDI::Receive();  // the first poll opens the port
  ASSERT_EQ(MIDI::InStarted, 3);
  std::this_thread::sleep_for(100ms);  // the connection settles
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MIDI::InMessages.clear();
    std::vector<Bytes> played = c.played;
    played.push_back({0x80, 0x3C, 0x00});
    played.push_back({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7});
    played.push_back({0x90, 0x3C, 0x64});
    Play(played);
    std::vector<MidiMessageTyp> heard;
    for (int i = 0; i < 3; ++i) heard.push_back(Tick());
    EXPECT_EQ(heard, (std::vector<MidiMessageTyp>{note_on, note_off, note_on}));
    EXPECT_EQ(Tick(300ms), MidiMessageTyp{}) << "and then nothing more";
  }
}

TEST_F(KeyboardTest, WithSampledOutputAndNoDialogNothingIsRead) {
  Setting(u"SignalOut", "0");
  Setting(u"MidiInDevice", keys.name());
  SoundTyp::StartUp();
  EXPECT_EQ(MIDI::InStarted, 0);
  Play({{0x90, 60, 80}});
  EXPECT_EQ(Tick(300ms), MidiMessageTyp{});
  EXPECT_EQ(MIDI::InStarted, 0);
}

TEST_F(KeyboardTest, GetNextMessageOnAnEmptyListChangesNothing) {
  EXPECT_EQ(MIDI::GetNextMessage(), MidiMessageTyp{});
  EXPECT_EQ(MIDI::IsAnyMessage(), 0);
}

}  // namespace
