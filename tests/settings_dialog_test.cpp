// The settings dialog in the real program after the real start-up, on an X display of its own, with
// no MIDI service at all (no ALSA sequencer here, and a JACK server name nobody runs) and the
// sampled sound recorded by OpenAL Soft's wave backend: what a first opening shows and leaves, the
// settings line each control writes, the language switch, the pages, the indicator, stored values
// outside their lists, device names that would break the settings file, and the organ heard after
// a change of sample set.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "dialog_driver.h"
#include "event_loop.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "platform/audio.h"
#include "platform/combo_box.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/ogg_decode.h"
#include "platform/panel.h"
#include "platform/stepper.h"
#include "platform/toggle_button.h"
#include "platform/toolbar.h"
#include "platform/x11_driver.h"
#include "recording_clock.h"
#include "settings/parameter.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "test_home.h"
#include "views/state.h"

namespace {

using P = Parameter;

// One program per test process (CTest runs each test in a process of its own), recording its
// sampled sound into a wave file and finding no MIDI service.
class Dialog : public SettingsDialogTest {
 protected:
  static void SetUpTestSuite() {
    if (home_) return;
    static TempFolder runtime;
    runtime.Write("alsoft.conf",
                  "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                  "period_size = 64\n[wave]\nfile = " +
                      runtime.path() + "/out.wav\n");
    wave_ = runtime.path() + "/out.wav";
    ::setenv("ALSOFT_CONF", (runtime.path() + "/alsoft.conf").c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    StartProgram();
  }

  static inline std::string wave_;
};

// The same without any sound output: the wave writer cannot create its file, so no device opens.
class DialogWithoutSound : public SettingsDialogTest {
 protected:
  static void SetUpTestSuite() {
    if (home_) return;
    static TempFolder runtime;
    runtime.Write("alsoft.conf",
                  "[general]\ndrivers = wave\n[wave]\nfile = " + runtime.path() + "/missing/out.wav\n");
    ::setenv("ALSOFT_CONF", (runtime.path() + "/alsoft.conf").c_str(), 1);
    ::unsetenv("ALSOFT_DRIVERS");
    ::setenv("JACK_DEFAULT_SERVER", "kelvo-nobody-here", 1);
    ::setenv("JACK_NO_START_SERVER", "1", 1);
    started_here_ = true;
    StartProgram();
  }
  static inline bool started_here_ = false;
};

TEST_F(Dialog, FirstOpeningShowsTheDefaultsWritesNothingAndDisablesWhatNeedsMidi) {
  const std::string before = Settings();
  testing::internal::CaptureStdout();
  Open();
  EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 17), "EVENT=54\nAmpel40\n");
  EXPECT_EQ(Settings(), before);

