// Whole short exercises played through the real program, one row of the table each: every theme,
// every way of answering and every language at least once. The program's own code runs inside this
// test process (ProgrammStart) on a private X display, in a fresh home, on its real 20 Hz timer and
// event loop; every click is a mouse event on the real canvas. It plays through OpenAL Soft's wave
// writer, and a keyboard peer on a private JACK server (tests/run_with_jack.sh) plays into its MIDI
// input.
//
// What a row checks is read where the student finds it: the notes in the recording, at their pitches
// and due times; the face, the score row and the paper's text in the pixels of the canvas; the
// labels in the chosen language's file. Listening questions are answered from what the recording
// holds, dictation questions from what the exercise asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/stream.h"
#include "core/text.h"
#include "exercises/lesson.h"
#include "exercises/state.h"
#include "frame/mdi.h"
#include "frame/program.h"
#include "platform/audio.h"
#include "platform/combo_box.h"
#include "platform/draw.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/png_image.h"
#include "platform/toggle_button.h"
#include "program_with_keyboard.h"
#include "queue_messages.h"
#include "settings/parameter.h"
#include "sound/clock.h"
#include "sound/midi.h"
#include "sound/sound.h"
#include "views/buttons.h"
#include "views/face.h"
#include "views/klavier.h"
#include "views/monochord.h"
#include "views/noten.h"
#include "views/paper_draw.h"
#include "views/pictures.h"
#include "views/state.h"
#include "wave_analysis.h"

namespace {

constexpr int kMsPerTick = 50;

// All white keys as first and further notes: intervals start anywhere in C major; the tritone
// (button 9) is possible from F and B alone, against six first notes of the fifth, so switching it
// on in adjust mode is rated rare, at 33%. The chord lesson offers major (button 1) on C and G and
// minor (button 6) on D, E and A; melodies are three notes of the C major triad.
constexpr char kLessons[] =
    "[Intervall 1]\r\nName=Tour\r\nTaster=|6|10|\r\nScala1=0\r\nScala2=0|2|4|5|7|9|11\r\n"
    "Scala3=0|2|4|5|7|9|11\r\nRichtung=0\r\n"
    "[Akkord 1]\r\nName=Tour\r\nTaster=|1|6|\r\nScala1=0\r\nScala2=0|2|4|7|9\r\nScala3=0|2|4|5|7|9|11\r\n"
    "Richtung=0\r\n"
    "[Melodie 1]\r\nName=Tour\r\nTaster=|5|6|\r\nScala1=0\r\nScala2=0\r\nScala3=0|4|7\r\nAnzahl=3\r\n";

enum class Input { Buttons, Piano, Monochord, Staff, Midi };
enum Language { kEnglish, kGerman, kCzech };

struct Play {
  const char* what;
  int menu;
  Language language;
  Input input;
  bool adjust = false;  // afterwards switches the tritone on in adjust mode and reads the verdict
};

const Play kPlays[] = {
    {"intervals by ear, answered on the buttons, in English", MDI::MENU_INTERVALL, kEnglish, Input::Buttons,
     true},
    {"intervals by ear, answered on the piano, in German", MDI::MENU_INTERVALL, kGerman, Input::Piano},
    {"intervals dictated, played on the monochord, in Czech", MDI::MENU_WIS_INTERVALL, kCzech,
     Input::Monochord},
    {"intervals dictated, played on a MIDI keyboard, in English", MDI::MENU_WIS_INTERVALL, kEnglish,
     Input::Midi},
    {"chords by ear, answered on the buttons, in Czech", MDI::MENU_AKKORD, kCzech, Input::Buttons},
    {"chords by ear, played on the monochord, in German", MDI::MENU_AKKORD, kGerman, Input::Monochord},
    {"chords dictated, written on the staff, in German", MDI::MENU_WIS_AKKORD, kGerman, Input::Staff},
    {"chords dictated, played on the piano, in Czech", MDI::MENU_WIS_AKKORD, kCzech, Input::Piano},
    {"melodies by ear, played on a MIDI keyboard, in German", MDI::MENU_MELODIE, kGerman, Input::Midi},
    {"melodies by ear, played on the piano, in English", MDI::MENU_MELODIE, kEnglish, Input::Piano},
};

// --- What the language files say -------------------------------------------------------------------

// key (lower case) -> text of one language file, read as a translator wrote it.
std::map<std::string, std::u16string> ReadLanguageFile(Language l) {
  static const char* const kFiles[] = {"English.ini", "deutsch.ini", "Czech.Ini"};
  std::ifstream in(std::string(KELVO_SOURCE_DIR "/data/") + kFiles[l], std::ios::binary);
  std::map<std::string, std::u16string> texts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == ';' || line[0] == '[' || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    texts[key] = FromUtf8(value);
  }
  return texts;
}

