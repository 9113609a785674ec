#include "fuzz_support.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/stream.h"
#include "exercises/lesson.h"
#include "platform/daten.h"

namespace {
std::string home_folder;
void RemoveHome() {
  std::error_code ec;
  std::filesystem::remove_all(home_folder, ec);
}
}  // namespace

void EnterPrivateHome() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) std::abort();
  home_folder = tmpl;
  std::atexit(RemoveHome);
  setenv("HOME", home_folder.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  AppTitle = u"Kelvo";
  SetzePfade();
  std::filesystem::create_directories(ToUtf8(AppPfad));
  RegisterDataArchive();
  DatenPfad = kDatenArchivPfad;
}

void WriteLessonFile(const std::string& bytes) {
  if (!Stream::SaveBytes(LektionenDatei(), bytes)) std::abort();
  IniClass::Liste.clear();
}

std::string ReadLessonFile() {
  std::string bytes;
  Stream::ReadBytes(LektionenDatei(), bytes);
  return bytes;
}

std::vector<Text> SectionNames(const Text& text) {
  std::vector<Text> names;
  for (const Text& line : Split(text, u"\n")) {
    if (line.empty() || line[0] != u'[') continue;
    std::size_t close = line.find(u']');
    if (close != Text::npos) names.push_back(line.substr(1, close - 1));
  }
  return names;
}
