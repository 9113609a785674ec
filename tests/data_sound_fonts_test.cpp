// The instrument samples and fonts of the data archive, read the way the program reads them: through
// the stream layer from the packed DATEN.ZIP, decoded by the platform's Ogg and font code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/daten.h"
#include "platform/font_raster.h"
#include "platform/ogg_decode.h"

namespace {

const Text kData = u"ZIP::Incbin::DATEN.ZIP//";

std::string ReadEntry(const std::string& entry) {
  RegisterDataArchive();
  std::string bytes;
  EXPECT_TRUE(Stream::ReadBytes(kData + FromUtf8(entry), bytes)) << entry;
  return bytes;
}

// ---- pitch -----------------------------------------------------------------------------------

constexpr int kWindow = 2048;
constexpr int kLongestLag = 1400;

// Normalised square difference of the window at start with itself lag samples later: 1 for a
// perfectly periodic signal at that lag.
double Nsdf(const std::vector<double>& s, std::size_t start, int lag) {
  double xy = 0, energy = 0;
  for (int j = 0; j < kWindow; ++j) {
    const double x = s[start + j], y = s[start + j + lag];
    xy += x * y;
    energy += x * x + y * y;
  }
  return energy > 0 ? 2 * xy / energy : 0;
}

double RefinePeak(const std::vector<double>& s, std::size_t start, int lag) {
  const double a = Nsdf(s, start, lag - 1), b = Nsdf(s, start, lag), c = Nsdf(s, start, lag + 1);
  const double curve = a - 2 * b + c;
  return curve < 0 ? lag + 0.5 * (a - c) / curve : lag;
}

// An 8th-order Butterworth low-pass at 1.4 times the expected fundamental, as four biquads: the
// second partial comes out 25 dB down, so the slightly sharp upper partials of a piano cannot pull
// the refined period away from the fundamental.
std::vector<double> LowPass(std::vector<double> s, int rate, double expected_hz) {
  const double w0 = 2 * std::numbers::pi * 1.4 * expected_hz / rate;
  for (int k = 0; k < 4; ++k) {
    const double q = 1 / (2 * std::cos(std::numbers::pi * (2 * k + 1) / 16));
    const double alpha = std::sin(w0) / (2 * q), cw = std::cos(w0), a0 = 1 + alpha;
    const double b0 = (1 - cw) / 2 / a0, b1 = (1 - cw) / a0, b2 = b0;
    const double a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : s) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1, x1 = v, y2 = y1, y1 = y;
      v = y;
    }
  }
  return s;
}

// Period in samples of one window, or 0. On the full signal the fundamental is the first peak of
// the difference function that reaches 90 % of the highest, so loud upper partials cause no octave
// error; the lags searched reach more than an octave to either side of the expected period, so a
// sample an octave off shows as one. The period is then refined on the low-passed signal at the
// peaks of 1, 2, 4 ... periods, each sought where the previous estimate puts it.
double WindowPeriod(const std::vector<double>& s, const std::vector<double>& low, std::size_t start,
                    double expected_period) {
  if (start + kWindow + kLongestLag + 4 > s.size()) return 0;
  const int lo = std::max(2, static_cast<int>(expected_period / 2.2));
  const int hi = std::min(kLongestLag - 2, static_cast<int>(expected_period * 2.2) + 1);
  std::vector<double> v;
  for (int lag = lo - 1; lag <= hi + 1; ++lag) v.push_back(Nsdf(s, start, lag));
  std::vector<int> peaks;
  double best = 0;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    if (v[i] > 0 && v[i] >= v[i - 1] && v[i] > v[i + 1]) {
      peaks.push_back(static_cast<int>(i));
      best = std::max(best, v[i]);
    }
  }
  if (peaks.empty() || best < 0.5) return 0;
  double period =
      lo - 1 + *std::find_if(peaks.begin(), peaks.end(), [&](int i) { return v[i] >= 0.9 * best; });
  for (int multiple = 1; multiple * period < kLongestLag - 4; multiple *= 2) {
    const int predicted = static_cast<int>(std::lround(multiple * period));
    int lag = predicted - 2;
    for (int l = predicted - 1; l <= predicted + 2; ++l) {
      if (Nsdf(low, start, l) > Nsdf(low, start, lag)) lag = l;
    }
    period = RefinePeak(low, start, lag) / multiple;
  }
  return period;
}