// A token's text in a language; a token without a line shows its own name.
std::u16string Says(Language l, const std::string& token) {
  static std::map<int, std::map<std::string, std::u16string>> files;
  if (!files.count(l)) files[l] = ReadLanguageFile(l);
  std::string key = token;
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto found = files[l].find(key);
  return found != files[l].end() ? found->second : FromUtf8(token);
}

// --- The screen --------------------------------------------------------------------------------------

struct Screen {
  int w = 0, h = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x] & 0xFFFFFF; }
  static int R(uint32_t p) { return static_cast<int>(p >> 16) & 255; }
  static int G(uint32_t p) { return static_cast<int>(p >> 8) & 255; }
  static int B(uint32_t p) { return static_cast<int>(p) & 255; }
};

Screen Grab() {
  Screen s;
  EXPECT_TRUE(GrabCanvas(gui::CanvasGraphics(MDI::Canvas), s.w, s.h, s.pixels));
  return s;
}

// Reads a seven-segment LED field: the unlit eights with the lit segments over them. Each digit cell
// lies 32 px on from the last, its segments at fixed places in it. Returns the digits shown, leading
// blanks dropped, or "?" with what was seen where a segment is neither lit nor unlit.
std::string ReadLedField(const Screen& s, int field_x, int digits) {
  auto lit = [&](uint32_t p) { return Screen::R(p) >= 240 && Screen::G(p) <= 20 && Screen::B(p) <= 20; };
  auto unlit = [&](uint32_t p) {
    return std::abs(Screen::R(p) - 105) <= 8 && Screen::G(p) <= 8 && Screen::B(p) <= 8;
  };
  // Segment middles from the cell's left edge and the field's top: a top, b upper right, c lower
  // right, d bottom, e lower left, f upper left, g middle.
  static const int kAt[7][2] = {{13, 8}, {24, 20}, {24, 44}, {13, 54}, {2, 44}, {2, 20}, {12, 31}};
  static const std::map<int, char> kDigits = {{0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'},
                                              {0x6D, '5'}, {0x7D, '6'}, {0x7C, '6'}, {0x07, '7'}, {0x27, '7'},
                                              {0x7F, '8'}, {0x6F, '9'}, {0x67, '9'}};
  std::string shown;
  for (int d = 0; d < digits; ++d) {
    const int x0 = field_x + 13 + 32 * d;
    int bits = 0;
    for (int seg = 0; seg < 7; ++seg) {
      const uint32_t p = s.At(x0 + kAt[seg][0], 150 + kAt[seg][1]);
      if (lit(p))
        bits |= 1 << seg;
      else if (!unlit(p))
        return "? segment " + std::to_string(seg) + " of digit " + std::to_string(d) + " shows " +
               std::to_string(Screen::R(p)) + "," + std::to_string(Screen::G(p)) + "," +
               std::to_string(Screen::B(p));
    }
    if (bits == 0 && shown.empty()) continue;
    const auto found = kDigits.find(bits);
    if (found == kDigits.end())
      return "? segments " + std::to_string(bits) + " in digit " + std::to_string(d);
    shown += found->second;
  }
  return shown;
}

struct ScoreShown {
  std::string right, wrong, credits;
};
ScoreShown ReadScoreRow(const Screen& s) {
  return {ReadLedField(s, 209, 2), ReadLedField(s, 296, 2), ReadLedField(s, 383, 3)};
}

// How alike the light bar's face is to a picture: the share of the pixels where the laughing and the
// sad face differ that the screen shows in this picture's colours.
std::optional<PngImage> Picture(const char* name) {
  std::ifstream in(std::string(KELVO_SOURCE_DIR "/data/") + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  PngImage img;
  if (!DecodePng(bytes, true, img)) return std::nullopt;
  return img;
}
struct FaceShown {
  double laughing = 0, sad = 0;
};
FaceShown ReadFace(const Screen& s) {
  static const std::optional<PngImage> laughing = Picture("SmilyLacht.png"),
                                       sad = Picture("SmilyTraurig.png");
  if (!laughing || !sad || laughing->width != sad->width || laughing->height != sad->height) return {-1, -1};
  auto distance = [](const uint8_t* p, uint32_t q) {
    return std::abs(Screen::R(q) - p[0]) + std::abs(Screen::G(q) - p[1]) + std::abs(Screen::B(q) - p[2]);
  };
  int telling = 0, like_laughing = 0, like_sad = 0;
  for (int y = 0; y < laughing->height; ++y)
    for (int x = 0; x < laughing->width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * laughing->width + x) * 4;
      const uint8_t* l = &laughing->rgba[i];
      const uint8_t* t = &sad->rgba[i];
      if (l[3] != 255 || t[3] != 255) continue;
      const uint32_t packed = static_cast<uint32_t>(t[0]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[2];
      if (distance(l, packed) < 90) continue;
      ++telling;
      const uint32_t q = s.At(SmilyX() + x, kSmilyY + y);
      like_laughing += distance(l, q) <= 30;
      like_sad += distance(t, q) <= 30;
    }
  if (telling == 0) return {-1, -1};
  return {static_cast<double>(like_laughing) / telling, static_cast<double>(like_sad) / telling};
}

// The columns a text takes on the screen, from its first to its last inked column, within a band.
std::pair<int, int> InkedColumns(const Screen& s, int x0, int x1, int y0, int y1,
                                 const std::function<bool(uint32_t)>& ink) {
  int first = -1, last = -1;
  for (int x = x0; x < x1; ++x)
    for (int y = y0; y < y1; ++y)
      if (ink(s.At(x, y))) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// The paper's lines as the screen shows them: per line of text height, the inked width from the
// text's left edge (0 for an empty line), down to the last inked line.
std::vector<int> PaperLineWidths(const Screen& s) {
  SetImageFont(ArialNormal);
  const int t = TextHeight(u"T");
  std::vector<int> widths;
  const int x = PapierX + 30;
  for (int top = PapierY + 30; top + t < PapierY + 195; top += t) {
    // The middle half of the line: no ascender of the line below nor descender of the line above.
    const auto [first, last] = InkedColumns(s, PapierX + 5, PapierX + 366, top + t / 4, top + 3 * t / 4,
                                            [](uint32_t p) { return Screen::R(p) < 150; });
    widths.push_back(first < 0 ? 0 : last + 1 - x);
  }
  while (!widths.empty() && widths.back() == 0) widths.pop_back();
  return widths;
}

// The same for a text as the paper would wrap it.
std::vector<int> ExpectedLineWidths(const Text& text) {
  SetImageFont(ArialNormal);
  std::vector<int> widths;
  for (const Text& line : WrapLines(text, 300, [](const Text& s) { return TextWidth(s); }))
    widths.push_back(TextWidth(line));
  return widths;
}

// Widths agree within a few pixels: a glyph's ink stops short of its advance, and a closing stop
// lies below the line's middle.
::testing::AssertionResult SameLines(const std::vector<int>& shown, const std::vector<int>& expected) {
  std::ostringstream both;
  for (int w : shown) both << w << " ";
  both << "shown, ";
  for (int w : expected) both << w << " ";
  both << "expected";
  if (shown.size() != expected.size()) return ::testing::AssertionFailure() << both.str();
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (std::abs(shown[i] - expected[i]) > 10) return ::testing::AssertionFailure() << both.str();
  return ::testing::AssertionSuccess() << both.str();
}

// --- The recording -----------------------------------------------------------------------------------

struct Note {
  int32_t due;  // on the device clock, ms since the recording began
  int pitch;    // relative
};

// When the program actually started each note, by due time and pitch: the device clock right after
// the event (the tick) in which the note's entry left the queue. On a busy machine a tick runs late,
// and the note sounds by that tick, not by its due time.
std::map<std::pair<int32_t, int>, int32_t> started;
// When the tick handed each note to the device ahead of its due time, by due time and pitch; a note
// not here was started by the tick that carried it out.
std::map<std::pair<int32_t, int>, int32_t> handed_ahead;

std::optional<int32_t> StartedAt(const Note& n) {
  const auto found = started.find({n.due, n.pitch});
  if (found == started.end()) return std::nullopt;
  return found->second;
}

// Notes that start within a tick of each other sound as one onset; its pitch is the lowest's (a
// chord's bass under its root an octave up).
std::vector<std::vector<Note>> Groups(std::vector<Note> notes) {
  std::sort(notes.begin(), notes.end(), [](const Note& a, const Note& b) { return a.due < b.due; });
  std::vector<std::vector<Note>> groups;
  for (const Note& n : notes) {
    if (!groups.empty() && n.due - groups.back().front().due < kMsPerTick)
      groups.back().push_back(n);
    else
      groups.push_back({n});
  }
  return groups;
}

double Energy(const std::vector<double>& x, std::size_t from, std::size_t length) {
  double e = 0;
  for (std::size_t i = from; i < from + length && i < x.size(); ++i) e += x[i] * x[i];
  return e;
}

// Where notes due from `first` start when the program started the last of them by `last` (ms on the
// device clock): the strongest rise of the sound between the two, none where the sound does not grow
// by half. The mixer takes a note up within its next update, 1.5 ms, and the rise shows within a
// 10-ms window of the attack. Notes that still ring keep a fixed onset detector from seeing a chord's
// later tones, so the rise is looked for where the note is due.
std::optional<std::size_t> OnsetOf(const std::vector<double>& x, int32_t first, int32_t last) {
  const std::size_t window = kRate / 100;
  std::optional<std::size_t> best;
  double best_rise = 0;
  for (int32_t t = first - 10; t <= last + 20; ++t) {
    if (t < 20) continue;
    const std::size_t at = static_cast<std::size_t>(t) * kRate / 1000;
    if (at + window > x.size()) break;
    const double before = Energy(x, at - 2 * window, window), after = Energy(x, at, window);
    if (after > 1.5 * before + 1e-6 && after - before > best_rise) {
      best_rise = after - before;
      best = at;
    }
  }
  return best;
}

int HeardPitch(const Recording& rec, std::size_t onset) {
  const double hz = Fundamental(rec.samples, onset + kRate * 30 / 1000, kRate * 150 / 1000);
  return static_cast<int>(MidiOfFrequency(hz) + 0.5) - 48;
}

// The power of a stretch at one frequency (Goertzel), per sample.
double PowerAt(const std::vector<double>& x, std::size_t from, std::size_t length, double hz) {
  const double c = 2 * std::cos(2 * M_PI * hz / kRate);
  double s1 = 0, s2 = 0;
  for (std::size_t i = from; i < from + length && i < x.size(); ++i) {
    const double s0 = x[i] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / (static_cast<double>(length) * length);
}

// How far back from an onset NewPitch takes the sound already there: a 200-ms stretch, which keeps
// neighbouring keys apart down to the lowest pitches, and a 10-ms gap before the onset.
constexpr int kNewPitchLookBackMs = 210;

// The pitch of a note that starts while others still ring (a chord's tones over its long bass): the
// one whose fundamental and first overtones gained most over the onset.
int NewPitch(const std::vector<double>& x, std::size_t onset) {
  const std::size_t length = kRate * kNewPitchLookBackMs / 1000 - kRate / 100, gap = kRate / 100;
  if (onset < length + gap) return -1;
  auto gain_at = [&](double hz) {
    return std::max(PowerAt(x, onset + 2 * gap, length, hz) - PowerAt(x, onset - length - gap, length, hz),
                    0.0);
  };
  auto hz_of = [](int p) { return 440 * std::pow(2.0, (p + 48 - 69) / 12.0); };
  int best = -1;
  double best_gain = 0;
  for (int p = 0; p <= 40; ++p) {
    double gain = 0;
    for (int h = 1; h <= 3; ++h) gain += gain_at(h * hz_of(p)) / h;
    if (gain > best_gain) {
      best_gain = gain;
      best = p;
    }
  }
  // A low note whose fundamental is weak can win an octave up through its second partial. Its third
  // partial then sounds a fifth above the winner, where the winner itself has no partial at all.
  while (best >= 12 && gain_at(1.5 * hz_of(best)) > 0.1 * gain_at(hz_of(best))) best -= 12;
  return best;
}

// The pitches heard at the notes' due times, one per onset; -1 where no onset came.
std::vector<int> Heard(const std::string& wav, const std::vector<Note>& notes, bool overlapping) {
  const std::optional<Recording> rec = ReadWave(wav);
  std::vector<int> heard;
  if (!rec) return heard;
  for (const std::vector<Note>& g : Groups(notes)) {
    // A note not seen to start (none should be) is looked for up to two ticks after its due time.
    int32_t first = g.front().due, last = g.front().due;
    for (const Note& n : g) {
      const int32_t start = StartedAt(n).value_or(n.due + 2 * kMsPerTick);
      first = std::min({first, n.due, start});
      last = std::max({last, n.due, start});
    }
    const std::optional<std::size_t> at = OnsetOf(rec->samples, first, last);
    heard.push_back(!at ? -1 : overlapping ? NewPitch(rec->samples, *at) : HeardPitch(*rec, *at));
  }
  return heard;
}

std::vector<int> Lowest(const std::vector<Note>& notes) {
  std::vector<int> pitches;
  for (const std::vector<Note>& g : Groups(notes)) {
    int low = g.front().pitch;
    for (const Note& n : g) low = std::min(low, n.pitch);
    pitches.push_back(low);
  }
  return pitches;
}

std::string Describe(const std::vector<Note>& notes) {
  std::ostringstream out;
  for (const Note& n : notes) {
    const std::optional<int32_t> start = StartedAt(n);
    const auto ahead = handed_ahead.find({n.due, n.pitch});
    out << n.pitch << "@" << n.due
        << (ahead != handed_ahead.end() ? " handed ahead " + std::to_string(ahead->second) : "")
        << (start ? " started " + std::to_string(*start) : " not started") << ", ";
  }
  return out.str();
}
std::string RecordedLength(const std::string& wav) {
  const std::optional<Recording> rec = ReadWave(wav);
  return rec ? "recording " + std::to_string(rec->samples.size() * 1000 / kRate) + " ms, clock " +
                   std::to_string(MillisecondClock())
             : "no recording";
}

// A failing run's recording, kept for a look afterwards (sox, aubio): the recording as a plain 16-bit
// wave file, and beside it every note the program queued, when it was due and when it left the queue,
// and where each row began, all in ms on the recording's timeline. Gives the folder.
std::string KeepRecording(const std::string& wav, const std::vector<std::pair<std::string, int32_t>>& rows,
                          const std::vector<Note>& notes) {
  const std::optional<Recording> rec = ReadWave(wav);
  std::string folder = (std::filesystem::temp_directory_path() / "kelvo-tour-failed-XXXXXX").string();
  if (!rec || !mkdtemp(folder.data())) return "nowhere (" + RecordedLength(wav) + ")";
  auto le = [](uint32_t v, int bytes) {
    std::string b;
    for (int i = 0; i < bytes; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  };
  const auto data = static_cast<uint32_t>(rec->samples.size() * 2);
  std::string out = "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(kRate, 4) +
                    le(kRate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4);
  for (double v : rec->samples)
    out +=
        le(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v * 32768, -32768.0, 32767.0)))),
           2);
  std::ofstream(folder + "/recording.wav", std::ios::binary) << out;
  std::ofstream log(folder + "/notes.txt");
  for (const auto& [what, from] : rows) log << "row " << from << " " << what << "\n";
  for (const Note& n : notes) {
    const std::optional<int32_t> start = StartedAt(n);
    const auto ahead = handed_ahead.find({n.due, n.pitch});
    log << "note due " << n.due << " pitch " << n.pitch << " handed ahead "
        << (ahead != handed_ahead.end() ? std::to_string(ahead->second) : "no") << " left the queue "
        << (start ? std::to_string(*start) : "never") << "\n";
  }
  return folder;
}

// The mean brightness of a canvas button, label included: an inactive one is tinted grey.
double Brightness(const Screen& s, const ButtonTyp& b) {
  const int x0 = b.X + (b.Id < 18 ? AntwortButtonX : 0);
  double sum = 0;
  for (int y = b.Y; y < b.Y + b.Hoch; ++y)
    for (int x = x0; x < x0 + b.Breit; ++x) {
      const uint32_t p = s.At(x, y);
      sum += (Screen::R(p) + Screen::G(p) + Screen::B(p)) / 3.0;
    }
  return sum / (b.Breit * b.Hoch);
}

// --- The tour ----------------------------------------------------------------------------------------

class Tour : public ProgramWithKeyboard {
 protected:
  static void SetUpTestSuite() {
    StartOnce("KelvoTourKeys");
    if (!home_) return;
    // The queue runs on the device's clock, the recording's own timeline; the tick stays the real
    // timer.
    if (AudioOut::DeviceAvailable())
      SetMillisecondClockForTest([] { return static_cast<int32_t>(AudioOut::DeviceClockMs()); });
    // Each question's notes as the program queues them.
    SoundQueueClient* program = &*SoundTyp::Client;
    TestQueueClient& messages = InstallQueueMessages();
    messages.enable_controls = [program] { program->EnableControls(); };
    messages.next_question = [program] {
      std::set<const SoundTyp*> before;
      for (const SoundTyp& e : SoundTyp::SoundListe) before.insert(&e);
      program->NextQuestion();
      std::vector<Note>& q = questions_.emplace_back();
      for (const SoundTyp& e : SoundTyp::SoundListe)
        if (!before.count(&e) && e.Ton > 0) q.push_back({e.Zeit, e.Ton - 36});
    };
    // Every note queued, whatever queued it, and when it left the queue.
    AfterEvent = [] {
      std::set<std::pair<int32_t, int>> waiting;
      for (const SoundTyp& q : SoundTyp::SoundListe) {
        // Entries without volume only end or fade a note that sounds.
        if (q.Ton <= 0 || q.Volume <= 0) continue;
        waiting.insert({q.Zeit, q.Ton - 36});
        if (q.StartedAhead) handed_ahead.emplace(std::make_pair(q.Zeit, q.Ton - 36), MillisecondClock());
        const auto key = std::make_tuple(q.Zeit, q.Ton, q.Lang, q.Volume);
        if (logged_.insert(key).second) {
          played_.push_back({q.Zeit, q.Ton - 36});
          every_note_.push_back(played_.back());
        }
      }
      const int32_t now = MillisecondClock();
      for (const auto& note : queued_)
        if (!waiting.count(note)) started.emplace(note, now);
      queued_ = std::move(waiting);
    };
    Handle(300);
  }
  void SetUp() override {
    ProgramWithKeyboard::SetUp();
    ASSERT_TRUE(AudioOut::DeviceAvailable()) << "OpenAL Soft's wave writer";
  }
  void TearDown() override {
    if (HasFailure())
      std::cerr << "The recording and the notes played are kept in "
                << KeepRecording(wav_, rows_, every_note_) << "\n";
  }

  // One pitch played on the row's instrument.
  static void Enter(Input input, int k, int pitch, int button = 1) {
    SCOPED_TRACE(testing::Message() << "entering pitch " << pitch);
    switch (input) {
      case Input::Piano:
        PressKey(pitch, button);
        break;
      case Input::Monochord:
        ASSERT_GE(pitch, 8);
        Click(MonoChord::TastaturX + 9 + MonoChord::MonoBreit * (pitch - 8) + 10, MonoChord::TastaturY + 50,
              button);
        break;
      case Input::Staff:
        WriteNote(k, pitch);
        break;
      case Input::Midi: {
        const uint8_t on[] = {0x90, static_cast<uint8_t>(pitch + 48), 90};
        const uint8_t off[] = {0x80, static_cast<uint8_t>(pitch + 48), 0};
        keys_->Send(on, sizeof on);
        Handle(150);
        keys_->Send(off, sizeof off);
        Handle(100);
        break;
      }
      case Input::Buttons:
        FAIL() << "buttons enter no pitch";
    }
  }

  // The settings dialog as the student uses it: language and on-screen instrument, then the close
  // box. Opening it also starts the MIDI input on the keyboard.
  // Each step waits for what it does: on a crowded machine the dialog may show long after the menu
  // was chosen, and a choice made in the dialog before it shows is lost.
  static void ChooseLanguageAndInstrument(Language l, int instrument) {
    gui::ChooseMenu(MDI::Menus[MDI::MENU_PARA]);
    ASSERT_TRUE(Await([] { return Parameter::Window && AktivesFenster() == Parameter::Window; }))
        << "the settings dialog shown";
    gui::UserChooseComboItem(Parameter::ComboBox[Parameter::COMB_SPRACHE], l);
    ASSERT_TRUE(Await([l] { return AktSprache == l; })) << "the language switched";
    gui::UserClickRadio(Parameter::Button[Parameter::BUT_INST_KLAVIER + instrument]);
    ASSERT_TRUE(Await([instrument] { return AktInstrument == instrument; })) << "the instrument chosen";
    gui::CloseWindowBox(Parameter::Window);
    ASSERT_TRUE(Await([] { return gui::GadgetHidden(Parameter::Window); })) << "the settings dialog closed";
    Handle(200);
  }

  static inline std::vector<std::vector<Note>> questions_;
  static inline std::vector<Note> played_;
  static inline std::vector<Note> every_note_;
  static inline std::vector<std::pair<std::string, int32_t>> rows_;  // what, and where it began
  static inline std::set<std::tuple<int32_t, int32_t, int32_t, int32_t>> logged_;
  static inline std::set<std::pair<int32_t, int>> queued_;  // note starts in the queue after the last event
};

TEST_F(Tour, EveryThemeEveryInputEveryLanguage) {
  for (const Play& play : kPlays) {
    SCOPED_TRACE(play.what);
    rows_.emplace_back(play.what, MillisecondClock());
    const int theme = play.menu == MDI::MENU_MELODIE                                       ? 3
                      : play.menu == MDI::MENU_AKKORD || play.menu == MDI::MENU_WIS_AKKORD ? 2
                                                                                           : 1;
    const bool by_ear = play.menu != MDI::MENU_WIS_INTERVALL && play.menu != MDI::MENU_WIS_AKKORD;
    ChooseLanguageAndInstrument(play.language, play.input == Input::Monochord ? 1 : 0);
    ASSERT_EQ(AktInstrument, play.input == Input::Monochord ? 1 : 0);
    ASSERT_TRUE(Await([] { return MIDI::InStarted == 3; }))
        << "the program's MIDI input open on the keyboard";
    // Every language switch copies its standard lessons over the lesson file: ours go in after it.
    std::ofstream(ToUtf8(LektionenDatei()), std::ios::binary) << kLessons;
    IniClass::Liste.clear();

    questions_.clear();
    played_.clear();
    gui::ChooseMenu(MDI::Menus[play.menu]);
    auto ready = [theme] {
      return SpielMode == theme && FragePunkte == 10 && ButtonTyp::FindeId(32)->Aktiv == 1;
    };
    ASSERT_TRUE(Await([&] { return questions_.size() == 1 && ready(); }));

    // The labels are the language file's: the Next button's on the screen is as wide as that text.
    {
      const Screen s = Grab();
      const ButtonTyp* next = ButtonTyp::FindeId(32);
      const auto [first, last] = InkedColumns(s, next->X, next->X + next->Breit, next->Y,
                                              next->Y + next->Hoch, [](uint32_t p) { return p == 0xFFFFFF; });
      SetImageFont(ArialFett);
      EXPECT_NEAR(last + 1 - first, TextWidth(Says(play.language, "Next")), 3)
          << "the Next button shows " << ToUtf8(Says(play.language, "Next"));
    }

    // Plays out the question, then finds what it played; a listening question is answered from that.
    auto listen = [&](const std::vector<Note>& question, bool overlapping) -> std::vector<int> {
      Await([&] {
        return std::all_of(question.begin(), question.end(),
                           [](const Note& n) { return StartedAt(n).has_value(); });
      });
      int32_t last = 0;
      for (const Note& n : question) last = std::max({last, n.due, StartedAt(n).value_or(n.due)});
      Await([last] { return ClockPassed(ClockAdd(last, 450), MillisecondClock()); });
      return Heard(wav_, question, overlapping);
    };
    // Waits for the scoring to show, then reads the face, the score row and the paper.
    auto shown = [&](int face, int credits, int right, int wrong, const char* verdict) {
      SCOPED_TRACE(testing::Message() << "after answer " << right + wrong << " (" << verdict << ")");
      EXPECT_EQ(SmilyState, face);
      ASSERT_TRUE(Await([credits] { return Punkte == credits && PunkteAddier == 0; }));
      // The paper's cross-fade ends (the face, faded in over 250 ms, is opaque long before).
      Await([] { return ClockPassed(ClockAdd(PapierTimer, 100), MillisecondClock()); });
      const Screen s = Grab();
      const FaceShown f = ReadFace(s);
      if (face == 1) {
        EXPECT_GT(f.laughing, 0.9) << "the laughing face";
        EXPECT_LT(f.sad, 0.3);
      } else {
        EXPECT_GT(f.sad, 0.9) << "the sad face";
        EXPECT_LT(f.laughing, 0.3);
      }
      const ScoreShown row = ReadScoreRow(s);
      EXPECT_EQ(row.credits, std::to_string(credits));
      EXPECT_EQ(row.right, std::to_string(right));
      EXPECT_EQ(row.wrong, std::to_string(wrong));
      EXPECT_TRUE(SameLines(PaperLineWidths(s), ExpectedLineWidths(Says(play.language, verdict))));
    };

    // The answer the question asks for: the pitches above the given note (by ear as heard, in
    // dictation as asked); a wrong one has its last pitch a semitone higher.
    auto answer_pitches = [&](const std::vector<int>& heard) -> std::vector<int> {
      if (theme == 3) return {heard.begin(), heard.end()};
      if (theme == 1) return by_ear ? std::vector<int>{heard.at(1)} : std::vector<int>{ZweiterTon};
      // A chord played up from its bass: bass, root, then the tones above.
      if (by_ear) return {heard.at(1), heard.at(2)};
      return {ZweiterTon, DritterTon};
    };
    // The given first note: by ear the first heard (a chord's bass lies an octave below its root).
    auto first_note = [&](const std::vector<int>& heard) {
      if (!by_ear) return ErsterTon;
      return theme == 2 ? heard.at(0) + 12 : heard.at(0);
    };
    std::size_t played_at_face = 0;
    int wrong_mark = -1;
    auto answer = [&](const std::vector<int>& heard, bool right) {
      std::vector<int> p = answer_pitches(heard);
      if (play.input == Input::Buttons) {
        // The button whose solution holds the semitones above the first note; for a wrong answer
        // one whose solution does not.
        Text solution;
        for (std::size_t i = 0; i < p.size(); ++i)
          solution += (i ? u"|" : u"") + Right(u"0" + IntToText(p[i] - first_note(heard)), 2);
        const ButtonTyp* hit = nullptr;
        for (const ButtonTyp& b : ButtonTyp::Liste) {
          if (b.Id >= 18 || b.Y < 0 || b.Aktiv != 1) continue;
          const bool fits = theme == 1 ? Find(b.Loesung, solution) >= 0 : b.Loesung == solution;
          if (fits == right) hit = &b;
        }
        ASSERT_NE(hit, nullptr) << "no button for " << ToUtf8(solution);
        ClickButton(hit->Id);
        return;
      }
      if (!right) p.back() += 1;
      // A chord tone marked wrong on an instrument is taken back with a right click; written on the
      // staff, the note is moved instead.
      if (right && wrong_mark >= 0) Enter(play.input, 0, wrong_mark, 2);
      wrong_mark = !right && theme == 2 && play.input != Input::Staff ? p.back() : -1;
      if (theme == 3) {
        for (std::size_t i = 0; i < p.size(); ++i) {
          Enter(play.input, static_cast<int>(i), p[i]);
          const int entered = static_cast<int>(i);
          EXPECT_TRUE(Await([entered] { return Noten::WoCheck == (entered + 1) % AnzahlNoten; }));
        }
      } else {
        for (std::size_t i = 0; i < p.size(); ++i) Enter(play.input, static_cast<int>(i) + 1, p[i]);
      }
      // The student looks at the answer before confirming it, and the keys entered have faded
      // meanwhile: the program has carried out every volume step of their fades. Those steps run on
      // its ticks, which a busy machine holds back; a key still ringing at full strength would lie
      // under the question played again, and its decay over the onset would hide the partials there
      // (the fifth, a bass's third partial, is always among the keys entered). The last step also
      // lies further back on the program's clock than the stretch before an onset that NewPitch
      // takes as the sound already there: a step inside it would count as sound that went away.
      Handle(400);
      EXPECT_TRUE(Await([] {
        return std::none_of(SoundTyp::SoundListe.begin(), SoundTyp::SoundListe.end(),
                            [](const SoundTyp& e) { return e.Ton > 0; });
      })) << "the keys entered fade out";
      const int32_t faded = MillisecondClock();
      Await([faded] { return ClockPassed(ClockAdd(faded, kNewPitchLookBackMs), MillisecondClock()); });
      played_at_face = played_.size();
      ClickFace();
    };

    // Question 1, answered right: the laughing face, ten credits, and the next question.
    std::vector<int> heard = listen(questions_[0], theme == 2);
    if (by_ear) {
      EXPECT_EQ(heard, Lowest(questions_[0])) << Describe(questions_[0]) << RecordedLength(wav_);
    } else {
      EXPECT_TRUE(questions_[0].empty()) << "a dictation plays nothing before the answer";
    }
    answer(heard, true);
    EXPECT_EQ(SpielerRichtig, 1) << [] {
      std::string m = "marks";
      for (int v : KlavierTyp::Marks) m += " " + std::to_string(v);
      m += ", entered";
      for (int v : KlavierTyp::MidiListe) m += " " + std::to_string(v);
      return m + ", question " + std::to_string(ErsterTon) + " " + std::to_string(ZweiterTon) + " " +
             std::to_string(DritterTon) + " " + std::to_string(VierterTon);
    }();
    const std::vector<Note> replay(played_.begin() + static_cast<std::ptrdiff_t>(played_at_face),
                                   played_.end());
    const std::vector<int> question =
        theme == 1 ? std::vector<int>{ErsterTon, ZweiterTon}
                   : std::vector<int>{ErsterTon - 12, ZweiterTon, DritterTon, VierterTon};
    shown(1, 10, 1, 0, "Phrase19");
    if (!by_ear) {
      // The right answer sounds as the question played again.
      EXPECT_EQ(Lowest(replay), question) << Describe(replay);
      // Keys entered a moment before may still ring under it.
      EXPECT_EQ(listen(replay, true), question) << Describe(replay) << RecordedLength(wav_);
    }

    // Question 2: wrong first (the sad face, five credits off), then right.
    ASSERT_TRUE(Await([&] { return questions_.size() == 2 && ready(); }));
    heard = listen(questions_[1], theme == 2);
    if (by_ear) EXPECT_EQ(heard, Lowest(questions_[1])) << Describe(questions_[1]);
    answer(heard, false);
    shown(2, 5, 1, 1, by_ear ? "Phrase20" : "WrongInDictation");
    answer(heard, true);
    shown(1, 15, 2, 1, "Phrase19");
    // The next question after the right one; a question still pending would otherwise be asked in
    // the next row's theme as well, since clearing the queue keeps its messages.
    ASSERT_TRUE(Await([&] { return questions_.size() == 3 && ready(); }));

    if (play.adjust) {
      // Adjust mode: the tritone switched on is rated rare, and the paper says so with the rating.
      ClickButton(30);
      ASSERT_TRUE(Await([] { return EditMethode == 1; }));
      const ButtonTyp* tritone = ButtonTyp::FindeId(9);
      ASSERT_GE(tritone->Y, 0) << "every answer button shows in adjust mode";
      const double was = Brightness(Grab(), *tritone);
      ClickButton(9);
      ASSERT_EQ(tritone->Aktiv, 1);
      Handle(600);
      const Screen s = Grab();
      EXPECT_TRUE(
          SameLines(PaperLineWidths(s), ExpectedLineWidths(Says(play.language, "Phrase15") + u"(<33%)")))
          << ToUtf8(PapierText);
      EXPECT_EQ(ReadLedField(s, 209, 2), "33") << "the rating in the score row";
      EXPECT_GT(Brightness(s, *tritone), was + 20) << "the button lit";
      ClickButton(30);
      ASSERT_TRUE(Await([] { return EditMethode == 0; }));
    }
    SoundTyp::ResetListe();
    Handle(300);
  }
}

}  // namespace
