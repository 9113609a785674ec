// Text to integer on arbitrary input: checks the decimal path against a 64-bit reference that wraps
// to 32 bits the same way.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Text t = FromLatin1(std::string_view(reinterpret_cast<const char*>(data), size));
  int32_t got = TextToInt(t);
  (void)Instr(t, u"|");
  (void)Split(t, u"|");
  (void)Mid(t, 2, static_cast<int>(size % 7) - 2);
  (void)Slice(t, static_cast<int>(size % 5) - 2, static_cast<int>(size % 11));

  // Reference for plain decimal texts: optional blanks, sign, digits.
  std::size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || (t[i] >= u'\t' && t[i] <= u'\r'))) ++i;
  bool neg = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) neg = t[i++] == u'-';
  if (i < t.size() && t[i] >= u'0' && t[i] <= u'9') {
    uint32_t v = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) v = v * 10u + static_cast<uint32_t>(t[i] - u'0');
    if (neg) v = 0u - v;
    if (got != static_cast<int32_t>(v)) std::abort();
  }
  return 0;
}
