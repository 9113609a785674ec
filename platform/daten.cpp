/*
 * Exposes the archive embedded in the binary between two linker symbols, registers it once under
 * the name DATEN.ZIP, and can hand its pages back to the system.
 */
#include "platform/daten.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/incbin.h"

extern "C" const unsigned char kelvo_daten_zip_begin[];
extern "C" const unsigned char kelvo_daten_zip_end[];

const unsigned char* DataArchiveBytes() {
  return kelvo_daten_zip_begin;
}
std::size_t DataArchiveSize() {
  return static_cast<std::size_t>(kelvo_daten_zip_end - kelvo_daten_zip_begin);
}

void RegisterDataArchive() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterIncbin("DATEN.ZIP", DataArchiveBytes(), DataArchiveSize());
}

void ReleaseDataArchivePages() {
  const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(DataArchiveBytes());
  // Rounds the start up and the end down to page bounds: with 4096-byte pages, an archive from
  // 5000 to 20000 releases 8192 to 16384.
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + DataArchiveSize()) / page * page;
  // Only whole pages of the archive: the ones at its ends may hold other read-only data.
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}