  EXPECT_EQ(gui::GadgetWidth(P::Window), 600);
  EXPECT_EQ(gui::GadgetHeight(P::Window), 400);
  EXPECT_TRUE(gui::GadgetDisabled(MDI::Window));
  EXPECT_FALSE(gui::GadgetHidden(P::Panel[P::PAN_ALLG]));
  EXPECT_TRUE(gui::GadgetHidden(P::Panel[P::PAN_MIDI_IN]));
  EXPECT_TRUE(gui::GadgetHidden(P::Panel[P::PAN_MIDI_OUT]));

  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_SPRACHE]), 0);
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_INST_KLAVIER]));
  EXPECT_FALSE(gui::RadioState(P::Button[P::BUT_INST_MONO]));
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_OUT_AUDIO]));
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_IN_TASTE]));
  EXPECT_FALSE(gui::CheckBoxState(P::Button[P::BUT_TONAN]));
  EXPECT_EQ(gui::ComboItemCount(P::ComboBox[P::COMB_MIDI_GM]), 88);
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_MIDI_GM], 0), u"Acoustic Grand Piano");
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_MIDI_GM], 82), u"Calliope Lead ");
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_GM]), 0);
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_AUDIO_GM], 1), u"Organ");
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_AUDIO_GM]), 0);
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_AUDIO_OUT], 0), u"Wave File Writer");
  EXPECT_EQ(gui::ComboItemCount(P::ComboBox[P::COMB_AUDIO_IN]), 1);
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_AUDIO_IN], 0), u"");
  for (int k : {P::SLID_TON_KAN, P::SLID_IN_KANAL}) {
    EXPECT_EQ(gui::StepperValue(P::Slider[k]), 1);
    EXPECT_EQ(gui::GadgetText(P::TextField[k]), u"1");
  }
  EXPECT_EQ(gui::GadgetText(P::SliderCaption[P::SLID_TON_KAN]), u"Midi Out channel ");
  EXPECT_EQ(P::AmpelZustand, 0);
  EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[0]);
  EXPECT_EQ(gui::GadgetText(P::Label[P::LABEL_MIDIERGEBNIS]), u"C=?   N=?   V=?");

  // No MIDI service: both port lists empty and disabled, MIDI input cannot be chosen; MIDI output
  // stays choosable while audio output is the choice.
  EXPECT_EQ(gui::ComboItemCount(P::ComboBox[P::COMB_MIDI_OUT]), 0);
  EXPECT_TRUE(gui::GadgetDisabled(P::ComboBox[P::COMB_MIDI_OUT]));
  EXPECT_TRUE(gui::GadgetDisabled(P::ComboBox[P::COMB_MIDI_IN]));
  EXPECT_TRUE(gui::GadgetDisabled(P::Button[P::BUT_IN_MIDI]));
  EXPECT_FALSE(gui::GadgetDisabled(P::Button[P::BUT_OUT_MIDI]));

  // OK writes nothing, gives the main window back and hides the dialog; so does Return.
  Press(P::Button[P::BUT_OK]);
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  EXPECT_TRUE(gui::GadgetHidden(P::Window));
  Open();
  Act([] { gui::UserPressReturn(P::Window); });
  EXPECT_TRUE(gui::GadgetHidden(P::Window));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
  EXPECT_EQ(Settings(), before);
}

TEST_F(Dialog, WithoutAMidiServiceStoredMidiChoicesAreRewrittenInPlace) {
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  xxxIni::Schreiben(u"MIDI", u"SignalIn", u"1");
  xxxIni::Schreiben(u"MIDI", u"TastaturTonAn", u"1");
  const std::string before = Settings();
  Open();
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_OUT_AUDIO]));
  EXPECT_FALSE(gui::RadioState(P::Button[P::BUT_OUT_MIDI]));
  EXPECT_TRUE(gui::GadgetDisabled(P::Button[P::BUT_OUT_MIDI]));
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_IN_TASTE]));
  EXPECT_TRUE(gui::CheckBoxState(P::Button[P::BUT_TONAN]));
  std::string expected = before;
  expected.replace(expected.find("SignalOut=1"), 11, "SignalOut=0");
  expected.replace(expected.find("SignalIn=1"), 10, "SignalIn=0");
  EXPECT_EQ(Settings(), expected);
  // The output in force follows at the end of the menu action that opened the dialog.
  EXPECT_EQ(AudioViaMidi, 0);
}

