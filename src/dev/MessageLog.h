#pragma once
// The lines development tools report: each printed on stderr as "orvane: LINE" at once, and the
// latest kept (newest last) for the overlay and the inspector to show.

#include <cstddef>
#include <deque>
#include <string>

namespace orvane {

class MessageLog {
public:
  static constexpr size_t kKept = 8;

  void Print(std::string line);
  const std::deque<std::string>& lines() const { return lines_; }

private:
  std::deque<std::string> lines_;
};

}  // namespace orvane
