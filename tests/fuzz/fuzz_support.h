#pragma once
// What the fuzz targets share: a check that names the property an input broke, and the user folder
// of a fuzz run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.h"

// HOME at a private temporary folder (removed at exit), the folders computed as start-up computes
// them and the data archive registered, so lesson files, lists and templates are read exactly as
// the program reads them. Call once, from LLVMFuzzerInitialize.
void EnterPrivateHome();

// Aborts with the condition's text, so the crash report says which property the input broke.
#define CHECK(condition)                                      \
  do {                                                        \
    if (!(condition)) {                                       \
      std::fprintf(stderr, "check failed: %s\n", #condition); \
      std::abort();                                           \
    }                                                         \
  } while (0)

// The lesson file the program reads, replaced by `bytes`; the ini cache is dropped so the next read
// sees it.
void WriteLessonFile(const std::string& bytes);
std::string ReadLessonFile();

// Section headers of an ini text, "Intervall 3" and the like, in file order, with lines ended as
// the ini reader ends them.
std::vector<Text> SectionNames(const Text& text);
