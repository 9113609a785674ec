#pragma once
// Folders and the data archive path.
#include "core/text.h"

// The application title; the settings file and the user folder are named after it.
inline Text AppTitle = u"Kelvo";
// The user folder, ending in "/": the settings file, the lesson file, copied default files.
inline Text AppPfad;
// Prefix of every data-archive name.
inline Text DatenPfad;
inline Text EigeneDateien;

// Program-file facts for the built-in localisation names ("appfile", "appdir", "launchdir").
inline Text AppFile;
inline Text AppDir;
inline Text LaunchDir;

inline constexpr char16_t kDatenArchivPfad[] = u"ZIP::Incbin::DATEN.ZIP//";

struct ApiClass {
  static inline Text Slash = u"/";
  // $XDG_DATA_HOME (default ~/.local/share) + "/Veltrasson/". Without $HOME the home folder is the
  // one the user database names.
  static Text VeltrassonPfad();
  static Text AppPfad();
  static Text EigeneDateien();
  static int FileExists(const Text& name);
  static int _FileExists(const Text& name);
};

int FileExists(const Text& name);

// Fills AppFile, AppDir, LaunchDir from the running process.
void ErmittleProgrammDatei();
void SetzePfade();
