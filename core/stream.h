#pragma once
// The stream layer: every file and archive entry is opened by a stream name.
//   a name without "::"                 a path in the file system
//   "Incbin::" + name                    a data block packed into the program
//   "ZIP::" + archive + "//" + entry     an entry of a ZIP archive (itself a stream name); entry names
//                                        match with ASCII letters compared without regard to case
//   "utf8::" + name                      the same stream, read as UTF-8 text
// The protocol before the first "::" is compared without regard to case. File names in the user
// folder are treated without regard to case as well: where the exact name does not exist, a file in
// the same folder whose name differs only in ASCII case is used.
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/text.h"

namespace Stream {

// Whole content as bytes; false when the stream cannot be opened.
bool ReadBytes(const Text& name, std::string& bytes);
// The existence test: 1 when the stream opens for reading.
bool CanOpen(const Text& name);
// A file-system name that stands for anything at all: a file, also one that cannot be read, a folder
// or a link, even a dangling one. Other stream names: as CanOpen.
bool Exists(const Text& name);
// The name a stream is reached by: for a file-system path the file the case-insensitive lookup
// finds (the path itself while nothing matches); other stream names as they are.
Text OpenedName(const Text& name);

// Text by byte-order mark: FE FF UTF-16 BE, FF FE UTF-16 LE; otherwise, after a UTF-8 mark or
// without one, UTF-8 when the bytes are valid UTF-8 as a whole, and where they are not, each line as
// DecodeLine reads it (as a UTF-8 file where HoldsUtf8Lines): a file that two programs wrote in two
// encodings keeps the letters of both. The mark is not part of the text; CR, LF and CR LF stay as
// they are.
Text DecodeText(std::string_view bytes);
// Whether the lines of these bytes that are valid UTF-8 are UTF-8 whatever letters they hold: the
// bytes are valid UTF-8 as a whole, or every other line is one no single-byte reading fits (kept as
// escaped bytes, or cut inside a UTF-8 letter), as in a UTF-8 file a save wrote with such a line
// or one cut short. Only a line that reads as Windows-1252 is a sign of a single-byte file.
bool HoldsUtf8Lines(std::string_view bytes);
// One line's bytes of a file that is not UTF-8 as a whole: UTF-8 where they are valid UTF-8 and
// read as text a student writes (Latin letters, punctuation, currency, arrows, mathematical and
// music signs; no C1 control, no N'Ko letter made of "ß" and a no-break space); a UTF-8 line cut
// inside a letter as UTF-8 with the cut letter's bytes kept; otherwise Windows-1252, as browsers
// read ISO-8859-1. Where that reading still holds a control character other than TAB (a UTF-16
// line, binary bytes, a byte Windows-1252 leaves undefined) no reading is sure: every byte of 80 and
// above is kept as an escaped byte, ASCII stays.
// In a file that HoldsUtf8Lines (`utf8_file`) a valid UTF-8 line is UTF-8, whatever it holds.
Text DecodeLine(std::string_view line, bool utf8_file = false);
// An escaped byte is U+DC00 plus the byte, a lone surrogate (one after a high surrogate is the
// second half of a letter): no text reading gives it, it shows as U+FFFD, and a save writes the byte.
inline bool IsEscapedByte(char16_t c) {
  return c >= 0xDC80 && c <= 0xDCFF;
}
bool IsValidUtf8(std::string_view bytes);
// A decoded text that no text editor would have written: control characters that have no place in a
// line (TAB, the line ends, form feed and the old end-of-file mark are fine) make up more than a
// sixteenth of it, and there are at least eight. What a program's binary output, a file zeroed by a
// crash, a UTF-16 file without its byte-order mark or random bytes give; a stray NUL in a hand-edited
// value does not make a file binary.
bool LooksBinary(std::u16string_view text);
// The whole stream decoded as above ("utf8::" streams always as UTF-8); "" when it does not open.
Text LoadText(const Text& name);

// Whether TryLoadText got the text. A file that is absent is not an error; one that exists but cannot
// be read (no permission, a folder, an I/O error half-way) is, and its old content must not be taken
// for empty. Names other than file-system paths are only ever Loaded or Missing.
enum class Loaded { Yes, Missing, Unreadable };
// What a file was when it was read or saved: which file it is (device and inode), its size and the
// time of its last change. A save compares it with the file in place right before its rename.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t mtime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

// As LoadText; on Unreadable `error` (when given) receives the reason, on Yes `bytes` (when given)
// the bytes the text was decoded from and `stamp` (when given) the file they were read from.
Loaded TryLoadText(const Text& name, Text& text, std::string* error = nullptr, std::string* bytes = nullptr,
                   FileStamp* stamp = nullptr);
// As ReadBytes, telling a missing file from one that cannot be read.
Loaded TryReadBytes(const Text& name, std::string& bytes, std::string* error = nullptr);
// The one line for a file that exists but cannot be read: said once per file and reason in a run,
// however many loads and refused saves meet it.
void ReportUnreadable(const Text& path, const std::string& why);

// The bytes SaveText writes for a text: one byte per character (ISO-8859-1), without a byte-order
// mark. A text holding characters beyond U+00FF, or one whose ISO-8859-1 bytes would read back as
// other letters (a line of them that forms UTF-8), becomes UTF-8 instead, so nothing is lost: it
// reads back the same through DecodeText. Escaped bytes (DecodeLine) are written as the bytes they
// stand for in either encoding, so a line no reading fits keeps its bytes while nobody changes it;
// they never make a text UTF-8 by themselves. On a line they no longer make alone (changed around
// them), where their bytes would read as other letters, they go out as U+FFFD.
std::string EncodeText(const Text& text);
// The parts of EncodeText: UTF-8 with escaped bytes written as themselves; ISO-8859-1 likewise,
// false (and `bytes` unfinished) where a character does not fit.
std::string EncodeUtf8(std::u16string_view text);
bool EncodeLatin1(std::u16string_view text, std::string& bytes);
// Writes the text whole as EncodeText gives it. The file is replaced atomically: a failed save
// leaves the old file.
// A symbolic link stays a link: the file it points to is replaced, beside itself. Only a regular
// file is ever replaced, or created where nothing is: a named pipe, a device, a socket or a folder
// (also one a link names) is left as it is. A file that the user cannot write, or that has no write
// permission for anyone, is not replaced; nor is one that exists but cannot be read (no read
// permission, or a read of it failed in this run): what it holds was never seen, so a save would
// throw it away unseen.
// On failure error (when given) receives the reason.
bool SaveText(const Text& path, const Text& text, std::string* error = nullptr);
// Writes the bytes as they are (a page in its own encoding, a lesson file carried over), replaced
// as SaveText replaces a file.
// No save replaces a file that another program has open for writing (a copy, a sync tool, an editor
// that writes in place): that program would go on writing into the file the save took away, and
// what it wrote after the save would be lost with the save's own change. Such a save fails with
// "another program is writing it".
bool SaveBytes(const Text& path, std::string_view bytes, std::string* error = nullptr);

// How SaveOver ended.
enum class Saved {
  Yes,
  Failed,   // as a failed SaveBytes: `error` says why
  Busy,     // another program has the file open for writing: nothing written; try again once it is done
  Changed,  // the file in place is not the one `read` describes: nothing written; read it again first
};
// SaveBytes for bytes made from what the caller read of the file, described by `read` (when
// given): right before its rename the save checks that the file is still that one, so a file
// another program wrote or renamed into place meanwhile is never replaced unseen. A file gone since
// is written anew. On Yes `read` describes the file just written.
Saved SaveOver(const Text& path, std::string_view bytes, FileStamp* read, std::string* error = nullptr);
// True while another program has the file open for writing (and a save of it would be Busy).
bool BeingWritten(const Text& path);
// Copies a file or archive entry to a file, replacing it as SaveText does.
bool Copy(const Text& source, const Text& target_path);
// Creates a folder with every missing folder above it; true when it exists afterwards.
bool CreateFolder(const Text& path);

// The file-system path that a plain name resolves to (the case-insensitive fallback applied).
std::string ResolvePath(const Text& path);

// Saves write a temporary file named after their target plus ".tmp-" and six letters or digits, then
// rename it; a save killed in between leaves it behind. Removes such files of this user, in `folder`
// and the folders directly inside it, once they are at least `min_age_seconds` old (younger ones may
// belong to a save still running in another instance). Returns how many were removed.
int RemoveStaleTemporaryFiles(const Text& folder, int min_age_seconds);

// Test seams for faults a disk gives rarely: the read and fsync calls of file reads and saves.
// Only tests replace them.
inline ssize_t (*ReadCall)(int, void*, std::size_t) = ::read;
inline int (*FsyncCall)(int) = ::fsync;

// Reads a stream line by line: a line ends at LF, CR characters are dropped.
class LineReader {
 public:
  bool Open(const Text& name);
  bool AtEnd() const { return pos_ >= text_.size(); }
  Text ReadLine();

 private:
  Text text_;
  std::size_t pos_ = 0;
};

}  // namespace Stream
