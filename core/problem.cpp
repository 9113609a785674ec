#include "core/problem.h"

#include <cstdio>
#include <deque>
#include <utility>

namespace {

std::function<void(const std::string&)>& Handler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// Start-up can meet several problems before the window exists; the status bar shows one line at a
// time, so only the last few matter.
std::deque<std::string>& Pending() {
  static std::deque<std::string> pending;
  return pending;
}

// A line may quote a file's text (a lesson name, a path): a raw escape sequence in it would drive the
// terminal, a line break would split the line. Control characters (C0, DEL and, in UTF-8, C1) are
// written as \xNN or \u00NN instead.
std::string Escaped(const std::string& raw) {
  std::string line;
  line.reserve(raw.size());
  char code[8];
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(raw[i]);
    const unsigned char next = i + 1 < raw.size() ? static_cast<unsigned char>(raw[i + 1]) : 0;
    if (b < 0x20 || b == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02X", b);
      line += code;
    } else if (b == 0xC2 && next >= 0x80 && next <= 0x9F) {
      std::snprintf(code, sizeof code, "\\u%04X", next);
      line += code;
      ++i;
    } else {
      line.push_back(static_cast<char>(b));
    }
  }
  return line;
}

}  // namespace

void ReportProblem(const std::string& raw) {
  const std::string line = Escaped(raw);
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
  if (Handler()) {
    Handler()(line);
  } else {
    Pending().push_back(line);
    if (Pending().size() > 8) Pending().pop_front();
  }
}

void SetProblemHandler(std::function<void(const std::string&)> handler) {
  Handler() = std::move(handler);
  if (!Handler()) return;
  std::deque<std::string> pending;
  pending.swap(Pending());
  for (const std::string& line : pending) Handler()(line);
}
