#include "platform/audio.h"

#include "platform/quiet_services.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/audio_device.h"

using openal::Device;
using openal::LeadIn;
using openal::Open;
using openal::Slot;
using openal::State;

// A scheduled note first plays this much silence, so that it can be started up to this long before it is
// due and still begin to sound on the very frame it is due (see StartAt).
constexpr int kLeadInMs = 250;
// The device rests (its mixer stops) once nothing has sounded for this long.
constexpr std::chrono::milliseconds kRestAfter{2000};

namespace openal {

std::function<void(const std::string&)>& NoticeHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

Device& State() {
  static Device d;
  return d;
}

bool Open() {
  Device& d = State();
  if (d.context) return true;
  if (d.tried) return false;
  d.tried = true;
  SilenceServiceLibraries();
  d.device = alcOpenDevice(nullptr);
  if (d.device) {
    // No effect sends: nothing here uses effects, and each send costs every voice of the mixer its
    // filter state (OpenAL Soft sets up 256 voices with the context whatever the sources asked for).
    const ALCint attributes[] = {
        ALC_MONO_SOURCES, kChannelCapacity, ALC_STEREO_SOURCES, 8, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    d.context = alcCreateContext(d.device, attributes);
    if (d.context && !alcMakeContextCurrent(d.context)) {
      alcDestroyContext(d.context);
      d.context = nullptr;
    }
    if (!d.context) {
      alcCloseDevice(d.device);
      d.device = nullptr;
    }
  }
  if (!d.context) {
    static bool said = false;
    const std::string line = "Kelvo: no audio output device; sampled sound stays silent";
    if (!said && NoticeHandler())
      NoticeHandler()(line);
    else if (!said)
      std::fprintf(stderr, "%s\n", line.c_str());
    said = true;
    return false;
  }
  ++d.generation;
  d.source_limit = kChannelCapacity;
  // The plain specifier of a device opened by default reads "OpenAL Soft" whatever backend it runs
  // on; the full name tells the wave-file writer apart.
  const ALCchar* name = alcGetString(d.device, ALC_ALL_DEVICES_SPECIFIER);
  d.file_output = name && std::string(name) == "Wave File Writer";
  d.resting = false;
  d.quiet_from = SteadyClock::now();
  d.rested = {};
  // The program ends by leaving the process; close the device on the way out so OpenAL does not
  // complain about it (and a wave recording gets its header).
  static bool registered = false;
  if (!registered) std::atexit(&AudioOut::Shutdown);
  registered = true;
  return true;
}

}  // namespace openal

namespace {

// A channel that has played to its end gives its source back, and its sample reference with it.
void Reclaim(Slot& slot) {
  if (!slot.channel_id) return;
  ALint state = AL_STOPPED;
  alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
  if (state != AL_STOPPED) return;
  alSourcei(slot.source, AL_BUFFER, 0);
  slot.channel_id = 0;
  slot.sample.reset();
}

Slot* Find(AudioChannel channel) {
  if (!channel || !State().context) return nullptr;
  for (Slot& slot : State().slots) {
    if (slot.channel_id != channel.id) continue;
    Reclaim(slot);
    return slot.channel_id ? &slot : nullptr;
  }
  return nullptr;
}

// Before a note starts: a resting device mixes again. Its clock resumes where it stopped.
void Wake() {
  Device& d = State();
  if (!d.resting) return;
  static auto resume =
      reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(d.device, "alcDeviceResumeSOFT"));
  if (resume) resume(d.device);
  d.rested += SteadyClock::now() - d.rest_began;
  d.resting = false;
}

// The device stays awake until the note has played out.
void SoundsUntil(SteadyClock::time_point end) {
  Device& d = State();
  d.quiet_from = std::max(d.quiet_from, end);
}

// Raw device clock in ns (samples mixed since the device opened); -1 without the extension.
ALCint64SOFT RawDeviceClockNs() {
  ALCdevice* device = State().device;
  if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) return -1;
  static auto get =
      reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
  if (!get) return -1;
  ALCint64SOFT ns = 0;
  get(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
  return ns;
}

const LeadIn* LeadInFor(const AudioSampleData& sample) {
  Device& d = State();
  for (const LeadIn& lead : d.lead_ins)
    if (lead.channels == sample.channels() && lead.rate == sample.rate()) return &lead;
  LeadIn lead{sample.channels(), sample.rate(), 0, sample.rate() * kLeadInMs / 1000};
  const std::vector<int16_t> silence(static_cast<std::size_t>(lead.frames) * lead.channels, 0);
  alGetError();
  alGenBuffers(1, &lead.buffer);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  alBufferData(lead.buffer, lead.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, silence.data(),
               static_cast<ALsizei>(silence.size() * sizeof(int16_t)), lead.rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &lead.buffer);
    return nullptr;
  }
  d.lead_ins.push_back(lead);
  return &d.lead_ins.back();
}

