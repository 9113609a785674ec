/*
 * Reads MIDI from a JACK server through one registered input port and hands each event, unsplit,
 * to the caller's callback on the server's process thread. The constructor opens and activates the
 * client with Process as its callback. openPort or openVirtualPort then registers the port, which
 * Process reads through the atomic port_, so events flow only while a port exists. Port lists come
 * fresh from the server on each call.
 */
#include "platform/midi_jack_in.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <memory>

namespace {

// The server's MIDI outputs, in its order; null when there are none.
std::unique_ptr<const char*, void (*)(const char**)> Outputs(jack_client_t* client) {
  // jack_get_ports gives a null-terminated array of names; the deleter hands it back with
  // jack_free once the pointer goes out of scope.
  const char** ports =
      client ? jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput) : nullptr;
  return {ports, [](const char** p) { jack_free(p); }};
}

}  // namespace

JackMidiIn::JackMidiIn(const std::string& client_name) {
  // With JackNoStartServer and no running server, client_ stays null, and every later call sees no
  // ports.
  client_ = jack_client_open(client_name.c_str(), JackNoStartServer, nullptr);
  if (!client_) return;
  jack_set_process_callback(client_, &JackMidiIn::Process, this);
  jack_activate(client_);
}

JackMidiIn::~JackMidiIn() {
  // The port goes before the client, since unregistering it needs the client still open.
  closePort();
  if (client_) jack_client_close(client_);
}

void JackMidiIn::setErrorCallback(RtMidiErrorCallback callback, void* user) {
  error_ = callback;
  error_user_ = user;
}

void JackMidiIn::setCallback(Events events, void* user) {
  events_ = events;
  events_user_ = user;
}

void JackMidiIn::Error(RtMidiError::Type type, const std::string& text) {
  if (error_) error_(type, text, error_user_);
}

unsigned JackMidiIn::getPortCount() {
  auto ports = Outputs(client_);
  unsigned count = 0;
  if (ports)
    while (ports.get()[count]) ++count;
  return count;
}

std::string JackMidiIn::getPortName(unsigned index) {
  auto ports = Outputs(client_);
  // Walks the fresh list up to index; an index past its end, such as 3 with 2 outputs, falls
  // through to the warning and "".
  for (unsigned i = 0; ports && ports.get()[i]; ++i)
    if (i == index) return ports.get()[i];
  Error(RtMidiError::WARNING,
        "MidiInJack::getPortName: the 'portNumber' argument (" + std::to_string(index) + ") is invalid.");
  return "";
}

bool JackMidiIn::RegisterPort(const std::string& name, const char* what) {
  // The port is registered once; a second open reuses it.
  if (port_) return true;
  jack_port_t* port =
      client_ ? jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0)
              : nullptr;
  if (!port) {
    Error(RtMidiError::DRIVER_ERROR, std::string("MidiInJack::") + what + ": JACK error creating port" +
                                         (client_ ? "" : " (JACK server not running?)"));
    return false;
  }
  port_ = port;
  return true;
}

void JackMidiIn::openPort(unsigned index, const std::string& own_port_name) {
  if (!RegisterPort(own_port_name, "openPort")) return;
  // An output that has gone meanwhile leaves the port open but unconnected, as RtMidi's client does.
  const std::string source = getPortName(index);
  if (!source.empty()) jack_connect(client_, source.c_str(), jack_port_name(port_));
  connected_ = true;
}

void JackMidiIn::openVirtualPort(const std::string& port_name) {
  RegisterPort(port_name, "openVirtualPort");
}

void JackMidiIn::closePort() {
  // The exchange empties port_ before unregistering, so only one caller unregisters, and later
  // Process calls find null and return.
  jack_port_t* port = port_.exchange(nullptr);
  if (port) jack_port_unregister(client_, port);
  connected_ = false;
}

int JackMidiIn::Process(std::uint32_t frames, void* arg) {
  auto* self = static_cast<JackMidiIn*>(arg);
  jack_port_t* port = self->port_;
  if (!port || !self->events_) return 0;
  void* buffer = jack_port_get_buffer(port, frames);
  const std::uint32_t count = jack_midi_get_event_count(buffer);
  for (std::uint32_t i = 0; i < count; ++i) {
    jack_midi_event_t event;
    // Events of size 0 are skipped.
    if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
      self->events_(event.buffer, event.size, self->events_user_);
  }
  return 0;
}
