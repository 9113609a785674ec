#include "core/language.h"

#include <chrono>
#include <ctime>
#include <iostream>
#include <map>
#include <vector>

#include "core/paths.h"
#include "core/stream.h"

namespace {

bool g_mode_on = false;
std::shared_ptr<LanguageTable> g_active;
std::vector<Text> g_in_progress;
std::map<int, std::function<void()>> g_listeners;
int g_next_listener = 1;

// A user's language file is outside input: nesting and expansion are bounded so that a file whose
// texts grow without end cannot exhaust the stack or the memory.
constexpr std::size_t kMaxDepth = 200;
constexpr long kMaxExpansions = 200000;
long g_expansions = 0;

Text StripBlanks(std::u16string_view s, bool strip_cr) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == u' ' || s[a] == u'\t')) ++a;
  while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t' || (strip_cr && s[b - 1] == u'\r'))) --b;
  return Text(s.substr(a, b - a));
}

Text Unquote(Text s) {
  if (s.size() >= 2 && s.front() == u'"' && s.back() == u'"') return s.substr(1, s.size() - 2);
  return s;
}

// The content of a line without its comment.
std::u16string_view StripComment(std::u16string_view line) {
  enum { Key, Value, Quoted } state = Key;
  long candidate = -1;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char16_t c = line[i];
    switch (state) {
      case Key:
        if (c == u'=')
          state = Value;
        else if (c == u';')
          return line.substr(0, i);
        break;
      case Value:
        if (c == u'"')
          state = Quoted;
        else if (c == u';')
          return line.substr(0, i);
        break;
      case Quoted:
        if (c == u';' && (i == 0 || line[i - 1] != u'\\'))
          candidate = static_cast<long>(i);
        else if (c == u'"')
          candidate = -1;
        break;
    }
  }
  if (candidate >= 0) return line.substr(0, static_cast<std::size_t>(candidate));
  return line;
}

Text Unescape(std::u16string_view s) {
  Text out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'\\' && i + 1 < s.size()) {
      char16_t n = s[i + 1];
      char16_t r = 0;
      switch (n) {
        case u'\\':
          r = u'\\';
          break;
        case u'r':
          r = u'\r';
          break;
        case u'n':
          r = u'\n';
          break;
        case u';':
          r = u';';
          break;
        case u'#':
          r = u'#';
          break;
        case u':':
          r = u':';
          break;
        case u't':
          r = u'\t';
          break;
        default:
          break;
      }
      if (r) {
        out.push_back(r);
        ++i;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

Text FormatTime(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[128];
  std::size_t n = std::strftime(buf, sizeof buf, format, &local);
  return FromUtf8(std::string_view(buf, n));
}

Text MemoryInUse() {
  // Resident memory of the process, from /proc; 0 where it cannot be read.
  std::string statm;
  long pages = 0;
  if (Stream::ReadBytes(u"/proc/self/statm", statm)) {
    auto sp = statm.find(' ');
    if (sp != std::string::npos) pages = std::strtol(statm.c_str() + sp + 1, nullptr, 10);
  }
  return IntToText(static_cast<int64_t>(pages) * 4096);
}

bool BuiltIn(const Text& lower_name, Text& value) {
  if (lower_name == u"appfile")
    value = AppFile;
  else if (lower_name == u"appdir")
    value = AppDir;
  else if (lower_name == u"apptitle")
    value = AppTitle;
  else if (lower_name == u"launchdir")
    value = LaunchDir;
  else if (lower_name == u"gcmemalloced")
    value = MemoryInUse();
  else if (lower_name == u"shorttime")
    value = FormatTime("%H:%M");
  else if (lower_name == u"longtime")
    value = FormatTime("%H:%M:%S");
  else if (lower_name == u"shortdate")
    value = FormatTime("%Y-%m-%d");
  else if (lower_name == u"longdate")
    value = FormatTime("%A, %d %B %Y");
  else
    return false;
  return true;
}

Text LocalizeNested(const Text& s);

Text TokenValue(const Text& token) {
  Text lower = Lower(token);
  Text value;
  if (BuiltIn(lower, value)) return value;
  if (!g_active) return token;
  auto it = g_active->Tokens.find(lower);
  return LocalizeNested(it == g_active->Tokens.end() ? token : it->second);
}

Text LocalizeNested(const Text& input) {
  if (!g_mode_on) return input;
  for (const Text& t : g_in_progress) {
    if (t == input) {
      std::cerr << "WARNING: Encountered cyclic localization string: \"" << ToUtf8(input) << "\"."
                << std::endl;
      return u"!ERROR!";
    }
  }
  if (g_in_progress.size() >= kMaxDepth) return input;
  g_in_progress.push_back(input);
  Text s = input;
  std::vector<std::size_t> open;
  char16_t previous = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    char16_t c = s[i];
    if (c == u'{') {
      if (previous == u'{') {
        open.push_back(i + 1);
        previous = 0;
      } else {
        previous = u'{';
      }
      ++i;
    } else if (c == u'}') {
      if (previous == u'}') {
        previous = 0;
        if (!open.empty() && g_expansions < kMaxExpansions) {
          ++g_expansions;
          std::size_t start = open.back();
          open.pop_back();
          Text value = TokenValue(s.substr(start, i - 1 - start));
          s.replace(start - 2, i + 1 - (start - 2), value);
          i = start - 2 + value.size();
          continue;
        }
      } else {
        previous = u'}';
      }
      ++i;
    } else {
      previous = 0;
      ++i;
    }
  }
  g_in_progress.pop_back();
  return s;
}

}  // namespace