TEST_F(Dialog, EveryControlWritesItsSettingsLineAtOnce) {
  xxxIni::Schreiben(u"MIDI", u"TastaturTonAn", u"0");
  Open();
  struct Row {
    const char* what;
    int page;  // toolbar item that shows the control
    std::function<void()> action;
    const char* section;
    std::string line;
  };
  const Row rows[] = {
      {"Mono-Chord radio", 0, [] { gui::UserClickRadio(P::Button[P::BUT_INST_MONO]); }, "Allgemein",
       "Instrument=1"},
      {"Piano radio", 0, [] { gui::UserClickRadio(P::Button[P::BUT_INST_KLAVIER]); }, "Allgemein",
       "Instrument=0"},
      {"key sound ticked", 3, [] { gui::UserClickCheckBox(P::Button[P::BUT_TONAN]); }, "MIDI",
       "TastaturTonAn=1"},
      {"key sound cleared", 3, [] { gui::UserClickCheckBox(P::Button[P::BUT_TONAN]); }, "MIDI",
       "TastaturTonAn=0"},
      {"Audio Out radio", 3, [] { gui::UserClickRadio(P::Button[P::BUT_OUT_AUDIO]); }, "MIDI", "SignalOut=0"},
      {"Audio In radio", 2, [] { gui::UserClickRadio(P::Button[P::BUT_IN_AUDIO]); }, "MIDI", "SignalIn=2"},
      {"Keyboard radio", 2, [] { gui::UserClickRadio(P::Button[P::BUT_IN_TASTE]); }, "MIDI", "SignalIn=0"},
      {"output channel up", 3, [] { gui::UserStep(P::Slider[P::SLID_TON_KAN], true); }, "MIDI",
       "MidiKanal=2"},
      {"output channel down twice", 3,
       [] {
         gui::UserStep(P::Slider[P::SLID_TON_KAN], false);
         gui::UserStep(P::Slider[P::SLID_TON_KAN], false);
         HandleUntil(EventKind::ControlAction);
       },
       "MIDI", "MidiKanal=0"},
      {"input channel up", 2, [] { gui::UserStep(P::Slider[P::SLID_IN_KANAL], true); }, "MIDI",
       "MidiInKanal=2"},
      {"audio driver", 3, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_OUT], 0); }, "MIDI",
       "AudioOutDevice=Wave File Writer"},
      {"audio input", 2, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_IN], 0); }, "MIDI",
       "AudioInDevice="},
      {"General MIDI Violin", 3, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_MIDI_GM], 40); }, "MIDI",
       "MidiInstrument=40"},
      {"sample set organ", 3, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_GM], 1); }, "MIDI",
       "AudioInstrument=Orgel "},
      {"sample set piano", 3, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_GM], 0); }, "MIDI",
       "AudioInstrument=Piano"},
      {"language German", 0, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 1); }, "Allgemein",
       "Sprache=1"},
      {"language English", 0, [] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 0); }, "Allgemein",
       "Sprache=0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Act([&] { gui::UserClickToolbarItem(P::ToolBar, r.page); });
    Act(r.action);
    EXPECT_TRUE(HasLine(r.section, r.line)) << Section(r.section);
  }
  EXPECT_EQ(gui::GadgetText(P::TextField[P::SLID_TON_KAN]), u"0");
  EXPECT_EQ(gui::GadgetText(P::TextField[P::SLID_IN_KANAL]), u"2");
  EXPECT_EQ(AktInstrument, 0);
  EXPECT_EQ(AudioViaMidi, 0);

  // A step past the end of the range changes nothing and sends nothing.
  gui::UserStep(P::Slider[P::SLID_TON_KAN], false);
  EXPECT_FALSE(HandleUntil(EventKind::ControlAction, 200));
  EXPECT_TRUE(HasLine("MIDI", "MidiKanal=0"));

  // The next opening shows the steppers at 1 again and everything else as stored.
  Press(P::Button[P::BUT_OK]);
  Open();
  EXPECT_EQ(gui::StepperValue(P::Slider[P::SLID_TON_KAN]), 1);
  EXPECT_EQ(gui::GadgetText(P::TextField[P::SLID_TON_KAN]), u"1");
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_GM]), 40);
}

// A section the student added to the settings file by hand while the program runs (the editor
// writing in place, or saving a new copy with its own line ends over it) stays, byte for byte, when
// a change in the dialog is saved.
TEST_F(Dialog, HandAddedSectionIsKeptAcrossAChangeInTheDialog) {
  xxxIni::Schreiben(u"Allgemein", u"Instrument", u"0");
  const std::string path = home_->UserFolder() + "Kelvo.Ini";
  const struct {
    const char* what;
    bool rename;
    int radio;  // each opening builds its buttons anew
    const char *from, *to;
  } cases[] = {
      {"written in place", false, P::BUT_INST_MONO, "Instrument=0", "Instrument=1"},
      {"a new copy with LF line ends renamed over it", true, P::BUT_INST_KLAVIER, "Instrument=1",
       "Instrument=0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open();
    std::string edited = Settings();
    if (c.rename)
      for (std::size_t at = edited.find("\r\n"); at != std::string::npos; at = edited.find("\r\n", at))
        edited.erase(at, 1);
    edited += std::string(c.rename ? "[Eigenes]\nNotiz=zweite Kopie\n" : "[Eigenes]\r\nNotiz=von Hand\r\n");
    if (c.rename) {
      std::ofstream(path + ".new", std::ios::binary) << edited;
      ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << edited;
    }
    const std::size_t at = edited.find(c.from);
    ASSERT_NE(at, std::string::npos);
    Act([] { gui::UserClickToolbarItem(P::ToolBar, 0); });
    Act([&] { gui::UserClickRadio(P::Button[c.radio]); });
    EXPECT_EQ(Settings(), edited.replace(at, std::string(c.from).size(), c.to));
    Press(P::Button[P::BUT_OK]);
  }
}

TEST_F(Dialog, MidiOutWithoutAnyPortFallsBackToAudioOut) {
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"0");
  Open();
  ASSERT_FALSE(gui::GadgetDisabled(P::Button[P::BUT_OUT_MIDI]));
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Act([] { gui::UserClickRadio(P::Button[P::BUT_OUT_MIDI]); });
  EXPECT_EQ(AudioViaMidi, 0);
  EXPECT_TRUE(HasLine("MIDI", "SignalOut=0"));
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_OUT_AUDIO]));
  EXPECT_FALSE(gui::RadioState(P::Button[P::BUT_OUT_MIDI]));
  EXPECT_TRUE(gui::GadgetDisabled(P::Button[P::BUT_OUT_MIDI]));
}

