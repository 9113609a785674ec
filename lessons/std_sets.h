#pragma once
// The standard lesson sets: the archive's full lesson set of the active language copied over the
// user's lesson file (AppPfad + "Lektionen.ini"), so that the browser offers the lessons of the
// language the student works in. Only German has a full set; for the other languages the user's file
// stays as it is.
//
// The lessons the student made with the wizard live in the same file. The copy carries them over:
// a section whose header the fresh set lacks is appended after it, and one whose header the fresh set
// uses but whose text is in none of the archive's sets (a standard lesson the student changed) moves
// to the theme's first free number. Lessons found word for word in an archive set are the archive's
// own and are not carried. Without lessons of the student's own the file is the archive's set byte
// for byte.
//
// Called at start-up and by every language switch (the frame), on the GUI thread.
#include <set>
#include <string>
#include <vector>

#include "core/text.h"

// Writes "KOPIERE STD!" and "source LektionenVoll.ini", copies the set of AktSprache and makes every
// later read of the lesson file go to the disk.
void KopiereStdDateien();

// The archive entry of the full set for a language slot: "LektionenVoll.ini" + ".en", ".de", ".cz",
// or no suffix for the user language and any other slot.
Text FullSetEntry(int sprache);

// The new lesson file: the fresh set's bytes with the student's own sections of `old_bytes` carried
// over, and the free text before the student's first section put before the set. `archive_texts`
// are the lesson texts of every lesson set in the archive (the fresh one included), as LessonTexts
// gives them. A carried line keeps its bytes where the set's encoding holds them, else its text.
std::string MergeStudentLessons(const std::string& fresh_bytes, const std::string& old_bytes,
                                const std::set<Text>& archive_texts);
// What a lesson set's sections say, one text per section, whatever the number and the line ends.
std::set<Text> LessonTexts(const std::string& set_bytes);
