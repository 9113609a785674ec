#pragma once
// Clients of the system's MIDI service, over RtMidi (input on JACK over a client of our own, see
// platform/midi_jack_in.h). Qt-free; no RtMidi type leaks out.
//
// On Linux the service is the ALSA sequencer; where it cannot be opened (no /dev/snd/seq) the client
// goes to a running JACK server instead. Where neither is there, Create returns null and one line on
// standard error says so (once per run). A JACK server that does not answer within a second (a
// stopped or hung one) counts as none for now, also said once; Create never waits longer for it. Nor does
// OpenPort for a server that stops after Create: without an answer within a second the port counts as not
// opened (said once), and the client asks nothing more of the server until that request returns. RtMidi's own
// warnings are kept off standard error; errors of port operations are returned as false and said once each on
// standard error.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class MidiService {
  Default,  // ALSA sequencer, else JACK
  Jack,     // JACK only (the tests' peers)
};

// Where the once-per-run lines go instead of standard error (the frame's problem path, which writes
// them there and shows them in the status bar), from start-up on; empty: standard error alone.
// Lines come as "Kelvo: …", from the thread that called into the client (the GUI thread).
void SetMidiNoticeHandler(std::function<void(const std::string&)> handler);

// True once the JACK server that this process's clients were made on has shut down (stopped or
// crashed): those clients are dead, and a call into them may block or fail. Never true on the ALSA
// sequencer. Any thread.
bool MidiServiceLost();

class MidiOutClient {
 public:
  static std::unique_ptr<MidiOutClient> Create(const std::string& client_name,
                                               MidiService service = MidiService::Default);
  ~MidiOutClient();
  MidiOutClient(const MidiOutClient&) = delete;
  MidiOutClient& operator=(const MidiOutClient&) = delete;

  // Ports of the other side (inputs the client can send to), as the service names them.
  unsigned PortCount();
  // "" for an index out of range.
  std::string PortName(unsigned index);
  bool OpenPort(unsigned index, const std::string& own_port_name);
  // A port others can connect to (tests use it as a peer).
  bool OpenVirtualPort(const std::string& port_name);
  void ClosePort();
  bool IsPortOpen() const;
  // At once, behind every timed message that is already due.
  void Send(const std::uint8_t* bytes, std::size_t size);
  // Sends the message delay_ms from now on a thread of the client's own, so that it leaves at its
  // time however late the caller comes round again (the steady clock, which the program's millisecond
  // clock also reads). Messages handed over for the same moment leave in the order they came; a delay
  // of 0 or less sends as soon as the thread gets to it. The handle (never 0) is for TakeBack.
  std::uint64_t SendAfter(const std::uint8_t* bytes, std::size_t size, double delay_ms);
  // Takes back a message of SendAfter that has not left yet: true when it is now gone, false once it
  // has left (or for a handle never given).
  bool TakeBack(std::uint64_t handle);
  // Drops every timed message still waiting. ClosePort does it too.
  void DropWaiting();

  struct Impl;

 private:
  explicit MidiOutClient(std::shared_ptr<Impl> impl);
  // Shared with a port request still waiting for the server, which may outlive the client.
  std::shared_ptr<Impl> impl_;
};

class MidiInClient {
 public:
  // queue_limit: the size of the input queue (one slot stays free); a message that arrives while it is
  // full is dropped, and the first such drop of the run is said on standard error.
  static std::unique_ptr<MidiInClient> Create(const std::string& client_name, unsigned queue_limit,
                                              MidiService service = MidiService::Default);
  ~MidiInClient();
  MidiInClient(const MidiInClient&) = delete;
  MidiInClient& operator=(const MidiInClient&) = delete;

  unsigned PortCount();
  std::string PortName(unsigned index);
  bool OpenPort(unsigned index, const std::string& own_port_name);
  bool OpenVirtualPort(const std::string& port_name);
  void ClosePort();
  bool IsPortOpen() const;
  // Which incoming kinds are dropped as they arrive, before they take a place in the queue: timing is
  // clock and time code, aftertouch key and channel pressure. A new client drops all four. A
  // system-exclusive message ends at its F7 or at the next status byte that is not a real-time one,
  // which starts a message of its own (platform/midi_stream.h).
  void IgnoreTypes(bool sysex, bool timing, bool active_sensing, bool aftertouch);
  // The oldest waiting message; false (and message empty) when none waits. Delta times are dropped.
  // Messages arrive on the service's thread; this is called from one thread at a time.
  bool NextMessage(std::vector<std::uint8_t>& message);

  struct Impl;

 private:
  explicit MidiInClient(std::shared_ptr<Impl> impl);
  // Shared with a port request still waiting for the server, which may outlive the client.
  std::shared_ptr<Impl> impl_;
};
