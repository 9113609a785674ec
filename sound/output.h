#pragma once
// Where the sound queue's notes go: the sampled instrument or the MIDI output port, and the General
// MIDI program the port is given. The queue reads AudioViaMidi for every note; SoundTyp::StartUp
// applies both settings after every menu action.
#include <cstdint>

#include "core/setting.h"

// The sound output in force: 1 sends the sound queue's notes to the MIDI output port, any other value
// plays them as samples. 0 until the first menu action applies the setting.
inline int32_t AudioViaMidi = 0;
// "1" chooses the MIDI output; any other value plays samples, and AudioViaMidi takes it as it reads.
inline constexpr Setting<int32_t> SignalOutSetting{u"MIDI", u"SignalOut", 0, 0, 1, &AudioViaMidi};
// The General MIDI program counted from 0, sent on channels 1 to 3 whenever the output is applied: any
// program MIDI can carry; the dialog's list names the first 88 and shows none for a program beyond it.
// Anything else is sent as program 0, so no byte of 128 or more reaches a data position.
inline constexpr Setting<int32_t> MidiInstrumentSetting{u"MIDI", u"MidiInstrument", 0, 0, 127};