TEST_F(Dialog, ChoosingDeutschSwitchesMenusDialogAndTitleAndKeepsTheDialogOpen) {
  Open();
  ASSERT_EQ(gui::GadgetText(P::Button[P::BUT_TONAN]), u"Key sound on");
  ASSERT_EQ(gui::GadgetText(P::Window), u"Program settings");
  testing::internal::CaptureStdout();
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 1); });
  EXPECT_EQ(testing::internal::GetCapturedStdout().substr(0, 20), "SWITCH SPRACHE TO 1\n");
  EXPECT_EQ(AktSprache, 1);
  EXPECT_EQ(gui::GadgetText(P::Button[P::BUT_TONAN]), u"Tastatur-Ton an");
  EXPECT_EQ(gui::GadgetText(P::Button[P::BUT_TESTTON]), u"Testen");
  EXPECT_EQ(gui::GadgetText(P::Label[P::LABEL_KEIN]), u"kein Kontakt");
  EXPECT_EQ(gui::GadgetText(P::Panel[P::PAN_TON]), u"Ton für MIDI-Ausgang");
  EXPECT_EQ(gui::GadgetText(P::SliderCaption[P::SLID_TON_KAN]), u"MIDI-Ausgangskanal ");
  EXPECT_EQ(gui::GadgetText(P::Window), u"Programm-Einstellungen");
  EXPECT_EQ(gui::GadgetText(MDI::Menus[MDI::MENU_PARA]), u"Einstellungen");
  EXPECT_EQ(gui::GadgetText(MDI::Window), u"KELVO Gehörbildung 1.11");
  // Fixed labels stay as they are.
  EXPECT_EQ(gui::GadgetText(P::Button[P::BUT_OUT_MIDI]), u"MIDI OUT");
  EXPECT_FALSE(gui::GadgetHidden(P::Window));
  EXPECT_EQ(AktivesFenster(), P::Window);

  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 2); });
  EXPECT_EQ(gui::GadgetText(P::Panel[P::PAN_TON]), u"Zvuk pro MIDI výstup");
  EXPECT_EQ(gui::GadgetText(P::Button[P::BUT_TESTTON]), u"Vyzkoušet");
  EXPECT_EQ(gui::GadgetText(P::Button[P::BUT_IN_AUDIO]), u"Audio vstup");
  EXPECT_TRUE(HasLine("Allgemein", "Sprache=2"));
}

// The user language is offered once its file "new.ini" is in the user folder. A stored choice of it
// without the file shows English and says so once in the status bar, instead of token names.
TEST_F(Dialog, TheUserLanguageIsOfferedWithItsFileAndWithoutItEnglishStandsIn) {
  ASSERT_EQ(Language[3], nullptr) << "the user folder holds no new.ini";
  Open();
  EXPECT_EQ(gui::ComboItemCount(P::ComboBox[P::COMB_SPRACHE]), 3);
  Press(P::Button[P::BUT_OK]);

  xxxIni::Schreiben(u"Allgemein", u"Sprache", u"3");
  MDI::SwitchSprache(3);
  EXPECT_EQ(AktSprache, 0);
  EXPECT_EQ(Localize(u"{{Phrase12}}"), u"Define the interval you hear!");
  const Text said = gui::StatusBarText(MDI::Window);
  EXPECT_NE(said.find(u"new.ini"), Text::npos) << ToUtf8(said);
  EXPECT_NE(said.find(u"English"), Text::npos) << ToUtf8(said);
  EXPECT_TRUE(HasLine("Allgemein", "Sprache=3")) << "the choice stays for when the file comes";

  home_->Write(".local/share/Veltrasson/Kelvo/new.ini",
               "[LanguageDefinition]\r\nLanguageId=Eigen\r\nPhrase12=Mine!\r\n");
  SprachLoader(3, u"new");
  Open();
  ASSERT_EQ(gui::ComboItemCount(P::ComboBox[P::COMB_SPRACHE]), 4);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_SPRACHE]), 3);
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 0); });
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], 3); });
  EXPECT_EQ(AktSprache, 3);
  EXPECT_EQ(Localize(u"{{Phrase12}}"), u"Mine!");
  Press(P::Button[P::BUT_OK]);
  MDI::SwitchSprache(0);
}

