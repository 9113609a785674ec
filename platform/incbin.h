#pragma once
// Data blocks packed into the program ("Incbin::" streams), registered by name before anything reads them.
#include <cstddef>
#include <string>
#include <string_view>

struct IncbinBlock {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Registers (or replaces) a block; the memory must outlive the program's use of it.
void RegisterIncbin(const std::string& name, const unsigned char* data, std::size_t size);
// The block registered under exactly this name, or an empty block.
IncbinBlock FindIncbin(std::string_view name);
