#pragma once
// Recordings of OpenAL Soft's wave-file backend and what the audio tests find in them: where piano
// notes start and at which pitch. Samples are mono, 44100 Hz, -1 to 1; positions count samples.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr int kRate = 44100;

struct Recording {
  int format_tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<double> samples;  // -1 to 1
};

// RIFF/WAVE, 16-bit mono PCM; nullopt for anything else.
std::optional<Recording> ParseWave(const std::string& bytes);
// The wave file at a path (such as WaveWriter's) read and parsed; nullopt when unreadable or not one.
std::optional<Recording> ReadWave(const std::string& path);
// The piano sample of a relative pitch from the data archive, as recorded at full volume.
std::vector<double> Reference(int slot);
// Where piano notes start: one per 100 ms at most.
std::vector<std::size_t> Onsets(const std::vector<double>& x);
// Where a note known to start between two times (ms on the recording's timeline) starts: the frame
// whose click level rises most over the level 10 ms before; nullopt when none rises by a quarter.
// Onsets must see the level double, which a note still sounding loud before it can prevent (its fade
// runs late when the machine holds the ticks back).
std::optional<std::size_t> OnsetWithin(const std::vector<double>& x, double from_ms, double to_ms);
// The fundamental frequency in Hz of the stretch from `from`.
double Fundamental(const std::vector<double>& x, std::size_t from, std::size_t length);
double MidiOfFrequency(double hz);
// The gain at which the reference appears ms after onset, over a window.
double GainAt(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset, double ms,
              double window_ms = 10);
// The onset moved (within 10 ms) to where the reference's attack fits the recording best.
std::size_t Align(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset);
// The same for a note that starts while an earlier one (its reference, its aligned onset) still sounds.
std::size_t AlignBeside(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset,
                        const std::vector<double>& earlier_ref, std::size_t earlier_onset);
// Where the recording may put a note against where it is due or handed over: the clock is read in
// whole milliseconds (up to 1 ms), a note handed over at or after its due time begins with the mixer's
// next period of 64 frames (up to 1.5 ms), and Align fits the sample's attack to about a millisecond.
// None of these grows on a crowded machine: the mixer's own clock is the recording's timeline.
constexpr double kOnsetToleranceMs = 4.0;

// One tick of the queue as it ran, on the queue's clock: when it began and when it had walked the
// queue. Every reading of the clock the walk made lies between the two. On a quiet machine they lie a
// millisecond apart; on a crowded one the thread may be held up in between, and the walk then reads a
// later time than the tick began with.
struct TickSpan {
  int32_t began = 0;
  int32_t ended = 0;
};
// The earliest and the latest time something can have happened, on the same clock.
struct TimeWindow {
  double earliest = 0;
  double latest = 0;
};
// When an entry due then was carried out: by the first tick whose reading passed its due time. The
// window runs from the first tick that can have passed it to the first that must have (the last
// tick when none did).
TimeWindow CarriedOut(const std::vector<TickSpan>& ticks, int32_t due);
// When a sampled note due then sounds: on its due time when a tick handed it to the device ahead
// (SoundTyp::kAheadMs or less before it), else when the tick that found it due handed it over. Only
// ticks that ran on after the note was queued (the clock then) can hand it over: a note queued by a
// tick's own walk is handed over by that tick at the earliest.
TimeWindow Sounds(const std::vector<TickSpan>& ticks, int32_t due, int32_t queued);
// Points OpenAL Soft at a wave writer (once per process: it reads its configuration once) and
// returns the recording's path.
const std::string& WaveWriter();
