#include "core/ini.h"

#include <chrono>
#include <iostream>
#include <map>
#include <set>
#include <string_view>

#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"

namespace {

// Hand-edited files may end lines with a lone LF or a lone CR; the searches below expect CR LF, so
// such line ends are made CR LF on loading, and `ends` receives each line's own end ("" for a last
// line without one), for the save to put back. CR LF files come through unchanged, `ends` empty.
Text NormaliseLineEnds(Text t, std::vector<Text>& ends) {
  ends.clear();
  bool clean = true;
  for (std::size_t i = 0; i < t.size() && clean; ++i) {
    if (t[i] == u'\r' && (i + 1 >= t.size() || t[i + 1] != u'\n')) clean = false;
    if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r')) clean = false;
  }
  if (clean) return t;
  Text out;
  out.reserve(t.size() + t.size() / 16);
  for (std::size_t i = 0; i < t.size(); ++i) {
    char16_t c = t[i];
    if (c == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
      out += u"\r\n";
      ends.push_back(u"\r\n");
      ++i;
    } else if (c == u'\r' || c == u'\n') {
      out += u"\r\n";
      ends.push_back(Text(1, c));
    } else {
      out.push_back(c);
    }
  }
  if (!out.empty() && out.back() != u'\n') ends.push_back(u"");
  return out;
}

// A CR LF text's lines without their ends; a last line without an end counts, an empty rest not.
std::vector<std::u16string_view> Lines(const Text& t) {
  std::vector<std::u16string_view> lines;
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t end = t.find(u"\r\n", pos);
    if (end == Text::npos) end = t.size();
    lines.push_back(std::u16string_view(t).substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The text to write for `now`, a change of `saved` whose lines ended with `ends`: lines the change
// left keep their own ends, a changed line keeps the end of the line it replaced, new lines take the
// file's commonest end. `ends` becomes the ends of `now`.
Text RestoreLineEnds(const Text& saved, const Text& now, std::vector<Text>& ends) {
  const auto before = Lines(saved);
  const auto after = Lines(now);
  std::map<Text, int> count;
  for (const Text& end : ends) ++count[end];
  Text common = u"\r\n";
  int most = 0;
  for (const auto& [end, n] : count)
    if (!end.empty() && n > most) common = end, most = n;
  std::size_t head = 0;
  while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < before.size() - head && tail < after.size() - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  const bool same_count = before.size() == after.size();
  const bool ends_with_break = now.size() >= 2 && now.compare(now.size() - 2, 2, u"\r\n") == 0;
  std::vector<Text> new_ends;
  Text out;
  for (std::size_t i = 0; i < after.size(); ++i) {
    Text end;
    if (i < head)
      end = ends[i];
    else if (i >= after.size() - tail)
      end = ends[before.size() - (after.size() - i)];
    else
      end = same_count ? ends[i] : common;
    // Only the text's last line may go without an end: a line that had none and now has a line
    // after it gets one, and the last line has one exactly where the text ends with one.
    const bool last = i + 1 == after.size();
    if (last && !ends_with_break) end.clear();
    if (end.empty() && (!last || ends_with_break)) end = common;
    out += after[i];
    out += end;
    new_ends.push_back(end);
  }
  ends = std::move(new_ends);
  return out;
}

// A value is one line of one section: a line break or a "[" written into it would cut the file
// apart and lose the keys after it (a lesson name typed by the student can hold either).
Text SafeValue(const ::Text& value) {
  Text v = value;
  for (char16_t& c : v) {
    if (c == u'\r' || c == u'\n')
      c = u' ';
    else if (c == u'[')
      c = u'(';
  }
  return v;
}

}  // namespace

::Text IniClass::AppIniName() {
  return AppTitle + u".Ini";
}

::Text IniClass::SettingsPath() {
  return ApiClass::AppPfad() + AppTitle + u".Ini";
}

bool IniClass::KeepsBinaryFile(const ::Text& path, const ::Text& text) {
  if (!Stream::LooksBinary(text)) return false;
  static std::set<::Text> said;
  if (said.insert(path).second) ReportProblem(problem_text::kBinaryFile, {ToUtf8(path)});
  return true;
}

void IniClass::Take(::Text text, const std::string& bytes) {
  Text = NormaliseLineEnds(std::move(text), LineEnds);
  SavedText = LineEnds.empty() ? ::Text() : Text;
  DiskSize = bytes.size();
  DiskHash = std::hash<std::string_view>{}(bytes);
}

std::unique_ptr<IniClass> IniClass::Load(const ::Text& file) {
  auto entry = std::make_unique<IniClass>();
  entry->Name = file;
  entry->Path = Stream::OpenedName(file);
  ::Text text;
  std::string error, bytes;
  switch (Stream::TryLoadText(entry->Path, text, &error, &bytes, &entry->Stamp)) {
    case Stream::Loaded::Yes:
      if (KeepsBinaryFile(entry->Path, text))
        entry->Unreadable = true;
      else
        entry->Take(std::move(text), bytes);
      break;
    case Stream::Loaded::Missing:
      entry->Absent = true;
      break;
    case Stream::Loaded::Unreadable:
      // Said once a run, however often the file is loaded again; the refused saves that follow add
      // nothing to it.
      entry->Unreadable = true;
      Stream::ReportUnreadable(entry->Path, error);
      break;
  }
  return entry;
}

IniClass* IniClass::FindOrLoad(const ::Text& file) {
  // Cached reads stay off the disk: the name as given finds its entry without a lookup.
  for (auto& entry : Liste)
    if (entry->Name == file) return entry.get();
  ::Text path = Stream::OpenedName(file);
  for (auto& entry : Liste)
    if (entry->Path == path) return entry.get();
  Liste.push_back(Load(file));
  return Liste.back().get();
}

void IniClass::Wait() {
  if (WaitingSince < 0) WaitingSince = NowMs();
}

Stream::Saved IniClass::Make(Change change, const ProblemWording& failed) {
  // Kept until a save reaches the file: one that waits, fails or finds the file changed makes it
  // again on the text it takes next.
  Unsaved.push_back(std::move(change));
  Apply(Unsaved.back());
  return Save(failed);
}

void IniClass::Apply(Change& change) {
  if (change.renumber && Find(Text, u"[" + change.section + u"]") >= 0) {
    if (!FreeSection) {
      ReportProblem("Kelvo: no rule for a free lesson number is installed; " + ToUtf8(change.section) +
                    " is not filed twice");
      change.section.clear();
    } else {
      change.section = FreeSection(change.section);
    }
  }
  if (change.section.empty()) return;
  for (const auto& [key, value] : change.keys) SchreibeSektion(change.section, key, value);
}

bool IniClass::CatchUp() {
  if (Unreadable) return false;
  // Half of what it will be: it is taken once the other program is done.
  if (Stream::BeingWritten(Path)) {
    Wait();
    return true;
  }
  WaitingSince = -1;
  ::Text text;
  std::string error, bytes;
  Stream::FileStamp stamp;
  switch (Stream::TryLoadText(Path, text, &error, &bytes, &stamp)) {
    case Stream::Loaded::Missing:
      // Gone since it was read: the cache still holds all of it, and the save puts it back.
      Stamp = {};
      return true;
    case Stream::Loaded::Unreadable:
      Unreadable = true;
      Stream::ReportUnreadable(Path, error);
      return false;
    case Stream::Loaded::Yes:
      break;
  }
  Stamp = stamp;
  if (!Absent && bytes.size() == DiskSize && std::hash<std::string_view>{}(bytes) == DiskHash) return true;
  if (KeepsBinaryFile(Path, text)) {
    Unreadable = true;
    return false;
  }
  Take(std::move(text), bytes);
  Absent = false;
  for (Change& change : Unsaved) Apply(change);
  return true;
}

bool IniClass::Refresh(const ::Text& file) {
  return FindOrLoad(file)->CatchUp();
}

std::int64_t IniClass::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Stream::Saved IniClass::Save(const ProblemWording& failed) {
  // The file holds what could not be read; the cached text alone would replace it.
  if (Unreadable) return Stream::Saved::Failed;
  // Changes join a save that waits: the file is taken and saved once the other program is done.
  if (WaitingSince >= 0) return Stream::Saved::Busy;
  std::string error;
  bool created = Absent;
  // One line per file and reason: the settings dialog saves at every change, and a folder that
  // cannot be written would otherwise repeat the same line at each of them.
  static std::map<::Text, std::string> last_failure;
  std::vector<::Text> ends;
  std::string bytes;
  // The file changed between the look before the change and the rename: it is taken again with the
  // changes made on it. A file that keeps changing is being written: the save waits.
  Stream::Saved saved = Stream::Saved::Changed;
  for (int tries = 0; tries < 4 && saved == Stream::Saved::Changed; ++tries) {
    if (tries > 0 && (!CatchUp() || WaitingSince >= 0)) break;
    ends = LineEnds;
    bytes = Stream::EncodeText(ends.empty() ? Text : RestoreLineEnds(SavedText, Text, ends));
    saved = Stream::SaveOver(Path, bytes, &Stamp, &error);
  }
  if (Unreadable) return Stream::Saved::Failed;
  if (saved == Stream::Saved::Changed || saved == Stream::Saved::Busy || WaitingSince >= 0) {
    Wait();
    return Stream::Saved::Busy;
  }
  if (saved != Stream::Saved::Yes) {
    const std::string line = FillInValues(failed.english, {ToUtf8(Path), error});
    std::string& last = last_failure[Path];
    if (last != line) ReportProblem(failed, {ToUtf8(Path), error});
    last = line;
    return saved;
  }
  last_failure.erase(Path);
  Absent = false;
  Unsaved.clear();
  SaidWaiting = false;
  if (KeptWaiting) UpdateWaitingFile();
  DiskSize = bytes.size();
  DiskHash = std::hash<std::string_view>{}(bytes);
  if (!LineEnds.empty()) {
    LineEnds = std::move(ends);
    SavedText = Text;
  }
  if (!created) return saved;
  // Entries that found no file under another spelling may now resolve to this one; those holding
  // nothing are dropped, so their next use loads this file instead of writing over it.
  for (auto it = Liste.begin(); it != Liste.end();) {
    IniClass* other = it->get();
    if (other != this && other->Absent && other->Text.empty() && Stream::OpenedName(other->Name) == Path)
      it = Liste.erase(it);
    else
      ++it;
  }
  return saved;
}

void IniClass::SaveWaiting() {
  for (std::size_t i = 0; i < Liste.size(); ++i) {
    IniClass& entry = *Liste[i];
    if (entry.WaitingSince < 0) continue;
    // Takes the file once the other program is done with it; until then the entry waits on.
    if (!entry.CatchUp()) continue;
    if (entry.WaitingSince < 0) {
      // A failure now is one of the file's own (read-only since, say): said by the save, and the
      // changes stay as after any failed save.
      entry.Save(problem_text::kChangeKeptUntilEnd);
    } else if (!entry.SaidWaiting && NowMs() - entry.WaitingSince > kSayWaitingMs) {
      entry.SaidWaiting = true;
      ReportProblem(problem_text::kFileBeingWritten, {ToUtf8(entry.Path)});
    }
  }
}

IniClass* IniClass::Lade(const ::Text& file) {
  Liste.push_back(Load(file));
  return Liste.back().get();
}

::Text IniClass::LiesSektion(const ::Text& section, const ::Text& key) const {
  const ::Text& t = Text;
  int p = Find(t, u"[" + section + u"]");
  if (p < 0) return {};
  int s = Find(t, u"]", p + 1);
  if (s < 0) return {};
  int e = Find(t, u"[", s);
  if (e < 0) e = static_cast<int>(t.size());
  std::u16string_view sec =
      std::u16string_view(t).substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s));
  int q = Find(sec, u"\n" + key + u"=");
  if (q < 0) return {};
  int lf = Find(sec, u"\n", q + 1);
  std::u16string_view line = lf < 0
                                 ? sec.substr(static_cast<std::size_t>(q))
                                 : sec.substr(static_cast<std::size_t>(q), static_cast<std::size_t>(lf - q));
  std::size_t eq = line.find(u'=');
  std::u16string_view value = line.substr(eq + 1);
  if (lf >= 0 && !value.empty() && value.back() == u'\r') value.remove_suffix(1);
  return ::Text(value);
}

