/*
 * Prints each line on stderr with a prefix, flushed at once, and keeps only the newest kKept
 * lines.
 */
#include "dev/MessageLog.h"

#include <cstdio>
#include <utility>

namespace orvane {

void MessageLog::Print(std::string line) {
  std::fprintf(stderr, "orvane: %s\n", line.c_str());
  std::fflush(stderr);
  lines_.push_back(std::move(line));
  while (lines_.size() > kKept) lines_.pop_front();
}

}  // namespace orvane
