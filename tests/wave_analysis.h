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
// The tick times (on the queue's clock, in the order they ran) of a recording: the first tick past a
// due time, which carries an entry out (the last tick when none is); and when a sampled note due then
// sounds: on its due time when a tick handed it to the device ahead, else on the tick that found it due.
int32_t FirstTickPast(const std::vector<int32_t>& ticks, int32_t due);
double ExpectedOnsetMs(const std::vector<int32_t>& ticks, int32_t due);
// Points OpenAL Soft at a wave writer (once per process: it reads its configuration once) and
// returns the recording's path.
const std::string& WaveWriter();
