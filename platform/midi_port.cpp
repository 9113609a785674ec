#include "platform/midi_port.h"

#include "platform/midi_jack_in.h"
#include "platform/midi_service.h"
#include "platform/midi_stream.h"

#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Errors reported through the callback instead of exceptions or prints. The last one is kept so the
// failing call can tell its caller; the text goes to standard error once.
// An error met on a thread of the client's own (a timed sender, a port request) is kept in `later` and
// said on the GUI thread at its next call into the client, since the notice handler belongs to it.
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

// What the two clients share: the library's client, its errors and the port requests. Every call into
// the library that opens or closes a port holds port_mutex, whichever thread makes it.
template <class Rt>
struct PortClient {
  std::unique_ptr<Rt> rt;
  ErrorSink sink;
  std::mutex port_mutex;
  std::atomic<bool> opening{false};  // a port request still waits for the server

  // The library's client on the service found; false (said once) where there is none.
  bool Make(MidiService service, const char* what, const auto&... args) {
    const RtMidi::Api api = ChooseApi(service == MidiService::Jack);
    if (api == RtMidi::UNSPECIFIED) return false;
    try {
      rt = std::make_unique<Rt>(api, args...);
    } catch (const RtMidiError& e) {
      SayOnce(std::string(what) + ": " + e.getMessage());
      return false;
    }
    rt->setErrorCallback(&ErrorSink::Callback, &sink);
    return true;
  }

  unsigned PortCount() { return opening ? 0 : rt->getPortCount(); }

  std::string PortName(unsigned index) {
    if (index >= PortCount()) return "";
    return rt->getPortName(index);
  }

  // `self` owns this client's state: the request holds it until it returns.
  bool OpenPort(std::shared_ptr<void> self, unsigned index, const std::string& own_port_name) {
    const bool opened = OpenWithin1s(std::move(self), opening, [this, index, own_port_name] {
      std::lock_guard port(port_mutex);
      return Guarded(sink, [&] { rt->openPort(index, own_port_name); }) && rt->isPortOpen();
    });
    if (!opening) SayFailure();
    return opened;
  }

  bool OpenVirtualPort(const std::string& port_name) {
    std::lock_guard port(port_mutex);
    return Guarded(sink, [&] { rt->openVirtualPort(port_name); });
  }

  void ClosePort() {
    if (opening) return;
    std::lock_guard port(port_mutex);
    rt->closePort();
  }

  bool IsPortOpen() const { return rt->isPortOpen(); }

  void SayFailure() {
    std::string text;
    {
      std::lock_guard port(port_mutex);
      text.swap(sink.later);
    }
    if (!text.empty()) SayOnce("MIDI: " + text);
  }
};

}  // namespace

void SetMidiNoticeHandler(std::function<void(const std::string&)> handler) {
  MidiNoticeHandler() = std::move(handler);
}

bool MidiServiceLost() {
  return JackServerGone();
}

// ---------------------------------------------------------------------------------------------------

// Timed messages wait here, earliest first, for a thread of the client's own that sleeps until the
// first is due. Sends hold port_mutex too, whichever thread makes them: the library's output is not
// made for two senders at once.
struct MidiOutClient::Impl : PortClient<RtMidiOut> {
  using Clock = std::chrono::steady_clock;
  struct Timed {
    Clock::time_point due;
    std::uint64_t handle;
    std::vector<std::uint8_t> bytes;
  };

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
};

MidiOutClient::MidiOutClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiOutClient::~MidiOutClient() = default;

std::unique_ptr<MidiOutClient> MidiOutClient::Create(const std::string& client_name, MidiService service) {
  auto impl = std::make_shared<Impl>();
  if (!impl->Make(service, "MIDI output client", client_name)) return nullptr;
  return std::unique_ptr<MidiOutClient>(new MidiOutClient(std::move(impl)));
}

unsigned MidiOutClient::PortCount() {
  return impl_->PortCount();
}

std::string MidiOutClient::PortName(unsigned index) {
  return impl_->PortName(index);
}

bool MidiOutClient::OpenPort(unsigned index, const std::string& own_port_name) {
  if (!impl_->OpenPort(impl_, index, own_port_name)) return false;
  AwaitJackConnection(impl_->rt->getCurrentApi());
  return true;
}

bool MidiOutClient::OpenVirtualPort(const std::string& port_name) {
  return impl_->OpenVirtualPort(port_name);
}

void MidiOutClient::ClosePort() {
  DropWaiting();
  impl_->ClosePort();
}

