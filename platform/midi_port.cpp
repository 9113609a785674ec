#include "platform/midi_port.h"

#include "platform/quiet_services.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Said through the frame's problem path once it has installed its handler; always on the GUI thread.
std::function<void(const std::string&)>& NoticeHandler() {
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
  if (NoticeHandler())
    NoticeHandler()("Kelvo: " + line);
  else
    std::fprintf(stderr, "Kelvo: %s\n", line.c_str());
}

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

// A server that was stopped (SIGSTOP) or hangs still takes the connection, and libjack then waits
// for its answer for half a minute. The question is asked on a thread of its own and the caller, the
// GUI thread, waits for a second at most; without an answer MIDI stays off for now. While that
// question is still unanswered, later ones get no for an answer at once, so the window never waits
// twice for the same silent server; once it has answered (or libjack has given up), the next client
// asks again.
enum class JackAnswer { Runs, Absent, Silent };

JackAnswer AskJackServerWithin1s() {
  struct Question {
    std::mutex mutex;
    std::condition_variable answered_cv;
    bool answered = false;
    bool runs = false;
  };
  static std::shared_ptr<Question> unanswered;
  if (unanswered) {
    std::lock_guard lock(unanswered->mutex);
    if (!unanswered->answered) return JackAnswer::Silent;
    unanswered.reset();
  }
  auto question = std::make_shared<Question>();
  std::thread([question] {
    const bool runs = AskJackServer();
    std::lock_guard lock(question->mutex);
    question->runs = runs;
    question->answered = true;
    question->answered_cv.notify_all();
  }).detach();
  std::unique_lock lock(question->mutex);
  if (question->answered_cv.wait_for(lock, std::chrono::seconds(1), [&] { return question->answered; }))
    return question->runs ? JackAnswer::Runs : JackAnswer::Absent;
  unanswered = question;
  SayOnce("the JACK server does not answer; MIDI stays off until it does");
  return JackAnswer::Silent;
}

// A JACK connection made by opening a port takes effect with a later cycle; a message sent before
// that is written into a port nobody reads, and lost. Wait for the graph to carry it.
void AwaitJackConnection(RtMidi::Api api) {
  if (api != RtMidi::UNIX_JACK) return;
  const long cycle = std::clamp(jack_cycle_us.load(), 1000L, 50000L);
  std::this_thread::sleep_for(std::chrono::microseconds(3 * cycle));
}

std::atomic<bool> jack_lost{false};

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
    if (jack_activate(watch) != 0) jack_client_close(watch);
  });
}

// Which RtMidi API reaches a MIDI service here; UNSPECIFIED when none does.
RtMidi::Api ChooseApi(MidiService service) {
  SilenceServiceLibraries();
  if (service == MidiService::Default && AlsaSequencerOpens()) return RtMidi::LINUX_ALSA;
  const JackAnswer jack = AskJackServerWithin1s();
  if (jack == JackAnswer::Runs) {
    WatchJackServer();
    return RtMidi::UNIX_JACK;
  }
  if (jack == JackAnswer::Silent) return RtMidi::UNSPECIFIED;
  SayOnce(service == MidiService::Default
              ? "no MIDI service (neither the ALSA sequencer nor a JACK server); MIDI stays off"
              : "no JACK server; MIDI stays off");
  return RtMidi::UNSPECIFIED;
}

// Errors reported through the callback instead of exceptions or prints. The last one is kept so the
// failing call can tell its caller; the text goes to standard error once.
// An error met on a timed sender's thread is kept in `later` and said on the GUI thread at its next
// call into the client, since the notice handler belongs to the GUI thread.
thread_local bool on_sender_thread = false;

struct ErrorSink {
  bool failed = false;
  std::string later;
  static void Callback(RtMidiError::Type type, const std::string& text, void* user) {
    auto* sink = static_cast<ErrorSink*>(user);
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
    sink->failed = true;
    if (on_sender_thread) {
      if (sink->later.empty()) sink->later = text;
      return;
    }
    SayOnce("MIDI: " + text);
  }
};

bool Guarded(ErrorSink& sink, auto&& call) {
  sink.failed = false;
  try {
    call();
  } catch (const RtMidiError& e) {
    if (on_sender_thread) {
      if (sink.later.empty()) sink.later = e.getMessage();
    } else {
      SayOnce("MIDI: " + e.getMessage());
    }
    return false;
  }
  return !sink.failed;
}

