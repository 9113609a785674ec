// Starts one program (any command line) on the X server named by DISPLAY in an empty home and times
// its cold start the same way whatever draws the window: the first frame is the first pixel that is
// no longer the black of the empty screen, the content is the last change of the screen before it
// stays still for SETTLE seconds. Then CPU per second while idle and memory (RSS and PSS) of the
// whole process tree, sampled while starting (peak) and after the idle stretch (settled). Ends the
// program through its window's close box, then its process group, then every process left of its
// tree. Prints one line of key=value figures; bench/peers.sh runs it for kelvo and its peers.
//
// The session bus the command may start (dbus-run-session, dbus-daemon and what the bus starts, such
// as the accessibility bus) belongs to the desktop and is left out of memory and CPU.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/x11_driver.h"
#include "private_home.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's process group, ended with the probe when a time limit (bench/peers.sh's timeout) or
// Ctrl+C ends the probe, so no program is left running on the X server.
volatile sig_atomic_t g_group = 0;
void EndGroupAndExit(int signal) {
  if (g_group > 0) kill(-g_group, SIGKILL);
  _exit(128 + signal);
}

struct Proc {
  int ppid = 0;
  std::string name;
  long long ticks = 0;  // utime + stime
};

std::map<int, Proc> AllProcesses() {
  std::map<int, Proc> all;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    Proc p;
    p.name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long utime = 0;
    for (int i = 3; fields >> field; ++i) {
      if (i == 4) p.ppid = std::stoi(field);
      if (i == 14) utime = std::stoll(field);
      if (i == 15) {
        p.ticks = utime + std::stoll(field);
        break;
      }
    }
    all[std::stoi(name)] = p;
  }
  return all;
}

bool IsSessionBus(const std::string& name) {
  return name == "dbus-run-sessio" || name == "dbus-daemon";
}

// The processes under root that make up the program: the session bus and its children are left out.
std::map<int, Proc> ProgramTree(int root) {
  const std::map<int, Proc> all = AllProcesses();
  std::map<int, Proc> tree;
  std::vector<int> open = {root};
  while (!open.empty()) {
    const int pid = open.back();
    open.pop_back();
    auto it = all.find(pid);
    if (it == all.end()) continue;
    const bool bus = IsSessionBus(it->second.name);
    if (!bus) tree[pid] = it->second;
    if (bus && pid != root) continue;
    for (const auto& [child, p] : all)
      if (p.ppid == pid) open.push_back(child);
  }
  return tree;
}

// Every process under root, the session bus included, for the clean-up.
std::set<int> WholeTree(int root) {
  const std::map<int, Proc> all = AllProcesses();
  std::set<int> tree;
  std::vector<int> open = {root};
  while (!open.empty()) {
    const int pid = open.back();
    open.pop_back();
    if (!tree.insert(pid).second) continue;
    for (const auto& [child, p] : all)
      if (p.ppid == pid) open.push_back(child);
  }
  return tree;
}

long FieldKb(const std::string& file, const char* key) {
  std::ifstream in(file);
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  return 0;
}

struct Memory {
  long rss = 0, pss = 0, hwm = 0;
};

Memory TreeMemory(int root) {
  Memory m;
  for (const auto& [pid, p] : ProgramTree(root)) {
    const std::string dir = "/proc/" + std::to_string(pid);
    m.rss += FieldKb(dir + "/smaps_rollup", "Rss");
    m.pss += FieldKb(dir + "/smaps_rollup", "Pss");
    m.hwm += FieldKb(dir + "/status", "VmHWM");
  }
  return m;
}

// CPU ticks of the tree between two snapshots; a process that started in between counts whole.
long long TicksBetween(const std::map<int, Proc>& before, const std::map<int, Proc>& after) {
  long long sum = 0;
  for (const auto& [pid, p] : after) {
    auto it = before.find(pid);
    sum += p.ticks - (it == before.end() ? 0 : it->second.ticks);
  }
  return sum;
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
  return h;
}

