/*
 * Pairs each language-file token, "{{Problem" followed by the constant's name without its "k",
 * with its English line. ReportProblem fills the %n places from the values the caller passes, in
 * order. kPlatformLines holds the six wordings the MIDI and audio layers may say;
 * ReportPlatformLine matches them whole. kAll lists every wording defined here, one entry each.
 */
#pragma once
// The wordings of the problem lines the program says (core/problem.h). The English text is what
// standard error gets; the language files carry each token in every language, English included, for
// the status bar and the page place. %1 to %9 mark the values, in the order the caller gives them.
#include "core/problem.h"

namespace problem_text {

// %1 is the path and %2 the reason, as Stream::ReportUnreadable passes them: {"lists.ini",
// "Permission denied"} gives "Kelvo: cannot read lists.ini (Permission denied); it is left as it
// is, …".
inline constexpr ProblemWording kCannotRead{
    u"{{ProblemCannotRead}}",
    "Kelvo: cannot read %1 (%2); it is left as it is, and changes to it are not saved"};
// One value, %1 the file; the reason is fixed in the wording.
inline constexpr ProblemWording kBinaryFile{
    u"{{ProblemBinaryFile}}",
    "Kelvo: %1 is not a text file (it holds binary data); it is left as it "
    "is, and nothing is read from it or saved into it"};
// %1 is the file and %2 the reason the save failed; this line says the change is still held, while
// kChangeNotKept says it is lost.
inline constexpr ProblemWording kChangeKeptUntilEnd{
    u"{{ProblemChangeKeptUntilEnd}}",
    "Kelvo: could not save %1 (%2); the change is kept until the program ends"};
// Takes the same two values as kChangeKeptUntilEnd.
inline constexpr ProblemWording kChangeNotKept{
    u"{{ProblemChangeNotKept}}", "Kelvo: could not save %1 (%2); nothing of the change is kept"};
// %1 is the file alone; the wording carries no reason.
inline constexpr ProblemWording kFileBeingWritten{
    u"{{ProblemFileBeingWritten}}",
    "Kelvo: another program is writing %1; the change is kept and saved once it is done"};
// %1 only; unlike kFileBeingWritten, the change waits past this run and is made at the next start.
inline constexpr ProblemWording kChangesKeptForNextStart{
    u"{{ProblemChangesKeptForNextStart}}",
    "Kelvo: another program is still writing %1; the change is kept and made at the next start"};
// %1 is the file whose held change from the last run is saved now.
inline constexpr ProblemWording kWaitingChangesMade{
    u"{{ProblemWaitingChangesMade}}",
    "Kelvo: the change to %1 that waited when Kelvo last ended is saved now"};
// %1 is the file; the held change from the last run waits again, for the writer that is still
// busy.
inline constexpr ProblemWording kWaitingChangesWaitAgain{
    u"{{ProblemWaitingChangesWaitAgain}}",
    "Kelvo: the change to %1 that waited when Kelvo last ended waits for another program still writing it; "
    "it is saved once it is done"};
// %1 is the file; the wording names the [LanguageDefinition] line and the LanguageId the file
// needs.
inline constexpr ProblemWording kNoLanguageFile{
    u"{{ProblemNoLanguageFile}}",
    "Kelvo: %1 is no language file (it needs a [LanguageDefinition] line and a LanguageId after it); texts "
    "in "
    "its language show their token names"};
// %1 is the most characters a text may hold; the text itself is not named.
inline constexpr ProblemWording kLanguageTextTooLong{
    u"{{ProblemLanguageTextTooLong}}",
    "Kelvo: a text from the language file is longer than %1 characters; the rest is left out"};
// %1 is the token and %2 the most characters; this variant names the token whose text is cut,
// while kLanguageTextTooLong names none.
inline constexpr ProblemWording kLanguageTokenTooLong{
    u"{{ProblemLanguageTokenTooLong}}",
    "Kelvo: the text of %1 from the language file is longer than %2 characters; the rest is left out"};
// No values; the number of tokens is not given.
inline constexpr ProblemWording kLanguageTextTooManyTokens{
    u"{{ProblemLanguageTextTooManyTokens}}",
    "Kelvo: a text from the language file holds too many tokens; the rest are shown as written"};
// %1 is the token whose text holds too many tokens.
inline constexpr ProblemWording kLanguageTokenTooManyTokens{
    u"{{ProblemLanguageTokenTooManyTokens}}",
    "Kelvo: the text of %1 from the language file holds too many tokens; the rest are shown as written"};
// %1 is the cyclic string, put between quotes.
inline constexpr ProblemWording kCyclicText{u"{{ProblemCyclicText}}",
                                            "WARNING: Encountered cyclic localization string: \"%1\"."};
// %1 is the language whose texts fall back to English.
inline constexpr ProblemWording kLanguageMissing{
    u"{{ProblemLanguageMissing}}", "Kelvo: language %1 has no language file; the texts show in English"};
// %1 is the language and %2 the folder where new.ini was looked for.
inline constexpr ProblemWording kUserLanguageMissing{
    u"{{ProblemUserLanguageMissing}}",
    "Kelvo: language %1 has no language file (new.ini in %2); the texts show in English"};
// No values; the [NotenScroll] section is named in the wording itself.
inline constexpr ProblemWording kSpellingsIncomplete{
    u"{{ProblemSpellingsIncomplete}}",
    "The lists file's note spellings [NotenScroll] are incomplete; the built-in ones are used."};
// %1 is the settings file and %2 the values out of range; the wording says they stay in the file.
inline constexpr ProblemWording kSettingsOutOfRange{u"{{ProblemSettingsOutOfRange}}",
                                                    "Kelvo: %1 holds values out of range (%2); they stay in "
                                                    "the file, and the program reads them as far as it "
                                                    "can"};
// Three places in this order: %1 the lesson name, shown inside brackets, %2 the file, %3 the
// values.
inline constexpr ProblemWording kLessonOutOfRange{u"{{ProblemLessonOutOfRange}}",
                                                  "Kelvo: the lesson [%1] in %2 holds values out of range "
                                                  "(%3); the exercise leaves them out or keeps them in "
                                                  "range"};
// %1 is the lesson file and %2 the reason the write failed.
inline constexpr ProblemWording kLessonFileNotWritten{
    u"{{ProblemLessonFileNotWritten}}", "Kelvo: could not write the lesson file %1 (%2); it stays as it was"};
// A standard lesson the student changed keeps its text under a new number: %1 the old name, %2 the
// new one; for many, %1 the count, %2 the first few moves, %3 how many the browser cannot list.
// Copies of standard lessons under new numbers are removed: %1 how many, then the moves as above,
// their count first, in the same line; counted, not worded for one or many.
inline constexpr ProblemWording kLessonMoved{u"{{ProblemLessonMoved}}",
                                             "Kelvo: the changed standard lesson \"%1\" is kept as \"%2\""};
// Like kLessonMoved, with a clause that the new name lies outside the browser's numbers 0 to 99.
inline constexpr ProblemWording kLessonMovedUnlisted{
    u"{{ProblemLessonMovedUnlisted}}",
    "Kelvo: the changed standard lesson \"%1\" is kept as \"%2\", which the lesson browser does not list "
    "(only numbers 0 to 99)"};
// %1 is the count of moved lessons and %2 the listed moves, shown inside parentheses.
inline constexpr ProblemWording kLessonsMoved{
    u"{{ProblemLessonsMoved}}", "Kelvo: %1 changed standard lessons are kept under new numbers (%2)"};
// kLessonsMoved with a third place, %3, for how many of the moved lessons the browser leaves out.
inline constexpr ProblemWording kLessonsMovedUnlisted{
    u"{{ProblemLessonsMovedUnlisted}}",
    "Kelvo: %1 changed standard lessons are kept under new numbers (%2); %3 of them the lesson browser "
    "does not list (only numbers 0 to 99)"};
// One place only: whatever the caller puts in %1 follows the colon as given.
inline constexpr ProblemWording kLessonCopiesRemoved{
    u"{{ProblemLessonCopiesRemoved}}",
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: %1"};
// %1 is the removed copies, %2 the count of moved lessons and %3 their moves.
inline constexpr ProblemWording kLessonCopiesRemovedLessonsMoved{
    u"{{ProblemLessonCopiesRemovedLessonsMoved}}",
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: %1; changed standard "
    "lessons kept under new numbers: %2 (%3)"};
// Adds %4, how many of the moved lessons the browser does not list; four places in all.
inline constexpr ProblemWording kLessonCopiesRemovedLessonsMovedUnlisted{
    u"{{ProblemLessonCopiesRemovedLessonsMovedUnlisted}}",
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: %1; changed standard "
    "lessons kept under new numbers: %2 (%3), %4 of them not listed by the lesson browser (only numbers 0 "
    "to 99)"};
// A lesson the student made with the wizard under a number the standard set uses is kept under a
// new number: %1 the old name, %2 the new one. Many moves with one of them among them are named by
// what they share, a number of a standard lesson, with the values as in the lines above.
inline constexpr ProblemWording kOwnLessonMoved{
    u"{{ProblemOwnLessonMoved}}",
    "Kelvo: your own lesson \"%1\" is kept as \"%2\", as a standard lesson uses its number"};
// Like kOwnLessonMoved, with the clause that the browser lists only numbers 0 to 99.
inline constexpr ProblemWording kOwnLessonMovedUnlisted{
    u"{{ProblemOwnLessonMovedUnlisted}}",
    "Kelvo: your own lesson \"%1\" is kept as \"%2\", as a standard lesson uses its number; the lesson "
    "browser does not list it (only numbers 0 to 99)"};
// %1 is the count of lessons under standard numbers and %2 their moves, in parentheses.
inline constexpr ProblemWording kLessonsRenumbered{
    u"{{ProblemLessonsRenumbered}}",
    "Kelvo: %1 lessons under numbers of standard lessons are kept under new numbers (%2)"};
// Adds %3, how many of them fall outside the browser's numbers.
inline constexpr ProblemWording kLessonsRenumberedUnlisted{
    u"{{ProblemLessonsRenumberedUnlisted}}",
    "Kelvo: %1 lessons under numbers of standard lessons are kept under new numbers (%2); %3 of them the "
    "lesson browser does not list (only numbers 0 to 99)"};
// Same places as kLessonCopiesRemovedLessonsMoved (%1 copies, %2 count, %3 moves), worded for
// lessons under numbers of standard lessons.
inline constexpr ProblemWording kLessonCopiesRemovedLessonsRenumbered{
    u"{{ProblemLessonCopiesRemovedLessonsRenumbered}}",
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: %1; lessons under "
    "numbers of standard lessons kept under new numbers: %2 (%3)"};
// Adds %4, the count the browser does not list.
inline constexpr ProblemWording kLessonCopiesRemovedLessonsRenumberedUnlisted{
    u"{{ProblemLessonCopiesRemovedLessonsRenumberedUnlisted}}",
    "Kelvo: word-for-word copies of standard lessons under new numbers are removed: %1; lessons under "
    "numbers of standard lessons kept under new numbers: %2 (%3), %4 of them not listed by the lesson "
    "browser (only numbers 0 to 99)"};
// %1 is the source in the program's data and %2 the page that stays as it was.
inline constexpr ProblemWording kPageSourceMissing{
    u"{{ProblemPageSourceMissing}}", "Kelvo: %1 cannot be read from the program's data; %2 stays as it was"};
// %1 is the page file and %2 the reason the write failed.
inline constexpr ProblemWording kPageNotWritten{u"{{ProblemPageNotWritten}}",
                                                "Kelvo: could not write %1 (%2); the page stays as it was"};
// %1 is the reason the module could not be loaded; the module's file name is fixed in the wording.
inline constexpr ProblemWording kNoWebEngine{u"{{ProblemNoWebEngine}}",
                                             "Kelvo: pages cannot be shown: the web engine module "
                                             "libkelvo_web_engine.so, which belongs beside the kelvo "
                                             "program, cannot be loaded (%1)"};
// No values; MIDI stays off for the rest of the run.
inline constexpr ProblemWording kJackServerGone{
    u"{{ProblemJackServerGone}}",
    "Kelvo: the JACK server has gone, and MIDI with it; MIDI stays off until Kelvo is started again"};

// The lines the MIDI and audio layers say in their own words (platform/, which sees none of this):
// the frame knows them by their English, "Kelvo: " and the text the platform passes.
inline constexpr ProblemWording kNoMidiService{
    u"{{ProblemNoMidiService}}",
    "Kelvo: no MIDI service (neither the ALSA sequencer nor a JACK server); MIDI stays off"};
// No values; names only the JACK server, where kNoMidiService names both services.
inline constexpr ProblemWording kNoJackServer{u"{{ProblemNoJackServer}}",
                                              "Kelvo: no JACK server; MIDI stays off"};
// No values; MIDI waits for the server to answer.
inline constexpr ProblemWording kJackSilent{
    u"{{ProblemJackSilent}}", "Kelvo: the JACK server does not answer; MIDI stays off until it does"};
// No values; here it is the port that stays closed.
inline constexpr ProblemWording kJackSilentPortClosed{
    u"{{ProblemJackSilentPortClosed}}", "Kelvo: the JACK server does not answer; the MIDI port stays closed"};
// No values; the surplus input messages are dropped.
inline constexpr ProblemWording kMidiInputOverflow{
    u"{{ProblemMidiInputOverflow}}",
    "Kelvo: MIDI input: messages come faster than they can be taken; the surplus is dropped"};
// No values; sampled sound stays silent, and MIDI is not named.
inline constexpr ProblemWording kNoAudioDevice{u"{{ProblemNoAudioDevice}}",
                                               "Kelvo: no audio output device; sampled sound stays silent"};

// ReportPlatformLine matches exactly these six wordings. None has a %n place, so each English text
// equals the line ReportProblem writes for it with no values. A platform line whose wording is not
// listed here reaches the handler only as unworded English.
inline constexpr const ProblemWording* kPlatformLines[] = {&kNoMidiService,     &kNoJackServer,
                                                           &kJackSilent,        &kJackSilentPortClosed,
                                                           &kMidiInputOverflow, &kNoAudioDevice};

// Lists each wording defined in this file, platform lines included, in the order they are defined.
inline constexpr const ProblemWording* kAll[] = {&kCannotRead,
                                                 &kBinaryFile,
                                                 &kChangeKeptUntilEnd,
                                                 &kChangeNotKept,
                                                 &kFileBeingWritten,
                                                 &kChangesKeptForNextStart,
                                                 &kWaitingChangesMade,
                                                 &kWaitingChangesWaitAgain,
                                                 &kNoLanguageFile,
                                                 &kLanguageTextTooLong,
                                                 &kLanguageTokenTooLong,
                                                 &kLanguageTextTooManyTokens,
                                                 &kLanguageTokenTooManyTokens,
                                                 &kCyclicText,
                                                 &kLanguageMissing,
                                                 &kUserLanguageMissing,
                                                 &kSpellingsIncomplete,
                                                 &kSettingsOutOfRange,
                                                 &kLessonOutOfRange,
                                                 &kLessonFileNotWritten,
                                                 &kLessonMoved,
                                                 &kLessonMovedUnlisted,
                                                 &kLessonsMoved,
                                                 &kLessonsMovedUnlisted,
                                                 &kLessonCopiesRemoved,
                                                 &kLessonCopiesRemovedLessonsMoved,
                                                 &kLessonCopiesRemovedLessonsMovedUnlisted,
                                                 &kOwnLessonMoved,
                                                 &kOwnLessonMovedUnlisted,
                                                 &kLessonsRenumbered,
                                                 &kLessonsRenumberedUnlisted,
                                                 &kLessonCopiesRemovedLessonsRenumbered,
                                                 &kLessonCopiesRemovedLessonsRenumberedUnlisted,
                                                 &kPageSourceMissing,
                                                 &kPageNotWritten,
                                                 &kNoWebEngine,
                                                 &kJackServerGone,
                                                 &kNoMidiService,
                                                 &kNoJackServer,
                                                 &kJackSilent,
                                                 &kJackSilentPortClosed,
                                                 &kMidiInputOverflow,
                                                 &kNoAudioDevice};

// A line of the MIDI or audio layer as a problem line: in its wording where it has one, as it
// stands otherwise (a MIDI library's own message).
inline void ReportPlatformLine(const std::string& line) {
  // The comparison is exact and covers the whole line: "Kelvo: no JACK server; MIDI stays off"
  // matches kNoJackServer, while the same text with a trailing space or another case falls
  // through.
  for (const ProblemWording* wording : kPlatformLines)
    if (line == wording->english) return ReportProblem(*wording);
  // An unmatched line is reported as it stands and shows the same in every language.
  ReportProblem(line);
}

}  // namespace problem_text
