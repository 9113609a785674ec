#include "lessons/std_sets.h"

#include <charconv>
#include <map>
#include <set>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/print.h"
#include "core/problem_texts.h"
#include "core/stream.h"

namespace {

// A section of a lesson file as bytes, so a carried lesson keeps the bytes the student's file had.
struct Section {
  Text name;                       // between the brackets of its header
  std::string header;              // the header line as it stands, text after its "]" included
  std::vector<std::string> lines;  // the lines after the header, trailing empty lines dropped
};

struct LessonFile {
  std::vector<std::string> preamble;  // free text before the first section
  std::vector<Section> sections;
};

// The lines of a lesson file, ended as the ini reader ends them: CR LF, a lone LF or a lone CR.
// A UTF-16 file is taken as its UTF-8 bytes, and a UTF-8 mark is not part of the first line.
std::vector<std::string> SplitLines(const std::string& file_bytes) {
  std::string bytes = file_bytes;
  if (bytes.compare(0, 2, "\xFE\xFF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0)
    bytes = ToUtf8(Stream::DecodeText(bytes));
  else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    bytes.erase(0, 3);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A line cut where a header stands inside it. Earlier versions appended a section to a last line
// that had no line end ("…stays at rest.[Intervall 12]"); the ini reader finds such a header all the
// same and ends the section before at its "[", so the merge cuts the line there too. Only a "[" that
// closes on its line with a name and no "[" in it cuts: the header a reader finds. A header at the
// start of the line keeps its own name whole.
std::vector<std::string> CutAtInlineHeaders(const std::string& line) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  std::size_t from = 1;
  if (!line.empty() && line[0] == '[' && line.find(']') != std::string::npos) from = line.find(']') + 1;
  for (std::size_t open = line.find('[', from); open != std::string::npos; open = line.find('[', from)) {
    const std::size_t close = line.find_first_of("[]", open + 1);
    if (close == std::string::npos) break;
    from = close;
    if (line[close] != ']' || close == open + 1) continue;
    pieces.push_back(line.substr(start, open - start));
    start = open;
    from = close + 1;
  }
  pieces.push_back(line.substr(start));
  // The reader decodes the line whole: where that reading takes a letter a byte, a piece that alone
  // would read otherwise (as UTF-8, say) takes the letters the whole line gave it, as UTF-8. Bytes
  // no reading fits stay as they are.
  if (pieces.size() > 1 && !Stream::IsValidUtf8(line)) {
    const Text whole = Stream::DecodeLine(line);
    if (whole.size() != line.size()) return pieces;
    std::size_t at = 0;
    for (std::string& piece : pieces) {
      const Text text = whole.substr(at, piece.size());
      at += piece.size();
      bool escaped = false;
      for (char16_t c : text) escaped = escaped || Stream::IsEscapedByte(c);
      if (!escaped && Stream::DecodeLine(piece) != text) piece = ToUtf8(text);
    }
  }
  return pieces;
}

LessonFile ParseSections(const std::string& bytes) {
  LessonFile file;
  for (const std::string& whole : SplitLines(bytes))
    for (std::string& line : CutAtInlineHeaders(whole)) {
      const std::size_t close = line.find(']');
      if (!line.empty() && line[0] == '[' && close != std::string::npos) {
        file.sections.push_back({Stream::DecodeLine(line.substr(1, close - 1)), line, {}});
      } else if (!file.sections.empty()) {
        file.sections.back().lines.push_back(std::move(line));
      } else {
        file.preamble.push_back(std::move(line));
      }
    }
  for (Section& s : file.sections)
    while (!s.lines.empty() && s.lines.back().empty()) s.lines.pop_back();
  while (!file.preamble.empty() && file.preamble.back().empty()) file.preamble.pop_back();
  return file;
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

// What a lesson says and in which theme, whatever number it is filed under and however its lines
// end, as a fingerprint: FNV-1a over the UTF-8 of the theme (the header without its number, or the
// whole header where it has none) and of each non-empty line, each with a LF after it. The same text
// under another theme is another lesson: interval buttons asked as chords.
// A line is read here as the first fingerprints were taken, UTF-8 where valid and ISO-8859-1
// otherwise, whatever the line decoder learns later: the table of lessons earlier versions shipped
// holds those fingerprints, and a shipped lesson must keep matching it.
Text FingerprintReading(std::string_view bytes) {
  return Stream::IsValidUtf8(bytes) ? FromUtf8(bytes) : FromLatin1(bytes);
}

std::uint64_t LessonFingerprint(const Section& s) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  auto add = [&hash](const std::string& bytes) {
    for (unsigned char b : bytes) hash = (hash ^ b) * 0x100000001B3u;
  };
  const Text name = FingerprintReading(std::string_view(s.header).substr(1, s.header.find(']') - 1));
  Text theme;
  if (SplitNumber(name, theme) < 0) theme = name;
  add(ToUtf8(theme));
  add("\n");
  for (const std::string& line : s.lines) {
    if (line.empty()) continue;
    add(ToUtf8(FingerprintReading(line)));
    add("\n");
  }
  return hash;
}

// A lesson the wizard made: it writes a "Schwer=" key into every lesson, and only ever under a free
// number, while no lesson any set has shipped has that key. Such a lesson under a number the set uses
// is the student's own, never a changed standard lesson, even where a student has edited it since.
bool MadeByWizard(const Section& s) {
  for (const std::string& line : s.lines)
    if (line.compare(0, 7, "Schwer=") == 0) return true;
  return false;
}

}  // namespace

std::set<std::uint64_t> LessonFingerprints(const std::string& set_bytes) {
  std::set<std::uint64_t> found;
  for (const Section& s : ParseSections(set_bytes).sections) found.insert(LessonFingerprint(s));
  return found;
}

std::set<std::uint64_t> FingerprintTable(const std::string& table_bytes) {
  std::set<std::uint64_t> found;
  for (const std::string& line : SplitLines(table_bytes)) {
    const char* end = line.data() + line.size();
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(line.data(), end, value, 16);
    if (!line.empty() && stop == end && error == std::errc()) found.insert(value);
  }
  return found;
}

const std::set<std::uint64_t>& StandardLessonFingerprints() {
  static const std::set<std::uint64_t> fingerprints = [] {
    std::set<std::uint64_t> found;
    for (const char16_t* base : {u"LektionenVoll.ini", u"Lektionen.ini"})
      for (const char16_t* suffix : {u".de", u".en", u".cz", u""}) {
        std::string bytes;
        if (Stream::ReadBytes(DatenPfad + base + suffix, bytes)) found.merge(LessonFingerprints(bytes));
      }
    // The lessons earlier versions shipped, which the sets above no longer hold word for word.
    std::string table;
    if (Stream::ReadBytes(DatenPfad + u"GelieferteLektionen.txt", table))
      found.merge(FingerprintTable(table));
    return found;
  }();
  return fingerprints;
}

namespace {

// One line for whatever a copy did to the student's lessons, however many: the copies of standard
// lessons it removed, and the count and first few of the lessons it moved. A line that counts the
// moves calls them changed standard lessons only where every one is; with a lesson of the student's
// own among them it says only that their numbers are the set's.
void SayMergeReport(const MergeReport& report) {
  namespace pt = problem_text;
  const std::vector<MovedLesson>& moved = report.moved;
  constexpr std::size_t kNamed = 3;
  constexpr int kBrowserLast = 99;  // the browser lists numbers 0 to 99
  std::size_t unlisted = 0;
  bool own = false;
  for (const MovedLesson& m : moved) {
    Text prefix;
    if (SplitNumber(m.to, prefix) > kBrowserLast) ++unlisted;
    own = own || m.own;
  }
  if (moved.size() == 1 && !report.copies_removed) {
    const ProblemWording& wording = own ? (unlisted ? pt::kOwnLessonMovedUnlisted : pt::kOwnLessonMoved)
                                        : (unlisted ? pt::kLessonMovedUnlisted : pt::kLessonMoved);
    ReportProblem(wording, {ToUtf8(moved[0].from), ToUtf8(moved[0].to)});
    return;
  }
  // The moves are named with an arrow, which reads the same in every interface language.
  std::string first;
  for (std::size_t i = 0; i < moved.size() && i < kNamed; ++i)
    first += (i ? ", \"" : "\"") + ToUtf8(moved[i].from) + "\" \u2192 \"" + ToUtf8(moved[i].to) + "\"";
  if (moved.size() > kNamed) first += ", \u2026";
  const std::string count = std::to_string(moved.size());
  if (report.copies_removed) {
    const std::string removed = std::to_string(report.copies_removed);
    if (moved.empty())
      ReportProblem(pt::kLessonCopiesRemoved, {removed});
    else if (unlisted)
      ReportProblem(own ? pt::kLessonCopiesRemovedLessonsRenumberedUnlisted
                        : pt::kLessonCopiesRemovedLessonsMovedUnlisted,
                    {removed, count, first, std::to_string(unlisted)});
    else
      ReportProblem(own ? pt::kLessonCopiesRemovedLessonsRenumbered : pt::kLessonCopiesRemovedLessonsMoved,
                    {removed, count, first});
  } else if (unlisted) {
    ReportProblem(own ? pt::kLessonsRenumberedUnlisted : pt::kLessonsMovedUnlisted,
                  {count, first, std::to_string(unlisted)});
  } else {
    ReportProblem(own ? pt::kLessonsRenumbered : pt::kLessonsMoved, {count, first});
  }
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
                                const std::set<std::uint64_t>& standard, MergeReport* report) {
  if (old_bytes == fresh_bytes) return fresh_bytes;
  const LessonFile fresh = ParseSections(fresh_bytes);
  const LessonFile old = ParseSections(old_bytes);

  std::set<Text> fresh_names;
  for (const Section& s : fresh.sections) fresh_names.insert(s.name);

  // A shipped lesson word for word, under a number of its theme the fresh set does not use, is no
  // lesson of the student's: earlier versions kept the standard lessons of still older sets as
  // changed ones under new numbers. Its text is a shipped one, so nothing the student wrote goes.
  std::vector<bool> copy(old.sections.size());
  for (std::size_t i = 0; i < old.sections.size(); ++i) {
    const Section& s = old.sections[i];
    Text prefix;
    copy[i] = !fresh_names.count(s.name) && SplitNumber(s.name, prefix) >= 0 &&
              standard.count(LessonFingerprint(s));
  }

  // Numbers taken per theme: the fresh set's and those of the student's sections that keep theirs.
  std::map<Text, std::set<int>> taken;
  auto take = [&taken](const Text& name) {
    Text prefix;
    int n = SplitNumber(name, prefix);
    if (n >= 0) taken[prefix].insert(n);
  };
  for (const Section& s : fresh.sections) take(s.name);
  for (std::size_t i = 0; i < old.sections.size(); ++i)
    if (!fresh_names.count(old.sections[i].name) && !copy[i]) take(old.sections[i].name);

  std::map<Text, int> first_free;
  std::vector<Section> carried;
  for (std::size_t i = 0; i < old.sections.size(); ++i) {
    const Section& s = old.sections[i];
    if (copy[i]) {
      if (report) ++report->copies_removed;
      continue;
    }
    if (!fresh_names.count(s.name)) {
      carried.push_back(s);
      continue;
    }
    if (standard.count(LessonFingerprint(s))) continue;
    // A standard lesson the student changed, or a lesson of the student's own saved while another
    // language's set left its number free: it keeps its text under the theme's first free number.
    Text prefix;
    if (SplitNumber(s.name, prefix) < 0) continue;
    // Numbers are only ever taken, so the search goes on from the last one found.
    int& n = first_free.try_emplace(prefix, 1).first->second;
    while (taken[prefix].count(n)) ++n;
    taken[prefix].insert(n);
    Section renamed = s;
    renamed.name = prefix + IntToText(n);
    // Whatever followed the header's "]" stays with it.
    renamed.header = "[" + ToUtf8(renamed.name) + s.header.substr(s.header.find(']'));
    if (report) report->moved.push_back({s.name, renamed.name, MadeByWizard(s)});
    carried.push_back(std::move(renamed));
  }
  if (carried.empty() && old.preamble.empty()) return fresh_bytes;

  // The student's lines in the order they go in: the free text before the sections, then the
  // carried sections, each closed by an empty line.
  std::vector<const std::string*> own;
  for (const std::string& line : old.preamble) own.push_back(&line);
  static const std::string kEmpty;
  for (const Section& s : carried) {
    own.push_back(&s.header);
    for (const std::string& line : s.lines) own.push_back(&line);
    own.push_back(&kEmpty);
  }
  const std::size_t preamble_lines = old.preamble.size();

  bool mark = fresh_bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  bool utf8 = mark || Stream::IsValidUtf8(fresh_bytes);
  std::string set = mark ? fresh_bytes.substr(3) : fresh_bytes;
  // The student's lines read as the ini reader reads their file.
  const bool old_utf8 = Stream::HoldsUtf8Lines(old_bytes) || old_bytes.compare(0, 2, "\xFE\xFF") == 0 ||
                        old_bytes.compare(0, 2, "\xFF\xFE") == 0;
  auto reading = [old_utf8](const std::string& line) { return Stream::DecodeLine(line, old_utf8); };
  // An ISO-8859-1 set keeps a line whose bytes read back as the same text there; a byte no reading
  // fits stays as it is in either encoding and never makes the set UTF-8 by itself.
  bool fits_latin1 = true;
  for (const std::string* line : own) {
    const Text text = reading(*line);
    std::string bytes;
    fits_latin1 = fits_latin1 && Stream::EncodeLatin1(text, bytes) && Stream::DecodeLine(bytes) == text;
  }
  if (!utf8 && !fits_latin1) {
    // An ISO-8859-1 set and a lesson text it cannot hold: the whole file goes over to UTF-8.
    set = Stream::EncodeUtf8(Stream::DecodeText(fresh_bytes));
    utf8 = mark = true;
  }
  // A line keeps its text in the set's encoding: a UTF-8 line in a UTF-8 set its bytes as well, a
  // Windows-1252 dash goes over as the UTF-8 dash, and a line no reading fits keeps its bytes.
  auto encode = [utf8, &reading](const std::string& line) {
    const Text text = reading(line);
    std::string bytes;
    if (utf8 || !Stream::EncodeLatin1(text, bytes)) bytes = Stream::EncodeUtf8(text);
    return bytes;
  };
  std::string preamble, appended;
  for (std::size_t i = 0; i < own.size(); ++i)
    (i < preamble_lines ? preamble : appended) += encode(*own[i]) + "\r\n";
  std::string result = (mark ? "\xEF\xBB\xBF" : "") + preamble + set;
  if (!appended.empty() && !result.empty() && result.back() != '\n') result += "\r\n";
  return result + appended;
}

void KopiereStdDateien() {
  PrintLine(u"KOPIERE STD!");
  PrintLine(u"source LektionenVoll.ini");
  Text target = AppPfad + u"Lektionen.ini";
  std::string fresh;
  if (Stream::ReadBytes(DatenPfad + FullSetEntry(AktSprache), fresh)) {
    std::string old, why;
    const Stream::Loaded loaded = Stream::TryReadBytes(target, old, &why);
    // A file that exists but cannot be read holds the student's lessons all the same.
    if (loaded == Stream::Loaded::Unreadable) {
      Stream::ReportUnreadable(Stream::OpenedName(target), why);
      IniClass::UpdateIniFile(target);
      return;
    }
    const bool had_old = loaded == Stream::Loaded::Yes;
    // Merging would keep nothing of a file that is no text and write the fresh set over it.
    if (had_old && IniClass::KeepsBinaryFile(Stream::OpenedName(target), Stream::DecodeText(old))) {
      IniClass::UpdateIniFile(target);
      return;
    }
    MergeReport report;
    std::string merged =
        had_old ? MergeStudentLessons(fresh, old, StandardLessonFingerprints(), &report) : fresh;
    std::string error;
    // Start-up copies twice with the same language; the second finds its file already in place.
    const bool write = !had_old || merged != old;
    if (write && Stream::SaveBytes(target, merged, &error)) {
      // Said once the file holds the change: the next copy finds the moved lessons under their new
      // numbers and the removed copies gone.
      if (!report.moved.empty() || report.copies_removed) SayMergeReport(report);
    } else if (write) {
      // The start copies twice and every language switch once more: a folder that takes no file
      // is said once per reason.
      static std::set<std::string> said;
      if (said.insert(error).second)
        ReportProblem(problem_text::kLessonFileNotWritten, {ToUtf8(target), error});
    }
  }
  IniClass::UpdateIniFile(target);
}
