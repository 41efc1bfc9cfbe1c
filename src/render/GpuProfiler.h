#pragma once
// GPU time of each frame and of each labelled group in it (the labels of Adapter::BeginEvent),
// measured with timestamp queries and read back frames later, when the GPU has finished them,
// so that measuring never makes the CPU wait. A group's time leaves out the groups nested in it,
// and what no group covers is reported as "other": the entries of a frame add up to the frame.
// The CPU time of each group (issuing its commands) is taken with the same split.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

struct GpuFrameTiming {
  bool measured = false;  // false where the driver has no timer queries: groups counted, no times
  double totalMs = 0.0;
  // One entry per group, in issue order, then kOtherLabel: they add up to totalMs.
  std::vector<std::pair<std::string, double>> labels;
  // The CPU side of the same frame: its time from BeginFrame to EndFrame and, entry for entry
  // of `labels`, the time spent issuing each group (empty where the frame was not split on it).
  double cpuTotalMs = 0.0;
  std::vector<double> cpuMs;
};

// The entry for the frame's time outside every group.
inline constexpr const char* kOtherLabel = "other";

// A group as measured, in milliseconds from the frame's start; `parent` is the index of the group
// it is nested in, -1 for none.
struct GroupSpan {
  std::string label;
  double beginMs = 0.0;
  double endMs = 0.0;
  int parent = -1;
};

// The frame's entries: each group's own time (its span less the spans of the groups directly
// nested in it) and "other" (the frame less every group's own time), none below zero.
GpuFrameTiming SplitFrameTime(double totalMs, const std::vector<GroupSpan>& groups, bool measured);

class GpuProfiler {
public:
  // Needs the current context; without timer queries the groups are counted but not timed.
  GpuProfiler();
  ~GpuProfiler();
  GpuProfiler(const GpuProfiler&) = delete;
  GpuProfiler& operator=(const GpuProfiler&) = delete;

  bool available() const { return available_; }
  void BeginFrame();
  void EndFrame();
  void BeginGroup(const char* label);
  void EndGroup();
  // Frames finished by the GPU since the last call, oldest first. With `wait`, every frame
  // ended so far (for the end of a run).
  std::vector<GpuFrameTiming> Collect(bool wait);

private:
  using Clock = std::chrono::steady_clock;
  struct Group {
    std::string label;
    uint32_t begin = 0;
    uint32_t end = 0;
    int parent = -1;
    Clock::time_point cpuBegin{};
    Clock::time_point cpuEnd{};
  };
  struct Frame {
    uint32_t begin = 0;
    uint32_t end = 0;
    std::vector<Group> groups;
    Clock::time_point cpuBegin{};
    Clock::time_point cpuEnd{};
  };
  static GpuFrameTiming TimingOf(const Frame& frame, bool measured);
  uint32_t Stamp();
  static void Release(Frame& frame);

  bool available_ = false;
  bool inFrame_ = false;
  Frame current_;
  std::vector<size_t> open_;  // groups begun and not yet ended
  std::deque<Frame> pending_;
};

}  // namespace orvane
