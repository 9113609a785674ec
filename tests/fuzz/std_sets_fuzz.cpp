// The input is the student's lesson file as it stands before the standard set is copied over it
// (start-up, a language switch). Beyond "no crash": the new file holds the fresh set whole (after the
// free text before the student's first section) followed by what is carried over, every section of the
// student's own is carried under its name or a free number (a section missing from the new file was a
// copy of a shipped lesson, and is counted), and copying again changes nothing (start-up copies twice
// and every start copies once more).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"
#include "fuzz_support.h"
#include "lessons/std_sets.h"

namespace {

std::string fresh;

// The student's file as a student's editor may have written it: UTF-16 with its mark, or bytes whose
// every line reads as the line decoder reads it in that file (one file can mix encodings, and a UTF-8
// mark does not vouch for every line).
Text StudentText(const std::string& bytes) {
  if (bytes.compare(0, 2, "\xFE\xFF") == 0 || bytes.compare(0, 2, "\xFF\xFE") == 0)
    return Stream::DecodeText(bytes);
  const std::size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const bool utf8 = Stream::HoldsUtf8Lines(std::string_view(bytes).substr(start));
  Text text;
  std::size_t begin = start;
  for (std::size_t i = start; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    const std::string_view line(bytes.data() + begin, i - begin);
    text += Stream::DecodeLine(line, utf8);
    if (i < bytes.size()) text += static_cast<char16_t>(bytes[i]);
    begin = i + 1;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterPrivateHome();
  CHECK(Stream::ReadBytes(DatenPfad + FullSetEntry(1), fresh));
  CHECK(!StandardLessonFingerprints().empty());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string old(reinterpret_cast<const char*>(data), size);
  MergeReport report;
  const std::string merged = MergeStudentLessons(fresh, old, StandardLessonFingerprints(), &report);
  // The set stands whole, after the free text the student's file opens with.
  CHECK(merged.find(fresh.substr(3)) != std::string::npos);
  CHECK(MergeStudentLessons(fresh, merged, StandardLessonFingerprints()) == merged);

  // A section the fresh set does not have keeps its name, or was a copy the merge counted.
  const std::vector<Text> fresh_names = SectionNames(Stream::DecodeText(fresh));
  const std::vector<Text> merged_names = SectionNames(Stream::DecodeText(merged));
  const std::vector<Text> old_names = SectionNames(StudentText(old));
  const std::set<Text> fresh_set(fresh_names.begin(), fresh_names.end());
  const std::set<Text> merged_set(merged_names.begin(), merged_names.end());
  std::size_t gone = 0;
  for (const Text& name : std::set<Text>(old_names.begin(), old_names.end()))
    if (!fresh_set.count(name) && !merged_set.count(name)) ++gone;
  CHECK(gone <= report.copies_removed);
  return 0;
}