bool MidiOutClient::IsPortOpen() const {
  return impl_->IsPortOpen();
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

// The input side's client of the library, or on JACK one of our own (see platform/midi_jack_in.h).
// Either hands on what the service delivered as one event, on the service's thread.
class InputPort {
 public:
  using Events = JackMidiIn::Events;

  InputPort(RtMidi::Api api, const std::string& client_name, unsigned queue_limit) {
    if (api == RtMidi::UNIX_JACK)
      jack_ = std::make_unique<JackMidiIn>(client_name);
    else
      rt_ = std::make_unique<RtMidiIn>(api, client_name, queue_limit);
  }

  void setErrorCallback(RtMidiErrorCallback callback, void* user) {
    jack_ ? jack_->setErrorCallback(callback, user) : rt_->setErrorCallback(callback, user);
  }
  void setCallback(Events events, void* user) {
    if (jack_) return jack_->setCallback(events, user);
    events_ = events;
    events_user_ = user;
    rt_->setCallback(&InputPort::FromLibrary, this);
  }
  // The library's own dropping, where it does it (JACK's client drops nothing).
  void ignoreTypes(bool sysex, bool timing, bool active_sensing) {
    if (rt_) rt_->ignoreTypes(sysex, timing, active_sensing);
  }
  unsigned getPortCount() { return jack_ ? jack_->getPortCount() : rt_->getPortCount(); }
  std::string getPortName(unsigned index) {
    return jack_ ? jack_->getPortName(index) : rt_->getPortName(index);
  }
  void openPort(unsigned index, const std::string& name) {
    jack_ ? jack_->openPort(index, name) : rt_->openPort(index, name);
  }
  void openVirtualPort(const std::string& name) {
    jack_ ? jack_->openVirtualPort(name) : rt_->openVirtualPort(name);
  }
  void closePort() { jack_ ? jack_->closePort() : rt_->closePort(); }
  bool isPortOpen() const { return jack_ ? jack_->isPortOpen() : rt_->isPortOpen(); }

 private:
  static void FromLibrary(double, std::vector<unsigned char>* message, void* user) {
    auto* self = static_cast<InputPort*>(user);
    if (message && !message->empty()) self->events_(message->data(), message->size(), self->events_user_);
  }

  std::unique_ptr<RtMidiIn> rt_;
  std::unique_ptr<JackMidiIn> jack_;
  Events events_ = nullptr;
  void* events_user_ = nullptr;
};

// Incoming messages are taken over on the service's own thread as they arrive, so that what the
// program never uses is dropped there and cannot crowd out a note; the rest waits here, in order,
// until the GUI thread takes it. The library's own queue stays unused: it writes a line to standard
// error for every message it has to drop.
struct MidiInClient::Impl : PortClient<InputPort> {
  std::size_t limit = 0;  // messages that may wait
  std::atomic<unsigned> ignored{kIgnoreAll};
  MidiStreamSplitter splitter;  // the service's thread only
  std::mutex mutex;
  std::deque<std::vector<std::uint8_t>> waiting;
  std::atomic<bool> overflowed{false};

  // The library's client goes first: its thread calls Arrived until the client is closed.
  ~Impl() { rt.reset(); }

  static constexpr unsigned kSysex = 1, kTiming = 2, kSensing = 4, kAftertouch = 8;
  static constexpr unsigned kIgnoreAll = kSysex | kTiming | kSensing | kAftertouch;

  static bool Ignored(unsigned status, unsigned kinds) {
    // A message that does not start with a status byte is the rest of a system-exclusive one.
    if (status < 0x80 || status == 0xF0 || status == 0xF7) return kinds & kSysex;
    if (status == 0xF1 || status == 0xF8) return kinds & kTiming;  // time code, clock
    if (status == 0xFE) return kinds & kSensing;
    const unsigned kind = status & 0xF0;
    if (kind == 0xA0 || kind == 0xD0) return kinds & kAftertouch;  // key and channel pressure
    return false;
  }

  void Keep(const std::uint8_t* bytes, std::size_t size, unsigned kinds) {
    if (Ignored(bytes[0], kinds)) return;
    std::lock_guard lock(mutex);
    if (waiting.size() >= limit) {
      overflowed = true;
      return;
    }
    waiting.emplace_back(bytes, bytes + size);
  }

  static void Arrived(const std::uint8_t* bytes, std::size_t size, void* user) {
    auto* self = static_cast<Impl*>(user);
    const unsigned kinds = self->ignored.load(std::memory_order_relaxed);
    self->splitter.Feed(bytes, size, !(kinds & kSysex),
                        [self, kinds](const std::uint8_t* m, std::size_t n) { self->Keep(m, n, kinds); });
  }
};

MidiInClient::MidiInClient(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}
MidiInClient::~MidiInClient() = default;

std::unique_ptr<MidiInClient> MidiInClient::Create(const std::string& client_name, unsigned queue_limit,
                                                   MidiService service) {
  auto impl = std::make_shared<Impl>();
  impl->limit = queue_limit > 0 ? queue_limit - 1 : 0;
  if (!impl->Make(service, "MIDI input client", client_name, queue_limit)) return nullptr;
  impl->rt->ignoreTypes(true, true, true);
  impl->rt->setCallback(&Impl::Arrived, impl.get());
  return std::unique_ptr<MidiInClient>(new MidiInClient(std::move(impl)));
}

unsigned MidiInClient::PortCount() {
  return impl_->PortCount();
}

std::string MidiInClient::PortName(unsigned index) {
  return impl_->PortName(index);
}

bool MidiInClient::OpenPort(unsigned index, const std::string& own_port_name) {
  return impl_->OpenPort(impl_, index, own_port_name);
}

bool MidiInClient::OpenVirtualPort(const std::string& port_name) {
  return impl_->OpenVirtualPort(port_name);
}

void MidiInClient::ClosePort() {
  impl_->ClosePort();
}

bool MidiInClient::IsPortOpen() const {
  return impl_->IsPortOpen();
}

void MidiInClient::IgnoreTypes(bool sysex, bool timing, bool active_sensing, bool aftertouch) {
  // The library drops the first three itself where its backend can; the check on arrival covers the
  // backends that do not, and the system-exclusive messages a status byte cut short.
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