// The sample sets' names are token texts like the dialog's captions: a switch while the dialog is
// open shows them in the new language with the chosen set still chosen, and the settings file keeps
// the set's own name, the one the samples are loaded by, in every language. Each way starts from a
// dialog opened in the language it leaves.
TEST_F(Dialog, TheSampleSetListFollowsALanguageSwitchBothWaysAndStoresTheSetsOwnName) {
  Open();
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_GM], 1); });
  ASSERT_TRUE(HasLine("MIDI", "AudioInstrument=Orgel "));
  Press(P::Button[P::BUT_OK]);
  const std::vector<Text> english = {u"Piano", u"Organ", u"Strings", u"Flute"};
  const std::vector<Text> czech = {u"Klavír", u"Varhany", u"Smyčce", u"Flétna"};
  struct Way {
    const char* what;
    int from, to;  // language slots
    const std::vector<Text>& before;
    const std::vector<Text>& after;
    int chosen;        // the item chosen at the opening, still chosen after the switch
    int choose;        // the item the student chooses then
    const char* line;  // what that choice stores
  };
  const Way ways[] = {
      {"English to Czech", 0, 2, english, czech, 1, 2, "AudioInstrument=Strings"},
      {"Czech to English", 2, 0, czech, english, 2, 1, "AudioInstrument=Orgel "},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.what);
    Open();
    gui::Gadget* const sets = P::ComboBox[P::COMB_AUDIO_GM];
    auto items = [sets] {
      std::vector<Text> shown;
      for (int i = 0; i < gui::ComboItemCount(sets); ++i) shown.push_back(gui::ComboItemText(sets, i));
      return shown;
    };
    ASSERT_EQ(AktSprache, w.from);
    EXPECT_EQ(items(), w.before);
    const std::string midi = Section("MIDI");
    Act([&] { gui::UserChooseComboItem(P::ComboBox[P::COMB_SPRACHE], w.to); });
    ASSERT_EQ(AktSprache, w.to);
    Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
    EXPECT_EQ(items(), w.after);
    EXPECT_EQ(gui::ComboIndex(sets), w.chosen);
    EXPECT_EQ(Section("MIDI"), midi) << "a switch writes no sample set";
    Act([&] { gui::UserChooseComboItem(sets, w.choose); });
    EXPECT_TRUE(HasLine("MIDI", w.line)) << Section("MIDI");
    Press(P::Button[P::BUT_OK]);
  }
}