// Deviation of a mono signal from the expected pitch in cents, NaN when no window shows a pitch.
// Windows every 0.1 s from 0.35 s to 1.45 s, past every instrument's attack; the mean of those
// within 50 cents of their median, so vibrato and beating average out and a stray window is left.
double MeasureCents(const std::vector<double>& s, int rate, double expected_hz) {
  const double expected_period = rate / expected_hz;
  const std::vector<double> low = LowPass(s, rate, expected_hz);
  std::vector<double> cents;
  for (int k = 0; k <= 11; ++k) {
    const auto start = static_cast<std::size_t>((0.35 + 0.1 * k) * rate);
    const double period = WindowPeriod(s, low, start, expected_period);
    if (period > 0) cents.push_back(1200 * std::log2(expected_period / period));
  }
  if (cents.empty()) return std::nan("");
  std::vector<double> sorted = cents;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  double sum = 0;
  int close = 0;
  for (double c : cents) {
    if (std::abs(c - median) <= 50) {
      sum += c;
      ++close;
    }
  }
  return close * 2 > static_cast<int>(n) ? sum / close : median;
}

double NoteHz(int midi_note) {
  return 440.0 * std::pow(2.0, (midi_note - 69) / 12.0);
}

std::vector<double> Mono(const DecodedSound& sound) {
  std::vector<double> mono(sound.FrameCount());
  for (std::size_t f = 0; f < mono.size(); ++f) {
    double sum = 0;
    for (int c = 0; c < sound.channels; ++c) sum += sound.samples[f * sound.channels + c];
    mono[f] = sum / sound.channels;
  }
  return mono;
}

// A two-second tone with the given partial amplitudes (index 0 the fundamental); partial h lies
// stretch * (h - 1)^2 cents above h times the fundamental, as a piano string's do.
std::vector<double> Tone(double hz, const std::vector<double>& partials, double stretch = 0) {
  const int rate = 44100;
  std::vector<double> s(2 * rate);
  for (std::size_t p = 0; p < partials.size(); ++p) {
    const double h = p + 1.0;
    const double f = hz * h * std::pow(2.0, stretch * (h - 1) * (h - 1) / 1200);
    for (std::size_t i = 0; i < s.size(); ++i)
      s[i] += partials[p] * std::sin(2 * std::numbers::pi * f * i / rate);
  }
  return s;
}

// The pitch check must itself tell an octave from the note: a measure that locked onto the expected
// period would pass a sample an octave off.
TEST(PitchMeasure, FindsDetuningAndOctaveErrors) {
  struct Case {
    double played_hz;
    std::vector<double> partials;
    double stretch;
    int expected_note;
    double cents;
  } cases[] = {
      {NoteHz(57), {1, 0.5, 0.3}, 0, 57, 0},
      {NoteHz(57) * std::pow(2.0, 7 / 1200.0), {1, 0.5, 0.3}, 0, 57, 7},
      {NoteHz(84) * std::pow(2.0, -12 / 1200.0), {1, 0.2}, 0, 84, -12},
      {NoteHz(48), {0.1, 1, 0.8, 0.6}, 0, 48, 0},  // weak fundamental: still the note, not its octave
      {NoteHz(66), {1, 0.7, 0.5, 0.4}, 3, 66, 0},  // sharp upper partials: the fundamental counts
      {NoteHz(60), {1, 0.5}, 0, 72, -1200},        // an octave low
      {NoteHz(72), {1, 0.5}, 0, 60, 1200},         // an octave high
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played_hz);
    EXPECT_NEAR(MeasureCents(Tone(c.played_hz, c.partials, c.stretch), 44100, NoteHz(c.expected_note)),
                c.cents, 0.5);
  }
}

