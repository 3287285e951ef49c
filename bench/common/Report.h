#pragma once
// The rows a benchmark hands to the final table (scripts/bench-table): one JSON object per
// line on standard output, marked so the collector can find them among other output.
//   kind "ratio":  holds when value / baseline <= target
//   kind "growth": holds when value - baseline <= target
//   kind "max":    holds when value <= target (the baseline is shown for comparison)
// A cause, measured in the same run, is shown where the row does not hold (no double quotes
// or backslashes in it).
#include <cstdio>
#include <string>

namespace ts::bench {

inline void ReportRow(const std::string& figure, double value, double baseline,
                      const std::string& baselineName, const char* kind, double target,
                      const std::string& unit, const std::string& cause = {}) {
  std::printf(
      "TSROW {\"figure\": \"%s\", \"value\": %.6g, \"baseline\": %.6g, \"baseline_name\": \"%s\", "
      "\"kind\": \"%s\", \"target\": %.6g, \"unit\": \"%s\", \"cause\": \"%s\"}\n",
      figure.c_str(), value, baseline, baselineName.c_str(), kind, target, unit.c_str(),
      cause.c_str());
  std::fflush(stdout);
}

}  // namespace ts::bench
