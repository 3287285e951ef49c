#pragma once
// Timing a piece of work and summing up repeated runs, for the benchmarks that time their
// work themselves.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace ts::bench {

// Wall-clock time of one call of work.
inline double Milliseconds(const std::function<void()>& work) {
  const auto begin = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
      .count();
}

// The fastest run (0 for none): on a shared machine the slower runs only add the
// neighbours' load.
inline double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// The middle value: a neighbour's burst of load moves it less than the mean.
inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace ts::bench
