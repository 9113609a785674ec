// The settings dialog against real MIDI peers on a JACK server (tests/run_with_jack.sh starts one on
// the dummy driver), in the real program on an X display of its own: the port lists, program changes
// and the test scale reaching the chosen device, and the input indicator following a keyboard. The
// tests share one program and one set of peers and run in the order written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "dialog_driver.h"
#include "platform/combo_box.h"
#include "platform/midi_port.h"
#include "platform/panel.h"
#include "platform/toggle_button.h"
#include "platform/toolbar.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// A synthesizer the program can send to: a virtual input port, listed as "<client>:in".
class Synth {
 public:
  explicit Synth(const std::string& client_name) : name_(client_name + ":in") {
    client_ = MidiInClient::Create(client_name, 1000, MidiService::Jack);
    if (!client_) return;
    client_->IgnoreTypes(false, false, false, false);
    client_->OpenVirtualPort("in");
  }
  bool ok() const { return client_ != nullptr; }
  Text name() const { return FromUtf8(name_); }

  // What arrives until count messages are in or the time is up; with count 0, a short wait.
  std::vector<Bytes> Collect(std::size_t count, std::chrono::milliseconds wait = 2000ms) {
    std::vector<Bytes> got;
    const auto until = std::chrono::steady_clock::now() + (count ? wait : 300ms);
    Bytes m;
    while ((count == 0 || got.size() < count) && std::chrono::steady_clock::now() < until) {
      if (client_->NextMessage(m))
        got.push_back(m);
      else
        Handle(5);  // the program's ticks go on meanwhile
    }
    return got;
  }
  // What has arrived so far, without waiting.
  std::vector<Bytes> Arrived() {
    std::vector<Bytes> got;
    for (Bytes m; client_->NextMessage(m);) got.push_back(m);
    return got;
  }

 private:
  std::string name_;
  std::unique_ptr<MidiInClient> client_;
};

// A keyboard that plays to the program: a virtual output port.
class Keys {
 public:
  explicit Keys(const std::string& client_name) : name_(client_name + ":out") {
    client_ = MidiOutClient::Create(client_name, MidiService::Jack);
    if (client_) client_->OpenVirtualPort("out");
  }
  bool ok() const { return client_ != nullptr; }
  Text name() const { return FromUtf8(name_); }
  void Send(const Bytes& m) { client_->Send(m.data(), m.size()); }

 private:
  std::string name_;
  std::unique_ptr<MidiOutClient> client_;
};

// The peers live as long as the process: closing JACK clients now and then crashes inside libjack.
Synth* synth_a = nullptr;
Synth* synth_b = nullptr;
Keys* keys = nullptr;

class DialogWithPeers : public SettingsDialogTest {
 protected:
  static void SetUpTestSuite() {
    if (home_) return;
    synth_a = new Synth("KelvoDialogSynthA");
    synth_b = new Synth("KelvoDialogSynthB");
    keys = new Keys("KelvoDialogKeys");
    ASSERT_TRUE(synth_a->ok() && synth_b->ok() && keys->ok())
        << "no JACK server: run through tests/run_with_jack.sh";
    ::setenv("ALSOFT_DRIVERS", "null", 1);
    MIDI::Service = MidiService::Jack;
    StartProgram();
  }

  // The keyboard chosen in an earlier run: the input port opens by its name. The clients are made
  // anew so that the first poll opens it.
  static void OpenTheInputPageOnTheKeyboard() {
    xxxIni::Schreiben(u"MIDI", u"MidiInDevice", keys->name());
    MIDI::Close();
    Open();
    Act([] { gui::UserClickToolbarItem(P::ToolBar, 2); });
    ASSERT_TRUE(HandleUntilTrue([] { return MIDI::InStarted == 3; }));
    Handle(100);  // the connection settles
  }

  static int IndexOf(gui::Gadget* combo, const Text& item) {
    for (int i = 0; i < gui::ComboItemCount(combo); ++i)
      if (gui::ComboItemText(combo, i) == item) return i;
    return -1;
  }
};

