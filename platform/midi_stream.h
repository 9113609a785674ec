#pragma once
// Incoming MIDI bytes cut into messages as the MIDI standard reads a stream; for the input clients of
// platform/midi_port.cpp, which feed it on the service's thread whatever the service delivers as one
// event (a JACK event, a message the ALSA sequencer decoded). Qt-free and service-free.
//
// A status byte starts a message and data bytes follow it. A real-time byte (F8 to FF) is a message of
// its own wherever it comes, even inside a system-exclusive message. A system-exclusive message runs
// from its F0 to its F7, over as many events as it takes: an event of data bytes continues it. Any
// other status byte ends it there and starts a message of its own, so a dump cut short (a cable pulled,
// a faulty controller) costs the dump and never the notes after it.
#include <cstddef>
#include <cstdint>
#include <vector>

class MidiStreamSplitter {
 public:
  // Hands each message complete by the end of `bytes` to take(const uint8_t*, size_t), in order of
  // arrival. Without keep_sysex, system-exclusive bytes are followed but neither kept nor handed on;
  // with it, a system-exclusive message comes as it arrived, its F7 included, or without one where a
  // status byte cut it short.
  template <class Take>
  void Feed(const std::uint8_t* bytes, std::size_t size, bool keep_sysex, Take&& take) {
    std::vector<std::uint8_t>& message = message_;
    message.clear();
    auto hand_on = [&] {
      if (!message.empty()) take(message.data(), message.size());
      message.clear();
    };
    auto end_sysex = [&] {
      if (in_sysex_ && keep_sysex) take(sysex_.data(), sysex_.size());
      in_sysex_ = false;
      sysex_.clear();
    };
    for (std::size_t i = 0; i < size; ++i) {
      const std::uint8_t b = bytes[i];
      if (b >= 0xF8) {
        take(&bytes[i], 1);
      } else if (b == 0xF7 && in_sysex_) {
        if (keep_sysex) sysex_.push_back(b);
        end_sysex();
      } else if (b >= 0x80) {
        end_sysex();
        hand_on();
        if (b == 0xF0) {
          in_sysex_ = true;
          if (keep_sysex) sysex_.push_back(b);
        } else {
          message.push_back(b);
        }
      } else if (in_sysex_) {
        if (keep_sysex) sysex_.push_back(b);
      } else {
        message.push_back(b);
      }
    }
    hand_on();
  }

 private:
  bool in_sysex_ = false;
  std::vector<std::uint8_t> sysex_;    // the open system-exclusive message, when kept
  std::vector<std::uint8_t> message_;  // the message being cut out of the event at hand
};
