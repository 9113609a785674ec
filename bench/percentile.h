#pragma once
// The value at percentile p (0 to 100, nearest rank) of a sample, for the probes' figures; -1 for an
// empty sample.
#include <algorithm>
#include <cstddef>
#include <vector>

inline double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t at = static_cast<std::size_t>(p / 100 * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}
