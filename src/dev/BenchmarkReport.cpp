/*
 * Formats a benchmark run's frame times into the report of "key: value" lines, taking the
 * percentiles from the nearest-rank Percentile helper, which returns 0 for an empty run.
 */
#include "dev/BenchmarkReport.h"

#include <algorithm>
#include <cstdio>

#include "dev/FrameProfile.h"

namespace orvane {

std::string BenchmarkReport(const std::vector<double>& frameMs, double seconds, int width, int height,
                            const std::string& renderer) {
  const auto frames = static_cast<double>(frameMs.size());
  // An empty run reports a max of 0 instead of dereferencing an end iterator, and fps falls back
  // to 0 when seconds is not positive.
  const double maxMs = frameMs.empty() ? 0.0 : *std::max_element(frameMs.begin(), frameMs.end());
  char text[512];
  std::snprintf(text, sizeof text,
                "frames: %zu\nseconds: %.3f\nfps: %.2f\np50_ms: %.3f\np95_ms: %.3f\np99_ms: %.3f\nmax_ms: %.3f\n"
                "size: %dx%d\n",
                frameMs.size(), seconds, seconds > 0.0 ? frames / seconds : 0.0, Percentile(frameMs, 0.50),
                Percentile(frameMs, 0.95), Percentile(frameMs, 0.99), maxMs, width, height);
  return std::string(text) + "renderer: " + renderer + "\n";
}

}  // namespace orvane
