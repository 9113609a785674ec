// Incoming MIDI events cut into messages: what each event sequence becomes, with system-exclusive
// messages kept (as the tests' peers take them) and dropped (as the program takes them).
#include "platform/midi_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Split feeds every event of a case to one splitter in order, so a system-exclusive message begun
// in one event can end in a later one; the callback copies each message's bytes into the result as
// it arrives.
std::vector<Bytes> Split(const std::vector<Bytes>& events, bool keep_sysex) {
  // A fresh splitter for each call, so the kept and dropped runs of one case share no leftover
  // state.
  MidiStreamSplitter splitter;
  std::vector<Bytes> messages;
  for (const Bytes& e : events)
    splitter.Feed(e.data(), e.size(), keep_sysex,
                  [&](const std::uint8_t* m, std::size_t n) { messages.emplace_back(m, m + n); });
  return messages;
}

TEST(MidiStream, EventsBecomeMessages) {
  const Bytes note{0x90, 0x3C, 0x64}, off{0x80, 0x3C, 0x00}, dump{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
  // Each case gives the events fed in and the messages expected with keep_sysex true and with it
  // false; for example F0 01, 02, 03 F7 give the one message F0 01 02 03 F7 when kept and nothing
  // when dropped, while F8 or FE inside an open dump come out at once as messages of their own,
  // ahead of that dump.
  const struct {
    const char* what;
    std::vector<Bytes> events;
    std::vector<Bytes> kept;     // system-exclusive messages kept
    std::vector<Bytes> dropped;  // and dropped
  } cases[] = {
      {"plain messages", {note, {0xC0, 0x05}, off}, {note, {0xC0, 0x05}, off}, {note, {0xC0, 0x05}, off}},
      {"a complete dump", {dump, note}, {dump, note}, {note}},
      {"a dump over three events",
       {{0xF0, 0x01}, {0x02}, {0x03, 0xF7}, note},
       {{0xF0, 0x01, 0x02, 0x03, 0xF7}, note},
       {note}},
      {"a cut dump, then a note",
       {{0xF0, 0x01, 0x02}, note, off},
       {{0xF0, 0x01, 0x02}, note, off},
       {note, off}},
      {"a cut dump and a note in one event",
       {{0xF0, 0x01, 0x02, 0x90, 0x3C, 0x64}},
       {{0xF0, 0x01, 0x02}, note},
       {note}},
      {"a dump cut by another dump",
       {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}, note},
       {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}, note},
       {note}},
      {"clock and sensing inside a dump",
       {{0xF0, 0x01, 0xF8, 0x02}, {0xFE}, {0x03, 0xF7}, note},
       {{0xF8}, {0xFE}, {0xF0, 0x01, 0x02, 0x03, 0xF7}, note},
       {{0xF8}, {0xFE}, note}},
      {"clock inside a note's event", {{0x90, 0xF8, 0x3C, 0x64}}, {{0xF8}, note}, {{0xF8}, note}},
      {"two messages in one event", {{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00}}, {note, off}, {note, off}},
      {"an F7 with no dump open", {{0xF7}, note}, {{0xF7}, note}, {{0xF7}, note}},
      {"data bytes with no dump open", {{0x3C, 0x64}, note}, {{0x3C, 0x64}, note}, {{0x3C, 0x64}, note}},
  };
  for (const auto& c : cases) {
    // Names the case in any failure reported below it, since both expectations run inside one
    // loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Split(c.events, true), c.kept);
    EXPECT_EQ(Split(c.events, false), c.dropped);
  }
}

}  // namespace
