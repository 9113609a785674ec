#pragma once
// One line for the user about something that went wrong with the user's files or the environment
// (a folder that cannot be written, a settings file that cannot be read, a language file that cannot
// be opened). The line always goes to standard error, in English; a desktop student never sees that,
// so the frame registers a handler at start-up that also shows it in the main window's status bar, in
// the interface language (core/language.h's LocalizeProblem), localised when it is shown.
//
// Called from any layer, on the GUI thread only. Lines are UTF-8 without a line end.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The wording of one kind of line (core/problem_texts.h holds them all): `token` is its language-file
// token, "{{Problem...}}", and `english` what standard error gets. Both mark the places of the line's
// values (paths, names, reasons) with %1 to %9; values are put in as they are, never localised.
struct ProblemWording {
  const char16_t* token;
  const char* english;
};

struct ProblemLine {
  const ProblemWording* wording = nullptr;  // null for a line that exists only in English (a library's own)
  std::vector<std::string> values;          // for a line without wording, the line itself
  // The line as standard error gets it: English, values put in, invisible characters quoted.
  std::string English() const;
};

// Writes the English line and a line end to standard error, then passes the line to the handler, if
// one is set.
void ReportProblem(const ProblemWording& wording, std::vector<std::string> values = {});
// A line that has no wording of its own (a library's message): shown as it is in every language.
void ReportProblem(const std::string& line);

// Replaces the handler; an empty function removes it. Lines reported before a handler exists are
// kept (the last few) and handed to a new handler at once, so problems met during start-up, before
// the main window stands, still reach the status bar.
void SetProblemHandler(std::function<void(const ProblemLine&)> handler);

// A wording with its places %1 to %9 filled, in one pass: a value that holds "%2" stays as it is.
std::string FillInValues(std::string_view wording, const std::vector<std::string>& values);

// A line may quote a file's text (a lesson name, a path): a raw escape sequence in it would drive the
// terminal, a line or paragraph separator would make the status bar two lines high, a bidi control
// would show the rest of the line reversed. Control characters (C0 and DEL as \xNN, C1 as \u00NN),
// the separators U+2028 and U+2029, and the invisible format characters (bidi controls, zero-width
// characters, the byte-order mark, the soft hyphen and the rest of Unicode's category Cf) are written
// as \uNNNN (\UNNNNNNNN above U+FFFF); a byte that is no UTF-8 as \xNN.
std::string QuoteInvisible(std::string_view utf8);
