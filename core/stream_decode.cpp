// How the bytes of a stream become text: the byte-order marks, UTF-8 told from ISO-8859-1, and the
// test for a text that no editor wrote (core/stream.h).
#include <cstddef>
#include <string_view>

#include "core/stream.h"

namespace Stream {

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    int len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF)
      len = 2;
    else if (b == 0xE0)
      len = 3, lo = 0xA0;
    else if (b >= 0xE1 && b <= 0xEC)
      len = 3;
    else if (b == 0xED)
      len = 3, hi = 0x9F;  // no surrogates
    else if (b >= 0xEE && b <= 0xEF)
      len = 3;
    else if (b == 0xF0)
      len = 4, lo = 0x90;
    else if (b >= 0xF1 && b <= 0xF3)
      len = 4;
    else if (b == 0xF4)
      len = 4, hi = 0x8F;
    else
      return false;
    if (i + static_cast<std::size_t>(len) > s.size()) return false;
    unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < lo || c1 > hi) return false;
    for (int k = 2; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

namespace {

Text DecodeUtf16(std::string_view b, bool big_endian) {
  Text out;
  out.reserve(b.size() / 2);
  for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
    unsigned char x = static_cast<unsigned char>(b[i]), y = static_cast<unsigned char>(b[i + 1]);
    out.push_back(static_cast<char16_t>(big_endian ? (x << 8 | y) : (y << 8 | x)));
  }
  return out;
}

}  // namespace

bool LooksBinary(std::u16string_view text) {
  std::size_t controls = 0;
  for (char16_t c : text)
    controls += c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A;
  return controls >= 8 && controls * 16 > text.size();
}

Text DecodeLine(std::string_view line) {
  return IsValidUtf8(line) ? FromUtf8(line) : FromLatin1(line);
}

namespace {

// A file that is not UTF-8 as a whole may still hold UTF-8 lines: this program writes a name in
// UTF-8 once it has a letter beyond ISO-8859-1, and an editor in another encoding may add a line of
// its own after it. Read as one, one of the two would be garbled and the next save would make it so
// for good. CR and LF never occur inside a UTF-8 sequence, so the lines split cleanly on the bytes;
// the line ends stay in the text as they are.
Text DecodeLines(std::string_view bytes) {
  Text out;
  out.reserve(bytes.size());
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    out += DecodeLine(bytes.substr(start, end - start));
    if (end == bytes.size()) return out;
    out.push_back(static_cast<char16_t>(bytes[end]));
    start = end + 1;
  }
}

}  // namespace

Text DecodeText(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  return DecodeLines(bytes);
}

}  // namespace Stream
