/*
 * Keeps one process-wide list of load failures in the order recorded. A failure equal field by
 * field to one already kept is dropped, and ClearLoadFailures empties the list.
 */
#include "resources/LoadFailures.h"

#include <algorithm>

namespace orvane {
namespace {

std::vector<LoadFailure>& Failures() {
  static std::vector<LoadFailure> failures;
  return failures;
}

}  // namespace

std::string LoadFailure::Text() const {
  // A line of 0 is still a value, so it prints as "path:0: message".
  const std::string where = line ? path + ":" + std::to_string(*line) : path;
  return where + ": " + message;
}

void RecordLoadFailure(LoadFailure failure) {
  std::vector<LoadFailure>& failures = Failures();
  if (std::find(failures.begin(), failures.end(), failure) == failures.end()) failures.push_back(std::move(failure));
}

const std::vector<LoadFailure>& LoadFailures() { return Failures(); }

void ClearLoadFailures() { Failures().clear(); }

}  // namespace orvane
