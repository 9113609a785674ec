/*
 * Drives an X server from outside the tested program: it can start a private Xvfb and keeps one
 * process-wide Display connection that Connect opens on demand. On that connection it finds
 * top-level windows and their owning process through _NET_WM_PID, reads titles, sizes and pixels,
 * and sends WM_DELETE_WINDOW requests. Each public query calls Connect first, so any of them can
 * come first, and Disconnect lets the next call reopen. StartPrivateDisplay has to run before the
 * first Connect, because DISPLAY is read only when the connection opens. Errors from requests on
 * windows that have vanished go to IgnoreError.
 */
#include "platform/x11_driver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace x11 {
namespace {

Display* g_display = nullptr;
// Process id of the Xvfb child; 0 when none was started.
pid_t g_server = 0;

// Registered with atexit; waitpid reaps the server so it leaves no zombie, and resetting g_server
// makes a second call do nothing.
void StopPrivateServer() {
  if (g_server <= 0) return;
  kill(g_server, SIGTERM);
  waitpid(g_server, nullptr, 0);
  g_server = 0;
}

// Another program's windows come and go while they are looked at (Qt makes and drops helper windows
// as it starts): a request on one that is gone fails as a plain result (no window, no pixel) instead
// of ending this process, as Xlib's own handler would.
int IgnoreError(Display*, XErrorEvent*) {
  // Returning 0 lets each failing call report failure through its own result.
  return 0;
}

// -1 when the window lacks the property or it is not exactly one 32-bit cardinal.
long PidOf(Window window) {
  Atom pid_atom = XInternAtom(g_display, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(g_display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
  if (data) XFree(data);
  return pid;
}

// True only when WM_DELETE_WINDOW is among the window's WM_PROTOCOLS; windows without it are
// passed over by WaitForWindowOfProcess.
bool SpeaksCloseProtocol(Window window) {
  Atom* protocols = nullptr;
  int count = 0;
  bool found = false;
  Atom wm_delete = XInternAtom(g_display, "WM_DELETE_WINDOW", False);
  if (XGetWMProtocols(g_display, window, &protocols, &count)) {
    for (int i = 0; i < count; ++i) found |= protocols[i] == wm_delete;
    XFree(protocols);
  }
  return found;
}

}  // namespace

bool StartPrivateDisplay(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Taken before fork, so the child can tell whether the parent died before prctl took effect.
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Dies with the test process, also when that one ends through _exit or a signal.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent already gone would never send the death signal, so the child gives up instead of
    // starting an orphan server.
    if (getppid() != parent) _exit(1);
    close(fds[0]);
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) dup2(quiet, STDERR_FILENO);
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // With -displayfd Xvfb picks a free display number itself and writes it to that descriptor;
    // -nolisten tcp keeps it to local connections.
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    // Reached only when execlp fails, e.g. Xvfb not on PATH; the write end closes with the child,
    // and the parent then reads nothing and returns false.
    _exit(127);
  }
  // The parent must drop its copy of the write end, or the read loop would never see end of file
  // when the child fails.
  close(fds[1]);
  g_server = pid;
  std::atexit(StopPrivateServer);
  // Xvfb writes the display number it chose once it accepts connections.
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  unsetenv("XAUTHORITY");
  return true;
}

bool Connect() {
  if (!g_display) {
    // Installed before the connection opens, so even errors during the first requests are ignored.
    XSetErrorHandler(IgnoreError);
    g_display = XOpenDisplay(nullptr);
  }
  return g_display != nullptr;
}

void Disconnect() {
  if (g_display) XCloseDisplay(g_display);
  g_display = nullptr;
}

unsigned long WaitForWindowOfProcess(int pid, int timeout_ms) {
  if (!Connect()) return 0;
  // The do-while looks at least once, even with a timeout of 0.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  do {
    Window root_return, parent_return, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // XQueryTree lists the root's children bottom to top, so the lowest matching window is the one
    // returned.
    if (XQueryTree(g_display, DefaultRootWindow(g_display), &root_return, &parent_return, &children,
                   &count)) {
      for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(g_display, children[i], &attributes)) continue;
        if (attributes.map_state != IsViewable) continue;
        if (PidOf(children[i]) == pid && SpeaksCloseProtocol(children[i])) found = children[i];
      }
      if (children) XFree(children);
    }
    if (found) return found;
    // Polls every 20 ms until the deadline.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < until);
  return 0;
}

std::string WindowTitle(unsigned long window) {
  if (!Connect()) return {};
  Atom net_name = XInternAtom(g_display, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(g_display, window, net_name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* name = nullptr;
    if (XFetchName(g_display, window, &name) && name) {
      title = name;
      XFree(name);
    }
  }
  // data can be set even when the type did not match, so it is freed here in either branch.
  if (data) XFree(data);
  return title;
}

void WindowSize(unsigned long window, int& width, int& height) {
  width = height = 0;
  XWindowAttributes attributes;
  if (Connect() && XGetWindowAttributes(g_display, window, &attributes)) {
    width = attributes.width;
    height = attributes.height;
  }
}

long ReadPixel(unsigned long window, int x, int y) {
  if (!Connect()) return -1;
  // A 1×1 request; a point outside the window makes XGetImage fail and give -1, with the error
  // going to IgnoreError.
  XImage* image = XGetImage(g_display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<long>(pixel & 0xFFFFFF);
}

bool RequestClose(unsigned long window) {
  if (!Connect()) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With no event mask the event goes to the client that created the window, as a window manager's
  // close request does.
  bool sent = XSendEvent(g_display, window, False, NoEventMask, &event) != 0;
  // Flushed because no later request may follow to push it out.
  XFlush(g_display);
  return sent;
}

std::vector<TopWindow> ViewableTopWindows() {
  std::vector<TopWindow> windows;
  if (!Connect()) return windows;
  Window root_return, parent_return, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(g_display, DefaultRootWindow(g_display), &root_return, &parent_return, &children, &count))
    return windows;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(g_display, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    windows.push_back({children[i], PidOf(children[i]), attributes.width, attributes.height});
  }
  if (children) XFree(children);
  return windows;
}

bool ReadScreen(std::vector<uint32_t>& pixels, int& width, int& height) {
  if (!Connect()) return false;
  Window root = DefaultRootWindow(g_display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(g_display, root, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  XImage* image = XGetImage(g_display, root, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return false;
  pixels.resize(static_cast<std::size_t>(width) * height);
  // A 24-bit screen comes as 32 bits a pixel; anything else goes through the slow per-pixel path.
  const bool direct = image->bits_per_pixel == 32;
  for (int y = 0; y < height; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(image->data + static_cast<std::size_t>(y) * image->bytes_per_line);
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<uint32_t>(direct ? row[x] : XGetPixel(image, x, y)) & 0xFFFFFF;
  }
  XDestroyImage(image);
  return true;
}

}  // namespace x11
