#pragma once
// One line for the user about something that went wrong with the user's files or the environment
// (a folder that cannot be written, a settings file that cannot be read, a language file that cannot
// be opened). The line always goes to standard error; a desktop student never sees that, so the
// frame registers a handler at start-up that also shows it in the main window's status bar.
//
// Called from any layer, on the GUI thread only. Lines are plain UTF-8 without a line end.
#include <functional>
#include <string>

// Writes `line` and a line end to standard error, then passes it to the handler, if one is set; in
// both, control characters are quoted as \xNN (C1 ones as \u00NN), never written raw.
void ReportProblem(const std::string& line);

// Replaces the handler; an empty function removes it. Lines reported before a handler exists are
// kept (the last few) and handed to a new handler at once, so problems met during start-up, before
// the main window stands, still reach the status bar.
void SetProblemHandler(std::function<void(const std::string&)> handler);