// Opening a port asks the server, and a stopped one (SIGSTOP) takes the request and leaves libjack
// waiting for over half a minute. The request runs on a thread of its own and the GUI thread waits a
// second at most; without an answer the port counts as not opened. The thread holds `keep` (the
// client's state) until the request returns, and `waiting` stays set until then: the client asks
// nothing else of the library meanwhile. Errors the request meets wait in its sink for the GUI thread.
bool OpenWithin1s(std::shared_ptr<void> keep, std::atomic<bool>& waiting, std::function<bool()> open) {
  if (waiting) return false;
  struct Answer {
    std::mutex mutex;
    std::condition_variable cv;
    bool given = false;
    bool opened = false;
  };
  auto answer = std::make_shared<Answer>();
  waiting = true;
  std::thread([keep = std::move(keep), answer, &waiting, open = std::move(open)] {
    on_sender_thread = true;
    const bool opened = open();
    waiting = false;
    std::lock_guard lock(answer->mutex);
    answer->opened = opened;
    answer->given = true;
    answer->cv.notify_all();
  }).detach();
  std::unique_lock lock(answer->mutex);
  if (!answer->cv.wait_for(lock, std::chrono::seconds(1), [&] { return answer->given; })) {
    SayOnce("the JACK server does not answer; the MIDI port stays closed");
    return false;
  }
  return answer->opened;
}

}  // namespace

void SetMidiNoticeHandler(std::function<void(const std::string&)> handler) {
  NoticeHandler() = std::move(handler);
}

bool MidiServiceLost() {
  return jack_lost;
}

// ---------------------------------------------------------------------------------------------------

// Timed messages wait here, earliest first, for a thread of the client's own that sleeps until the
// first is due. Every call into the library (open, close, send) holds port_mutex, whichever thread
// makes it: the library's output is not made for two senders at once.
struct MidiOutClient::Impl {
  using Clock = std::chrono::steady_clock;
  struct Timed {
    Clock::time_point due;
    std::uint64_t handle;
    std::vector<std::uint8_t> bytes;
  };

  std::unique_ptr<RtMidiOut> rt;
  ErrorSink sink;
  std::mutex port_mutex;
  std::atomic<bool> opening{false};  // a port request still waits for the server

  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Timed> waiting;  // by due time, then by handle: the order handed over
  std::uint64_t last_handle = 0;
  bool stopping = false;
  std::thread sender;  // started with the first timed message

  ~Impl() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (sender.joinable()) sender.join();
  }

  // With port_mutex held.
  void SendNow(const std::vector<std::uint8_t>& bytes) {
    try {
      rt->sendMessage(bytes.data(), bytes.size());
    } catch (const RtMidiError& e) {
      if (on_sender_thread) {
        if (sink.later.empty()) sink.later = e.getMessage();
      } else {
        SayOnce("MIDI: " + e.getMessage());
      }
    }
  }

  // With mutex held: the messages due by now, taken out in order.
  std::vector<Timed> TakeDue(Clock::time_point now) {
    std::vector<Timed> due;
    while (!waiting.empty() && waiting.front().due <= now) {
      due.push_back(std::move(waiting.front()));
      waiting.pop_front();
    }
    return due;
  }

  void Run() {
    on_sender_thread = true;
    std::unique_lock lock(mutex);
    while (!stopping) {
      if (waiting.empty()) {
        wake.wait(lock);
        continue;
      }
      if (wake.wait_until(lock, waiting.front().due) == std::cv_status::no_timeout) continue;
      std::vector<Timed> due = TakeDue(Clock::now());
      lock.unlock();
      {
        std::lock_guard port(port_mutex);
        // A server that has gone takes no more messages (the library would wait for it for ever), and
        // a port closed meanwhile none either.
        if (!MidiServiceLost() && rt->isPortOpen())
          for (const Timed& t : due) SendNow(t.bytes);
      }
      lock.lock();
    }
  }

  void SayFailure() {
    std::string text;
    {
      std::lock_guard port(port_mutex);
      text.swap(sink.later);
    }
    if (!text.empty()) SayOnce("MIDI: " + text);
  }
};

MidiOutClient::MidiOutClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiOutClient::~MidiOutClient() = default;

std::unique_ptr<MidiOutClient> MidiOutClient::Create(const std::string& client_name, MidiService service) {
  const RtMidi::Api api = ChooseApi(service);
  if (api == RtMidi::UNSPECIFIED) return nullptr;
  auto impl = std::make_shared<Impl>();
  try {
    impl->rt = std::make_unique<RtMidiOut>(api, client_name);
  } catch (const RtMidiError& e) {
    SayOnce("MIDI output client: " + e.getMessage());
    return nullptr;
  }
  impl->rt->setErrorCallback(&ErrorSink::Callback, &impl->sink);
  return std::unique_ptr<MidiOutClient>(new MidiOutClient(std::move(impl)));
}

