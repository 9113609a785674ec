/*
 * Turns the template into page bytes line by line: each line is localized first, then its
 * placeholder is filled, then the text is encoded as Latin-1 with character references and ended
 * with CR LF. Because the lesson's name and description are inserted after localizing, tokens
 * inside them stay as written. HtmlAusLektion passes the bytes, or the failed read, on to
 * WriteUserPage.
 */
#include "lessons/page.h"

#include <algorithm>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/lesson.h"
#include "lessons/pages_common.h"

Text EscapeHtml(std::u16string_view text) {
  Text out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string Latin1WithCharacterReferences(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // Every code unit up to U+00FF is one byte as it stands.
    if (c <= 0xFF) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D followed by DE00 gives ((0x3D << 10) + 0x200) + 0x10000 = 0x1F600, written as
      // "&#128512;".
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
  }
  return out;
}

Text ParseZeile(const Text& line, const Text& section) {
  int p = Find(line, u"{");
  // With "Text {001} end", p is 5; a brace at index 0 or a negative p leaves the line unchanged.
  if (p <= 0) return line;
  int code = TextToInt(Mid(line, p + 2, 3));
  Text value;
  if (code == 1)
    value = EscapeHtml(IniClass::Lesen(LektionenDatei(), section, u"Name"));
  else if (code == 2)
    value = IniClass::Lesen(LektionenDatei(), section, u"Beschreibung");
  else
    value = u"!PARSER-ERROR!";
  // A line cut short after its "{" ("x{1") has nothing left behind the placeholder.
  std::size_t rest = std::min(line.size(), static_cast<std::size_t>(p) + 5);
  // Continuing the example: rest is 10, so the result is "Text " + name + " end".
  return line.substr(0, static_cast<std::size_t>(p)) + value + line.substr(rest);
}

bool LessonPageBytes(const Text& section, std::string& bytes) {
  std::string vorlage;
  // A failed read leaves bytes untouched and returns false.
  if (!Stream::ReadBytes(DatenPfad + u"LektionHtml.vorl", vorlage)) return false;
  bytes.clear();
  std::size_t pos = 0;
  while (pos < vorlage.size()) {
    // A line ends at LF or at a zero byte; every CR is dropped; each byte is one character.
    std::string raw;
    while (pos < vorlage.size()) {
      char b = vorlage[pos++];
      if (b == '\n' || b == '\0') break;
      if (b != '\r') raw.push_back(b);
    }
    Text line = ParseZeile(Localize(FromLatin1(raw)), section);
    bytes += Latin1WithCharacterReferences(line);
    bytes += "\r\n";
  }
  return true;
}

bool HtmlAusLektion(const Text& section) {
  std::string bytes;
  bool read = LessonPageBytes(section, bytes);
  return WriteUserPage(u"Lektion.html", read, bytes, "the lesson page template LektionHtml.vorl");
}