Slot* FreeSlot() {
  Device& d = State();
  Slot* oldest = nullptr;
  for (Slot& slot : d.slots) {
    Reclaim(slot);
    if (!slot.channel_id) return &slot;
    if (!oldest || slot.channel_id < oldest->channel_id) oldest = &slot;
  }
  if (static_cast<int>(d.slots.size()) < d.source_limit) {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() == AL_NO_ERROR) {
      // Plain playback: no position, no distance attenuation, no doppler.
      alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(source, AL_POSITION, 0, 0, 0);
      alSourcef(source, AL_ROLLOFF_FACTOR, 0);
      alSourcei(source, AL_LOOPING, AL_FALSE);
      d.slots.push_back(Slot{source, 0, nullptr});
      return &d.slots.back();
    }
    d.source_limit = static_cast<int>(d.slots.size());
  }
  // Every channel busy: the note started longest ago gives way. By now it is deep in its fade or
  // its tail, where a cut is hardly heard; a new note left silent would be.
  if (!oldest) return nullptr;
  alSourceStop(oldest->source);
  Reclaim(*oldest);
  return oldest;
}

}  // namespace

namespace AudioOut {

namespace {

Slot* TakeSlot(const AudioSample& sample) {
  if (!sample || !State().context || sample->generation() != State().generation) return nullptr;
  Slot* slot = FreeSlot();
  if (!slot) return nullptr;
  Device& d = State();
  alSourceRewind(slot->source);
  alSourcei(slot->source, AL_BUFFER, 0);
  alSourcef(slot->source, AL_GAIN, 1.0f);
  slot->sample = sample;
  slot->channel_id = d.next_channel_id++;
  if (d.next_channel_id == 0) d.next_channel_id = 1;
  return slot;
}

}  // namespace

AudioChannel StartPaused(const AudioSample& sample) {
  Slot* slot = TakeSlot(sample);
  if (!slot) return {};
  alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(sample->buffer()));
  return AudioChannel{slot->channel_id};
}

AudioChannel StartAt(const AudioSample& sample, float volume, double delay_ms) {
  // The delay counts from the caller's "now": the clock is read before anything else, since a mixer
  // that has fallen behind catches up in bursts and may move it while the channel is made ready.
  const ALCint64SOFT now_ns = RawDeviceClockNs();
  Slot* slot = TakeSlot(sample);
  if (!slot) return {};
  Wake();
  const LeadIn* lead = LeadInFor(*sample);
  static const bool have_offset_clock = alIsExtensionPresent("AL_SOFT_source_latency");
  static auto get_offset_clock =
      reinterpret_cast<LPALGETSOURCEI64VSOFT>(alGetProcAddress("alGetSourcei64vSOFT"));
  alSourcef(slot->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  if (!lead || now_ns < 0 || !have_offset_clock || !get_offset_clock) {
    // Without the lead-in or the clocks the note simply starts now.
    alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(sample->buffer()));
    alSourcePlay(slot->source);
    SoundsUntil(SteadyClock::now() + sample->length());
    return AudioChannel{slot->channel_id};
  }
  // The source plays the lead-in's silence first and the note right after it. Where in the silence
  // it starts decides the frame on which the note begins: the mixer will have reached the due time
  // when the source has played the rest of the silence. Only the mixer can say at which frame its
  // next mix begins, so the position is read back together with the mixer's clock and set again until
  // the two agree; a mix between reading and setting is all that can move it.
  const ALuint buffers[] = {lead->buffer, sample->buffer()};
  alSourceQueueBuffers(slot->source, 2, buffers);
  const double rate = sample->rate();
  const double due_ns = static_cast<double>(now_ns) + std::max(0.0, delay_ms) * 1e6;
  auto position_for = [&](double clock_ns) {
    const double frames_to_due = (due_ns - clock_ns) * rate / 1e9;
    return static_cast<ALint>(
        std::clamp(std::lround(lead->frames - frames_to_due), 0L, static_cast<long>(lead->frames)));
  };
  alSourcei(slot->source, AL_SAMPLE_OFFSET, position_for(static_cast<double>(now_ns)));
  alSourcePlay(slot->source);
  for (int attempt = 0; attempt < 4; ++attempt) {
    ALint64SOFT offset_and_clock[2] = {0, 0};
    get_offset_clock(slot->source, AL_SAMPLE_OFFSET_CLOCK_SOFT, offset_and_clock);
    const ALint at = static_cast<ALint>(offset_and_clock[0] >> 32);  // 32.32 fixed point frames
    const ALint wanted = position_for(static_cast<double>(offset_and_clock[1]));
    if (at == wanted || at >= lead->frames) break;
    alSourcei(slot->source, AL_SAMPLE_OFFSET, wanted);
  }
  SoundsUntil(SteadyClock::now() +
              std::chrono::duration_cast<SteadyClock::duration>(
                  std::chrono::duration<double, std::milli>(std::max(0.0, delay_ms))) +
              sample->length());
  return AudioChannel{slot->channel_id};
}