TEST_F(DialogWithPeers, FirstOpeningListsThePeersPortsAndLeavesTheSettingsFileAsItWas) {
  const std::string before = Settings();
  Open();
  EXPECT_EQ(Settings(), before);
  EXPECT_GE(IndexOf(P::ComboBox[P::COMB_MIDI_OUT], synth_a->name()), 0);
  EXPECT_GE(IndexOf(P::ComboBox[P::COMB_MIDI_OUT], synth_b->name()), 0);
  EXPECT_GE(IndexOf(P::ComboBox[P::COMB_MIDI_IN], keys->name()), 0);
  // No port was stored: the lists show their first port, which is the one the program would open.
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_OUT]), 0);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_IN]), 0);
  EXPECT_FALSE(gui::GadgetDisabled(P::ComboBox[P::COMB_MIDI_OUT]));
  EXPECT_FALSE(gui::GadgetDisabled(P::Button[P::BUT_IN_MIDI]));
  EXPECT_FALSE(gui::GadgetDisabled(P::Button[P::BUT_OUT_MIDI]));
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_OUT_AUDIO]));
}

TEST_F(DialogWithPeers, MidiOutAndAnInstrumentReachTheChosenDevice) {
  Open();
  gui::Gadget* ports = P::ComboBox[P::COMB_MIDI_OUT];
  // The device that is not port 0, so that only a choice by name reaches it.
  Synth* chosen = IndexOf(ports, synth_a->name()) == 0 ? synth_b : synth_a;
  Synth* other = chosen == synth_a ? synth_b : synth_a;
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Act([&] { gui::UserChooseComboItem(ports, IndexOf(ports, chosen->name())); });
  EXPECT_TRUE(HasLine("MIDI", "MidiOutDevice=" + ToUtf8(chosen->name())));
  Act([] { gui::UserClickRadio(P::Button[P::BUT_OUT_MIDI]); });
  EXPECT_TRUE(HasLine("MIDI", "SignalOut=1"));
  EXPECT_EQ(AudioViaMidi, 1);

  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_MIDI_GM], 40); });
  EXPECT_TRUE(HasLine("MIDI", "MidiInstrument=40"));
  EXPECT_EQ(chosen->Collect(3), (std::vector<Bytes>{{0xC0, 0x28}, {0xC1, 0x28}, {0xC2, 0x28}}));

  // The test scale sounds on the same device: its first note is middle C.
  EXPECT_TRUE(chosen->Collect(0).empty()) << "each program change once";
  Press(P::Button[P::BUT_TESTTON]);
  const std::vector<Bytes> scale = chosen->Collect(1);
  ASSERT_EQ(scale.size(), 1u);
  EXPECT_EQ(scale[0][0], 0x90);
  EXPECT_EQ(scale[0][1], 60);
  EXPECT_TRUE(other->Collect(0).empty());

  Act([] { gui::UserClickRadio(P::Button[P::BUT_OUT_AUDIO]); });
  EXPECT_EQ(AudioViaMidi, 0);
  SoundTyp::SoundListe.clear();
}

TEST_F(DialogWithPeers, IndicatorTurnsYellowOnAnyMessageAndGreenOnAPlayedNote) {
  OpenTheInputPageOnTheKeyboard();
  EXPECT_EQ(P::AmpelZustand, 0);
  EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[0]);

  struct Step {
    const char* what;
    Bytes message;
    int state;
    const char16_t* label;
  };
  const Step steps[] = {
      {"a controller", {0xB0, 64, 127}, 1, u"C=?   N=?   V=?"},
      {"note-on velocity 1", {0x90, 60, 1}, 1, u"C=?   N=?   V=?"},
      {"note-on 0x92 64 2", {0x92, 64, 2}, 2, u" C= 3   N= 64   V= 2"},
      {"note-on velocity 1 after a note", {0x90, 61, 1}, 2, u" C= 3   N= 64   V= 2"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    keys->Send(s.message);
    Handle(300);  // arrives, is polled and taken on a tick
    EXPECT_EQ(MIDI::IsAnyMessage(), 0);
    EXPECT_EQ(P::AmpelZustand, s.state);
    EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[s.state]);
    EXPECT_EQ(gui::GadgetText(P::Label[P::LABEL_MIDIERGEBNIS]), s.label);
  }
}

