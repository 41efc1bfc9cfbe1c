/*
 * Tests FrameProfile's table of GPU label times and CPU phases, the nearest-rank Percentile, and
 * BenchmarkReport's key and value lines.
 */
#include "dev/FrameProfile.h"

#include <gtest/gtest.h>

#include <regex>

#include "dev/BenchmarkReport.h"

namespace orvane {
namespace {

// Builds one frame's GPU timing; measured false stands for a frame without timer queries.
GpuFrameTiming Frame(double total, std::vector<std::pair<std::string, double>> labels, bool measured = true) {
  GpuFrameTiming timing;
  timing.measured = measured;
  timing.totalMs = total;
  timing.labels = std::move(labels);
  return timing;
}

TEST(FrameProfile, GpuLinesPerLabelSortedByTotalTime) {
  FrameProfile profile;
  profile.AddGpuFrame(Frame(10.0, {{"FXAA", 1.0}, {"POINT LIGHTS", 4.0}, {"POINT LIGHTS", 2.0}}));
  profile.AddGpuFrame(Frame(10.0, {{"FXAA", 3.0}}));  // no lights in this frame
  const std::string table = profile.Table();
  // POINT LIGHTS takes 4+2=6 ms in frame one and none in frame two: two calls over two frames is
  // 1.00, mean 3, p95 6, share 6 of 20 total ms = 30%. FXAA has 1 and 3: mean 2, p95 3, share 4/20
  // = 20%. The larger total comes first.
  EXPECT_EQ(table,
            "label         calls/frame  mean_ms  p95_ms  share_%\n"
            "POINT LIGHTS         1.00    3.000   6.000     30.0\n"
            "FXAA                 1.00    2.000   3.000     20.0\n");
}

TEST(FrameProfile, WithoutTimerQueriesTheGpuLinesSayNotAvailable) {
  FrameProfile profile;
  profile.AddGpuFrame(Frame(0.0, {{"FXAA", 0.0}}, false));
  EXPECT_NE(profile.Table().find("FXAA          1.00      n/a     n/a      n/a\n"), std::string::npos)
      << profile.Table();
}

TEST(FrameProfile, CpuPhasesFollowTheGpuLines) {
  FrameProfile profile;
  profile.AddGpuFrame(Frame(1.0, {{"TONE MAPPING", 1.0}}));
  for (int frame = 0; frame < 3; ++frame) {
    profile.BeginPhase("cpu:evaluate");
    profile.BeginPhase("cpu:present");
    profile.EndCpuFrame();
  }
  const std::string table = profile.Table();
  // Two phases per CPU frame, in either order, with clock-dependent timings, so the regex fixes
  // only the layout and the call count.
  const std::regex expected(
      "label +calls/frame +mean_ms +p95_ms +share_%\n"
      "TONE MAPPING  +1\\.00 +1\\.000 +1\\.000 +100\\.0\n"
      "cpu:(evaluate|present)  +1\\.00 +[0-9.]+ +[0-9.]+ +[0-9.]+\n"
      "cpu:(evaluate|present)  +1\\.00 +[0-9.]+ +[0-9.]+ +[0-9.]+\n");
  EXPECT_TRUE(std::regex_match(table, expected)) << table;
  EXPECT_EQ(profile.cpuFrames(), 3);
}

TEST(Percentile, NearestRank) {
  EXPECT_EQ(Percentile({}, 0.5), 0.0);
  // Nearest rank uses rank ceil(p·n) in sorted order: 0.5·3 = 1.5 gives the 2nd of {1,2,3}, which
  // is 2; 0.95·100 gives the 95th. An empty list gives 0.
  EXPECT_EQ(Percentile({3, 1, 2}, 0.5), 2.0);
  std::vector<double> hundred;
  for (int i = 1; i <= 100; ++i) hundred.push_back(i);
  EXPECT_EQ(Percentile(hundred, 0.95), 95.0);
  EXPECT_EQ(Percentile(hundred, 0.99), 99.0);
  EXPECT_EQ(Percentile(hundred, 1.0), 100.0);
}

TEST(BenchmarkReport, OneKeyAndValueALine) {
  // Four frames in 0.5 s give fps 8. With ranks ceil(p·4), p50 is the 2nd value, 4, and p95 and
  // p99 are the 4th, 8.
  EXPECT_EQ(BenchmarkReport({2.0, 4.0, 6.0, 8.0}, 0.5, 640, 360, "llvmpipe"),
            "frames: 4\nseconds: 0.500\nfps: 8.00\np50_ms: 4.000\np95_ms: 8.000\np99_ms: 8.000\nmax_ms: 8.000\n"
            "size: 640x360\nrenderer: llvmpipe\n");
}

}  // namespace
}  // namespace orvane
