// How long a resize to a big window keeps a program from answering, kelvo beside a plain Qt window of
// the same kind (bench/plain_qt_window: a menu bar, a GL canvas, a status bar), both on one X server of
// their own at the same time, so that whatever else loads the machine loads both alike.
//
// The probe acts as a window manager does: it sends each window a _NET_WM_PING every 2 ms, and a window
// answers from its event loop, so the time from a ping to its answer is how long the program's event
// loop was busy. Then it switches the windows between their start size and BIG (the whole window,
// menu and status bar included), one program after the other, and reports for each switch the longest
// unanswered ping from the switch until both programs have been quiet for a while.
//   resize_probe KELVO PLAIN_QT_WINDOW [ROUNDS [BIG [SCREEN]]]
//   ROUNDS: switches to BIG and back per program (3); BIG: WIDTHxHEIGHT (3840x2160); SCREEN: the X
//   server's size (3840x2400: kelvo keeps its window 100 px shorter than the desktop).
// Prints one line per switch and a summary line: the median of each program's longest waits and their
// ratio. Figures only; it never fails on them.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11_driver.h"
#include "private_home.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Target {
  std::string label;
  pid_t pid = 0;
  Window window = 0;
  int small_w = 0, small_h = 0;
  // Pings sent and not yet answered, by number; the longest wait since the last Reset.
  std::map<long, Clock::time_point> open;
  double longest_ms = 0;
  // Time covered by pings that waited longer than kSlowMs, since the last Reset: how long the
  // program was busy in all, where the longest wait is its longest single stretch.
  static constexpr double kSlowMs = 50;
  double busy_ms = 0;
  Clock::time_point busy_until{};
  void Reset() {
    longest_ms = busy_ms = 0;
    busy_until = Clock::time_point{};
  }
  // An answered ping that waited long: its wait joins the busy time, overlaps counted once.
  void Answered(Clock::time_point sent, Clock::time_point now) {
    longest_ms = std::max(longest_ms, Ms(now - sent));
    if (Ms(now - sent) <= kSlowMs || now <= busy_until) return;
    busy_ms += Ms(now - std::max(sent, busy_until));
    busy_until = now;
  }
  double Busy(Clock::time_point now) const {
    double busy = busy_ms;
    if (!open.empty() && Ms(now - open.begin()->second) > kSlowMs)
      busy += Ms(now - std::max(open.begin()->second, busy_until));
    return busy;
  }
  // An unanswered ping counts as long as it has waited so far.
  double Longest(Clock::time_point now) const {
    double longest = longest_ms;
    for (const auto& [id, sent] : open) longest = std::max(longest, Ms(now - sent));
    return longest;
  }
};

class Pinger {
 public:
  explicit Pinger(Display* display) : display_(display) {
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    // A program answers a ping by sending it back to the root window for the window manager.
    XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask);
  }

  void Ping(Target& t) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = t.window;
    e.xclient.message_type = protocols_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping_);
    e.xclient.data.l[1] = ++serial_;
    e.xclient.data.l[2] = static_cast<long>(t.window);
    t.open[serial_] = Clock::now();
    XSendEvent(display_, t.window, False, NoEventMask, &e);
    XFlush(display_);
  }

  // Reads every answer that has arrived, waiting up to wait_ms for the first.
  void Collect(std::vector<Target*>& targets, int wait_ms) {
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    if (!XPending(display_)) poll(&fd, 1, wait_ms);
    while (XPending(display_)) {
      XEvent e;
      XNextEvent(display_, &e);
      if (e.type != ClientMessage || static_cast<Atom>(e.xclient.data.l[0]) != ping_) continue;
      const auto now = Clock::now();
      for (Target* t : targets) {
        if (static_cast<Window>(e.xclient.data.l[2]) != t->window) continue;
        auto it = t->open.find(e.xclient.data.l[1]);
        if (it == t->open.end()) continue;
        t->Answered(it->second, now);
        t->open.erase(it);
      }
    }
  }

 private:
  Display* display_;
  Atom protocols_, ping_;
  long serial_ = 0;
};

// Pings both windows every 2 ms for at least min_ms and until no ping has waited longer than 200 ms
// for quiet_ms (at most 60 s).
void PingFor(Pinger& pinger, std::vector<Target*>& targets, int min_ms, int quiet_ms) {
  const auto start = Clock::now();
  auto quiet_since = start;
  auto next = start;
  for (;;) {
    const auto now = Clock::now();
    if (now >= next) {
      for (Target* t : targets) pinger.Ping(*t);
      next = now + std::chrono::milliseconds(2);
    }
    pinger.Collect(targets, 1);
    bool busy = false;
    for (Target* t : targets)
      for (const auto& [id, sent] : t->open) busy = busy || Ms(Clock::now() - sent) > 200;
    if (busy) quiet_since = Clock::now();
    const auto end = Clock::now();
    if ((Ms(end - start) >= min_ms && Ms(end - quiet_since) >= quiet_ms) || Ms(end - start) > 60000) return;
  }
}

