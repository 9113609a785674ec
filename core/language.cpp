#include "core/language.h"

#include <chrono>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "core/ini.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"

namespace {

bool g_mode_on = false;
std::shared_ptr<LanguageTable> g_active;
// The texts whose localisation is under way, outermost first (they outlive their entries here).
std::vector<const Text*> g_in_progress;
std::map<int, std::function<void()>> g_listeners;
int g_next_listener = 1;
// LocalizeOnce's results for the active language and tokens; emptied by every change of either.
std::unordered_map<Text, Text> g_once;
long g_localizations = 0;

void ForgetLocalizedTexts() {
  if (!g_once.empty()) g_once.clear();
}

// A user's language file is outside input: nesting, the work of localising and the length of a result
// are bounded, so that a file whose texts grow without end (tokens that double each other) can neither
// exhaust the stack or the memory nor stall the program. The work bounds hold twice over: for the
// localised text's own level per call, and for the expansion of a table's values per table (each value
// is expanded once and kept, so a hostile value costs its bound once, not once per text using it).
constexpr std::size_t kMaxDepth = 200;
constexpr long kMaxExpansions = 200000;
// Characters scanned: a few times the largest sensible file.
constexpr long long kMaxScanned = 1LL << 24;
// Longer than any page or message of the program, far below what would strain the window system.
constexpr std::size_t kMaxLength = 65536;

// The state of one top-level localisation: the work on the localised text's own level.
long g_expansions = 0;
long long g_scanned = 0;
bool g_cut = false;
bool g_skipped = false;  // a token left as written for want of budget
// The token of the localised text whose value met a bound first; empty when the text itself did.
Text g_stop_token;
long long g_file_work = 0;
// Whether the text being localised came out as it would anywhere: false once it met a cycle, the
// nesting bound or a token of the moment (the time). Only such values are kept: a value met inside a
// cycle would come out otherwise where another value of that cycle is under way.
bool g_context_free = true;
bool g_last_context_free = true;  // the same for the last text LocalizeNested returned
// Whether the text being localised met a token of the moment (the time, the date, the memory in use),
// directly or through other tokens: its result holds only for now, and LocalizeOnce must not keep it.
bool g_of_the_moment = false;
std::function<std::time_t()> g_wall_clock;

// Lines end at LF; a CR alone ends a line as well, while the CR of a CR LF stays with its line (and
// is stripped from it).
bool IsLineEnd(std::u16string_view s, std::size_t i) {
  return s[i] == u'\n' || (s[i] == u'\r' && (i + 1 == s.size() || s[i + 1] != u'\n'));
}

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
  std::time_t now = g_wall_clock ? g_wall_clock() : std::time(nullptr);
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

// The expanded value of a token of the active table: taken from the table's expansions, or expanded
// and kept there when it came out the same wherever it is used.
Text TableValue(const Text& lower, const Text& raw) {
  auto& kept = g_active->Expansions;
  if (auto found = kept.find(lower); found != kept.end()) {
    g_cut = g_cut || found->second.cut;
    g_skipped = g_skipped || found->second.skipped;
    return found->second.text;
  }
  const bool skipped_before = g_skipped;
  g_skipped = false;
  Text value = LocalizeNested(raw);
  const bool skipped = g_skipped;
  g_skipped = skipped_before || skipped;
  if (g_last_context_free) kept.emplace(lower, LanguageTable::Expanded{value, g_cut, skipped});
  return value;
}

Text TokenValue(const Text& token) {
  Text lower = Lower(token);
  Text value;
  if (BuiltIn(lower, value)) {
    g_context_free = false;
    // The program's own folders and title stay what they are for the whole run.
    g_of_the_moment = g_of_the_moment || (lower != u"appfile" && lower != u"appdir" && lower != u"apptitle" &&
                                          lower != u"launchdir");
    return value;
  }
  if (!g_active) return token;
  auto it = g_active->Tokens.find(lower);
  if (it == g_active->Tokens.end()) return LocalizeNested(token);
  return TableValue(lower, it->second);
}

// The localised text's own level spends the call's budget, a value's level the table's.
bool BudgetLeft(bool outermost) {
  if (outermost) return g_expansions < kMaxExpansions && g_scanned < kMaxScanned;
  return g_active->TokensExpanded < kMaxExpansions && g_active->CharactersScanned < kMaxScanned;
}

void Spend(bool outermost, long expansions, long long characters) {
  if (outermost) {
    g_expansions += expansions;
    g_scanned += characters;
    return;
  }
  g_active->TokensExpanded += expansions;
  g_active->CharactersScanned += characters;
  g_file_work += expansions + characters;
}

// Appends to a result up to the length bound; false once the result is full.
bool Append(Text& out, std::u16string_view part) {
  if (out.size() + part.size() <= kMaxLength) {
    out.append(part);
    return true;
  }
  out.append(part.substr(0, kMaxLength - out.size()));
  g_cut = true;
  return false;
}

// One pass over the text, building the result as it goes: a token's value is appended once and never
// moved again, so the work grows with the length of the text, not with its square.
Text LocalizeNested(const Text& input) {
  if (!g_mode_on) return input;
  for (const Text* t : g_in_progress) {
    if (*t != input) continue;
    // Once per run and text: a label drawn in every frame would otherwise repeat it 20 times a second.
    static std::set<Text> warned;
    if (warned.insert(input).second) ReportProblem(problem_text::kCyclicText, {ToUtf8(input)});
    g_last_context_free = g_context_free = false;
    return u"!ERROR!";
  }
  if (g_in_progress.size() >= kMaxDepth) {
    g_last_context_free = g_context_free = false;
    return input;
  }
  const bool context_free_before = g_context_free;
  g_context_free = true;
  g_in_progress.push_back(&input);
  const bool outermost = g_in_progress.size() == 1;
  Spend(outermost, 0, static_cast<long long>(input.size()));
  Text out;
  // Positions in `out` right after each "{{" not closed yet.
  std::vector<std::size_t> open;
  char16_t previous = 0;
  for (std::size_t i = 0; i < input.size() && !g_cut; ++i) {
    const char16_t c = input[i];
    if (c == u'}' && previous == u'}' && !open.empty()) {
      if (BudgetLeft(outermost)) {
        Spend(outermost, 1, 0);
        const std::size_t start = open.back();
        open.pop_back();
        // `out` ends with the name and the first of the closing braces.
        const Text name = out.substr(start, out.size() - 1 - start);
        out.resize(start - 2);
        const Text value = TokenValue(name);
        // A kept value is copied, not scanned: counted all the same, as it fills the memory.
        if (!outermost) Spend(false, 0, static_cast<long long>(value.size()));
        Append(out, value);
        if (outermost && g_stop_token.empty() && (g_cut || g_skipped || !BudgetLeft(true)))
          g_stop_token = name;
        previous = 0;
        continue;
      }
      g_skipped = true;
    }
    if (!Append(out, std::u16string_view(&input[i], 1))) break;
    if (c == u'{') {
      if (previous == u'{') {
        open.push_back(out.size());
        previous = 0;
      } else {
        previous = u'{';
      }
    } else if (c == u'}') {
      // A pair that closes nothing stays as text and does not start the next pair.
      previous = previous == u'}' ? 0 : u'}';
    } else {
      previous = 0;
    }
  }
  g_in_progress.pop_back();
  g_last_context_free = g_context_free;
  g_context_free = context_free_before && g_last_context_free;
  return out;
}

// Says once per run and text what was left out, naming the token of the localised text whose value
// overflowed.
void ReportStop() {
  static std::set<std::pair<Text, bool>> said;
  if (!said.insert({g_stop_token, g_cut}).second) return;
  const std::string length = std::to_string(kMaxLength);
  if (g_stop_token.empty())
    ReportProblem(g_cut ? problem_text::kLanguageTextTooLong : problem_text::kLanguageTextTooManyTokens,
                  {length});
  else
    ReportProblem(g_cut ? problem_text::kLanguageTokenTooLong : problem_text::kLanguageTokenTooManyTokens,
                  {"{{" + ToUtf8(g_stop_token) + "}}", length});
}

}  // namespace

