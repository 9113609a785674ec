#pragma once
// The standard lesson sets: the archive's full lesson set of the active language copied over the
// user's lesson file (AppPfad + "Lektionen.ini"), so that the browser offers the lessons of the
// language the student works in. Only German has a full set; for the other languages the user's file
// stays as it is.
//
// The lessons the student made with the wizard live in the same file. The copy carries them over:
// a section whose header the fresh set lacks is appended after it, and one whose header the fresh set
// uses but whose text no set of any version has shipped (a standard lesson the student changed, or a
// wizard lesson saved while the file held another language's set) moves to the theme's first free
// number. Sections are taken as the ini reader finds them: a header inside a line (earlier versions
// appended a section to a last line without a line end) starts a section of its own. Lessons found
// word for word in a shipped set are standard and are not carried, so a file an earlier version
// installed upgrades to the current set. That holds under any number of the lesson's theme too: a
// shipped lesson under a number the fresh set lacks is a copy (earlier versions kept their older sets'
// lessons so) and goes. Without lessons of the student's own the file is the archive's set byte for
// byte.
//
// Called at start-up and by every language switch (the frame), on the GUI thread.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"

// Writes "KOPIERE STD!" and "source LektionenVoll.ini", copies the set of AktSprache and makes every
// later read of the lesson file go to the disk. When the copy moved lessons to new numbers or removed
// copies of standard lessons, one problem line says how many and names the first few moves.
void KopiereStdDateien();

// The archive entry of the full set for a language slot: "LektionenVoll.ini" + ".en", ".de", ".cz",
// or no suffix for the user language and any other slot.
Text FullSetEntry(int sprache);

// A lesson under a number the fresh set uses, kept under the theme's first free number: a standard
// lesson the student changed, or one the student made with the wizard while the file held another
// language's set, in which that number was free.
struct MovedLesson {
  Text from, to;     // section names
  bool own = false;  // made with the wizard (it has a "Schwer" key), not a changed standard lesson
};

// What a merge did to the student's sections beyond carrying them.
struct MergeReport {
  std::vector<MovedLesson> moved;  // in the order of the student's file
  std::size_t copies_removed = 0;  // shipped lessons found under a number the fresh set lacks
};

// The new lesson file: the fresh set's bytes with the student's own sections of `old_bytes` carried
// over, and the free text before the student's first section put before the set. `standard` holds
// the fingerprints of the lessons that are not the student's own (LessonFingerprints of the sets,
// StandardLessonFingerprints at run time). A carried line keeps its bytes where the set's encoding
// holds them, else its text. `report`, when given, receives what was moved and removed.
std::string MergeStudentLessons(const std::string& fresh_bytes, const std::string& old_bytes,
                                const std::set<std::uint64_t>& standard, MergeReport* report = nullptr);

// What a lesson set's sections say, one fingerprint per section, whatever the number and the line
// ends: FNV-1a (64 bits) over the section's theme (its header without the number after the last
// blank, or the whole header where there is none) and its non-empty lines, each as UTF-8 (decoded as
// UTF-8 where valid, else ISO-8859-1) and ended by LF. tools/lessons/shipped_lessons.py makes the same
// ones.
std::set<std::uint64_t> LessonFingerprints(const std::string& set_bytes);

// The fingerprints of a table of shipped lessons (the archive's "GelieferteLektionen.txt"): one
// hexadecimal number a line, "#" lines are comments; a line that is no such number is passed over.
std::set<std::uint64_t> FingerprintTable(const std::string& table_bytes);

// Every lesson the merge takes as standard: those of every lesson set in the archive and those of
// the table of what earlier versions shipped. Read from the archive once.
const std::set<std::uint64_t>& StandardLessonFingerprints();