// ---- samples ---------------------------------------------------------------------------------

class InstrumentSamples : public testing::TestWithParam<const char*> {};

// Every sample of the instrument: present, decodable, about two seconds at 44.1 kHz, and within
// 10 cents of its note (sample i sounds MIDI note 48 + i).
TEST_P(InstrumentSamples, AreTwoSecondsLongAndInTune) {
  const std::string instrument = GetParam();
  double worst = 0;
  for (int i = 0; i <= 36; ++i) {
    const std::string entry = instrument + std::to_string(i) + ".ogg";
    SCOPED_TRACE(entry);
    const std::string bytes = ReadEntry(entry);
    DecodedSound sound;
    ASSERT_TRUE(DecodeOggVorbis(bytes, sound));
    EXPECT_EQ(sound.sample_rate, 44100);
    EXPECT_TRUE(sound.channels == 1 || sound.channels == 2) << sound.channels;
    const double seconds = static_cast<double>(sound.FrameCount()) / sound.sample_rate;
    EXPECT_GE(seconds, 1.5);
    EXPECT_LE(seconds, 2.5);
    const double cents = MeasureCents(Mono(sound), sound.sample_rate, NoteHz(48 + i));
    ASSERT_FALSE(std::isnan(cents));
    EXPECT_LE(std::abs(cents), 10.0);
    worst = std::max(worst, std::abs(cents));
  }
  RecordProperty("worst_cents", std::to_string(worst));
}

// "Orgel " keeps its trailing blank: its files are "Orgel 0.ogg" to "Orgel 36.ogg".
INSTANTIATE_TEST_SUITE_P(AllInstruments, InstrumentSamples,
                         testing::Values("Piano", "Orgel ", "Strings", "Flute"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

// ---- partials and loudness -------------------------------------------------------------------

// The magnitudes of the spectrum of a Hann-windowed stretch [t0, t1) seconds, zero-padded to at least
// four times its length: the bins then stand an eighth of the window's main lobe (±2 / length Hz)
// apart, so a partial reads within 0.1 dB of its peak wherever it falls between them.
struct Spectrum {
  std::vector<double> magnitude;  // bins 0 .. size/2
  double bin_hz = 0;
};

Spectrum HannSpectrum(const std::vector<double>& s, int rate, double t0, double t1) {
  const auto begin = static_cast<std::size_t>(t0 * rate);
  const auto end = std::min(s.size(), static_cast<std::size_t>(t1 * rate));
  const std::size_t n = end - begin;
  std::size_t size = 1;
  while (size < 4 * n) size *= 2;
  std::vector<std::complex<double>> x(size);
  for (std::size_t i = 0; i < n; ++i)
    x[i] = (0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1))) * s[begin + i];
  // Iterative radix-2 transform: bit-reversed order, then butterflies of growing span.
  for (std::size_t i = 1, j = 0; i < size; ++i) {
    std::size_t bit = size >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j |= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  std::vector<std::complex<double>> twiddle(size / 2);
  for (std::size_t k = 0; k < size / 2; ++k)
    twiddle[k] = std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k) / size);
  for (std::size_t span = 1; span < size; span *= 2) {
    const std::size_t stride = size / (2 * span);
    for (std::size_t first = 0; first < size; first += 2 * span) {
      for (std::size_t k = 0; k < span; ++k) {
        const std::complex<double> odd = twiddle[k * stride] * x[first + span + k];
        x[first + span + k] = x[first + k] - odd;
        x[first + k] += odd;
      }
    }
  }
  Spectrum spectrum;
  spectrum.bin_hz = static_cast<double>(rate) / size;
  spectrum.magnitude.resize(size / 2 + 1);
  for (std::size_t k = 0; k <= size / 2; ++k) spectrum.magnitude[k] = std::abs(x[k]);
  return spectrum;
}

