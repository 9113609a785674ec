/*
 * Builds and runs the settings dialog, whose controls live in Parameter's static slot arrays,
 * indexed by the slot constants and shared by every function here. FormLoad frees the previous
 * window, clears the slots, and builds the window, toolbar, pages, holders and controls. It then
 * calls Form_Setup, which fills the controls from the stored settings, the MIDI ports, the GM list
 * and the audio drivers. Event routes each control action to the toolbar, the buttons, the
 * steppers or the combo boxes, and each writes its setting at once. MeldeMidiMessage drives the
 * input indicator, and ReportSettingsOutOfRange checks the stored values on its own.
 */
#include "settings/parameter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/setting.h"
#include "platform/audio.h"
#include "platform/combo_box.h"
#include "platform/daten.h"
#include "platform/stepper.h"
#include "platform/toggle_button.h"
#include "platform/toolbar.h"
#include "sound/devices_system.h"
#include "sound/midi.h"
#include "sound/output.h"
#include "sound/sound.h"
#include "views/state.h"

namespace {

// The ports listed per direction: the list is built for a small studio, and a JACK graph can
// offer dozens.
constexpr int kMaxListedPorts = 11;
// At most this many program names are read from the GM section of Listen.Ini; the list ends sooner
// at the first key that reads empty.
constexpr int kGeneralMidiNames = 88;

// Flushes right after writing, so the line shows even if the program stops just after.
void Diagnostic(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Used for every caption and indicator text; the label is returned so the caller can keep it in a
// slot.
gui::Gadget* CaptionLabel(const Text& text, int x, int y, int w, int h, gui::Gadget* holder,
                          gui::LabelAlign align) {
  gui::Gadget* label = gui::CreateLabel(text, x, y, w, h, holder);
  gui::SetLabelAlignment(label, align, false);
  return label;
}

// The sample sets as the settings file stores them (trailing blank included) and as the list shows
// them, item i for set i.
struct SampleSet {
  // Compared by exact equality with the stored text in Form_Setup and ReportSettingsOutOfRange,
  // and written unchanged by ComboBoxes.
  const char16_t* stored;
  // Added through AddLocalizedComboItem, so the list shows it in the current language.
  const char16_t* shown;
};
// Array order is the combo box order: ComboBoxes turns the chosen index straight into
// kSampleSets[datum].stored.
constexpr SampleSet kSampleSets[] = {{u"Piano", u"{{Piano}}"},
                                     {u"Orgel ", u"{{Organ}}"},
                                     {u"Strings", u"{{Strings}}"},
                                     {u"Flute", u"{{Flute}}"}};

// What only the dialog stores: nothing else in the program reads these.
constexpr Setting<int32_t> SignalInSetting{u"MIDI", u"SignalIn", 0, 0, 2};
// Written with the check box's datum and shown ticked only when it reads 1.
constexpr Setting<int32_t> TastaturTonAnSetting{u"MIDI", u"TastaturTonAn", 0, 0, 1};
// The steppers' ranges; each opening shows them at 1.
constexpr Setting<int32_t> MidiKanalSetting{u"MIDI", u"MidiKanal", 1, 0, 16};
constexpr Setting<int32_t> MidiInKanalSetting{u"MIDI", u"MidiInKanal", 1, 1, 16};
constexpr DeviceSetting AudioOutDeviceSetting{u"AudioOutDevice"};
constexpr DeviceSetting AudioInDeviceSetting{u"AudioInDevice"};

// Port names of one direction in the service's order: up to the client's present count, the first
// empty name, or the eleventh name.
template <class CountFn, class NameFn>
void FillPorts(gui::Gadget* combo, CountFn count, NameFn name_of) {
  // count() is asked again on every pass. With names "A", "", "C" only "A" is listed; with 15
  // named ports only the first 11 are.
  for (int i = 0; i < kMaxListedPorts && i < count(); ++i) {
    const Text name = name_of(i);
    if (name.empty()) break;
    gui::AddComboItem(combo, name);
  }
}

// Only the pages have a toolbar item; the strip's other cells (one holds a few pixels of the OUT
// arrow and so becomes an item of its own) lead nowhere.
bool IsPage(int item) {
  // Toolbar uses the item number directly as the Panel slot, so toolbar items and page slots must
  // agree.
  return item == Parameter::PAN_ALLG || item == Parameter::PAN_MIDI_IN || item == Parameter::PAN_MIDI_OUT;
}

// Hides every built panel in slots 0 to 4 and shows the chosen page. Entering the MIDI input page
// resets the indicator to red. Any other page drops the incoming messages still waiting, so they
// never reach the indicator later.
void Toolbar(int item) {
  if (!IsPage(item)) return;
  for (int page = 0; page <= 4; ++page)
    if (Parameter::Panel[page]) gui::HideGadget(Parameter::Panel[page]);
  gui::ShowGadget(Parameter::Panel[item]);
  Diagnostic("Melde para event Midi-IN-Message");
  if (item == Parameter::PAN_MIDI_IN) {
    Parameter::SignalIn = 1;
    Parameter::AmpelZustand = 0;
    gui::SetPanelPicture(Parameter::Panel[Parameter::PAN_AMPEL], Parameter::Ampelbild[0]);
  } else {
    Parameter::SignalIn = 0;
    MIDI::InMessages.clear();
  }
}

// Sound output to a MIDI port needs a port: without one every note would sound nowhere.
void FallBackToAudioOut() {
  // Also disables the MIDI radio for this opening and writes 0, so the file matches what is shown.
  gui::SetRadioState(Parameter::Button[Parameter::BUT_OUT_MIDI], false);
  gui::SetRadioState(Parameter::Button[Parameter::BUT_OUT_AUDIO], true);
  gui::DisableGadget(Parameter::Button[Parameter::BUT_OUT_MIDI]);
  SignalOutSetting.Write(0);
}

// Returns true when the source was one of the buttons.
bool Buttons(gui::Gadget* source, int datum) {
  using P = Parameter;
  const auto& b = P::Button;
  // OK only closes, since every change is already written. The window itself stays until the next
  // FormLoad frees it.
  if (source == b[P::BUT_OK]) {
    gui::EnableGadget(P::Host->MainWindow());
    gui::HideGadget(P::Window);
  } else if (source == b[P::BUT_INST_KLAVIER]) {
    // Values 0 and 1 match Form_Setup, which picks the radio at BUT_INST_KLAVIER plus the
    // instrument number.
    InstrumentSetting.Write(0);
  } else if (source == b[P::BUT_INST_MONO]) {
    InstrumentSetting.Write(1);
  } else if (source == b[P::BUT_TONAN]) {
    // datum is the check box's new state, stored as given.
    TastaturTonAnSetting.Write(datum);
  } else if (source == b[P::BUT_TESTTON]) {
    PlayTonleiter();
  } else if (source == b[P::BUT_OUT_AUDIO]) {
    SignalOutSetting.Write(0);
  } else if (source == b[P::BUT_OUT_MIDI]) {
    // An empty port list means MIDI output could not sound anywhere, so the choice is turned back
    // to audio.
    if (gui::ComboItemCount(P::ComboBox[P::COMB_MIDI_OUT]) == 0)
      FallBackToAudioOut();
    else
      SignalOutSetting.Write(1);
  } else if (source == b[P::BUT_IN_TASTE]) {
    // Values 0, 1, 2 (keyboard, MIDI, audio) mirror Form_Setup's BUT_IN_TASTE minus the stored
    // value.
    SignalInSetting.Write(0);
  } else if (source == b[P::BUT_IN_MIDI]) {
    SignalInSetting.Write(1);
    // Choosing an input source starts the indicator again at red.
    P::AmpelZustand = 0;
  } else if (source == b[P::BUT_IN_AUDIO]) {
    SignalInSetting.Write(2);
    P::AmpelZustand = 0;
  } else {
    // Not a button, so Event goes on to the steppers and combo boxes.
    return false;
  }
  return true;
}

// datum is the chosen item's index; -1 means no selection.
void ComboBoxes(gui::Gadget* source, int datum) {
  using P = Parameter;
  const auto& c = P::ComboBox;
  // A language box left without a selection only refreshes the title; every other box ignores -1.
  if (source == c[P::COMB_SPRACHE] && datum < 0) {
    P::Host->ChangeWindowTitle();
    return;
  }
  if (datum < 0) return;
  // Device boxes store this text. The GM and language boxes store the index instead.
  const Text item = gui::ComboItemText(source, datum);
  if (source == c[P::COMB_MIDI_OUT]) {
    MidiOutDeviceSetting.Write(item);
  } else if (source == c[P::COMB_AUDIO_OUT]) {
    AudioOutDeviceSetting.Write(item);
  } else if (source == c[P::COMB_MIDI_IN]) {
    MidiInDeviceSetting.Write(item);
    P::AmpelZustand = 0;
  } else if (source == c[P::COMB_AUDIO_IN]) {
    AudioInDeviceSetting.Write(item);
  } else if (source == c[P::COMB_MIDI_GM]) {
    MidiInstrumentSetting.Write(datum);
    // The new program is sent on MIDI channels 1 to 3 so it takes effect at once.
    for (int channel = 1; channel <= 3; ++channel) MIDI::SendProgrammChange(channel, datum);
  } else if (source == c[P::COMB_AUDIO_GM]) {
    // An index past the four sets is ignored, so nothing is written.
    if (datum >= static_cast<int>(std::size(kSampleSets))) return;
    const Text set = kSampleSets[datum].stored;
    AudioInstrumentSetting.Write(set);
    ReloadAudioSounds(set);
    // The samples are in their buffers now; the archive's pages they came from can go.
    ReleaseDataArchivePages();
  } else if (source == c[P::COMB_SPRACHE]) {
    SpracheSetting.Write(datum);
    P::Host->SwitchSprache(datum);
    P::Host->ChangeWindowTitle();
  }
}

}  // namespace

// Matching is exact. With items "A" and "B", text "B" selects 1 and returns 1, while "C" selects 0
// and returns -1. The stored setting is left untouched either way.
int Parameter::SelectComboBox(gui::Gadget* combo, const Text& text) {
  const int count = gui::ComboItemCount(combo);
  if (count == 0) {
    gui::DisableGadget(combo);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    if (gui::ComboItemText(combo, i) == text) {
      gui::SetComboIndex(combo, i);
      return i;
    }
  }
  gui::SetComboIndex(combo, 0);
  return -1;
}

gui::Gadget* Parameter::AddComboBox(const Text& caption, int x, int y, gui::Gadget* holder) {
  CaptionLabel(caption, x - 170, y + 2, 150, 24, holder, gui::LabelAlign::Right);
  return gui::CreateComboBox(x, y, 250, 32, holder);
}

void Parameter::CreateMySlider(int slot, const Text& caption, int x, int y, gui::Gadget* holder, int minimum,
                               int maximum, int value, int) {
  // The caption gets a trailing blank and is right-aligned, so it ends at x, just left of the
  // stepper.
  SliderCaption[slot] = CaptionLabel(caption + u" ", x - 150, y + 3, 150, 20, holder, gui::LabelAlign::Right);
  Slider[slot] = gui::CreateStepper(x, y, 32, 26, holder);
  // The first value is shown without a suffix; SetMySliderValue adds one later.
  TextField[slot] = gui::CreateLabel(IntToText(value), x + 32, y + 1, 40, 26, holder);
  gui::SetLabelAlignment(TextField[slot], gui::LabelAlign::Center, true);
  gui::SetStepperRange(Slider[slot], minimum, maximum);
  gui::SetStepperValue(Slider[slot], value);
}

// Moves the stepper and its value label together. Event moves only the label, since there the
// stepper has already moved.
void Parameter::SetMySliderValue(int slot, int value, const Text& suffix) {
  gui::SetStepperValue(Slider[slot], value);
  gui::SetGadgetText(TextField[slot], IntToText(value) + suffix);
}

void Parameter::FormLoad() {
  // The window of the opening before is not used again; its controls go with it, and so do events
  // of theirs that still wait.
  if (Window) gui::FreeGadget(Window);
  // All slots are cleared so that none still points into the freed window, where Event's
  // comparisons could match it.
  Window = ToolBar = nullptr;
  for (auto* slots : {&Panel, &Slider, &TextField, &Button, &Label, &SliderCaption}) slots->fill(nullptr);
  ComboBox.fill(nullptr);

  Window = gui::CreateWindow(u"{{Program settings}}", 0, 0, 600, 400, Host->MainWindow(),
                             gui::kTitleBar | gui::kToolWindow | gui::kHidden | gui::kCenter);
  // Index equals AmpelZustand. The pictures are loaded before the pages, so PAN_AMPEL can show
  // picture 0 below.
  Ampelbild[2] = gui::LoadPicture(DatenPfad + u"AmpelGrun.png");
  Ampelbild[1] = gui::LoadPicture(DatenPfad + u"AmpelGelb.png");
  Ampelbild[0] = gui::LoadPicture(DatenPfad + u"AmpelRot.png");
  Diagnostic("Ampel" + std::to_string(gui::PictureWidth(Ampelbild[0])));
  ToolBar = gui::CreateToolbar(Window, DatenPfad + u"toolbar2.png", 48, 255, 255, 255);

  // Each page starts at x -2 and is 4 pixels wider than the window, so it overhangs both sides by
  // 2. Its height leaves the bottom 50 pixels free for the OK button.
  const int page_w = gui::GadgetWidth(Window) + 4, page_h = gui::GadgetHeight(Window) - 50;
  // Only these three slots hold pages; slots 1 and 4 stay null.
  for (int page : {PAN_MIDI_OUT, PAN_ALLG, PAN_MIDI_IN})
    Panel[page] = gui::CreatePanel(u"", -2, 0, page_w, page_h, Window, gui::PanelStyle::Bordered);
  Button[BUT_OK] = gui::CreateButton(u"OK", 400, 360, 100, 24, Window);
  gui::SetDefaultButton(Button[BUT_OK]);

  // General page.
  ComboBox[COMB_SPRACHE] = AddComboBox(u"{{Language/Sprache}}", 200, 200, Panel[PAN_ALLG]);
  // Item i is language slot i. The user language (slot 3) only with its file: without one it would
  // show nothing but token names.
  const char16_t* const languages[] = {u"English", u"Deutsch", u"Czech", u"New"};
  // Slot 3 is listed only when Language[3] is set. Item index therefore equals language slot,
  // which Form_Setup and ComboBoxes rely on.
  for (int slot = 0; slot < 4; ++slot)
    if (slot < 3 || Language[slot]) gui::AddComboItem(ComboBox[COMB_SPRACHE], languages[slot]);
  Panel[PAN_INSTRUM] =
      gui::CreatePanel(u"{{Instrument}}", 20, 20, 250, 150, Panel[PAN_ALLG], gui::PanelStyle::GroupBox);
  Button[BUT_INST_KLAVIER] = gui::CreateRadioButton(u"{{Piano}}", 10, 5, 200, 25, Panel[PAN_INSTRUM]);
  Button[BUT_INST_MONO] = gui::CreateRadioButton(u"{{Mono-Chord}}", 10, 45, 200, 25, Panel[PAN_INSTRUM]);

  // MIDI output page.
  gui::Gadget* out = Panel[PAN_MIDI_OUT];
  Panel[PAN_TON] = gui::CreatePanel(u"{{Tone Midi-Out}}", 10, 160, 500, 145, out, gui::PanelStyle::GroupBox);
  Panel[PAN_SIG_OUT] = gui::CreatePanel(u"", 2, 2, 150, 100, out, gui::PanelStyle::Plain);
  ComboBox[COMB_MIDI_OUT] = AddComboBox(u"{{MIDI Ouput}}", 260, 5, out);
  ComboBox[COMB_AUDIO_OUT] = AddComboBox(u"{{Audio Output}}", 260, 95, out);
  ComboBox[COMB_MIDI_GM] = AddComboBox(u"{{GM Instrument}}", 260, 35, out);
  ComboBox[COMB_AUDIO_GM] = AddComboBox(u"{{Audio Instrument}}", 260, 125, out);
  Button[BUT_OUT_MIDI] = gui::CreateRadioButton(u"MIDI OUT", 10, 5, 100, 25, Panel[PAN_SIG_OUT]);
  Button[BUT_OUT_AUDIO] = gui::CreateRadioButton(u"{{Audio Out}}", 10, 30, 140, 25, Panel[PAN_SIG_OUT]);
  Button[BUT_TONAN] = gui::CreateCheckBox(u"{{Key sound on}}", 10, 40, 150, 24, Panel[PAN_TON]);
  Button[BUT_TESTTON] = gui::CreateButton(u"{{Test}}", 370, 70, 90, 30, Panel[PAN_TON]);
  // Every opening starts at 1; the trailing 0 is the trackbar flag, which is ignored.
  CreateMySlider(SLID_TON_KAN, u"{{Midi Out channel}}", 200, 100, Panel[PAN_TON], MidiKanalSetting.Lowest(),
                 MidiKanalSetting.Highest(), 1, 0);

  // MIDI input page.
  gui::Gadget* in = Panel[PAN_MIDI_IN];
  Panel[PAN_EMPFANG] = gui::CreatePanel(u"{{Input test}}", 10, 200, 450, 140, in, gui::PanelStyle::GroupBox);
  Panel[PAN_SIG_IN] = gui::CreatePanel(u"", 2, 2, 150, 150, in, gui::PanelStyle::Plain);
  Panel[PAN_AMPEL] = gui::CreatePanel(u"", 10, 10, 40, 100, Panel[PAN_EMPFANG], gui::PanelStyle::Plain);
  ComboBox[COMB_MIDI_IN] = AddComboBox(u"{{MIDI Input}}", 320, 35, in);
  ComboBox[COMB_AUDIO_IN] = AddComboBox(u"{{Audio Input}}", 320, 65, in);
  Button[BUT_IN_TASTE] = gui::CreateRadioButton(u"{{Keyboard}}", 10, 35, 140, 25, Panel[PAN_SIG_IN]);
  Button[BUT_IN_MIDI] = gui::CreateRadioButton(u"MIDI IN", 10, 60, 100, 25, Panel[PAN_SIG_IN]);
  Button[BUT_IN_AUDIO] = gui::CreateRadioButton(u"{{Audio In}}", 10, 85, 140, 25, Panel[PAN_SIG_IN]);
  CreateMySlider(SLID_IN_KANAL, u"{{Midi In channel}}", 200, 160, in, MidiInKanalSetting.Lowest(),
                 MidiInKanalSetting.Highest(), 1, 0);
  // Each opening starts the indicator at red.
  gui::SetPanelPicture(Panel[PAN_AMPEL], Ampelbild[0]);
  AmpelZustand = 0;
  gui::Gadget* test = Panel[PAN_EMPFANG];
  Label[LABEL_KEIN] = CaptionLabel(u"{{No contact}}", 60, 22, 140, 23, test, gui::LabelAlign::Left);
  Label[LABEL_AKTIV] = CaptionLabel(u"{{MIDI active}}", 60, 55, 140, 23, test, gui::LabelAlign::Left);
  // The values stand clear of the label in every language ("Note empfangen" is the widest).
  Label[LABEL_NOTEDA] = CaptionLabel(u"{{Note received}}", 60, 84, 140, 23, test, gui::LabelAlign::Left);
  // A placeholder until MeldeMidiMessage sees the first note-on.
  Label[LABEL_MIDIERGEBNIS] = CaptionLabel(u"C=?   N=?   V=?", 205, 84, 200, 23, test, gui::LabelAlign::Left);

  // Must follow the building, since it fills the controls through their slots.
  Form_Setup();

  gui::ShowGadget(Panel[PAN_ALLG]);
  gui::HideGadget(Panel[PAN_MIDI_IN]);
  gui::HideGadget(Panel[PAN_MIDI_OUT]);
  gui::ShowGadget(Window);
  // The main window stays disabled until OK re-enables it.
  gui::DisableGadget(Host->MainWindow());
}

void Parameter::Form_Setup() {
  // A slot outside the list (a hand-edited file) shows no language rather than a wrong one.
  const int sprache = SpracheSetting.Stored();
  // Index -1 leaves the box without a selection.
  gui::SetComboIndex(ComboBox[COMB_SPRACHE],
                     sprache >= 0 && sprache < gui::ComboItemCount(ComboBox[COMB_SPRACHE]) ? sprache : -1);

  // The radio is then picked from AktInstrument: 0 gives slot 6 (piano), 1 gives slot 7 (mono).
  InstrumentSetting.Apply();
  // Two radios: any other stored number chooses neither.
  if (AktInstrument == 0 || AktInstrument == 1)
    gui::SetRadioState(Button[BUT_INST_KLAVIER + AktInstrument], true);

  // Any stored value but 1 shows audio output.
  gui::SetRadioState(Button[SignalOutSetting.Stored() == 1 ? BUT_OUT_MIDI : BUT_OUT_AUDIO], true);
  const int signal_in = SignalInSetting.Stored();
  // Stored 0 gives slot 20 (keyboard), 1 gives 19 (MIDI), 2 gives 18 (audio).
  if (SignalInSetting.InRange(signal_in)) gui::SetRadioState(Button[BUT_IN_TASTE - signal_in], true);
  gui::SetCheckBoxState(Button[BUT_TONAN], TastaturTonAnSetting.Stored() == 1);

  // The port lists below are filled only once the MIDI clients report enough start-up through
  // OutStarted and InStarted.
  MIDI::StartUp();

  if (MIDI::OutStarted >= 2)
    FillPorts(
        ComboBox[COMB_MIDI_OUT], [] { return static_cast<int>(MIDI::MidiOut->PortCount()); },
        MIDI::ListOutDevices);
  // An unknown stored name shows item 0, but the setting changes only when the user picks. An
  // empty list disables the box.
  SelectComboBox(ComboBox[COMB_MIDI_OUT], MidiOutDeviceSetting.Read());

  gui::Gadget* gm = ComboBox[COMB_MIDI_GM];
  for (int i = 0; i < kGeneralMidiNames; ++i) {
    const Text name = IniClass::Lesen(DatenPfad + u"Listen.Ini", u"GM", IntToText(i));
    if (name.empty()) break;
    gui::AddComboItem(gm, name);
  }
  if (gui::ComboItemCount(gm) > 0) {
    // A program beyond the list (a hand-edited file) shows none; the stored number stays.
    const int program = MidiInstrumentSetting.Stored();
    gui::SetComboIndex(gm, program >= 0 && program < gui::ComboItemCount(gm) ? program : -1);
  } else {
    gui::SetComboIndex(gm, -1);
  }

  // An unknown stored set shows the first, as the program plays it.
  const Text stored_set = AudioInstrumentSetting.Read();
  // An empty or unknown stored set keeps 0.
  int shown_set = 0;
  for (int i = 0; i < static_cast<int>(std::size(kSampleSets)); ++i) {
    gui::AddLocalizedComboItem(ComboBox[COMB_AUDIO_GM], kSampleSets[i].shown);
    if (stored_set == kSampleSets[i].stored) shown_set = i;
  }
  gui::SetComboIndex(ComboBox[COMB_AUDIO_GM], shown_set);

  // This has to follow the filling of the MIDI output list, since it tests that list's count.
  if (gui::RadioState(Button[BUT_OUT_MIDI]) && gui::ComboItemCount(ComboBox[COMB_MIDI_OUT]) == 0)
    FallBackToAudioOut();

  for (const std::string& driver : AudioOut::DriverNames()) {
    // The list ends at the first empty name or at "NULL"; names after it are not shown.
    if (driver.empty() || driver == "NULL") break;
    gui::AddComboItem(ComboBox[COMB_AUDIO_OUT], FromUtf8(driver));
  }
  SelectComboBox(ComboBox[COMB_AUDIO_OUT], AudioOutDeviceSetting.Read());

  if (MIDI::InStarted >= 2)
    FillPorts(
        ComboBox[COMB_MIDI_IN], [] { return static_cast<int>(MIDI::MidiIn->PortCount()); },
        MIDI::ListInDevices);
  SelectComboBox(ComboBox[COMB_MIDI_IN], MidiInDeviceSetting.Read());
  // Without input ports the MIDI input radio is disabled. If it was chosen, keyboard takes its
  // place and 0 is written.
  if (gui::ComboItemCount(ComboBox[COMB_MIDI_IN]) == 0) {
    gui::DisableGadget(Button[BUT_IN_MIDI]);
    if (gui::RadioState(Button[BUT_IN_MIDI])) {
      gui::SetRadioState(Button[BUT_IN_MIDI], false);
      gui::SetRadioState(Button[BUT_IN_TASTE], true);
      SignalInSetting.Write(0);
    }
  }

  const Text audio_in = AudioInDeviceSetting.Read();
  // The box holds only the stored name, so SelectComboBox always finds it at index 0 and never
  // disables the box.
  gui::AddComboItem(ComboBox[COMB_AUDIO_IN], audio_in);
  SelectComboBox(ComboBox[COMB_AUDIO_IN], audio_in);
}

void Parameter::Event(gui::Gadget* source, int datum) {
  if (!source) return;
  // The toolbar is tested first, since its datum is an item number, not a value.
  if (source == ToolBar) {
    Toolbar(datum);
    return;
  }
  if (Buttons(source, datum)) return;
  for (int k : {SLID_TON_KAN, SLID_IN_KANAL}) {
    if (source != Slider[k]) continue;
    // The stepper has already moved; only its value label is updated here.
    gui::SetGadgetText(TextField[k], IntToText(datum));
    (k == SLID_TON_KAN ? MidiKanalSetting : MidiInKanalSetting).Write(datum);
    return;
  }
  // Only combo boxes reach ComboBoxes; labels, panels and other sources end here.
  if (source->kind() == gui::GadgetKind::ComboBox) ComboBoxes(source, datum);
}

// Handles one message per call. Any message turns red to yellow, and a note-on with volume 2 or
// more turns the light green. Green is never lowered here: with Kanal 0, Note 60 and Volume 90 the
// label reads " C= 1   N= 60   V= 90".
void Parameter::MeldeMidiMessage() {
  if (MIDI::InMessages.empty()) return;
  if (AmpelZustand == 0) AmpelZustand = 1;
  const MidiMessageTyp m = MIDI::GetNextMessage();
  if (m.Typ == NOTE_ON_TYP && m.Volume >= 2) {
    AmpelZustand = 2;
    gui::SetGadgetText(Label[LABEL_MIDIERGEBNIS], u" C= " + IntToText(m.Kanal + 1) + u"   N= " +
                                                      IntToText(m.Note) + u"   V= " + IntToText(m.Volume));
  }
  gui::SetPanelPicture(Panel[PAN_AMPEL], Ampelbild[AmpelZustand]);
}

void ReportSettingsOutOfRange() {
  // The numeric settings are checked through OutOfRange. The sample set is checked apart, since it
  // is text.
  static const Setting<int32_t>* const kNumbers[] = {
      &SpracheSetting,       &InstrumentSetting,     &SignalOutSetting, &SignalInSetting,
      &TastaturTonAnSetting, &MidiInstrumentSetting, &MidiKanalSetting, &MidiInKanalSetting,
  };
  std::string found;
  auto add = [&found](const Text& key, const Text& value) {
    // Entries are joined by ", ", and each value is cut to 16 characters, as in "Sprache=9,
    // AudioInstrument=Harp".
    found += (found.empty() ? "" : ", ") + ToUtf8(key) + "=" + ToUtf8(value.substr(0, 16));
  };
  for (const Setting<int32_t>* number : kNumbers)
    if (number->OutOfRange()) add(number->Key(), number->StoredText());
  const Text samples = AudioInstrumentSetting.Read();
  // An empty stored set is not reported.
  if (!samples.empty() && std::none_of(std::begin(kSampleSets), std::end(kSampleSets),
                                       [&samples](const SampleSet& set) { return samples == set.stored; }))
    add(u"AudioInstrument", samples);
  // Nothing is reported when every value fits.
  if (!found.empty())
    ReportProblem(problem_text::kSettingsOutOfRange, {ToUtf8(IniClass::SettingsPath()), found});
}