TEST_F(Dialog, ToolbarShowsOnePageAndCellsWithoutAPageAreIgnored) {
  Open();
  // Cell 4 holds a few pixels of the OUT arrow, so it is an item too.
  for (int cell = 0; cell < 10; ++cell)
    EXPECT_EQ(gui::ToolbarHasItem(P::ToolBar, cell), cell == 0 || cell == 2 || cell == 3 || cell == 4)
        << cell;
  auto shown = [] {
    std::string pages;
    for (int page : {P::PAN_ALLG, P::PAN_MIDI_IN, P::PAN_MIDI_OUT})
      if (!gui::GadgetHidden(P::Panel[page])) pages += std::to_string(page);
    return pages;
  };
  struct Step {
    int item;
    std::string pages;
    int signal_in;
    bool said;
  };
  const Step steps[] = {{3, "3", 0, true}, {2, "2", 1, true}, {4, "2", 1, false}, {0, "0", 0, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE("item " + std::to_string(s.item));
    MIDI::InMessages.push_back({9, 0, 60, 80});
    testing::internal::CaptureStdout();
    Act([&] { gui::UserClickToolbarItem(P::ToolBar, s.item); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), s.said ? "Melde para event Midi-IN-Message\n" : "");
    EXPECT_EQ(shown(), s.pages);
    EXPECT_EQ(P::SignalIn, s.signal_in);
    // Leaving for another page drops what waits for the indicator.
    EXPECT_EQ(MIDI::InMessages.empty(), s.said && s.item != 2);
    MIDI::InMessages.clear();
  }
}

TEST_F(Dialog, IndicatorTakesEveryMessageOfATickAndOnlyAPlayedNoteTurnsItGreen) {
  Open();
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 2); });
  struct Step {
    const char* what;
    MidiMessageTyp message;
    int state;
    const char16_t* label;
  };
  const Step steps[] = {
      {"a controller", {11, 0, 64, 127}, 1, u"C=?   N=?   V=?"},
      {"note-on velocity 1", {9, 0, 60, 1}, 1, u"C=?   N=?   V=?"},
      {"note-on 0x92 64 2", {9, 2, 64, 2}, 2, u" C= 3   N= 64   V= 2"},
      {"note-off", {8, 0, 64, 0}, 2, u" C= 3   N= 64   V= 2"},
      {"note-on velocity 1 after green", {9, 0, 61, 1}, 2, u" C= 3   N= 64   V= 2"},
      {"note-on 0x90 60 100", {9, 0, 60, 100}, 2, u" C= 1   N= 60   V= 100"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    MIDI::InMessages.push_back(s.message);
    MIDI::InMessages.push_back(s.message);
    ASSERT_TRUE(HandleUntil(EventKind::Timer));
    EXPECT_TRUE(MIDI::InMessages.empty()) << "every message the tick found";
    EXPECT_EQ(P::AmpelZustand, s.state);
    EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[s.state]);
    EXPECT_EQ(gui::GadgetText(P::Label[P::LABEL_MIDIERGEBNIS]), s.label);
  }
  // Audio In resets the state but leaves the picture until the next message.
  Act([] { gui::UserClickRadio(P::Button[P::BUT_IN_AUDIO]); });
  EXPECT_EQ(P::AmpelZustand, 0);
  EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[2]);
  MIDI::InMessages.push_back({11, 0, 7, 100});
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(gui::PanelPicture(P::Panel[P::PAN_AMPEL]), P::Ampelbild[1]);

  // Once the dialog is closed the indicator rests and the on-screen instrument takes the messages.
  Press(P::Button[P::BUT_OK]);
  MIDI::InMessages.push_back({9, 0, 60, 100});
  ASSERT_TRUE(HandleUntil(EventKind::Timer));
  EXPECT_EQ(P::AmpelZustand, 1);
  EXPECT_TRUE(MIDI::InMessages.empty());
}

TEST_F(Dialog, StoredValuesOutsideTheirListsShowNoneOrItemZeroAndWriteNothing) {
  xxxIni::Schreiben(u"Allgemein", u"Instrument", u"5");
  xxxIni::Schreiben(u"Allgemein", u"Sprache", u"9");
  xxxIni::Schreiben(u"MIDI", u"MidiInstrument", u"300");
  xxxIni::Schreiben(u"MIDI", u"AudioInstrument", u"Orgel");
  xxxIni::Schreiben(u"MIDI", u"SignalIn", u"7");
  xxxIni::Schreiben(u"MIDI", u"AudioOutDevice", u"Some Card");
  const std::string before = Settings();
  Open();
  EXPECT_EQ(Settings(), before);
  EXPECT_FALSE(gui::RadioState(P::Button[P::BUT_INST_KLAVIER]));
  EXPECT_FALSE(gui::RadioState(P::Button[P::BUT_INST_MONO]));
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_SPRACHE]), -1);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_GM]), -1);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_AUDIO_GM]), 0);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_AUDIO_OUT]), 0);
  for (int b : {P::BUT_IN_TASTE, P::BUT_IN_MIDI, P::BUT_IN_AUDIO})
    EXPECT_FALSE(gui::RadioState(P::Button[b]));
  EXPECT_EQ(AktInstrument, 5);

  // "Instrument" 1 chooses the monochord.
  Press(P::Button[P::BUT_OK]);
  xxxIni::Schreiben(u"Allgemein", u"Instrument", u"1");
  AktInstrument = 0;
  Open();
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_INST_MONO]));
  EXPECT_EQ(AktInstrument, 1);
  Act([] { gui::UserClickRadio(P::Button[P::BUT_INST_KLAVIER]); });
}

