#pragma once
// The MIDI service the clients of platform/midi_port.h reach, and what they share about it; for
// platform/midi_port.cpp alone. Calls come from the GUI thread unless said otherwise.
#include <rtmidi/RtMidi.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

// Set on the threads of a client's own (a timed sender, a port request): what goes wrong there is
// kept and said later, on the GUI thread.
extern thread_local bool on_sender_thread;

// Where the once-per-run lines go instead of standard error (SetMidiNoticeHandler's); empty at first.
std::function<void(const std::string&)>& MidiNoticeHandler();

// "Kelvo: " and the line, once per run and line, through the notice handler or on standard error.
// GUI thread only.
void SayOnce(const std::string& line);

// Which RtMidi API reaches a MIDI service here: the ALSA sequencer where it opens (unless jack_only),
// else a running JACK server; UNSPECIFIED when none does (said once). Waits a second at most for a
// JACK server that does not answer.
RtMidi::Api ChooseApi(bool jack_only);

// True once the JACK server the clients were made on has shut down. Any thread.
bool JackServerGone();

// After a port of the JACK API has opened: waits until the graph carries its connection.
void AwaitJackConnection(RtMidi::Api api);

// Runs `open` (a port request) on a thread of its own and waits a second at most: false when the port
// did not open, or the request has not returned by then (said once) or the one before is still out.
// `waiting` stays set until the request returns, and the thread holds `keep` (the client's state) as
// long: the client asks nothing else of the library meanwhile.
bool OpenWithin1s(std::shared_ptr<void> keep, std::atomic<bool>& waiting, std::function<bool()> open);
