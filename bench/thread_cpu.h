#pragma once
// Where a resting process spends its CPU time, thread by thread, for the probes: the GUI thread, the
// renderer's threads (llvmpipe-0, llvmpipe-1, ... counted together as "llvmpipe"), the audio mixer and
// the toolkit's helpers. Reads /proc/self/task (Linux), in the kernel's clock ticks (10 ms here), so a
// stretch should last ten seconds or more.
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// CPU time of each thread of this process so far, in clock ticks, by its name with any trailing number
// dropped; the thread whose id is the process's (the GUI thread) as "gui".
inline std::map<std::string, long> ThreadTicks() {
  std::map<std::string, long> ticks;
  const std::string self = std::to_string(getpid());
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return ticks;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream file(std::string("/proc/self/task/") + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(file, line)) continue;
    // "tid (name) state ...": the name may hold blanks and brackets, so the fields start after the last ')'.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 2 > line.size()) continue;
    std::string name = entry->d_name == self ? "gui" : line.substr(open + 1, close - open - 1);
    while (name.size() > 1 && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == '-'))
      name.pop_back();
    // From the state (field 3) on: user and system time are fields 14 and 15.
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long spent = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index)
      if (index == 14 || index == 15) spent += std::atol(field.c_str());
    ticks[name] += spent;
  }
  closedir(dir);
  return ticks;
}

// Prints "  threads: name=percent ..." for the time each thread kind spent since `before`, in % of one
// core over wall_seconds; kinds that spent nothing are left out.
inline void PrintThreadShares(const std::map<std::string, long>& before, double wall_seconds) {
  const double tick = 1.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  std::printf("  threads:");
  for (const auto& [name, now] : ThreadTicks()) {
    const auto earlier = before.find(name);
    const long spent = now - (earlier == before.end() ? 0 : earlier->second);
    if (spent > 0)
      std::printf(" %s=%.2f", name.c_str(), 100.0 * static_cast<double>(spent) * tick / wall_seconds);
  }
  std::printf("\n");
}
