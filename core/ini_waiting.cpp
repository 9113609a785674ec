// Changes that wait for another program when Kelvo ends (core/ini.h): kept in a small file of the
// user folder and made at the next start.
//
// The file is UTF-8 with LF line ends, one change after the other:
//   file<TAB>Lektionen.ini               the user-folder file the changes below are made on
//   section<TAB>Intervall 12[<TAB>renumber]
//   key<TAB>Name<TAB>Terz – Sexte        in the order they are written
// A TAB, CR, LF or % inside a field is written as %09, %0D, %0A or %25.
#include <cstdio>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"

namespace {

// The four characters that would cut a field or a line, as %XX; everything else as it is.
Text Escape(const Text& field) {
  Text out;
  for (char16_t c : field) {
    if (c == u'%' || c == u'\t' || c == u'\r' || c == u'\n')
      out += c == u'%' ? u"%25" : c == u'\t' ? u"%09" : c == u'\r' ? u"%0D" : u"%0A";
    else
      out.push_back(c);
  }
  return out;
}

Text Unescape(const Text& field) {
  Text out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const Text code = field.substr(i, 3);
    const char16_t c = code == u"%25"   ? u'%'
                       : code == u"%09" ? u'\t'
                       : code == u"%0D" ? u'\r'
                       : code == u"%0A" ? u'\n'
                                        : 0;
    if (c) {
      out.push_back(c);
      i += 2;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

// Only a name directly in the user folder is kept or taken back, so the waiting file cannot steer a
// save anywhere else.
bool IsNameInFolder(const Text& name) {
  return !name.empty() && name.find(u'/') == Text::npos && name != u"." && name != u"..";
}

// A file of the user folder by its name there; "" for a path elsewhere.
Text NameInUserFolder(const Text& path) {
  const Text folder = ApiClass::AppPfad();
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return Text();
  Text name = path.substr(folder.size());
  return IsNameInFolder(name) ? name : Text();
}

std::string JoinedPaths(const std::vector<IniClass*>& entries) {
  std::string joined;
  for (const IniClass* entry : entries) joined += (joined.empty() ? "" : ", ") + ToUtf8(entry->Path);
  return joined;
}

}  // namespace

::Text IniClass::WaitingFile() {
  return ApiClass::AppPfad() + AppTitle + u".Waiting";
}

void IniClass::UpdateWaitingFile() {
  ::Text kept;
  for (const auto& entry : Liste) {
    if (entry->WaitingSince < 0 || entry->Unsaved.empty()) continue;
    const ::Text name = NameInUserFolder(entry->Path);
    if (name.empty()) continue;
    kept += u"file\t" + Escape(name) + u"\n";
    for (const Change& change : entry->Unsaved) {
      kept += u"section\t" + Escape(change.section) + (change.renumber ? u"\trenumber\n" : u"\n");
      for (const auto& [key, value] : change.keys)
        kept += u"key\t" + Escape(key) + u"\t" + Escape(value) + u"\n";
    }
  }
  const std::string out = ToUtf8(kept);
  const std::string path = ToUtf8(WaitingFile());
  std::string error;
  if (out.empty()) {
    KeptWaiting = false;
    std::remove(path.c_str());
  } else if (!Stream::SaveBytes(WaitingFile(), out, &error)) {
    ReportProblem(problem_text::kChangeNotKept, {path, error});
  } else {
    KeptWaiting = true;
  }
}

void IniClass::KeepWaitingChanges() {
  std::vector<IniClass*> waiting;
  for (const auto& entry : Liste) {
    // A program done with its file by now needs no next start.
    if (entry->WaitingSince >= 0 && entry->CatchUp() && entry->WaitingSince < 0)
      entry->Save(problem_text::kChangeKeptUntilEnd);
    if (entry->WaitingSince >= 0 && !entry->Unsaved.empty() && !NameInUserFolder(entry->Path).empty())
      waiting.push_back(entry.get());
  }
  if (waiting.empty() && !KeptWaiting) return;
  UpdateWaitingFile();
  if (KeptWaiting) ReportProblem(problem_text::kChangesKeptForNextStart, {JoinedPaths(waiting)});
}

void IniClass::TakeWaitingChanges() {
  std::string bytes;
  if (Stream::TryReadBytes(WaitingFile(), bytes) != Stream::Loaded::Yes) return;
  KeptWaiting = true;
  // Grouped by file, in the order they were kept.
  std::vector<std::pair<IniClass*, std::vector<Change>>> files;
  for (const ::Text& line : Split(FromUtf8(bytes), u"\n")) {
    const std::vector<::Text> fields = Split(line, u"\t");
    if (fields[0] == u"file" && fields.size() == 2) {
      const ::Text name = Unescape(fields[1]);
      files.emplace_back(IsNameInFolder(name) ? FindOrLoad(ApiClass::AppPfad() + name) : nullptr,
                         std::vector<Change>());
    } else if (fields[0] == u"section" && !files.empty() && fields.size() >= 2) {
      files.back().second.push_back({Unescape(fields[1]), {}, fields.size() > 2 && fields[2] == u"renumber"});
    } else if (fields[0] == u"key" && !files.empty() && !files.back().second.empty() && fields.size() == 3) {
      files.back().second.back().keys.emplace_back(Unescape(fields[1]), Unescape(fields[2]));
    }
  }
  std::vector<IniClass*> saved, waiting;
  for (auto& [entry, changes] : files) {
    if (!entry || changes.empty()) continue;
    if (!entry->CatchUp()) continue;
    Stream::Saved result = Stream::Saved::Failed;
    for (Change& change : changes) result = entry->Make(std::move(change), problem_text::kChangeKeptUntilEnd);
    if (result == Stream::Saved::Yes)
      saved.push_back(entry);
    else if (result == Stream::Saved::Busy)
      waiting.push_back(entry);
  }
  if (!saved.empty()) ReportProblem(problem_text::kWaitingChangesMade, {JoinedPaths(saved)});
  if (!waiting.empty()) ReportProblem(problem_text::kWaitingChangesWaitAgain, {JoinedPaths(waiting)});
  UpdateWaitingFile();
}