TEST_F(DialogWithoutSound, NoJackNoSoundCardTheDialogOpensAndMidiOutputIsTurnedBackInPlace) {
  if (!started_here_) GTEST_SKIP() << "the program of this process was started with sound";
  ASSERT_FALSE(AudioOut::DeviceAvailable());
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  xxxIni::Schreiben(u"MIDI", u"MidiInstrument", u"7");
  std::string expected = Settings();
  expected.replace(expected.find("SignalOut=1"), 11, "SignalOut=0");
  Open();
  EXPECT_EQ(Settings(), expected);
  EXPECT_TRUE(gui::RadioState(P::Button[P::BUT_OUT_AUDIO]));
  for (gui::Gadget* midi : {P::Button[P::BUT_OUT_MIDI], P::Button[P::BUT_IN_MIDI],
                            P::ComboBox[P::COMB_MIDI_OUT], P::ComboBox[P::COMB_MIDI_IN]})
    EXPECT_TRUE(gui::GadgetDisabled(midi));
  // The test scale queues its notes all the same; they sound nowhere.
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Press(P::Button[P::BUT_TESTTON]);
  EXPECT_EQ(SoundTyp::IsBussy(), 1);
  // The close box does what OK does.
  gui::CloseWindowBox(P::Window);
  ASSERT_TRUE(HandleUntil(EventKind::WindowClose));
  EXPECT_TRUE(gui::GadgetHidden(P::Window));
  EXPECT_FALSE(gui::GadgetDisabled(MDI::Window));
}

TEST(DeviceNames, OnlyNamesThatWouldBreakTheSettingsFileAreEscapedAndAllComeBack) {
  struct Case {
    const char* what;
    Text name;
    Text stored;
  };
  const Case cases[] = {
      {"plain port", u"KelvoSynthA:in", u"KelvoSynthA:in"},
      {"blanks and umlauts stay", u"Gerät 2 ", u"Gerät 2 "},
      {"empty", u"", u""},
      {"JACK bridge name", u"a2j:Midi Through [14] (capture): Port-0",
       u"%%a2j:Midi Through %5B14] (capture): Port-0"},
      {"percent inside an escaped name", u"[50%]", u"%%%5B50%25]"},
      {"line ends", u"a\r\nb", u"%%a%0D%0Ab"},
      {"percent signs alone stay", u"100% Synth", u"100% Synth"},
      {"a name that only looks escaped stays", u"%%Synth %41", u"%%Synth %41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DeviceNameToSettings(c.name), c.stored);
    EXPECT_EQ(DeviceNameFromSettings(c.stored), c.name);
  }
}

TEST_F(Dialog, AnAudioInputNameWithABracketKeepsTheMidiSectionWhole) {
  const Text name = u"USB [Line] In";
  xxxIni::Schreiben(u"MIDI", u"AudioInDevice", DeviceNameToSettings(name));
  xxxIni::Schreiben(u"MIDI", u"MidiInstrument", u"12");
  Open();
  EXPECT_EQ(gui::ComboItemText(P::ComboBox[P::COMB_AUDIO_IN], 0), name);
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 2); });
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_IN], 0); });
  EXPECT_TRUE(HasLine("MIDI", "AudioInDevice=%%USB %5BLine] In"));
  // A key after it in the section still reads.
  EXPECT_EQ(xxxIni::Value(u"MIDI", u"MidiInstrument"), 12);
  EXPECT_EQ(gui::ComboIndex(P::ComboBox[P::COMB_MIDI_GM]), 12);
}

TEST_F(Dialog, EachOpeningBuildsANewWindowAndDropsEventsOfTheOldOne) {
  Open();
  gui::Gadget* old_combo = P::ComboBox[P::COMB_SPRACHE];
  Act([] { gui::UserStep(P::Slider[P::SLID_IN_KANAL], true); });
  Press(P::Button[P::BUT_OK]);
  // An action of the old window still waiting when the next opening frees it.
  PostEvent({EventKind::ControlAction, old_combo, 1});
  Parameter::FormLoad();
  bool old_seen = false;
  for (Event e = PollEvent(); e.kind != EventKind::None; e = PollEvent()) old_seen |= e.source == old_combo;
  EXPECT_FALSE(old_seen);
  EXPECT_EQ(gui::StepperValue(P::Slider[P::SLID_IN_KANAL]), 1);
  EXPECT_TRUE(HasLine("MIDI", "MidiInKanal=2"));
  ASSERT_TRUE(HandleUntilTrue([] { return AktivesFenster() == P::Window; }));
}

