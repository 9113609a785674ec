/*
 * Holds named data blocks in one map that is built on its first use.
 */
#include "platform/incbin.h"

#include <map>

namespace {
std::map<std::string, IncbinBlock, std::less<>>& Blocks() {
  static std::map<std::string, IncbinBlock, std::less<>> blocks;
  return blocks;
}
}  // namespace

void RegisterIncbin(const std::string& name, const unsigned char* data, std::size_t size) {
  Blocks()[name] = IncbinBlock{data, size};
}

IncbinBlock FindIncbin(std::string_view name) {
  // std::less<> lets the string_view key be found without making a std::string.
  auto it = Blocks().find(name);
  return it == Blocks().end() ? IncbinBlock{} : it->second;
}
