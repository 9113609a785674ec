#include "platform/daten.h"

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
