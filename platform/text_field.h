#pragma once
// Text fields for the student's own words, free of Qt types: one line (a lesson's name) or several
// word-wrapped lines (a lesson's description).
//
// Position and size are pixels in the parent gadget's client area (a window or a canvas of
// platform/gui.h). Fields are created hidden and are owned by whoever creates them. The text is
// read and set whole; nothing is posted to the event queue when it changes.
//
// A key filter sees every key the student types before the field does and may refuse it. Text
// pasted from the clipboard never passes a key filter (as in any text field), so whoever reads the
// text must still cope with every character the filter refuses.
#include <functional>
#include <memory>
#include <string>

namespace gui {
class Gadget;
}

struct TypedKey {
  bool is_return = false;  // Return or Enter
  std::u16string text;     // the characters the key types; empty for keys that type none
};

class TextField {
 public:
  enum class Lines { One, Many };
  TextField(Lines lines, int x, int y, int w, int h, gui::Gadget* parent, int point_size);
  ~TextField();
  TextField(const TextField&) = delete;
  TextField& operator=(const TextField&) = delete;

  // True lets the key through; no filter lets everything through.
  void SetKeyFilter(std::function<bool(const TypedKey&)> filter);
  std::u16string GetText() const;  // several lines come joined by "\n"
  void SetText(const std::u16string& text);
  void Show();
  void Hide();
  bool Hidden() const;
  int X() const;
  int Y() const;
  int Width() const;
  int Height() const;

  // --- Driving the field as the user would (tests) ---
  void UserClick();  // gives the field the keyboard focus
  // Types each character as a key press at the cursor; "\n" and "\r" press Return.
  void UserType(const std::u16string& text);
  // Puts the text on the clipboard and presses the paste shortcut in the field.
  void UserPaste(const std::u16string& text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
