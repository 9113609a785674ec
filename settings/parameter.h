#pragma once
// The settings dialog: language, on-screen instrument, sound output (samples or a MIDI port with a
// General MIDI program), input, key sound, the two MIDI channels, a test scale and the MIDI-input
// indicator (a traffic light). There is no Cancel: every change is written to the settings file the
// moment it is made, and what the running program can apply at once is applied at once.
//
// A type without instances. Every opening builds a new window (FormLoad, from the Options menu);
// the window of the opening before is freed then, with whatever events of its controls still wait in
// the queue. Geometry is in pixels of the holder's client area; a window never built is null.
//
// Called on the GUI thread only: Event by the event loop for control actions while the dialog is the
// active window, MeldeMidiMessage by the tick right after its MIDI poll while the dialog is the
// active window.
#include <array>
#include "core/installed.h"
#include "core/text.h"
#include "platform/gui.h"
#include "platform/panel.h"

// What the dialog needs of the frame above it, installed once by the start-up.
class SettingsHost {
 public:
  virtual ~SettingsHost() = default;
  // The dialog is centred on it and keeps it disabled while open.
  virtual gui::Gadget* MainWindow() = 0;
  // Switches the menus and every localised control to a language slot.
  virtual void SwitchSprache(int slot) = 0;
  virtual void ChangeWindowTitle() = 0;
};

struct Parameter {
  // Slots of the pages and holders in Panel.
  static constexpr int PAN_ALLG = 0;
  static constexpr int PAN_MIDI_IN = 2;
  static constexpr int PAN_MIDI_OUT = 3;
  static constexpr int PAN_AMPEL = 8;
  static constexpr int PAN_EMPFANG = 9;
  static constexpr int PAN_TON = 10;
  static constexpr int PAN_SIG_IN = 11;
  static constexpr int PAN_SIG_OUT = 12;
  static constexpr int PAN_INSTRUM = 13;
  // Slots of the steppers (and of their captions and value labels).
  static constexpr int SLID_TON_KAN = 0;
  static constexpr int SLID_IN_KANAL = 1;
  // Slots in Button.
  static constexpr int BUT_OK = 0;
  static constexpr int BUT_CNC = 1;
  static constexpr int BUT_TONAN = 3;
  static constexpr int BUT_TESTTON = 5;
  static constexpr int BUT_INST_KLAVIER = 6;
  static constexpr int BUT_INST_MONO = 7;
  static constexpr int BUT_IN_AUDIO = 18;
  static constexpr int BUT_IN_MIDI = 19;
  static constexpr int BUT_IN_TASTE = 20;
  static constexpr int BUT_OUT_MIDI = 21;
  static constexpr int BUT_OUT_AUDIO = 22;
  // Slots in ComboBox.
  static constexpr int COMB_MIDI_OUT = 0;
  static constexpr int COMB_AUDIO_OUT = 1;
  static constexpr int COMB_MIDI_IN = 2;
  static constexpr int COMB_AUDIO_IN = 3;
  static constexpr int COMB_MIDI_GM = 4;
  static constexpr int COMB_AUDIO_GM = 5;
  static constexpr int COMB_SPRACHE = 6;
  // Slots in Label.
  static constexpr int LABEL_KEIN = 0;
  static constexpr int LABEL_AKTIV = 1;
  static constexpr int LABEL_NOTEDA = 2;
  static constexpr int LABEL_AMPEL = 6;
  static constexpr int LABEL_MIDIERGEBNIS = 7;
  // MidiMessageTyp::Typ of a note-on.
  static constexpr int NOTE_ON_TYP = 9;

  // The window of the latest opening.
  static inline gui::Gadget* Window = nullptr;
  static inline gui::Gadget* ToolBar = nullptr;
  static inline std::array<gui::Gadget*, 30> Panel{};
  static inline std::array<gui::Gadget*, 30> Slider{};
  static inline std::array<gui::Gadget*, 30> TextField{};  // value labels beside the steppers
  static inline std::array<gui::Gadget*, 30> Button{};
  static inline std::array<gui::Gadget*, 10> ComboBox{};
  static inline std::array<gui::Gadget*, 30> Label{};
  static inline std::array<gui::Gadget*, 30> SliderCaption{};
  // The indicator: 0 red (nothing received), 1 yellow (MIDI active), 2 green (a note arrived); the
  // picture of each state.
  static inline int AmpelZustand = 0;
  static inline std::array<const gui::Picture*, 3> Ampelbild{};
  // 1 while the MIDI input page was the last page chosen; kept across openings, read by nothing.
  static inline int SignalIn = 0;

  static inline Installed<SettingsHost> Host{"the settings dialog's host"};

  // Builds, fills and opens the dialog; the main window is disabled until OK or the close box.
  static void FormLoad();
  // Fills the controls from the settings file and the MIDI service.
  static void Form_Setup();
  // A control action of the dialog: datum is the toolbar item, the check box's new state (1 ticked),
  // the stepper's new value or the combo box's item index (-1 none); unused for buttons.
  static void Event(gui::Gadget* source, int datum);
  // Takes one waiting incoming MIDI message for the indicator.
  static void MeldeMidiMessage();

  // Selects the item whose text equals the text exactly and returns its index; without one selects
  // item 0 and returns -1; a box without items is disabled (-1).
  static int SelectComboBox(gui::Gadget* combo, const Text& text);
  // A right-aligned caption at (x - 170, y + 2), 150 x 24, and a combo box at (x, y), 250 x 32.
  static gui::Gadget* AddComboBox(const Text& caption, int x, int y, gui::Gadget* holder);
  // Caption, stepper and value label into slot `slot` of SliderCaption, Slider and TextField. Only
  // the stepper form exists; a track bar flag builds the stepper all the same.
  static void CreateMySlider(int slot, const Text& caption, int x, int y, gui::Gadget* holder, int minimum,
                             int maximum, int value, int trackbar);
  static void SetMySliderValue(int slot, int value, const Text& suffix);
  static void printOut(const Text&) {}
};

// Says in one line which values of the settings file lie outside what their controls and readers can
// hold (a hand-edited "Sprache=9", "Instrument=one"); the values stay in the file as they are. Called
// once by the start-up, after the settings file has been read.
void ReportSettingsOutOfRange();
