#pragma once
// The MIDI output and input ports and the incoming-message list.
//
// One output and one input port at most, each opened lazily (the output when the first message is
// sent, the input at the first poll) by the port name stored in the settings, or port 0 when no port
// has that name. A per-side state says how far it has come:
//   0 no client, 1 client but no port of this direction, 2 ports exist, 3 a port is open.
// Clients are made once; a device connected later stays unseen until the next start.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/setting.h"
#include "core/text.h"
#include "platform/midi_port.h"

// Device names in the settings file ("MidiOutDevice", "MidiInDevice", "AudioOutDevice",
// "AudioInDevice"). Names are stored as the service reports them, byte for byte, except a name that
// holds "[" (JACK's bridges name ports "[...]"), CR or LF: stored verbatim it would end the section
// or the line, so it is stored as "%%" followed by the name with "%", "[", CR and LF written as
// "%25", "%5B", "%0D" and "%0A". Reading turns such a value back; any other value is the name.
Text DeviceNameToSettings(const Text& name);
Text DeviceNameFromSettings(const Text& stored);

// A device name of the settings file, read and written in the form above.
class DeviceSetting {
 public:
  constexpr explicit DeviceSetting(const char16_t* key) : stored_(u"MIDI", key) {}
  Text Read() const { return DeviceNameFromSettings(stored_.Read()); }
  void Write(const Text& name) const { stored_.Write(DeviceNameToSettings(name)); }

 private:
  Setting<Text> stored_;
};
inline constexpr DeviceSetting MidiOutDeviceSetting{u"MidiOutDevice"};
inline constexpr DeviceSetting MidiInDeviceSetting{u"MidiInDevice"};

class MidiMessageTyp {
 public:
  int32_t Typ = 0;     // status byte >> 4: 9 note-on, 8 note-off, 11 control, 12 program, 15 system; 0 empty
  int32_t Kanal = 0;   // status byte & 15 (channel counted from 0)
  int32_t Note = 0;    // first data byte, 0 when none
  int32_t Volume = 0;  // second data byte, 0 when none

  friend bool operator==(const MidiMessageTyp&, const MidiMessageTyp&) = default;
};

struct MIDI {
  static constexpr int32_t kInputQueueLimit = 100;

  static inline std::unique_ptr<MidiOutClient> MidiOut;
  static inline int32_t OutStarted = 0;
  static inline std::unique_ptr<MidiInClient> MidiIn;
  static inline int32_t InStarted = 0;
  static inline std::deque<MidiMessageTyp> InMessages;

  // Which service the clients are made on. The program keeps the default (ALSA sequencer, else JACK).
  static inline MidiService Service = MidiService::Default;

  // Creates whichever client is missing.
  static void StartUp();
  static int OutPortExists();
  static int InPortExists();
  static Text ListOutDevices(int index);
  static Text ListInDevices(int index);
  static void OutAuf(const Text& name);
  static void InAuf(const Text& name);
  static void SendNote(int32_t channel, int32_t note, int32_t velocity);
  // The same note message delay_ms from now, sent by the port's own thread at that time; 0 when no
  // port is open (the message is dropped), else the handle to take it back with.
  static uint64_t SendNoteAfter(int32_t channel, int32_t note, int32_t velocity, double delay_ms);
  // True when the message had not left yet and now never will.
  static bool TakeBack(uint64_t handle);
  static void SendProgrammChange(int32_t channel, int32_t program);
  // One complete message to the output port, opening the configured port first if none is open.
  // Data bytes keep to 7 bits whatever the caller passes.
  static void Send(std::vector<uint8_t> message);
  // Takes every waiting message into InMessages, oldest first; always 0. Only what the program uses
  // gets that far: clock, time code, active sensing, key and channel pressure and system-exclusive
  // messages are dropped as they arrive.
  static int Receive();
  static int IsAnyMessage();
  // The oldest message, removed; an empty one (Typ 0) when none waits.
  static MidiMessageTyp GetNextMessage();
  static void Stop();
  // Controller 123 on all 16 channels while the output port is open, after dropping the notes still
  // waiting to be sent; blocks 200 ms.
  static void AllNotesOff();
  static void Close();
  static void printout(const Text&) {}
};
