#pragma once
// The lesson page: "Lektion.html" in the user folder, written from the archive's template
// "LektionHtml.vorl" for one lesson of the current theme, and shown in the lesson browser's HTML view.
//
// The page is ISO-8859-1 with CR LF line ends and no byte-order mark, as its template declares. A
// character beyond U+00FF (a Czech token text, a lesson name typed in the wizard) has no byte there
// and is written as a numeric character reference, which keeps the declared encoding true.
//
// A lesson is named by its section in the user's lesson file ("Intervall 7"): the browser puts its
// theme's prefix before the listed number. Called on the GUI thread by the lesson browser.
#include <string>

#include "core/text.h"

// `line` with its placeholder filled for the lesson of `section`: the first "{" of the line, unless it opens
// the line, starts a five-character placeholder whose three digits pick the value: 1 the lesson's name (with
// & < > " escaped: a name is plain text), 2 its description (HTML as the shipped lessons write it), any other
// "!PARSER-ERROR!". A second placeholder on the line stays as it is.
Text ParseZeile(const Text& line, const Text& section);

// The page's bytes for the lesson of `section`; false when the template cannot be read.
bool LessonPageBytes(const Text& section, std::string& bytes);

// Writes AppPfad + "Lektion.html" for the lesson of `section`. A missing template or a failed write keeps the
// page that was there and reports the problem; the result tells whether a new page was written.
bool HtmlAusLektion(const Text& section);

// Text as ISO-8859-1 bytes; characters beyond U+00FF as "&#NNN;" (surrogate pairs joined to one code
// point, a lone surrogate as U+FFFD).
std::string Latin1WithCharacterReferences(std::u16string_view text);
// & < > " as entities, for plain text placed inside HTML.
Text EscapeHtml(std::u16string_view text);
