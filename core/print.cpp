/*
 * Turns a UTF-16 line into UTF-8, adds a line end, writes and flushes it.
 */
#include "core/print.h"

#include <cstdio>

#include "core/text.h"

void PrintLine(std::u16string_view line) {
  std::string bytes = ToUtf8(line);
  bytes += '\n';
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}
