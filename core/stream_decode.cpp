// How the bytes of a stream become text: the byte-order marks, UTF-8 told from Windows-1252, the
// bytes no reading fits kept as they are, and the test for a text that no editor wrote (core/stream.h).
#include <cstddef>
#include <string>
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
  // A lone surrogate in a text stands for a byte kept as it was (DecodeLine); one in a UTF-16 file
  // is no byte of the file, and writes as U+FFFD as it always did.
  for (std::size_t i = 0; i < out.size(); ++i) {
    const bool high = out[i] >= 0xD800 && out[i] <= 0xDBFF;
    if (high && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF)
      ++i;
    else if (high || (out[i] >= 0xDC00 && out[i] <= 0xDFFF))
      out[i] = 0xFFFD;
  }
  return out;
}

// What Windows-1252 puts at 80-9F; 0 where it puts nothing.
constexpr char16_t kWindows1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// What a student writes in a lesson or setting: the Latin scripts with their accents, punctuation,
// currency, letterlike signs, number forms, arrows, mathematical operators and the signs of notes
// and accidentals. A single-byte line whose bytes happen to form UTF-8 gives other letters: "ß"
// and a no-break space give an N'Ko letter, "Â" and a Windows-1252 dash a C1 control.
bool IsStudentText(char32_t c) {
  return c == u'\t' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0x36F) || (c >= 0x1E00 && c <= 0x1EFF) ||
         (c >= 0x2000 && c <= 0x206F) || (c >= 0x20A0 && c <= 0x22FF) || (c >= 0x2669 && c <= 0x266F) ||
         (c >= 0x1D100 && c <= 0x1D1FF);
}

bool IsUtf8StudentText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto [c, len] = DecodeUtf8At(bytes, i);
    if (len == 0 || !IsStudentText(c)) return false;
    i += len;
  }
  return true;
}

bool IsControl(char16_t c) {
  return (c < 0x20 && c != u'\t') || c == 0x7F;
}

// Each byte of 80 and above as a lone surrogate, which no UTF-8 or single-byte reading gives: the
// text shows U+FFFD for it and EncodeText writes the byte back. ASCII stays, so an ASCII key on such
// a line still matches.
void AppendEscaped(Text& out, std::string_view bytes) {
  for (unsigned char b : bytes) out.push_back(b < 0x80 ? char16_t{b} : static_cast<char16_t>(0xDC00 + b));
}

// Whether `bytes` start a UTF-8 sequence that the line's end cut off.
bool IsCutSequence(std::string_view bytes) {
  const unsigned char lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (lead < 0xC2 || lead > 0xF4 || bytes.size() >= need) return false;
  std::string whole(bytes);
  if (whole.size() == 1) whole.push_back(lead == 0xE0 ? '\xA0' : lead == 0xF0 ? '\x90' : '\x80');
  whole.resize(need, '\x80');
  return IsValidUtf8(whole);
}

// A UTF-8 line cut inside a letter: a file cut short, or an editor that broke a line in the middle
// of a character. Its whole letters read as UTF-8, the bytes of the cut one stay as they are: read
// as Windows-1252 they would be other letters ("â€" for the start of a dash) and a UTF-8 save
// would make them so for good. Only where the line shows it is UTF-8: a letter beyond ASCII, or at
// least two bytes of the cut one; one lead byte at the end of an ASCII line is an ISO-8859-1 "é".
bool ReadCutUtf8(std::string_view line, Text& out) {
  std::size_t head = 0, tail = line.size();
  while (head < 3 && head < line.size() && (static_cast<unsigned char>(line[head]) & 0xC0) == 0x80) ++head;
  for (std::size_t k = 1; k <= 3 && k <= line.size() - head; ++k) {
    if ((static_cast<unsigned char>(line[line.size() - k]) & 0xC0) == 0x80) continue;
    if (IsCutSequence(line.substr(line.size() - k))) tail = line.size() - k;
    break;
  }
  if (head == 0 && tail == line.size()) return false;
  const std::string_view body = line.substr(head, tail - head);
  bool beyond_ascii = false;
  for (unsigned char b : body) beyond_ascii = beyond_ascii || b >= 0x80;
  if (!IsUtf8StudentText(body) || (!beyond_ascii && line.size() - tail < 2)) return false;
  out.clear();
  AppendEscaped(out, line.substr(0, head));
  out += FromUtf8(body);
  AppendEscaped(out, line.substr(tail));
  return true;
}

}  // namespace

bool LooksBinary(std::u16string_view text) {
  std::size_t controls = 0;
  for (char16_t c : text)
    controls += c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A;
  return controls >= 8 && controls * 16 > text.size();
}

Text DecodeLine(std::string_view line, bool utf8_file) {
  if (utf8_file ? IsValidUtf8(line) : IsUtf8StudentText(line)) return FromUtf8(line);
  Text text;
  if (ReadCutUtf8(line, text)) return text;
  // Browsers read text labelled ISO-8859-1 so too: editors put their typographic signs at 80-9F.
  text.reserve(line.size());
  for (unsigned char b : line) {
    const char16_t c = b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : char16_t{b};
    if (IsControl(c)) break;
    text.push_back(c);
  }
  if (text.size() == line.size()) return text;
  // No single-byte text: a UTF-16 line, binary bytes, another code page's control characters.
  text.clear();
  AppendEscaped(text, line);
  return text;
}

namespace {

// A file that is not UTF-8 as a whole may still hold UTF-8 lines: this program writes a name in
// UTF-8 once it has a letter beyond ISO-8859-1, and an editor in another encoding may add a line of
// its own after it. Read as one, one of the two would be garbled and the next save would make it so
// for good. CR and LF never occur inside a UTF-8 sequence, so the lines split cleanly on the bytes;
// the line ends stay in the text as they are.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit visit) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = bytes.size();
    visit(bytes.substr(start, end - start), end < bytes.size() ? bytes.substr(end, 1) : std::string_view());
    if (end == bytes.size()) return;
    start = end + 1;
  }
}

Text DecodeLines(std::string_view bytes) {
  const bool utf8 = HoldsUtf8Lines(bytes);
  Text out;
  out.reserve(bytes.size());
  ForEachLine(bytes, [&out, utf8](std::string_view line, std::string_view end) {
    out += DecodeLine(line, utf8);
    if (!end.empty()) out.push_back(static_cast<char16_t>(end[0]));
  });
  return out;
}

}  // namespace

bool HoldsUtf8Lines(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return true;
  bool single_byte = false;
  ForEachLine(bytes, [&single_byte](std::string_view line, std::string_view) {
    if (single_byte || IsValidUtf8(line)) return;
    bool escaped = false;
    for (char16_t c : DecodeLine(line)) escaped = escaped || IsEscapedByte(c);
    single_byte = !escaped;
  });
  return !single_byte;
}

Text DecodeText(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return DecodeUtf16(bytes.substr(2), true);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return DecodeUtf16(bytes.substr(2), false);
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (IsValidUtf8(bytes)) return FromUtf8(bytes);
  return DecodeLines(bytes);
}

}  // namespace Stream
