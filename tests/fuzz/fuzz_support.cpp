/*
 * Gives each fuzz run a private temporary home folder that is removed at exit, replaces and reads
 * back the lesson file, and lists an ini text's section headers. EnterPrivateHome must run first,
 * because the other helpers use the paths it sets.
 */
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
  // mkdtemp fills in the XXXXXX of the writable buffer in place; without a folder nothing can run,
  // so the run aborts.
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
  // Lines end as the ini reader ends them: CR LF, a lone LF or a lone CR, so "[\r]" is two lines
  // and no header.
  std::vector<Text> names;
  std::size_t start = 0;
  // "<=" also scans the empty line after a final break: u"[a]\r\n" gives "[a]", then "" at start
  // 5, then stops at 6.
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(u"\r\n", start);
    if (end == Text::npos) end = text.size();
    const Text line = text.substr(start, end - start);
    const std::size_t close = line.find(u']');
    // The name runs to the first ']', so "[a]b]" gives "a" and "[]" gives an empty name.
    if (!line.empty() && line[0] == u'[' && close != Text::npos) names.push_back(line.substr(1, close - 1));
    if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
    start = end + 1;
  }
  return names;
}
