#pragma once
// An empty home for one program started by a benchmark probe, so every run starts as a first start
// and nothing reaches the developer's own files: HOME and XDG_RUNTIME_DIR point into a fresh temporary
// folder, every other XDG_ variable goes. Removed with the object.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

class PrivateHome {
 public:
  // Variables whose names start with one of drop_prefixes are left out too; extra is added.
  explicit PrivateHome(const std::vector<std::string>& drop_prefixes = {},
                       const std::vector<std::string>& extra = {}) {
    path_ = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
    if (!mkdtemp(path_.data())) std::abort();
    const std::string runtime = path_ + "/run";
    mkdir(runtime.c_str(), 0700);
    std::vector<std::string> drop = {"HOME=", "XDG_"};
    drop.insert(drop.end(), drop_prefixes.begin(), drop_prefixes.end());
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool keep = true;
      for (const std::string& prefix : drop) keep = keep && entry.rfind(prefix, 0) != 0;
      if (keep) env_.push_back(entry);
    }
    env_.push_back("HOME=" + path_);
    env_.push_back("XDG_RUNTIME_DIR=" + runtime);
    env_.insert(env_.end(), extra.begin(), extra.end());
    for (std::string& entry : env_) envp_.push_back(entry.data());
    envp_.push_back(nullptr);
  }
  ~PrivateHome() { std::filesystem::remove_all(path_); }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  const std::string& path() const { return path_; }
  // The environment for posix_spawn, null-terminated.
  char* const* envp() { return envp_.data(); }

 private:
  std::string path_;
  std::vector<std::string> env_;
  std::vector<char*> envp_;
};