bool StopBeforeOnset(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (!slot) return false;
  ALint buffer = 0;
  alGetSourcei(slot->source, AL_BUFFER, &buffer);
  const Device& d = State();
  const bool in_lead_in = std::any_of(d.lead_ins.begin(), d.lead_ins.end(), [&](const LeadIn& lead) {
    return static_cast<ALuint>(buffer) == lead.buffer;
  });
  if (!in_lead_in) return false;
  alSourceStop(slot->source);
  Reclaim(*slot);
  return true;
}

void RestWhenQuiet() {
  Device& d = State();
  if (!d.context || d.resting || d.file_output || SteadyClock::now() < d.quiet_from + kRestAfter) return;
  // A note that outlasts the reckoning (one left paused, say) keeps the device awake.
  if (ActiveChannels() > 0) {
    d.quiet_from = SteadyClock::now();
    return;
  }
  static auto pause =
      reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(d.device, "alcDevicePauseSOFT"));
  if (!pause) return;
  pause(d.device);
  d.resting = true;
  d.rest_began = SteadyClock::now();
}

bool Resting() {
  return State().resting;
}

void SetVolume(AudioChannel channel, float volume) {
  if (Slot* slot = Find(channel)) alSourcef(slot->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void Resume(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (!slot) return;
  Wake();
  alSourcePlay(slot->source);
  SoundsUntil(SteadyClock::now() + slot->sample->length());
}

float Volume(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (!slot) return -1;
  ALfloat gain = 0;
  alGetSourcef(slot->source, AL_GAIN, &gain);
  return gain;
}

bool IsPlaying(AudioChannel channel) {
  Slot* slot = Find(channel);
  if (!slot) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

int ActiveChannels() {
  int n = 0;
  if (!State().context) return 0;
  for (Slot& slot : State().slots) {
    Reclaim(slot);
    if (slot.channel_id) ++n;
  }
  return n;
}

int ChannelCapacity() {
  return kChannelCapacity;
}

double DeviceClockMs() {
  const ALCint64SOFT ns = RawDeviceClockNs();
  if (ns < 0) return -1;
  const Device& d = State();
  SteadyClock::duration rested = d.rested;
  if (d.resting) rested += SteadyClock::now() - d.rest_began;
  return static_cast<double>(ns) / 1e6 + std::chrono::duration<double, std::milli>(rested).count();
}

std::vector<std::string> DriverNames() {
  std::vector<std::string> names;
  const ALCchar* list = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")
                            ? alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER)
                            : alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
  // The names follow one another, each ended by a NUL, the list by a second NUL.
  while (list && *list) {
    names.emplace_back(list);
    list += names.back().size() + 1;
  }
  return names;
}

bool DeviceAvailable() {
  return Open();
}

void SetNoticeHandler(std::function<void(const std::string&)> handler) {
  openal::NoticeHandler() = std::move(handler);
}

void Shutdown() {
  Device& d = State();
  if (d.context) {
    for (Slot& slot : d.slots) {
      alSourceStop(slot.source);
      alSourcei(slot.source, AL_BUFFER, 0);
      alDeleteSources(1, &slot.source);
    }
    d.slots.clear();
    for (const LeadIn& lead : d.lead_ins) alDeleteBuffers(1, &lead.buffer);
    d.lead_ins.clear();
    // Samples still referenced elsewhere go with the device; their destructors see the new
    // generation and leave the freed buffers alone.
    ++d.generation;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
    d.context = nullptr;
  }
  if (d.device) alcCloseDevice(d.device);
  d.device = nullptr;
  d.resting = false;
  d.tried = false;
}

}  // namespace AudioOut
