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

}  // namespace

void ReportProblem(const std::string& line) {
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
