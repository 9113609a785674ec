#pragma once
// Folders, the data archive path and the first-run installation.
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
// Installs the first-run list into the user folder. Without a settings file (a first start, or the
// user deleted it to get the defaults back) every listed file is copied over what is there; with one,
// only the files missing from the folder are, so a start that ran out of disk space completes later.
// The settings file marks it whatever the program file is called, and also when it cannot be read.
// Per-language files (".XX" in the list) come in the language of slot `sprache`, or in English where
// the archive has none for it; without an argument, in the active language's (AktSprache).
void KopiereAppDateien(int sprache);
void KopiereAppDateien();