// A keyboard that sends channel pressure while a key is held and its modulation wheel as it moves
// (100 a second each), and a sequencer's clock (48 a second) through the same port, with a played note
// every 500 ms. Sent on a thread of its own at the times planned, while the test runs the program's
// event loop. The wheel is a kind the program takes (it lights the indicator), so the notes have to
// pass it in the queue; pressure and clock it drops.
class PressureAndClock {
 public:
  explicit PressureAndClock(const std::vector<uint8_t>& notes) {
    for (int ms = 0; ms < 500 * static_cast<int>(notes.size()); ms += 10) {
      plan_.push_back({ms, {0xD0, static_cast<uint8_t>(ms / 10 % 128)}});
      plan_.push_back({ms + 5, {0xB0, 1, static_cast<uint8_t>(ms / 10 % 128)}});
    }
    for (int k = 0; k * 1000 / 48 < 500 * static_cast<int>(notes.size()); ++k)
      plan_.push_back({k * 1000 / 48, {0xF8}});
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const int at = 250 + 500 * static_cast<int>(i);
      plan_.push_back({at, {0x90, notes[i], 100}});
      plan_.push_back({at + 200, {0x90, notes[i], 0}});
    }
    std::stable_sort(plan_.begin(), plan_.end(), [](const Timed& a, const Timed& b) { return a.ms < b.ms; });
    thread_ = std::thread([this] {
      const auto start = std::chrono::steady_clock::now();
      for (const Timed& t : plan_) {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(t.ms));
        keys->Send(t.message);
      }
      done_ = true;
    });
  }
  ~PressureAndClock() { thread_.join(); }
  bool done() const { return done_; }

 private:
  struct Timed {
    int ms;
    Bytes message;
  };
  std::vector<Timed> plan_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

TEST_F(DialogWithPeers, EveryNoteComesThroughAStreamOfPressureAndClock) {
  OpenTheInputPageOnTheKeyboard();

  // While the dialog is the active window the notes light the indicator: each shows in its label.
  const std::vector<uint8_t> to_dialog = {60, 62, 64, 65, 67, 69, 71, 72};
  std::vector<Text> shown;
  {
    PressureAndClock stream(to_dialog);
    const auto note_shown = [&] {
      const Text label = gui::GadgetText(P::Label[P::LABEL_MIDIERGEBNIS]);
      if (P::AmpelZustand == 2 && (shown.empty() || shown.back() != label)) shown.push_back(label);
      return stream.done() && shown.size() >= to_dialog.size();
    };
    while (!stream.done()) Handle(5), note_shown();
    HandleUntilTrue(note_shown);
  }
  std::vector<Text> expected;
  for (uint8_t n : to_dialog) expected.push_back(u" C= 1   N= " + IntToText(n) + u"   V= 100");
  EXPECT_EQ(shown, expected);

  // With the dialog closed they reach the instrument, which sounds each on the MIDI output.
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Act([] { gui::UserClickRadio(P::Button[P::BUT_OUT_MIDI]); });
  Press(P::Button[P::BUT_OK]);
  synth_a->Arrived();
  synth_b->Arrived();
  const std::vector<uint8_t> to_instrument = {48, 50, 52, 53, 55, 57, 59, 60};
  std::vector<int> sounded;
  {
    PressureAndClock stream(to_instrument);
    const auto all_sounded = [&] {
      for (Synth* synth : {synth_a, synth_b})
        for (const Bytes& m : synth->Arrived())
          if (m.size() == 3 && m[0] == 0x90 && m[2] > 0) sounded.push_back(m[1]);
      return stream.done() && sounded.size() >= to_instrument.size();
    };
    while (!stream.done()) Handle(5), all_sounded();
    HandleUntilTrue(all_sounded);
  }
  EXPECT_EQ(sounded, std::vector<int>(to_instrument.begin(), to_instrument.end()));
  AudioViaMidi = 0;
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"0");
  SoundTyp::SoundListe.clear();
}

// Runs last: the extra devices stay for the rest of the process.
TEST_F(DialogWithPeers, TwelveOutputPortsListTheFirstEleven) {
  for (int i = 0; i < 10; ++i) {
    auto* more = new Synth("KelvoDialogMore" + std::to_string(i));
    ASSERT_TRUE(more->ok());
  }
  Open();
  ASSERT_GE(MIDI::MidiOut->PortCount(), 12u);
  gui::Gadget* ports = P::ComboBox[P::COMB_MIDI_OUT];
  ASSERT_EQ(gui::ComboItemCount(ports), 11);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(gui::ComboItemText(ports, i), MIDI::ListOutDevices(i)) << i;
}

}  // namespace
