/*
 * Converts between UTF-8, Latin-1 and the 16-bit Text, and provides the searches, cuts, splits,
 * integer reading and case mapping the lesson, settings and list readers use. Decoding goes one
 * sequence at a time through DecodeUtf8At, with AppendUtf16 and AppendUtf8 writing the units or
 * bytes. ReadsAsInteger checks a number's shape and then leaves the value to TextToInt. Case
 * mapping handles ASCII directly and asks a lazily created UTF-8 locale for the rest.
 */
#include "core/text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

namespace {

// From U+10000 up, the 20 bits left after subtracting 0x10000 split into a pair: U+1F600 leaves
// 0xF600, whose high ten bits 0x3D give 0xD83D and low ten bits 0x200 give 0xDE00.
void AppendUtf16(Text& out, char32_t cp) {
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The lead byte carries the top bits behind its length marker, and each continuation byte carries
// six bits: U+00E9 gives 0xC3 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Unicode case mapping for letters from U+00C0 upward, without touching the process locale.
locale_t CaseLocale() {
  // Created once, on the first call, and shared by both case mappers; a null locale makes them
  // leave non-ASCII units unchanged.
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

// Expects i < s.size(). Lead bytes 0xC0, 0xC1 and those above 0xF4 are refused, since they could
// only start overlong or out-of-range sequences.
std::pair<char32_t, std::size_t> DecodeUtf8At(std::string_view s, std::size_t i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  const std::size_t len = b >= 0xF0 && b <= 0xF4  ? 4
                          : b >= 0xE0 && b < 0xF0 ? 3
                          : b >= 0xC2 && b < 0xE0 ? 2
                                                  : 0;
  if (len == 0 || i + len > s.size()) return {0, 0};
  // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t cp = b & (0x7F >> len);
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  // The smallest code point each length may carry; E0 80 80 decodes to 0, which is below 0x800 and
  // is refused as overlong.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0, 0};
  return {cp, len};
}

Text FromUtf8(std::string_view s) {
  Text out;
  // Each byte yields at most one unit, and a four-byte sequence yields only two.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto [cp, len] = DecodeUtf8At(s, i);
    // Only the one bad byte is replaced and skipped, so E2 82 41 becomes U+FFFD, U+FFFD, 'A'.
    if (len == 0) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
  return out;
}

std::string ToUtf8(std::u16string_view t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    char32_t c = t[i];
    // A high surrogate joins only with a directly following low one; any other surrogate unit
    // becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

Text FromLatin1(std::string_view bytes) {
  Text out(bytes.size(), u'\0');
  // The cast through unsigned char maps bytes 0x80 to 0xFF to U+0080 to U+00FF instead of
  // sign-extending them.
  for (std::size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<unsigned char>(bytes[i]);
  return out;
}

int Find(std::u16string_view text, std::u16string_view part, int start) {
  if (start < 0) start = 0;
  // A start equal to the length is still searched, so an empty part is found at the end.
  if (static_cast<std::size_t>(start) > text.size()) return -1;
  auto pos = text.find(part, static_cast<std::size_t>(start));
  return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int Contains(std::u16string_view text, std::u16string_view part) {
  return Find(text, part) >= 0 ? 1 : 0;
}

int Instr(std::u16string_view text, std::u16string_view part, int start) {
  // Instr(u"abcabc", u"c", 4) searches from 3, finds 5 and returns 6.
  int p = Find(text, part, start - 1);
  return p < 0 ? 0 : p + 1;
}

Text Mid(std::u16string_view text, int position, int count) {
  // substr clamps the count at the end: Mid("hello", 2, 3) gives "ell", and Mid("hi", 2, 9) gives
  // "i".
  if (position < 1) position = 1;
  std::size_t from = static_cast<std::size_t>(position - 1);
  if (from >= text.size()) return Text();
  std::size_t len = count < 0 ? text.size() - from : static_cast<std::size_t>(count);
  return Text(text.substr(from, len));
}

Text Left(std::u16string_view text, int n) {
  if (n <= 0) return Text();
  return Text(text.substr(0, static_cast<std::size_t>(n)));
}

Text Right(std::u16string_view text, int n) {
  if (n <= 0) return Text();
  std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
  return Text(text.substr(text.size() - k));
}

Text Slice(std::u16string_view text, int from, int to) {
  if (to <= from) return Text();
  Text out;
  out.reserve(static_cast<std::size_t>(to - from));
  // Uses a 64-bit counter; Slice("ab", -1, 3) gives " ab ".
  for (int64_t i = from; i < to; ++i)
    out.push_back(i >= 0 && static_cast<std::size_t>(i) < text.size() ? text[static_cast<std::size_t>(i)]
                                                                      : u' ');
  return out;
}

Text Trim(std::u16string_view text) {
  // Units up to 32 are spaces and control characters; an all-blank text trims to empty.
  std::size_t a = 0, b = text.size();
  while (a < b && text[a] <= 32) ++a;
  while (b > a && text[b - 1] <= 32) --b;
  return Text(text.substr(a, b - a));
}

std::vector<Text> Split(std::u16string_view text, std::u16string_view sep) {
  std::vector<Text> fields;
  if (sep.empty()) {
    fields.emplace_back(text);
    return fields;
  }
  std::size_t start = 0;
  for (;;) {
    auto pos = text.find(sep, start);
    if (pos == std::u16string_view::npos) break;
    fields.emplace_back(text.substr(start, pos - start));
    start = pos + sep.size();
  }
  // The text after the last separator is always added, which gives the trailing empty field of
  // "a|".
  fields.emplace_back(text.substr(start));
  return fields;
}

std::vector<int> BarListValues(std::u16string_view list, EmptyFields empty) {
  std::vector<int> values;
  // Skipped drops only truly empty fields; a field of blanks is kept and reads 0.
  for (const Text& field : Split(list, u"|"))
    if (!field.empty() || empty == EmptyFields::Zero) values.push_back(TextToInt(field));
  return values;
}

bool ReadsAsInteger(std::u16string_view t, int32_t& value) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  if (i == t.size()) return false;
  std::size_t digits = 0;
  // The prefix stays at t[i - 1], which the digit test reads to tell binary from hexadecimal.
  if (t[i] == u'$' || t[i] == u'%') {
    ++i;
    auto digit = [&](char16_t c) {
      return t[i - 1] == u'%' ? (c == u'0' || c == u'1')
                              : (c >= u'0' && c <= u'9') || ((c | 0x20) >= u'a' && (c | 0x20) <= u'f');
    };
    while (i + digits < t.size() && digit(t[i + digits])) ++digits;
    // Only the digit run is checked; text after it is accepted, and TextToInt ignores it.
    if (digits == 0 || digits > 8) return false;
  } else {
    while (i + digits < t.size() && t[i + digits] >= u'0' && t[i + digits] <= u'9') ++digits;
    // Nine decimal digits reach at most 999999999, which fits int32_t.
    if (digits == 0 || digits > 9) return false;
  }
  value = TextToInt(t);
  return true;
}

int32_t TextToInt(std::u16string_view t) {
  std::size_t i = 0;
  auto space = [](char16_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
  };
  while (i < t.size() && space(t[i])) ++i;
  if (i == t.size()) return 0;
  bool negative = false;
  if (t[i] == u'-' || t[i] == u'+') {
    negative = t[i] == u'-';
    ++i;
  }
  if (i == t.size()) return 0;
  uint32_t value = 0;  // unsigned, so overflow wraps without undefined behaviour
  // Reading stops at the first non-digit: "$1F" gives 31, and "%101" gives 5.
  if (t[i] == u'$') {
    for (++i; i < t.size(); ++i) {
      char16_t c = t[i];
      uint32_t d;
      if (c >= u'0' && c <= u'9')
        d = c - u'0';
      else if (c >= u'a' && c <= u'f')
        d = c - u'a' + 10;
      else if (c >= u'A' && c <= u'F')
        d = c - u'A' + 10;
      else
        break;
      value = value * 16u + d;
    }
  } else if (t[i] == u'%') {
    for (++i; i < t.size() && (t[i] == u'0' || t[i] == u'1'); ++i) value = value * 2u + (t[i] - u'0');
  } else {
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i) value = value * 10u + (t[i] - u'0');
  }
  // "-5" becomes 0u - 5, which casts back to -5.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

Text IntToText(int64_t value) {
  std::string s = std::to_string(value);
  return Text(s.begin(), s.end());
}

char16_t LowerUnit(char16_t c) {
  if (c < 0x80) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  // Units from 0x80 to 0xBF and surrogate halves are left as they are.
  if (c < 0xC0 || (c >= 0xD800 && c <= 0xDFFF)) return c;
  if (locale_t loc = CaseLocale()) {
    wint_t r = towlower_l(c, loc);
    // A mapping beyond 16 bits cannot fit in one unit, so the unit stays unchanged.
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
  }
  return c;
}

char16_t UpperUnit(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  if (c < 0xC0 || (c >= 0xD800 && c <= 0xDFFF)) return c;
  if (locale_t loc = CaseLocale()) {
    wint_t r = towupper_l(c, loc);
    return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
  }
  return c;
}

Text Lower(std::u16string_view text) {
  Text out(text);
  // The text is mapped unit by unit, so its length never changes.
  for (char16_t& c : out) c = LowerUnit(c);
  return out;
}

Text Upper(std::u16string_view text) {
  Text out(text);
  for (char16_t& c : out) c = UpperUnit(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x += 32;
    if (y >= u'A' && y <= u'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}
