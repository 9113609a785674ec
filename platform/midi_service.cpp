#include "platform/midi_service.h"

#include "platform/quiet_services.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

thread_local bool on_sender_thread = false;

namespace {

bool AlsaSequencerOpens() {
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0) return false;
  snd_seq_close(seq);
  return true;
}

// One JACK cycle in microseconds, as the running server reported it.
std::atomic<long> jack_cycle_us{0};

bool AskJackServer() {
  jack_status_t status{};
  jack_client_t* client = jack_client_open("kelvo-probe", JackNoStartServer, &status);
  if (!client) return false;
  const jack_nframes_t rate = jack_get_sample_rate(client);
  if (rate > 0) jack_cycle_us = static_cast<long>(jack_get_buffer_size(client)) * 1000000L / rate;
  jack_client_close(client);
  return true;
}

// A server that was stopped (SIGSTOP) or hangs still takes a request (a connection, a port), and
// libjack then waits for its answer for half a minute or more. Such a request runs on a thread of its
// own and the caller, the GUI thread, waits for a second at most: nullopt when the request has not
// returned by then, or when the one before is still out (`waiting` stays set until it returns), so
// the window never waits twice for the same silent server. The thread holds `keep` (what the request
// works on) until the request returns.
std::optional<bool> Within1s(std::shared_ptr<void> keep, std::atomic<bool>& waiting,
                             std::function<bool()> request) {
  if (waiting.exchange(true)) return std::nullopt;
  struct Answer {
    std::mutex mutex;
    std::condition_variable given_cv;
    bool given = false;
    bool result = false;
  };
  auto answer = std::make_shared<Answer>();
  std::thread([keep = std::move(keep), answer, &waiting, request = std::move(request)] {
    on_sender_thread = true;
    const bool result = request();
    waiting = false;
    std::lock_guard lock(answer->mutex);
    answer->result = result;
    answer->given = true;
    answer->given_cv.notify_all();
  }).detach();
  std::unique_lock lock(answer->mutex);
  if (!answer->given_cv.wait_for(lock, std::chrono::seconds(1), [&] { return answer->given; }))
    return std::nullopt;
  return answer->result;
}

enum class JackAnswer { Runs, Absent, Silent };

// Without an answer MIDI stays off for now; once the server has answered (or libjack has given up),
// the next client asks again.
JackAnswer AskJackServerWithin1s() {
  static std::atomic<bool> asking{false};
  const std::optional<bool> runs = Within1s(nullptr, asking, AskJackServer);
  if (!runs) {
    SayOnce("the JACK server does not answer; MIDI stays off until it does");
    return JackAnswer::Silent;
  }
  return *runs ? JackAnswer::Runs : JackAnswer::Absent;
}

std::atomic<bool> jack_lost{false};

// Cycles the server has run since the watch client joined it, counted by that client's process
// callback; `jack_counting` once the count runs.
std::atomic<unsigned long> jack_cycles{0};
std::atomic<bool> jack_counting{false};

// A client of our own that only listens for the server's end: RtMidi's clients have no shutdown
// callback of their own, and libjack tells each client separately. Kept open for the run.
void WatchJackServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    jack_status_t status{};
    jack_client_t* watch = jack_client_open("Kelvo watch", JackNoStartServer, &status);
    if (!watch) return;
    jack_on_shutdown(
        watch, [](void*) { jack_lost = true; }, nullptr);
    jack_set_process_callback(
        watch,
        [](jack_nframes_t, void*) {
          ++jack_cycles;
          return 0;
        },
        nullptr);
    if (jack_activate(watch) != 0)
      jack_client_close(watch);
    else
      jack_counting = true;
  });
}

}  // namespace

// Said through the frame's problem path once it has installed its handler; always on the GUI thread.
std::function<void(const std::string&)>& MidiNoticeHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

void SayOnce(const std::string& line) {
  static std::mutex mutex;
  static std::set<std::string> said;
  {
    std::lock_guard lock(mutex);
    if (!said.insert(line).second) return;
  }
  if (MidiNoticeHandler())
    MidiNoticeHandler()("Kelvo: " + line);
  else
    std::fprintf(stderr, "Kelvo: %s\n", line.c_str());
}

// A JACK connection made by opening a port takes effect with a later cycle; a message sent before
// that is written into a port nobody reads, and lost. Wait for the graph to carry it: three cycles by
// the server's own count, for a crowded machine runs them late (a second at most, for a server that
// has stopped); without the count, three cycles by the clock.
void AwaitJackConnection(RtMidi::Api api) {
  if (api != RtMidi::UNIX_JACK) return;
  if (!jack_counting) {
    const long cycle = std::clamp(jack_cycle_us.load(), 1000L, 50000L);
    std::this_thread::sleep_for(std::chrono::microseconds(3 * cycle));
    return;
  }
  const unsigned long from = jack_cycles;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (jack_cycles - from < 3 && !jack_lost && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

RtMidi::Api ChooseApi(bool jack_only) {
  SilenceServiceLibraries();
  if (!jack_only && AlsaSequencerOpens()) return RtMidi::LINUX_ALSA;
  const JackAnswer jack = AskJackServerWithin1s();
  if (jack == JackAnswer::Runs) {
    WatchJackServer();
    return RtMidi::UNIX_JACK;
  }
  if (jack == JackAnswer::Silent) return RtMidi::UNSPECIFIED;
  SayOnce(!jack_only ? "no MIDI service (neither the ALSA sequencer nor a JACK server); MIDI stays off"
                     : "no JACK server; MIDI stays off");
  return RtMidi::UNSPECIFIED;
}

bool JackServerGone() {
  return jack_lost;
}

// Opening a port asks the server: without an answer within a second the port counts as not opened, and
// the client asks nothing else of the library until the request returns. Errors the request meets wait
// in its sink for the GUI thread.
bool OpenWithin1s(std::shared_ptr<void> keep, std::atomic<bool>& waiting, std::function<bool()> open) {
  const std::optional<bool> opened = Within1s(std::move(keep), waiting, std::move(open));
  if (!opened) SayOnce("the JACK server does not answer; the MIDI port stays closed");
  return opened.value_or(false);
}