std::shared_ptr<LanguageTable> ParseLanguage(const Text& text) {
  static const Text kHeader = u"[LanguageDefinition]";
  int h = Find(text, kHeader);
  if (h < 0) return nullptr;
  // The definition starts at the end of the header's line: an LF, or a CR alone as an old Mac
  // editor ends lines (a file may hold no LF at all).
  std::size_t start = h + kHeader.size();
  while (start < text.size() && !IsLineEnd(text, start)) ++start;
  if (start == text.size()) return nullptr;
  std::u16string_view body = std::u16string_view(text).substr(start);
  if (Find(Lower(body), u"languageid") < 0) return nullptr;

  auto table = std::make_shared<LanguageTable>();
  std::size_t pos = 0;
  while (pos <= body.size()) {
    std::size_t end = pos;
    while (end < body.size() && !IsLineEnd(body, end)) ++end;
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
  const Text user_file = AppPfad + name + u".ini";
  if (!Stream::CanOpen(user_file)) return;
  // The student's file takes the slot even when it is none, as the archive's would; the line says
  // why the texts of that language now show their token names.
  const Text text = Stream::LoadText(user_file);
  const Text path = Stream::OpenedName(user_file);
  if (IniClass::KeepsBinaryFile(path, text)) {
    Language[slot] = nullptr;
    return;
  }
  Language[slot] = ParseLanguage(text);
  if (!Language[slot]) ReportProblem(problem_text::kNoLanguageFile, {ToUtf8(path)});
}

void SetLocalizationMode(bool on) {
  g_mode_on = on;
  ForgetLocalizedTexts();
}
bool LocalizationOn() {
  return g_mode_on;
}

void SetActiveLanguage(std::shared_ptr<LanguageTable> table) {
  g_active = std::move(table);
  ForgetLocalizedTexts();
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
  if (!g_in_progress.empty()) return LocalizeNested(token_text);
  ++g_localizations;
  g_expansions = 0;
  g_scanned = 0;
  g_cut = false;
  g_skipped = false;
  g_stop_token.clear();
  g_context_free = true;
  g_of_the_moment = false;
  Text result = LocalizeNested(token_text);
  if (g_cut || g_skipped) ReportStop();
  return result;
}

const Text& LocalizeOnce(const Text& token_text) {
  auto found = g_once.find(token_text);
  if (found != g_once.end()) return found->second;
  Text result = Localize(token_text);
  if (g_of_the_moment) {
    // A clock in a label ("Time={{LongTime}}" in a student's file) must tick: such a text is
    // localised at every call, and only its latest result is held, for the reference.
    static std::unordered_map<Text, Text> latest;
    Text& held = latest[token_text];
    held = std::move(result);
    return held;
  }
  return g_once.emplace(token_text, std::move(result)).first->second;
}

void SetWallClockForTest(std::function<std::time_t()> source) {
  g_wall_clock = std::move(source);
}

Text LocalizeProblem(const ProblemLine& line) {
  if (!line.wording) return FromUtf8(line.English());
  // A token the active language lacks would show its bare name: the English wording stands in.
  const Text token(line.wording->token);
  const Text name = Lower(token.substr(2, token.size() - 4));
  const bool defined = g_mode_on && g_active && g_active->Tokens.count(name);
  const std::string wording = defined ? ToUtf8(Localize(token)) : std::string(line.wording->english);
  return FromUtf8(QuoteInvisible(FillInValues(wording, line.values)));
}

long LocalizationCount() {
  return g_localizations;
}

long long LanguageFileWork() {
  return g_file_work;
}

void DefineToken(LanguageTable* table, const Text& name, const Text& text) {
  if (!table) return;
  ForgetLocalizedTexts();
  table->Expansions.clear();
  table->TokensExpanded = 0;
  table->CharactersScanned = 0;
  table->Tokens[Lower(name)] = text;
  if (name == u"LanguageId") table->Name = text;
}
