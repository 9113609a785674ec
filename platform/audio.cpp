#include "platform/audio.h"

#include "platform/quiet_services.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/ogg_decode.h"

// How many notes may sound at once. Samples run 2 s to their natural end and are never stopped, so
// every note started in the last 2 s still holds a channel: a question, its answer, a listening aid
// and the keys the student plays (one per 20 Hz tick from the mouse and one from MIDI input) stay
// well below this. OpenAL Soft mixes 256 mono sources by default; idle ones cost nothing. Only
// beyond that does the oldest note give way.
constexpr int kChannelCapacity = 256;

class AudioSampleData {
 public:
  AudioSampleData(ALuint buffer, unsigned generation) : buffer_(buffer), generation_(generation) {}
  ~AudioSampleData();
  ALuint buffer() const { return buffer_; }
  unsigned generation() const { return generation_; }

 private:
  ALuint buffer_;
  unsigned generation_;  // the device the buffer lives on
};

namespace {

struct Slot {
  ALuint source = 0;
  std::uint32_t channel_id = 0;  // 0: free
  AudioSample sample;            // keeps the buffer alive while the note sounds
};

struct Device {
  bool tried = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  unsigned generation = 0;
  std::vector<Slot> slots;
  std::uint32_t next_channel_id = 1;
  int source_limit = kChannelCapacity;
};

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
    const ALCint attributes[] = {ALC_MONO_SOURCES, kChannelCapacity, ALC_STEREO_SOURCES, 8, 0};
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
    if (!said) std::fprintf(stderr, "Kelvo: no audio output device; sampled sound stays silent\n");
    said = true;
    return false;
  }
  ++d.generation;
  d.source_limit = kChannelCapacity;
  // The program ends by leaving the process; close the device on the way out so OpenAL does not
  // complain about it (and a wave recording gets its header).
  static bool registered = false;
  if (!registered) std::atexit(&AudioOut::Shutdown);
  registered = true;
  return true;
}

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

AudioSampleData::~AudioSampleData() {
  const Device& d = State();
  if (d.context && generation_ == d.generation) alDeleteBuffers(1, &buffer_);
}

namespace AudioOut {

AudioSample LoadSample(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadSampleFromBytes(bytes);
}

namespace {

bool Decode(std::string_view ogg_bytes, DecodedSound& sound) {
  return DecodeOggVorbis(ogg_bytes, sound) && sound.FrameCount() != 0 &&
         (sound.channels == 1 || sound.channels == 2);
}

// Hands decoded PCM to OpenAL; runs on the thread that owns the context.
AudioSample MakeSample(const DecodedSound& sound) {
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return nullptr;
  alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
               static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.sample_rate);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return nullptr;
  }
  return std::make_shared<AudioSampleData>(buffer, State().generation);
}

}  // namespace

AudioSample LoadSampleFromBytes(std::string_view ogg_bytes) {
  if (!Open()) return nullptr;
  DecodedSound sound;
  if (!Decode(ogg_bytes, sound)) return nullptr;
  return MakeSample(sound);
}

std::vector<AudioSample> LoadSamplesFromBytes(const std::vector<std::string>& ogg_files) {
  std::vector<AudioSample> samples(ogg_files.size());
  if (!Open()) return samples;
  // Decoding is the costly part and each file decodes on its own; only the OpenAL calls stay on this
  // thread. The workers share nothing but the next index.
  std::vector<DecodedSound> sounds(ogg_files.size());
  std::vector<char> decoded(ogg_files.size(), 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < ogg_files.size();)
      decoded[i] = !ogg_files[i].empty() && Decode(ogg_files[i], sounds[i]);
  };
  const unsigned helpers = std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), 8) - 1;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers && t + 1 < ogg_files.size(); ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  for (std::size_t i = 0; i < ogg_files.size(); ++i)
    if (decoded[i]) samples[i] = MakeSample(sounds[i]);
  return samples;
}

AudioChannel StartPaused(const AudioSample& sample) {
  if (!sample || !State().context || sample->generation() != State().generation) return {};
  Slot* slot = FreeSlot();
  if (!slot) return {};
  Device& d = State();
  alSourceRewind(slot->source);
  alSourcei(slot->source, AL_BUFFER, static_cast<ALint>(sample->buffer()));
  alSourcef(slot->source, AL_GAIN, 1.0f);
  slot->sample = sample;
  slot->channel_id = d.next_channel_id++;
  if (d.next_channel_id == 0) d.next_channel_id = 1;
  return AudioChannel{slot->channel_id};
}

void SetVolume(AudioChannel channel, float volume) {
  if (Slot* slot = Find(channel)) alSourcef(slot->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void Resume(AudioChannel channel) {
  if (Slot* slot = Find(channel)) alSourcePlay(slot->source);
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
  ALCdevice* device = State().device;
  if (!device || !alcIsExtensionPresent(device, "ALC_SOFT_device_clock")) return -1;
  static auto get =
      reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
  if (!get) return -1;
  ALCint64SOFT ns = 0;
  get(device, ALC_DEVICE_CLOCK_SOFT, 1, &ns);
  return static_cast<double>(ns) / 1e6;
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

void Shutdown() {
  Device& d = State();
  if (d.context) {
    for (Slot& slot : d.slots) {
      alSourceStop(slot.source);
      alSourcei(slot.source, AL_BUFFER, 0);
      alDeleteSources(1, &slot.source);
    }
    d.slots.clear();
    // Samples still referenced elsewhere go with the device; their destructors see the new
    // generation and leave the freed buffers alone.
    ++d.generation;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(d.context);
    d.context = nullptr;
  }
  if (d.device) alcCloseDevice(d.device);
  d.device = nullptr;
  d.tried = false;
}

}  // namespace AudioOut
