// The text files of the data archive: language files, lists file, lesson sets, pages and copy list.
// Everything is read the way the program reads it: from the packed archive, through the stream
// layer, the ini reader and the language parser.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/ini.h"
#include "core/language.h"
#include "core/paths.h"
#include "core/problem_texts.h"
#include "core/stream.h"
#include "core/text.h"
#include "platform/daten.h"

namespace {

// Turns a UTF-8 literal into the program's Text type, so expected strings with umlauts or Czech
// letters can be written as plain narrow literals in the tests below.
Text T(std::string_view utf8) {
  return FromUtf8(utf8);
}

// Every archive entry is addressed by appending its name to this prefix, as in kDaten +
// T("English.ini"); the same prefix is passed to the ini reader and the language loader.
const Text kDaten = kDatenArchivPfad;

// Reads one archive entry as raw bytes through the stream layer. A failed read records a non-fatal
// failure naming the entry and returns an empty string, so the caller's own checks on the bytes
// then fail too instead of the test stopping.
std::string EntryBytes(const std::string& entry) {
  std::string bytes;
  EXPECT_TRUE(Stream::ReadBytes(kDaten + T(entry), bytes)) << entry;
  return bytes;
}

// True only when the three-byte UTF-8 byte order mark opens the data; rfind with start position 0
// tests nothing but the beginning, so a mark further on does not count.
bool HasBom(const std::string& bytes) {
  return bytes.rfind("\xEF\xBB\xBF", 0) == 0;
}

// Every LF is preceded by a CR.
bool AllLinesEndCrLf(const std::string& bytes) {
  // Testing i == 0 first keeps a leading bare LF from reading before the buffer, and makes it
  // fail. Empty input and input without any LF both return true; a lone CR is not checked.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
  return true;
}

// The integers of a bar list as the lesson loaders read them: empty fields skipped, the rest
// through text-to-integer.
std::set<int> BarList(const Text& list) {
  // std::set sorts the values and drops repeats, so "1|2|2|" yields {1, 2}; leading and trailing
  // bars, as in "|3|5|" or "1|2|3|", only give empty fields.
  std::set<int> values;
  for (const Text& field : Split(list, u"|"))
    if (!field.empty()) values.insert(TextToInt(field));
  return values;
}

// ---------------------------------------------------------------------------------------------
// Language files
// ---------------------------------------------------------------------------------------------

enum Lang { kEn, kDe, kCz };
// Indexed by Lang, so the order must stay English, German, Czech. The names are used exactly as
// spelled, mixed capitals included, when the files are read from the archive.
const char* const kLangFiles[] = {"English.ini", "deutsch.ini", "Czech.Ini"};

// Which files define a token: all three, so that a token name that is no good English (many are
// old misspellings, kept as names) never shows. Only "upwards" and "downwards" are left to their own
// names in English: keys are case-insensitive, and the capitalised button labels "Upwards" and
// "Downwards" share the lines of the small-letter words the interval dictation needs.
enum Where { kAll, kDeCz };

// "ProblemCannotRead" of "{{ProblemCannotRead}}".
Text TokenName(std::u16string_view token) {
  // Cuts the two braces off each end: "{{Next}}" has length 8, so substr(2, 4) yields "Next".
  return Text(token.substr(2, token.size() - 4));
}

// Builds the fixed list of token names together with the files that must define each. The list
// feeds three checks: exact definition per file, the rules of the in-use check, and the line-break
// shape check. Names are kept with their spelling as the lookup keys, misspellings included,
// because the language files are keyed by them.
std::vector<std::pair<Text, Where>> TokensOfTheProgram() {
  std::vector<std::pair<Text, Where>> rules;
  for (const char* name : {"File",
                           "Open",
                           "Create exercise",
                           "Exit",
                           "Theme",
                           "Intervalls",
                           "Listening",
                           "Dictation",
                           "Chords",
                           "Melody",
                           "Options",
                           "Info about",
                           "Parameter",
                           "Help",
                           "Ear training",
                           "Informations",
                           "OK",
                           "Author",
                           "Contact",
                           "Next",
                           "Repeat",
                           "Time",
                           "Right",
                           "Wrong",
                           "Credits",
                           "Probability in %",
                           "Posibilities",
                           "Practice/ Adjust",
                           "Simultan- iously",
                           "Up-and Downwards",
                           "Random",
                           "Notes",
                           "Change exercise...",
                           "All",
                           "Beginners",
                           "Moderates",
                           "Experts",
                           "Exercise",
                           "Description",
                           "Create lesson",
                           "Continue",
                           "Back",
                           "EXERCISE CREATION WIZZARD",
                           "Step",
                           "Ready",
                           "Up- and Downwards",
                           "Simultaniously",
                           "for absolut beginners",
                           "for intermediate learner",
                           "for avarage musician",
                           "for experienced musician",
                           "for experts",
                           "Tone Midi-Out",
                           "Key sound on",
                           "MIDI Input",
                           "No contact",
                           "Note received",
                           "Program settings",
                           "Test",
                           "Midi Out channel",
                           "Midi In channel",
                           "MIDI active",
                           "Language/Sprache",
                           "Instrument",
                           "Piano",
                           "Mono-Chord",
                           "MIDI Ouput",
                           "Audio Output",
                           "Audio Out",
                           "GM Instrument",
                           "Audio Instrument",
                           "Input test",
                           "Audio Input",
                           "Audio In",
                           "Keyboard",
                           "Organ",
                           "Strings",
                           "Flute"})
    rules.emplace_back(T(name), kAll);
  // Only these two get kDeCz, so ShouldDefine expects English.ini to lack them and requires German
  // and Czech to have them.
  for (const char* name : {"Upwards", "Downwards"}) rules.emplace_back(T(name), kDeCz);
  // The phrase numbers are not contiguous: 22, 23 and 27 are absent. The three-digit numbers such
  // as 311 or 343 are separate keys; Phrase34, for instance, embeds Phrase343, as the samples
  // check shows.
  for (int n : {1,   2,   3,   4,  5,   6,   7,  8,   9,   10,  11,  12,  13,  14,  15,  16,  17, 18,  19,
                20,  21,  24,  25, 26,  28,  29, 30,  31,  311, 312, 313, 314, 315, 316, 32,  33, 331, 34,
                341, 342, 343, 35, 351, 352, 36, 361, 362, 363, 37,  371, 372, 38,  39,  391, 40, 41})
    rules.emplace_back(u"Phrase" + IntToText(n), kAll);
  // The ranges match the answer buttons: 17 interval labels INT_0 to INT_16, 13 chord labels CHO_0
  // to CHO_12 and 17 note names TON_0 to TON_16. These are the counts the lists file and the label
  // checks use too.
  for (int k = 0; k <= 16; ++k) rules.emplace_back(u"INT_" + IntToText(k), kAll);
  for (int k = 0; k <= 12; ++k) rules.emplace_back(u"CHO_" + IntToText(k), kAll);
  for (int k = 0; k <= 16; ++k) rules.emplace_back(u"TON_" + IntToText(k), kAll);
  // Every problem wording adds its token name, so putting a wording into problem_text::kAll
  // obliges all three language files to define it.
  for (const ProblemWording* wording : problem_text::kAll)
    rules.emplace_back(TokenName(wording->token), kAll);
  return rules;
}

// With kAll all three files need the token. With kDeCz German and Czech need it and English must
// not have it, since the callers compare both ways.
bool ShouldDefine(Where where, Lang lang) {
  return where == kAll || lang != kEn;
}

// Names the localisation engine or the program itself supplies.
bool SuppliedByTheProgram(const Text& lower_name) {
  // The names are written in lower case because the callers pass keys that have already been
  // through Lower; an entry with a capital letter here would never match.
  static const std::set<Text> names = {u"appfile",      u"appdir",    u"apptitle", u"launchdir",
                                       u"gcmemalloced", u"shorttime", u"longtime", u"shortdate",
                                       u"longdate",     u"aktchord",  u"aktricht"};
  return names.count(lower_name) > 0;
}

// The names of complete "{{name}}" tokens in a text (innermost pairs only).
std::vector<Text> TokensIn(std::u16string_view text) {
  // Matches each "{{" with the next "}}" after it. For "{{a{{b}}" the first candidate "a{{b" holds
  // a brace and is dropped; the opening found at index 3 then yields "b". That is how only
  // innermost pairs survive. An unclosed "{{" ends the scan, and "{{}}" is skipped as empty.
  std::vector<Text> names;
  for (std::size_t open = text.find(u"{{"); open != std::u16string_view::npos;
       open = text.find(u"{{", open + 2)) {
    std::size_t close = text.find(u"}}", open + 2);
    if (close == std::u16string_view::npos) break;
    std::u16string_view name = text.substr(open + 2, close - open - 2);
    if (!name.empty() && name.find(u'{') == name.npos && name.find(u'}') == name.npos)
      names.emplace_back(name);
  }
  return names;
}

// The contents of the string literals of a C++ source, comments left out.
std::vector<std::string> StringLiterals(const std::string& src) {
  // A small lexer that walks the source once. It skips line comments, block comments and character
  // literals, and collects plain and raw string literals. Escapes are kept as written, a backslash
  // plus its character, not translated. An unterminated block comment or raw literal stops the
  // scan and returns what was found so far.
  std::vector<std::string> literals;
  std::size_t i = 0;
  while (i < src.size()) {
    if (src.compare(i, 2, "//") == 0) {
      // A line comment resumes at its newline; the final else branch then steps over that newline.
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (src[i] == '\'') {
      // A character literal such as '"' must not open a string.
      ++i;
      while (i < src.size() && src[i] != '\'') i += (src[i] == '\\') ? 2 : 1;
      ++i;
    } else if (src[i] == 'R' && i + 1 < src.size() && src[i + 1] == '"') {
      std::size_t paren = src.find('(', i + 2);
      if (paren == std::string::npos) break;
      std::string end = ")" + src.substr(i + 2, paren - i - 2) + "\"";
      std::size_t stop = src.find(end, paren + 1);
      if (stop == std::string::npos) break;
      literals.push_back(src.substr(paren + 1, stop - paren - 1));
      i = stop + end.size();
    } else if (src[i] == '"') {
      std::string literal;
      // Literals with nothing but blanks between them are one text ("{{for " "avarage musician}}").
      for (;;) {
        ++i;
        // A newline stops the copy just as a closing quote does, so an unterminated literal ends
        // at its own line.
        while (i < src.size() && src[i] != '"' && src[i] != '\n') {
          // An escaped character is copied together with its backslash, so \" inside a literal
          // neither ends the literal nor loses its backslash.
          if (src[i] == '\\' && i + 1 < src.size()) literal += src[i++];
          literal += src[i++];
        }
        // Looks past blanks and line breaks after the closing quote. A further quote, or a
        // u-prefixed quote, continues the same text, which joins "{{for " "avarage musician}}"
        // into one literal. The in-use check asserts exactly this case.
        std::size_t next = src.find_first_not_of(" \t\r\n", i + 1);
        if (next != std::string::npos && src[next] == '"') {
          i = next;
        } else if (next != std::string::npos && src.compare(next, 2, "u\"") == 0) {
          i = next + 1;
        } else {
          break;
        }
      }
      literals.push_back(literal);
      // Steps over the closing quote of the last joined piece. At the end of the input this leaves
      // i past the size, and the loop ends.
      ++i;
    } else {
      ++i;
    }
  }
  return literals;
}

// Every token that appears in a string literal of the program's sources.
std::map<Text, std::string> TokensOfTheSources() {
  // emplace keeps the first file recorded for a name, and directory order decides which one that
  // is. Only the key matters to the checks; the file appears only in failure messages.
  std::map<Text, std::string> found;  // lower-cased name -> first file that uses it
  const std::filesystem::path root = KELVO_SOURCE_DIR;
  for (const char* dir : {"core", "frame", "views", "exercises", "lessons", "settings", "sound"}) {
    std::error_code ec;
    // A directory that does not exist is skipped rather than failing. The error_code overloads
    // keep filesystem errors from throwing out of the test.
    if (!std::filesystem::is_directory(root / dir, ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir, ec)) {
      const auto ext = entry.path().extension();
      // Only .cpp and .h files are scanned. The platform directory is not in the list; its lines
      // are matched separately in the problem-line check.
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::stringstream content;
      content << in.rdbuf();
      for (const std::string& literal : StringLiterals(content.str()))
        for (const Text& name : TokensIn(T(literal)))
          found.emplace(Lower(name), std::filesystem::relative(entry.path(), root).string());
    }
  }
  return found;
}

// Fixture whose three language tables are parsed once per suite and shared by all its tests. Each
// test runs with localisation mode on. Afterwards the active language is cleared, so a table
// activated by one test, including a modified copy, never carries into the next.
class DataTexts : public ::testing::Test {
 protected:
  // Runs once before the suite. The archive must be registered before any kDaten path can be read;
  // then each file is parsed into the slot of tables_ given by its Lang.
  static void SetUpTestSuite() {
    RegisterDataArchive();
    for (int lang : {kEn, kDe, kCz}) tables_[lang] = LoadLanguageFile(kDaten + T(kLangFiles[lang]));
  }
  void SetUp() override {
    // A file that failed to load stops each test here, naming the file, instead of letting Table
    // dereference a null pointer.
    for (int lang : {kEn, kDe, kCz}) ASSERT_NE(tables_[lang], nullptr) << kLangFiles[lang];
    SetLocalizationMode(true);
  }
  void TearDown() override {
    // Undoes SetUp and any SetActiveLanguage made by the test body, In included.
    SetActiveLanguage(nullptr);
    SetLocalizationMode(false);
  }

  static const LanguageTable& Table(Lang lang) { return *tables_[lang]; }
  // Lookups go through Lower, which makes keys case-insensitive, as the samples {{Next}} and
  // {{NEXT}} show. Raw returns an empty Text for an absent key, so through Raw an empty value and
  // a missing key look alike; use Defines to tell them apart.
  static bool Defines(Lang lang, const Text& name) { return Table(lang).Tokens.count(Lower(name)) > 0; }
  static Text Raw(Lang lang, const Text& name) {
    auto it = Table(lang).Tokens.find(Lower(name));
    return it == Table(lang).Tokens.end() ? Text() : it->second;
  }
  // Activates the given table and localises the text. The switch stays in effect after return, so
  // code that calls Localize directly afterwards runs in that language unless it sets another.
  static Text In(Lang lang, const Text& text) {
    SetActiveLanguage(tables_[lang]);
    return Localize(text);
  }

  // inline static lets the array be defined inside the class. The shared_ptr slots are filled in
  // SetUpTestSuite and kept for the rest of the process.
  static inline std::shared_ptr<LanguageTable> tables_[3];
};

// Each language file must start with the mark, decode as valid UTF-8 and end every line with CR
// LF. Each failure names its file, and the loop goes on with the other files.
TEST_F(DataTexts, LanguageFilesAreUtf8WithMarkAndCrLf) {
  for (const char* file : kLangFiles) {
    std::string bytes = EntryBytes(file);
    EXPECT_TRUE(HasBom(bytes)) << file;
    EXPECT_TRUE(Stream::IsValidUtf8(bytes)) << file;
    EXPECT_TRUE(AllLinesEndCrLf(bytes)) << file;
  }
}

// For each language, every token whose presence differs from its rule is appended to one string,
// marked defined or missing. Comparing that string with empty reports all mismatches of a file in
// a single message.
TEST_F(DataTexts, EachFileDefinesExactlyTheTokensItShould) {
  for (Lang lang : {kEn, kDe, kCz}) {
    std::string wrong;
    for (const auto& [name, where] : TokensOfTheProgram())
      if (Defines(lang, name) != ShouldDefine(where, lang))
        wrong += " \"" + ToUtf8(name) + (Defines(lang, name) ? "\" (defined)" : "\" (missing)");
    EXPECT_EQ(wrong, "") << kLangFiles[lang];
  }
}

// Tokens of the sources, of the lists file and of the pages are defined in every language: a new text
// of the program fails here until each language file has its line.
TEST_F(DataTexts, EveryTokenInUseIsDefinedInEachLanguage) {
  // Keyed by the lower-cased name so the rules can be matched against the lower-cased names
  // collected from the sources and pages.
  std::map<Text, Where> rules;
  for (const auto& [name, where] : TokensOfTheProgram()) rules[Lower(name)] = where;

  std::map<Text, std::string> used = TokensOfTheSources();
  // The three pages are decoded to text and scanned for tokens. emplace leaves a name that was
  // already found in a source file recorded under that file.
  for (const char* page : {"Listen.ini", "info.html", "LektionHtml.vorl"})
    for (const Text& name : TokensIn(Stream::DecodeText(EntryBytes(page)))) used.emplace(Lower(name), page);

  // Guards the literal joining in StringLiterals. Without it this split token would go unseen, and
  // the loop below could pass without ever checking it.
  ASSERT_TRUE(used.count(u"for avarage musician")) << "a token split over two literals";
  for (Lang lang : {kEn, kDe, kCz}) {
    std::string missing;
    for (const auto& [name, where_used] : used) {
      if (SuppliedByTheProgram(name)) continue;
      auto rule = rules.find(name);
      // A name in use that TokensOfTheProgram does not list has no rule, so it is wanted in every
      // language, English included.
      bool wanted = rule == rules.end() || ShouldDefine(rule->second, lang);
      if (wanted && !Defines(lang, name)) missing += " \"" + ToUtf8(name) + "\" (" + where_used + ")";
    }
    EXPECT_EQ(missing, "") << kLangFiles[lang];
  }
}

// The places %1 to %9 of a wording, in order.
std::string PlacesIn(const std::string& wording) {
  std::string places;
  for (std::size_t i = 0; i + 1 < wording.size(); ++i)
    if (wording[i] == '%' && wording[i + 1] >= '1' && wording[i + 1] <= '9') places += wording[i + 1];
  std::sort(places.begin(), places.end());
  return places;
}

// The problem lines of the status bar and the page place: each is worded in every language with the
// places of its English, the English file says what standard error says, and every line the program's
// sources name, or the MIDI and audio layers say in their own words, is one of them.
TEST_F(DataTexts, EveryProblemLineIsWordedInEachLanguage) {
  // Sample values for %1 to %4 in order. They are distinct, so each can be found again in the
  // filled-in line. A wording with more than four places stops at the assertion below.
  const std::vector<std::string> values = {"/home/\xC5\xA1/a.ini", "Permission denied", "Taster 99", "4711"};
  for (const ProblemWording* wording : problem_text::kAll) {
    const Text name = TokenName(wording->token);
    SCOPED_TRACE(ToUtf8(name));
    EXPECT_EQ(ToUtf8(Raw(kEn, name)), wording->english) << "English.ini and standard error differ";
    const std::string places = PlacesIn(wording->english);
    ASSERT_LE(places.size(), values.size()) << "a value more for the test to put in";
    // Takes as many samples as the English wording has places: a wording whose places are "12"
    // gets the first two values.
    const std::vector<std::string> used(values.begin(), values.begin() + static_cast<long>(places.size()));
    for (Lang lang : {kEn, kDe, kCz}) {
      ASSERT_TRUE(Defines(lang, name)) << kLangFiles[lang];
      // In with the bare token shows the stored wording with its places still open;
      // LocalizeProblem below fills them.
      const std::string text = ToUtf8(In(lang, wording->token));
      EXPECT_EQ(PlacesIn(text), places) << kLangFiles[lang] << ": " << text;
      // Any non-English file must differ from the English wording, so a line copied over
      // untranslated is caught.
      if (lang != kEn) EXPECT_NE(text, wording->english) << kLangFiles[lang] << " leaves it in English";
      // Set again explicitly so LocalizeProblem does not depend on In having left this table
      // active.
      SetActiveLanguage(tables_[lang]);
      const std::string said = ToUtf8(LocalizeProblem({wording, used}));
      // Every sample value must appear in the result and no %digit may remain; together these show
      // that each place was filled.
      for (const std::string& value : used) EXPECT_NE(said.find(value), std::string::npos) << said;
      EXPECT_EQ(PlacesIn(said), "") << said;
    }
  }

  // Second part: any name in the sources that starts with the lower-cased word "problem" must
  // belong to a worded line. Both sides are lower-cased, so the prefix is compared in lower case
  // too.
  std::set<Text> worded;
  for (const ProblemWording* wording : problem_text::kAll) worded.insert(Lower(TokenName(wording->token)));
  for (const auto& [name, file] : TokensOfTheSources())
    if (name.starts_with(u"problem")) EXPECT_TRUE(worded.count(name)) << ToUtf8(name) << " of " << file;

  // Third part: collects the literals of the platform layer's .cpp files, without descending into
  // subdirectories, to match the platform problem lines against.
  std::set<std::string> platform_literals;
  const std::filesystem::path platform = std::filesystem::path(KELVO_SOURCE_DIR) / "platform";
  for (const auto& entry : std::filesystem::directory_iterator(platform)) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    for (const std::string& literal : StringLiterals(content.str())) platform_literals.insert(literal);
  }
  // The platform prefixes "Kelvo: " itself, or writes it into its literal.
  for (const ProblemWording* wording : problem_text::kPlatformLines) {
    const std::string english = wording->english;
    // Each platform line must begin with the seven-character prefix. substr(7) below drops exactly
    // those characters, so a platform literal written without the prefix also matches.
    ASSERT_EQ(english.rfind("Kelvo: ", 0), 0u) << english;
    EXPECT_TRUE(platform_literals.count(english) || platform_literals.count(english.substr(7)))
        << "no line of platform/ reads \"" << english << "\"";
  }
}

// Resolves every key of every language through Localize. A result that holds the engine's
// "!ERROR!" text, or any leftover pair of braces, fails with the file and key named. Nested tokens
// are resolved, so a broken reference inside a nested text is caught here too.
TEST_F(DataTexts, NoTextLeavesATokenOrRunsInACycle) {
  for (Lang lang : {kEn, kDe, kCz}) {
    for (const auto& [name, text] : Table(lang).Tokens) {
      Text shown = In(lang, u"{{" + name + u"}}");
      EXPECT_EQ(Find(shown, u"!ERROR!"), -1) << kLangFiles[lang] << " " << ToUtf8(name);
      EXPECT_EQ(Find(shown, u"{{"), -1) << kLangFiles[lang] << " " << ToUtf8(name);
      EXPECT_EQ(Find(shown, u"}}"), -1) << kLangFiles[lang] << " " << ToUtf8(name);
    }
  }
}

// Samples of the lookup: keys match in any case, text around a token is kept as it is, trailing
// blanks included, and a value that holds a token is resolved further.
TEST_F(DataTexts, SamplesOfTheLanguageFiles) {
  EXPECT_EQ(In(kDe, u"{{Next}}"), T("Nächster"));
  EXPECT_EQ(In(kDe, u"{{NEXT}}"), T("Nächster"));
  EXPECT_EQ(In(kDe, u"KELVO {{Ear training}}"), T("KELVO Gehörbildung"));
  EXPECT_EQ(In(kDe, u"{{Upwards}}"), T("aufwärts"));
  EXPECT_EQ(In(kDe, u"{{upwards}}"), T("aufwärts"));
  EXPECT_EQ(In(kDe, u"{{downwards}}"), T("abwärts"));
  EXPECT_EQ(In(kDe, u"{{Key sound on}}"), T("Tastatur-Ton an"));

  EXPECT_EQ(In(kEn, u"{{Next}}"), u"Next");
  EXPECT_EQ(In(kEn, u"{{Step}}"), u"Step");
  EXPECT_EQ(In(kEn, u"{{Open}}                   "), u"Open                   ");
  EXPECT_EQ(In(kEn, u"{{Author}}:"), u"Author:");
  // Raw shows the stored value still holds the inner token; the next check shows that Localize
  // replaces it.
  EXPECT_EQ(Raw(kEn, u"Phrase34"), u"ENABLE INTERVALS||{{Phrase343}}");
  EXPECT_EQ(In(kEn, u"{{Phrase34}}"), u"ENABLE INTERVALS||" + In(kEn, u"{{Phrase343}}"));
  EXPECT_EQ(In(kEn, u"{{Phrase343}}"),
            T("Which intervals are to be active?||• All intervals are active.||• Only intervals from a "
              "selection are to be active."));
  EXPECT_EQ(In(kEn, u"{{Phrase2}} '{{next}}'!"), u"Start the exercise with the button 'Next'!");
  EXPECT_EQ(In(kDe, u"{{Phrase2}} '{{next}}'!"), T("Starte die Übung mit dem Button 'Nächster'!"));
  // Phrase15 is followed directly by "(<", the rating and "%)": its text keeps the closing blank.
  for (Lang lang : {kEn, kDe, kCz}) EXPECT_EQ(Right(Raw(lang, u"Phrase15"), 1), u" ") << kLangFiles[lang];
}

// Compares raw, unresolved values, so the run-time tokens AKTCHORD and AKTRICHT stay as written in
// the expected German and English texts.
TEST_F(DataTexts, PaperTextsOfTheExerciseFlow) {
  struct Row {
    const char* token;
    const char* en;
    const char* de;
  };
  const Row rows[] = {
      {"Phrase1", "Define, which melody jumps are allowed.",
       "Lege fest, welche Melodiesprünge vorkommen dürfen."},
      {"Phrase5", "Define, which chords are allowed.", "Lege fest, welche Akkorde abgefragt werden sollen."},
      {"Phrase11", "Define, which intervals are allowed.",
       "Lege fest, welche Intervalle abgefragt werden sollen."},
      {"Phrase2", "Start the exercise with the button", "Starte die Übung mit dem Button"},
      {"Phrase4", "First of all select a theme!", "Wähle zunächst ein Thema aus!"},
      {"Phrase12", "Define the interval you hear!", "Bestimme das Intervall, das du hörst!"},
      {"Phrase13", "Play a {{AKTCHORD}}{{AKTRICHT}} or write the interval down in notes!",
       "Spiele das Intervall „{{AKTCHORD}}“{{AKTRICHT}} oder schreibe es in Noten!"},
      {"Phrase6", "Define the chord you hear!", "Bestimme den Akkord, den du hörst!"},
      {"Phrase7", "Play a {{AKTCHORD}}-chord or write the chord down in notes!",
       "Spiele einen {{AKTCHORD}}-Akkord oder schreibe den Akkord in Noten!"},
      {"Phrase3", "Define the melody you hear!", "Bestimme die Melodie, die du hörst!"},
  };
  // Only English and German wordings are pinned here. For Czech the check below requires only that
  // the run-time tokens are present.
  for (const Row& row : rows) {
    EXPECT_EQ(Raw(kEn, T(row.token)), T(row.en)) << row.token;
    EXPECT_EQ(Raw(kDe, T(row.token)), T(row.de)) << row.token;
  }
  // The dictation texts name the run-time tokens in every language.
  for (Lang lang : {kEn, kDe, kCz}) {
    EXPECT_GE(Find(Raw(lang, u"Phrase13"), u"{{AKTCHORD}}"), 0) << kLangFiles[lang];
    EXPECT_GE(Find(Raw(lang, u"Phrase13"), u"{{AKTRICHT}}"), 0) << kLangFiles[lang];
    EXPECT_GE(Find(Raw(lang, u"Phrase7"), u"{{AKTCHORD}}"), 0) << kLangFiles[lang];
  }
}

// Full localised results in all three languages. The key "MIDI Ouput" must show as "MIDI Output"
// in English and "Mono-Chord" as "Monochord", so for these two the English value differs from the
// key.
TEST_F(DataTexts, SettingsDialogTexts) {
  struct Row {
    const char* token;
    const char* de;
    const char* cz;
    const char* en;
  };
  const Row rows[] = {
      {"Program settings", "Programm-Einstellungen", "Nastavení programu", "Program settings"},
      {"Tone Midi-Out", "Ton für MIDI-Ausgang", "Zvuk pro MIDI výstup", "Tone Midi-Out"},
      {"Key sound on", "Tastatur-Ton an", "Zvuk kláves zapnut", "Key sound on"},
      {"Test", "Testen", "Vyzkoušet", "Test"},
      {"Midi Out channel", "MIDI-Ausgangskanal", "Kanál MIDI výstupu", "Midi Out channel"},
      {"MIDI Input", "MIDI-Eingang", "MIDI vstup", "MIDI Input"},
      {"Midi In channel", "MIDI-Eingangskanal", "Kanál MIDI vstupu", "Midi In channel"},
      {"No contact", "kein Kontakt", "Neaktivní", "No contact"},
      {"MIDI active", "MIDI aktiv", "MIDI aktivní", "MIDI active"},
      {"Note received", "Note empfangen", "Nota přijata", "Note received"},
      {"MIDI Ouput", "MIDI-Ausgang", "MIDI výstup", "MIDI Output"},
      {"Audio Output", "Audio-Ausgang", "Zvukový výstup", "Audio Output"},
      {"Keyboard", "Tastatur", "Klávesnice", "Keyboard"},
      {"Mono-Chord", "Monochord", "Monochord", "Monochord"},
      {"Organ", "Orgel", "Varhany", "Organ"},
  };
  // Each row wraps its key in braces and resolves it per language. A missing key would not resolve
  // to the expected text, so this also covers the key's presence.
  for (const Row& row : rows) {
    EXPECT_EQ(In(kDe, u"{{" + T(row.token) + u"}}"), T(row.de)) << row.token;
    EXPECT_EQ(In(kCz, u"{{" + T(row.token) + u"}}"), T(row.cz)) << row.token;
    EXPECT_EQ(In(kEn, u"{{" + T(row.token) + u"}}"), T(row.en)) << row.token;
  }
}

// The words of a text, split at blanks, hyphens and punctuation.
std::vector<Text> Words(const Text& text) {
  // A blank appended to the text flushes the last word. Runs of separators yield no empty words:
  // "Ton für MIDI-Ausgang" gives Ton, für, MIDI and Ausgang.
  std::vector<Text> words;
  Text word;
  for (char16_t c : text + u" ") {
    if (c == u' ' || c == u'-' || c == u'/' || c == u'.' || c == u',' || c == u':' || c == u'(' ||
        c == u')') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// The settings labels that the German and Czech files translate must not leave English words behind
// ("Ton Midi-Out", "MIDI Input"); "MIDI" is the same in every language and spelled so throughout.
TEST_F(DataTexts, TranslatedSettingsLabelsLeaveNoEnglishBehind) {
  // Lower-case words that show a label was left partly in English; each word is compared after
  // Lower.
  const std::set<Text> english = {u"out",    u"in",       u"input",   u"output",  u"channel",
                                  u"active", u"received", u"contact", u"sound",   u"key",
                                  u"tone",   u"on",       u"test",    u"program", u"settings",
                                  u"note",   u"midi-out", u"midi-in", u"ouput",   u"keyboard"};
  // Words that are English and also this language's own.
  const std::set<Text> also_german = {u"in", u"test", u"note"};
  const std::set<Text> also_czech = {u"on", u"test"};
  // Only the settings labels are checked; the tokens of the exercise texts are not in this list.
  for (const char* token : {"Program settings", "Tone Midi-Out", "Key sound on", "Test", "Midi Out channel",
                            "MIDI Input", "Midi In channel", "No contact", "MIDI active", "Note received",
                            "MIDI Ouput", "Audio Output", "Audio Out", "GM Instrument", "Audio Instrument",
                            "Input test", "Audio Input", "Audio In", "Keyboard"}) {
    for (Lang lang : {kDe, kCz}) {
      // A label the language does not define is skipped; the exact-definition check reports those.
      if (!Defines(lang, T(token))) continue;
      const Text shown = In(lang, u"{{" + T(token) + u"}}");
      for (const Text& word : Words(shown)) {
        const Text lower = Lower(word);
        const std::set<Text>& own = lang == kDe ? also_german : also_czech;
        // A word fails only if it is in the English list and not in the language's own list, so
        // "Note empfangen" passes on "note" in German.
        EXPECT_FALSE(english.count(lower) && !own.count(lower))
            << kLangFiles[lang] << " " << token << ": " << ToUtf8(shown);
        // Any other spelling of midi, such as "Midi" in a compound split at the hyphen, fails
        // here.
        if (lower == u"midi") EXPECT_EQ(word, u"MIDI") << kLangFiles[lang] << " " << token;
      }
    }
  }
}

TEST_F(DataTexts, AnswerLabelsAndNoteNames) {
  const char* const intervals[] = {
      "Unison", "Minor second",  "Major second",  "Second",  "Minor third", "Major third",
      "Third",  "Fourth",        "Tritone",       "Fifth",   "Minor sixth", "Major sixth",
      "Sixth",  "Minor seventh", "Major seventh", "Seventh", "Octave"};
  // Chord 2 (4|7|10) is a dominant seventh and chord 4 (2|4|7) an added ninth in every language.
  const char* const chords[] = {"Maj",  "Maj6", "7",    "Maj7", "add9", "Min",    "Min6",
                                "Min7", "Dim",  "Dim7", "Aug",  "Sus4", "Tristan"};
  // The expected labels are listed in INT_ and CHO_ order, so the array index is the key number.
  for (int k = 0; k < 17; ++k) EXPECT_EQ(Raw(kEn, u"INT_" + IntToText(k)), T(intervals[k])) << k;
  for (int k = 0; k < 13; ++k) EXPECT_EQ(Raw(kEn, u"CHO_" + IntToText(k)), T(chords[k])) << k;
  // add9 is the one chord label German and Czech keep exactly as in English.
  EXPECT_EQ(Raw(kDe, u"CHO_4"), u"add9");
  EXPECT_EQ(Raw(kCz, u"CHO_4"), u"add9");
}

// Each language writes the note names its students read: German and Czech say Cis, Es, B and H
// where English says C#, Eb, Bb and B.
TEST_F(DataTexts, NoteNamesPerLanguage) {
  struct Row {
    int token;
    const char* en;
    const char* de_cz;
  } rows[] = {{0, "C", "C"},   {1, "C#", "Cis"},  {2, "Db", "Des"}, {3, "D", "D"},    {4, "D#", "Dis"},
              {5, "Eb", "Es"}, {6, "E", "E"},     {7, "F", "F"},    {8, "F#", "Fis"}, {9, "Gb", "Ges"},
              {10, "G", "G"},  {11, "G#", "Gis"}, {12, "Ab", "As"}, {13, "A", "A"},   {14, "A#", "Ais"},
              {15, "Bb", "B"}, {16, "B", "H"}};
  // German and Czech share one expected column, since both use the same names.
  for (const Row& row : rows) {
    const Text token = u"TON_" + IntToText(row.token);
    EXPECT_EQ(Raw(kEn, token), T(row.en)) << row.token;
    EXPECT_EQ(Raw(kDe, token), T(row.de_cz)) << row.token;
    EXPECT_EQ(Raw(kCz, token), T(row.de_cz)) << row.token;
  }
}

// The chord dictation names the chord as root, hyphen and label inside "Phrase7"; in German that
// must read as one compound noun for every root and every label ("einen Fis-Moll-Akkord", never
// "einen F#-vermindert-Akkord").
TEST_F(DataTexts, GermanChordTaskReadsAsGermanForEveryRootAndLabel) {
  struct Label {
    int chord;
    const char* what;
    const char* compound;  // with the root Fis
  } labels[] = {
      {0, "major", "Fis-Dur"},
      {1, "major sixth", "Fis-Dur6"},
      {2, "dominant seventh", "Fis-Dominantsept"},
      {3, "major seventh", "Fis-Maj7"},
      {4, "added ninth", "Fis-add9"},
      {5, "minor", "Fis-Moll"},
      {6, "minor sixth", "Fis-Moll6"},
      {7, "minor seventh", "Fis-Moll7"},
      {8, "diminished", "Fis-dim"},
      {9, "diminished seventh", "Fis-dim7"},
      {10, "augmented", "Fis-aug"},
      {11, "suspended fourth", "Fis-sus4"},
      {12, "Tristan chord", "Fis-Tristan"},
  };
  const char* const roots[] = {"C",   "Cis", "Des", "D",  "Dis", "Es",  "E", "F", "Fis",
                               "Ges", "G",   "Gis", "As", "A",   "Ais", "B", "H"};
  // Copies the German table so DefineToken never alters the shared tables_ entry. AKTCHORD is
  // defined as a value that is itself made of two tokens, so Localize must resolve tokens inside a
  // defined value. For root 8 and chord 5 the value "{{TON_8}}-{{CHO_5}}" reads as "Fis-Moll".
  auto sentence = [&](int root, int chord) {
    // As the chord question defines it: the root's note-name token, a hyphen and the button's label.
    auto table = std::make_shared<LanguageTable>(Table(kDe));
    DefineToken(table.get(), u"AKTCHORD",
                u"{{TON_" + IntToText(root) + u"}}-{{CHO_" + IntToText(chord) + u"}}");
    SetActiveLanguage(table);
    return Localize(u"{{Phrase7}}");
  };
  for (const Label& label : labels) {
    SCOPED_TRACE(label.what);
    // Root 8 is Fis, the root the compound column is written for, so this row compares the whole
    // sentence as it stands.
    EXPECT_EQ(sentence(8, label.chord),
              T("Spiele einen ") + T(label.compound) + T("-Akkord oder schreibe den Akkord in Noten!"));
    // Mid counts from one here: the hyphen of "Fis-Dur" is its fourth character, so the suffix is
    // "-Dur", which can follow any root.
    const Text suffix = Mid(T(label.compound), 4);  // from the hyphen on
    // All 17 roots with each of the 13 labels: 221 sentences, each built on a fresh copy of the
    // table.
    for (int root = 0; root < 17; ++root) {
      const Text shown = sentence(root, label.chord);
      EXPECT_EQ(shown, T("Spiele einen ") + T(roots[root]) + suffix +
                           T("-Akkord oder schreibe den Akkord in Noten!"))
          << root;
      // A compound noun holds no blank.
      EXPECT_EQ(Find(Slice(shown, 13, Find(shown, u"-Akkord")), u" "), -1) << ToUtf8(shown);
    }
  }
}

// The interval dictation ends its interval name with the direction text, which brings its own
// leading blank: no language may put a second one before it. German names the interval after
// "das Intervall", so the article fits the masculine Tritonus as well as the feminine names.
TEST_F(DataTexts, IntervalTaskForEveryLabelAndDirection) {
  // Every language, interval label and direction: 3 × 17 × 2 = 102 sentences. AKTCHORD holds the
  // label token, and AKTRICHT holds the direction text with its leading blank.
  for (Lang lang : {kEn, kDe, kCz}) {
    for (int k = 0; k <= 16; ++k) {
      for (const char* direction : {" {{upwards}}", " {{downwards}}"}) {
        auto table = std::make_shared<LanguageTable>(Table(lang));
        DefineToken(table.get(), u"AKTCHORD", u"{{INT_" + IntToText(k) + u"}}");
        // In runs before the copy is activated, so the direction is resolved in the shared table
        // of this language; SetActiveLanguage then switches to the copy.
        DefineToken(table.get(), u"AKTRICHT", In(lang, T(direction)));
        SetActiveLanguage(table);
        const Text shown = Localize(u"{{Phrase13}}");
        // A double blank means a text placed a second blank before the direction, which already
        // brings its own.
        EXPECT_EQ(Find(shown, u"  "), -1) << kLangFiles[lang] << ": " << ToUtf8(shown);
        // For German the whole sentence is compared. The label is taken raw, so a label that
        // itself held a token would not match.
        if (lang == kDe)
          EXPECT_EQ(shown, T("Spiele das Intervall „") + Raw(kDe, u"INT_" + IntToText(k)) + T("“") +
                               In(kDe, T(direction)) + T(" oder schreibe es in Noten!"));
      }
    }
  }
}

// Button 31 and the wizard show a melody's length as the count followed by "{{Notes}}". Czech
// declines the noun by the count (3 noty, 5 not), which one text cannot do: its text must hold
// no form that is wrong for one of the counts 3 to 7.
TEST_F(DataTexts, NoteCountReadsCorrectlyForEveryLength) {
  // Counts 3 to 7 are the Anzahl range CheckLesson allows for melody lessons. In Czech "noty" may
  // follow only counts up to 4 and "not" only counts from 5 on. A parenthesis, as in an
  // alternative form, is rejected.
  for (int n = 3; n <= 7; ++n) {
    const Text shown = In(kCz, IntToText(n) + u" {{Notes}}");
    EXPECT_EQ(Find(shown, u"("), -1) << ToUtf8(shown);
    const std::vector<Text> words = Words(shown);
    ASSERT_FALSE(words.empty());
    if (words.back() == u"noty") EXPECT_LE(n, 4) << ToUtf8(shown);
    if (words.back() == u"not") EXPECT_GE(n, 5) << ToUtf8(shown);
    // German needs a single plural for all five counts.
    EXPECT_EQ(In(kDe, IntToText(n) + u" {{Notes}}"), IntToText(n) + u" Noten");
  }
}

// Plain misspellings once shipped in the English texts.
TEST_F(DataTexts, EnglishTextsAreSpelledRight) {
  // Each entry is searched as a substring of the resolved text of every English key. The trailing
  // blank in "identic " and "absolut " keeps the longer words "identical" and "absolute" from
  // matching.
  const char* const wrong[] = {"choosen",          "by random",    "identic ",     "Leght",
                               "MELODIY",          "melodie ",     "chords notes", "chords jumps",
                               "whole note scale", "Intervalls",   "Ouput",        "Posibilit",
                               "WIZZARD",          "Simultani",    "Simultan- ",   "absolut ",
                               "avarage",          "Informations", "Up- And",      "Up-and"};
  // The value is localised first, so a misspelling inside a nested token is found as well,
  // reported under every key that embeds it.
  for (const auto& [name, text] : Table(kEn).Tokens)
    for (const char* w : wrong) EXPECT_EQ(Find(In(kEn, text), T(w)), -1) << ToUtf8(name) << ": " << w;
}

// The wizard picks option lines by their number, so every language must break its texts at the
// same places: the "|" separators, and which fields between them are empty, must agree.
TEST_F(DataTexts, TranslationsKeepTheLineBreaksOfTheEnglishTexts) {
  // Maps each bar-separated field to x, or to _ when it is empty: "a||b" becomes "x_x". Only the
  // positions of empty fields are compared, never their wording.
  auto shape = [](const Text& text) {
    std::string s;
    for (const Text& field : Split(text, u"|")) s += field.empty() ? '_' : 'x';
    return s;
  };
  for (const auto& [name, where] : TokensOfTheProgram()) {
    // kDeCz tokens are skipped because English has no value of its own for them to compare
    // against.
    if (where != kAll) continue;
    for (Lang lang : {kDe, kCz})
      EXPECT_EQ(shape(In(lang, u"{{" + name + u"}}")), shape(In(kEn, u"{{" + name + u"}}")))
          << kLangFiles[lang] << " " << ToUtf8(name);
  }
}

TEST_F(DataTexts, CzechFileStopsAtTheUntranslatedSection) {
  // The header is searched with CR LF on both sides, so only a line that holds exactly
  // "[fehlende]" matches.
  Text text = Stream::DecodeText(EntryBytes("Czech.Ini"));
  int missing = Find(text, u"\r\n[fehlende]\r\n");
  ASSERT_GE(missing, 0);
  // Keys listed after the section header are the ones still waiting for a translation.
  for (const Text& line : Split(Mid(text, missing + 15), u"\r\n")) {
    int eq = Find(line, u"=");
    // eq > 0 skips lines without "=" and lines that start with it; Left keeps the eq characters in
    // front of it, which form the key.
    if (eq > 0) EXPECT_FALSE(Defines(kCz, Left(line, eq))) << ToUtf8(line);
  }
  // The table's Name, as the parser read it from the file, must be the language's own name.
  EXPECT_EQ(Table(kCz).Name, T("Čeština"));
}

// ---------------------------------------------------------------------------------------------
// Lists file
// ---------------------------------------------------------------------------------------------

Text Lists(const char* section, int key) {
  // Reads one value of the lists file by section and integer key through the ini reader, as the
  // program does. An absent key reads as empty, which the checks past the end of each list rely
  // on.
  return IniClass::Lesen(kDaten + u"Listen.ini", T(section), IntToText(key));
}

TEST(DataLists, AnswerButtonsNotesAndGeneralMidiNames) {
  // Not part of a fixture, so the archive is registered here before anything is read.
  RegisterDataArchive();
  // Semitone steps per interval button, written with two digits. Indices 3, 6, 12 and 15 list two
  // steps each; they are the combined buttons 4, 7, 13 and 16 of kCombinedButtons, which counts
  // from one.
  const char* const interval_solutions[] = {"00", "01", "02", "01|02", "03", "04", "03|04", "05", "06",
                                            "07", "08", "09", "08|09", "10", "11", "10|11", "12"};
  // Semitones above the root for each chord button. Index 2, "04|07|10", is the dominant seventh
  // named in the comment above.
  const char* const chord_solutions[] = {"04|07", "04|07|09", "04|07|10", "04|07|11", "02|04|07",
                                         "03|07", "03|07|09", "03|07|10", "03|06",    "03|06|09",
                                         "04|08", "05|07",    "04|06|10"};
  const char* const spellings[] = {"0|0|0", "0|1|1", "1|2|1",  "1|0|2",  "1|1|3", "2|2|3",
                                   "2|0|4", "3|0|5", "3|1|6",  "4|2|6",  "4|0|7", "4|1|8",
                                   "5|2|8", "5|0|9", "5|1|10", "6|2|10", "6|0|11"};
  for (int k = 0; k < 17; ++k) {
    EXPECT_EQ(Lists("IntervallButton", k), u"{{INT_" + IntToText(k) + u"}}") << k;
    EXPECT_EQ(Lists("IntervallLoesung", k), T(interval_solutions[k])) << k;
    // Each NotenScroll value is its spelling, a bar and the note-name token, so key 1 must read
    // "0|1|1|{{TON_1}}".
    EXPECT_EQ(Lists("NotenScroll", k), T(spellings[k]) + u"|{{TON_" + IntToText(k) + u"}}") << k;
  }
  for (int k = 0; k < 13; ++k) {
    EXPECT_EQ(Lists("AkkordButton", k), u"{{CHO_" + IntToText(k) + u"}}") << k;
    EXPECT_EQ(Lists("AkkordLoesung", k), T(chord_solutions[k])) << k;
  }
  // Keys 13 to 16 exist for intervals only; for chords they must read empty, which bounds the list
  // at 13 buttons.
  for (int k = 13; k <= 16; ++k) {
    EXPECT_EQ(Lists("AkkordButton", k), u"") << k;
    EXPECT_EQ(Lists("AkkordLoesung", k), u"") << k;
  }
  EXPECT_EQ(Lists("IntervallButton", 17), u"");

  const char* const gm[] = {"Acoustic Grand Piano",
                            "Bright Acoustic Piano",
                            "Electric Grand Piano",
                            "Honky-tonk Piano",
                            "Electric Piano 1",
                            "Electric Piano 2",
                            "Harpsichord",
                            "Clavi",
                            "Celesta",
                            "Glockenspiel",
                            "Music Box",
                            "Vibraphone",
                            "Marimba",
                            "Xylophone",
                            "Tubular Bells",
                            "Dulcimer",
                            "Drawbar Organ",
                            "Percussive Organ",
                            "Rock Organ",
                            "Church Organ",
                            "Reed Organ",
                            "Accordion",
                            "Harmonica",
                            "Tango Accordion",
                            "Acoustic Guitar",
                            "Steel Guitar",
                            "Electric Guitar",
                            "Jazz Guitar",
                            "Muted Guitar",
                            "Overdriven Guitar",
                            "Distortion Guitar",
                            "Guitar harmonics",
                            "Acoustic Bass",
                            "Fingered Bass",
                            "Picked Bass",
                            "Fretless Bass",
                            "Slap Bass 1",
                            "Slap Bass 2",
                            "Synth Bass 1",
                            "Synth Bass 2",
                            "Violin",
                            "Viola",
                            "Cello",
                            "Contrabass",
                            "Tremolo Strings",
                            "Pizzicato Strings",
                            "Orchestral Harp",
                            "Timpani",
                            "Strings",
                            "Slow Strings",
                            "Synth Strings 1",
                            "Synth Strings 2",
                            "Voice Aahs",
                            "Voice Oohs",
                            "Synth Voice",
                            "Orchestra Hit",
                            "Trumpet",
                            "Trombone",
                            "Tuba",
                            "Muted Trumpet",
                            "French Horn",
                            "Brass Section",
                            "Synth Brass 1",
                            "Synth Brass 2",
                            "Soprano Sax",
                            "Alto Sax",
                            "Tenor Sax",
                            "Baritone Sax",
                            "Oboe",
                            "English Horn",
                            "Bassoon",
                            "Clarinet",
                            "Piccolo",
                            "Flute",
                            "Recorder",
                            "Pan Flute",
                            "Blown Bottle",
                            "Shakuhachi",
                            "Whistle",
                            "Ocarina",
                            "Square Lead",
                            "Sawtooth Lead",
                            "Calliope Lead ",
                            "Chiffer Lead",
                            "Charang Lead",
                            "Voice Lead",
                            "Fifths Lead",
                            "Lead and Bass"};
  // Keeps the table and the loop bound of 88 in step at compile time.
  static_assert(std::size(gm) == 88);
  // The settings dialog reads the section under another spelling of the file name.
  for (int k = 0; k < 88; ++k)
    EXPECT_EQ(IniClass::Lesen(kDaten + u"Listen.Ini", u"GM", IntToText(k)), T(gm[k])) << k;
  // Key 88 reading empty shows the GM section stops at 87.
  EXPECT_EQ(Lists("GM", 88), u"");

  std::string bytes = EntryBytes("Listen.ini");
  EXPECT_TRUE(AllLinesEndCrLf(bytes));
  EXPECT_FALSE(HasBom(bytes));
  // Every byte is below 0x80, so the file reads the same under any ASCII-compatible decoding.
  EXPECT_TRUE(
      std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  const std::string last = "\r\n87=Lead and Bass";
  // The file ends without a final CR LF; comparing the tail catches both an added line break and a
  // changed last line.
  EXPECT_EQ(bytes.substr(bytes.size() - last.size()), last) << "the last line has no line break";
  EXPECT_NE(bytes.find("[AkkordLoesung]"), std::string::npos);
  // A header line followed at once by another header means Ende holds no keys; the next check
  // places it after AkkordLoesung.
  EXPECT_NE(bytes.find("\r\n[Ende]\r\n["), std::string::npos)
      << "an empty section Ende follows AkkordLoesung";
  EXPECT_LT(bytes.find("[AkkordLoesung]"), bytes.find("[Ende]"));
}

// ---------------------------------------------------------------------------------------------
// Lesson sets
// ---------------------------------------------------------------------------------------------

struct Theme {
  const char* section;
  int full_count;
  int first_count;
  int level_counts[5];
};
// Per theme: the section prefix, the count of lessons in the full set, the count in each first
// set, and the full-set count for each level 1 to 5. Each level row sums to its full count, for
// example 4+8+6+4+2 = 24.
const Theme kThemes[] = {{"Melodie", 24, 7, {4, 8, 6, 4, 2}},
                         {"Intervall", 22, 11, {2, 5, 4, 6, 5}},
                         {"Akkord", 14, 7, {1, 4, 3, 2, 4}}};

// One-based interval buttons that stand for two steps each. AllowedIntervals leaves them out, so a
// lesson's steps come only from its single-step buttons.
const std::set<int> kCombinedButtons = {4, 7, 13, 16};

class LessonSets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterDataArchive(); }

  // Reads one key of a lesson section from the named archive entry; an absent key reads as empty.
  static Text Get(const char* file, const Text& section, const char* key) {
    return IniClass::Lesen(kDaten + T(file), section, T(key));
  }
  // For the Melodie theme and n = 3 this gives "Melodie 3".
  static Text Section(const Theme& theme, int n) { return T(theme.section) + u" " + IntToText(n); }

  // The semitone steps a lesson's single interval buttons allow, from the lists file.
  static std::set<int> AllowedIntervals(const Text& taster) {
    // For Taster "2|3|4|" the buttons 2, 3 and 4 would read IntervallLoesung keys 1, 2 and 3;
    // button 4 is combined and skipped, so the result is {1, 2}.
    std::set<int> allowed;
    for (int id : BarList(taster))
      if (!kCombinedButtons.count(id))
        for (int v : BarList(Lists("IntervallLoesung", id - 1))) allowed.insert(v);
    return allowed;
  }

  // A direction can be asked when some start pitch class in Scala2, moved by an allowed step,
  // lands on a pitch class in Scala3. Every direction the lesson's Richtung can draw must have at
  // least one such pair.
  static bool IntervalLessonPlayable(const char* file, const Text& s) {
    std::set<int> allowed = AllowedIntervals(Get(file, s, "Taster"));
    std::set<int> row2 = BarList(Get(file, s, "Scala2")), row3 = BarList(Get(file, s, "Scala3"));
    int method = TextToInt(Get(file, s, "Richtung"));
    // Directions the method can draw (simultaneous counts as upwards); each must find a question.
    std::vector<int> directions = method == 1   ? std::vector<int>{-1}
                                  : method >= 3 ? std::vector<int>{1, -1}
                                                : std::vector<int>{1};
    for (int d : directions) {
      bool found = false;
      for (int p : row2)
        for (int z : allowed)
          if (row3.count(((p + d * z) % 12 + 12) % 12)) found = true;
      if (!found) return false;
    }
    return true;
  }

  // Playable when, for some chord button and some root in Scala2, every tone of the chord above
  // that root lies in Scala3. Buttons whose entry has fewer than two tones are passed over. With
  // root 0 and "04|07", both 4 and 7 must be in Scala3.
  static bool ChordLessonPlayable(const char* file, const Text& s) {
    std::set<int> row2 = BarList(Get(file, s, "Scala2")), row3 = BarList(Get(file, s, "Scala3"));
    for (int id : BarList(Get(file, s, "Taster"))) {
      std::set<int> tones = BarList(Lists("AkkordLoesung", id - 1));
      for (int p : row2)
        if (tones.size() >= 2 &&
            std::all_of(tones.begin(), tones.end(), [&](int t) { return row3.count((p + t) % 12); }))
          return true;
    }
    return false;
  }

  // Melodies are built note by note without going back, so from every note a melody can reach
  // some allowed step must lead on, in every key of the lesson (the notes stay in 9 to 35).
  static bool MelodyLessonPlayable(const char* file, const Text& s) {
    // Depth-first search over the notes a melody can reach. Starts are the Scala2 pitch classes
    // raised by 12, and each reached note must have at least one next note that is in Scala3 and
    // within 9 to 35 once the key is added. With key 0, note 12 and step 3, the candidates are 15
    // and 9.
    std::set<int> steps = AllowedIntervals(Get(file, s, "Taster"));
    std::set<int> row2 = BarList(Get(file, s, "Scala2")), row3 = BarList(Get(file, s, "Scala3"));
    // Without steps or start notes nothing can be asked, so the lesson fails at once.
    if (steps.empty() || row2.empty()) return false;
    for (int key : BarList(Get(file, s, "Scala1"))) {
      std::vector<int> todo;
      std::set<int> seen;
      // seen keeps the search finite: each note is pushed once, and the range check bounds which
      // notes can be reached.
      for (int p : row2) todo.push_back(p + 12), seen.insert(p + 12);
      while (!todo.empty()) {
        int note = todo.back();
        todo.pop_back();
        bool leads_on = false;
        for (int step : steps)
          for (int next : {note + step, note - step})
            if (row3.count((next % 12 + 12) % 12) && next + key >= 9 && next + key <= 35) {
              leads_on = true;
              if (seen.insert(next).second) todo.push_back(next);
            }
        if (!leads_on) return false;
      }
    }
    return true;
  }

  // Keys, value ranges and playability of one lesson section.
  static void CheckLesson(const char* file, const Theme& theme, int n) {
    const Text s = Section(theme, n);
    const std::string where = std::string(file) + " [" + ToUtf8(s) + "]";
    const bool chords = std::string(theme.section) == "Akkord";
    const bool melody = std::string(theme.section) == "Melodie";

    EXPECT_NE(Get(file, s, "Name"), u"") << where;
    Text description = Get(file, s, "Beschreibung");
    EXPECT_NE(description, u"") << where;
    // The lesson page fills its placeholders by the first "{" of a line.
    EXPECT_EQ(Find(description, u"{"), -1) << where;

    std::set<int> taster = BarList(Get(file, s, "Taster"));
    ASSERT_FALSE(taster.empty()) << where;
    // Button ids count from one. Chord lessons have 13 buttons; interval and melody lessons have
    // 17.
    EXPECT_GE(*taster.begin(), 1) << where;
    EXPECT_LE(*taster.rbegin(), chords ? 13 : 17) << where;
    for (const char* scale : {"Scala1", "Scala2", "Scala3"}) {
      std::set<int> pcs = BarList(Get(file, s, scale));
      ASSERT_FALSE(pcs.empty()) << where << " " << scale;
      EXPECT_GE(*pcs.begin(), 0) << where << " " << scale;
      EXPECT_LE(*pcs.rbegin(), 11) << where << " " << scale;
    }
    // A present value must be a plain decimal that survives TextToInt and IntToText unchanged, so
    // "03" or " 3" fail, and it must lie within low to high. An absent value passes only when
    // may_be_absent is set.
    auto numeric_in = [&](const char* key, int low, int high, bool may_be_absent) {
      Text v = Get(file, s, key);
      if (v.empty()) {
        EXPECT_TRUE(may_be_absent) << where << " " << key;
        return;
      }
      EXPECT_EQ(IntToText(TextToInt(v)), v) << where << " " << key;
      EXPECT_GE(TextToInt(v), low) << where << " " << key;
      EXPECT_LE(TextToInt(v), high) << where << " " << key;
    };
    // Melody lessons take a note count and no direction; interval and chord lessons take a
    // direction and no count.
    if (melody) {
      numeric_in("Anzahl", 3, 7, false);
      numeric_in("Schnell", 0, 1, true);
      numeric_in("Shuffle", 0, 1, true);
      EXPECT_EQ(Get(file, s, "Richtung"), u"") << where;
      EXPECT_TRUE(MelodyLessonPlayable(file, s)) << where;
    } else {
      numeric_in("Richtung", 0, 4, true);
      numeric_in("Oktave", 0, 0, true);
      EXPECT_EQ(Get(file, s, "Anzahl"), u"") << where;
      EXPECT_TRUE(chords ? ChordLessonPlayable(file, s) : IntervalLessonPlayable(file, s)) << where;
    }
  }
};

TEST_F(LessonSets, EncodingsOfTheThreeSets) {
  std::string full = EntryBytes("LektionenVoll.ini.de");
  EXPECT_TRUE(HasBom(full));
  EXPECT_TRUE(Stream::IsValidUtf8(full));
  std::string first_de = EntryBytes("Lektionen.ini.de");
  EXPECT_FALSE(HasBom(first_de));
  // The German first set is single-byte: without a mark, and invalid as UTF-8 because of its
  // umlaut bytes.
  EXPECT_FALSE(Stream::IsValidUtf8(first_de)) << "umlauts as single ISO-8859-1 bytes";
  std::string first_en = EntryBytes("Lektionen.ini.en");
  EXPECT_TRUE(std::all_of(first_en.begin(), first_en.end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  // Line endings and bracket placement are checked on all three sets alike.
  for (const std::string* bytes : {&full, &first_de, &first_en}) {
    EXPECT_TRUE(AllLinesEndCrLf(*bytes));
    // "[" ends a section wherever it stands, so it may only open the section headers.
    Text text = Stream::DecodeText(*bytes);
    for (const Text& line : Split(text, u"\r\n")) {
      int bracket = Find(line, u"[");
      // A "[" is allowed only at the start of a line that also ends with "]".
      EXPECT_TRUE(bracket < 0 || (bracket == 0 && Right(line, 1) == u"]")) << ToUtf8(line);
    }
  }
  // Both German sets decode to the same texts.
  for (const char* key : {"Name", "Beschreibung"})
    EXPECT_EQ(IniClass::Lesen(kDaten + u"Lektionen.ini.de", u"Intervall 5", T(key)),
              IniClass::Lesen(kDaten + u"LektionenVoll.ini.de", u"Intervall 5", T(key)))
        << key;
}

// A student's file that holds one line no reading fits is read line by line, the set's lines with
// it: each line of a shipped text must read alone as it reads in its file.
TEST_F(LessonSets, EveryLineOfAShippedTextReadsAloneAsInItsFile) {
  // Each file is decoded as a whole and split into lines, and then each line's bytes are decoded
  // alone. The two results must agree line for line.
  for (const char* entry : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en", "English.ini",
                            "deutsch.ini", "Czech.Ini"}) {
    std::string bytes = EntryBytes(entry);
    // The mark is removed so the first line's bytes decode alone the same way they do inside the
    // file.
    if (HasBom(bytes)) bytes.erase(0, 3);
    const std::vector<Text> lines = Split(Stream::DecodeText(bytes), u"\r\n");
    std::size_t start = 0, i = 0;
    for (; start <= bytes.size() && i < lines.size(); ++i) {
      // end is the next CR LF or the end of the data; start = end + 2 moves past the line break.
      // The loop stops when either the bytes or the lines run out, and the check after it requires
      // every decoded line to have been compared.
      std::size_t end = std::min(bytes.find("\r\n", start), bytes.size());
      EXPECT_EQ(Stream::DecodeLine(std::string_view(bytes).substr(start, end - start)), lines[i])
          << entry << " line " << i + 1 << ": " << ToUtf8(lines[i]);
      start = end + 2;
    }
    EXPECT_EQ(i, lines.size()) << entry;
  }
}

TEST_F(LessonSets, FullSetHasItsLessonsAndLevels) {
  const char* file = "LektionenVoll.ini.de";
  for (const Theme& theme : kThemes) {
    int counts[5] = {};
    // Probing keys 0 to 99 catches both gaps inside the range and extra lessons on either side of
    // it.
    for (int n = 0; n <= 99; ++n) {
      bool exists = !Get(file, Section(theme, n), "Name").empty();
      EXPECT_EQ(exists, n >= 1 && n <= theme.full_count) << theme.section << " " << n;
      if (!exists) continue;
      CheckLesson(file, theme, n);
      Text level = Get(file, Section(theme, n), "Level");
      int value = TextToInt(level);
      // Level must be a plain decimal from 1 to 5. ASSERT stops the test before counts is indexed
      // with an out-of-range value.
      ASSERT_EQ(IntToText(value), level) << theme.section << " " << n;
      ASSERT_TRUE(value >= 1 && value <= 5) << theme.section << " " << n;
      ++counts[value - 1];
    }
    for (int level = 0; level < 5; ++level)
      EXPECT_EQ(counts[level], theme.level_counts[level]) << theme.section << " level " << level + 1;
  }
  // Counts melody lessons that set Shuffle or Schnell. Exactly one may, and the row check below
  // pins it to Melodie 24.
  int swing = 0;
  for (int n = 1; n <= 24; ++n)
    if (!Get(file, Section(kThemes[0], n), "Shuffle").empty() ||
        !Get(file, Section(kThemes[0], n), "Schnell").empty())
      ++swing;
  EXPECT_EQ(swing, 1) << "one melody lesson plays fast and with swing";
}

TEST_F(LessonSets, RowsOfTheFullSet) {
  struct Row {
    const char* section;
    const char* key;
    const char* value;
  };
  // Every pitch class 0 to 11, used as the key list of lessons that run in all keys.
  const char* all = "0|1|2|3|4|5|6|7|8|9|10|11";
  const Row rows[] = {
      {"Melodie 1", "Level", "1"},
      {"Melodie 1", "Taster", "1|2|3|"},
      {"Melodie 1", "Scala1", "0"},
      {"Melodie 1", "Scala2", "0|2|4|5|7|"},
      {"Melodie 1", "Scala3", "0|2|4|5|7|"},
      {"Melodie 1", "Anzahl", "3"},
      {"Melodie 24", "Level", "3"},
      {"Melodie 24", "Taster", "1|2|3|5|"},
      {"Melodie 24", "Scala1", "0"},
      {"Melodie 24", "Scala2", "0|3|5|7|10"},
      {"Melodie 24", "Scala3", "0|3|5|7|10"},
      {"Melodie 24", "Anzahl", "7"},
      {"Melodie 24", "Shuffle", "1"},
      {"Melodie 24", "Schnell", "1"},
      {"Intervall 1", "Level", "1"},
      {"Intervall 1", "Taster", "2|3|4|5|6|7|"},
      {"Intervall 1", "Scala1", "0"},
      {"Intervall 1", "Scala2", "0|2|4|5|7|"},
      {"Intervall 1", "Scala3", "0|2|4|5|7|"},
      {"Intervall 1", "Oktave", "0"},
      {"Intervall 1", "Richtung", "3"},
      {"Intervall 11", "Level", "3"},
      {"Intervall 11", "Taster", "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|17|"},
      {"Intervall 11", "Scala1", all},
      {"Intervall 11", "Scala2", "0"},
      {"Intervall 11", "Scala3", "0|2|4|5|7|9|11|"},
      {"Intervall 11", "Richtung", "0"},
      {"Intervall 17", "Taster", "|3|5|6|8|10|11|12|14|"},  // every interval of the pentatonic scale
      {"Akkord 1", "Level", "1"},
      {"Akkord 1", "Taster", "1|6|"},
      {"Akkord 1", "Scala1", "0"},
      {"Akkord 1", "Scala2", "0|2|4|5|7|9|11"},
      {"Akkord 1", "Scala3", "0|2|4|5|7|9|11"},
      {"Akkord 1", "Oktave", "0"},
      {"Akkord 1", "Richtung", "1"},
      {"Akkord 12", "Level", "2"},
      {"Akkord 12", "Taster", "|1|2|3|4|5|6|7|8|9|10|12|"},  // every chord a major scale builds
      {"Akkord 12", "Scala1", all},
      {"Akkord 12", "Scala2", "0|2|4|5|7|9|11"},
      {"Akkord 12", "Scala3", "0|2|4|5|7|9|11"},
      {"Akkord 12", "Richtung", "3"},
  };
  // Raw strings are compared, so trailing bars and leading empty fields are part of the expected
  // value.
  for (const Row& row : rows)
    EXPECT_EQ(Get("LektionenVoll.ini.de", T(row.section), row.key), T(row.value))
        << row.section << " " << row.key;
}

TEST_F(LessonSets, FirstSetsHoldTheFirstLessonsOfEachTheme) {
  for (const char* file : {"Lektionen.ini.de", "Lektionen.ini.en"}) {
    for (const Theme& theme : kThemes) {
      for (int n = 0; n <= 99; ++n) {
        bool exists = !Get(file, Section(theme, n), "Name").empty();
        EXPECT_EQ(exists, n >= 1 && n <= theme.first_count) << file << " " << theme.section << " " << n;
        if (!exists) continue;
        // Each lesson of a first set must pass the same rules as the full set.
        CheckLesson(file, theme, n);
        // Ranked within the first set, so that every level filter lists some of its lessons.
        const Text level = Get(file, Section(theme, n), "Level");
        // Exactly one character, from 1 to 5.
        EXPECT_TRUE(level.size() == 1 && level[0] >= u'1' && level[0] <= u'5')
            << file << " " << theme.section << " " << n << ": " << ToUtf8(level);
        // The same lessons as the start of the full course.
        for (const char* key : {"Taster", "Scala1", "Scala2", "Scala3", "Richtung", "Anzahl"})
          EXPECT_EQ(Get(file, Section(theme, n), key), Get("LektionenVoll.ini.de", Section(theme, n), key))
              << file << " " << theme.section << " " << n << " " << key;
      }
    }
  }
  EXPECT_NE(Get("Lektionen.ini.en", u"Intervall 1", "Name"), Get("Lektionen.ini.de", u"Intervall 1", "Name"));
}

// A description is written for its lesson: no paragraph of it repeats another lesson's word for word,
// and German descriptions quote with „…“.
TEST_F(LessonSets, EachDescriptionIsItsLessonsOwn) {
  // seen is per file, so a paragraph may repeat across files but not between two lessons of one
  // file, across themes included. The loop runs to full_count even for first sets; the sections
  // they lack read as empty and add nothing.
  for (const char* file : {"LektionenVoll.ini.de", "Lektionen.ini.de", "Lektionen.ini.en"}) {
    std::map<Text, std::string> seen;  // paragraph -> the lesson that has it
    for (const Theme& theme : kThemes) {
      for (int n = 1; n <= theme.full_count; ++n) {
        const Text description = Get(file, Section(theme, n), "Beschreibung");
        const std::string where = std::string(file) + " [" + ToUtf8(Section(theme, n)) + "]";
        for (const Text& paragraph : Split(description, u"<br>")) {
          if (paragraph.empty()) continue;
          auto [it, fresh] = seen.emplace(paragraph, where);
          EXPECT_TRUE(fresh) << where << " repeats " << it->second << ": " << ToUtf8(paragraph);
        }
        // German files only: neither &quot; nor a straight quote may appear in a description.
        if (std::string(file).find(".de") != std::string::npos) {
          EXPECT_EQ(Find(description, u"&quot;"), -1) << where;
          EXPECT_EQ(Find(description, u"\""), -1) << where;
        }
      }
    }
  }
}

// "Harmonisches Moll" promises the augmented second between the sixth and seventh degree (F-G sharp
// in A minor): the lesson must allow the step of 3 semitones and hold both degrees with nothing
// between them.
TEST_F(LessonSets, HarmonicMinorLessonCanAskTheAugmentedSecond) {
  const char* file = "LektionenVoll.ini.de";
  // Descriptions are stored with HTML entities, so the search text is written with entities too.
  ASSERT_NE(Find(Get(file, u"Melodie 17", "Beschreibung"), u"&uuml;berm&auml;&szlig;igen Sekund"), -1);
  EXPECT_TRUE(AllowedIntervals(Get(file, u"Melodie 17", "Taster")).count(3));
  const std::set<int> scale = BarList(Get(file, u"Melodie 17", "Scala3"));
  // Pitch classes 8 and 11 are three semitones apart; with 9 and 10 absent, no scale note lies
  // between them.
  EXPECT_TRUE(scale.count(8) && scale.count(11) && !scale.count(9) && !scale.count(10));
}

// The lesson sets are written by tools/lessons/make_lessons.py: the committed files must be what it
// writes, and its checks must reject a lesson that breaks them (a description promising a step the
// lesson cannot ask among them).
TEST(LessonGenerator, SetsAreUpToDateAndItsChecksReject) {
  const std::string python = "/usr/bin/python3";
  // Without the interpreter the test is skipped rather than failed.
  if (!std::filesystem::exists(python)) GTEST_SKIP() << "no " << python;
  const std::string script = std::string(KELVO_SOURCE_DIR) + "/tools/lessons/make_lessons.py";
  for (const char* mode : {"--check", "--self-test"}) {
    SCOPED_TRACE(mode);
    // 2>&1 sends the script's error output into the pipe, so output from either stream is shown on
    // failure and searched for "FAIL". The script path is single-quoted for the shell, so blanks
    // in the source path do no harm.
    const std::string command = python + " '" + script + "' " + mode + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose returns the command's exit status; any non-zero status fails.
    EXPECT_EQ(pclose(pipe), 0) << output;
    EXPECT_EQ(output.find("FAIL"), std::string::npos) << output;
  }
}

// ---------------------------------------------------------------------------------------------
// Pages and the copy list
// ---------------------------------------------------------------------------------------------

TEST(DataPages, LessonPageTemplate) {
  RegisterDataArchive();
  std::string bytes = EntryBytes("LektionHtml.vorl");
  EXPECT_TRUE(AllLinesEndCrLf(bytes));
  EXPECT_FALSE(HasBom(bytes));
  // Read as the browser does: one byte per character, each line localised, then the first "{" of a
  // line taken as a placeholder. Only the two placeholder lines may hold a "{" after localisation.
  Text text = FromLatin1(bytes);
  std::vector<Text> placeholders;
  bool exercise = false, description = false;
  for (const Text& line : Split(text, u"\r\n")) {
    exercise |= line == u"{{Exercise}}:";
    description |= line == u"{{Description}}:";
    std::vector<Text> tokens = TokensIn(line);
    Text plain = line;
    // Each token is replaced by its bare name: Left keeps the text before "{{", and Mid from the
    // index of "}}" plus 3, counting from one, resumes after the closing braces. Only whether a
    // single "{" is left on the line matters, not the localised wording.
    for (const Text& name : tokens)
      plain = Left(plain, Find(plain, u"{{")) + name + Mid(plain, Find(plain, u"}}") + 3);
    if (Find(plain, u"{") >= 0) placeholders.push_back(plain);
  }
  EXPECT_TRUE(exercise);
  EXPECT_TRUE(description);
  // Exactly two lines may keep a "{": the placeholders {001} and {002}, in this order, each after
  // one blank.
  EXPECT_EQ(placeholders, (std::vector<Text>{u" {001}", u" {002}"}));
  for (const char* part :
       {"styles.css", "\"logo.png\" width=\"405\"", "\"InfoFoto.png\" width=\"100\"", "charset=iso-8859-1"})
    EXPECT_NE(bytes.find(part), std::string::npos) << part;
}

TEST(DataPages, InfoPageAndManual) {
  RegisterDataArchive();
  std::string info = EntryBytes("info.html");
  EXPECT_FALSE(HasBom(info));
  EXPECT_TRUE(Stream::IsValidUtf8(info));
  for (const char* part :
       {"charset=utf-8", "\"logo.png\"", "\"InfoFoto.png\" width=\"150\"", "\"InfoName.png\" width=\"400\"",
        "{{Ear training}}", "{{Phrase21}}", "{{Author}}:", "{{Contact}}:"})
    EXPECT_NE(info.find(part), std::string::npos) << part;

  std::string manual = EntryBytes("Anleitung.html");
  EXPECT_TRUE(Stream::IsValidUtf8(manual));
  EXPECT_EQ(manual.find("{{"), std::string::npos) << "the manual holds no tokens";
  // The manual must hold no script and no link or source address reaching outside the archive.
  for (const char* banned : {"<script", "http://", "https://", "src=\"//"})
    EXPECT_EQ(manual.find(banned), std::string::npos) << banned;
  EXPECT_NE(manual.find("Kelvo"), std::string::npos);
}

TEST(DataPages, SetupListNamesTheFirstRunFiles) {
  RegisterDataArchive();
  // Exact bytes, final CR LF included, so order, spelling and line endings of the list are all
  // fixed.
  EXPECT_EQ(
      EntryBytes("Setup.Lst"),
      "Lektionen.ini.XX\r\nInfoFoto.png\r\nInfoName.png\r\nlogo.png\r\ninfo.html\r\nAnleitung.html\r\n");
}

}  // namespace

namespace {

// Resident kilobytes of the mapping that holds `address`, from /proc/self/smaps; -1 when not found.
long ResidentKbOfMappingAt(const void* address) {
  // Reads the smaps file line by line. A header line decides whether the address lies in its
  // range, and the first Rss line while inside gives the answer. An unreadable file or an address
  // in no mapping returns -1.
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long from = 0, to = 0;
    // Mapping lines start "from-to perms ..."; the field lines below them start with a name.
    if (std::sscanf(line.c_str(), "%lx-%lx ", &from, &to) == 2 && line.find('-') < line.find(' ')) {
      inside = at >= from && at < to;
      continue;
    }
    long kb = 0;
    if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) return kb;
  }
  return -1;
}

}  // namespace

