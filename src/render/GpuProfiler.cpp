/*
 * Records a GPU timestamp query and a steady-clock time at each frame's and each group's start and
 * end, queues ended frames, and later turns the oldest finished ones into per-group times. Calls
 * run BeginFrame, nested BeginGroup/EndGroup pairs, then EndFrame, with Collect whenever
 * convenient. open_ holds the indices of groups still open, so a new group's parent is the
 * innermost open one. Every stamp is read relative to its frame's begin stamp. Without timer
 * support every query name is 0, which reads as finished and as 0 ms.
 */
#include "render/GpuProfiler.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace orvane {
namespace {

// Pending frames beyond this are dropped unread rather than left to pile up.
constexpr size_t kMaxPendingFrames = 16;

bool Finished(uint32_t query) {
  // A frame with no end query counts as finished, so untimed frames are collected at once.
  if (query == 0) return true;
  GLint done = 0;
  glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &done);
  return done != 0;
}

// The stamp in milliseconds after `origin` (0 for a query that was never made or lies before it).
double MillisecondsAfter(uint32_t query, GLuint64 origin) {
  if (query == 0) return 0.0;
  GLuint64 stamp = 0;
  glGetQueryObjectui64v(query, GL_QUERY_RESULT, &stamp);
  // GL timestamps are nanoseconds, and 1e-6 turns them into milliseconds: a stamp 2,500,000 after
  // the origin reads 2.5.
  return stamp > origin ? static_cast<double>(stamp - origin) * 1e-6 : 0.0;
}

}  // namespace

// Example: total 10, group A from 0 to 6, and group B from 1 to 4 nested in A. A's own time is 6 -
// 3 = 3, B's is 3, and other is 10 - 6 = 4. Only direct children are subtracted, since a child's
// own span already excludes its children.
GpuFrameTiming SplitFrameTime(double totalMs, const std::vector<GroupSpan>& groups, bool measured) {
  GpuFrameTiming timing;
  timing.measured = measured;
  timing.totalMs = totalMs;
  std::vector<double> own(groups.size(), 0.0);
  for (size_t i = 0; i < groups.size(); ++i) {
    const double span = std::max(0.0, groups[i].endMs - groups[i].beginMs);
    own[i] += span;
    const int parent = groups[i].parent;
    // A parent index outside the list is ignored rather than read.
    if (parent >= 0 && static_cast<size_t>(parent) < groups.size()) own[static_cast<size_t>(parent)] -= span;
  }
  double covered = 0.0;
  for (size_t i = 0; i < groups.size(); ++i) {
    own[i] = std::max(0.0, own[i]);
    covered += own[i];
    timing.labels.emplace_back(groups[i].label, own[i]);
  }
  timing.labels.emplace_back(kOtherLabel, std::max(0.0, totalMs - covered));
  return timing;
}

GpuProfiler::GpuProfiler() {
  GLint bits = 0;
  glGetQueryiv(GL_TIMESTAMP, GL_QUERY_COUNTER_BITS, &bits);
  available_ = bits > 0;
}

GpuProfiler::~GpuProfiler() {
  Release(current_);
  for (Frame& frame : pending_) Release(frame);
}

void GpuProfiler::Release(Frame& frame) {
  const auto drop = [](uint32_t& query) {
    if (query) glDeleteQueries(1, &query);
    query = 0;
  };
  drop(frame.begin);
  drop(frame.end);
  for (Group& group : frame.groups) {
    drop(group.begin);
    drop(group.end);
  }
  frame.groups.clear();
}

uint32_t GpuProfiler::Stamp() {
  if (!available_) return 0;  // groups are still counted, without times
  GLuint query = 0;
  glGenQueries(1, &query);
  glQueryCounter(query, GL_TIMESTAMP);
  return query;
}

void GpuProfiler::BeginFrame() {
  // A frame left open is ended first, so its stamps reach the queue instead of being overwritten.
  if (inFrame_) EndFrame();
  current_ = Frame{};
  open_.clear();
  current_.begin = Stamp();
  current_.cpuBegin = Clock::now();
  inFrame_ = true;
}

void GpuProfiler::EndFrame() {
  if (!inFrame_) return;
  while (!open_.empty()) EndGroup();
  current_.end = Stamp();
  current_.cpuEnd = Clock::now();
  pending_.push_back(std::move(current_));
  current_ = Frame{};
  inFrame_ = false;
  // Dropping the oldest frames, with their queries deleted, keeps the queue at 16 when Collect
  // runs too rarely.
  while (pending_.size() > kMaxPendingFrames) {
    Release(pending_.front());
    pending_.pop_front();
  }
}

void GpuProfiler::BeginGroup(const char* label) {
  if (!inFrame_) return;
  // open_ keeps indices rather than pointers, because pushing a group can move the vector's
  // storage.
  const int parent = open_.empty() ? -1 : static_cast<int>(open_.back());
  open_.push_back(current_.groups.size());
  current_.groups.push_back(Group{label ? label : "", Stamp(), 0, parent, Clock::now(), {}});
}

void GpuProfiler::EndGroup() {
  if (!inFrame_ || open_.empty()) return;
  Group& group = current_.groups[open_.back()];
  group.end = Stamp();
  group.cpuEnd = Clock::now();
  open_.pop_back();
}

GpuFrameTiming GpuProfiler::TimingOf(const Frame& frame, bool measured) {
  GLuint64 origin = 0;
  // Without a begin query the origin stays 0.
  if (frame.begin) glGetQueryObjectui64v(frame.begin, GL_QUERY_RESULT, &origin);
  const auto cpuMs = [&](Clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at - frame.cpuBegin).count();
  };
  std::vector<GroupSpan> gpu, cpu;
  for (const Group& group : frame.groups) {
    gpu.push_back({group.label, MillisecondsAfter(group.begin, origin), MillisecondsAfter(group.end, origin),
                   group.parent});
    cpu.push_back({group.label, cpuMs(group.cpuBegin), cpuMs(group.cpuEnd), group.parent});
  }
  GpuFrameTiming timing = SplitFrameTime(MillisecondsAfter(frame.end, origin), gpu, measured);
  timing.cpuTotalMs = cpuMs(frame.cpuEnd);
  // The CPU split appends its own other entry, so cpuMs lines up entry for entry with labels.
  for (const auto& [label, ms] : SplitFrameTime(timing.cpuTotalMs, cpu, true).labels) timing.cpuMs.push_back(ms);
  return timing;
}

std::vector<GpuFrameTiming> GpuProfiler::Collect(bool wait) {
  std::vector<GpuFrameTiming> timings;
  // glFinish makes every query result available, so the loop below drains all pending frames.
  if (wait && !pending_.empty()) glFinish();
  // The loop stops at the first unfinished frame, so results come out in order even when a later
  // frame is already done.
  while (!pending_.empty() && (wait || Finished(pending_.front().end))) {
    Frame& frame = pending_.front();
    timings.push_back(TimingOf(frame, available_));
    Release(frame);
    pending_.pop_front();
  }
  return timings;
}

}  // namespace orvane