unsigned MidiOutClient::PortCount() {
  return impl_->opening ? 0 : impl_->rt->getPortCount();
}

std::string MidiOutClient::PortName(unsigned index) {
  if (index >= PortCount()) return "";
  return impl_->rt->getPortName(index);
}

bool MidiOutClient::OpenPort(unsigned index, const std::string& own_port_name) {
  Impl* impl = impl_.get();
  const bool opened = OpenWithin1s(impl_, impl->opening, [impl, index, own_port_name] {
    std::lock_guard port(impl->port_mutex);
    return Guarded(impl->sink, [&] { impl->rt->openPort(index, own_port_name); }) && impl->rt->isPortOpen();
  });
  if (!impl->opening) impl->SayFailure();
  if (opened) AwaitJackConnection(impl_->rt->getCurrentApi());
  return opened;
}

bool MidiOutClient::OpenVirtualPort(const std::string& port_name) {
  std::lock_guard port(impl_->port_mutex);
  return Guarded(impl_->sink, [&] { impl_->rt->openVirtualPort(port_name); });
}

void MidiOutClient::ClosePort() {
  DropWaiting();
  if (impl_->opening) return;
  std::lock_guard port(impl_->port_mutex);
  impl_->rt->closePort();
}
bool MidiOutClient::IsPortOpen() const {
  return impl_->rt->isPortOpen();
}

void MidiOutClient::Send(const std::uint8_t* bytes, std::size_t size) {
  if (impl_->opening) return;
  impl_->SayFailure();
  std::vector<Impl::Timed> due;
  {
    std::lock_guard lock(impl_->mutex);
    due = impl_->TakeDue(Impl::Clock::now());
  }
  std::lock_guard port(impl_->port_mutex);
  for (const Impl::Timed& t : due) impl_->SendNow(t.bytes);
  impl_->SendNow(std::vector<std::uint8_t>(bytes, bytes + size));
}

std::uint64_t MidiOutClient::SendAfter(const std::uint8_t* bytes, std::size_t size, double delay_ms) {
  impl_->SayFailure();
  const auto due = Impl::Clock::now() + std::chrono::microseconds(static_cast<long long>(delay_ms * 1000.0));
  std::uint64_t handle = 0;
  {
    std::lock_guard lock(impl_->mutex);
    handle = ++impl_->last_handle;
    auto& waiting = impl_->waiting;
    // Behind everything due at the same moment or before: handles grow, so that is the order handed over.
    const auto at =
        std::upper_bound(waiting.begin(), waiting.end(), due,
                         [](Impl::Clock::time_point d, const Impl::Timed& t) { return d < t.due; });
    waiting.insert(at, Impl::Timed{due, handle, std::vector<std::uint8_t>(bytes, bytes + size)});
    if (!impl_->sender.joinable()) impl_->sender = std::thread([impl = impl_.get()] { impl->Run(); });
  }
  impl_->wake.notify_all();
  return handle;
}

bool MidiOutClient::TakeBack(std::uint64_t handle) {
  std::lock_guard lock(impl_->mutex);
  auto& waiting = impl_->waiting;
  const auto it = std::find_if(waiting.begin(), waiting.end(),
                               [handle](const Impl::Timed& t) { return t.handle == handle; });
  if (it == waiting.end()) return false;
  waiting.erase(it);
  return true;
}

void MidiOutClient::DropWaiting() {
  std::lock_guard lock(impl_->mutex);
  impl_->waiting.clear();
}

// ---------------------------------------------------------------------------------------------------

// Incoming messages are taken over on the service's own thread as they arrive, so that what the
// program never uses is dropped there and cannot crowd out a note; the rest waits here, in order,
// until the GUI thread takes it. The library's own queue stays unused: it writes a line to standard
// error for every message it has to drop.
struct MidiInClient::Impl {
  std::size_t limit = 0;  // messages that may wait
  std::atomic<unsigned> ignored{kIgnoreAll};
  std::mutex mutex;
  std::deque<std::vector<std::uint8_t>> waiting;
  std::atomic<bool> overflowed{false};
  ErrorSink sink;
  std::atomic<bool> opening{false};  // a port request still waits for the server
  // Last, so that it goes first: its thread calls Arrived until the client is closed.
  std::unique_ptr<RtMidiIn> rt;

