#pragma once
// A progress bar that shows a share of work done, free of Qt types.
//
// Position and size are pixels in the parent gadget's client area; the bar is shown at creation and
// owned by whoever creates it. The filled part is drawn in the colour given at creation; no text.
#include <memory>

namespace gui {
class Gadget;
}

class ProgressBar {
 public:
  ProgressBar(int x, int y, int w, int h, gui::Gadget* parent, int r, int g, int b);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // 0 empty to 1 full; values outside are clamped.
  void SetFraction(double fraction);
  double Fraction() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
