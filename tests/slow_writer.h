#pragma once
// Another program that writes a file in place and holds it open half-written, as a copy over a slow
// disk, a sync tool or an editor that writes in place does: a child process truncates the file,
// writes `first` and holds the file open until Finish, which has it write `rest`, close the file
// and end. The constructor returns once `first` is in the file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class SlowWriter {
 public:
  SlowWriter(const std::string& path, const std::string& first, const std::string& rest) {
    EXPECT_EQ(::pipe(ready_), 0);
    EXPECT_EQ(::pipe(go_), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
      char c = 'r';
      if (fd < 0 || ::write(fd, first.data(), first.size()) != static_cast<ssize_t>(first.size())) _exit(1);
      if (::write(ready_[1], &c, 1) != 1 || ::read(go_[0], &c, 1) != 1) _exit(2);
      if (::write(fd, rest.data(), rest.size()) != static_cast<ssize_t>(rest.size())) _exit(3);
      _exit(::close(fd) == 0 ? 0 : 4);
    }
    char c;
    EXPECT_EQ(::read(ready_[0], &c, 1), 1) << "the writer did not begin";
  }
  // Writes the rest, closes the file and ends; true when all went well.
  bool Finish() {
    if (pid_ <= 0) return false;
    char c = 'g';
    int status = -1;
    bool sent = ::write(go_[1], &c, 1) == 1;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
    return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  ~SlowWriter() {
    Finish();
    for (int fd : {ready_[0], ready_[1], go_[0], go_[1]}) ::close(fd);
  }

 private:
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  pid_t pid_ = -1;
};
