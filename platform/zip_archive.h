#pragma once
// Read-only ZIP archive over bytes in memory. Entry names are matched with ASCII letters compared
// without regard to case, the way the data archive is addressed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZipArchive {
 public:
  // The bytes are not copied and must outlive the archive. Null when they are no ZIP archive.
  static std::unique_ptr<ZipArchive> Open(const unsigned char* data, std::size_t size);
  // Same, keeping its own copy of the bytes.
  static std::unique_ptr<ZipArchive> OpenCopy(std::string bytes);
  ~ZipArchive();

  bool Contains(std::string_view entry) const;
  // Inflates the entry into out; false when it is missing or damaged (CRC checked).
  bool Read(std::string_view entry, std::string& out) const;
  std::vector<std::string> EntryNames() const;

 private:
  struct Impl;
  explicit ZipArchive(std::unique_ptr<Impl> impl);
  static std::unique_ptr<ZipArchive> Build(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
