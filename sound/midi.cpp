#include "sound/midi.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <thread>

#include "core/problem_texts.h"

namespace {

constexpr char kOutClientName[] = "RtMidi Output Client";
constexpr char kInClientName[] = "RtMidi Input Client";
constexpr char kOutPortName[] = "RtMidi Output";
constexpr char kInPortName[] = "RtMidi Input";

uint8_t ChannelBits(int32_t channel) {
  return static_cast<uint8_t>((channel - 1) & 0x0F);
}

// Opens the port whose name equals the stored one exactly (case and all), else port 0. A failed open
// leaves the side at state 1: nothing more is tried this run and sends are dropped quietly.
template <class Client>
void OpenByName(Client& client, int32_t& state, const Text& name, const char* own_port_name) {
  if (state <= 1) return;
  if (state == 3) {
    client.ClosePort();
    state = 2;
  }
  const unsigned n = client.PortCount();
  for (unsigned i = 0; i < n; ++i) {
    if (FromUtf8(client.PortName(i)) != name) continue;
    state = client.OpenPort(i, own_port_name) ? 3 : 1;
    return;
  }
  state = client.OpenPort(0, own_port_name) ? 3 : 1;
}

bool NeedsEscape(char16_t c) {
  return c == u'[' || c == u'\r' || c == u'\n';
}

constexpr char16_t kEscapeMark[] = u"%%";
// Each unit that an escaped name writes as a code, "%" first so that it reads back unambiguously.
struct EscapeCode {
  char16_t unit;
  const char16_t* code;
};
constexpr EscapeCode kEscapeCodes[] = {{u'%', u"%25"}, {u'[', u"%5B"}, {u'\r', u"%0D"}, {u'\n', u"%0A"}};

}  // namespace

Text DeviceNameToSettings(const Text& name) {
  if (std::none_of(name.begin(), name.end(), NeedsEscape)) return name;
  Text out = kEscapeMark;
  for (char16_t c : name) {
    const auto* code = std::find_if(std::begin(kEscapeCodes), std::end(kEscapeCodes),
                                    [c](const EscapeCode& e) { return e.unit == c; });
    if (code == std::end(kEscapeCodes))
      out += c;
    else
      out += code->code;
  }
  return out;
}

Text DeviceNameFromSettings(const Text& stored) {
  const Text mark = kEscapeMark;
  if (stored.compare(0, mark.size(), mark) != 0) return stored;
  Text out;
  for (std::size_t i = mark.size(); i < stored.size(); ++i) {
    if (stored[i] != u'%') {
      out += stored[i];
      continue;
    }
    const Text code = stored.substr(i, 3);
    const auto* known = std::find_if(std::begin(kEscapeCodes), std::end(kEscapeCodes),
                                     [&code](const EscapeCode& e) { return code == e.code; });
    // A value not written by DeviceNameToSettings is a name of its own.
    if (known == std::end(kEscapeCodes)) return stored;
    out += known->unit;
    i += 2;
  }
  // Only a name that needed the escape was written this way; anything else is taken as it stands.
  return std::any_of(out.begin(), out.end(), NeedsEscape) ? out : stored;
}

namespace {

// Once the service's server has gone, its clients are dead: they are let go without a word to it
// (closing them would ask the server that is gone) and MIDI stays off for the rest of the run, said
// once. Restarting MIDI needs a new start of the program, which also finds a server started anew.
bool ServiceGone() {
  static bool gone = false;
  if (gone) return true;
  if (!MidiServiceLost()) return false;
  gone = true;
  (void)MIDI::MidiOut.release();
  (void)MIDI::MidiIn.release();
  MIDI::OutStarted = 0;
  MIDI::InStarted = 0;
  MIDI::InMessages.clear();
  ReportProblem(problem_text::kJackServerGone);
  return true;
}

}  // namespace

void MIDI::StartUp() {
  // The ports stay open until the process ends. Tearing a JACK client down races with libjack's own
  // threads now and then (a crash inside libjack), so at exit the clients are left to the operating
  // system instead of being destroyed by the static destructors.
  static const bool left_at_exit = [] {
    std::atexit([] {
      (void)MidiOut.release();
      (void)MidiIn.release();
    });
    return true;
  }();
  (void)left_at_exit;
  if (ServiceGone()) return;
  if (OutStarted == 0) {
    MidiOut = MidiOutClient::Create(kOutClientName, Service);
    if (MidiOut) OutStarted = MidiOut->PortCount() > 0 ? 2 : 1;
  }
  if (InStarted == 0) {
    MidiIn = MidiInClient::Create(kInClientName, kInputQueueLimit, Service);
    if (MidiIn) InStarted = MidiIn->PortCount() > 0 ? 2 : 1;
  }
}

namespace {

// The two directions' clients answer the same questions the same way.
template <class Client>
int PortExists(const std::unique_ptr<Client>& client) {
  return client && client->PortCount() > 0 ? 1 : 0;
}

// Empty before the side has ports, for a negative index and beyond the last port.
template <class Client>
Text PortNameAt(const std::unique_ptr<Client>& client, int32_t state, int index) {
  if (state < 2 || index < 0 || !client) return u"";
  return FromUtf8(client->PortName(static_cast<unsigned>(index)));
}

}  // namespace