// Level in dB of the strongest component within 0.3 % of hz (the samples are tuned to a cent, the
// partials of a real instrument lie a little off the exact multiples), at least the bin nearest hz.
double PartialDb(const Spectrum& spectrum, double hz) {
  const auto bin = [&](double f) { return static_cast<std::size_t>(std::lround(f / spectrum.bin_hz)); };
  const std::size_t last = std::min(spectrum.magnitude.size() - 1, bin(hz * 1.003));
  double best = 0;
  for (std::size_t k = std::min(bin(hz * 0.997), last); k <= last; ++k)
    best = std::max(best, spectrum.magnitude[k]);
  return 20 * std::log10(best + 1e-12);
}

// How far the louder of the 2nd and 4th partials stands above the fundamental: over the first half
// second (all a short note lets through), over the sustain and over the whole sample.
double OctavePartialsOverFundamental(const std::vector<double>& s, int rate, double hz) {
  double worst = -1000;
  for (const auto& [t0, t1] : {std::pair{0.0, 0.5}, {0.3, 1.3}, {0.0, 2.0}}) {
    const Spectrum spectrum = HannSpectrum(s, rate, t0, t1);
    const double fundamental = PartialDb(spectrum, hz);
    for (int h : {2, 4}) worst = std::max(worst, PartialDb(spectrum, h * hz) - fundamental);
  }
  return worst;
}

