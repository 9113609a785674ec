// Feeds arbitrary bytes to the ini reader and writer: the first line picks section, key and value
// ("section|key|value"), the rest is the file. Nothing may crash, and whenever section and key are
// well-formed names the value just written must read back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ini.h"
#include "core/stream.h"

namespace {
bool PlainName(const Text& name) {
  if (name.empty()) return false;
  for (char16_t c : name)
    if (c == u'[' || c == u']' || c == u'=' || c == u'\r' || c == u'\n') return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::size_t nl = bytes.find('\n');
  std::string head = nl == std::string::npos ? bytes : bytes.substr(0, nl);
  std::string body = nl == std::string::npos ? std::string() : bytes.substr(nl + 1);

  auto parts = Split(FromLatin1(head), u"|");
  Text section = parts.size() > 0 ? parts[0] : u"S";
  Text key = parts.size() > 1 ? parts[1] : u"k";
  Text value = parts.size() > 2 ? parts[2] : u"v";

  IniClass entry;
  entry.Text = Stream::DecodeText(body);
  (void)entry.LiesSektion(section, key);
  entry.SchreibeSektion(section, key, value);

  if (PlainName(section) && PlainName(key)) {
    // The writer keeps a value on one line of one section.
    Text expected = value;
    for (char16_t& c : expected) {
      if (c == u'\r' || c == u'\n') c = u' ';
      else if (c == u'[') c = u'(';
    }
    if (entry.LiesSektion(section, key) != expected) std::abort();
  }
  return 0;
}
