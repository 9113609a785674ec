#pragma once
// The program's data archive DATEN.ZIP, packed in at build time.
#include <cstddef>

// Registers the archive as the data block "DATEN.ZIP" (once; later calls do nothing).
void RegisterDataArchive();
const unsigned char* DataArchiveBytes();
std::size_t DataArchiveSize();
// Gives the archive's resident pages back to the system once start-up has read what it needs: they are
// the program file's own and unchanged, so a later read finds them again in the file. Keeps the
// archive's share of memory down to the entries read since.
void ReleaseDataArchivePages();
