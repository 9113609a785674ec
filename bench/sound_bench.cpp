// Loading an instrument (37 samples: archive entry -> temporary file -> decoded OpenAL buffer) and
// one tick's walk of the sound queue. OpenAL Soft's null backend stands in for a sound card.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_home.h"
#include "core/paths.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "sound/clock.h"
#include "sound/devices_system.h"
#include "sound/sound.h"

namespace {

// A private user folder for the temporary sample file.
void PrepareUserFolder() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv("ALSOFT_DRIVERS", "null", 1);
  UseTemporaryUserFolder();
  SoundTyp::Devices.Install(SystemSoundDevices());
}

void BM_ReloadAudioSounds(benchmark::State& state) {
  PrepareUserFolder();
  static const char16_t* const kNames[] = {u"Piano", u"Orgel ", u"Strings", u"Flute"};
  const Text name = kNames[state.range(0)];
  for (auto _ : state) ReloadAudioSounds(name);
  int loaded = 0;
  for (const auto& s : SoundTyp::Audio) loaded += s ? 1 : 0;
  state.counters["samples"] = loaded;
  state.SetLabel(ToUtf8(name));
}
BENCHMARK(BM_ReloadAudioSounds)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// 200 entries waiting (a melody with its fades queued ahead): the walk finds none due.
void BM_CheckListeNothingDue(benchmark::State& state) {
  SetMillisecondClockForTest([] { return 1000; });
  SoundTyp::SoundListe.clear();
  for (int i = 0; i < state.range(0); ++i) SoundTyp::AddSound(5000 + i, 40, 1, 0, 0, 0, SoundChannel{}, 0.5f);
  for (auto _ : state) SoundTyp::CheckListe();
  SoundTyp::SoundListe.clear();
  SetMillisecondClockForTest({});
}
BENCHMARK(BM_CheckListeNothingDue)->Arg(200);

// 200 control entries all due at once, queued and carried out (the queueing is part of the figure).
void BM_CheckListeAllDue(benchmark::State& state) {
  SetMillisecondClockForTest([] { return 1000; });
  SoundTyp::SoundListe.clear();
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) SoundTyp::AddSound(10 + i, 0, 0, 0, 0, 0, SoundChannel{}, 1.0f);
    SoundTyp::CheckListe();
  }
  SetMillisecondClockForTest({});
}
BENCHMARK(BM_CheckListeAllDue)->Arg(200);

// 200 fade steps due on live channels: each sets a channel volume in OpenAL.
void BM_CheckListeFadeSteps(benchmark::State& state) {
  PrepareUserFolder();
  if (!SoundTyp::Audio[0]) ReloadAudioSounds(u"Piano");
  const SoundChannel channel = SoundTyp::Devices->StartPaused(*SoundTyp::Audio[0]);
  SetMillisecondClockForTest([] { return 1000; });
  SoundTyp::SoundListe.clear();
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) SoundTyp::AddSound(10, 40, 1, 0, 0, 0, channel, 0.5f);
    SoundTyp::CheckListe();
  }
  SetMillisecondClockForTest({});
}
BENCHMARK(BM_CheckListeFadeSteps)->Arg(200);

}  // namespace

BENCHMARK_MAIN();
