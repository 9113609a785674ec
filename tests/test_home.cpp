#include "test_home.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/ini.h"
#include "core/paths.h"

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
  std::filesystem::create_directories(std::filesystem::path(path_ + "/" + name).parent_path());
  std::ofstream(path_ + "/" + name, std::ios::binary) << bytes;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string TempFolder::Read(const std::string& name) const {
  return ReadWholeFile(path_ + "/" + name);
}

bool TempFolder::Exists(const std::string& name) const {
  return std::filesystem::exists(path_ + "/" + name);
}

void WithFileSizeLimit(long bytes, const std::function<void()>& body) {
  struct rlimit old_limit;
  getrlimit(RLIMIT_FSIZE, &old_limit);
  auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old_limit;
  tiny.rlim_cur = static_cast<rlim_t>(bytes);
  setrlimit(RLIMIT_FSIZE, &tiny);
  body();
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
}

FreshHome::FreshHome() {
  setenv("HOME", path().c_str(), 1);
  unsetenv("XDG_DATA_HOME");
  IniClass::Liste.clear();
  AppTitle = u"Kelvo";
  SetzePfade();
  DatenPfad = kDatenArchivPfad;
}

std::string FreshHome::UserFolder() const {
  return path() + "/.local/share/Veltrasson/Kelvo/";
}
