#pragma once
// A private user folder for a benchmark run, so nothing it writes reaches the developer's own files,
// with the program's data archive registered.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/paths.h"
#include "platform/daten.h"

inline void UseTemporaryUserFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) std::abort();
  setenv("HOME", folder.c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  SetzePfade();
  DatenPfad = kDatenArchivPfad;
  RegisterDataArchive();
}
