#pragma once
// What the stream layer's reading side (core/stream.cpp) and its saving side (core/stream_save.cpp)
// share about file-system names; nothing outside the stream layer includes this.
#include <sys/stat.h>

#include <map>
#include <string>

#include "core/stream.h"

namespace Stream::files {

enum class Kind { File, Incbin, Zip, Utf8, Unknown };

struct Parsed {
  Kind kind = Kind::File;
  Text rest;
};

// A stream name split at its protocol (core/stream.h); a name without "::" is a file.
Parsed Parse(const Text& name);

// The file a path finally names, following symbolic links (a relative link counts from its own
// folder). A dangling link gives its missing target, so the first save creates the file there.
std::string FollowLinks(std::string path);

FileStamp StampOf(const struct stat& st);

// A name whose links lead round in a circle names something all the same (the student's or a sync
// tool's links, broken or half made): it is refused, never taken for a missing file and replaced.
extern const char* const kLinkLoop;

// Files of this run that exist but could not be read, by the file they finally name, with the
// reason: a later save must not replace what was never seen. A read that succeeds again (the
// student gave the permission back) lifts it.
std::map<std::string, std::string>& UnreadFiles();

}  // namespace Stream::files
