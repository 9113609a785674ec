#pragma once
// The machine's sound devices behind the queue: the sampled instrument on OpenAL Soft
// (platform/audio.h) and the MIDI output port (sound/midi.h). The start-up installs them once:
// SoundTyp::Devices.Install(SystemSoundDevices()). Also the loading of an instrument's samples into
// SoundTyp::Audio.
//
// GUI thread only.
#include <utility>

#include "core/setting.h"
#include "core/text.h"
#include "platform/audio.h"
#include "sound/devices.h"

class InstrumentSample {
 public:
  explicit InstrumentSample(AudioSample sample) : sample(std::move(sample)) {}
  AudioSample sample;
};

// One object for the run; it holds no state of its own.
SoundDevices& SystemSoundDevices();

// The same channel as the sampled device names it, for reading it back (tests, the dialog).
inline AudioChannel DeviceChannel(SoundChannel channel) {
  return AudioChannel{channel.id};
}

// Loads the 37 samples of an instrument ("Piano", "Orgel " with its blank, "Strings", "Flute") into
// SoundTyp::Audio; a name without samples in the data archive loads the piano.
void ReloadAudioSounds(const Text& name);
// The sample set the start loads and the dialog's list chooses, stored as ReloadAudioSounds takes it;
// "" until one is chosen.
inline constexpr Setting<Text> AudioInstrumentSetting{u"MIDI", u"AudioInstrument"};