pid_t Spawn(const char* program, const char* arg, PrivateHome& home) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>(program), const_cast<char*>(arg), nullptr};
  if (!arg) argv[1] = nullptr;
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program, &actions, nullptr, argv, home.envp());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? 0 : pid;
}

void Size(Display* display, Window window, int& w, int& h) {
  XWindowAttributes a{};
  XGetWindowAttributes(display, window, &a);
  w = a.width;
  h = a.height;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s KELVO PLAIN_QT_WINDOW [ROUNDS [BIG [SCREEN]]]\n", argv[0]);
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  int big_w = 3840, big_h = 2160, screen_w = 3840, screen_h = 2400;
  if (argc > 4 && std::sscanf(argv[4], "%dx%d", &big_w, &big_h) != 2) return 2;
  if (argc > 5 && std::sscanf(argv[5], "%dx%d", &screen_w, &screen_h) != 2) return 2;
  if (!x11::StartPrivateDisplay(screen_w, screen_h) || !x11::Connect()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 1;

  // No sound device: the resize is what is measured.
  PrivateHome kelvo_home({"ALSOFT_"}, {"ALSOFT_DRIVERS=kelvo-bench-no-device"});
  PrivateHome plain_home;
  Target kelvo{"kelvo"}, plain{"plain-qt"};
  kelvo.pid = Spawn(argv[1], nullptr, kelvo_home);
  // Painted only when the toolkit asks, as kelvo's start screen is.
  plain.pid = Spawn(argv[2], "still", plain_home);
  std::vector<Target*> targets = {&kelvo, &plain};
  int status = 0;
  for (Target* t : targets) {
    t->window = t->pid ? x11::WaitForWindowOfProcess(t->pid, 30000) : 0;
    if (!t->window) {
      std::fprintf(stderr, "%s: no window\n", t->label.c_str());
      status = 1;
    }
  }
  if (status == 0) {
    Pinger pinger(display);
    // Past the start: both windows drawn and settled at their own sizes.
    PingFor(pinger, targets, 3000, 1000);
    for (Target* t : targets) Size(display, t->window, t->small_w, t->small_h);
    std::printf("screen %dx%d, big window %dx%d, %u cores; small windows: kelvo %dx%d, plain-qt %dx%d\n",
                screen_w, screen_h, big_w, big_h, std::thread::hardware_concurrency(), kelvo.small_w,
                kelvo.small_h, plain.small_w, plain.small_h);
    std::map<std::string, std::vector<double>> to_big, to_small, busy_big, busy_small;
    for (int round = 1; round <= rounds; ++round) {
      // One program grows and shrinks back while the other stays small and idle beneath it: a window
      // that a big one uncovers repaints only its own small size, for both programs alike.
      for (Target* t : targets) {
        for (bool grow : {true, false}) {
          const int w = grow ? big_w : t->small_w, h = grow ? big_h : t->small_h;
          for (Target* u : targets) u->Reset();
          const auto asked = Clock::now();
          XMoveResizeWindow(display, t->window, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
          XFlush(display);
          PingFor(pinger, targets, 1500, 1000);
          int got_w = 0, got_h = 0;
          Size(display, t->window, got_w, got_h);
          const auto now = Clock::now();
          const double longest = t->Longest(now);
          const Target* other = t == &kelvo ? &plain : &kelvo;
          (grow ? to_big : to_small)[t->label].push_back(longest);
          (grow ? busy_big : busy_small)[t->label].push_back(t->Busy(now));
          std::printf(
              "round %d  %-8s to %4dx%-4d  longest unanswered ping %7.1f ms, busy %7.1f ms  (got %dx%d; "
              "%s meanwhile %.1f ms; settled after %.0f ms)\n",
              round, t->label.c_str(), w, h, longest, t->Busy(now), got_w, got_h, other->label.c_str(),
              other->Longest(now), Ms(now - asked) - 1000);
          std::fflush(stdout);
        }
      }
    }
    auto summary = [](const char* what, std::map<std::string, std::vector<double>>& figures) {
      const double k = Median(figures["kelvo"]), p = Median(figures["plain-qt"]);
      std::printf("median %-30s kelvo %7.1f ms  plain-qt %7.1f ms  ratio %.2f\n", what, k, p,
                  p > 0 ? k / p : 0.0);
    };
    summary("longest wait, to big:", to_big);
    summary("busy time, to big:", busy_big);
    summary("longest wait, back:", to_small);
    summary("busy time, back:", busy_small);
  }
  for (Target* t : targets) {
    if (!t->pid) continue;
    kill(t->pid, SIGTERM);
    for (int i = 0; i < 300 && waitpid(t->pid, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (kill(t->pid, 0) == 0) {
      kill(t->pid, SIGKILL);
      waitpid(t->pid, nullptr, 0);
    }
  }
  XCloseDisplay(display);
  return status;
}
