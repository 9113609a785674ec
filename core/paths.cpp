/*
 * Works out the program's folders on a Linux desktop. The home folder comes from HOME, or else
 * from the password database. The user folder is the data folder, then Veltrasson, then the title
 * without its folder part or extension. ErmittleProgrammDatei reads the executable's path and the
 * working folder. SetzePfade stores the derived folders in globals.
 */
#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "core/stream.h"

namespace {

// Never a shared folder: another user's planted files would be loaded, and /tmp is emptied at boot.
Text HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return FromUtf8(home);
  if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir) return FromUtf8(user->pw_dir);
  return Text();
}

// The application-support folder of a Linux desktop: $XDG_DATA_HOME, or ~/.local/share.
Text ApplicationSupportFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative or empty one falls back to ~/.local/share.
  if (data && *data == '/') return FromUtf8(data);
  return HomeFolder() + u"/.local/share";
}

// The title without folder part and extension.
Text BareTitle() {
  Text t = AppTitle;
  int slash = static_cast<int>(t.find_last_of(u'/'));
  if (slash >= 0) t = t.substr(static_cast<std::size_t>(slash) + 1);
  auto dot = t.find_last_of(u'.');
  // Requiring dot > 0 keeps a name with only a leading dot whole: ".cfg" stays ".cfg", while
  // "Tool.bin" becomes "Tool".
  if (dot != Text::npos && dot > 0) t = t.substr(0, dot);
  return t;
}

}  // namespace

Text ApiClass::VeltrassonPfad() {
  return ApplicationSupportFolder() + Slash + u"Veltrasson" + Slash;
}

Text ApiClass::AppPfad() {
  return VeltrassonPfad() + BareTitle() + Slash;
}

Text ApiClass::EigeneDateien() {
  return HomeFolder() + u"/Documents" + Slash;
}

int ApiClass::_FileExists(const Text& name) {
  return Stream::CanOpen(name) ? 1 : 0;
}
int ApiClass::FileExists(const Text& name) {
  return _FileExists(name);
}
int FileExists(const Text& name) {
  return ApiClass::_FileExists(name);
}

void ErmittleProgrammDatei() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link can't be read, AppFile and AppDir keep their earlier values.
  if (!ec) {
    AppFile = FromUtf8(exe.string());
    AppDir = FromUtf8(exe.parent_path().string()) + u"/";
  }
  char cwd[PATH_MAX];
  // If getcwd fails, LaunchDir is left unchanged.
  if (::getcwd(cwd, sizeof cwd)) LaunchDir = FromUtf8(cwd) + u"/";
}

void SetzePfade() {
  EigeneDateien = ApiClass::EigeneDateien();
  ::AppPfad = ApiClass::AppPfad();
  DatenPfad = u"Daten" + ApiClass::Slash;
}
