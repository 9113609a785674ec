#pragma once
// Diagnostic lines on standard output: one line each, flushed at once so that a reader on a pipe
// sees them as they happen. Any layer may write them (the frame's event lines, the lesson copy's
// "KOPIERE STD!").
#include <string_view>

void PrintLine(std::u16string_view line);
