// How a frame's GPU time is split among its labelled groups: nested groups are not counted twice,
// and what no group covers is the "other" entry, so that the entries add up to the frame.
#include "render/GpuProfiler.h"

#include <gtest/gtest.h>

#include <numeric>

namespace orvane {
namespace {

double Sum(const GpuFrameTiming& timing) {
  return std::accumulate(timing.labels.begin(), timing.labels.end(), 0.0,
                         [](double sum, const auto& entry) { return sum + entry.second; });
}

TEST(SplitFrameTime, NestedGroupsAndTheRestAddUpToTheFrame) {
  struct Case {
    const char* name;
    double totalMs;
    std::vector<GroupSpan> groups;
    std::vector<std::pair<std::string, double>> expected;
  };
  const Case cases[] = {
      {"no groups: all of it is other", 4.0, {}, {{"other", 4.0}}},
      {"side by side", 10.0, {{"A", 1.0, 3.0, -1}, {"B", 3.0, 7.0, -1}}, {{"A", 2.0}, {"B", 4.0}, {"other", 4.0}}},
      {"nested: the outer keeps its own time only",
       10.0,
       {{"FXAA", 1.0, 9.0, -1}, {"FXAA EDGES", 2.0, 7.0, 0}},
       {{"FXAA", 3.0}, {"FXAA EDGES", 5.0}, {"other", 2.0}}},
      {"two levels deep",
       10.0,
       {{"G-BUFFER", 0.0, 10.0, -1}, {"RAY MARCHING", 1.0, 9.0, 0}, {"INNER", 2.0, 3.0, 1}},
       {{"G-BUFFER", 2.0}, {"RAY MARCHING", 7.0}, {"INNER", 1.0}, {"other", 0.0}}},
      {"stamps out of order never give negative times",
       1.0,
       {{"A", 0.0, 2.0, -1}, {"B", 5.0, 4.0, -1}},
       {{"A", 2.0}, {"B", 0.0}, {"other", 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GpuFrameTiming timing = SplitFrameTime(c.totalMs, c.groups, true);
    EXPECT_TRUE(timing.measured);
    EXPECT_EQ(timing.totalMs, c.totalMs);
    ASSERT_EQ(timing.labels.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(timing.labels[i].first, c.expected[i].first);
      EXPECT_DOUBLE_EQ(timing.labels[i].second, c.expected[i].second) << timing.labels[i].first;
    }
    // Groups that fit in the frame add up to it with "other"; ones past its end only exceed it.
    EXPECT_DOUBLE_EQ(Sum(timing), std::max(c.totalMs, Sum(timing) - timing.labels.back().second));
  }
}

TEST(SplitFrameTime, WithoutTimesTheGroupsAreStillListed) {
  const GpuFrameTiming timing = SplitFrameTime(0.0, {{"TONE MAPPING", 0.0, 0.0, -1}}, false);
  EXPECT_FALSE(timing.measured);
  ASSERT_EQ(timing.labels.size(), 2u);
  EXPECT_EQ(timing.labels[0].first, "TONE MAPPING");
  EXPECT_EQ(timing.labels[1].first, "other");
}

}  // namespace
}  // namespace orvane
