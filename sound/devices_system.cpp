#include "sound/devices_system.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "sound/midi.h"
#include "sound/sound.h"

namespace {

constexpr int kSampleSlots = 37;

SoundChannel QueueChannel(AudioChannel channel) {
  return SoundChannel{channel.id};
}

class System final : public SoundDevices {
 public:
  SoundChannel StartPaused(const InstrumentSample& sample) override {
    return QueueChannel(AudioOut::StartPaused(sample.sample));
  }
  void SetVolume(SoundChannel channel, float volume) override {
    AudioOut::SetVolume(DeviceChannel(channel), volume);
  }
  void Resume(SoundChannel channel) override { AudioOut::Resume(DeviceChannel(channel)); }
  SoundChannel StartAt(const InstrumentSample& sample, float volume, double delay_ms) override {
    return QueueChannel(AudioOut::StartAt(sample.sample, volume, delay_ms));
  }
  void StopBeforeOnset(SoundChannel channel) override { AudioOut::StopBeforeOnset(DeviceChannel(channel)); }
  void RestWhenQuiet() override { AudioOut::RestWhenQuiet(); }

  void SendNote(int32_t channel, int32_t note, int32_t velocity) override {
    MIDI::SendNote(channel, note, velocity);
  }
  uint64_t SendNoteAfter(int32_t channel, int32_t note, int32_t velocity, double delay_ms) override {
    return MIDI::SendNoteAfter(channel, note, velocity, delay_ms);
  }
  bool TakeBack(uint64_t handle) override { return MIDI::TakeBack(handle); }
  void StartMidi() override { MIDI::StartUp(); }
  void SendProgrammChange(int32_t channel, int32_t program) override {
    MIDI::SendProgrammChange(channel, program);
  }
};

}  // namespace

SoundDevices& SystemSoundDevices() {
  static System devices;
  return devices;
}

void ReloadAudioSounds(const Text& name) {
  Text instrument = name;
  if (!Stream::CanOpen(DatenPfad + instrument + u"0" + u".ogg")) instrument = u"Piano";
  Stream::CreateFolder(AppPfad + u"tempSounds");
  const Text temp = AppPfad + u"tempSounds/temp.ogg";
  // Each sample is read from the temporary file before the next copy overwrites it; all of them are
  // then decoded together. Where the user folder takes no file (read-only, full) the sample comes
  // straight from the archive, so the student still hears it; one that cannot be decoded leaves its
  // slot empty.
  std::vector<std::string> files(kSampleSlots);
  for (int i = 0; i < kSampleSlots; ++i) {
    const Text entry = DatenPfad + instrument + IntToText(i) + u".ogg";
    std::string& bytes = files[static_cast<std::size_t>(i)];
    if (!Stream::Copy(entry, temp) || !Stream::ReadBytes(temp, bytes))
      if (!Stream::ReadBytes(entry, bytes)) bytes.clear();
  }
  // The old instrument's samples go before the new ones load, so the two sets are never held at once;
  // notes still sounding keep theirs.
  for (int i = 0; i < kSampleSlots; ++i) SoundTyp::Audio[i] = nullptr;
  std::vector<AudioSample> samples = AudioOut::LoadSamplesFromBytes(files);
  for (int i = 0; i < kSampleSlots; ++i) {
    AudioSample& sample = samples[static_cast<std::size_t>(i)];
    if (sample) SoundTyp::Audio[i] = std::make_shared<const InstrumentSample>(std::move(sample));
  }
}
