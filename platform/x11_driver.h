#pragma once
// Acts on another program's windows over the X display as a user or a window manager would: finds
// them, reads their titles and pixels, asks them to close. For end-to-end tests and benchmarks.
#include <cstdint>
#include <string>
#include <vector>

namespace x11 {

// Starts an X server of this process's own (Xvfb, screen width x height x 24) and points DISPLAY at
// it, so GUI tests running side by side share neither the input focus nor the screen. The server ends
// with the process, however it ends. False when no server could be started.
bool StartPrivateDisplay(int width = 1280, int height = 1024);

// Opens the display named by DISPLAY; false without one.
bool Connect();
void Disconnect();

// The first viewable top-level window of the process that speaks the close protocol; waits up to
// timeout_ms for it to appear. 0 when none appeared.
unsigned long WaitForWindowOfProcess(int pid, int timeout_ms);
// The window's title (_NET_WM_NAME in UTF-8, else WM_NAME).
std::string WindowTitle(unsigned long window);
void WindowSize(unsigned long window, int& width, int& height);
// The pixel at x, y of the window as the screen shows it, as 0xRRGGBB; -1 when it cannot be read.
long ReadPixel(unsigned long window, int x, int y);
// Sends WM_DELETE_WINDOW, as a click on the close box does.
bool RequestClose(unsigned long window);

// A viewable top-level window and the process that owns it (_NET_WM_PID, -1 when unset).
struct TopWindow {
  unsigned long id = 0;
  long pid = -1;
  int width = 0, height = 0;
};
// Every viewable top-level window, bottom to top; empty without a display.
std::vector<TopWindow> ViewableTopWindows();
// The whole screen as 0xRRGGBB, row by row; false when it cannot be read.
bool ReadScreen(std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace x11
