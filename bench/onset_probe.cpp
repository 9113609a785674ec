// How late the program's notes sound: the real program (in this process, on an X server of its own)
// queues NOTES piano notes through its sound queue at uneven gaps, as the exercises do, while its 20 Hz tick
// carries them out; OpenAL Soft's wave writer records the output. Each note's onset in the recording is set
// against its due time, both on the device's clock (the recording's own timeline). A sound card adds its own
// output buffer on top. Also times loading the piano (37 samples) with the device
// open. Prints one line of figures.
//   bench/onset_probe [NOTES [KEEP_RECORDING_AS]]
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/stream.h"
#include "event_loop.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "percentile.h"
#include "platform/audio.h"
#include "platform/event.h"
#include "platform/x11_driver.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/sound.h"
#include "test_home.h"
#include "wave_analysis.h"

int main(int argc, char** argv) {
  const int notes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const std::string wav = WaveWriter();
  if (!StartProgramInProcess()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  if (!AudioOut::DeviceAvailable()) {
    std::fprintf(stderr, "the wave writer did not open\n");
    return 1;
  }

  // The file cache is warm after the start's own load: this is the load a change of instrument costs.
  double load_ms = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    ReloadAudioSounds(u"Piano");
    load_ms = std::min(
        load_ms, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }

  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  Handle(500);
  // Gaps of 230 to 369 ms in steps that are no multiple of the tick, so the due times fall on every
  // phase of it; each note ends (a 200 ms fade) before the next starts.
  std::vector<int32_t> due;
  std::vector<int> pitch;
  int32_t at = MillisecondClock() + 300;
  for (int i = 0; i < notes; ++i) {
    due.push_back(at);
    // The onset finder looks for a hammer's click; a low note under the tail of a higher one clicks too
    // softly for it, so the notes keep to the middle of the piano.
    pitch.push_back(12 + (i * 7) % 19);
    SoundTyp::AddSound(at, pitch.back() + 36, 1, 100, 200, 0, SoundChannel{}, 1.0f);
    at += 230 + (i * 37) % 140;
  }
  Handle(at - MillisecondClock() + 1000);
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  const std::optional<Recording> rec = ReadWave(wav);
  if (!rec) {
    std::fprintf(stderr, "no recording at %s\n", wav.c_str());
    return 1;
  }
  if (argc > 2) std::filesystem::copy_file(wav, argv[2], std::filesystem::copy_options::overwrite_existing);
  const std::vector<double>& x = rec->samples;
  const std::vector<std::size_t> onsets = Onsets(x);
  std::vector<double> late;
  std::size_t next = 0;
  std::size_t earlier_onset = 0;
  int earlier_pitch = -1;
  for (int i = 0; i < notes; ++i) {
    // The first onset from shortly before the due time (the alignment may move it a little) on.
    while (next < onsets.size() && onsets[next] * 1000.0 / kRate < due[i] - 15) ++next;
    if (next == onsets.size() || onsets[next] * 1000.0 / kRate > due[i] + 250) {
      std::fprintf(stderr, "note %d (pitch %d) due at %d ms: no onset within 250 ms; the next at %.0f ms\n",
                   i, pitch[i], due[i], next == onsets.size() ? -1.0 : onsets[next] * 1000.0 / kRate);
      continue;
    }
    // The earlier note still sounds, faded, under this one's start.
    const std::size_t onset = earlier_pitch < 0 ? Align(x, Reference(pitch[i]), onsets[next])
                                                : AlignBeside(x, Reference(pitch[i]), onsets[next],
                                                              Reference(earlier_pitch), earlier_onset);
    late.push_back(onset * 1000.0 / kRate - due[i]);
    earlier_onset = onset;
    earlier_pitch = pitch[i];
    ++next;
  }
  // The spread: how unevenly the notes of one run sound against their due times (max - min).
  std::printf(
      "kelvo onset notes=%d found=%zu p50_ms=%.1f p99_ms=%.1f max_ms=%.1f min_ms=%.1f spread_ms=%.1f "
      "piano_load_ms=%.1f\n",
      notes, late.size(), Percentile(late, 50), Percentile(late, 99), Percentile(late, 100),
      Percentile(late, 0), Percentile(late, 100) - Percentile(late, 0), load_ms);
  return late.size() == static_cast<std::size_t>(notes) ? 0 : 1;
}
