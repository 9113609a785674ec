#include "wave_analysis.h"

#include "sound/clock.h"
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "core/paths.h"
#include "core/stream.h"
#include "platform/ogg_decode.h"
#include "test_home.h"

namespace {

uint32_t Le32(const std::string& b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
int Le16(const std::string& b, std::size_t at) {
  return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8;
}

// A piano note starts with a hammer's click: broadband, so it shows in the first difference of the
// signal while the notes already sounding are low and smooth there. Level over 5 ms frames.
constexpr int kFrame = kRate / 200;
std::vector<double> ClickLevel(const std::vector<double>& x) {
  std::vector<double> level;
  for (std::size_t i = 1; i + kFrame <= x.size(); i += kFrame) {
    double sum = 0;
    for (int j = 0; j < kFrame; ++j) sum += (x[i + j] - x[i + j - 1]) * (x[i + j] - x[i + j - 1]);
    level.push_back(std::sqrt(sum / kFrame));
  }
  return level;
}

}  // namespace

// RIFF/WAVE with a WAVE_FORMAT_EXTENSIBLE "fmt " chunk. A writer that was not closed cleanly leaves
// the data size unset, so the data runs to the end of the file at most.
std::optional<Recording> ParseWave(const std::string& b) {
  if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
  Recording r;
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::string id = b.substr(at, 4);
    std::size_t size = Le32(b, at + 4);
    const std::size_t body = at + 8;
    if (id == "fmt ") {
      if (size < 16) return std::nullopt;
      r.format_tag = Le16(b, body);
      r.channels = Le16(b, body + 2);
      r.rate = static_cast<int>(Le32(b, body + 4));
      r.bits = Le16(b, body + 14);
      if (r.format_tag == 0xFFFE && size >= 40) r.format_tag = Le16(b, body + 24);  // the sub-format
    } else if (id == "data") {
      size = std::min(size, b.size() - body);
      if (r.bits != 16 || r.channels != 1) return std::nullopt;
      for (std::size_t i = 0; i + 1 < size; i += 2) {
        r.samples.push_back(static_cast<int16_t>(Le16(b, body + i)) / 32768.0);
      }
      return r;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

std::optional<Recording> ReadWave(const std::string& path) {
  std::string bytes;
  if (!Stream::ReadBytes(FromUtf8(path), bytes)) return std::nullopt;
  return ParseWave(bytes);
}

std::vector<double> Reference(int slot) {
  std::string bytes;
  EXPECT_TRUE(Stream::ReadBytes(DatenPfad + u"Piano" + IntToText(slot) + u".ogg", bytes));
  DecodedSound sound;
  EXPECT_TRUE(DecodeOggVorbis(bytes, sound));
  std::vector<double> out;
  for (std::size_t f = 0; f < sound.FrameCount(); ++f)
    out.push_back(sound.samples[f * sound.channels] / 32768.0);
  return out;
}

// A note starts where the click level jumps well above what it was 10 ms before.
std::vector<std::size_t> Onsets(const std::vector<double>& x) {
  const std::vector<double> level = ClickLevel(x);
  std::vector<std::size_t> onsets;
  for (std::size_t i = 2; i < level.size(); ++i) {
    if (level[i] > 0.005 && level[i] > 2 * level[i - 2]) {
      onsets.push_back(i * kFrame);
      i += 100 / 5;  // one note per 100 ms at most
    }
  }
  return onsets;
}

std::optional<std::size_t> OnsetWithin(const std::vector<double>& x, double from_ms, double to_ms) {
  const std::vector<double> level = ClickLevel(x);
  std::optional<std::size_t> best;
  double best_rise = 1.25;
  for (std::size_t i = 2; i < level.size(); ++i) {
    const double ms = static_cast<double>(i * kFrame) * 1000 / kRate;
    if (ms < from_ms || ms > to_ms || level[i] <= 0.005) continue;
    const double rise = level[i] / std::max(level[i - 2], 1e-9);
    if (rise > best_rise) best_rise = rise, best = i * kFrame;
  }
  return best;
}

// Fundamental frequency by YIN (cumulative mean normalised difference), 60 to 1200 Hz.
static double Pitch(const std::vector<double>& x, std::size_t from, std::size_t length) {
  const int min_lag = kRate / 1200, max_lag = kRate / 60;
  std::vector<double> d(max_lag + 1, 0);
  for (int lag = 1; lag <= max_lag; ++lag) {
    double sum = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      const double diff = x[i] - x[i + lag];
      sum += diff * diff;
    }
    d[lag] = sum;
  }
  double running = 0;
  std::vector<double> cmnd(max_lag + 1, 1);
  for (int lag = 1; lag <= max_lag; ++lag) {
    running += d[lag];
    cmnd[lag] = running > 0 ? d[lag] * lag / running : 1;
  }
  int best = -1;
  for (int lag = min_lag; lag < max_lag; ++lag) {
    if (cmnd[lag] < 0.2) {
      while (lag + 1 < max_lag && cmnd[lag + 1] < cmnd[lag]) ++lag;
      best = lag;
      break;
    }
  }
  if (best < 0)
    best = static_cast<int>(std::min_element(cmnd.begin() + min_lag, cmnd.end() - 1) - cmnd.begin());
  // Parabolic interpolation between the neighbouring lags.
  const double a = cmnd[best - 1], b = cmnd[best], c = cmnd[best + 1];
  const double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
  return kRate / (best + shift);
}

// A piano's upper partials run sharp, which pulls a period estimate up by a quarter tone or so; the
// pitch heard is the fundamental. Refine the estimate to the strongest spectral peak within a
// semitone of it (Hann window, a direct DFT in 0.1 Hz steps).
double Fundamental(const std::vector<double>& x, std::size_t from, std::size_t length) {
  const double approx = Pitch(x, from, length);
  double best_hz = approx, best_power = -1;
  for (double hz = approx / 1.06; hz <= approx * 1.06; hz += 0.1) {
    double re = 0, im = 0;
    for (std::size_t i = 0; i < length; ++i) {
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (length - 1));
      const double phase = 2 * M_PI * hz * i / kRate;
      re += w * x[from + i] * std::cos(phase);
      im -= w * x[from + i] * std::sin(phase);
    }
    if (re * re + im * im > best_power) best_power = re * re + im * im, best_hz = hz;
  }
  return best_hz;
}

double MidiOfFrequency(double hz) {
  return 69 + 12 * std::log2(hz / 440.0);
}

// The gain at which the reference sample, started at onset, appears in the recording: the
// projection of the recording onto the sample over a window.
double GainAt(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset, double ms,
              double window_ms) {
  const std::size_t from = static_cast<std::size_t>(ms * kRate / 1000);
  const std::size_t n = static_cast<std::size_t>(window_ms * kRate / 1000);
  double dot = 0, norm = 0;
  for (std::size_t i = from; i < from + n && i < ref.size() && onset + i < rec.size(); ++i) {
    dot += rec[onset + i] * ref[i];
    norm += ref[i] * ref[i];
  }
  return norm > 0 ? dot / norm : 0;
}

// Fits the recording around the onset as this note (zero before it starts) plus the earlier note,
// still sounding, each at a gain of its own: the note's start, within 10 ms, is where the fit leaves
// least over. A plain correlation of the first milliseconds would prefer a start a few periods late,
// where the attack has grown louder, and would be pulled by the earlier note's sound.
std::size_t AlignBeside(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset,
                        const std::vector<double>& earlier_ref, std::size_t earlier_onset) {
  const long span = kRate / 100;
  const long from = static_cast<long>(onset) - span - kRate / 200;
  const long to = static_cast<long>(onset) + span + kRate / 50;
  if (from < 0 || to >= static_cast<long>(rec.size())) return onset;
  auto earlier = [&](long t) {
    const long i = t - static_cast<long>(earlier_onset);
    return i >= 0 && i < static_cast<long>(earlier_ref.size()) ? earlier_ref[static_cast<std::size_t>(i)]
                                                               : 0.0;
  };
  double xx = 0, xe = 0, ee = 0;
  for (long t = from; t < to; ++t) {
    xx += rec[t] * rec[t];
    xe += rec[t] * earlier(t);
    ee += earlier(t) * earlier(t);
  }
  double best = 1e300;
  std::size_t best_at = onset;
  for (long shift = -span; shift <= span; ++shift) {
    const long at = static_cast<long>(onset) + shift;
    double rr = 0, re = 0, xr = 0;
    for (long t = at; t < to; ++t) {
      const long i = t - at;
      if (i >= static_cast<long>(ref.size())) break;
      rr += ref[i] * ref[i];
      re += ref[i] * earlier(t);
      xr += rec[t] * ref[i];
    }
    double left;
    if (ee <= 0) {
      // No earlier note here: the note alone, and the note itself, not its sound turned upside down.
      if (rr <= 0 || xr <= 0) continue;
      left = xx - xr * xr / rr;
    } else {
      const double det = rr * ee - re * re;
      if (det <= 0) continue;
      const double a = (xr * ee - xe * re) / det, b = (xe * rr - xr * re) / det;
      left = xx - (a * xr + b * xe);
    }
    if (left < best) best = left, best_at = static_cast<std::size_t>(at);
  }
  return best_at;
}

std::size_t Align(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset) {
  return AlignBeside(rec, ref, onset, {}, 0);
}

namespace {

// The first tick whose readings can have reached a time and the first whose readings all did (the
// last tick for either when none did); `reached` tells it from one reading of the clock.
template <class Reached>
std::pair<TickSpan, TickSpan> FirstReaching(const std::vector<TickSpan>& ticks, Reached reached) {
  std::optional<TickSpan> can, must;
  for (const TickSpan& t : ticks) {
    if (!can && reached(t.ended)) can = t;
    if (reached(t.began)) {
      must = t;
      break;
    }
  }
  return {can.value_or(ticks.back()), must.value_or(ticks.back())};
}

}  // namespace

TimeWindow CarriedOut(const std::vector<TickSpan>& ticks, int32_t due) {
  if (ticks.empty()) return {double(due), double(due)};
  const auto [can, must] = FirstReaching(ticks, [due](int32_t clock) { return ClockPassed(due, clock); });
  return {double(can.began), double(must.ended)};
}

TimeWindow Sounds(const std::vector<TickSpan>& all_ticks, int32_t due, int32_t queued) {
  std::vector<TickSpan> ticks;
  for (const TickSpan& t : all_ticks)
    if (ClockDifference(t.ended, queued) >= 0) ticks.push_back(t);
  if (ticks.empty()) return {double(due), double(due)};
  const auto [can, must] = FirstReaching(
      ticks, [due](int32_t clock) { return ClockDifference(due, clock) <= SoundTyp::kAheadMs; });
  return {std::max<double>(due, can.began), std::max<double>(due, must.ended)};
}

// OpenAL Soft reads its configuration once per process: every test here records through the same
// wave writer. Returns the recording's path.
const std::string& WaveWriter() {
  static TempFolder folder;
  static const std::string wav = [] {
    const std::string path = folder.path() + "/out.wav";
    folder.Write("alsoft.conf",
                 "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 44100\n"
                 // Short mixer updates, so a note starts within 2 ms of its tick.
                 "period_size = 64\n"
                 "[wave]\nfile = " +
                     path + "\n");
    setenv("ALSOFT_CONF", (folder.path() + "/alsoft.conf").c_str(), 1);
    unsetenv("ALSOFT_DRIVERS");
    return path;
  }();
  return wav;
}