void IniClass::SchreibeSektion(const ::Text& section, const ::Text& key, const ::Text& raw_value) {
  ::Text& t = Text;
  const ::Text value = SafeValue(raw_value);
  const ::Text header = u"[" + section + u"]";
  int a = Find(t, header);
  if (a < 0) {
    // A last line without its end (an editor that writes none) is ended first: a header glued to
    // it would make the new section part of the one before for any reader that looks for headers
    // at a line's start.
    if (!t.empty() && t.back() != u'\n') t += u"\r\n";
    t += header + u"\r\n" + key + u"=" + value + u"\r\n";
    return;
  }
  int b = Find(t, u"[", a + 1);
  if (b < 0) b = static_cast<int>(t.size());
  int c = Find(t, u"\n" + key + u"=", a);
  if (c >= 0 && c < b) {
    int d = Find(t, u"=", c);
    // The old value ends at its line's CR LF, and never beyond the section: a line that runs
    // straight into the next "[" keeps that section's header.
    int f = Find(t, u"\r\n", d);
    if (f < 0 || f > b) f = b;
    t = t.substr(0, static_cast<std::size_t>(d) + 1) + value + t.substr(static_cast<std::size_t>(f));
    return;
  }
  ::Text line = key + u"=" + value + u"\r\n";
  if (b == 0 || t[static_cast<std::size_t>(b) - 1] != u'\n') line = u"\r\n" + line;
  t.insert(static_cast<std::size_t>(b), line);
}

