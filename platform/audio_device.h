#pragma once
// Inside platform/'s sound output only (audio.cpp for the device and its channels, audio_samples.cpp
// for the samples): the one OpenAL device, its channels and the samples' buffers. Includes OpenAL.
// Everything runs on the GUI thread but the decoders of an instrument's samples, which hand them to
// OpenAL one at a time.
#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

// How many notes may sound at once. Samples run 2 s to their natural end and are never stopped, so
// every note started in the last 2 s still holds a channel: a question, its answer, a listening aid
// and the keys the student plays (one per 20 Hz tick from the mouse and one from MIDI input) stay
// well below this. OpenAL Soft mixes 256 mono sources by default; idle ones cost nothing. Only
// beyond that does the oldest note give way.
constexpr int kChannelCapacity = 256;

using SteadyClock = std::chrono::steady_clock;

class AudioSampleData {
 public:
  AudioSampleData(ALuint buffer, unsigned generation, int channels, int rate, std::size_t frames)
      : buffer_(buffer), generation_(generation), channels_(channels), rate_(rate), frames_(frames) {}
  ~AudioSampleData();
  ALuint buffer() const { return buffer_; }
  unsigned generation() const { return generation_; }
  int channels() const { return channels_; }
  int rate() const { return rate_; }
  SteadyClock::duration length() const {
    return std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames_) / rate_));
  }

 private:
  ALuint buffer_;
  unsigned generation_;  // the device the buffer lives on
  int channels_;
  int rate_;
  std::size_t frames_;
};

namespace openal {

struct Slot {
  ALuint source = 0;
  std::uint32_t channel_id = 0;  // 0: free
  AudioSample sample;            // keeps the buffer alive while the note sounds
};

// The silence a scheduled note is queued behind; a buffer queue takes one format only, so there is
// one per format of the samples.
struct LeadIn {
  int channels = 0;
  int rate = 0;
  ALuint buffer = 0;
  int frames = 0;
};

struct Device {
  bool tried = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  unsigned generation = 0;
  std::vector<Slot> slots;
  std::uint32_t next_channel_id = 1;
  int source_limit = kChannelCapacity;
  std::vector<LeadIn> lead_ins;
  // Resting: the mixer is stopped while nothing sounds. The device's clock stands still meanwhile;
  // the time rested is added to it so that it keeps pace with the host's clock.
  bool resting = false;
  bool file_output = false;            // OpenAL Soft's wave-file writer: never rests (see RestWhenQuiet)
  SteadyClock::time_point quiet_from;  // when the last note started so far has played out
  SteadyClock::time_point rest_began;
  SteadyClock::duration rested{};
};

Device& State();
// Opens the device and its context on first use; false (and one line on standard error) where no
// output device can be opened.
bool Open();

}  // namespace openal