// A real organ's upper partials lie a little off the exact multiples: the measure must find a partial
// wherever it falls, not only on a grid of frequencies that a window's main lobe can slip between.
TEST(PartialMeasure, TellsAFundamentalDrownedByItsOctaves) {
  struct Case {
    const char* what;
    int note;
    std::vector<double> partials;
    double stretch;  // Tone's: partial h lies stretch * (h - 1)^2 cents sharp
    double expected_db;
  } cases[] = {
      {"octaves 11 dB over the fundamental", 60, {1, 3.5, 0, 3.5}, 0, 20 * std::log10(3.5)},
      {"fourth partial alone stands out", 60, {1, 0.5, 0.3, 2}, 0, 20 * std::log10(2.0)},
      {"fundamental in front", 60, {1, 0.5, 0.3, 0.25}, 0, 20 * std::log10(0.5)},
      {"a high note's second partial 0.25 % sharp", 80, {1, 2.5, 0.3}, 4.32, 20 * std::log10(2.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(
        OctavePartialsOverFundamental(Tone(NoteHz(c.note), c.partials, c.stretch), 44100, NoteHz(c.note)),
        c.expected_db, 0.5);
  }
  // The fourth partial of a low and a high note, from the exact multiple to 0.275 % sharp in steps
  // of 0.025 %: on the grid points of a 0.1 % grid and halfway between them, its level reads true.
  for (int note : {48, 84}) {
    for (int step = 0; step <= 11; ++step) {
      const double sharp = 1 + 0.00025 * step;
      SCOPED_TRACE("note " + std::to_string(note) + ", fourth partial " + std::to_string(sharp));
      const double stretch = 1200 * std::log2(sharp) / 9;
      EXPECT_NEAR(
          OctavePartialsOverFundamental(Tone(NoteHz(note), {1, 0.5, 0.3, 2}, stretch), 44100, NoteHz(note)),
          20 * std::log10(2.0), 0.25);
    }
  }
}

std::vector<double> SampleMono(const std::string& entry) {
  DecodedSound sound;
  EXPECT_TRUE(DecodeOggVorbis(ReadEntry(entry), sound)) << entry;
  EXPECT_EQ(sound.sample_rate, 44100) << entry;
  return Mono(sound);
}

// An organ note whose octave partials drown its fundamental is heard an octave or two high: a
// beginner would then answer the wrong interval. Neither the 2nd nor the 4th partial may stand more
// than 6 dB above the fundamental.
TEST(InstrumentSamples, OrganFundamentalIsNotDrownedByItsOctaves) {
  double worst = -1000;
  for (int i = 0; i <= 36; ++i) {
    const std::string entry = "Orgel " + std::to_string(i) + ".ogg";
    SCOPED_TRACE(entry);
    const double excess = OctavePartialsOverFundamental(SampleMono(entry), 44100, NoteHz(48 + i));
    EXPECT_LE(excess, 6.0);
    worst = std::max(worst, excess);
  }
  RecordProperty("worst_octave_partial_db", std::to_string(worst));
}

// Switching the instrument must not change how loud the exercises sound: over the first half second
// every note lies within 3 dB of the piano's same note.
TEST(InstrumentSamples, InstrumentsMatchThePianoInLoudness) {
  auto level_db = [](const std::vector<double>& s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 22050);
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += s[i] * s[i];
    return 10 * std::log10(sum / n + 1e-20);
  };
  for (int i = 0; i <= 36; ++i) {
    const double piano = level_db(SampleMono("Piano" + std::to_string(i) + ".ogg"));
    for (const std::string instrument : {"Orgel ", "Strings", "Flute"}) {
      const std::string entry = instrument + std::to_string(i) + ".ogg";
      EXPECT_NEAR(level_db(SampleMono(entry)), piano, 3.0) << entry;
    }
  }
}

TEST(InstrumentSamples, NumberingStopsAt36) {
  RegisterDataArchive();
  EXPECT_TRUE(Stream::CanOpen(kData + u"Piano36.ogg"));
  EXPECT_FALSE(Stream::CanOpen(kData + u"Piano37.ogg"));
  EXPECT_FALSE(Stream::CanOpen(kData + u"Orgel0.ogg"));
}

// ---- fonts -----------------------------------------------------------------------------------

struct FontUse {
  const char* entry;
  int pixels;
  bool smoothed;
};

class ArchiveFonts : public testing::TestWithParam<FontUse> {};

// Each font at each size the program loads it with renders the digits and letters with ink and a
// width, antialiased when smoothed and in pure black and white when not.
TEST_P(ArchiveFonts, RenderDigitsAndLetters) {
  const FontUse use = GetParam();
  FontRaster font;
  ASSERT_TRUE(font.Load(ReadEntry(use.entry), use.pixels, use.smoothed));
  EXPECT_GT(font.Ascender(), 0);
  EXPECT_LT(font.Descender(), 0);
  EXPECT_GT(font.LineHeight(), 0);
  bool grey_seen = false;
  for (char32_t c : std::u32string(U"0123456789ABCEHKMNTXaeknostx")) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_TRUE(font.HasGlyph(c));
    GlyphBitmap glyph;
    ASSERT_TRUE(font.RenderGlyph(c, glyph));
    EXPECT_GT(glyph.width, 0);
    EXPECT_GT(glyph.height, 0);
    EXPECT_GT(glyph.advance, 0);
    EXPECT_EQ(glyph.advance, font.Advance(c));
    ASSERT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
    EXPECT_TRUE(
        std::any_of(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t v) { return v == 255; }));
    for (uint8_t v : glyph.coverage) {
      if (v != 0 && v != 255) grey_seen = true;
    }
  }
  EXPECT_EQ(grey_seen, use.smoothed);
  EXPECT_GT(font.TextWidth(u"0123456789"), 0);
}

INSTANTIATE_TEST_SUITE_P(AsLoaded, ArchiveFonts,
                         testing::Values(FontUse{"arial.ttf", 24, true}, FontUse{"arial.ttf", 18, true},
                                         FontUse{"ariblk.ttf", 19, true},
                                         FontUse{"Digital Readout Upright.ttf", 70, false}),
                         [](const testing::TestParamInfo<FontUse>& info) {
                           std::string name = info.param.entry;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name + std::to_string(info.param.pixels);
                         });

