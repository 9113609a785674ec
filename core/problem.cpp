/*
 * Writes each problem line to standard error in English, with its values filled in and its
 * invisible characters quoted, and then hands it to the registered handler. While no handler is
 * set, lines wait in a queue that keeps only the last eight. Setting a handler replays the waiting
 * lines in order and empties the queue.
 */
#include "core/problem.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <utility>

#include "core/text.h"

namespace {

// A function-local static, so the handler exists at the first report, whenever that comes; an
// empty function counts as no handler.
std::function<void(const ProblemLine&)>& Handler() {
  static std::function<void(const ProblemLine&)> handler;
  return handler;
}

// Start-up can meet several problems before the window exists; the status bar shows one line at a
// time, so only the last few matter.
std::deque<ProblemLine>& Pending() {
  static std::deque<ProblemLine> pending;
  return pending;
}

// Unicode's format characters (category Cf) as of Unicode 15, with the line and paragraph
// separators: none of them is seen, each changes how the text around it is laid out.
bool Invisible(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kRanges[] = {
      {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
      {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
      {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
      {0xE0020, 0xE007F},
  };
  for (const Range& r : kRanges)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

void Report(ProblemLine line) {
  const std::string english = line.English();
  std::fprintf(stderr, "%s\n", english.c_str());
  std::fflush(stderr);
  if (Handler()) {
    Handler()(line);
  } else {
    Pending().push_back(std::move(line));
    // A ninth waiting line drops the oldest, so the newest eight are the ones the handler gets.
    if (Pending().size() > 8) Pending().pop_front();
  }
}

}  // namespace

std::string QuoteInvisible(std::string_view raw) {
  std::string line;
  line.reserve(raw.size());
  char code[16];
  for (std::size_t i = 0; i < raw.size();) {
    const auto [c, n] = DecodeUtf8At(raw, i);
    // An n of 0 marks a byte that starts no valid UTF-8; such a byte, like each control byte, is
    // quoted alone, e.g. ESC then "[" becomes "\x1B[".
    if (n == 0 || c < 0x20 || c == 0x7F) {
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(raw[i]));
      line += code;
      ++i;
      continue;
    }
    if ((c >= 0x80 && c <= 0x9F) || Invisible(c)) {
      std::snprintf(code, sizeof code, c > 0xFFFF ? "\\U%08X" : "\\u%04X", static_cast<unsigned>(c));
      line += code;
    } else {
      line.append(raw.substr(i, n));
    }
    i += n;
  }
  return line;
}

std::string FillInValues(std::string_view wording, const std::vector<std::string>& values) {
  std::string line;
  line.reserve(wording.size());
  for (std::size_t i = 0; i < wording.size(); ++i) {
    const char next = i + 1 < wording.size() ? wording[i + 1] : '\0';
    // Example: "%1 (%2)" with {"a"} gives "a ()": a place without a value becomes empty, while
    // "%0" or a lone "%" stays as written.
    if (wording[i] == '%' && next >= '1' && next <= '9') {
      const std::size_t k = static_cast<std::size_t>(next - '1');
      if (k < values.size()) line += values[k];
      ++i;
    } else {
      line.push_back(wording[i]);
    }
  }
  return line;
}

std::string ProblemLine::English() const {
  // A line without wording is its first value, quoted the same way.
  if (!wording) return QuoteInvisible(values.empty() ? std::string() : values.front());
  return QuoteInvisible(FillInValues(wording->english, values));
}

void ReportProblem(const ProblemWording& wording, std::vector<std::string> values) {
  Report({&wording, std::move(values)});
}

void ReportProblem(const std::string& line) {
  Report({nullptr, {line}});
}

void SetProblemHandler(std::function<void(const ProblemLine&)> handler) {
  Handler() = std::move(handler);
  if (!Handler()) return;
  // Pending is emptied before the replay, so each waiting line reaches this handler once, and a
  // report made during the replay goes straight to the handler.
  std::deque<ProblemLine> pending;
  pending.swap(Pending());
  for (const ProblemLine& line : pending) Handler()(line);
}