int MIDI::OutPortExists() {
  return PortExists(MidiOut);
}
int MIDI::InPortExists() {
  return PortExists(MidiIn);
}

Text MIDI::ListOutDevices(int index) {
  return PortNameAt(MidiOut, OutStarted, index);
}

Text MIDI::ListInDevices(int index) {
  return PortNameAt(MidiIn, InStarted, index);
}

void MIDI::OutAuf(const Text& name) {
  StartUp();
  if (!MidiOut) return;
  OpenByName(*MidiOut, OutStarted, name, kOutPortName);
}

void MIDI::InAuf(const Text& name) {
  StartUp();
  if (!MidiIn) return;
  // Whichever port opens, clock, active sensing, pressure and system-exclusive messages stay dropped
  // as they arrive: nothing here uses them, and a keyboard or a sequencer sends them by the hundred a
  // second, which would crowd the played notes out of the input queue.
  OpenByName(*MidiIn, InStarted, name, kInPortName);
}

namespace {

// Opens the configured output port first if none is open; true when one is open.
bool OutputReady() {
  if (ServiceGone()) return false;
  if (MIDI::OutStarted == 2) MIDI::OutAuf(MidiOutDeviceSetting.Read());
  return MIDI::OutStarted == 3;
}

}  // namespace

void MIDI::SendNote(int32_t channel, int32_t note, int32_t velocity) {
  Send({static_cast<uint8_t>(0x90 | ChannelBits(channel)), static_cast<uint8_t>(note),
        static_cast<uint8_t>(velocity)});
}

uint64_t MIDI::SendNoteAfter(int32_t channel, int32_t note, int32_t velocity, double delay_ms) {
  if (!OutputReady()) return 0;
  const uint8_t bytes[] = {static_cast<uint8_t>(0x90 | ChannelBits(channel)),
                           static_cast<uint8_t>(note & 0x7F), static_cast<uint8_t>(velocity & 0x7F)};
  return MidiOut->SendAfter(bytes, sizeof bytes, delay_ms);
}

bool MIDI::TakeBack(uint64_t handle) {
  return handle != 0 && OutStarted == 3 && MidiOut && MidiOut->TakeBack(handle);
}

void MIDI::SendProgrammChange(int32_t channel, int32_t program) {
  Send({static_cast<uint8_t>(0xC0 | ChannelBits(channel)), static_cast<uint8_t>(program)});
}

void MIDI::Send(std::vector<uint8_t> message) {
  if (!OutputReady() || message.empty()) return;
  // A data byte with the top bit set would be read as a new status byte by the receiver.
  for (std::size_t i = 1; i < message.size(); ++i) message[i] &= 0x7F;
  MidiOut->Send(message.data(), message.size());
}

int MIDI::Receive() {
  if (ServiceGone()) return 0;
  if (InStarted == 2) InAuf(MidiInDeviceSetting.Read());
  if (InStarted != 3) return 0;
  // Everything that waits, oldest first: a played note reaches the consumers at the next tick however
  // many messages came with it. The queue holds fewer than kInputQueueLimit, so the loop ends even
  // while messages keep arriving.
  std::vector<uint8_t> bytes;
  for (int32_t taken = 0; taken < kInputQueueLimit && MidiIn->NextMessage(bytes); ++taken) {
    MidiMessageTyp m;
    m.Typ = bytes[0] >> 4;
    m.Kanal = bytes[0] & 15;
    if (bytes.size() > 1) m.Note = bytes[1];
    if (bytes.size() > 2) m.Volume = bytes[2];
    InMessages.push_back(m);
  }
  return 0;
}

int MIDI::IsAnyMessage() {
  return static_cast<int>(InMessages.size());
}

MidiMessageTyp MIDI::GetNextMessage() {
  if (InMessages.empty()) return MidiMessageTyp{};
  MidiMessageTyp m = InMessages.front();
  InMessages.pop_front();
  return m;
}

void MIDI::Stop() {
  InMessages.clear();
  if (OutStarted == 3) {
    AllNotesOff();
    MidiOut->ClosePort();
    OutStarted = 2;
  }
  if (InStarted == 3) {
    MidiIn->ClosePort();
    InStarted = 2;
  }
}

void MIDI::AllNotesOff() {
  if (OutStarted != 3) return;
  // A note still waiting would sound after the notes-off and hang.
  MidiOut->DropWaiting();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (uint8_t c = 0; c < 16; ++c) {
    const uint8_t bytes[] = {static_cast<uint8_t>(0xB0 + c), 123, 0};
    MidiOut->Send(bytes, sizeof bytes);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void MIDI::Close() {
  if (OutStarted > 0) {
    if (MidiOut) MidiOut->ClosePort();
    MidiOut.reset();
    OutStarted = 0;
  }
  if (InStarted > 0) {
    if (MidiIn) MidiIn->ClosePort();
    MidiIn.reset();
    InStarted = 0;
  }
}
