#pragma once
// Sampled sound output on OpenAL Soft. Qt-free; nothing above platform/ sees an OpenAL type.
//
// The device opens on first use. Where no output device can be opened the program carries on in
// silence: samples do not load, channels are never started, and one line says so (SetNoticeHandler).
// Everything here runs on the GUI thread; the mixing runs inside OpenAL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One sample decoded into an OpenAL buffer. Channels hold a reference, so a sample that is replaced
// while it still sounds keeps playing to its end.
class AudioSampleData;
using AudioSample = std::shared_ptr<const AudioSampleData>;

// A channel started by AudioOut::Start. The handle of a channel that has played out goes stale:
// every operation on it does nothing, even after its OpenAL source was reused for another note.
struct AudioChannel {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(AudioChannel, AudioChannel) = default;
};

namespace AudioOut {

// Decodes an Ogg Vorbis file (or its bytes) once; no looping. Null when it cannot be read or
// decoded, or when there is no output device.
AudioSample LoadSample(const std::string& path);
AudioSample LoadSampleFromBytes(std::string_view ogg_bytes);
// The same for many files at once (an instrument's 37 notes): they are decoded side by side on the
// machine's cores, which shortens the start. Slot i of the result belongs to file i.
std::vector<AudioSample> LoadSamplesFromBytes(const std::vector<std::string>& ogg_files);

// A new channel holding the sample, paused before its first frame. None for a null sample or when
// every channel is busy.
AudioChannel StartPaused(const AudioSample& sample);
// Volume 0 to 1 (values outside are clamped).
void SetVolume(AudioChannel channel, float volume);
void Resume(AudioChannel channel);

// A new channel on which the sample begins to sound at the volume delay_ms from now, counted on the
// device's clock: the note's first frame is mixed on the frame it is due, not at the next call from
// the host. The delay may reach up to a quarter of a second; longer ones are cut to that, and a
// negative one starts at once. None, as StartPaused, for a null sample or when every channel is busy.
AudioChannel StartAt(const AudioSample& sample, float volume, double delay_ms);
// Takes back a channel of StartAt before its sample has begun to sound: true when it was still
// silent and is now gone; false (and it sounds on) once it has begun, or for a stale handle.
bool StopBeforeOnset(AudioChannel channel);

// Lets the device rest once nothing has sounded for two seconds: its mixer stops, and the host pays
// nothing for it. Call it now and then (the tick does); the next start wakes the device again. Only
// silence is ever stopped, so resting makes no click. OpenAL Soft's wave-file writer never rests: it
// has no sound card to spare, it rewrites its file's header on every stop, and its file holds only
// what was mixed, so a rest would cut the recording's timeline short against DeviceClockMs.
void RestWhenQuiet();
// Whether the device rests right now.
bool Resting();

// Read-back for tests and the settings dialog's indicator: the channel's volume, or -1 when the
// handle is stale; whether it is still sounding.
float Volume(AudioChannel channel);
bool IsPlaying(AudioChannel channel);
// Channels started and not yet played out.
int ActiveChannels();
// How many notes can sound at once.
int ChannelCapacity();

// The device's own clock: how much audio it has mixed since it opened, in ms, plus the time it has
// rested (see RestWhenQuiet); -1 without a device. Mixing runs in real time, so it keeps pace with
// the millisecond clock while the host keeps up. A wave-file recording's timeline is this clock.
double DeviceClockMs();

// The names of the output drivers (one per active backend), for the settings dialog.
std::vector<std::string> DriverNames();
// True once an output device is open (opens it if not yet tried).
bool DeviceAvailable();
// Stops every channel, frees the samples' buffers and closes the device; the next use opens it
// again. A wave-file recording gets its final header here.
void Shutdown();

// Where the line about a missing output device goes instead of standard error ("Kelvo: " and the
// text); the frame installs its problem path here. Empty at first.
void SetNoticeHandler(std::function<void(const std::string&)> handler);

}  // namespace AudioOut
