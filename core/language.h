#pragma once
// Language files and token localisation: texts meant for translation are written with double-brace
// tokens ("{{Next}}") that are replaced by their text in the active language.
#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/problem.h"
#include "core/setting.h"
#include "core/text.h"

struct LanguageTable {
  Text Name = u"Unknown Language";
  std::unordered_map<Text, Text> Tokens;  // lower-cased token name -> text

  // What localising has made of the values so far, kept by Localize and emptied by DefineToken: each
  // value is expanded once per table, and the work of all its expansions together is bounded, so that
  // a hostile file costs its bound once, however many texts use its tokens.
  struct Expanded {
    Text text;
    bool cut = false;      // met the length bound
    bool skipped = false;  // tokens left as written for want of the table's budget
  };
  std::unordered_map<Text, Expanded> Expansions;  // lower-cased token name -> expanded value
  long TokensExpanded = 0;
  long long CharactersScanned = 0;
};

// Language slots: 0 English, 1 German, 2 Czech, 3 the user's own; 4 to 8 stay empty.
inline std::array<std::shared_ptr<LanguageTable>, 9> Language;
// Index of the active slot; 1 until the stored language is applied.
inline int AktSprache = 1;
// The stored language slot; the main window opens in it and the dialog's list chooses it.
inline constexpr Setting<int32_t> SpracheSetting{u"Allgemein", u"Sprache", 0, 0, 3};

// Parses a language file's text; null when it is no language file.
std::shared_ptr<LanguageTable> ParseLanguage(const Text& text);
// Loads and parses a stream; null when it does not open or is no language file.
std::shared_ptr<LanguageTable> LoadLanguageFile(const Text& stream_name);
// Fills slot n from the data archive, then from a file of the same name in the user folder.
void SprachLoader(int slot, const Text& name);

void SetLocalizationMode(bool on);
bool LocalizationOn();
// Makes a table (or none) the active language and tells every registered listener, which
// localises its controls again.
void SetActiveLanguage(std::shared_ptr<LanguageTable> table);
const std::shared_ptr<LanguageTable>& ActiveLanguage();
// Called after every change of the active language (the GUI layer's registry of localised controls).
int AddLanguageListener(std::function<void()> listener);
void RemoveLanguageListener(int id);

Text Localize(const Text& token_text);
// The same for a fixed text drawn in every frame (a label, a prompt): localised once, then kept until
// the active language, the localisation mode or a token changes. A language file may make one
// localisation cost up to its bounds (tokens that double each other); paid per frame, that would
// keep a core busy. A text that holds the time, the date or the memory in use (directly or through
// other tokens) is not kept: it is localised at every call. The reference stays valid until the next
// change, or for such a text until the next call with it.
const Text& LocalizeOnce(const Text& token_text);
// The time the tokens "shorttime", "longtime", "shortdate" and "longdate" show; an empty function
// restores the system's clock.
void SetWallClockForTest(std::function<std::time_t()> source);
// A problem line (core/problem.h) as the student reads it: its wording in the active language (the
// English one where that language has none), its values put in, invisible characters quoted.
Text LocalizeProblem(const ProblemLine& line);
// How many texts Localize has localised so far in this run (nested tokens not counted): what the
// tests and benchmarks count to see that a frame localises nothing anew.
long LocalizationCount();
// How much work (tokens expanded plus characters scanned) has gone into expanding language files'
// values so far in this run: what the tests read to see that a value is expanded once per file.
long long LanguageFileWork();
// Stores a text under a token name as a language-file line does; on no table it does nothing.
void DefineToken(LanguageTable* table, const Text& name, const Text& text);