::Text IniClass::_Lesen(const ::Text& file, const ::Text& section, const ::Text& key) {
  return FindOrLoad(file.empty() ? AppIniName() : file)->LiesSektion(section, key);
}

::Text IniClass::Lesen(const ::Text& file, const ::Text& section, const ::Text& key) {
  return _Lesen(file.empty() ? SettingsPath() : file, section, key);
}

int IniClass::Value(const ::Text& file, const ::Text& section, const ::Text& key) {
  return TextToInt(Lesen(file, section, key));
}

void IniClass::_Schreiben(const ::Text& file, const ::Text& section, const ::Text& key, const ::Text& value) {
  if (file.empty()) return;
  IniClass* entry = FindOrLoad(file);
  entry->CatchUp();
  entry->Make({section, {{key, value}}}, problem_text::kChangeKeptUntilEnd);
}

void IniClass::Schreiben(const ::Text& file, const ::Text& section, const ::Text& key, const ::Text& value) {
  _Schreiben(file.empty() ? SettingsPath() : file, section, key, value);
}

bool IniClass::SchreibeSektionGanz(const ::Text& file, const ::Text& section,
                                   const std::vector<std::pair<::Text, ::Text>>& keys, bool renumber) {
  IniClass* entry = FindOrLoad(file);
  if (!entry->CatchUp()) return false;
  const ::Text before = entry->Text;
  const std::size_t before_size = entry->DiskSize, before_hash = entry->DiskHash;
  if (entry->Make({section, keys, renumber}, problem_text::kChangeNotKept) != Stream::Saved::Failed)
    return true;
  entry->Unsaved.pop_back();
  entry->Text = before;
  if (entry->DiskSize != before_size || entry->DiskHash != before_hash) {
    // The save took the file anew before it failed: taken again, without the section.
    entry->DiskSize = static_cast<std::size_t>(-1);
    entry->CatchUp();
  }
  return false;
}

