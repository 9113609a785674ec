#pragma once
// The timed sound and event queue and the sampled instruments.
//
// Everything the program plays, and the few things it must do later, is an entry of one queue with an
// absolute due time on the millisecond clock. The 20 Hz tick carries out every entry whose time has
// passed, in the order the entries were added (not by due time). A note with a length schedules its
// own ending: a note-off over MIDI, or a fade in 21 volume steps for a sample.
//
// A note sounds at its due time, not at the tick after it: the tick hands every note start due within
// the next few ticks to the sampled device ahead of time, timed to the device's frame
// (SoundDevices::StartAt), or over MIDI every note start and ending to the port's sender, which sends
// it at its time (SoundDevices::SendNoteAfter). The entry itself stays queued and is carried out by
// the tick as before, with its queue message, its fade and everything else in the queue's order.
//
// The queue reaches the devices only through the SoundDevices that the start-up installs
// (sound/devices.h); it links no device library.
#include <array>
#include <cstdint>
#include <list>
#include <memory>

#include "core/installed.h"
#include "sound/devices.h"

// What the queue's messages ask of the layers above it, installed once by the start-up
// (SoundTyp::Client). Called from the tick's walk, after the entry's sound; a call may queue and drop
// entries.
class SoundQueueClient {
 public:
  virtual ~SoundQueueClient() = default;
  // Message 3: choose and play the next question of the current theme.
  virtual void NextQuestion() = 0;
  // Message 5: re-enable the control buttons.
  virtual void EnableControls() = 0;
};

class SoundTyp {
 public:
  int32_t Zeit = 0;    // due time, ms on the millisecond clock (absolute)
  int32_t Ton = 0;     // relative pitch + 36 (36 = MIDI note 48); 0 or less: a control entry
  int32_t Volume = 0;  // velocity of a note start; 0: an ending entry (note-off or volume step)
  int32_t Kanal = 0;   // MIDI channel 1 to 16
  int32_t Lang = 0;    // note length in ms; 0: no scheduled ending
  int32_t Message = 0;
  SoundChannel Channel;  // where the entry's sample sounds; a volume step carries its note's channel
  float Vol2 = 0;        // the channel volume a volume step sets
  // Handed ahead, timed to Zeit: the sample to the device (Channel holds it), or over MIDI the message
  // to the port (PortMessage holds it).
  bool StartedAhead = false;
  // Goes to the MIDI port whatever the output is by then: a note handed to the port ahead, and the
  // ending of a note that sounds there, so that no note hangs when the output changes.
  bool OnPort = false;
  uint64_t PortMessage = 0;

  // Queue messages carried out after an entry's sound.
  static constexpr int32_t kNextQuestion = 3;
  static constexpr int32_t kEnableControls = 5;

  // Pending entries in the order they were added.
  static std::list<SoundTyp> SoundListe;
  // Added to every due time; stays 0 for the whole run.
  static inline int32_t StartZeit = 0;
  // Slot i holds the current instrument's sample of relative pitch i (0 = MIDI note 48, 36 = note 84);
  // slots 37 to 98 stay empty.
  static inline std::array<std::shared_ptr<const InstrumentSample>, 99> Audio;
  // The sampled device and the MIDI port, installed once by the start-up (tests: their own).
  static inline Installed<SoundDevices> Devices{"the sound queue's device interface"};
  // Where queue messages 3 and 5 go, installed once by the start-up (tests: their own).
  static inline Installed<SoundQueueClient> Client{"the sound queue's client"};

  // 1 while any entry of any kind is pending.
  static int IsBussy();
  static void AddSound(int32_t Zeit, int32_t Ton, int32_t Kanal, int32_t Volume, int32_t Lang,
                       int32_t Message, SoundChannel Channel, float Vol2);
  // Carries out and removes every due entry, then hands the note starts (over MIDI also the endings)
  // due within the next kAheadMs to the device or the port, and lets the device rest when nothing
  // sounds; the tick calls it first.
  static void CheckListe();
  // How far ahead note starts go to the device: three ticks, so a tick held up by a busy host by up
  // to two ticks still leaves every note on time. Under the device's lead-in (a quarter second).
  static constexpr int32_t kAheadMs = 150;
  // Drops every note start still waiting (Lang > 0); note-offs, volume steps and control entries stay,
  // so a pending next question or re-enable still happens. A note handed to the device or the port
  // ahead is taken back while it is still silent; one that has left for the port keeps its ending.
  static void ResetListe();
  // Drops what a question still has to do: every note still to start and every pending queue message
  // (the next question, the re-enable of the controls). The endings of notes already sounding stay,
  // so no note hangs over MIDI and no sample breaks off.
  static void DropPendingQuestion();
  // Applies the sound-output setting; runs after every menu action.
  static void StartUp();

  void WorkOne();
  void SpielKlang();
};
// Defined after the class: the list holds the class itself, complete only here.
inline std::list<SoundTyp> SoundTyp::SoundListe;

void ExecuteMessage(int32_t message);
// Queues a note of a relative pitch (0 = MIDI note 48) on channel 1, due at an absolute time: how every
// exercise and view plays a pitch of its own.
inline void QueueRelativeNote(int32_t due, int32_t pitch, int32_t volume, int32_t length,
                              int32_t message = 0) {
  SoundTyp::AddSound(due, pitch + 36, 1, volume, length, message, SoundChannel{}, 1.0f);
}
// Queues the settings dialog's test scale: MIDI notes 60, 62, 64, 67, 69, 72, 300 ms apart.
void PlayTonleiter();