TEST(DataArchive, ReleasedPagesLeaveMemoryAndTheArchiveReadsAsBefore) {
  RegisterDataArchive();
  const std::string manual = EntryBytes("Anleitung.html");
  // Every page of the archive read in, as a first start with all its copies might.
  const unsigned char* bytes = DataArchiveBytes();
  volatile unsigned sum = 0;
  for (std::size_t i = 0; i < DataArchiveSize(); i += 4096) sum = sum + bytes[i];
  // The midpoint of the archive is measured, which lies inside the archive's own mapping.
  const long before = ResidentKbOfMappingAt(bytes + DataArchiveSize() / 2);
  // At least nine tenths of the archive must be resident before the release; for a 10 000 kB
  // archive that is more than 9 000 kB, so the drop measured afterwards means something.
  ASSERT_GT(before, static_cast<long>(DataArchiveSize() / 1024 * 9 / 10));

  ReleaseDataArchivePages();
  const long after = ResidentKbOfMappingAt(bytes + DataArchiveSize() / 2);
  // Residency must fall by more than half the archive's size in kB. Afterwards entries must still
  // read as before: the manual byte for byte, and a second entry not empty.
  EXPECT_LT(after, before - static_cast<long>(DataArchiveSize() / 1024 / 2));
  EXPECT_EQ(EntryBytes("Anleitung.html"), manual);
  EXPECT_FALSE(EntryBytes("Tastatur4.png").empty());
}
