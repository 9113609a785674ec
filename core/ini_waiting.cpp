// Changes that wait for another program when Kelvo ends (core/ini.h): kept in a small file of the
// user folder and made at the next start.
//
// The file is UTF-8 with LF line ends, one change after the other:
//   file<TAB>Lektionen.ini               the user-folder file the changes below are made on
//   section<TAB>Intervall 12[<TAB>renumber]
//   key<TAB>Name<TAB>Terz – Sexte        in the order they are written
// A TAB, CR, LF or % inside a field is written as %09, %0D, %0A or %25.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"

namespace {

std::string Escape(const Text& field) {
  std::string out;
  for (char c : ToUtf8(field)) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

Text Unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '%' && i + 2 < field.size()) {
      const std::string hex(field.substr(i + 1, 2));
      char* end = nullptr;
      const long value = std::strtol(hex.c_str(), &end, 16);
      if (hex.size() == 2 && end == hex.c_str() + 2) {
        out += static_cast<char>(value);
        i += 2;
        continue;
      }
    }
    out += field[i];
  }
  return FromUtf8(out);
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// A file of the user folder by its name there; "" for a path elsewhere. Only names directly in the
// user folder are ever taken back, so the waiting file cannot steer a save anywhere else.
Text NameInUserFolder(const Text& path) {
  const Text folder = ApiClass::AppPfad();
  if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return Text();
  Text name = path.substr(folder.size());
  return name.find(u'/') == Text::npos && name != u"." && name != u".." ? name : Text();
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
  std::string out;
  for (const auto& entry : Liste) {
    if (entry->WaitingSince < 0 || entry->Unsaved.empty()) continue;
    const ::Text name = NameInUserFolder(entry->Path);
    if (name.empty()) continue;
    out += "file\t" + Escape(name) + "\n";
    for (const Change& change : entry->Unsaved) {
      out += "section\t" + Escape(change.section) + (change.renumber ? "\trenumber\n" : "\n");
      for (const auto& [key, value] : change.keys) out += "key\t" + Escape(key) + "\t" + Escape(value) + "\n";
    }
  }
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
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    const auto fields = Fields(std::string_view(bytes).substr(start, end - start));
    start = end + 1;
    if (fields[0] == "file" && fields.size() == 2) {
      const ::Text name = Unescape(fields[1]);
      if (name.empty() || name.find(u'/') != Text::npos || name == u"." || name == u"..") {
        files.emplace_back(nullptr, std::vector<Change>());
      } else {
        files.emplace_back(FindOrLoad(ApiClass::AppPfad() + name), std::vector<Change>());
      }
    } else if (fields[0] == "section" && !files.empty() && fields.size() >= 2) {
      files.back().second.push_back({Unescape(fields[1]), {}, fields.size() > 2 && fields[2] == "renumber"});
    } else if (fields[0] == "key" && !files.empty() && !files.back().second.empty() && fields.size() == 3) {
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
