// How late the program's notes leave over MIDI: the real program (in this process, on an X server of
// its own) plays through a MIDI output port to a synthesizer stand-in, a virtual input port on the same
// JACK server, while its 20 Hz tick carries the sound queue. It queues NOTES notes at uneven gaps, as
// the exercises do; the stand-in's own thread takes each message as it arrives. Each note-on and
// note-off is set against its due time, both on the program's millisecond clock (the monotonic
// clock). The figure includes the JACK cycle that carries a message from port to port. Prints one line.
// Run it on a JACK server, as the MIDI tests run:
//   tests/run_with_jack.sh build/bench/midi_send_probe [NOTES]
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/ini.h"
#include "event_loop.h"
#include "frame/program.h"
#include "in_process_program.h"
#include "percentile.h"
#include "platform/midi_port.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"

namespace {

// Milliseconds on the clock the program's due times are counted on (CLOCK_MONOTONIC), with fractions.
double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const uint64_t us = static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
  // Wrapped as MillisecondClock wraps, so that due times compare directly.
  return static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(us / 1000u))) +
         static_cast<double>(us % 1000u) / 1000.0;
}

struct Arrival {
  std::vector<uint8_t> bytes;
  double at_ms;
};

// A synthesizer stand-in whose thread takes every message within a fraction of a millisecond.
class Synth {
 public:
  Synth() {
    client_ = MidiInClient::Create("KelvoProbeSynth", 1000, MidiService::Jack);
    if (!client_) return;
    client_->IgnoreTypes(false, false, false, false);
    client_->OpenVirtualPort("in");
    taker_ = std::thread([this] {
      std::vector<uint8_t> m;
      while (!stop_) {
        if (client_->NextMessage(m)) {
          const double at = NowMs();
          std::lock_guard lock(mutex_);
          got_.push_back({m, at});
        } else {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
      }
    });
  }
  ~Synth() {
    stop_ = true;
    if (taker_.joinable()) taker_.join();
    (void)client_.release();  // JACK clients are left to the end of the process, as the program does
  }
  bool ok() const { return client_ != nullptr; }
  std::vector<Arrival> Take() {
    std::lock_guard lock(mutex_);
    return std::move(got_);
  }

 private:
  std::unique_ptr<MidiInClient> client_;
  std::thread taker_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Arrival> got_;
};

}  // namespace

int main(int argc, char** argv) {
  const int notes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  const char* server = std::getenv("JACK_DEFAULT_SERVER");
  if (!server) {
    std::fprintf(stderr, "no JACK server named: run through tests/run_with_jack.sh\n");
    return 1;
  }
  const std::string jack_server = server;
  if (!StartProgramInProcess()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  // The program in a test process looks for no JACK server; this one talks to the script's.
  ::setenv("JACK_DEFAULT_SERVER", jack_server.c_str(), 1);
  MIDI::Service = MidiService::Jack;
  Synth synth;
  if (!synth.ok()) {
    std::fprintf(stderr, "no JACK server\n");
    return 1;
  }
  xxxIni::Schreiben(u"MIDI", u"SignalOut", u"1");
  xxxIni::Schreiben(u"MIDI", u"MidiOutDevice", u"KelvoProbeSynth:in");
  SoundTyp::StartUp();  // opens the port and sends the program changes
  Handle(500);
  synth.Take();

  // Gaps of 230 to 369 ms in steps that are no multiple of the tick, so the due times fall on every
  // phase of it; each note ends before the next starts.
  struct Due {
    int32_t at;
    int note;
    bool on;
  };
  std::vector<Due> due;
  int32_t at = ClockAdd(MillisecondClock(), 300);
  for (int i = 0; i < notes; ++i) {
    const int pitch = 12 + (i * 7) % 19;
    due.push_back({at, pitch + 48, true});
    due.push_back({ClockAdd(at, 200), pitch + 48, false});
    SoundTyp::AddSound(at, pitch + 36, 1, 100, 200, 0, SoundChannel{}, 1.0f);
    at = ClockAdd(at, 230 + (i * 37) % 140);
  }
  Handle(ClockDifference(at, MillisecondClock()) + 1000);
  const std::vector<Arrival> got = synth.Take();

  // Each due message is matched with the first arrival of the same note and kind from shortly before
  // its due time on (a pitch comes back only seconds later); one that never came is counted as lost,
  // never as late.
  std::vector<double> late_on, late_off;
  std::vector<bool> used(got.size(), false);
  std::size_t lost = 0;
  for (const Due& d : due) {
    std::size_t k = 0;
    while (k < got.size() &&
           (used[k] || got[k].at_ms < d.at - 50 || got[k].at_ms > d.at + 1000 || got[k].bytes.size() != 3 ||
            got[k].bytes[0] != 0x90 || got[k].bytes[1] != d.note || (got[k].bytes[2] > 0) != d.on))
      ++k;
    if (k == got.size()) {
      std::fprintf(stderr, "lost: note %d %s due at %d ms\n", d.note, d.on ? "on" : "off", d.at);
      ++lost;
      continue;
    }
    used[k] = true;
    (d.on ? late_on : late_off).push_back(got[k].at_ms - d.at);
  }
  std::vector<double> late = late_on;
  late.insert(late.end(), late_off.begin(), late_off.end());
  std::printf(
      "kelvo midi notes=%d messages=%zu lost=%zu p50_ms=%.1f p99_ms=%.1f max_ms=%.1f min_ms=%.1f "
      "spread_ms=%.1f note_on_p99_ms=%.1f note_off_p99_ms=%.1f\n",
      notes, got.size(), lost, Percentile(late, 50), Percentile(late, 99), Percentile(late, 100),
      Percentile(late, 0), Percentile(late, 100) - Percentile(late, 0), Percentile(late_on, 99),
      Percentile(late_off, 99));
  return lost == 0 && got.size() == due.size() ? 0 : 1;
}
