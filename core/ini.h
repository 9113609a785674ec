#pragma once
// Cached ini files. Every settings, lesson and list value is read and written through here, on the
// cached text by plain text search: a section runs from its "[name]" header to the next "[", a key
// line starts with the key directly followed by "=", lines end with CR LF.
// Reads stay on the cached text. A save first looks at the file: where another program changed it
// since it was last read or saved (an editor, a backup restore, a sync tool renaming a new copy over
// it), the change is made on the file as it now is, so what the other program wrote stays; the same
// again where the file changes between that look and the save's rename.
// While another program has the file open for writing (a copy over a slow disk, a sync tool, an
// editor writing in place), the file is neither taken nor replaced: the change stays in the cache,
// as after a failed save, and the frame's tick (SaveWaiting) makes it once that program is done.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/problem.h"
#include "core/stream.h"
#include "core/text.h"

class IniClass {
 public:
  ::Text Name;  // as the first caller gave it
  ::Text Text;  // the whole file as loaded, then as changed by writes
  // The file actually opened: a user-folder name resolved without regard to case, so "Lektionen.ini"
  // and "lektionen.ini" share one entry and neither's writes undo the other's. Archive names stay
  // as given (read-only, two spellings may stay two entries).
  ::Text Path;
  // The file exists but reading it failed: Text is not its content, so it is never saved over it.
  bool Unreadable = false;
  // The file did not exist when loaded and nothing has been saved to it since.
  bool Absent = false;
  // A file whose lines do not all end with CR LF: each line's own end as the file last held it, and
  // the text as last loaded or saved, so a save gives every line the change left its own bytes.
  std::vector<::Text> LineEnds;
  ::Text SavedText;
  // The bytes the file held when last read or saved, by size and hash: a save that finds others has
  // to take them first.
  std::size_t DiskSize = 0;
  std::size_t DiskHash = 0;
  // The file those bytes were read from or saved to; a save replaces only that file.
  Stream::FileStamp Stamp;
  // Writes since the last save that reached the file, in order: made again on a text taken anew.
  struct Change {
    ::Text section;
    std::vector<std::pair<::Text, ::Text>> keys;
    // For a section filed under the first free number of its theme: where a text taken anew
    // already holds `section` (another program filed one under that number), FreeSection picks the
    // section to use instead.
    bool renumber = false;
  };
  std::vector<Change> Unsaved;
  // On the clock of NowMs, since when the changes wait for another program to finish writing the
  // file; -1 while nothing waits.
  std::int64_t WaitingSince = -1;
  bool SaidWaiting = false;

  // Type-wide cache in order of first use.
  static inline std::vector<std::unique_ptr<IniClass>> Liste;

  static ::Text Lesen(const ::Text& file, const ::Text& section, const ::Text& key);
  static ::Text _Lesen(const ::Text& file, const ::Text& section, const ::Text& key);
  static int Value(const ::Text& file, const ::Text& section, const ::Text& key);
  static void Schreiben(const ::Text& file, const ::Text& section, const ::Text& key, const ::Text& value);
  static void _Schreiben(const ::Text& file, const ::Text& section, const ::Text& key, const ::Text& value);
  // Writes the keys in their order into one section and saves the file once, so the file holds either
  // none of them or all (a lesson is never left half-written). Where the file is not saved (it could
  // not be read, holds binary data, or the save failed) the cached text stays as it was too, so no
  // reader sees what is not on disk. True when saved.
  // While another program writes the file, the keys are kept in the cache and saved together once
  // it is done (true); with `renumber`, FreeSection picks the section anew then where the file as
  // that program left it has taken it (see Change).
  static bool SchreibeSektionGanz(const ::Text& file, const ::Text& section,
                                  const std::vector<std::pair<::Text, ::Text>>& keys, bool renumber = false);
  // Installed by the frame at start-up (the lesson wizard's rule): the first free section of the
  // theme of a section that is taken, in the lesson file as the cache holds it; "" where no number
  // is free any more, and the change is then dropped.
  static inline std::function<::Text(const ::Text& section)> FreeSection;
  // Called by the frame on every tick: saves the changes that wait for another program to finish
  // writing their file, once it has. A wait of more than kSayWaitingMs is said once, in one line.
  static void SaveWaiting();
  static constexpr std::int64_t kSayWaitingMs = 2000;
  // Changes that still wait when the program ends are not dropped: KeepWaitingChanges, called by
  // the frame right before the end, keeps them in WaitingFile (the user folder's "Kelvo.Waiting",
  // written atomically) and says so in one line; TakeWaitingChanges, called once at start-up after
  // the lesson set is in place, makes them on each file as it then is, exactly as the tick would
  // have (waiting again while the file is still being written), and says so. The file names only
  // what still waits: each save that lands takes its changes out, so a start after a crash never
  // makes a change twice.
  static void KeepWaitingChanges();
  static void TakeWaitingChanges();
  static ::Text WaitingFile();
  // The clock of the waits, in milliseconds; only tests replace it.
  static std::int64_t SteadyMs();
  static inline std::int64_t (*NowMs)() = &SteadyMs;
  // Takes the file's text where it is no longer what the cache last read or saved, with the writes
  // not saved yet made on it again; for a caller that picks what to write from what the file holds
  // (a free lesson number). False when the file cannot be taken now (said once), and nothing is
  // saved over it.
  static bool Refresh(const ::Text& file);
  static void UpdateIniFile(const ::Text& file);
  static void _UpdateIniFile(const ::Text& file);
  static IniClass* Lade(const ::Text& file);
  static ::Text AppIniName();
  // The settings file's full path, built anew from the title.
  static ::Text SettingsPath();
  // True when the loaded text of a user's file is binary data rather than text: such a file is kept
  // as it is (it may be the student's work in a form this program cannot read, or a disk's damage
  // worth a look), and the first call for a path in a run says so.
  static bool KeepsBinaryFile(const ::Text& path, const ::Text& text);

  ::Text LiesSektion(const ::Text& section, const ::Text& key) const;
  void SchreibeSektion(const ::Text& section, const ::Text& key, const ::Text& value);

 private:
  static IniClass* FindOrLoad(const ::Text& file);
  static std::unique_ptr<IniClass> Load(const ::Text& file);
  // The text and line ends of `text`, decoded from the file's `bytes`.
  void Take(::Text text, const std::string& bytes);
  // Refresh of this entry. A file another program is still writing is not taken: the entry waits.
  bool CatchUp();
  // Makes a change on the text: its section, or the one FreeSection picks where the section is taken.
  void Apply(Change& change);
  // Saves the text: Yes when it reached the file, Busy when it waits for another program to finish
  // writing the file, Failed otherwise; a failure is said once per file and reason, ending with
  // what becomes of the change (`failed`, given the path and the reason).
  Stream::Saved Save(const ProblemWording& failed);
  void Wait();
  // Makes `change` as a write of the program would: on the file as it now is, then saved.
  Stream::Saved Make(Change change, const ProblemWording& failed);
  // Writes WaitingFile anew with the changes that wait now, or removes it where none do.
  static void UpdateWaitingFile();
  // WaitingFile holds changes of this run's cache (taken at start-up or kept at the end).
  static inline bool KeptWaiting = false;
};

struct xxxIni {
  static Text Lesen(const Text& section, const Text& key);
  static void Schreiben(const Text& section, const Text& key, const Text& value);
  static int Value(const Text& section, const Text& key);
};
