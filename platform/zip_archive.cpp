/*
 * Gives read-only access to a ZIP archive held in memory, using minizip with I/O callbacks that
 * treat a MemoryFile (pointer, size, position) as the file. OpenCopy keeps its own copy of the
 * bytes in Impl, while Open only points at the caller's bytes, which must outlive the archive.
 * Build opens the archive and walks its directory once, recording each entry's position under an
 * ASCII-lower-cased name. Contains and Read therefore match names case-insensitively, and Read
 * jumps straight to the entry. Read moves the single unzFile's current-file state, so calls on one
 * archive must not overlap.
 */
#include "platform/zip_archive.h"

#include <unzip.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// A seekable view of the archive bytes for minizip's I/O callbacks (Debian's minizip has no memory
// reader of its own).
struct MemoryFile {
  // Not owned: points into Impl::owned or at the caller's bytes.
  const unsigned char* data;
  ZPOS64_T size;
  ZPOS64_T pos;
};

// The name minizip passes is ignored; opening rewinds to the start, and any write mode is refused.
voidpf MemOpen(voidpf opaque, const void*, int mode) {
  if (mode & ZLIB_FILEFUNC_MODE_WRITE) return nullptr;
  auto* file = static_cast<MemoryFile*>(opaque);
  file->pos = 0;
  return file;
}

uLong MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* file = static_cast<MemoryFile*>(stream);
  // Relies on pos <= size, which MemSeek keeps; e.g. size 100, pos 90 and a 64-byte request copy
  // 10 bytes.
  ZPOS64_T left = file->size - file->pos;
  uLong n = static_cast<uLong>(std::min<ZPOS64_T>(left, size));
  std::memcpy(buf, file->data + file->pos, n);
  file->pos += n;
  return n;
}

uLong MemWrite(voidpf, voidpf, const void*, uLong) {
  return 0;
}

ZPOS64_T MemTell(voidpf, voidpf stream) {
  return static_cast<MemoryFile*>(stream)->pos;
}

long MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* file = static_cast<MemoryFile*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
      base = 0;
      break;
    case ZLIB_FILEFUNC_SEEK_CUR:
      base = file->pos;
      break;
    case ZLIB_FILEFUNC_SEEK_END:
      base = file->size;
      break;
    default:
      return -1;
  }
  // Compared as a difference so that base + offset cannot overflow; e.g. size 100, SEEK_CUR at pos
  // 90: offset 10 reaches the end, offset 11 gives -1.
  if (offset > file->size - base) return -1;
  file->pos = base + offset;
  return 0;
}

int MemClose(voidpf, voidpf) {
  return 0;
}
int MemError(voidpf, voidpf) {
  return 0;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  // Only A–Z change; other bytes, UTF-8 included, must match exactly.
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

struct ZipArchive::Impl {
  std::string owned;
  MemoryFile file{};
  zlib_filefunc64_def funcs{};
  unzFile zip = nullptr;
  std::unordered_map<std::string, unz64_file_pos> index;  // lower-cased name -> entry
  // Original spellings in directory order, the first of any duplicate only.
  std::vector<std::string> names;

  ~Impl() {
    // Closed here in the destructor body, before members such as owned are destroyed, while
    // minizip can still reach the bytes.
    if (zip) unzClose(zip);
  }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::OpenCopy(std::string bytes) {
  auto impl = std::make_unique<Impl>();
  impl->owned = std::move(bytes);
  // The bytes are moved into Impl before data() is taken, so the pointer refers to the string Impl
  // keeps.
  impl->file = MemoryFile{reinterpret_cast<const unsigned char*>(impl->owned.data()), impl->owned.size(), 0};
  return Build(std::move(impl));
}

std::unique_ptr<ZipArchive> ZipArchive::Open(const unsigned char* data, std::size_t size) {
  auto impl = std::make_unique<Impl>();
  impl->file = MemoryFile{data, size, 0};
  return Build(std::move(impl));
}

std::unique_ptr<ZipArchive> ZipArchive::Build(std::unique_ptr<Impl> impl) {
  // Null or empty input returns null before minizip is called.
  if (!impl->file.data || impl->file.size == 0) return nullptr;
  impl->funcs.zopen64_file = MemOpen;
  impl->funcs.zread_file = MemRead;
  impl->funcs.zwrite_file = MemWrite;
  impl->funcs.ztell64_file = MemTell;
  impl->funcs.zseek64_file = MemSeek;
  impl->funcs.zclose_file = MemClose;
  impl->funcs.zerror_file = MemError;
  // Points at the heap Impl's member, so it stays valid when the unique_ptr is moved.
  impl->funcs.opaque = &impl->file;
  impl->zip = unzOpen2_64("DATEN.ZIP", &impl->funcs);
  if (!impl->zip) return nullptr;

  for (int rc = unzGoToFirstFile(impl->zip); rc == UNZ_OK; rc = unzGoToNextFile(impl->zip)) {
    char name[1024];
    unz_file_info64 info;
    // Any failure stops the walk, keeping the entries indexed so far.
    if (unzGetCurrentFileInfo64(impl->zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    unz64_file_pos pos;
    if (unzGetFilePos64(impl->zip, &pos) != UNZ_OK) break;
    // The first entry of a name wins, as a lookup from the start of the directory would find it.
    if (impl->index.emplace(AsciiLower(name), pos).second) impl->names.emplace_back(name);
  }
  return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(impl)));
}

bool ZipArchive::Contains(std::string_view entry) const {
  return impl_->index.count(AsciiLower(entry)) != 0;
}

bool ZipArchive::Read(std::string_view entry, std::string& out) const {
  auto it = impl_->index.find(AsciiLower(entry));
  if (it == impl_->index.end()) return false;
  unz64_file_pos pos = it->second;
  if (unzGoToFilePos64(impl_->zip, &pos) != UNZ_OK) return false;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(impl_->zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (unzOpenCurrentFile(impl_->zip) != UNZ_OK) return false;
  out.clear();
  // The reserve is capped at 1 GiB so that a declared size the data does not back cannot demand a
  // huge allocation.
  out.reserve(static_cast<std::size_t>(std::min<ZPOS64_T>(info.uncompressed_size, 1u << 30)));
  char buf[65536];
  int n;
  while ((n = unzReadCurrentFile(impl_->zip, buf, sizeof buf)) > 0)
    out.append(buf, static_cast<std::size_t>(n));
  int closed = unzCloseCurrentFile(impl_->zip);
  // unzReadCurrentFile gives 0 at the end and a negative code on error; unzCloseCurrentFile
  // reports a CRC mismatch after a full read, so both must succeed.
  return n == 0 && closed == UNZ_OK;
}

std::vector<std::string> ZipArchive::EntryNames() const {
  return impl_->names;
}
