#pragma once
// Texts are sequences of 16-bit code units. The readers of lesson, settings and list values depend on
// the exact edge behaviour of these operations (which positions count from 0 and which from 1, what
// a cut beyond the end gives, which fields a split keeps), so keep them as they are.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using Text = std::u16string;

// Conversions at the edges of the program (UTF-8 source literals, file names, standard output).
// Invalid UTF-8 becomes U+FFFD; a lone surrogate becomes U+FFFD in UTF-8.
Text FromUtf8(std::string_view utf8);
// The code point of the UTF-8 sequence at byte `i` and its length in bytes; length 0 where the bytes
// there are no UTF-8 (a stray continuation byte, a cut or overlong sequence, a surrogate).
std::pair<char32_t, std::size_t> DecodeUtf8At(std::string_view utf8, std::size_t i);
std::string ToUtf8(std::u16string_view text);
// One byte per character (ISO-8859-1).
Text FromLatin1(std::string_view bytes);

// 0-based position of part at or after start, -1 when absent. An empty part is found at start.
int Find(std::u16string_view text, std::u16string_view part, int start = 0);
int Contains(std::u16string_view text, std::u16string_view part);
// 1-based: Find with start - 1, plus 1; 0 when absent.
int Instr(std::u16string_view text, std::u16string_view part, int start = 1);
// From the 1-based position, count units (count < 0: to the end).
Text Mid(std::u16string_view text, int position, int count = -1);
Text Left(std::u16string_view text, int n);
Text Right(std::u16string_view text, int n);
// 0-based, to excluded; positions outside the text yield blanks, so the result is to - from long.
Text Slice(std::u16string_view text, int from, int to);
// Drops units of value 32 or less at both ends.
Text Trim(std::u16string_view text);
// Empty fields are kept: "" gives one empty field, "|a||b|" gives five.
std::vector<Text> Split(std::u16string_view text, std::u16string_view separator);
// Decimal, "$" hexadecimal or "%" binary, optional sign, 32-bit wrap; trailing text ignored.
int32_t TextToInt(std::u16string_view text);
// Whether TextToInt reads a number of the text without wrapping: blanks, a sign, then at least one
// and at most nine decimal digits, or "$" or "%" and at most eight digits; the number goes to value.
// The checks of hand-edited values use it, so "abc" and "99999999999" count as no number.
bool ReadsAsInteger(std::u16string_view text, int32_t& value);
// What the empty fields of a bar list stand for ("04||07", a bar at either end, an empty list).
enum class EmptyFields {
  Skipped,  // left out: lessons, button lists and the chords a question is drawn from
  Zero,     // read as 0, each in its place: the chord an answer button marks and plays
};
// The fields of a bar list ("|1|2|3|", "0|2|4"), each read as its leading integer (a field of blanks
// alone reads 0): the form lessons, button lists and solutions are written in.
std::vector<int> BarListValues(std::u16string_view list, EmptyFields empty = EmptyFields::Skipped);
Text IntToText(int64_t value);
Text Upper(std::u16string_view text);
Text Lower(std::u16string_view text);
char16_t LowerUnit(char16_t c);
char16_t UpperUnit(char16_t c);
// ASCII letters only; for archive entry names and user file names.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);