std::shared_ptr<LanguageTable> ParseLanguage(const Text& text) {
  static const Text kHeader = u"[LanguageDefinition]";
  int h = Find(text, kHeader);
  if (h < 0) return nullptr;
  int lf = Find(text, u"\n", h + static_cast<int>(kHeader.size()));
  if (lf < 0) return nullptr;
  std::u16string_view body = std::u16string_view(text).substr(static_cast<std::size_t>(lf));
  if (Find(Lower(body), u"languageid") < 0) return nullptr;

  auto table = std::make_shared<LanguageTable>();
  std::size_t pos = 0;
  while (pos <= body.size()) {
    // Lines end at LF; a lone CR (a file saved by an old Mac editor) ends a line as well.
    std::size_t end = pos;
    while (end < body.size() && body[end] != u'\n' &&
           !(body[end] == u'\r' && (end + 1 >= body.size() || body[end + 1] != u'\n')))
      ++end;
    std::u16string_view line = body.substr(pos, end - pos);
    pos = end + 1;

    Text content = StripBlanks(StripComment(line), true);
    if (content.empty()) continue;
    if (content[0] == u'[') break;
    content = Unescape(content);
    std::size_t eq = content.find(u'=');
    if (eq == Text::npos || eq == 0) continue;
    Text key = Unquote(StripBlanks(std::u16string_view(content).substr(0, eq), true));
    Text value = Unquote(StripBlanks(std::u16string_view(content).substr(eq + 1), true));
    if (key.empty()) continue;
    DefineToken(table.get(), key, value);
  }
  return table;
}

std::shared_ptr<LanguageTable> LoadLanguageFile(const Text& stream_name) {
  if (!Stream::CanOpen(stream_name)) return nullptr;
  return ParseLanguage(Stream::LoadText(stream_name));
}

void SprachLoader(int slot, const Text& name) {
  if (slot < 0 || slot >= static_cast<int>(Language.size())) return;
  if (Stream::CanOpen(DatenPfad + name + u".ini"))
    Language[slot] = LoadLanguageFile(DatenPfad + name + u".ini");
  if (Stream::CanOpen(AppPfad + name + u".ini")) Language[slot] = LoadLanguageFile(AppPfad + name + u".ini");
}

void SetLocalizationMode(bool on) {
  g_mode_on = on;
}
bool LocalizationOn() {
  return g_mode_on;
}

void SetActiveLanguage(std::shared_ptr<LanguageTable> table) {
  g_active = std::move(table);
  // Copy first: a listener may add or remove listeners while it runs.
  auto listeners = g_listeners;
  for (auto& [id, listener] : listeners) listener();
}

const std::shared_ptr<LanguageTable>& ActiveLanguage() {
  return g_active;
}

int AddLanguageListener(std::function<void()> listener) {
  int id = g_next_listener++;
  g_listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveLanguageListener(int id) {
  g_listeners.erase(id);
}

Text Localize(const Text& token_text) {
  if (g_in_progress.empty()) g_expansions = 0;
  return LocalizeNested(token_text);
}

void DefineToken(LanguageTable* table, const Text& name, const Text& text) {
  if (!table) return;
  table->Tokens[Lower(name)] = text;
  if (name == u"LanguageId") table->Name = text;
}
