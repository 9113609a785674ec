#pragma once
// Sound devices that sound nothing, for tests that run the sound queue without a sampled device or a
// MIDI port: as the machine's devices behave with no instrument loaded and no port open. A note
// still schedules its ending and its queue message still runs; no channel starts and no message
// leaves. A test that looks at what reaches the MIDI port derives from it and keeps the messages.
#include "sound/devices.h"
#include "sound/sound.h"

class SilentSoundDevices : public SoundDevices {
 public:
  SoundChannel StartPaused(const InstrumentSample&) override { return {}; }
  void SetVolume(SoundChannel, float) override {}
  void Resume(SoundChannel) override {}
  SoundChannel StartAt(const InstrumentSample&, float, double) override { return {}; }
  void StopBeforeOnset(SoundChannel) override {}
  void RestWhenQuiet() override {}
  void SendNote(int32_t, int32_t, int32_t) override {}
  uint64_t SendNoteAfter(int32_t, int32_t, int32_t, double) override { return 0; }
  bool TakeBack(uint64_t) override { return false; }
  void StartMidi() override {}
  void SendProgrammChange(int32_t, int32_t) override {}
};

// Installs one for the rest of the test process.
inline void InstallSilentSoundDevices() {
  static SilentSoundDevices devices;
  SoundTyp::Devices.Install(devices);
}