bool Blank(const std::vector<uint32_t>& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return p == 0; });
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Stop(pid_t pid) {
  // The close box of the program's largest window first, as a user ends it.
  const std::set<int> tree = WholeTree(pid);
  x11::TopWindow main{};
  for (const x11::TopWindow& w : x11::ViewableTopWindows())
    if (tree.count(static_cast<int>(w.pid)) && w.width * w.height > main.width * main.height) main = w;
  if (main.id) x11::RequestClose(main.id);
  for (int signal : {0, SIGTERM, SIGKILL}) {
    if (signal) {
      kill(-pid, signal);
      for (int p : WholeTree(pid)) kill(p, signal);
    }
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        // Helpers that left the group (a bus-started service) go too.
        for (int p : tree) kill(p, SIGKILL);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6 || std::string(argv[4]) != "--") {
    std::fprintf(stderr, "usage: %s LABEL SETTLE_SECONDS IDLE_SECONDS -- COMMAND [ARGS]\n", argv[0]);
    return 2;
  }
  const std::string label = argv[1];
  const double settle_ms = std::atof(argv[2]) * 1000;
  const double idle_seconds = std::atof(argv[3]);
  constexpr double kTimeoutMs = 60000;
  if (!x11::Connect()) {
    std::fprintf(stderr, "no X display\n");
    return 1;
  }
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // The previous program's windows may take a moment to go.
  for (int i = 0; i < 250 && !(x11::ReadScreen(pixels, width, height) && Blank(pixels)); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!Blank(pixels)) {
    std::fprintf(stderr, "the screen is not empty (start Xvfb with -br and nothing on it)\n");
    return 1;
  }

  PrivateHome home;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = home.path() + "/output.log";
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // A group of its own, so the whole tree can be ended at once.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const auto start = Clock::now();
  if (posix_spawnp(&pid, argv[5], &actions, &attributes, argv + 5, home.envp()) != 0) {
    std::fprintf(stderr, "cannot start %s\n", argv[5]);
    return 1;
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  g_group = pid;
  signal(SIGTERM, EndGroupAndExit);
  signal(SIGINT, EndGroupAndExit);

  // The screen every 20 ms or so (a grab takes a few ms); memory every 200 ms.
  double first_frame = -1, last_change = -1, content = -1, next_memory = 0;
  uint64_t last_hash = Hash(pixels);
  Memory peak;
  bool exited = false;
  while (MsSince(start) < kTimeoutMs) {
    const double t = MsSince(start);
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      exited = true;
      break;
    }
    if (x11::ReadScreen(pixels, width, height)) {
      const uint64_t h = Hash(pixels);
      if (h != last_hash) {
        last_hash = h;
        last_change = t;
        if (first_frame < 0 && !Blank(pixels)) first_frame = t;
      }
    }
    if (t >= next_memory) {
      const Memory m = TreeMemory(pid);
      peak.rss = std::max(peak.rss, m.rss);
      peak.pss = std::max(peak.pss, m.pss);
      next_memory = t + 200;
    }
    if (first_frame >= 0 && MsSince(start) - last_change >= settle_ms) {
      content = last_change;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
  }

  double cpu_percent = -1;
  Memory settled;
  if (!exited) {
    const auto before = ProgramTree(pid);
    const auto idle_start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
    const auto after = ProgramTree(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - idle_start).count();
    cpu_percent = 100.0 * static_cast<double>(TicksBetween(before, after)) / sysconf(_SC_CLK_TCK) / wall;
    settled = TreeMemory(pid);
    peak.rss = std::max(peak.rss, settled.rss);
    peak.pss = std::max(peak.pss, settled.pss);
  }
  const long processes = exited ? 0 : static_cast<long>(ProgramTree(pid).size());
  std::string title;
  const std::set<int> tree = WholeTree(pid);
  for (const x11::TopWindow& w : x11::ViewableTopWindows())
    if (tree.count(static_cast<int>(w.pid)) && title.empty()) title = x11::WindowTitle(w.id);
  for (char& c : title)
    if (c == ' ') c = '_';
  if (!exited) Stop(pid);
  if (exited || content < 0) {
    std::ifstream in(log);
    std::fprintf(stderr, "%s: %s; its output:\n%s\n", label.c_str(), exited ? "ended early" : "never settled",
                 std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()).c_str());
  }

  std::printf(
      "%s first_frame_ms=%.0f content_ms=%.0f peak_rss_kb=%ld peak_pss_kb=%ld peak_hwm_sum_kb=%ld "
      "settled_rss_kb=%ld settled_pss_kb=%ld idle_cpu_pct=%.2f processes=%ld window=%s\n",
      label.c_str(), first_frame, content, peak.rss, peak.pss, settled.hwm, settled.rss, settled.pss,
      cpu_percent, processes, title.empty() ? "-" : title.c_str());
  return exited || content < 0 ? 1 : 0;
}
