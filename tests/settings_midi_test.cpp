// The settings dialog against real MIDI peers on a JACK server (tests/run_with_jack.sh starts one on
// the dummy driver), in the real program on an X display of its own: the port lists, program changes
// and the test scale reaching the chosen device, and the input indicator following a keyboard. The
// tests share one program and one set of peers and run in the order written.
#include <gtest/gtest.h>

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
#include "platform/radio_button.h"
#include "platform/toolbar.h"
#include "sound/midi.h"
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
    client_->IgnoreTypes(false, false, false);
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
  // The keyboard chosen in an earlier run: the input port opens by its name, so that active sensing
  // comes through as well. The clients are made anew so that the first poll opens it.
  xxxIni::Schreiben(u"MIDI", u"MidiInDevice", keys->name());
  MIDI::Close();
  Open();
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 2); });
  ASSERT_TRUE(HandleUntilTrue([] { return MIDI::InStarted == 3; }));
  Handle(100);  // the connection settles
  EXPECT_EQ(P::AmpelZustand, 0);
  EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[0]);

  struct Step {
    const char* what;
    Bytes message;
    int state;
    const char16_t* label;
  };
  const Step steps[] = {
      {"active sensing", {0xFE}, 1, u"C=?   N=?   V=?"},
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
