#pragma once
// A private folder per test, removed afterwards; FreshHome also points HOME at it so the program's
// user folder lands inside.
#include <sys/types.h>

#include <functional>
#include <string>

#include "core/text.h"

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  Text Path(const std::string& name = "") const { return FromUtf8(path_ + "/" + name); }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

// The whole content of a file; "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Runs `body` with every file limited to `bytes` and SIGXFSZ ignored: writes beyond the limit fail as
// on a full disk (root included), then the old limit and handler come back.
void WithFileSizeLimit(long bytes, const std::function<void()>& body);

// Runs `body` in a child process as a student's program would run: as the user nobody when the tests
// run as root (who reads a mode-000 file all the same), `home` and everything in it handed to that
// user first. Gives what the child wrote to standard error, or a text starting "failed:" when a step
// failed.
std::string RunAsStudent(const std::string& home, const std::function<void()>& body);

// A stand-in for Stream::ReadCall: reads of a file named FailingReadName (the last part of its path)
// fail with an I/O error, every other file reads as ever.
inline std::string FailingReadName;
ssize_t ReadFailingOnName(int fd, void* buffer, std::size_t size);

// HOME at a new folder, XDG_DATA_HOME unset, the ini cache empty, folders computed anew.
class FreshHome : public TempFolder {
 public:
  FreshHome();
  std::string UserFolder() const;  // ~/.local/share/Veltrasson/Kelvo/
};
