#pragma once
// The program's data archive DATEN.ZIP, packed in at build time.
#include <cstddef>

// Registers the archive as the data block "DATEN.ZIP" (once; later calls do nothing).
void RegisterDataArchive();
const unsigned char* DataArchiveBytes();
std::size_t DataArchiveSize();