void IniClass::_UpdateIniFile(const ::Text& file) {
  // Every entry of the file goes, whatever spelling reached it; one that found no file before may
  // reach it now.
  const ::Text path = Stream::OpenedName(file);
  auto same_file = [&](const IniClass& e) {
    return e.Name == file || e.Path == path || (e.Absent && Stream::OpenedName(e.Name) == path);
  };
  for (auto it = Liste.begin(); it != Liste.end();) {
    std::cout << "INI=" << ToUtf8((*it)->Name) << "\n";
    if (!same_file(**it)) {
      ++it;
    } else if (!(*it)->Unsaved.empty()) {
      // Changes not on disk yet (a save that waits or failed) would go with the entry: it stays,
      // and takes the file as it now is with them made on it.
      IniClass& kept = **it;
      kept.DiskSize = static_cast<std::size_t>(-1);
      kept.CatchUp();
      ++it;
    } else {
      std::cout << "removed=" << ToUtf8((*it)->Name) << "\n";
      it = Liste.erase(it);
    }
  }
  std::cout.flush();
}

void IniClass::UpdateIniFile(const ::Text& file) {
  _UpdateIniFile(file.empty() ? SettingsPath() : file);
}

::Text xxxIni::Lesen(const ::Text& section, const ::Text& key) {
  return IniClass::_Lesen(IniClass::SettingsPath(), section, key);
}

void xxxIni::Schreiben(const ::Text& section, const ::Text& key, const ::Text& value) {
  IniClass::_Schreiben(IniClass::SettingsPath(), section, key, value);
}

int xxxIni::Value(const ::Text& section, const ::Text& key) {
  return TextToInt(Lesen(section, key));
}
