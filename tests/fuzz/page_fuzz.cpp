// The input is what a student types into the lesson wizard: the lesson's name up to the first line
// break, its description after it. Both are saved as the wizard saves them, then the lesson page is
// built. Beyond "no crash": both texts read back as saved (from the cache and from the disk), the
// page keeps every line of its template but the two it fills, its size grows at most by a fixed
// factor of the texts, and the name, which the page treats as plain text, stays text inside its
// element: no markup character of its own reaches the page, and the line reads back as the name.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/lesson.h"
#include "fuzz_support.h"
#include "lessons/page.h"
#include "lessons/wizard.h"

namespace {

// A page character reference or entity takes this many bytes at most per UTF-16 unit ("&#65535;").
constexpr std::size_t kMostBytesPerUnit = 8;

std::vector<std::string> Lines(const std::string& bytes, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t e = bytes.find(end, pos);
    if (e == std::string::npos) e = bytes.size();
    lines.push_back(bytes.substr(pos, e - pos));
    pos = e + end.size();
  }
  return lines;
}

void AppendCodePoint(Text& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

// Reads the page's text back as a browser shows it: the four entities of plain text and decimal
// character references decoded, every other byte ISO-8859-1. A "&" that opens neither, or a bare
// markup character, means the text was not plain; the reading fails then.
bool ReadPlainText(const std::string& bytes, Text& out) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    if (b == '<' || b == '>' || b == '"') return false;
    if (b != '&') {
      out.push_back(static_cast<unsigned char>(b));
      continue;
    }
    const std::size_t semi = bytes.find(';', i);
    if (semi == std::string::npos) return false;
    const std::string entity = bytes.substr(i + 1, semi - i - 1);
    if (entity == "amp")
      out += u"&";
    else if (entity == "lt")
      out += u"<";
    else if (entity == "gt")
      out += u">";
    else if (entity == "quot")
      out += u"\"";
    else if (entity.size() > 1 && entity.size() <= 8 && entity[0] == '#' &&
             entity.find_first_not_of("0123456789", 1) == std::string::npos) {
      const unsigned long c = std::stoul(entity.substr(1));
      if (c > 0x10FFFF) return false;
      AppendCodePoint(out, static_cast<uint32_t>(c));
    } else {
      return false;
    }
    i = semi;
  }
  return true;
}

// A lone surrogate is no character: neither the lesson file nor the page can hold it, and U+FFFD
// stands in its place in both. An escaped byte, a line's byte that no reading fitted, is one the file
// holds: with `escaped` given it stays, and `escaped` says it was there; the page shows U+FFFD for it.
Text WithoutLoneSurrogates(const Text& text, bool* escaped = nullptr) {
  Text out = text;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
    const bool low = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
    if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
      ++i;
    } else if (escaped && Stream::IsEscapedByte(out[i])) {
      *escaped = true;
    } else if (high || low) {
      out[i] = 0xFFFD;
    }
  }
  return out;
}

// A value with escaped bytes reads back from the file with them, or, where the save could not keep
// them without another reading of their line, with U+FFFD in their place.
bool ReadsBackOrKeepsItsBytes(const Text& read, const Text& saved) {
  bool escaped = false;
  const Text expected = WithoutLoneSurrogates(saved, &escaped);
  return read == expected || (escaped && read == WithoutLoneSurrogates(saved));
}

std::vector<std::string> template_lines;
std::size_t name_line = 0;
std::size_t description_line = 0;
std::string empty_page;

std::string Page() {
  std::string page;
  CHECK(LessonPageBytes(u"Intervall 1", page));
  return page;
}

void SaveLesson(const Text& name, const Text& description) {
  WriteLessonFile("");
  AssiName = LessonFileLine(name);
  AssiBeschreibung = LessonFileLine(description);
  SaveIntervallLektion(1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateHome();
  SetActiveLanguage(Language[0] = LoadLanguageFile(DatenPfad + u"English.ini"));
  SetLocalizationMode(true);
  AktSprache = 0;
  LektionenAssistent::Taster = u"|1|2|3|";
  LektionenAssistent::Scala1 = u"0|";
  LektionenAssistent::Scala2 = u"0|2|4|5|7|9|11|";
  LektionenAssistent::Scala3 = u"0|2|4|5|7|9|11|";

  std::string vorlage;
  CHECK(Stream::ReadBytes(DatenPfad + u"LektionHtml.vorl", vorlage));
  std::string lf;
  for (char c : vorlage)
    if (c != '\r') lf.push_back(c);
  const std::vector<std::string> raw = Lines(lf, "\n");
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == " {001}") name_line = i;
    if (raw[i] == " {002}") description_line = i;
  }
  CHECK(name_line != 0 && description_line != 0);
  SaveLesson(u"", u"");
  empty_page = Page();
  template_lines = Lines(empty_page, "\r\n");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = bytes.find('\n');
  const Text name = Stream::DecodeText(bytes.substr(0, nl));
  const Text description = nl == std::string::npos ? Text() : Stream::DecodeText(bytes.substr(nl + 1));
  SaveLesson(name, description);

  // What was saved reads back whole from the cache, and from the file but for lone surrogates,
  // which no encoding of the file can hold, and escaped bytes, which it holds as bytes.
  const Text file = LektionenDatei();
  CHECK(IniClass::Lesen(file, u"Intervall 1", u"Name") == AssiName);
  CHECK(IniClass::Lesen(file, u"Intervall 1", u"Beschreibung") == AssiBeschreibung);
  IniClass::Liste.clear();
  CHECK(ReadsBackOrKeepsItsBytes(IniClass::Lesen(file, u"Intervall 1", u"Name"), AssiName));
  CHECK(ReadsBackOrKeepsItsBytes(IniClass::Lesen(file, u"Intervall 1", u"Beschreibung"), AssiBeschreibung));

  // The page shows the texts as the file reads: a text with escaped bytes may read back longer, its
  // UTF-8 letters read byte by byte on a line no reading fits.
  const std::string page = Page();
  const std::size_t shown_units = IniClass::Lesen(file, u"Intervall 1", u"Name").size() +
                                  IniClass::Lesen(file, u"Intervall 1", u"Beschreibung").size();
  CHECK(page.size() <= empty_page.size() + kMostBytesPerUnit * shown_units);
  const std::vector<std::string> lines = Lines(page, "\r\n");
  CHECK(lines.size() == template_lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i != name_line && i != description_line) CHECK(lines[i] == template_lines[i]);

  Text shown;
  CHECK(lines[name_line].size() >= 1 && lines[name_line][0] == ' ');
  CHECK(ReadPlainText(lines[name_line].substr(1), shown));
  CHECK(shown == WithoutLoneSurrogates(IniClass::Lesen(file, u"Intervall 1", u"Name")));
  return 0;
}
