/*
 * Write copies each frame into a bounded deque under mutex_. The writer thread pops frames in
 * order and hands them to inner_ with the lock released. changed_ wakes either side after each
 * change to the queue or flags. Finish sets closing_, waits until the writer has drained the
 * queue, then completes inner_.
 */
#include "capture/QueuedFrameSink.h"

#include <algorithm>

namespace orvane {

// writer_ is the last member declared, so every field it uses is initialised before the thread
// starts.
QueuedFrameSink::QueuedFrameSink(std::unique_ptr<FrameSink> inner, const FrameFormat& format, size_t depth)
    : inner_(std::move(inner)),
      frameBytes_(static_cast<size_t>(std::max(format.width, 0)) * static_cast<size_t>(std::max(format.height, 0)) * 4),
      depth_(std::max<size_t>(depth, 1)),
      writer_([this] { WriteQueued(); }) {}

// Joining here keeps the thread from outliving the members it uses.
QueuedFrameSink::~QueuedFrameSink() { Finish(); }

bool QueuedFrameSink::Write(std::span<const uint8_t> rgba) {
  std::unique_lock lock(mutex_);
  if (finished_) {
    error_ = "frame written after the output was completed";
    return false;
  }
  if (rgba.size() != frameBytes_) {
    error_ = "frame of " + std::to_string(rgba.size()) + " bytes, expected " + std::to_string(frameBytes_);
    return false;
  }
  // Waits for room, or for a writer failure.
  changed_.wait(lock, [this] { return failed_ || queue_.size() < depth_; });
  if (failed_) {
    error_ = inner_->error();
    return false;
  }
  queue_.emplace_back(rgba.begin(), rgba.end());
  changed_.notify_all();
  return true;
}

bool QueuedFrameSink::Finish() {
  {
    std::lock_guard lock(mutex_);
    // A repeated Finish only reports the earlier outcome.
    if (finished_) return error_.empty();
    finished_ = true;
    closing_ = true;
  }
  changed_.notify_all();
  if (writer_.joinable()) writer_.join();
  const bool completed = !failed_ && inner_->Finish();
  if (!completed) error_ = inner_->error();
  return completed;
}

void QueuedFrameSink::WriteQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    // The queue can only be empty here when closing_ is set.
    if (queue_.empty()) return;  // closing, and everything is written
    std::vector<uint8_t> frame = std::move(queue_.front());
    lock.unlock();
    const bool written = inner_->Write(frame);
    lock.lock();
    // The frame is popped only after it is written, so the frame in flight still counts toward
    // depth_. With depth 2, that means one frame being written and one waiting.
    queue_.pop_front();
    if (!written) {
      failed_ = true;
      // The frames still waiting are dropped, and failed_ releases a Write that is waiting for
      // room.
      queue_.clear();
    }
    changed_.notify_all();
    if (failed_) return;
  }
}

}  // namespace orvane
