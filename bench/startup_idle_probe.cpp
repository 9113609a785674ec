// Starts a program on an X server of its own (of the given screen size) in an empty home, and
// measures how long it takes until its window shows the playing field's background colour, then the
// CPU time it uses per second while idle and its peak resident memory, then ends it through the close
// box. Sampled sound gets no output device, so no samples are loaded, unless SOUND is "sound": then
// OpenAL Soft's silent real-time output opens as a sound card would, the instrument loads and the
// mixer runs (until the device rests). Prints one line of figures; bench/startup_idle.sh runs it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11_driver.h"
#include "private_home.h"

namespace {

using Clock = std::chrono::steady_clock;

// utime + stime of a process, in clock ticks.
long long CpuTicks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  long long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stoll(field);
    if (i == 15) {
      stime = std::stoll(field);
      break;
    }
  }
  return utime + stime;
}

long PeakRssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s LABEL PROGRAM [IDLE_SECONDS [SCREEN [SOUND]]]\n", argv[0]);
    return 2;
  }
  const std::string label = argv[1];
  char* program = argv[2];
  const double idle_seconds = argc > 3 ? std::atof(argv[3]) : 5.0;
  const std::string screen = argc > 4 ? argv[4] : "1280x1024";
  int width = 1280, height = 1024;
  if (std::sscanf(screen.c_str(), "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "screen must be WIDTHxHEIGHT\n");
    return 2;
  }
  if (!x11::StartPrivateDisplay(width, height) || !x11::Connect()) {
    std::fprintf(stderr, "no Xvfb\n");
    return 1;
  }

  // A driver list that names no backend: no device opens, so the instrument's samples stay unloaded.
  const bool sound = argc > 5 && std::string(argv[5]) == "sound";
  PrivateHome home({"ALSOFT_"}, {sound ? "ALSOFT_DRIVERS=null" : "ALSOFT_DRIVERS=kelvo-bench-no-device"});

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char* child_argv[] = {program, nullptr};
  pid_t pid = 0;
  auto start = Clock::now();
  if (posix_spawn(&pid, program, &actions, nullptr, child_argv, home.envp()) != 0) return 1;
  posix_spawn_file_actions_destroy(&actions);

  unsigned long window = x11::WaitForWindowOfProcess(pid, 20000);
  int w = 0, h = 0;
  double first_frame_ms = -1;
  if (window) {
    x11::WindowSize(window, w, h);
    while (Clock::now() - start < std::chrono::seconds(20)) {
      if (x11::ReadPixel(window, 10, h / 2) == 0x2C3758) {
        first_frame_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  // Idle: nothing but the 20 Hz repaint. The first second after start is left out.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long long before = CpuTicks(pid);
  auto idle_start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(idle_seconds));
  long long after = CpuTicks(pid);
  double idle_wall = std::chrono::duration<double>(Clock::now() - idle_start).count();
  double cpu_percent = 100.0 * static_cast<double>(after - before) / sysconf(_SC_CLK_TCK) / idle_wall;
  long rss = PeakRssKb(pid);
  // The web engine belongs to the first page shown, never to the start.
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  const char* engine = mapped.find("WebEngine") == std::string::npos ? "no" : "yes";

  int status = -1;
  if (window) x11::RequestClose(window);
  for (int i = 0; i < 500; ++i) {
    int s = 0;
    if (waitpid(pid, &s, WNOHANG) == pid) {
      status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (status == -1) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  std::printf(
      "%-10s screen %-9s first frame %7.1f ms   idle CPU %5.2f %%   peak RSS %7ld KB   web engine mapped %s  "
      " "
      "exit %d\n",
      label.c_str(), screen.c_str(), first_frame_ms, cpu_percent, rss, engine, status);
  return 0;
}