  static constexpr unsigned kSysex = 1, kTiming = 2, kSensing = 4, kAftertouch = 8;
  static constexpr unsigned kIgnoreAll = kSysex | kTiming | kSensing | kAftertouch;

  static bool Ignored(const std::vector<unsigned char>& m, unsigned kinds) {
    if (m.empty()) return true;
    const unsigned status = m[0];
    // A message that does not start with a status byte is the rest of a system-exclusive one.
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return kinds & kSysex;
    if (status == 0xF1 || status == 0xF8) return kinds & kTiming;  // time code, clock
    if (status == 0xFE) return kinds & kSensing;
    const unsigned kind = status & 0xF0;
    if (kind == 0xA0 || kind == 0xD0) return kinds & kAftertouch;  // key and channel pressure
    return false;
  }

  static void Arrived(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (!message || Ignored(*message, self->ignored.load(std::memory_order_relaxed))) return;
    std::lock_guard lock(self->mutex);
    if (self->waiting.size() >= self->limit) {
      self->overflowed = true;
      return;
    }
    self->waiting.emplace_back(message->begin(), message->end());
  }
};

MidiInClient::MidiInClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiInClient::~MidiInClient() = default;

std::unique_ptr<MidiInClient> MidiInClient::Create(const std::string& client_name, unsigned queue_limit,
                                                   MidiService service) {
  const RtMidi::Api api = ChooseApi(service);
  if (api == RtMidi::UNSPECIFIED) return nullptr;
  auto impl = std::make_shared<Impl>();
  impl->limit = queue_limit > 0 ? queue_limit - 1 : 0;
  try {
    impl->rt = std::make_unique<RtMidiIn>(api, client_name, queue_limit);
  } catch (const RtMidiError& e) {
    SayOnce("MIDI input client: " + e.getMessage());
    return nullptr;
  }
  impl->rt->setErrorCallback(&ErrorSink::Callback, &impl->sink);
  impl->rt->ignoreTypes(true, true, true);
  impl->rt->setCallback(&Impl::Arrived, impl.get());
  return std::unique_ptr<MidiInClient>(new MidiInClient(std::move(impl)));
}

unsigned MidiInClient::PortCount() {
  return impl_->opening ? 0 : impl_->rt->getPortCount();
}

std::string MidiInClient::PortName(unsigned index) {
  if (index >= PortCount()) return "";
  return impl_->rt->getPortName(index);
}

bool MidiInClient::OpenPort(unsigned index, const std::string& own_port_name) {
  Impl* impl = impl_.get();
  const bool opened = OpenWithin1s(impl_, impl->opening, [impl, index, own_port_name] {
    return Guarded(impl->sink, [&] { impl->rt->openPort(index, own_port_name); }) && impl->rt->isPortOpen();
  });
  if (!impl->opening && !impl->sink.later.empty()) {
    SayOnce("MIDI: " + impl->sink.later);
    impl->sink.later.clear();
  }
  return opened;
}

bool MidiInClient::OpenVirtualPort(const std::string& port_name) {
  return Guarded(impl_->sink, [&] { impl_->rt->openVirtualPort(port_name); });
}

void MidiInClient::ClosePort() {
  if (impl_->opening) return;
  impl_->rt->closePort();
}
bool MidiInClient::IsPortOpen() const {
  return impl_->rt->isPortOpen();
}

void MidiInClient::IgnoreTypes(bool sysex, bool timing, bool active_sensing, bool aftertouch) {
  // The library drops the first three itself where its backend can (a system-exclusive message
  // split over several reads among them); the check on arrival covers the backends that do not.
  impl_->rt->ignoreTypes(sysex, timing, active_sensing);
  impl_->ignored = (sysex ? Impl::kSysex : 0) | (timing ? Impl::kTiming : 0) |
                   (active_sensing ? Impl::kSensing : 0) | (aftertouch ? Impl::kAftertouch : 0);
}

bool MidiInClient::NextMessage(std::vector<std::uint8_t>& message) {
  if (impl_->overflowed.exchange(false))
    SayOnce("MIDI input: messages come faster than they can be taken; the surplus is dropped");
  message.clear();
  std::lock_guard lock(impl_->mutex);
  if (impl_->waiting.empty()) return false;
  message = std::move(impl_->waiting.front());
  impl_->waiting.pop_front();
  return true;
}