// --- The organ, heard --------------------------------------------------------------------------------

std::vector<double> Decoded(const Text& entry) {
  std::string bytes;
  EXPECT_TRUE(Stream::ReadBytes(DatenPfad + entry, bytes));
  DecodedSound sound;
  EXPECT_TRUE(DecodeOggVorbis(bytes, sound));
  std::vector<double> out;
  for (std::size_t f = 0; f < sound.FrameCount(); ++f)
    out.push_back(sound.samples[f * sound.channels] / 32768.0);
  return out;
}

// The mono 16-bit samples of the wave writer's file (a writer not closed cleanly leaves the data
// size unset: the data then runs to the end of the file).
std::vector<double> Recorded(const std::string& bytes) {
  std::vector<double> out;
  const std::size_t data = bytes.find("data");
  if (data == std::string::npos) return out;
  for (std::size_t i = data + 8; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<int16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8) / 32768.0);
  return out;
}

// The best normalised correlation of the reference's first 100 ms with the recording, over start
// positions from 60 ms before to 20 ms after `near`.
constexpr std::size_t kLikenessReach = 882;  // how far after the onset a window may start

double Likeness(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t near) {
  const std::size_t n = 4410;
  double best = 0;
  for (std::size_t at = near > 2646 ? near - 2646 : 0; at < near + kLikenessReach && at + n < rec.size();
       ++at) {
    double dot = 0, rr = 0, ff = 0;
    for (std::size_t i = 0; i < n && i < ref.size(); ++i) {
      dot += rec[at + i] * ref[i];
      rr += rec[at + i] * rec[at + i];
      ff += ref[i] * ref[i];
    }
    if (rr > 0 && ff > 0) best = std::max(best, dot / std::sqrt(rr * ff));
  }
  return best;
}

TEST_F(Dialog, AfterChoosingTheOrganTheTestScaleSoundsLikeTheOrgan) {
  Open();
  Act([] { gui::UserClickToolbarItem(P::ToolBar, 3); });
  Act([] { gui::UserChooseComboItem(P::ComboBox[P::COMB_AUDIO_GM], 1); });
  EXPECT_TRUE(HasLine("MIDI", "AudioInstrument=Orgel "));
  // The samples pass one by one through the temporary file, which keeps the last of them.
  std::string organ_top;
  ASSERT_TRUE(Stream::ReadBytes(DatenPfad + u"Orgel 36.ogg", organ_top));
  EXPECT_TRUE(ReadWholeFile(home_->UserFolder() + "tempSounds/temp.ogg") == organ_top);

  const std::size_t before = Recorded(ReadWholeFile(wave_)).size();
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  SetMillisecondClockForTest(RecordingClock());
  Press(P::Button[P::BUT_TESTTON]);
  // Until the recording holds the first note and the stretch the comparison reads after its onset:
  // on a busy machine the note starts late, so no fixed wait is long enough. The bound only stops
  // a scale that never sounds.
  auto first_onset = [&](const std::vector<double>& rec) {
    std::size_t onset = before;
    while (onset < rec.size() && std::abs(rec[onset]) < 0.02) ++onset;
    return onset;
  };
  for (int waited = 0; waited < 30000; waited += 50) {
    Handle(50);
    const std::vector<double> rec = Recorded(ReadWholeFile(wave_));
    const std::size_t onset = first_onset(rec);
    if (onset < rec.size() && rec.size() > onset + kLikenessReach + 4410) break;
  }
  SoundTyp::SoundListe.clear();
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});
  const std::vector<double> rec = Recorded(ReadWholeFile(wave_));
  ASSERT_GT(rec.size(), before);
  const std::size_t onset = first_onset(rec);
  ASSERT_LT(onset, rec.size()) << "the test scale was not heard";
  const double organ = Likeness(rec, Decoded(u"Orgel 12.ogg"), onset);
  const double piano = Likeness(rec, Decoded(u"Piano12.ogg"), onset);
  EXPECT_GT(organ, 0.9);
  EXPECT_LT(piano, organ - 0.2);
}

}  // namespace
