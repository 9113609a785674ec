// Samples: Ogg Vorbis decoded and handed to OpenAL buffers on the output device.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/audio.h"
#include "platform/audio_device.h"
#include "platform/ogg_decode.h"

using openal::Device;
using openal::Open;
using openal::State;

// Decoders running side by side while an instrument loads. Each holds a working set of about 1 MB
// (the Vorbis decoder's tables and buffers, in a heap of its own thread) until the load ends, so
// every one more shortens the load a little and raises the peak of memory by that much.
constexpr unsigned kDecoders = 2;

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

// Hands decoded PCM to OpenAL, which copies it into a buffer of its own. The context is current for
// the whole process, so any thread may do this, one at a time.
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
  return std::make_shared<AudioSampleData>(buffer, State().generation, sound.channels, sound.sample_rate,
                                           sound.FrameCount());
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
  // Decoding is the costly part and each file decodes on its own, on the machine's cores. Each
  // sample's decoded copy goes to OpenAL (which keeps its own) as soon as it is ready and is freed
  // right after, so beside the device's buffers no more than one decoded sample per worker is ever
  // held. The OpenAL calls take turns: its error state is shared by all threads.
  std::mutex upload;
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < ogg_files.size();) {
      DecodedSound sound;
      if (ogg_files[i].empty() || !Decode(ogg_files[i], sound)) continue;
      const std::lock_guard<std::mutex> lock(upload);
      samples[i] = MakeSample(sound);
    }
  };
  const unsigned helpers =
      std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kDecoders) - 1;
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < helpers && t + 1 < ogg_files.size(); ++t) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  return samples;
}

}  // namespace AudioOut
