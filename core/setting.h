#pragma once
// One value of the settings file, declared once beside the code that owns it: its section, its key,
// what a missing or unusable value counts as, and for a number the range its owner can use. Every
// reader and writer goes through the declaration, so a key is spelled in one place and a range is one
// fact. Where the program keeps a copy of the value in a program-wide variable (the mirror), the
// setting alone sets that copy: on a write, and when its owner applies the stored value.
//
// Reads and writes go through the settings file's cache (core/ini.h) at the moment of the call; a
// declaration holds no value of its own, so declarations are constants. GUI thread only, as the cache.
#include <cstdint>

#include "core/ini.h"
#include "core/text.h"

template <class T>
class Setting;

template <>
class Setting<int32_t> {
 public:
  constexpr Setting(const char16_t* section, const char16_t* key, int32_t fallback, int32_t lowest,
                    int32_t highest, int32_t* mirror = nullptr)
      : section_(section),
        key_(key),
        fallback_(fallback),
        lowest_(lowest),
        highest_(highest),
        mirror_(mirror) {}

  const char16_t* Key() const { return key_; }
  int32_t Lowest() const { return lowest_; }
  int32_t Highest() const { return highest_; }
  bool InRange(int32_t value) const { return value >= lowest_ && value <= highest_; }

  // The text as the file holds it; "" when the key or the file is missing.
  Text StoredText() const { return xxxIni::Lesen(section_, key_); }
  // The number as the integer reader reads the text, whatever it is: missing and "x" read as 0,
  // "$7F" as 127, "5" as 5 even where the range ends at 1.
  int32_t Stored() const { return xxxIni::Value(section_, key_); }
  // The stored number where it lies in the range; the fallback for anything else.
  int32_t Read() const {
    const int32_t value = Stored();
    return InRange(value) ? value : fallback_;
  }
  // True when the file holds something the range does not: a number outside it, or no number at all
  // (a hand-edited file). A missing key is no fault.
  bool OutOfRange() const {
    const Text text = StoredText();
    int32_t value = 0;
    return !text.empty() && (!ReadsAsInteger(text, value) || !InRange(value));
  }

  // Writes the number in decimal and hands it to the mirror.
  void Write(int32_t value) const {
    xxxIni::Schreiben(section_, key_, IntToText(value));
    if (mirror_) *mirror_ = value;
  }
  // Hands the stored number to the mirror, as Stored reads it, and returns it.
  int32_t Apply() const {
    const int32_t value = Stored();
    if (mirror_) *mirror_ = value;
    return value;
  }

 private:
  const char16_t* section_;
  const char16_t* key_;
  int32_t fallback_;
  int32_t lowest_, highest_;
  int32_t* mirror_;
};

template <>
class Setting<Text> {
 public:
  constexpr Setting(const char16_t* section, const char16_t* key) : section_(section), key_(key) {}

  const char16_t* Key() const { return key_; }
  // "" when the key or the file is missing.
  Text Read() const { return xxxIni::Lesen(section_, key_); }
  void Write(const Text& value) const { xxxIni::Schreiben(section_, key_, value); }

 private:
  const char16_t* section_;
  const char16_t* key_;
};
