#include "core/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "core/ini.h"
#include "core/language.h"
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
  if (data && *data == '/') return FromUtf8(data);
  return HomeFolder() + u"/.local/share";
}

// The title without folder part and extension.
Text BareTitle() {
  Text t = AppTitle;
  int slash = static_cast<int>(t.find_last_of(u'/'));
  if (slash >= 0) t = t.substr(static_cast<std::size_t>(slash) + 1);
  auto dot = t.find_last_of(u'.');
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
  if (!ec) {
    AppFile = FromUtf8(exe.string());
    AppDir = FromUtf8(exe.parent_path().string()) + u"/";
  }
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) LaunchDir = FromUtf8(cwd) + u"/";
}

void SetzePfade() {
  EigeneDateien = ApiClass::EigeneDateien();
  ::AppPfad = ApiClass::AppPfad();
  DatenPfad = u"Daten" + ApiClass::Slash;
}

void KopiereAppDateien() {
  KopiereAppDateien(AktSprache);
}

void KopiereAppDateien(int sprache) {
  // Existence, not readability: a settings file that cannot be read still holds the student's
  // settings, and its lessons must not be replaced (the ini layer says what is wrong with it).
  const bool first_start = !Stream::Exists(::AppPfad + IniClass::AppIniName());
  Stream::CreateFolder(::AppPfad);
  Stream::LineReader list;
  if (!list.Open(u"utf8::" + DatenPfad + u"Setup.Lst")) return;
  while (!list.AtEnd()) {
    Text line = list.ReadLine();
    if (line.empty()) continue;
    Text source = line, target = line;
    if (Contains(line, u".XX")) {
      target = line.substr(0, line.find_last_of(u'.'));
      switch (sprache) {
        case 0:
          source = target + u".en";
          break;
        case 1:
          source = target + u".de";
          break;
        case 2:
          source = target + u".cz";
          break;
        default:
          source = target;
          break;
      }
      // A language without a set of its own in the archive (Czech, a user language) gets the English
      // one, as its menus fall back to English where they lack a text: never German lessons under
      // menus in another language.
      if (!Stream::CanOpen(DatenPfad + source)) source = target + u".en";
    }
    if (!first_start && Stream::Exists(::AppPfad + target)) continue;
    Stream::Copy(DatenPfad + source, ::AppPfad + target);
    auto dot = target.find_last_of(u'.');
    if (dot != Text::npos && Lower(target.substr(dot + 1)) == u"ini")
      IniClass::UpdateIniFile(::AppPfad + target);
  }
}