// The score row draws a number padded with blanks over a row of unlit eights, from 10 px inside an
// LED field 32 px per digit + 23 px wide and 64 px high, the text's top 1 px below the field's.
// Every digit and the blank must therefore share one advance, and the ink must stay in the field.
TEST(ReadoutFont, DigitsFitTheLedFields) {
  FontRaster font;
  ASSERT_TRUE(font.Load(ReadEntry("Digital Readout Upright.ttf"), 70, false));
  const int cell = font.Advance(U'8');
  EXPECT_EQ(font.Advance(U' '), cell);
  for (char32_t c = U'0'; c <= U'9'; ++c) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_EQ(font.Advance(c), cell);
    GlyphBitmap glyph;
    ASSERT_TRUE(font.RenderGlyph(c, glyph));
    const int ink_top = 1 + font.Ascender() - glyph.top;
    EXPECT_GE(ink_top, 0);
    EXPECT_LE(ink_top + glyph.height, 64);
  }
  for (int digits : {2, 3}) {
    const int right_edge = 10 + font.TextWidth(std::u16string(digits, u'8'));
    EXPECT_LE(right_edge, 32 * digits + 23) << digits << " digits";
  }
  GlyphBitmap last;
  ASSERT_TRUE(font.RenderGlyph(U'8', last));
  EXPECT_GE(last.left, 0);
  EXPECT_LE(last.left + last.width, cell);
}

// ---- damaged input ---------------------------------------------------------------------------

TEST(DamagedData, OggDecoderRejectsWithoutCrashing) {
  const std::string good = ReadEntry("Flute12.ogg");
  ASSERT_GT(good.size(), 4000u);
  std::string headless = good;
  std::fill(headless.begin(), headless.begin() + 200, '\0');
  std::string scrambled = good;
  for (std::size_t i = good.size() / 3; i < good.size() / 3 + 400; ++i)
    scrambled[i] = static_cast<char>(i * 37);
  std::string noise(5000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
  const std::string ogg_not_vorbis = "OggS" + std::string(60, '\x01');

  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"noise", noise},
      {"ogg page header, no vorbis", ogg_not_vorbis},
      {"headers wiped", headless},
      {"audio pages scrambled", scrambled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedSound sound;
    sound.channels = 9;
    EXPECT_FALSE(DecodeOggVorbis(c.bytes, sound));
    EXPECT_TRUE(sound.samples.empty());
    EXPECT_EQ(sound.channels, 0);
  }
}

TEST(DamagedData, FontLoaderRejectsWithoutCrashing) {
  const std::string good = ReadEntry("arial.ttf");
  std::string noise(5000, '\0');
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919) >> 3);
  std::string wiped = good;
  std::fill(wiped.begin(), wiped.begin() + 256, '\0');

  struct Case {
    const char* what;
    std::string bytes;
    int pixels;
  } cases[] = {
      {"empty", "", 24},
      {"noise", noise, 24},
      {"table directory wiped", wiped, 24},
      {"zero height", good, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FontRaster font;
    EXPECT_FALSE(font.Load(c.bytes, c.pixels, true));
    EXPECT_FALSE(font.IsLoaded());
    GlyphBitmap glyph;
    EXPECT_FALSE(font.RenderGlyph(U'A', glyph));
    EXPECT_EQ(font.TextWidth(u"Abc"), 0);
  }
  // A font cut short either fails to load or fails per glyph; it never crashes.
  FontRaster cut;
  if (cut.Load(good.substr(0, good.size() / 2), 24, true)) {
    GlyphBitmap glyph;
    for (char32_t c : std::u32string(U"AZaz09")) cut.RenderGlyph(c, glyph);
    cut.TextWidth(u"Abc");
  }
}

}  // namespace
