#pragma once
// An input client on a JACK server, for platform/midi_port.cpp alone, in place of RtMidi's own: that
// one reads an event starting with F0 and not ending with F7 as the start of a system-exclusive
// message split over events, and takes every later event for its rest until one ends with F7, so a
// single cut-short dump silenced the input for good. This client hands each JACK event on as it came,
// and the caller cuts it into messages (platform/midi_stream.h).
//
// The surface is the part of RtMidiIn the port code uses, with RtMidi's meanings: ports are the
// server's MIDI outputs in its order, named "client:port"; opening registers the client's own input
// port (once) and connects the chosen output to it; errors go to the error callback, warnings included.
// Events arrive on the server's process thread.
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

struct _jack_client;
struct _jack_port;

class JackMidiIn {
 public:
  using Events = void (*)(const std::uint8_t* bytes, std::size_t size, void* user);

  // Without a server the client has no ports, and opening one fails.
  explicit JackMidiIn(const std::string& client_name);
  ~JackMidiIn();
  JackMidiIn(const JackMidiIn&) = delete;
  JackMidiIn& operator=(const JackMidiIn&) = delete;

  void setErrorCallback(RtMidiErrorCallback callback, void* user);
  // Before any port opens.
  void setCallback(Events events, void* user);
  unsigned getPortCount();
  std::string getPortName(unsigned index);
  void openPort(unsigned index, const std::string& own_port_name);
  void openVirtualPort(const std::string& port_name);
  void closePort();
  bool isPortOpen() const { return connected_; }

 private:
  static int Process(std::uint32_t frames, void* self);
  void Error(RtMidiError::Type type, const std::string& text);
  bool RegisterPort(const std::string& name, const char* what);

  _jack_client* client_ = nullptr;
  std::atomic<_jack_port*> port_{nullptr};
  std::atomic<bool> connected_{false};
  Events events_ = nullptr;
  void* events_user_ = nullptr;
  RtMidiErrorCallback error_ = nullptr;
  void* error_user_ = nullptr;
};
