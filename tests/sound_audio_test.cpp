// The test scale through the real samples and OpenAL Soft, recorded by its wave-file backend in real
// time and analysed here: where each note starts, at which pitch, and where its fade begins.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "platform/audio.h"
#include "platform/daten.h"
#include "platform/ogg_decode.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "test_home.h"

namespace {

constexpr int kRate = 44100;
constexpr double kMsPerTick = 50.0;

struct Recording {
  int format_tag = 0;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<double> samples;  // -1 to 1
};

uint32_t Le32(const std::string& b, std::size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}
int Le16(const std::string& b, std::size_t at) {
  return int(uint8_t(b[at])) | int(uint8_t(b[at + 1])) << 8;
}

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

// Fundamental frequency by YIN (cumulative mean normalised difference), 60 to 1200 Hz.
double Pitch(const std::vector<double>& x, std::size_t from, std::size_t length) {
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
              double window_ms = 10) {
  const std::size_t from = static_cast<std::size_t>(ms * kRate / 1000);
  const std::size_t n = static_cast<std::size_t>(window_ms * kRate / 1000);
  double dot = 0, norm = 0;
  for (std::size_t i = from; i < from + n && i < ref.size() && onset + i < rec.size(); ++i) {
    dot += rec[onset + i] * ref[i];
    norm += ref[i] * ref[i];
  }
  return norm > 0 ? dot / norm : 0;
}

// The lag (in samples, within +-10 ms) at which the sample's attack fits the recording best.
std::size_t Align(const std::vector<double>& rec, const std::vector<double>& ref, std::size_t onset) {
  const int span = kRate / 100;
  const std::size_t n = kRate / 50;
  double best = -1e9;
  std::size_t best_at = onset;
  for (int shift = -span; shift <= span; ++shift) {
    const std::size_t at = onset + shift;
    if (static_cast<long>(onset) + shift < 0 || at + n >= rec.size()) continue;
    double dot = 0;
    for (std::size_t i = 0; i < n; ++i) dot += rec[at + i] * ref[i];
    if (dot > best) best = dot, best_at = at;
  }
  return best_at;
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

TEST(SoundAudioTest, TestScaleSoundsSixNotesWithTheirFades) {
  const std::string wav = WaveWriter();
  FreshHome home;
  RegisterDataArchive();
  AudioViaMidi = 0;
  SoundTyp::SoundListe.clear();

  // The recording starts when the device opens, and the wave writer keeps real time only while the
  // host gives it the processor: on a busy machine it falls behind and catches up in bursts, which
  // would shift the notes in the file against the clock that started them. So the queue runs on the
  // device's own clock here, which is the file's timeline; the tick stays a real 20 Hz timer.
  ASSERT_TRUE(AudioOut::DeviceAvailable());
  ASSERT_GE(AudioOut::DeviceClockMs(), 0);
  SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
  ReloadAudioSounds(u"Piano");
  ASSERT_TRUE(SoundTyp::Audio[12]);

  // Half a second of silence first, so the first note's onset stands out.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double scale_at_ms = MillisecondClock();
  PlayTonleiter();
  // The frame's 20 Hz tick, on the same clock.
  int32_t next_tick = ClockAdd(MillisecondClock(), 50);
  std::string ticks;
  while (SoundTyp::IsBussy()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const int32_t now = MillisecondClock();
    if (!ClockPassed(next_tick, now + 1)) continue;
    ticks += std::to_string(now) + " ";
    next_tick = ClockAdd(now, 50);
    SoundTyp::CheckListe();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // the last sample plays out
  SoundTyp::Audio.fill(nullptr);
  AudioOut::Shutdown();
  SetMillisecondClockForTest({});

  std::string bytes;
  ASSERT_TRUE(Stream::ReadBytes(FromUtf8(wav), bytes));
  if (const char* keep = getenv("KELVO_KEEP_WAV")) Stream::Copy(FromUtf8(wav), FromUtf8(keep));
  const std::optional<Recording> rec = ParseWave(bytes);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->format_tag, 1);  // PCM inside the extensible header
  ASSERT_EQ(rec->rate, kRate);
  const std::vector<double>& x = rec->samples;

  std::vector<std::size_t> onsets = Onsets(x);
  std::string found;
  for (std::size_t at : onsets) found += std::to_string(at * 1000 / kRate) + " ms  ";
  SCOPED_TRACE("onsets at " + found + "; scale queued at " + std::to_string(scale_at_ms) + " ms; ticks " +
               ticks);
  ASSERT_EQ(onsets.size(), 6u);
  const int midi[] = {60, 62, 64, 67, 69, 72};
  std::vector<std::vector<double>> refs;
  for (int k = 0; k < 6; ++k) {
    refs.push_back(Reference(midi[k] - 48));
    onsets[k] = Align(x, refs[k], onsets[k]);
  }
  const double first_ms = onsets[0] * 1000.0 / kRate;
  // 100 ms after the button, carried out on the first tick past that.
  EXPECT_GT(first_ms, scale_at_ms + 100 - 2);
  EXPECT_LT(first_ms, scale_at_ms + 100 + kMsPerTick + 5);

  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(testing::Message() << "note " << k << " (MIDI " << midi[k] << ")");
    if (k > 0) {
      const double gap_ms = (double(onsets[k]) - double(onsets[k - 1])) * 1000.0 / kRate;
      EXPECT_NEAR(gap_ms, 300, kMsPerTick);
    }
    const double hz = Fundamental(x, onsets[k] + kRate * 30 / 1000, kRate * 150 / 1000);
    EXPECT_NEAR(MidiOfFrequency(hz), midi[k], 0.1) << hz << " Hz";
  }

  // The fade of the first and of the last note; the notes between overlap their neighbours more. A
  // note starts at 80/127. Its fade starts at 3/4 of 250 ms, where step 0 sets the start volume again,
  // so the level first falls with step 1, 206 ms after the note's due time; each step runs on a tick.
  for (int k : {0, 5}) {
    SCOPED_TRACE(testing::Message() << "fade of note " << k);
    const std::vector<double>& ref = refs[k];
    const std::size_t at = onsets[k];
    EXPECT_NEAR(GainAt(x, ref, at, 10, 150), 80.0 / 127, 0.01);
    double drop_ms = -1;
    for (double ms = 100; ms < 400; ms += 2) {
      if (GainAt(x, ref, at, ms, 20) < 0.59) {
        drop_ms = ms + 10;
        break;
      }
    }
    EXPECT_NEAR(drop_ms, 206, kMsPerTick + 10);
  }
  // After the 21st step the last note plays on at 0.9^20 of its start volume.
  EXPECT_NEAR(GainAt(x, refs[5], onsets[5], 700, 300), 0.0766, 0.008);
}

TEST(SoundAudioTest, DriverNamesListTheActiveBackends) {
  WaveWriter();
  // One device per active backend.
  EXPECT_EQ(AudioOut::DriverNames(), std::vector<std::string>{"Wave File Writer"});
}

TEST(SoundAudioDeathTest, WithoutAnOutputDeviceTheQueueRunsSilentlyAndSaysSoOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: OpenAL reads its setup once
  EXPECT_EXIT(
      {
        TempFolder folder;
        // A wave writer that cannot create its file: the device fails to open on any machine.
        folder.Write("alsoft.conf",
                     "[general]\ndrivers = wave\n[wave]\nfile = " + folder.path() + "/missing/out.wav\n");
        setenv("ALSOFT_CONF", (folder.path() + "/alsoft.conf").c_str(), 1);
        unsetenv("ALSOFT_DRIVERS");
        FreshHome home;
        RegisterDataArchive();
        testing::internal::CaptureStderr();
        ReloadAudioSounds(u"Piano");
        int32_t now = 1000;
        SetMillisecondClockForTest([&] { return now; });
        SoundTyp::EnableControlsHandler = [&] { now += 100000; };
        SoundTyp::AddSound(1000, 48, 1, 80, 500, 5, AudioChannel{}, 1.0f);
        now = 1001;
        SoundTyp::CheckListe();  // the note sounds nothing, its message still runs
        SoundTyp::CheckListe();
        const std::string err = testing::internal::GetCapturedStderr();
        std::size_t said = 0;
        for (std::size_t at = err.find("no audio output device"); at != std::string::npos;
             at = err.find("no audio output device", at + 1)) {
          ++said;
        }
        const bool silent = !AudioOut::DeviceAvailable() && !SoundTyp::Audio[0] && SoundTyp::IsBussy() == 0;
        std::fprintf(stderr, "said %zu times; silent %d\n", said, silent);
        std::_Exit(said == 1 && silent ? 0 : 1);
      },
      testing::ExitedWithCode(0), "said 1 times; silent 1");
}

}  // namespace
