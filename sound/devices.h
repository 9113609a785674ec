#pragma once
// What the sound queue asks of the devices that make its notes heard: the sampled instrument's
// channels and the MIDI output port. The queue decides what sounds when; the devices own the
// channels, the device clock and the port's sender thread. The start-up installs one implementation
// (SoundTyp::Devices) before the first tick; a queue walk without one ends the program, naming it.
//
// Times are ms from now on the millisecond clock (sound/clock.h), volumes 0 to 1. GUI thread only,
// as the queue.
#include <cstdint>

// A channel of the sampled device on which one note's sample sounds; none (id 0) until one is
// started. The handle of a channel that has played out goes stale: every operation on it does
// nothing.
struct SoundChannel {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(SoundChannel, SoundChannel) = default;
};

// One sample of the current instrument as the sampled device holds it (sound/devices_system.h); the
// queue only looks whether a slot holds one and hands it on.
class InstrumentSample;

class SoundDevices {
 public:
  virtual ~SoundDevices() = default;

  // A new channel holding the sample, paused before its first frame; none when none is free.
  virtual SoundChannel StartPaused(const InstrumentSample& sample) = 0;
  virtual void SetVolume(SoundChannel channel, float volume) = 0;
  virtual void Resume(SoundChannel channel) = 0;
  // A new channel on which the sample begins to sound delay_ms from now, timed to the device's own
  // frame rather than to the next tick; none when none is free.
  virtual SoundChannel StartAt(const InstrumentSample& sample, float volume, double delay_ms) = 0;
  // Takes back a channel of StartAt while it is still silent; one that has begun sounds on.
  virtual void StopBeforeOnset(SoundChannel channel) = 0;
  // Lets the sampled device rest once nothing has sounded for a while; after every queue walk.
  virtual void RestWhenQuiet() = 0;

  // The MIDI output port (channel 1 to 16). A message goes nowhere while no port is open.
  virtual void SendNote(int32_t channel, int32_t note, int32_t velocity) = 0;
  // Sent by the port's own thread delay_ms from now; 0 when no port is open, else the handle for
  // TakeBack.
  virtual uint64_t SendNoteAfter(int32_t channel, int32_t note, int32_t velocity, double delay_ms) = 0;
  // True when the message had not left yet and now never will.
  virtual bool TakeBack(uint64_t handle) = 0;
  // Makes whichever MIDI client is missing.
  virtual void StartMidi() = 0;
  virtual void SendProgrammChange(int32_t channel, int32_t program) = 0;
};
