#include "core/first_run.h"

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/stream.h"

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
