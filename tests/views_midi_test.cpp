// Notes from an external MIDI keyboard reaching the on-screen instrument: a keyboard peer on a private
// JACK server (tests/run_with_jack.sh starts one on the dummy driver) plays into the program's MIDI
// input port, and each tick's poll and the instrument's MIDI check mark, sound and write what it sends.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
#include "platform/daten.h"
#include "platform/midi_port.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/asked.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"

namespace {

// The question the entries are made for, handed to every call as the tick hands the exercises' own.
AskedQuestion exercise;

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

class ExternalKeyboard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = new FreshHome;
    RegisterDataArchive();
    DatenPfad = kDatenArchivPfad;
    Stream::CreateFolder(AppPfad);
    SetMillisecondClockForTest([] { return 700000; });
    Noten::CreateIt(450, 280, 330, 200, exercise.erster_ton);
    KlavierTyp::CreateKeys();
    keys_ = MidiOutClient::Create("KelvoPlayer", MidiService::Jack).release();
    if (!keys_) return;
    keys_->OpenVirtualPort("out");
    xxxIni::Schreiben(u"MIDI", u"MidiInDevice", u"KelvoPlayer:out");
    MIDI::Service = MidiService::Jack;
    MIDI::StartUp();
    MIDI::Receive();  // the first poll opens the port
    std::this_thread::sleep_for(100ms);
  }
  void SetUp() override {
    ASSERT_NE(keys_, nullptr) << "no JACK server: run through tests/run_with_jack.sh";
    ASSERT_EQ(MIDI::InStarted, 3);
    SoundTyp::SoundListe.clear();
    MIDI::InMessages.clear();
  }

  // Plays one message and runs ticks until it has been taken: each tick polls once and the
  // instrument's check takes what the poll brought. JACK's dummy driver on a busy machine now and then
  // skips a cycle and with it an event, so a message that has not come within 700 ms is sent again; a
  // late copy of one already taken is dropped before the next message.
  static bool Play(const Bytes& message) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      keys_->Send(message.data(), message.size());
      const auto until = std::chrono::steady_clock::now() + 700ms;
      while (std::chrono::steady_clock::now() < until) {
        MIDI::Receive();
        const bool got = MIDI::IsAnyMessage() > 0;
        const MidiMessageTyp m = MIDI::GetNextMessage();
        MonoChord::CheckFromExternesMidi(m.Typ, m.Note, m.Volume, false, exercise);  // no mouse button held
        if (got) {
          std::this_thread::sleep_for(150ms);
          for (int i = 0; i < 4; ++i) MIDI::Receive();
          MIDI::InMessages.clear();
          return true;
        }
        std::this_thread::sleep_for(5ms);
      }
    }
    return false;
  }
  static std::vector<int> Heard() {
    std::vector<int> out;
    for (const SoundTyp& s : SoundTyp::SoundListe) {
      EXPECT_EQ(s.Volume, 80);
      EXPECT_EQ(s.Lang, 500);
      out.push_back(s.Ton - 36);
    }
    return out;
  }

  static inline FreshHome* home_ = nullptr;
  static inline MidiOutClient* keys_ = nullptr;  // left to the process's end, as libjack prefers
};

TEST_F(ExternalKeyboard, NoteOnsMarkSoundAndReachTheStaffFromNote57Up) {
  exercise = {2, 12, 0, 0};  // a chord on middle C
  KlavierTyp::MaxMarks = 3;
  KlavierTyp::AddMark(12, 1, exercise.spiel_mode);
  Noten::ResetAll(4, 17, 2, exercise.erster_ton);
  struct Step {
    Bytes message;
    std::vector<int> heard;
    std::vector<int> slots;  // Marks 0 to 3
    int fourth;              // pitch of the fourth staff note
    const char* what;
  };
  const Step steps[] = {
      {{0x90, 64, 100}, {16}, {12, 16, 0, 0}, 12, "E: marked, sounded, written"},
      {{0x93, 67, 2}, {19}, {12, 16, 19, 0}, 12, "velocity 2, on any channel"},
      {{0x90, 71, 1}, {}, {12, 16, 19, 0}, 12, "velocity 1"},
      {{0x90, 71, 0}, {}, {12, 16, 19, 0}, 12, "velocity 0"},
      {{0x80, 64, 64}, {}, {12, 16, 19, 0}, 12, "note-off"},
      {{0x90, 71}, {}, {12, 16, 19, 0}, 12, "two bytes: read as velocity 0"},
      {{0xC0, 5}, {}, {12, 16, 19, 0}, 12, "program change"},
      {{0x90, 70, 90}, {22}, {12, 16, 19, 22}, 22, "Bb: the fourth note"},
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    ASSERT_TRUE(Play(s.message)) << s.what;
    EXPECT_EQ(Heard(), s.heard) << s.what;
    EXPECT_EQ(std::vector<int>(KlavierTyp::Marks.begin(), KlavierTyp::Marks.begin() + 4), s.slots) << s.what;
    EXPECT_EQ(Noten::PitchOfPosition(Noten::Liste[3].ChromaPos), s.fourth) << s.what;
  }
  EXPECT_EQ(KlavierTyp::KeyOf(22)->Marked, 1);
}

TEST_F(ExternalKeyboard, NotesBelow57SoundButLeaveTheStaffAlone) {
  exercise = {3, 12, 0, 4};  // a melody of four notes
  KlavierTyp::MaxMarks = 0;
  KlavierTyp::AddMark(12, 1, exercise.spiel_mode);
  Noten::ResetAll(4, 17, 2, exercise.erster_ton);
  struct Step {
    int note;
    std::vector<int> written;
    int wo_check;
  };
  const Step steps[] = {
      {50, {12, 12, 12, 12}, 0},  // D below A: heard only
      {57, {12, 12, 12, 12}, 1},  // fills slot 0, the given note's
      {59, {12, 11, 12, 12}, 2},
      {96, {12, 11, 48, 12}, 3},  // far above the keyboard: written all the same
  };
  for (const Step& s : steps) {
    SoundTyp::SoundListe.clear();
    ASSERT_TRUE(Play({0x90, static_cast<uint8_t>(s.note), 100}));
    EXPECT_EQ(Heard(), std::vector<int>{s.note - 48}) << s.note;
    std::vector<int> written;
    for (const Noten& n : Noten::Liste) written.push_back(Noten::PitchOfPosition(n.ChromaPos));
    EXPECT_EQ(written, s.written) << s.note;
    EXPECT_EQ(Noten::WoCheck, s.wo_check) << s.note;
    EXPECT_EQ(KlavierTyp::LastMidi, s.note - 48);
  }
}

}  // namespace
