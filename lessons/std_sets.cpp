#include "lessons/std_sets.h"

#include <map>
#include <set>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/print.h"
#include "core/problem.h"
#include "core/stream.h"

namespace {

struct Section {
  Text name;                // between the brackets of its header
  std::vector<Text> lines;  // the lines after the header, trailing empty lines dropped
};

std::vector<Section> ParseSections(const Text& text) {
  std::vector<Section> sections;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t lf = text.find(u'\n', pos);
    Text line = text.substr(pos, lf == Text::npos ? Text::npos : lf - pos);
    pos = lf == Text::npos ? text.size() : lf + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    std::size_t close = line.find(u']');
    if (!line.empty() && line[0] == u'[' && close != Text::npos) {
      sections.push_back({line.substr(1, close - 1), {}});
    } else if (!sections.empty()) {
      sections.back().lines.push_back(line);
    }
  }
  for (Section& s : sections)
    while (!s.lines.empty() && s.lines.back().empty()) s.lines.pop_back();
  return sections;
}

// What a lesson says, whatever number it is filed under and however its lines end.
Text LessonText(const Section& s) {
  Text key;
  for (const Text& line : s.lines) {
    if (line.empty()) continue;
    key += line;
    key += u'\n';
  }
  return key;
}

// "Intervall 7" -> "Intervall " and 7; a header without a number after its last blank gives -1.
int SplitNumber(const Text& name, Text& prefix) {
  std::size_t blank = name.rfind(u' ');
  if (blank == Text::npos || blank + 1 >= name.size()) return -1;
  for (std::size_t i = blank + 1; i < name.size(); ++i)
    if (name[i] < u'0' || name[i] > u'9') return -1;
  prefix = name.substr(0, blank + 1);
  return TextToInt(name.substr(blank + 1));
}

bool StartsWithUtf8Mark(const std::string& bytes) {
  return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

// Every lesson set the archive holds, full and first, in every language suffix.
const std::vector<Text>& ArchiveSets() {
  static const std::vector<Text> sets = [] {
    std::vector<Text> found;
    for (const char16_t* base : {u"LektionenVoll.ini", u"Lektionen.ini"})
      for (const char16_t* suffix : {u".de", u".en", u".cz", u""}) {
        std::string bytes;
        if (Stream::ReadBytes(DatenPfad + base + suffix, bytes)) found.push_back(Stream::DecodeText(bytes));
      }
    return found;
  }();
  return sets;
}

}  // namespace

Text FullSetEntry(int sprache) {
  switch (sprache) {
    case 0:
      return u"LektionenVoll.ini.en";
    case 1:
      return u"LektionenVoll.ini.de";
    case 2:
      return u"LektionenVoll.ini.cz";
    default:
      return u"LektionenVoll.ini";
  }
}

std::string MergeStudentLessons(const std::string& fresh_bytes, const std::string& old_bytes,
                                const std::vector<Text>& archive_sets) {
  if (old_bytes == fresh_bytes) return fresh_bytes;
  std::vector<Section> fresh = ParseSections(Stream::DecodeText(fresh_bytes));
  std::vector<Section> old = ParseSections(Stream::DecodeText(old_bytes));

  std::set<Text> fresh_names;
  for (const Section& s : fresh) fresh_names.insert(s.name);
  std::set<Text> archive_texts;
  for (const Text& set : archive_sets)
    for (const Section& s : ParseSections(set)) archive_texts.insert(LessonText(s));

  // Numbers taken per theme: the fresh set's and those of the student's sections that keep theirs.
  std::map<Text, std::set<int>> taken;
  auto take = [&taken](const Text& name) {
    Text prefix;
    int n = SplitNumber(name, prefix);
    if (n >= 0) taken[prefix].insert(n);
  };
  for (const Section& s : fresh) take(s.name);
  for (const Section& s : old)
    if (!fresh_names.count(s.name)) take(s.name);

  std::vector<Section> carried;
  for (const Section& s : old) {
    if (!fresh_names.count(s.name)) {
      carried.push_back(s);
      continue;
    }
    if (archive_texts.count(LessonText(s))) continue;
    // A standard lesson the student changed: it keeps its text under the theme's first free number.
    Text prefix;
    if (SplitNumber(s.name, prefix) < 0) continue;
    int n = 1;
    while (taken[prefix].count(n)) ++n;
    taken[prefix].insert(n);
    if (n > 99)
      ReportProblem("Kelvo: the lesson \"" + ToUtf8(s.name) + "\" is kept as \"" + ToUtf8(prefix) +
                    std::to_string(n) + "\", which the lesson browser does not list (only numbers 0 to 99)");
    carried.push_back({prefix + IntToText(n), s.lines});
  }
  if (carried.empty()) return fresh_bytes;

  Text added;
  for (const Section& s : carried) {
    added += u"[" + s.name + u"]\r\n";
    for (const Text& line : s.lines) added += line + u"\r\n";
    added += u"\r\n";
  }
  std::string result = fresh_bytes;
  bool utf8 = StartsWithUtf8Mark(fresh_bytes) || Stream::IsValidUtf8(fresh_bytes);
  bool fits_latin1 = true;
  for (char16_t c : added) fits_latin1 = fits_latin1 && c <= 0xFF;
  if (!utf8 && !fits_latin1) {
    // An ISO-8859-1 set and a lesson text it cannot hold: the whole file goes over to UTF-8.
    result = "\xEF\xBB\xBF" + ToUtf8(Stream::DecodeText(fresh_bytes));
    utf8 = true;
  }
  if (!result.empty() && result.back() != '\n') result += "\r\n";
  if (utf8) {
    result += ToUtf8(added);
  } else {
    for (char16_t c : added) result.push_back(static_cast<char>(c));
  }
  return result;
}

void KopiereStdDateien() {
  PrintLine(u"KOPIERE STD!");
  PrintLine(u"source LektionenVoll.ini");
  Text target = AppPfad + u"Lektionen.ini";
  std::string fresh;
  if (Stream::ReadBytes(DatenPfad + FullSetEntry(AktSprache), fresh)) {
    std::string old;
    bool had_old = Stream::ReadBytes(target, old);
    // Merging would keep nothing of a file that is no text and write the fresh set over it.
    if (had_old && IniClass::KeepsBinaryFile(Stream::OpenedName(target), Stream::DecodeText(old))) {
      IniClass::UpdateIniFile(target);
      return;
    }
    std::string merged = had_old ? MergeStudentLessons(fresh, old, ArchiveSets()) : fresh;
    std::string error;
    // Start-up copies twice with the same language; the second finds its file already in place.
    if ((!had_old || merged != old) && !Stream::SaveBytes(target, merged, &error)) {
      // The start copies twice and every language switch once more: a folder that takes no file
      // is said once per reason.
      static std::set<std::string> said;
      const std::string line =
          "Kelvo: could not write the lesson file " + ToUtf8(target) + " (" + error + "); it stays as it was";
      if (said.insert(line).second) ReportProblem(line);
    }
  }
  IniClass::UpdateIniFile(target);
}
